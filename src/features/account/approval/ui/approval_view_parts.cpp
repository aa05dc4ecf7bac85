/*
 * Holds the page mechanics the approval and QR login views share. approvalStack() gives a view its
 * layout and stack once, then each rebuild goes through approvalShowPhase(), which either puts a
 * loading or outcome body in with approvalShow() or leaves the request body to the caller.
 */
#include "features/account/approval/ui/approval_view_parts.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/focus_handoff.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

// Installs the view's only layout, so it is called once for a view that has none yet.
QStackedWidget* approvalStack(QWidget* view, BaseController* controller) {
    auto* stack = new QStackedWidget;
    auto* box = new QVBoxLayout(view);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, stack, view));
    return stack;
}

void approvalShow(QStackedWidget* stack, QWidget* page) {
    // Read before addWidget(): an empty stack makes its first page current at once, so a later
    // read would return page itself and delete it below.
    QWidget* old = stack->currentWidget();
    stack->addWidget(page);
    if (old) handFocusOff(old, page);
    stack->setCurrentWidget(page);
    if (old) {
        stack->removeWidget(old);
        // removeWidget() does not delete the page. Deletion waits for the event loop because the
        // swap can start inside a click handler of a button on that old page.
        old->deleteLater();
    }
}

QWidget* approvalLoadingBody() {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    addAppLoadState(col, AppLoadStateArgs{});
    return w;
}

QWidget* approvalOutcomeBody(const ApprovalOutcome& outcome) {
    const ThemeColor& tc = presentThemeColor();
    AppStatusPanelArgs args;
    args.valueKey = outcome.valueKey;
    // An error wins even when approved is true. Its text is shown as it stands, so it must already
    // be translated, whereas the titles and the approved description arrive as keys.
    if (!outcome.error.isEmpty()) {
        args.iconColor = tc.dangerAction();
        args.icon = AppIcons::icon(AppIcon::error, args.iconColor, AppStatusPanel::kIconSize);
        args.title = zk::tr(outcome.failedTitleKey);
        args.description = outcome.error;
    } else if (outcome.approved) {
        args.iconColor = tc.successText();
        args.icon = AppIcons::icon(AppIcon::checkCircle, args.iconColor, AppStatusPanel::kIconSize);
        args.title = zk::tr(QStringLiteral("approval_state_approved"));
        args.description = zk::tr(outcome.approvedDescKey);
    } else {
        args.iconColor = tc.soft();
        args.icon = AppIcons::icon(AppIcon::block, args.iconColor, AppStatusPanel::kIconSize);
        args.title = zk::tr(outcome.rejectedTitleKey);
    }
    return new AppFormBody({new AppStatusPanel(std::move(args))});
}

bool approvalShowPhase(QStackedWidget* stack, bool loading, bool done, const ApprovalOutcome& outcome) {
    // Loading comes first, so an error or a done flag that is still set stays hidden meanwhile.
    if (loading) {
        approvalShow(stack, approvalLoadingBody());
        return true;
    }
    if (outcome.error.isEmpty() && !done) return false;
    approvalShow(stack, approvalOutcomeBody(outcome));
    return true;
}

}  // namespace zk
