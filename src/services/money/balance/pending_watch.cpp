/*
 * Remembers the payment codes issued for an account, decides whether a collect request answers one
 * of them, and polls for such requests. The watcher's resume starts a poll under a new generation;
 * each poll either schedules the next one by timer or reports a request and pauses. Pausing makes
 * the generation outdated, so answers and timers still under way are dropped when they arrive. A
 * separate coroutine waits for the screen lock flag to clear or for a timeout.
 */
#include "services/money/balance/pending_watch.h"

#include "core/uncaught_error.h"
#include "services/money/balance/balance_api.h"

#include <QPointer>

#include <coroutine>

namespace zk {

void PaycodeIssuedLog::record(const QString& account, const PaycodeIssued& issued) {
    if (account.isEmpty()) return;
    // Only one account's codes are kept, so changing to another account and back does not bring
    // the earlier codes back.
    if (m_account != account) {
        m_account = account;
        m_items.clear();
    }
    m_items.append(issued);
    while (m_items.size() > kMax) m_items.removeFirst();
}

QList<PaycodeIssued> PaycodeIssuedLog::recent(const QString& account) const {
    if (account.isEmpty() || m_account != account) return {};
    return m_items;
}

bool paycodePendingMatches(const BalancePending& request, const QList<PaycodeIssued>& issued, const QString& account) {
    if (account.isEmpty() || request.payer.sn != account || request.codeHash.isEmpty()) return false;
    for (const PaycodeIssued& e : issued) {
        // The search goes on after an entry that fails, since the same hash may be logged again
        // with another source or amount.
        if (e.codeHash != request.codeHash) continue;
        const PaySource& s = e.source;
        bool sourceOk = false;
        if (s.kind == PaySourceKind::crypto)
            sourceOk = s.network && request.chain == s.network->family && s.matchesToken(request.token);
        else if (s.kind == PaySourceKind::balance)
            sourceOk = !request.crypto() && s.asset && request.asset == s.asset->asset;
        // A code without an amount takes any request from its source. A code fixed at 500 needs a
        // request that has an amount, and that amount must be 500.
        if (sourceOk && (!e.amount || (request.amount && *request.amount == *e.amount))) return true;
    }
    return false;
}

PendingWatcher::PendingWatcher(Watch watch, std::function<void(const BalancePending&)> onPending, TimeSource time,
                               std::function<void(QString)> logLine)
    : m_watch(std::move(watch)), m_onPending(std::move(onPending)), m_time(std::move(time)),
      m_logLine(std::move(logLine)) {}

// The flag is shared with waiting polls and timer callbacks, which test it before they touch any
// member of the destroyed watcher.
PendingWatcher::~PendingWatcher() { *m_alive = false; }

void PendingWatcher::resume() {
    if (m_stopped || m_running) return;
    // Must be set before poll is called, because poll returns at once when the watcher is not
    // running.
    m_running = true;
    runDetached(poll(m_generation.next()), QStringLiteral("pending watch"));
}

void PendingWatcher::pause() {
    m_running = false;
    // A watch call already sent is not cancelled; its answer fails the generation check. m_after
    // is kept, so a later resume goes on after the same request.
    m_generation.invalidate();
    m_timer.reset();
}

void PendingWatcher::stop() {
    m_stopped = true;
    pause();
}

void PendingWatcher::handled(const QString& pendid) {
    m_after = pendid;
    pause();
}

void PendingWatcher::schedule(quint64 generation, qint64 delayMs) {
    m_timer = m_time.oneShot(delayMs, [this, generation, alive = m_alive] {
        if (!*alive) return;
        if (m_running && m_generation.isCurrent(generation)) runDetached(poll(generation), QStringLiteral("pending watch"));
    });
}

QCoro::Task<> PendingWatcher::poll(quint64 generation) {
    if (!m_running || !m_generation.isCurrent(generation)) co_return;
    // A copy in the coroutine's own frame: after the await below the watcher, and m_alive with it,
    // may be gone.
    const auto alive = m_alive;
    std::optional<BalancePending> found;
    bool failed = false;
    QString unexpected;
    try {
        found = co_await m_watch(m_after);
    } catch (const BalanceApiError&) {
        failed = true;
    } catch (const std::exception& e) {
        failed = true;
        unexpected = QString::fromUtf8(e.what());
    }
    // Everything may have changed during the await. alive is tested first because the other two
    // conditions read members.
    if (!*alive || !m_running || !m_generation.isCurrent(generation)) co_return;
    if (failed) {
        if (!unexpected.isEmpty() && m_logLine) m_logLine(QStringLiteral("balance.pending.watch: ") + unexpected);
        schedule(generation, kRetryMs);
        co_return;
    }
    if (found && found->state == 1 && found->pendid != m_after) {
        // The request is marked and the poll paused before the callback runs, so a callback that
        // calls resume starts a fresh poll which this one does not undo.
        m_after = found->pendid;
        pause();
        m_onPending(*found);
        co_return;
    }
    schedule(generation, kNextMs);
}

QCoro::Task<bool> waitScreenUnlocked(const Rx<bool>* locked, TimeSource time) {
    if (!locked || !locked->get()) co_return true;
    struct Wait {
        std::optional<bool> answer;
        std::coroutine_handle<> waiter;
        void settle(bool v) {
            // Unlocking and the timeout can both arrive; the first one decides and the later is
            // ignored.
            if (answer) return;
            answer = v;
            // The handle is cleared before it is resumed, so it cannot be resumed a second time.
            if (waiter) std::exchange(waiter, {}).resume();
        }
    };
    auto wait = std::make_shared<Wait>();
    QObject ctx;
    locked->subscribe(&ctx, [wait](const bool& v) {
        if (!v) wait->settle(true);
    });
    auto timer = time.oneShot(kScreenUnlockWaitMs, [wait] { wait->settle(false); });
    struct Awaiter {
        std::shared_ptr<Wait> wait;
        // An answer settled before the await is taken without suspending; otherwise nobody would
        // be left to resume the waiter.
        bool await_ready() const noexcept { return wait->answer.has_value(); }
        void await_suspend(std::coroutine_handle<> h) noexcept { wait->waiter = h; }
        bool await_resume() const { return *wait->answer; }
    };
    Awaiter awaiter{wait};
    const bool answer = co_await awaiter;
    co_return answer;
}

}  // namespace zk
