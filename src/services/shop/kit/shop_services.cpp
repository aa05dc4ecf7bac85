/*
 * Builds the shop's services from one set of dependencies and connects them. The helper functions
 * turn the dependencies into the small function sets each service takes, and the services'
 * requests to the shop go through the single repository. Many of these functions and services hold
 * plain pointers to members of the same object, so they may not be used after it is destroyed.
 */
#include "services/shop/kit/shop_services.h"

#include "services/shop/store/shop_step_up.h"
#include "services/shop/media/shop_store_images.h"

#include "core/clock.h"
#include "core/kv_box.h"
#include "core/media_cache/media_cache.h"
#include "core/net/constants.h"
#include "core/uncaught_error.h"
#include "services/files/file_service.h"
#include "services/files/media_cache_disks.h"
#include "services/files/url_media_cache.h"
#include "services/shop/product/shop_product_resident.h"
#include "services/shop/cart/shop_guest_cart.h"

#include <QPointer>

#include <stdexcept>

namespace zk {

namespace shop_services_detail {

// Keeps only the pointer, so the repository has to outlive every function made here.
std::function<QCoro::Task<Result>(QString, Json)> poster(ShopRepository* repo) {
    return [repo](QString path, Json body) { return repo->call(std::move(path), std::move(body)); };
}

ShopCartPost cartPoster(ShopRepository* repo) {
    return [repo](QString path, Json body, bool silent) {
        return repo->call(std::move(path), std::move(body), silent);
    };
}

// Runs while m_deps is being initialised, so a missing transport, clock or resident cache ends
// construction with an exception before the constructor dereferences the clock. The other
// dependencies are not checked here; several may be absent and are tested where they are used.
const ShopDeps& checked(const ShopDeps& deps) {
    if (!deps.http || !deps.time || !deps.resident)
        throw std::logic_error("the shop needs the transport, the clock and the resident cache");
    return deps;
}

ShopCategoryPorts categoryPorts(ShopRepository* repository, const ShopDeps& deps) {
    ShopCategoryPorts ports;
    ports.send = poster(repository);
    // The default box, as every shop device key.
    const QString key = ShopCategoryRepo::kDeviceKey;
    ports.readDevice = [key] { return KvBox::defaultBox().get(key); };
    ports.writeDevice = [key](const Json& value) { KvBox::defaultBox().put(key, value); };
    ports.localeCode = deps.localeCode;
    return ports;
}

ShopAcctKeys::Deps keysOf(const ShopDeps& deps) {
    ShopAcctKeys::Deps k;
    // Asked once, while the keys are built; the box below is looked up on each call instead.
    k.lock = deps.appLock ? deps.appLock() : nullptr;
    // The return type has to be spelled out: a lambda without it would deduce a value and try to
    // return a copy of the box.
    k.box = []() -> KvBox& { return KvBox::defaultBox(); };
    // A coroutine without captures: the serial number is a parameter and so lives in the
    // coroutine's own frame across the wait.
    k.dropAll = [](QString sn) -> QCoro::Task<> {
        co_await mediaCacheOfPartition(QStringLiteral("shop_acct"))->removeScope(std::move(sn));
    };
    return k;
}

ShopMediaStoreDeps storeOf(const ShopDeps& deps, ShopMediaSigner* signer, ShopAcctKeys* keys) {
    ShopMediaStoreDeps d;
    d.signer = signer;
    d.keys = keys;
    // Without a file service fetch stays an empty function.
    if (FileService* files = deps.files) {
        d.fetch = [files](QString url, DownloadCancel cancel, qint64 maxBytes) {
            return files->fetchUrl(std::move(url), std::move(cancel), maxBytes);
        };
    }
    d.account = deps.accountSn;
    d.cacheOf = [](const QString& name) { return mediaCacheOfPartition(name); };
    d.httpsOnly = [] { return Constants::secure(); };
    return d;
}

// Stock writes drop what buyers and the product lists would show stale.
ShopStockApi::Stale stockStale(ResidentCache* resident) {
    if (!resident) return {};
    // The guarded pointer becomes null when the cache is destroyed, so a stock write that ends
    // later skips the update.
    QPointer<ResidentCache> guard(resident);
    return [guard](const QString& merchantid, const QStringList& productids) {
        if (guard) ShopProductResident::stockChanged(*guard, merchantid, productids);
    };
}

}  // namespace shop_services_detail

namespace shop_services_detail {

// The picker arrives as a pointer to the function object and is read on each call, so one set
// after construction is still used. That object must therefore outlive the functions returned
// here, and an empty one passes a null source on to pick().
ShopManageApi::Functions manageFunctions(ShopRepository* repository, const ShopDeps& deps,
                                         const std::function<FilePickSource*()>* picker) {
    ShopManageApi::Functions f;
    f.post = ShopManageApi::posterOf(repository);
    f.verify = [repository, verifier = deps.stepUpVerifier](QString path, Json body) {
        ShopStepUpArgs args;
        args.begin = [repository](QString p, Json b) { return repository->call(std::move(p), std::move(b), true); };
        // The verifier is asked for anew on each verification, and is null when no provider was
        // given.
        args.verifier = verifier ? verifier() : nullptr;
        return shopStepUp(std::move(path), std::move(body), std::move(args));
    };
    f.pickImage = [picker] { return ShopStoreImages::pick(*picker ? (*picker)() : nullptr); };
    f.uploadImage = [files = deps.files](ShopImageFile file) { return ShopStoreImages::upload(files, std::move(file)); };
    return f;
}

}  // namespace shop_services_detail

// Members are initialised in the order of their declaration, whatever the order written here.
// m_deps has to be declared first, because the others read the checked copy, and a member whose
// value is used by another's initialiser must be declared before it. Where only an address is
// handed over, as with &m_filePicker, the receiver must not use it until that member exists.
ShopServices::ShopServices(ShopDeps deps)
    : m_deps(shop_services_detail::checked(deps)),
      m_clock(m_deps.time),
      m_repository(m_deps.http),
      m_localKeys(m_deps.accountSn),
      m_favApi(shop_services_detail::poster(&m_repository)),
      m_cartApi(shop_services_detail::cartPoster(&m_repository)),
      m_cartCount(m_deps.accountSn, [this] { return m_cartApi.list(); },
                  [] { return ShopGuestCart(ShopLocalStore::device(QString::fromLatin1(ShopGuestCart::kKey))).count(); }),
      m_guestData(ShopGuestDataDeps{m_deps.accountSn, &m_clock, &m_favApi, &m_cartApi, &m_cartCount, m_deps.resident}),
      m_products(shop_services_detail::poster(&m_repository), &m_localNumbers),
      m_stock(shop_services_detail::poster(&m_repository), shop_services_detail::stockStale(m_deps.resident)),
      m_browse(shop_services_detail::poster(&m_repository), m_deps.http ? m_deps.http->readers() : nullptr),
      m_meta(&m_browse, m_deps.resident),
      m_cards(&m_browse, m_deps.resident, m_deps.cardFlush ? m_deps.cardFlush : ShopCardBatcher::Scheduler(&ShopCardBatcher::nextLoopTurn)),
      m_categories(shop_services_detail::categoryPorts(&m_repository, m_deps)),
      m_places(ShopPlaces::Deps{m_localKeys.ownerFn(), ShopLocalStore::device, &m_clock}),
      m_mediaSigner(&m_signCalls, *m_deps.time),
      m_acctKeys(shop_services_detail::keysOf(m_deps)),
      m_mediaStore(shop_services_detail::storeOf(m_deps, &m_mediaSigner, &m_acctKeys)),
      m_manage(shop_services_detail::manageFunctions(&m_repository, m_deps, &m_filePicker)),
      m_stores(m_deps.resident, &m_manage) {
    // Signer and store need each other: the store is given the signer's address when it is built,
    // so the way back is connected here, once both exist. The signer's call does not wait for the
    // removal, which runs detached.
    m_mediaSigner.setForgetProduct([this](const ShopMediaRef& ref) {
        runDetached(m_mediaStore.forgetProduct(ref), QStringLiteral("shop media forget"));
    });
    m_places.follow(m_deps.lifecycle);
}

// The ports carry the addresses of two members, so they must not be kept longer than this object.
ShopMediaPorts ShopServices::mediaPorts() { return ShopMediaPorts{&m_mediaSigner, &m_mediaStore, *m_deps.time}; }

// The address of a cache inside urlCaches, or null when the app supplied none; callers have to
// allow for null.
UrlMediaCache* ShopServices::shopIcons() const { return m_deps.urlCaches ? &m_deps.urlCaches->shopIcons() : nullptr; }

void ShopServices::clearMedia() {
    m_mediaSigner.clear();
    m_acctKeys.clearMemory();
    m_mediaStore.clearMemory();
}

ShopServices::~ShopServices() = default;

}  // namespace zk
