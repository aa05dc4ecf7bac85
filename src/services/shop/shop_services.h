// The shop's shared instances, one of each per app: built once by the
// composition root (registerShop) and handed on to whoever needs them. Each
// instance is a member here, so nothing in the shop is a singleton, keeps
// static state or is looked up at run time.
#pragma once

#include "repositories/shop/shop_repository.h"
#include "services/shop/shop_media_store.h"
#include "services/shop/shop_media_ports.h"

#include <QString>

#include <functional>

namespace zk {

class AppLockCipher;
class FileService;
class HttpProvider;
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
    // Pictures: downloads, the app lock that seals the account keys, the
    // storage page's rows and the category icons' cache; null: none of that.
    FileService* files = nullptr;
    std::function<AppLockCipher*()> appLock;
    StorageCategories* storage = nullptr;
    UrlMediaCaches* urlCaches = nullptr;
};

class ShopServices {
public:
    explicit ShopServices(ShopDeps deps);
    ~ShopServices();
    ShopServices(const ShopServices&) = delete;
    ShopServices& operator=(const ShopServices&) = delete;

    const ShopDeps& deps() const { return m_deps; }
    ShopRepository& repository() { return m_repository; }
    ShopMediaSigner& mediaSigner() { return m_mediaSigner; }
    ShopAcctKeys& acctKeys() { return m_acctKeys; }
    ShopMediaStore& mediaStore() { return m_mediaStore; }
    // The shop's in-memory picture state goes (sign-out, another account).
    void clearMedia();
    // What the picture components load through.
    ShopMediaPorts mediaPorts();
    // The category icons' cache; null without the URL caches.
    UrlMediaCache* shopIcons() const;

private:
    ShopDeps m_deps;
    ShopRepository m_repository;
    ShopRepositorySignCalls m_signCalls{&m_repository};
    ShopMediaSigner m_mediaSigner;
    ShopAcctKeys m_acctKeys;
    ShopMediaStore m_mediaStore;
};

}  // namespace zk
