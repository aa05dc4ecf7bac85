/*
 * Builds the shop's shared instances from one ShopDeps and wires them together. The signer calls
 * the repository through m_signCalls, the media store takes the signer and the account keys, and
 * the signer reaches back to the store through a callback. Members initialise in the order the
 * header declares them, so each address passed on belongs to a member declared earlier, and m_deps
 * comes first because the others read from it.
 */
#include "services/shop/shop_services.h"

#include "core/clock.h"
#include "core/kv_box.h"
#include "core/media_cache/media_cache.h"
#include "core/net/constants.h"
#include "core/uncaught_error.h"
#include "services/files/file_service.h"
#include "services/files/media_cache_disks.h"
#include "services/files/url_media_cache.h"

#include <stdexcept>

namespace zk {

namespace shop_services_detail {

ShopAcctKeys::Deps keysOf(const ShopDeps& deps) {
    ShopAcctKeys::Deps k;
    // Asked once, while the keys are being built; the box and the cache partition below are looked
    // up on each call instead.
    k.lock = deps.appLock ? deps.appLock() : nullptr;
    k.box = []() -> KvBox& { return KvBox::defaultBox(); };
    k.dropAll = [](QString sn) -> QCoro::Task<> {
        co_await mediaCacheOfPartition(QStringLiteral("shop_acct"))->removeScope(std::move(sn));
    };
    return k;
}

ShopMediaStoreDeps storeOf(const ShopDeps& deps, ShopMediaSigner* signer, ShopAcctKeys* keys) {
    ShopMediaStoreDeps d;
    d.signer = signer;
    d.keys = keys;
    // The lambda captures the service pointer, not deps, so the FileService must outlive the
    // store. Without one, fetch is left unassigned.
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

}  // namespace shop_services_detail

ShopServices::ShopServices(ShopDeps deps)
    : m_deps(std::move(deps)),
      m_repository(m_deps.http),
      m_mediaSigner(&m_signCalls, m_deps.time ? *m_deps.time : TimeSource{}),
      m_acctKeys(shop_services_detail::keysOf(m_deps)),
      m_mediaStore(shop_services_detail::storeOf(m_deps, &m_mediaSigner, &m_acctKeys)) {
    // Runs after the members are built, which is why the signer's initialiser falls back to a
    // default TimeSource rather than dereferencing a null time.
    if (!m_deps.http || !m_deps.time) throw std::logic_error("the shop needs the transport and the clock");
    // Set here and not in the initialiser list because the store is built after the signer and
    // needs its address.
    m_mediaSigner.setForgetProduct([this](const ShopMediaRef& ref) {
        runDetached(m_mediaStore.forgetProduct(ref), QStringLiteral("shop media forget"));
    });
}

ShopMediaPorts ShopServices::mediaPorts() { return ShopMediaPorts{&m_mediaSigner, &m_mediaStore, *m_deps.time}; }

UrlMediaCache* ShopServices::shopIcons() const { return m_deps.urlCaches ? &m_deps.urlCaches->shopIcons() : nullptr; }

void ShopServices::clearMedia() {
    m_mediaSigner.clear();
    m_acctKeys.clearMemory();
    m_mediaStore.clearMemory();
}

ShopServices::~ShopServices() = default;

}  // namespace zk
