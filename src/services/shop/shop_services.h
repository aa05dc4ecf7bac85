// The shop's shared instances, one of each per app: built once by the
// composition root (registerShop) and handed on to whoever needs them. Each
// instance is a member here, so nothing in the shop is a singleton, keeps
// static state or is looked up at run time.
#pragma once

#include "repositories/shop/shop_repository.h"
#include "services/shop/shop_browse_api.h"
#include "services/shop/shop_card_batcher.h"
#include "services/shop/shop_category_repo.h"

#include <QString>

#include <functional>

namespace zk {

class HttpProvider;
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
};

class ShopServices {
public:
    explicit ShopServices(ShopDeps deps);
    ~ShopServices();
    ShopServices(const ShopServices&) = delete;
    ShopServices& operator=(const ShopServices&) = delete;

    const ShopDeps& deps() const { return m_deps; }
    ShopRepository& repository() { return m_repository; }
    ShopBrowseApi& browse() { return m_browse; }
    ShopMetaRepo& meta() { return m_meta; }
    ShopCardBatcher& cards() { return m_cards; }
    ShopCategoryRepo& categories() { return m_categories; }

private:
    ShopDeps m_deps;
    ShopRepository m_repository;
    ShopBrowseApi m_browse;
    ShopMetaRepo m_meta;
    ShopCardBatcher m_cards;
    ShopCategoryRepo m_categories;
};

}  // namespace zk
