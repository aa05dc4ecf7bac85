/*
 * Supplies the account administration pages with their calls. Plain reads are bound straight to
 * the repository, while the creation page and the attempts part get factories that assemble their
 * dependencies on each call. That delay lets them see a step-up verifier set after registration. A
 * release request runs in two steps: the login unlock entry is resolved from the startable flows,
 * then its form is filed through the step-up write.
 */
#include "app/startup/ui/register_sysadmin_ui.h"

#include "app/startup/startup_part.h"
#include "core/keep_captures.h"
#include "core/snackbar_util.h"
#include "crypto/pass_hasher.h"
#include "features/staff/sysadmin/ui/register_sysadmin_pages.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/account/auth/auth_service.h"
#include "services/account/step_up/staff_step_up.h"
#include "services/account/step_up/step_up_verifier.h"
#include "services/clipboard/clipboard_guard.h"
#include "services/flow/engine/flow_registries.h"
#include "services/flow/engine/flow_zones.h"
#include "services/flow/engine/ui/flow_form_page.h"
#include "services/session/user_safe_store.h"

#include <QPointer>

namespace zk {

namespace register_sysadmin_ui_detail {

// Missing parts, an absent list and a list without the entry all give nullopt, so a caller cannot
// tell them apart and simply has no release to offer.
QCoro::Task<std::optional<FlowStartItem>> resolveLoginUnlock(FlowRepository* repository, const FlowRegistries* registries) {
    if (!repository || !registries) co_return std::nullopt;
    const std::optional<QList<FlowStartItem>> items = co_await loadStartableFlows(repository);
    if (!items) co_return std::nullopt;
    for (const FlowStartItem& item : *items) {
        if (item.biztype != QLatin1String("login_unlock")) continue;
        // Only the first such entry counts, and only with its form registered.
        if (!registries->formOf(item.biztype, item.form)) co_return std::nullopt;
        co_return item;
    }
    co_return std::nullopt;
}

}  // namespace register_sysadmin_ui_detail

void registerSysadminUi(SysadminUiDeps ui) {
    namespace d = register_sysadmin_ui_detail;
    SysadminRepository* sysadmin = &needPart(ui.sysadmin, "appData.sysadmin");
    const StepUpParts* stepUp = ui.stepUp;
    // Held weakly because the pages' callbacks can outlast both the session's auth service and the
    // clipboard guard.
    QPointer<AuthService> auth = ui.auth;
    QPointer<ClipboardGuard> clipboard = ui.clipboard;
    FlowRepository* flows = ui.flows;
    const FlowRegistries* registries = ui.registries;
    auto deps = std::make_shared<SysadminPagesDeps>();
    deps->roles = [sysadmin] { return sysadmin->roles(); };
    deps->staff = [sysadmin](qint64 after) { return sysadmin->staff(after); };
    deps->user = [sysadmin](qint64 sn) { return sysadmin->user(sn); };
    deps->openDetail = ui.openDetail;
    // Runs at each call, so the verifier and the clipboard guard are those present at that moment.
    deps->create = [sysadmin, stepUp, auth, clipboard] {
        SysUserCreateDeps c;
        c.hash = keepCaptures([auth](QString password) -> QCoro::Task<QString> {
            // Checked when the password is hashed, not when the page opens, because the session
            // may end in between. The exception surfaces where the task is awaited.
            if (!auth) throw std::logic_error("the session is gone");
            co_return co_await auth->userSafe().passHasher().hash(std::move(password));
        });
        // The creation page says itself when no answer came back.
        c.write = staffStepUpWriteOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr, StaffFailShown::unknownByPage);
        // Handed on as a plain pointer from here, null if the guard is already gone.
        c.clipboard = clipboard.data();
        return c;
    };
    deps->attempts = [sysadmin, stepUp, flows, registries] {
        SysAttemptDeps a;
        a.status = [sysadmin](qint64 sn) { return sysadmin->attemptStatus(sn); };
        a.resolveUnlock = [flows, registries] { return d::resolveLoginUnlock(flows, registries); };
        // A release filed without an answer is said on the page, which takes no second one.
        StaffStepUpWrite run =
            staffStepUpWriteOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr, StaffFailShown::unknownByPage);
        // The write is captured by value, so the request uses the verifier found when these
        // dependencies were built. A missing form or repository returns FlowFiled::no before
        // anything is filed.
        a.fileRequest = keepCaptures([flows, registries, run](FlowStartItem item, Json initial) -> QCoro::Task<FlowFiled> {
            const FlowFormSpec* spec = registries ? registries->formOf(item.biztype, item.form) : nullptr;
            if (!spec || !flows) co_return FlowFiled::no;
            auto filing = fileFlowForm(nullptr, flows, run, item, *spec, std::move(initial));
            co_return co_await filing;
        });
        a.toastSuccess = [](const QString& text) { SnackbarUtil::say(text, MessageType::success); };
        return a;
    };
    registerSysadminPages(deps);
}

}  // namespace zk
