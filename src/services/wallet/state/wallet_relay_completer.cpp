/*
 * Sends stored relay records to the server through signComplete. flush() queues an account and
 * joins the shared run, run() takes accounts off the queue one by one, and once() reports an
 * account's records in turn. The records live in the store, but the waits between attempts live
 * only in m_retry, so a new object starts without them.
 */
#include "services/wallet/state/wallet_relay_completer.h"

#include "core/translator.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/state/wallet_store.h"

#include <QPointer>

namespace zk {

WalletRelayCompleter::WalletRelayCompleter(WalletRelayCompleterDeps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)) {
    // once() dereferences both pointers without a check, so a missing one is refused here.
    if (!m_deps.repository || !m_deps.stores) throw std::logic_error("the relay reports need the wallet repository and stores");
}

void WalletRelayCompleter::log(const QString& line) const {
    if (m_deps.log)
        m_deps.log(line);
    else
        qInfo().noquote() << line;
}

std::optional<qint64> WalletRelayCompleter::retryInMs(const QString& sn, const QString& reqid) const {
    const auto it = m_retry.constFind(sn + u'|' + reqid);
    if (it == m_retry.constEnd() || it->nextAt <= now()) return std::nullopt;
    return it->nextAt - now();
}

QCoro::Task<> WalletRelayCompleter::flush(QString sn) {
    if (sn.isEmpty()) co_return;
    // An account being worked on has already left the queue, so a flush for it now queues it
    // again, and records added after once() took its list still get their turn.
    if (!m_queue.contains(sn)) m_queue << sn;
    auto running = m_run.run([this] { return run(); });
    co_await running;
}

QCoro::Task<bool> WalletRelayCompleter::run() {
    QPointer<WalletRelayCompleter> self(this);
    while (self && !m_queue.isEmpty()) {
        const QString sn = m_queue.takeFirst();
        // An account that is no longer signed in is dropped, not put back; a later flush has to
        // queue it again.
        if (currentSn() != sn) continue;
        co_await once(sn);
    }
    co_return true;
}

QCoro::Task<> WalletRelayCompleter::once(QString sn) {
    QPointer<WalletRelayCompleter> self(this);
    WalletStore store = m_deps.stores->of(sn);
    const QList<WalletRelayDone> records = store.relayDone();
    QSet<QString> held;
    for (const WalletRelayDone& r : records) held.insert(sn + u'|' + r.reqid);
    // Waits whose record has left the store are forgotten. The bar in the prefix keeps account 1
    // from matching the keys of account 12.
    for (auto it = m_retry.begin(); it != m_retry.end();) {
        if (it.key().startsWith(sn + u'|') && !held.contains(it.key()))
            it = m_retry.erase(it);
        else
            ++it;
    }
    for (const WalletRelayDone& record : records) {
        if (record.unreportable) continue;
        if (currentSn() != sn) co_return;
        const QString key = sn + u'|' + record.reqid;
        if (retryInMs(sn, record.reqid)) continue;
        const quint64 before = epoch();
        Result answer;
        try {
            auto reporting = m_deps.repository->signComplete(record.reqid, record.txid);
            answer = co_await reporting;
        } catch (const std::exception& e) {
            log(QStringLiteral("wallet relay: the completion report failed: ") + QString::fromUtf8(e.what()));
            answer = Result();
        }
        if (!self) co_return;
        // The epoch also catches the same account signing in again during the report. Such an
        // answer is neither settled nor counted as a failure.
        if (currentSn() != sn || epoch() != before) co_return;
        bool settled = false;
        try {
            settled = store.settleRelayComplete(record.reqid, answer);
        } catch (const std::exception& e) {
            log(QStringLiteral("wallet relay: settling the completion report failed: ") + QString::fromUtf8(e.what()));
        }
        if (settled || answer.key() == QLatin1String("verify.invalid_params")) {
            m_retry.remove(key);
            if (answer.key() == QLatin1String("wallet.sign_request_expired") && m_deps.say)
                m_deps.say(zk::tr(QStringLiteral("wallet_relay_complete_expired")), MessageType::success);
            continue;
        }
        const auto last = m_retry.constFind(key);
        // Successive failures wait 3000, 6000, 12000, 24000, 48000 and then 60000 ms, as 96000 is
        // over the cap.
        const qint64 wait = last == m_retry.constEnd() ? kFirstWaitMs : std::min(last->waitMs * 2, kLongestWaitMs);
        m_retry.insert(key, Retry{now() + wait, wait});
    }
}

}  // namespace zk
