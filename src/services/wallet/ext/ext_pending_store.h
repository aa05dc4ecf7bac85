// The only reader and writer of an account's external pending document:
// every operation opens it under the box's lock, applies the state machine's
// steps, writes it back atomically when something changed and announces the
// changed record. Stores are made freely; all state lives in the file.
#pragma once

#include "services/wallet/ext/ext_pending_box.h"
#include "services/wallet/ext/ext_state_machine.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zk {

// The process's one stream of changes: the account and the record key ("" for the whole document).
class ExtPendingChanges : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void changed(const QString& sn, const QString& key);
};

class ExtPendingOccupied : public std::logic_error {
public:
    ExtPendingOccupied() : std::logic_error("wallet ext_pending occupied") {}
};

class ExtPendingStale : public std::logic_error {
public:
    ExtPendingStale() : std::logic_error("wallet ext_pending stale") {}
};

struct ExtApplied {
    ExtPendingTx before;
    ExtStep step;
};

struct ExtRevived {
    std::optional<ExtPendingTx> record;  // none when the late hash became an alert
};

class ExtPendingStore {
public:
    ExtPendingStore(QString sn, ExtPendingBox* box, ExtPendingChanges* changes,
                    std::function<void(const QString&)> log = {});

    const QString& sn() const { return m_sn; }

    QCoro::Task<QList<ExtPendingTx>> pending();
    QCoro::Task<QList<ExtAlert>> alerts();
    QCoro::Task<std::optional<ExtPendingTx>> get(QString key);
    QCoro::Task<> put(ExtPendingTx record);
    QCoro::Task<std::optional<ExtApplied>> apply(QString key, ExtEvent event, std::optional<ExtPendingTx> expect,
                                                 qint64 now, std::optional<ExtAttempt> attempt = std::nullopt);
    QCoro::Task<std::optional<ExtRevived>> revive(ExtAttempt attempt, QString hash, qint64 now);
    QCoro::Task<> remove(QString key);
    QCoro::Task<QStringList> unreadable();
    QCoro::Task<> resetPending();
    QCoro::Task<> resetTombstones();
    QCoro::Task<QList<ExtTombstone>> tombstones();
    QCoro::Task<QStringList> lookupExclude(ExtPendingTx record, qint64 now);
    QCoro::Task<> dismissAlert(qint64 seq);
    QCoro::Task<> clear();

    // "net|network|" and the first 6 characters after the last "|", then "…"; "?" without "|".
    static QString keyHint(const QString& key);

private:
    void requireSn() const;
    void emitChange(const QString& key) const;
    void log(const QString& line) const;

    QString m_sn;
    ExtPendingBox* m_box;
    ExtPendingChanges* m_changes;
    std::function<void(const QString&)> m_log;
};

}  // namespace zk
