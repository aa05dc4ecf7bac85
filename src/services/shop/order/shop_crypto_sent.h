// Crypto payments the buyer's wallet has sent but the server has not taken
// yet, kept on the device per account until a submission is accepted or
// refused for good (or the record is 7 days old, or falls out of the 50
// newest), with the wallet's reports that did not match their row. Both live
// under "shop_crypto_sent:<sn>" sealed with the app-lock key while it is open,
// and under "shop_crypto_sent_dk:<sn>" sealed with the device's key on a
// device where no app lock is set; a read takes both, and a write with the
// app lock open moves everything under its key. A guest's records live in
// memory only.
//
// put, remove and the flush each read, change and write the stored list under
// one lock per storage key, so a flush never drops a record just put nor
// brings back one just removed. What cannot be sealed now (an app lock set but
// closed) is held in memory (never written in clear) and written, sealed, once
// the lock is open again (writeHeld).
#pragma once

#include "core/clock.h"
#include "core/json.h"
#include "core/keyed_lock.h"
#include "models/shop/common/shop_local_store.h"
#include "models/shop/order/shop_crypto_sent_record.h"
#include "models/shop/order/shop_pay_records.h"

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

// The server refused the transaction for good: "shop.crypto_tx_mismatch" with
// a why other than "pending" and "not_found".
bool shopCryptoSentPermanent(const QString& key, const QString& why);
bool shopCryptoSentPermanent(const ShopOrderFailure& failure);

struct ShopCryptoSentDeps {
    ShopStoreOf device = ShopLocalStore::device;
    // The signed-in account's sn; "" or "guest" while nobody is.
    std::function<QString()> owner;
    // The app lock; null or closed: nothing is sealed or opened with it.
    std::function<AppLockCipher*()> lock;
    const Clock* clock = &Clock::system();
    // Sealing with the device's key; unset or null: none. What it sealed is
    // read at any time; it seals only while no app lock is set.
    std::function<AppLockCipher*()> deviceKey;
    // Whether an app lock is set (open or not); unset: none is.
    std::function<bool()> lockSet;
};

class ShopCryptoSentStore : public QObject {
    Q_OBJECT
public:
    // Submits one stored record quietly; throws as ShopPayCalls::cryptoSubmit does.
    using Submit = std::function<QCoro::Task<ShopCryptoSubmitRes>(ShopCryptoSent sent)>;

    explicit ShopCryptoSentStore(ShopCryptoSentDeps deps, QObject* parent = nullptr);
    ~ShopCryptoSentStore() override;

    // "shop_crypto_sent:" and the owner; "" for no owner and for "guest".
    static QString keyOf(const QString& owner);
    // Where key's list sealed with the device's key lives.
    static QString deviceKeyOf(const QString& key);

    // at below 1 becomes now.
    QCoro::Task<> put(ShopCryptoSent sent);
    QCoro::Task<> remove(QString payid);
    // Stored and held records of the present owner; a held one wins.
    QCoro::Task<QMap<QString, ShopCryptoSent>> read();
    // Writes what was put while the lock was closed, now that it may be open.
    QCoro::Task<> writeHeld();
    // Records and reports held in memory because they could not be sealed yet.
    int heldCount() const;

    // The wallet's report that did not match payid's payment; at below 1 becomes now.
    QCoro::Task<> putReport(ShopCryptoReport report);
    QCoro::Task<> removeReport(QString payid);
    // Stored and held reports of the present owner; a held one wins.
    QCoro::Task<QMap<QString, ShopCryptoReport>> readReports();

    // Submits every record of the present owner once: accepted and refused for
    // good leave the store, the rest stay. A second flush while one runs
    // returns at once.
    QCoro::Task<> flush(Submit submit);
    bool flushing() const { return m_flushing; }

Q_SIGNALS:
    // A record of payid was put or left the store.
    void changed(const QString& payid);

private:
    // One storage key's records and reports.
    struct Doc {
        QMap<QString, ShopCryptoSent> sent;
        QMap<QString, ShopCryptoReport> reports;
        bool isEmpty() const { return sent.isEmpty() && reports.isEmpty(); }
    };
    // What a read found: the list, and whether a stored part could not be opened.
    struct Stored {
        Doc doc;
        bool deviceUnread = false;
    };

    QString storageKey() const;
    AppLockCipher* openLock() const;
    AppLockCipher* deviceSeal() const;
    QCoro::Task<Stored> readStored(QString key);
    // False when the list could not be sealed (what was put stays held).
    QCoro::Task<bool> writeStored(QString key, Doc doc, bool deviceUnread);
    // Writes doc with the held items of key added; what was written is no longer held.
    QCoro::Task<bool> commit(QString key, Stored stored);
    // Under key's lock: reads, lets edit change the list (false: nothing changed) and commits.
    QCoro::Task<> change(QString key, std::function<bool(Doc&)> edit);
    // Stored and held items of the present owner.
    QCoro::Task<Doc> readDoc();

    ShopCryptoSentDeps m_deps;
    KeyedLock m_locks;
    // storage key ("" for a guest's memory) -> what was not written yet.
    QHash<QString, Doc> m_held;
    bool m_flushing = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace zk
