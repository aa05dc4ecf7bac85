/*
 * Serves shop pictures by trying memory, then the media cache partition, then a download. load()
 * gets the reference signed, runs loadPart() and repeats it once after a 403; loadPart() hands the
 * cache a fill that downloads and a validate that opens and checks the bytes. Account pictures are
 * sealed with a key from ShopAcctKeys, which lets simultaneous requests share one key. A task can
 * outlive its object or session, so code after a co_await tests the alive flag before touching
 * members, and memory is written only while the signer's generation is unchanged.
 */
#include "services/shop/media/shop_media_store.h"

#include "core/diag/app_diag.h"
#include "core/kv_box.h"
#include "core/media_cache/media_cache.h"
#include "core/uncaught_error.h"
#include "crypto/crypto_util.h"
#include "platform/image/img_fmt.h"
#include "platform/keys/admin_key_ports.h"
#include "platform/keys/key_bytes.h"

#include <QUrl>

#include <sodium.h>

namespace zk {

namespace shop_media_store_detail {

const QString kShop = QStringLiteral("shop");
const QString kFull = QStringLiteral("shop_full");
const QString kAcct = QStringLiteral("shop_acct");

QCoro::Task<> failDiag(QString stage, std::optional<DiagError> error = std::nullopt) {
    co_await AppDiag::fail(AppDiagArea::shopMedia, std::move(stage), {}, std::move(error));
}

// The value is tested as well as the pointer, because the destructor sets it to false while the
// shared_ptr itself still exists.
bool gone(const std::weak_ptr<bool>& alive) {
    return alive.expired() || !*alive.lock();
}

using Fetch = std::function<QCoro::Task<FetchResult>(QString url, DownloadCancel cancel, qint64 maxBytes)>;

// status: the HTTP status seen (0 when nothing was fetched); bytes only for a 2xx body.
QCoro::Task<std::pair<int, std::optional<QByteArray>>> fetchOnce(Fetch fetch, bool httpsOnly, QString url,
                                                                 DownloadCancel cancel) {
    // Status 0 cannot be mistaken for a 403, so a load that sent no request does not trigger a
    // forced re-sign.
    if (!fetch) co_return {0, std::nullopt};
    // A signed address from a server reached over https is never fetched in the clear.
    if (httpsOnly && QUrl(url).scheme().toLower() != QLatin1String("https")) co_return {0, std::nullopt};
    FetchResult r = co_await fetch(std::move(url), std::move(cancel), ShopMediaStore::kMaxBytes);
    if (r.status != FetchStatus::ok || !r.bytes) co_return {r.httpStatus, std::nullopt};
    // An ok result that carries no HTTP status counts as 200.
    co_return {r.httpStatus ? r.httpStatus : 200, std::move(r.bytes)};
}

// The partition's download: only pictures are kept, sealed first for the account partition.
QCoro::Task<FetchResult> fill(Fetch fetch, bool httpsOnly, QString url, std::optional<QByteArray> sealKey,
                              std::shared_ptr<int> status, MediaFetchArgs args) {
    // The status leaves through the shared int so that loadPart() can tell a 403 whatever the
    // cache returns. If the cache answers without calling fill, the int stays 0.
    auto [seen, bytes] = co_await fetchOnce(std::move(fetch), httpsOnly, std::move(url), args.cancel);
    *status = seen;
    // A page of text sent with status 200 also ends here, as a network failure with httpStatus
    // 200, before anything is sealed or handed to the cache.
    if (!bytes || !ShopMediaStore::isPicture(*bytes)) {
        FetchResult out = FetchResult::of(seen == 403 ? FetchStatus::forbidden : FetchStatus::network);
        out.httpStatus = seen;
        co_return out;
    }
    FetchResult out = FetchResult::of(FetchStatus::ok);
    out.httpStatus = 200;
    // No co_await inside a conditional expression: the compiler gets its temporaries wrong.
    if (sealKey) {
        out.bytes = co_await CryptoUtil::sealData(*bytes, *sealKey, ShopMediaStore::kCipherId);
    } else {
        out.bytes = std::move(bytes);
    }
    // For the account partition this is the sealed size, not the size of the download.
    out.received = out.bytes->size();
    co_return out;
}

// Stored or fetched bytes, opened with the account's key: a picture, else corrupt.
QCoro::Task<std::any> openStored(QByteArray stored, std::optional<QByteArray> sealKey) {
    QByteArray plain;
    if (sealKey) {
        // A throw from openData gives the same empty value as bytes that are no picture, so the
        // cache sees one kind of refusal.
        try {
            plain = co_await CryptoUtil::openData(stored, *sealKey);
        } catch (...) {
            co_return std::any();
        }
    } else {
        plain = std::move(stored);
    }
    if (!ShopMediaStore::isPicture(plain)) co_return std::any();
    co_return std::any(plain);
}

}  // namespace shop_media_store_detail

// One key lookup in progress. Waiters hold it by shared_ptr, so the signal and the result outlive
// its entry in the table; done is set before the signal, for a caller that would otherwise wait
// for one already sent.
struct ShopAcctKeyFlight {
    bool done = false;
    std::optional<QByteArray> key;
    FlightSignal signal;
};

ShopAcctKeys::ShopAcctKeys(Deps deps) : m_deps(std::move(deps)) {}

// A suspended make() shares m_mem, so the flag has to fall: it stops that task at its next check
// instead of letting it insert a key into the wiped table.
ShopAcctKeys::~ShopAcctKeys() {
    *m_alive = false;
    clearMemory();
}

void ShopAcctKeys::clearMemory() {
    for (auto it = m_mem->begin(); it != m_mem->end(); ++it) keybytes::wipe(it.value());
    m_mem->clear();
}

// Answers from memory, else joins the lookup already running for this sn, else starts one. Waiters
// receive the same result, even when it is none; a failure is not remembered, so the next call
// tries again.
QCoro::Task<std::optional<QByteArray>> ShopAcctKeys::of(QString sn) {
    if (sn.isEmpty()) co_return std::nullopt;
    if (auto it = m_mem->constFind(sn); it != m_mem->constEnd()) co_return std::optional<QByteArray>(*it);
    // Two loads of one account at once must not make two keys.
    const auto flights = m_flights;
    if (auto flight = flights->value(sn)) {
        if (!flight->done) co_await qCoro(&flight->signal, &FlightSignal::done);
        co_return std::optional<QByteArray>(flight->key);
    }
    auto flight = std::make_shared<ShopAcctKeyFlight>();
    flights->insert(sn, flight);
    std::optional<QByteArray> key = co_await make(sn);
    // The entry goes before the signal is sent, so a waiter that asks again at once does not join
    // a finished lookup. The table is reached through the local shared_ptr because this object may
    // be gone after the co_await.
    if (flights->value(sn) == flight) flights->remove(sn);
    flight->key = key;
    flight->done = true;
    Q_EMIT flight->signal.done();
    co_return key;
}

// Reads and decrypts the stored key, or makes, seals and stores a new one. Any exception that
// reaches the outer catch gives none, and loadPart() then keeps the picture off the cache.
QCoro::Task<std::optional<QByteArray>> ShopAcctKeys::make(QString sn) {
    namespace d = shop_media_store_detail;
    AppLockCipher* lock = m_deps.lock;
    // These are copies because members must not be read after a suspension that the object may not
    // have survived.
    const std::function<KvBox&()> box = m_deps.box;
    const std::function<QCoro::Task<>(QString)> dropAll = m_deps.dropAll;
    const auto mem = m_mem;
    if (!lock || !lock->isKeyOpen() || !box) co_return std::nullopt;
    std::weak_ptr<bool> alive = m_alive;
    try {
        const QString stored = box().text(storeKey(sn));
        std::optional<QByteArray> key;
        if (!stored.isEmpty()) {
            try {
                QString text = co_await lock->decrypt(stored);
                QByteArray bytes = keybytes::fromBase64(text);
                keybytes::wipe(text);
                // Only exactly 32 decoded bytes are a key; any other length leaves key empty and
                // is handled like a failed decrypt.
                if (bytes.size() == kKeyBytes) key = std::move(bytes);
            } catch (...) {
            }
            if (d::gone(alive)) co_return std::nullopt;
            if (!key && dropAll) {
                // What the lost key sealed cannot be opened any more.
                try {
                    // The drop comes before the new key is made, so it cannot take pictures
                    // already sealed under the new one. If it fails, the leftovers are still
                    // checked by openStored() when they are read.
                    co_await dropAll(sn);
                } catch (...) {
                }
                if (d::gone(alive)) co_return std::nullopt;
            }
        }
        if (!key) {
            // sodium_init() returns 1 when the library is already initialised, so only a negative
            // result is a failure.
            if (sodium_init() < 0) co_return std::nullopt;
            QByteArray fresh(kKeyBytes, '\0');
            randombytes_buf(fresh.data(), static_cast<size_t>(fresh.size()));
            QString text = keybytes::toBase64(fresh);
            const QString sealed = co_await lock->encrypt(text);
            keybytes::wipe(text);
            if (d::gone(alive)) co_return std::nullopt;
            // The key is stored before it enters memory: if put throws, no caller gets a key that
            // would be lost at the next start.
            box().put(storeKey(sn), toStd(sealed));
            key = std::move(fresh);
        }
        // A key that reached memory during the awaits wins over this one, so later callers and
        // this one use the same bytes.
        if (auto it = mem->constFind(sn); it != mem->constEnd()) co_return std::optional<QByteArray>(*it);
        mem->insert(sn, *key);
        co_return key;
    } catch (...) {
        co_return std::nullopt;
    }
}

// Memory is wiped first, so the key leaves it even when the box is absent or throws. After the
// stored copy is removed, the next of() makes a different key, which cannot open what the old one
// sealed.
QCoro::Task<> ShopAcctKeys::forget(QString sn) {
    if (auto it = m_mem->find(sn); it != m_mem->end()) {
        keybytes::wipe(it.value());
        m_mem->erase(it);
    }
    if (sn.isEmpty() || !m_deps.box) co_return;
    try {
        m_deps.box().remove(storeKey(sn));
    } catch (...) {
    }
}

ShopMediaStore::ShopMediaStore(ShopMediaStoreDeps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {}

// The type comes from the bytes, not from a file name or a response header. A type that
// sniffImageType knows but this list lacks is refused too.
bool ShopMediaStore::isPicture(const QByteArray& bytes) {
    const std::optional<QString> type = sniffImageType(bytes);
    if (!type) return false;
    return *type == QLatin1String("image/jpeg") || *type == QLatin1String("image/png") ||
           *type == QLatin1String("image/webp") || *type == QLatin1String("image/gif");
}

// An expiry of 1 or more means a private picture, which goes to "shop_acct" whether it is a
// thumbnail or not. With expiry 0 or no signer, a thumbnail goes to "shop" and a full picture to
// "shop_full".
QString ShopMediaStore::partitionOf(const ShopMedia& media, bool thumb) {
    namespace d = shop_media_store_detail;
    if (m_deps.signer && m_deps.signer->expOf(media) >= 1) return d::kAcct;
    return thumb ? d::kShop : d::kFull;
}

ByteLru& ShopMediaStore::memOf(const QString& partition) {
    namespace d = shop_media_store_detail;
    if (partition == d::kAcct) return m_acctMem;
    return partition == d::kShop ? m_shopMem : m_fullMem;
}

// Account entries are prefixed with the sn, so accounts never share one. The null character keeps
// the parts apart: sn "a" with key "bc" differs from sn "ab" with key "c".
QString ShopMediaStore::memKey(const QString& partition, const QString& key) const {
    if (partition != shop_media_store_detail::kAcct) return key;
    const QString sn = m_deps.account ? m_deps.account() : QString();
    return sn + QChar(u'\0') + key;
}

// Never suspends, so a widget can show a hit at once. A thumbnail without its own th is looked up
// under k, and a guest gets nothing from the account partition.
std::optional<QByteArray> ShopMediaStore::memory(const ShopMedia& media, bool thumb) {
    const QString key = thumb && !media.th.isEmpty() ? media.th : media.k;
    if (key.isEmpty()) return std::nullopt;
    const QString partition = partitionOf(media, thumb);
    if (partition == shop_media_store_detail::kAcct && (!m_deps.account || m_deps.account().isEmpty()))
        return std::nullopt;
    return memOf(partition).get(memKey(partition, key));
}

// Only the memory caches are emptied; the media partitions keep their entries.
void ShopMediaStore::clearMemory() {
    m_shopMem.clear();
    m_fullMem.clear();
    m_acctMem.clear();
}

// Memory entries do not record their product, so the whole account cache is emptied. The partition
// does record it: loadPart() files entries under owner.group(), the same group removed here.
QCoro::Task<> ShopMediaStore::forgetProduct(ShopMediaRef ref) {
    if (ref.draft) co_return;
    if (m_deps.signer) m_deps.signer->dropProduct(ref);
    m_acctMem.clear();
    const QString sn = m_deps.account ? m_deps.account() : QString();
    if (sn.isEmpty() || !m_deps.cacheOf) co_return;
    try {
        std::shared_ptr<MediaCache> cache = m_deps.cacheOf(shop_media_store_detail::kAcct);
        co_await cache->removeGroup(ref.group(), sn);
    } catch (...) {
    }
}

QCoro::Task<ShopMediaStore::Got> ShopMediaStore::get(QString url, DownloadCancel cancel) {
    auto [status, bytes] = co_await shop_media_store_detail::fetchOnce(
        m_deps.fetch, m_deps.httpsOnly && m_deps.httpsOnly(), std::move(url), std::move(cancel));
    co_return Got{status, std::move(bytes)};
}

// One attempt for one signed address. The returned status is that of the download, or 0 when none
// took place, and the bytes are already opened and checked.
QCoro::Task<ShopMediaStore::Got> ShopMediaStore::loadPart(ShopMedia media, ShopMediaRef owner, QString key, bool thumb,
                                                          DownloadCancel cancel, quint64 gen) {
    namespace d = shop_media_store_detail;
    std::weak_ptr<bool> alive = m_alive;
    const QString url = m_deps.signer ? m_deps.signer->urlOf(media, thumb) : QString();
    if (url.isEmpty()) co_return Got{};
    const QString partition = partitionOf(media, thumb);
    const bool acct = partition == d::kAcct;
    const QString sn = acct && m_deps.account ? m_deps.account() : QString();
    // A guest never loads a private picture.
    if (acct && sn.isEmpty()) co_return Got{};
    // Worked out before the first co_await, so an account switch during the load cannot file the
    // picture under the other account.
    const QString mk = memKey(partition, key);
    std::optional<QByteArray> sealKey;
    if (acct) {
        if (m_deps.keys) sealKey = co_await m_deps.keys->of(sn);
        if (d::gone(alive)) co_return Got{};
    }
    // Downloads past the cache and keeps the plain bytes in memory only. The closure is a local of
    // this coroutine and is awaited here, so its captures live as long as the inner task needs
    // them.
    auto direct = [this, url, cancel, alive, partition, mk, gen]() -> QCoro::Task<Got> {
        Got g = co_await get(url, cancel);
        if (d::gone(alive)) co_return Got{};
        if (g.bytes && !isPicture(*g.bytes)) g.bytes.reset();
        if (g.bytes && current(gen)) memOf(partition).put(mk, *g.bytes);
        co_return g;
    };
    // Without the account's key (the app lock is closed) a private picture lives in memory only.
    if (acct && !sealKey) co_return co_await direct();

    std::shared_ptr<MediaCache> cache;
    std::exception_ptr error;
    try {
        // Thrown so that a missing cacheOf takes the same path as one that fails: a report, then a
        // direct download.
        if (!m_deps.cacheOf) throw std::runtime_error("no media cache");
        cache = m_deps.cacheOf(partition);
    } catch (...) {
        error = std::current_exception();
    }
    auto status = std::make_shared<int>(0);
    MediaGetResult r;
    if (cache) {
        const d::Fetch fetch = m_deps.fetch;
        const bool httpsOnly = m_deps.httpsOnly && m_deps.httpsOnly();
        // Captures values and no this, so the cache may run it after the store is gone.
        MediaFetch fill = [fetch, httpsOnly, url, sealKey, status](MediaFetchArgs args) {
            return d::fill(fetch, httpsOnly, url, sealKey, status, std::move(args));
        };
        MediaGetOptions options;
        options.cancel = cancel;
        options.sn = sn;
        options.meta.grp = owner.group();
        options.meta.thumb = thumb;
        options.validate = [sealKey](const QByteArray& stored) { return d::openStored(stored, sealKey); };
        try {
            r = co_await cache->get(key, std::move(fill), std::move(options));
        } catch (...) {
            error = std::current_exception();
        }
        if (d::gone(alive)) co_return Got{};
    }
    if (error) {
        // Reported detached, so the picture does not wait for the report. A broken cache costs
        // only the caching, not the picture.
        runDetached(d::failDiag(QStringLiteral("cache"), DiagError::of(error)));
        co_return co_await direct();
    }
    Got g{*status, std::nullopt};
    if (r.state == MediaGetState::ok) {
        // The value is what openStored() returned, the opened picture, while the cache itself
        // holds the sealed bytes.
        if (const QByteArray* plain = std::any_cast<QByteArray>(&r.value)) g.bytes = *plain;
    }
    if (g.bytes && current(gen)) memOf(partition).put(mk, *g.bytes);
    co_return g;
}

// Gives none for an empty key, a missing signer, a pending picture, a failed download or a session
// that ended meanwhile.
QCoro::Task<std::optional<QByteArray>> ShopMediaStore::load(ShopMedia media, ShopMediaRef owner, DownloadCancel cancel,
                                                            bool thumb) {
    namespace d = shop_media_store_detail;
    ShopMediaSigner* signer = m_deps.signer;
    const QString key = thumb ? media.thumbKey() : media.k;
    if (key.isEmpty() || !signer) co_return std::nullopt;
    if (signer->pendingOf(media)) co_return std::nullopt;
    if (owner.catalog) signer->noteThumb(media);
    // Asked before any signing, so a picture in memory needs no server call even if its address
    // has gone stale.
    if (auto bytes = memory(media, thumb)) co_return bytes;
    std::weak_ptr<bool> alive = m_alive;
    // Taken before the first co_await; old() compares against it and tests the alive flag first,
    // so the signer is not touched once the store is gone.
    const quint64 gen = signer->generation();
    // An answer of an earlier session (signed out or switched meanwhile) changes nothing.
    auto old = [&] { return d::gone(alive) || signer->generation() != gen; };
    // A reference that came as a bare key (a card's cover) is signed first: the
    // server hands out its pictures only through the addresses it signs.
    if (signer->stale(media) || signer->urlOf(media, thumb).isEmpty()) {
        co_await signer->refresh(owner, QStringList(media.k));
        if (old()) co_return std::nullopt;
    }
    Got g = co_await loadPart(media, owner, key, thumb, cancel, gen);
    if (old()) co_return std::nullopt;
    // A refused address is signed anew by force and tried once more. A second 403 is reported and
    // ends as none, so there is no loop; a cancelled load is not repeated.
    if (g.status == 403 && !cancel.isCancelled()) {
        AppDiag::step(AppDiagArea::shopMedia, QStringLiteral("resign_403"));
        co_await signer->refresh(owner, QStringList(media.k), true);
        if (old()) co_return std::nullopt;
        g = co_await loadPart(media, owner, key, thumb, cancel, gen);
        if (old()) co_return std::nullopt;
        if (!g.bytes) runDetached(d::failDiag(QStringLiteral("after_resign")));
    }
    co_return std::move(g.bytes);
}

}  // namespace zk
