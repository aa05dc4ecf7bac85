// Crypto payments the buyer's wallet has sent but the server has not taken
// yet, kept on the device per account under "shop_crypto_sent:<sn>", sealed
// with the app-lock key, until a submission is accepted or refused for good
// (or the record is 7 days old, or falls out of the 50 newest). A guest's
// records live in memory only.
//
// put, remove and the flush each read, change and write the stored list under
// one lock per storage key, so a flush never drops a record just put nor
// brings back one just removed. A record put while the app lock is closed is
// held in memory (never written in clear) and written, sealed, once the lock
// is open again (writeHeld).
#pragma once

#include "core/clock.h"
#include "core/json.h"
#include "core/keyed_lock.h"
#include "models/shop/shop_local_store.h"
#include "models/shop_order/shop_pay_records.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AppLockCipher;
class ShopOrderFailure;

struct ShopCryptoSent {
    QString payid;
    QString m;  // merchant id
    QString o;  // order id
    QString i;  // intent id of the quote paid
    QString tx;  // transaction hash, trimmed
    qint64 at = 0;  // sent, ms since the epoch
    int st = 6;  // 8: topped up a short payment, else 6
    QString amt;  // minor units sent

    // None for a non-map and when payid, m, o, i or tx is empty.
    static std::optional<ShopCryptoSent> fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const ShopCryptoSent&) const = default;
};

// The server refused the transaction for good: "shop.crypto_tx_mismatch" with
// a why other than "pending" and "not_found".
bool shopCryptoSentPermanent(const QString& key, const QString& why);
bool shopCryptoSentPermanent(const ShopOrderFailure& failure);

// Records of one storage key as stored: newest first by at, at most 50, none
// older than 7 days before nowMs; broken items are skipped.
QMap<QString, ShopCryptoSent> shopCryptoSentRead(const Json& list, qint64 nowMs);
Json shopCryptoSentList(const QMap<QString, ShopCryptoSent>& records);

struct ShopCryptoSentDeps {
    ShopStoreOf device = ShopLocalStore::device;
    // The signed-in account's sn; "" or "guest" while nobody is.
    std::function<QString()> owner;
    // The app lock; null or closed: nothing is sealed or opened.
    std::function<AppLockCipher*()> lock;
    const Clock* clock = &Clock::system();
};

class ShopCryptoSentStore : public QObject {
    Q_OBJECT
public:
    static constexpr int kMax = 50;
    static constexpr qint64 kKeepMs = 604'800'000;

    // Submits one stored record quietly; throws as ShopPayCalls::cryptoSubmit does.
    using Submit = std::function<QCoro::Task<ShopCryptoSubmitRes>(ShopCryptoSent sent)>;

    explicit ShopCryptoSentStore(ShopCryptoSentDeps deps, QObject* parent = nullptr);
    ~ShopCryptoSentStore() override;

    // "shop_crypto_sent:" and the owner; "" for no owner and for "guest".
    static QString keyOf(const QString& owner);

    // at below 1 becomes now.
    QCoro::Task<> put(ShopCryptoSent sent);
    QCoro::Task<> remove(QString payid);
    // Stored and held records of the present owner; a held one wins.
    QCoro::Task<QMap<QString, ShopCryptoSent>> read();
    // Writes what was put while the lock was closed, now that it may be open.
    QCoro::Task<> writeHeld();
    // Records held in memory because they could not be sealed yet.
    int heldCount() const;

    // Submits every record of the present owner once: accepted and refused for
    // good leave the store, the rest stay. A second flush while one runs
    // returns at once.
    QCoro::Task<> flush(Submit submit);
    bool flushing() const { return m_flushing; }

Q_SIGNALS:
    // A record of payid was put or left the store.
    void changed(const QString& payid);

private:
    QString storageKey() const;
    QCoro::Task<QMap<QString, ShopCryptoSent>> readStored(QString key);
    // False when the list could not be sealed (the record stays held).
    QCoro::Task<bool> writeStored(QString key, QMap<QString, ShopCryptoSent> records);
    // Writes records with the held ones of key added; what was written is no longer held.
    QCoro::Task<bool> commit(QString key, QMap<QString, ShopCryptoSent> records);

    ShopCryptoSentDeps m_deps;
    KeyedLock m_locks;
    // storage key ("" for a guest's memory) -> payid -> record not yet written.
    QHash<QString, QMap<QString, ShopCryptoSent>> m_held;
    bool m_flushing = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace zk
