/*
 * Empties the watched password inputs after idle time, on hiding and on request, and publishes the
 * vault's lock-out as a countdown. A text change in a watched input re-arms the one-shot idle
 * timer, except while the guard itself is clearing. refresh() turns a vault reading into a wait
 * and a monotonic mark, and update() works out the rest from these two on each tick until nothing
 * is left. dispose() ends the timers and connections and also runs from the destructor.
 */
#include "features/wallet/setup/wallet_unlock_guard.h"

#include "core/net/app_lifecycle.h"
#include "core/translator.h"

#include <algorithm>

namespace zk {

std::optional<int> walletUnlockSeconds(std::optional<qint64> estimateMs) {
    if (!estimateMs) return std::nullopt;
    // Rounds up: 1 ms and 1000 ms both give 1 second, 1001 ms gives 2. A negative estimate counts
    // as 0, which the clamp lifts to 1.
    const qint64 seconds = (std::max<qint64>(*estimateMs, 0) + 999) / 1000;
    return int(std::clamp<qint64>(seconds, 1, 3600));
}

QString walletCountdown(qint64 ms) {
    // Part seconds are cut, not rounded: 61,999 ms reads 01:01.
    const qint64 s = ms < 0 ? 0 : ms / 1000;
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString walletLockedWaitText(qint64 ms) {
    return zk::tr(QStringLiteral("wallet_locked_wait"), {{QStringLiteral("s"), walletCountdown(ms)}});
}

WalletUnlockGuard::WalletUnlockGuard(Args args, QObject* parent) : QObject(parent), m_args(std::move(args)) {
    const QList<TextController*> inputs = m_args.inputs;
    for (TextController* input : inputs) watch(input);
    if (m_args.lifecycle) {
        m_life = connect(m_args.lifecycle, &AppLifecycle::stateChanged, this, [this](AppLifecycle::State state) {
            // A hidden app keeps its sheet open, but never a typed password.
            if (state == AppLifecycle::State::hidden || state == AppLifecycle::State::paused) clear();
        });
    }
    armIdle();
}

WalletUnlockGuard::~WalletUnlockGuard() { dispose(); }

void WalletUnlockGuard::watch(TextController* input) {
    if (m_disposed || !input || m_watched.contains(input)) return;
    m_watched.insert(input, input->text().changes(this, [this](const QString&) { onInput(); }));
}

void WalletUnlockGuard::unwatch(TextController* input) {
    auto it = m_watched.find(input);
    if (it == m_watched.end()) return;
    disconnect(it.value());
    m_watched.erase(it);
}

void WalletUnlockGuard::clear() {
    // Emptying an input can report a text change, which would re-arm the idle timer through
    // onInput(); the flag prevents that, and the local struct lowers it on every way out.
    m_clearing = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_clearing};
    // Loops over a copy of the keys, so an unwatch() called by a change handler does not
    // invalidate the loop.
    const QList<TextController*> inputs = m_watched.keys();
    for (TextController* input : inputs) input->clear();
}

void WalletUnlockGuard::dispose() {
    if (m_disposed) return;
    m_disposed = true;
    m_ticker.reset();
    m_idle.reset();
    disconnect(m_life);
    for (const QMetaObject::Connection& c : std::as_const(m_watched)) disconnect(c);
    m_watched.clear();
}

void WalletUnlockGuard::armIdle() {
    if (m_disposed) return;
    m_idle = m_args.time.oneShot(kIdleMs, [this] {
        if (m_disposed) return;
        // While a check runs the inputs stay as they are and another full idle span begins.
        if (m_args.isBusy && m_args.isBusy()) {
            armIdle();
            return;
        }
        clear();
        if (m_args.onIdle) m_args.onIdle();
    });
}

void WalletUnlockGuard::onInput() {
    if (!m_clearing) armIdle();
}

QCoro::Task<> WalletUnlockGuard::refresh() {
    if (!m_args.status || m_disposed) co_return;
    // A later refresh() raises this number, so an older, slower reply is dropped after the await.
    const quint64 generation = ++m_generation;
    QPointer<WalletUnlockGuard> self(this);
    WalletVaultState state;
    try {
        auto reading = m_args.status();
        state = co_await reading;
    } catch (...) {
        co_return;  // the notices keep what they show
    }
    if (!self || m_disposed || generation != m_generation) co_return;
    m_estimate.set(walletUnlockSeconds(state.estimateMs));
    const qint64 waitMs = state.lockedUntilMs ? state.waitMsAt(m_args.time.clock->nowMs()) : 0;
    m_waitBase = waitMs > 0 ? std::optional<qint64>(waitMs) : std::nullopt;
    m_waitMark = m_args.time.clock->monotonicMs();
    m_ticker.reset();
    update();
    if (m_waitBase) m_ticker = m_args.time.periodic(1000, [this] { update(); });
}

void WalletUnlockGuard::update() {
    if (m_disposed) return;
    if (m_waitBase) {
        // With a base of 5000 ms and 1200 ms gone since the mark, 3800 ms remain and the wait
        // shows 4.
        const qint64 remaining = *m_waitBase + m_waitMark - m_args.time.clock->monotonicMs();
        if (remaining > 0) {
            m_wait.set((remaining + 999) / 1000);
            m_locked.set(true);
            return;
        }
    }
    m_waitBase.reset();
    // Read before the reset below, so onLockEnded runs only on a change from locked to free, not
    // on each refresh of an unlocked vault.
    const bool wasLocked = m_locked.get();
    m_wait.set(std::nullopt);
    m_locked.set(false);
    // The ticker may be the caller: drop it last.
    auto ticker = std::move(m_ticker);
    if (wasLocked && m_args.onLockEnded) m_args.onLockEnded();
    ticker.reset();
}

void WalletUnlockGuard::redrawOn(QObject* context, std::function<void()> redraw) {
    m_locked.changes(context, [redraw](bool) { redraw(); });
    m_wait.changes(context, [redraw](const std::optional<qint64>&) { redraw(); });
    m_estimate.changes(context, [redraw](const std::optional<int>&) { redraw(); });
}

}  // namespace zk
