// The shop's shared instances, one of each per app: built once by the
// composition root (registerShop) and handed on to whoever needs them. Each
// instance is a member here, so nothing in the shop is a singleton, keeps
// static state or is looked up at run time.
#pragma once

#include "models/shop/common/shop_product.h"
#include "repositories/shop/common/shop_notice_api.h"
#include "repositories/shop/common/shop_repository.h"
#include "repositories/shop/common/shop_stock_repository.h"
#include "repositories/shop/manage/shop_manage_api.h"
#include "services/shop/browse/shop_browse_api.h"
#include "services/shop/kit/shop_card_batcher.h"
#include "services/shop/kit/shop_category_repo.h"
#include "services/shop/fav/shop_fav_api.h"
#include "services/shop/kit/shop_guest_data.h"
#include "services/shop/kit/shop_local.h"
#include "services/shop/fav/shop_local_fav.h"
#include "services/shop/media/shop_media_ports.h"
#include "services/shop/media/shop_media_store.h"
#include "services/shop/notice/shop_notice_badge.h"
#include "services/shop/product/shop_product_api.h"
#include "services/shop/places/shop_places.h"
#include "services/shop/store/shop_resident.h"
#include "services/shop/cart/shop_cart_api.h"
#include "services/shop/cart/shop_cart_count.h"

#include <QString>

#include <functional>

namespace zk {

class AppLifecycle;
class AppLockCipher;
class FilePickSource;
class FileService;
class HttpProvider;
class StepUpVerifier;
class StorageCategories;
class UrlMediaCache;
class UrlMediaCaches;
class ResidentCache;
class SessionHooks;
struct TimeSource;

struct ShopDeps {
    HttpProvider* http = nullptr;
    const TimeSource* time = nullptr;
    SessionHooks* session = nullptr;
    ResidentCache* resident = nullptr;
    std::function<QString()> accountSn;  // "" while signed out
    std::function<QString()> localeCode;  // the app's present language ("en_US")
    // The card batcher's flush; the next loop turn when not given.
    ShopCardBatcher::Scheduler cardFlush;
    // Pictures: downloads, the app lock that seals the account keys, the
    // storage page's rows and the category icons' cache; null: none of that.
    FileService* files = nullptr;
    std::function<AppLockCipher*()> appLock;
    StorageCategories* storage = nullptr;
    UrlMediaCaches* urlCaches = nullptr;
    // The buyer's located place expires after a long stay in the background; null: never.
    AppLifecycle* lifecycle = nullptr;
    // The window's step-up dialog for the store calls that need one; none: they answer nothing.
    std::function<StepUpVerifier*()> stepUpVerifier;
};

// The clock of the app's time source as it is when read (tests swap the source's clock).
class ShopTimeClock : public Clock {
public:
    explicit ShopTimeClock(const TimeSource* time) : m_time(time) {}
    qint64 nowMs() const override { return now().nowMs(); }
    qint64 nowUs() const override { return now().nowUs(); }
    qint64 monotonicMs() const override { return now().monotonicMs(); }

private:
    const Clock& now() const { return m_time && m_time->clock ? *m_time->clock : Clock::system(); }
    const TimeSource* m_time;
};

class ShopServices {
public:
    explicit ShopServices(ShopDeps deps);
    ~ShopServices();
    ShopServices(const ShopServices&) = delete;
    ShopServices& operator=(const ShopServices&) = delete;

    const ShopDeps& deps() const { return m_deps; }
    ShopRepository& repository() { return m_repository; }
    // The owner segment of the device lists ("guest" while signed out).
    const ShopLocalKeys& localKeys() const { return m_localKeys; }
    ShopFavApi& favApi() { return m_favApi; }
    ShopCartApi& cartApi() { return m_cartApi; }
    ShopCartCount& cartCount() { return m_cartCount; }
    ShopGuestData& guestData() { return m_guestData; }
    // The device lists of the current owner (the guest favourites are the device's).
    ShopTrail trail() const { return ShopTrail(ShopLocalStore::device, m_localKeys.ownerFn(), &m_clock); }
    ShopSearchHistory searchHistory() const { return ShopSearchHistory(m_localKeys.ownerFn()); }
    ShopGuestFav guestFav() const {
        return ShopGuestFav(ShopLocalStore::device(QString::fromLatin1(ShopLocalKeys::kGuestFavKey)), &m_clock);
    }
    // The local numbers of unsaved spec dimensions, values and options, one
    // counter each for the process.
    ShopLocalNumbers& localNumbers() { return m_localNumbers; }
    // The merchant's product calls; read products number from localNumbers().
    ShopProductApi& products() { return m_products; }
    // The stock calls; their writes mark the resident product data stale.
    ShopStockApi& stock() { return m_stock; }

    // The one store-management client and the cache of store records over it.
    ShopManageApi& manage() { return m_manage; }
    ShopResident& stores() { return m_stores; }
    // The host's file dialog for store pictures, once the window has one.
    void setFilePicker(std::function<FilePickSource*()> picker) { m_filePicker = std::move(picker); }

    ShopBrowseApi& browse() { return m_browse; }
    ShopMetaRepo& meta() { return m_meta; }
    ShopCardBatcher& cards() { return m_cards; }
    ShopCategoryRepo& categories() { return m_categories; }
    // The buyer's browse place of the present owner.
    ShopPlaces& places() { return m_places; }

    ShopMediaSigner& mediaSigner() { return m_mediaSigner; }
    ShopAcctKeys& acctKeys() { return m_acctKeys; }
    ShopMediaStore& mediaStore() { return m_mediaStore; }
    // The shop's in-memory picture state goes (sign-out, another account).
    void clearMedia();
    // What the picture components load through.
    ShopMediaPorts mediaPorts();
    // The category icons' cache; null without the URL caches.
    UrlMediaCache* shopIcons() const;

    // The notice client and the unread badge over it (its epoch and sink are
    // the screen's, set by the composition root).
    ShopNoticeApi& notices() { return m_notices; }
    ShopNoticeBadge& noticeBadge() { return m_noticeBadge; }

private:
    ShopDeps m_deps;
    ShopTimeClock m_clock;
    ShopRepository m_repository;
    ShopLocalKeys m_localKeys;
    ShopFavApi m_favApi;
    ShopCartApi m_cartApi;
    ShopCartCount m_cartCount;
    ShopGuestData m_guestData;
    ShopLocalNumbers m_localNumbers;
    ShopProductApi m_products;
    ShopStockApi m_stock;
    ShopBrowseApi m_browse;
    ShopMetaRepo m_meta;
    ShopCardBatcher m_cards;
    ShopCategoryRepo m_categories;
    ShopPlaces m_places;
    ShopRepositorySignCalls m_signCalls{&m_repository};
    ShopMediaSigner m_mediaSigner;
    ShopAcctKeys m_acctKeys;
    ShopMediaStore m_mediaStore;
    std::function<FilePickSource*()> m_filePicker;
    ShopManageApi m_manage;
    ShopResident m_stores;
    ShopNoticeApi m_notices{ShopNoticeApi::over(&m_repository)};
    ShopNoticeBadge m_noticeBadge{&m_notices};
};

}  // namespace zk
