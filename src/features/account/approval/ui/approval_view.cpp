/*
 * Draws one approval request from the controller's reactive values. A watched change runs
 * rebuild(), which swaps the whole body instead of editing widgets in place. The shared
 * approvalShowPhase() gets the first say, and content() builds the rows and buttons only when
 * nothing is loading, failed or decided. Clicks go straight to the controller, and their effect
 * comes back through the same watches.
 */
#include "features/account/approval/ui/approval_view.h"

#include "core/translator.h"
#include "features/account/approval/approval_controller.h"
#include "features/account/approval/ui/approval_view_parts.h"
#include "models/account/approval/approval_request.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/approval_field.h"
#include "widgets/ui/settings_page_widget.h"
#include "widgets/ui/tx_summary_card.h"

#include <QPushButton>
#include <QStackedWidget>

namespace zk {

ApprovalView::ApprovalView(ApprovalController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_stack(approvalStack(this, &controller)) {
    setObjectName(QStringLiteral("approval_view"));
    const auto again = [this](const auto&) { rebuild(); };
    // Loading, error, done and busy are watched here, and the three values below are this page's
    // own. Device, ip and createdAt are only read during a rebuild, so a change to one of them
    // shows up with the next watched change.
    approvalWatch(controller, this, again);
    controller.state().changes(this, again);
    controller.action().changes(this, again);
    controller.tx().changes(this, again);
    rebuild();
}

void ApprovalView::rebuild() {
    ApprovalController& c = m_controller;
    // Built on each rebuild, even while the request is still open: approved is false then, but
    // approvalShowPhase() returns false before anything reads it.
    const ApprovalOutcome outcome{c.error().get(), c.state().get() == ApprovalRequest::kApproved,
                                  QStringLiteral("approval_failed_title"), QStringLiteral("approval_done_approved"),
                                  QStringLiteral("approval_done_rejected"), QStringLiteral("approval_result")};
    if (approvalShowPhase(m_stack, c.loading().get(), c.done().get(), outcome)) return;
    approvalShow(m_stack, content());
}

QWidget* ApprovalView::content() {
    ApprovalController& c = m_controller;
    QList<QWidget*> rows;
    // Without a transaction the page starts at the action row, with no divider above it.
    if (const std::optional<TxSummary>& tx = c.tx().get()) {
        rows << new TxSummaryCard(*tx, true) << new AppDivider(24);
    }
    rows << new ApprovalField(zk::tr(QStringLiteral("approval_field_action")), c.actionLabel(),
                              QStringLiteral("approval_action"));
    rows << new ApprovalField(zk::tr(QStringLiteral("approval_field_device")), c.device().get(),
                              QStringLiteral("approval_device"));
    rows << new ApprovalField(zk::tr(QStringLiteral("approval_field_ip")), c.ip().get(), QStringLiteral("approval_ip"));
    rows << new ApprovalField(zk::tr(QStringLiteral("approval_field_time")), approvalTimeText(c.createdAt().get()),
                              QStringLiteral("approval_time"));

    ApprovalController* ctl = &c;
    auto* approve = new QPushButton(zk::tr(QStringLiteral("approval_approve")));
    approve->setObjectName(QStringLiteral("approval_approve"));
    approve->setProperty("variant", QStringLiteral("filled"));
    // Approving needs an idle controller and a transaction that is not blocked, while rejecting
    // only needs the idle controller. With busy false and txBlocked() true, the user can therefore
    // still refuse. Both states are fixed at build time and follow busy through the rebuild it
    // triggers.
    approve->setEnabled(!c.busy().get() && !c.txBlocked());
    connect(approve, &QPushButton::clicked, this, [ctl] { ctl->approve(); });
    auto* reject = new AppRejectButton(zk::tr(QStringLiteral("approval_reject")), [ctl] { ctl->reject(); });
    reject->setObjectName(QStringLiteral("approval_reject"));
    reject->setEnabled(!c.busy().get());

    SettingsPageArgs args;
    args.title = zk::tr(QStringLiteral("approval_title"));
    args.subtitle = zk::tr(QStringLiteral("approval_page_tip"));
    args.children = rows;
    args.footer = zk::tr(QStringLiteral("approval_page_footer"));
    args.actions = {approve, reject};
    return new SettingsPageWidget(std::move(args));
}

}  // namespace zk
