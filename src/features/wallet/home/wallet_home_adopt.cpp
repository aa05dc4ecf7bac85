/*
 * Tracks whether a wallet adoption is waiting for the account and lets the page resume or abandon
 * it. check() sets the pending flag; resume() and abandon() share one busy flag, so neither starts
 * while the other runs.
 */
#include "features/wallet/home/wallet_home_adopt.h"

#include "core/caught.h"

#include <QPointer>

#include <exception>

namespace zk {

WalletHomeAdopt::WalletHomeAdopt(WalletHomeAdoptDeps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {}

QCoro::Task<> WalletHomeAdopt::check(QString sn, std::function<bool()> current, std::function<bool()> emptyHome) {
    QPointer<WalletHomeAdopt> guard = this;
    if (m_closed || !m_deps.adoptPending) co_return;
    bool waiting = false;
    try {
        auto asking = m_deps.adoptPending(sn);
        waiting = co_await asking;
    } catch (...) {
        // A failed question counts as nothing waiting.
        waiting = false;
    }
    // An outdated check leaves the flag alone; emptyHome() is asked only now, so it reflects the
    // home after the await.
    if (!guard || m_closed || !current()) co_return;
    m_pending.set(waiting && emptyHome());
}

QCoro::Task<> WalletHomeAdopt::resume(QString sn) {
    QPointer<WalletHomeAdopt> guard = this;
    if (m_busy.get() || m_closed || !m_deps.resumeAdopt) co_return;
    m_busy.set(true);
    // caught() holds the exception back so that the busy flag is cleared before rethrow().
    auto resuming = caught([&] { return m_deps.resumeAdopt(sn); });
    const Caught<std::optional<WalletAdoptAnswer>> resumed = co_await std::move(resuming);
    if (!guard) co_return;
    // A cancelled prompt and an adoption left for later change nothing on the page.
    const std::optional<WalletAdoptAnswer> answer = resumed.value.value_or(std::nullopt);
    // An answer without an outcome also reloads; only a pending one does not.
    if (!resumed.error && !m_closed && answer && (!answer->outcome || *answer->outcome != AdoptOutcome::pending) &&
        m_deps.reload)
        m_deps.reload();
    if (!m_closed) m_busy.set(false);
    resumed.rethrow();
}

QCoro::Task<> WalletHomeAdopt::abandon(QString sn) {
    QPointer<WalletHomeAdopt> guard = this;
    if (m_busy.get() || m_closed || !m_deps.abandonAdopt) co_return;
    m_busy.set(true);
    auto abandoning = caught([&] { return m_deps.abandonAdopt(sn); });
    const Caught<bool> dropped = co_await std::move(abandoning);
    if (!guard) co_return;
    // The flag falls only when the call returned true; after a failure the adoption stays on
    // offer.
    if (dropped.value.value_or(false) && !m_closed) m_pending.set(false);
    if (!m_closed) m_busy.set(false);
    dropped.rethrow();
}

}  // namespace zk
