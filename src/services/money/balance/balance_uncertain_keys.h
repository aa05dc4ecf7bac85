// Transfers nobody knows the outcome of (their answer was lost): the
// idempotency key of each by its fingerprint, per account, kept on the device
// until an answer settles it. The same transfer started again on a later visit
// reuses its key, so the server pays it once. The stored copy is sealed (the
// app lock's key); without sealing the keys last as long as the app runs.
#pragma once

#include "core/async_util.h"
#include "core/rx.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class KvBox;

class BalanceUncertainKeys {
public:
    struct Sealing {
        std::function<QCoro::Task<QString>(QString plain)> seal;
        std::function<QCoro::Task<QString>(QString sealed)> open;
    };
    // box: where the sealed copy lives; null: the default box.
    explicit BalanceUncertainKeys(Sealing sealing = {}, KvBox* box = nullptr);
    ~BalanceUncertainKeys();
    BalanceUncertainKeys(const BalanceUncertainKeys&) = delete;
    BalanceUncertainKeys& operator=(const BalanceUncertainKeys&) = delete;

    static QString storageKey(const QString& account) { return QStringLiteral("balance_uncertain:") + account; }

    // Reads the account's stored keys (again until one read succeeded).
    QCoro::Task<> load(QString account);
    std::optional<QString> keyOf(const QString& account, const QString& fingerprint) const;
    void keep(const QString& account, const QString& fingerprint, const QString& idem);
    // An answer came for this fingerprint's key: its outcome is known.
    void settle(const QString& account, const QString& fingerprint);
    int count(const QString& account) const;
    // Counts the changes, for pages that show how many are open.
    const Rx<int>& revision() const { return m_revision; }
    // Removing an account drops its stored copy.
    void clearAccount(const QString& account);

private:
    KvBox& box() const;
    QCoro::Task<> save(QString account);

    Sealing m_sealing;
    KvBox* m_box;
    QHash<QString, QHash<QString, QString>> m_keys;  // account -> fingerprint -> key
    QSet<QString> m_loaded;
    QHash<QString, QSet<QString>> m_settledEarly;  // settled before the stored copy was read
    QHash<QString, quint64> m_writes;  // account -> the latest write's number
    Rx<int> m_revision{0};
    Liveness m_live;
};

}  // namespace zk
