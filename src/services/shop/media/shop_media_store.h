// The bytes of shop pictures: memory caches in front of the media partitions
// "shop" (public thumbnails), "shop_full" (public full pictures) and
// "shop_acct" (signed, private pictures, per account and sealed under that
// account's own key, ShopAcctKeys), else a download of the signed URL. A 403
// is retried once after a forced re-sign. Only JPEG, PNG, WebP and GIF bytes
// are ever handed out or kept. UI thread only.
#pragma once

#include "core/cache/byte_lru.h"
#include "core/media_cache/download_cancel.h"
#include "services/shop/media/shop_media_signer.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AppLockCipher;
class KvBox;
class MediaCache;

// One random 32-byte key per account for "shop_acct", stored sealed by the
// app lock under "shop_acct_key:<sn>"; without an open app lock there is none.
class ShopAcctKeys {
public:
    static constexpr int kKeyBytes = 32;

    struct Deps {
        AppLockCipher* lock = nullptr;                     // null: never a key
        std::function<KvBox&()> box;                       // the default key-value box
        std::function<QCoro::Task<>(QString sn)> dropAll;  // the account's "shop_acct" entries
    };
    explicit ShopAcctKeys(Deps deps);
    ~ShopAcctKeys();
    ShopAcctKeys(const ShopAcctKeys&) = delete;
    ShopAcctKeys& operator=(const ShopAcctKeys&) = delete;

    static QString storeKey(const QString& sn) { return QStringLiteral("shop_acct_key:") + sn; }

    QCoro::Task<std::optional<QByteArray>> of(QString sn);
    QCoro::Task<> forget(QString sn);
    // Keys held in memory are zero-filled and dropped; the stored copies stay.
    void clearMemory();
    bool holds(const QString& sn) const { return m_mem->contains(sn); }

private:
    QCoro::Task<std::optional<QByteArray>> make(QString sn);

    Deps m_deps;
    std::shared_ptr<QHash<QString, QByteArray>> m_mem = std::make_shared<QHash<QString, QByteArray>>();
    std::shared_ptr<QHash<QString, std::shared_ptr<struct ShopAcctKeyFlight>>> m_flights =
        std::make_shared<QHash<QString, std::shared_ptr<struct ShopAcctKeyFlight>>>();
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

struct ShopMediaStoreDeps {
    ShopMediaSigner* signer = nullptr;
    ShopAcctKeys* keys = nullptr;
    // FileService::fetchUrl with the store's cap.
    std::function<QCoro::Task<FetchResult>(QString url, DownloadCancel cancel, qint64 maxBytes)> fetch;
    // The signed-in account's sn; "" for a guest.
    std::function<QString()> account;
    // The partition's cache; throws when the media cache cannot give one.
    std::function<std::shared_ptr<MediaCache>(const QString& partition)> cacheOf;
    // true: only https addresses are fetched (the server itself is https).
    std::function<bool()> httpsOnly;
};

class ShopMediaStore : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kShopMem = 25'165'824;
    static constexpr qint64 kFullMem = 50'331'648;
    static constexpr qint64 kAcctMem = 25'165'824;
    static constexpr qint64 kMaxBytes = 10'485'760;
    static constexpr int kCipherId = 1;

    explicit ShopMediaStore(ShopMediaStoreDeps deps, QObject* parent = nullptr);

    QCoro::Task<std::optional<QByteArray>> load(ShopMedia media, ShopMediaRef owner, DownloadCancel cancel, bool thumb);
    std::optional<QByteArray> memory(const ShopMedia& media, bool thumb);
    void clearMemory();
    QCoro::Task<> forgetProduct(ShopMediaRef ref);

    // Which partition a picture goes to.
    QString partitionOf(const ShopMedia& media, bool thumb);
    // JPEG, PNG, WebP or GIF by their bytes.
    static bool isPicture(const QByteArray& bytes);

    const ByteLru& acctMemory() const { return m_acctMem; }

private:
    struct Got {
        int status = 0;
        std::optional<QByteArray> bytes;
    };
    ByteLru& memOf(const QString& partition);
    QString memKey(const QString& partition, const QString& key) const;
    QCoro::Task<Got> get(QString url, DownloadCancel cancel);
    QCoro::Task<Got> loadPart(ShopMedia media, ShopMediaRef owner, QString key, bool thumb, DownloadCancel cancel,
                              quint64 gen);
    // Still the signer's generation the load began in.
    bool current(quint64 gen) const { return m_deps.signer && m_deps.signer->generation() == gen; }

    ShopMediaStoreDeps m_deps;
    ByteLru m_shopMem{kShopMem};
    ByteLru m_fullMem{kFullMem};
    ByteLru m_acctMem{kAcctMem};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

public:
    ~ShopMediaStore() override { *m_alive = false; }
};

}  // namespace zk
