#include "features/wallet_home/wallet_home_adopt.h"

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
        waiting = false;
    }
    if (!guard || m_closed || !current()) co_return;
    m_pending.set(waiting && emptyHome());
}

QCoro::Task<> WalletHomeAdopt::resume(QString sn) {
    QPointer<WalletHomeAdopt> guard = this;
    if (m_busy.get() || m_closed || !m_deps.resumeAdopt) co_return;
    m_busy.set(true);
    std::optional<WalletAdoptAnswer> answer;
    std::exception_ptr error;
    try {
        auto resuming = m_deps.resumeAdopt(sn);
        answer = co_await resuming;
    } catch (...) {
        error = std::current_exception();
    }
    if (!guard) co_return;
    // A cancelled prompt and an adoption left for later change nothing on the page.
    if (!error && !m_closed && answer && (!answer->outcome || *answer->outcome != AdoptOutcome::pending) && m_deps.reload)
        m_deps.reload();
    if (!m_closed) m_busy.set(false);
    if (error) std::rethrow_exception(error);
}

QCoro::Task<> WalletHomeAdopt::abandon(QString sn) {
    QPointer<WalletHomeAdopt> guard = this;
    if (m_busy.get() || m_closed || !m_deps.abandonAdopt) co_return;
    m_busy.set(true);
    bool dropped = false;
    std::exception_ptr error;
    try {
        auto abandoning = m_deps.abandonAdopt(sn);
        dropped = co_await abandoning;
    } catch (...) {
        error = std::current_exception();
    }
    if (!guard) co_return;
    if (dropped && !m_closed) m_pending.set(false);
    if (!m_closed) m_busy.set(false);
    if (error) std::rethrow_exception(error);
}

}  // namespace zk
