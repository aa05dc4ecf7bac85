/*
 * Gives the device page's controllers one place for shared services, dialogs, account data and
 * snackbars. The constructor fills in a missing chrome, while the other optional services are
 * tested where they are used. The dialog coroutines copy the pointers they need before suspending,
 * because the page can close while a dialog is open.
 */
#include "features/account/device_security/device_page_context.h"

#include "core/controller/dialogs.h"
#include "core/net/session_gateway.h"
#include "core/snackbar_util.h"
#include "layout/shell_controller.h"
#include "repositories/account/device/device_repository.h"
#include "services/account/device_trust/passkey_service.h"
#include "services/account/device_trust/sign_key_access.h"
#include "services/account/device_trust/trust_device_service.h"
#include "services/account/step_up/step_up_entry.h"

namespace zk {

DevicePageContext::DevicePageContext(DeviceInfoDeps deps) : m_deps(std::move(deps)) {
    if (!m_deps.chrome) {
        // m_ownChrome owns the bar made here and m_deps.chrome just points to it, so chrome() can
        // dereference the pointer without a test.
        m_ownChrome = m_deps.shell ? m_deps.shell->pageChrome() : std::make_unique<ShellChrome>();
        m_deps.chrome = m_ownChrome.get();
    }
}

DevicePageContext::~DevicePageContext() = default;

SignKeyAccess* DevicePageContext::signKeys() const {
    if (m_deps.signKeys) return m_deps.signKeys;
    // Still null when neither source has keys, so callers have to allow for that.
    return m_deps.trust ? m_deps.trust->signKeys() : nullptr;
}

PageChrome& DevicePageContext::chrome() const { return *m_deps.chrome; }

QCoro::Task<bool> DevicePageContext::confirm(ConfirmDialogArgs args) const {
    Dialogs* dialogs = m_deps.dialogs;  // nothing here is touched after the dialog
    if (!dialogs) co_return false;
    co_return co_await dialogs->confirmDialog(std::move(args));
}

QCoro::Task<> DevicePageContext::stepUp(Result refused, StepUpRequest request, StepUpVerifier::Completion done,
                                        bool showRefusal) const {
    // Nothing here is touched after the dialog: the page may be gone by then.
    StepUpVerifier* verifier = m_deps.stepUp;
    const std::optional<Json> plan = planFromFirstReply(refused);
    if (plan && verifier) {
        // A caller that meets a plan while a dialog is up gets no second one.
        if (verifier->dialogOpen()) co_return;
        request.plan = *plan;
        request.refused = refused;
        co_await verifier->showValidate(std::move(request), std::move(done));
        co_return;
    }
    // Reached without a plan or without a verifier. A plain refusal shows only if the caller asked
    // for it; a plan nobody can answer shows in both cases.
    if (showRefusal || plan) SnackbarUtil::show(refused);
}

QString DevicePageContext::activeSn() const {
    const SessionGateway* s = m_deps.session;
    return s && s->isLoggedIn() ? s->sn() : QString();
}

QString DevicePageContext::activeName() const {
    const SessionGateway* s = m_deps.session;
    return s && s->isLoggedIn() ? s->accountName() : QString();
}

QCoro::Task<> doneTask() { co_return; }
QCoro::Task<bool> doneTask(bool answer) { co_return answer; }
// Takes the task by value, so it lives in this coroutine's frame until it has finished.
QCoro::Task<> forEffect(QCoro::Task<bool> task) { co_await task; }

void DevicePageContext::succeed(const QString& text) { SnackbarUtil::show(Result::fromMsgWithState(text, 1)); }
void DevicePageContext::fail(const QString& text) { SnackbarUtil::show(Result::fromMsgWithState(text, 0)); }

}  // namespace zk
