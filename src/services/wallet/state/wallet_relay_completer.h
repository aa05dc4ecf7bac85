// Tells the server which sign requests this device broadcast, under which
// txid ("/wallet/signreq/complete"), for every reportable relay record of an
// account. One run at a time for the whole process: a flush while a run is
// busy queues its account (once) and waits for that same run. A record the
// server refuses for a reason other than the ones that settle it is kept and
// tried again by later runs, at least 3 s, then twice as long up to 60 s after
// its last failure; one whose txid the server will not take is kept but
// marked unreportable, so the request is never signed here again.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/snackbar_util.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class WalletRepository;
class WalletStores;

struct WalletRelayCompleterDeps {
    WalletRepository* repository = nullptr;  // required
    const WalletStores* stores = nullptr;    // required
    TimeSource time;
    std::function<QString()> currentSn;        // the signed-in account; "" when none
    std::function<quint64()> sessionEpoch;     // advanced at every sign-in and switch; none: 0
    std::function<void(QString text, MessageType type)> say;
    std::function<void(const QString&)> log;  // the developer log; none: qInfo
};

class WalletRelayCompleter : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kFirstWaitMs = 3000;
    static constexpr qint64 kLongestWaitMs = 60000;

    explicit WalletRelayCompleter(WalletRelayCompleterDeps deps, QObject* parent = nullptr);

    // Completes when the run it joined (or started) has ended; nothing for an empty sn.
    QCoro::Task<> flush(QString sn);
    bool running() const { return m_run.running(); }
    // The wait before request reqid of sn may be tried again; none when it may be tried now.
    std::optional<qint64> retryInMs(const QString& sn, const QString& reqid) const;

private:
    struct Retry {
        qint64 nextAt = 0;
        qint64 waitMs = 0;
    };
    QCoro::Task<bool> run();
    QCoro::Task<> once(QString sn);
    QString currentSn() const { return m_deps.currentSn ? m_deps.currentSn() : QString(); }
    quint64 epoch() const { return m_deps.sessionEpoch ? m_deps.sessionEpoch() : 0; }
    qint64 now() const { return m_deps.time.clock->nowMs(); }
    void log(const QString& line) const;

    WalletRelayCompleterDeps m_deps;
    QList<QString> m_queue;  // accounts, oldest first, each once
    QHash<QString, Retry> m_retry;  // "sn|reqid"
    SingleFlight<bool> m_run;
};

}  // namespace zk
