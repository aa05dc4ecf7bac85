/*
 * Ends an account's WalletConnect sessions and empties its vault records, with clean-ups of one
 * account chained one behind the other. A run puts its own flight into the shared table in place
 * of the earlier one, and its detached body first waits for that earlier flight. The body then
 * marks the account, lets the cleaner work through the roles and removes the mark only on success.
 * Callers wait on the flight's signal for a limited time, so false means either a failure or work
 * that still goes on.
 */
#include "services/wallet/ext/wc_cleanup.h"

#include "core/async_util.h"
#include "core/kv_box.h"
#include "core/uncaught_error.h"
#include "core/waker.h"

#include <QDebug>
#include <QPointer>

namespace zk {

// Held by shared pointer, so it outlives whichever of worker and waiter leaves first. ok starts
// false, so an abandoned flight reads as failed. withinLimit uses it merely as an end marker.
struct WcCleanupTable::Flight {
    bool done = false;
    bool ok = false;
    std::shared_ptr<FlightSignal> signal = std::make_shared<FlightSignal>();
};

namespace wc_cleanup_detail {

QString key(const QString& account) { return QStringLiteral("wc_clean:") + account; }

// Rethrows to learn the dynamic type; the log lines get this name, not the exception's message.
QString typeOf(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return QString::fromLatin1(typeid(x).name());
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

// A task that throws counts as ended, just like one that succeeds.
QCoro::Task<> runToEnd(QCoro::Task<> t, std::shared_ptr<WcCleanupTable::Flight> s) {
    try {
        co_await t;
    } catch (...) {
    }
    s->done = true;
    Q_EMIT s->signal->done();
}

// Waits for the task or the limit, whichever comes first; true when the task ended in time.
QCoro::Task<bool> withinLimit(QCoro::Task<> task, qint64 limitMs, const OneShotTimerFactory& timers) {
    auto state = std::make_shared<WcCleanupTable::Flight>();
    runDetached(runToEnd(std::move(task), state), QStringLiteral("wc clean-up step"));
    // A task that never suspended has already emitted, before the connection below exists; without
    // this check the wait would last the whole limit.
    if (state->done) co_return true;
    Waker waker;
    // The waker is the connection's context, so a task ending after this frame is gone calls
    // nothing.
    QObject::connect(state->signal.get(), &FlightSignal::done, &waker, [&waker] { waker.notify(); });
    auto timer = timers(limitMs, [&waker] { waker.notify(); });
    co_await waker.next();
    const bool done = state->done;
    co_return done;
}

}  // namespace wc_cleanup_detail

BoxWcCleanFlags::BoxWcCleanFlags(std::function<KvBox&()> box) : m_box(std::move(box)) {}

// Only a stored boolean true counts as marked; a missing entry, another type or a throwing box
// reads as unmarked.
bool BoxWcCleanFlags::has(const QString& account) const {
    try {
        const std::optional<Json> v = m_box().get(wc_cleanup_detail::key(account));
        return v && v->is_boolean() && v->get<bool>();
    } catch (...) {
        return false;
    }
}

void BoxWcCleanFlags::set(const QString& account) { m_box().put(wc_cleanup_detail::key(account), true); }
void BoxWcCleanFlags::clear(const QString& account) { m_box().remove(wc_cleanup_detail::key(account)); }

WcAccountCleaner::WcAccountCleaner(QList<Role> roles, OneShotTimerFactory timers, std::function<void(const QString&)> log,
                                   qint64 disconnectLimitMs)
    : m_roles(std::move(roles)), m_timers(std::move(timers)), m_log(std::move(log)), m_limitMs(disconnectLimitMs) {}

QCoro::Task<bool> WcAccountCleaner::clearAccount(QString account) {
    namespace d = wc_cleanup_detail;
    if (account.isEmpty()) co_return true;
    const std::function<void(const QString&)> log = [this](const QString& line) {
        if (m_log) m_log(line);
        else qWarning().noquote() << line;
    };
    bool failed = false;
    // A failing role does not keep the later ones from being cleaned; it only makes the final
    // answer false.
    for (const Role& role : m_roles) {
        if (role.teardown) {
            if (role.teardown->disconnectAll) {
                auto all = role.teardown->disconnectAll(account);
                auto limited = d::withinLimit(std::move(all), m_limitMs, m_timers);
                // Whether the sessions ended in time is ignored: an unresponsive peer must not
                // hold up stop and clear. With the default 3000 ms, two roles wait about 6 s here,
                // below the runner's 10 s.
                co_await limited;
                if (ownerGone()) co_return false;
            }
            if (role.teardown->stop) {
                try {
                    auto stopping = role.teardown->stop(account);
                    co_await stopping;
                } catch (...) {
                    if (ownerGone()) co_return false;
                    log(QStringLiteral("wc: stop ") + role.name + QStringLiteral(" failed ") + d::typeOf(std::current_exception()));
                    failed = true;
                    // A role whose stop failed keeps its vault record, and the failure keeps the
                    // account marked.
                    continue;
                }
                if (ownerGone()) co_return false;
            }
        }
        if (!role.vault) continue;
        try {
            auto clearing = role.vault->clear(account);
            co_await clearing;
            if (ownerGone()) co_return false;
            // A clear that returned normally is still checked: a record left behind counts as a
            // failure.
            auto checking = role.vault->exists(account);
            const bool left = co_await checking;
            if (ownerGone()) co_return false;
            if (left) {
                log(QStringLiteral("wc: clear ") + role.name + QStringLiteral(" left record"));
                failed = true;
            }
        } catch (...) {
            if (ownerGone()) co_return false;
            log(QStringLiteral("wc: clear ") + role.name + QStringLiteral(" failed ") + d::typeOf(std::current_exception()));
            failed = true;
        }
    }
    co_return !failed;
}

WcCleanupRunner::WcCleanupRunner(WcCleanupTable* table, WcCleanFlags* flags, OneShotTimerFactory timers,
                                 std::function<void(const QString&)> log)
    : m_table(table), m_flags(flags), m_timers(std::move(timers)), m_log(std::move(log)) {}

QCoro::Task<> WcCleanupRunner::body(QString account, WcCleanerFactory cleaner,
                                    std::shared_ptr<WcCleanupTable::Flight> before,
                                    std::shared_ptr<WcCleanupTable::Flight> self) {
    // Taken before the first wait, because afterwards the runner may be gone and only this local
    // token can tell.
    const std::weak_ptr<int> alive = m_alive.token();
    // The runner went while this waited: whoever waits on the flight hears it failed.
    const auto abandon = [self] {
        self->done = true;
        Q_EMIT self->signal->done();
    };
    if (before && !before->done) {
        // Unlimited, unlike the callers' wait: going ahead earlier would let two clean-ups of the
        // account overlap.
        auto waiting = qCoro(before->signal.get(), &FlightSignal::done);
        co_await waiting;
        if (alive.expired()) {
            abandon();
            co_return;
        }
    }
    bool ok = false;
    try {
        // Marked before any work, so an interruption midway leaves the mark. A failed write does
        // not stop the cleaning.
        m_flags->set(account);
    } catch (...) {
    }
    try {
        std::unique_ptr<WcAccountCleaner> c = cleaner();
        c->setOwner(alive);
        auto clearing = c->clearAccount(account);
        ok = co_await clearing;
    } catch (...) {
        if (!alive.expired()) {
            const QString line = QStringLiteral("wc: clean failed ") + wc_cleanup_detail::typeOf(std::current_exception());
            if (m_log) m_log(line);
            else qWarning().noquote() << line;
        }
        ok = false;
    }
    if (alive.expired()) {
        // Neither the table nor the flags may be touched here, and the mark stays.
        abandon();
        co_return;
    }
    if (ok) {
        try {
            m_flags->clear(account);
        } catch (...) {
        }
    }
    self->ok = ok;
    self->done = true;
    auto it = m_table->inflight.find(account);
    // A later run may have replaced the entry: if B started during A, A finds B's flight here and
    // must leave it.
    if (it != m_table->inflight.end() && it->second == self) m_table->inflight.erase(it);
    // Slots can run inside this emit, so the outcome and the table are settled first.
    Q_EMIT self->signal->done();
}

QCoro::Task<bool> WcCleanupRunner::waitLimited(std::shared_ptr<WcCleanupTable::Flight> flight) {
    if (flight->done) co_return std::as_const(flight->ok);
    Waker waker;
    QObject::connect(flight->signal.get(), &FlightSignal::done, &waker, [&waker] { waker.notify(); });
    auto timer = m_timers(kLimitMs, [&waker] { waker.notify(); });
    co_await waker.next();
    // After a timeout done is still false, which gives false while the clean-up continues.
    co_return flight->done && flight->ok;
}

QCoro::Task<bool> WcCleanupRunner::run(QString account, WcCleanerFactory cleaner) {
    if (account.isEmpty()) co_return true;
    std::shared_ptr<WcCleanupTable::Flight> before;
    if (auto it = m_table->inflight.find(account); it != m_table->inflight.end()) before = it->second;
    auto self = std::make_shared<WcCleanupTable::Flight>();
    // Entered before the body starts: a body that ends without suspending must find its entry to
    // remove it.
    m_table->inflight[account] = self;
    runDetached(body(account, std::move(cleaner), before, self), QStringLiteral("wc clean-up"));
    auto waiting = waitLimited(self);
    co_return co_await waiting;
}

QCoro::Task<bool> WcCleanupRunner::settle(QString account, WcCleanerFactory cleaner) {
    if (auto it = m_table->inflight.find(account); it != m_table->inflight.end()) {
        auto waiting = waitLimited(it->second);
        // A failed or overlong clean-up is not repeated here.
        if (!co_await waiting) co_return false;
    }
    if (m_flags->has(account)) {
        auto running = run(account, std::move(cleaner));
        co_return co_await running;
    }
    co_return true;
}

QCoro::Task<> WcCleanupRunner::waitFor(QString account) {
    if (auto it = m_table->inflight.find(account); it != m_table->inflight.end()) {
        auto waiting = waitLimited(it->second);
        co_await waiting;
    }
}

}  // namespace zk
