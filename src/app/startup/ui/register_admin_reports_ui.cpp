/*
 * Makes the factory for the user reports pane that the consoles host. Registration just checks the
 * required repositories and captures pointers; the dependencies are put together anew each time a
 * pane is made, so parts that join later are found. Opening a reported post goes through the
 * shared post page point, which another console may or may not have filled.
 */
#include "app/startup/ui/register_admin_reports_ui.h"

#include "app/startup/startup_part.h"
#include "core/controller/dialogs.h"
#include "core/feature_gate/feature_gate.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "page_parts/staff/admin_reports/admin_ugc_post_pages.h"
#include "page_parts/staff/admin_reports/ui/admin_report_pane.h"
#include "platform/oauth/external_launchers.h"
#include "services/account/step_up/staff_step_up.h"
#include "widgets/ui/pick_reason_sheet.h"

namespace zk {

namespace register_admin_reports_ui_detail {

QCoro::Task<bool> confirmOpen(QString url) {
    Dialogs* dialogs = windowDialogs();
    // Without a window there is nobody to ask, which counts as a no. This is no coroutine, so the
    // answer has to be wrapped in a finished task.
    if (!dialogs) return readyTask(false);
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("admin_link_open_title"));
    args.content = url;  // the whole address, as it will open
    args.confirmText = zk::tr(QStringLiteral("admin_link_open"));
    return dialogs->confirmDialog(std::move(args));
}

}  // namespace register_admin_reports_ui_detail

AdminReportPanes registerAdminReportsUi(AdminReportsUiDeps ui) {
    namespace d = register_admin_reports_ui_detail;
    AdminRepository* repository = &needPart(ui.repository, "adminRepository");
    SysadminRepository* sysadmin = &needPart(ui.sysadmin, "appData.sysadmin");
    const StepUpParts* stepUp = ui.stepUp;
    const AdminUgcPostPages* posts = ui.posts;
    AdminReportPanes panes;
    // The factory outlives this call, so it copies the pointers and not ui; what they point to
    // must last as long as panes can be made.
    panes.make = [repository, sysadmin, stepUp, posts](QWidget* parent) {
        AdminReportsDeps deps;
        deps.repository = repository;
        deps.stepUp = staffStepUpWriteOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr);
        deps.pickReason = [](QString title, QStringList presets) {
            return pickReason(PickReasonArgs{std::move(title), std::move(presets), false});
        };
        deps.confirmOpen = d::confirmOpen;
        deps.openUrl = [](QString url) { return ExternalBrowserLauncher::openExternalUrl(url); };
        // Needs both a filled post page point and the feature switched on; both are asked at each
        // call, as either can change after the pane is made.
        deps.postsOpen = [posts] { return posts && posts->openPost.filled() && FeatureGate::isOn(QStringLiteral("unit:ugc")); };
        deps.openPost = [posts](QString postid) -> QCoro::Task<bool> {
            // Calling an unfilled point is avoided here as well, so this port does not rely on
            // postsOpen having been asked first.
            if (!posts || !posts->openPost.filled()) return readyTask(false);
            return posts->openPost(std::move(postid), nullptr);
        };
        return makeAdminReportPane(std::move(deps), parent);
    };
    return panes;
}

}  // namespace zk
