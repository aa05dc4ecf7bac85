/*
 * Draws the QR sign-in request and keeps two update paths apart. State changes rebuild the whole
 * body, while a countdown tick only replaces the notice inside m_remainBox, so a slide in progress
 * is not torn down every second. The box exists only with the request body, which is why rebuild()
 * forgets it first and showRemaining() accepts a null one.
 */
#include "features/account/approval/ui/qr_login_confirm_view.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/account/approval/qr_login_confirm_controller.h"
#include "features/account/approval/ui/approval_view_parts.h"
#include "widgets/ui/app_gaps.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/approval_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/settings_page_widget.h"
#include "widgets/ui/slide_confirm.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

QrLoginConfirmView::QrLoginConfirmView(QrLoginConfirmController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_stack(approvalStack(this, &controller)) {
    setObjectName(QStringLiteral("qrlogin_view"));
    const auto again = [this](const auto&) { rebuild(); };
    // Device, location, ip and sn have no watch of their own, so the rows show the values held at
    // the latest rebuild.
    approvalWatch(controller, this, again);
    controller.phase().changes(this, again);
    controller.trusted().changes(this, again);
    // A tick only renews the notice: the slide keeps its knob.
    controller.remaining().changes(this, [this](qint64) { showRemaining(); });
    rebuild();
}

void QrLoginConfirmView::rebuild() {
    QrLoginConfirmController& c = m_controller;
    // The old page lives on until its deferred deletion, so the QPointer would not be null yet.
    // Clearing it by hand keeps a tick that arrives under the loading or outcome body from writing
    // into the page just replaced.
    m_remainBox = nullptr;
    // The phase picks the panel once done is set: 3 (allowed) gives the approved one, 4 (rejected)
    // the other. An error text overrides both.
    const ApprovalOutcome outcome{c.error().get(), c.phase().get() == QrLoginConfirmController::allowed,
                                  QStringLiteral("qrlogin_failed_title"), QStringLiteral("qrlogin_done_approved"),
                                  QStringLiteral("qrlogin_done_rejected"), QStringLiteral("qrlogin_result")};
    if (approvalShowPhase(m_stack, c.loading().get(), c.done().get(), outcome)) return;
    approvalShow(m_stack, content());
}

void QrLoginConfirmView::showRemaining() {
    // No request body is showing, so there is no countdown to renew.
    if (!m_remainBox) return;
    QLayout* box = m_remainBox->layout();
    // The previous notice has to leave the layout first, otherwise each tick would add one more
    // below it.
    clearLayoutLater(box);
    AppNoticeArgs a;
    a.icon = AppIcon::hourglass;
    a.warn = true;
    a.message = zk::tr(QStringLiteral("approval_remaining"),
                       {{QStringLiteral("s"), formatDuration(m_controller.remaining().get())}});
    a.valueKey = QStringLiteral("qrlogin_remain");
    box->addWidget(new AppNotice(std::move(a)));
}

QWidget* QrLoginConfirmView::content() {
    QrLoginConfirmController& c = m_controller;
    QList<QWidget*> rows;
    rows << new ApprovalField(zk::tr(QStringLiteral("qrlogin_field_browser")), c.device().get(),
                              QStringLiteral("qrlogin_device"));
    rows << new ApprovalField(zk::tr(QStringLiteral("qrlogin_field_location")), c.location().get(),
                              QStringLiteral("qrlogin_location"));
    rows << new ApprovalField(zk::tr(QStringLiteral("approval_field_ip")), c.ip().get(), QStringLiteral("qrlogin_ip"));
    rows << new ApprovalField(zk::tr(QStringLiteral("sn")), c.sn().get(), QStringLiteral("qrlogin_sn"));

    // The countdown, the slide or key notice, and the reject button go into one column, handed to
    // the page as a single action widget.
    auto* actions = new QWidget;
    auto* col = new QVBoxLayout(actions);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_remainBox = new QWidget;
    // The box needs its layout before showRemaining() runs, since that method fetches it with
    // layout() and uses it unchecked.
    auto* remainLayout = new QVBoxLayout(m_remainBox);
    remainLayout->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_remainBox);
    // Fills the box right away instead of leaving it empty until the next tick.
    showRemaining();
    col->addWidget(appGap(16));
    QrLoginConfirmController* ctl = &c;
    // On a device that is not trusted the slide is not created at all, so this page offers no way
    // to approve there. Rejecting stays possible in both cases.
    if (c.trusted().get()) {
        SlideConfirmArgs args;
        args.label = zk::tr(QStringLiteral("qrlogin_allow"));
        // While a decision is running the slide gets no confirm action. Busy is watched, so the
        // rebuild after it drops to false creates a slide that has one.
        if (!c.busy().get()) args.onConfirm = [ctl] { ctl->approve(); };
        args.key = QStringLiteral("qrlogin_allow");
        col->addWidget(new SlideConfirm(std::move(args)), 0, Qt::AlignHCenter);
    } else {
        AppNoticeArgs a;
        a.icon = AppIcon::warning;
        a.warn = true;
        a.message = zk::tr(QStringLiteral("device_auth_no_key"));
        a.valueKey = QStringLiteral("qrlogin_no_key");
        col->addWidget(new AppNotice(std::move(a)));
    }
    col->addWidget(appGap(12));
    auto* reject = new AppRejectButton(zk::tr(QStringLiteral("approval_reject")), [ctl] { ctl->reject(); });
    reject->setObjectName(QStringLiteral("qrlogin_reject"));
    reject->setEnabled(!c.busy().get());
    col->addWidget(SlideConfirm::sameWidth(reject), 0, Qt::AlignHCenter);

    SettingsPageArgs args;
    args.title = zk::tr(QStringLiteral("qrlogin_title"));
    args.subtitle = zk::tr(QStringLiteral("qrlogin_confirm_tip"));
    args.children = rows;
    args.footer = zk::tr(QStringLiteral("qrlogin_confirm_footer"));
    args.actions = {actions};
    return new SettingsPageWidget(std::move(args));
}

}  // namespace zk
