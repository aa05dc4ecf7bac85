/*
 * Turns a typed number into a lookup and builds the section that shows it. onInit() starts one
 * resolution of the unlock entry, and every section made here shares that entry through m_unlock,
 * so a section may exist before the entry is filled.
 */
#include "features/staff/sysadmin/sys_attempt_controller.h"

#include "core/translator.h"
#include "features/staff/sysadmin/sys_search_sn.h"


namespace zk {

namespace sys_attempt_controller_detail {

// Both arguments are taken by value, so the entry and the port stay alive in the coroutine while
// it waits, even if the controller goes.
QCoro::Task<> resolveInto(std::shared_ptr<UnlockEntry> entry, SysAttemptDeps deps) {
    std::optional<FlowStartItem> item;
    if (deps.resolveUnlock) {
        try {
            item = co_await deps.resolveUnlock();
        } catch (const std::exception&) {
            // A malformed list: rows without request buttons.
            item.reset();
        }
    }
    // Also reached without a resolver or after a std::exception, so the entry is then set to none
    // rather than left pending.
    entry->set(std::move(item));
}

}  // namespace sys_attempt_controller_detail

SysAttemptState::Ports SysAttemptController::portsOf(const SysAttemptDeps& deps) {
    SysAttemptState::Ports p;
    p.status = deps.status;
    p.now = deps.now;
    if (deps.resolveUnlock) p.flows.resolve = [resolve = deps.resolveUnlock](QString) { return resolve(); };
    p.flows.file = deps.fileRequest;
    p.flows.toast = deps.toastSuccess;
    return p;
}

std::unique_ptr<SysAttemptState> SysAttemptController::section(qint64 sn) const {
    return std::make_unique<SysAttemptState>(sn, portsOf(m_deps), nullptr, m_unlock);
}

SysAttemptController::SysAttemptController(SysAttemptDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

void SysAttemptController::onInit() {
    BaseController::onInit();
    retranslate();
    launch(sys_attempt_controller_detail::resolveInto(m_unlock, m_deps));
}

void SysAttemptController::retranslate() { updateTitle(zk::tr(QStringLiteral("sys_attempt_title"))); }

void SysAttemptController::query(const QString& text) {
    // The box keeps what was typed: what is no user number ("0", past 2^63 - 1) is refused, never read as another
    // one nor dropped unanswered.
    const std::optional<qint64> sn = sysSearchSn(text, kSnDigits);
    if (!sn) return;
    m_sn.set(*sn);
    // Raised after m_sn, so a listener on the count already reads the new number; looking up 7
    // twice leaves m_sn at 7 but still moves the count.
    m_queryNo.set(m_queryNo.get() + 1);
}

}  // namespace zk
