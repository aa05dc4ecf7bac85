/*
 * Draws the pending approvals as cards and forwards the approve and reject clicks to the
 * controller. Changes of the loading, trust or resolving state rebuild the whole page; a change of
 * the items does so only if the ids differ from those in m_shown. Otherwise just the countdown
 * labels kept in m_expiries are rewritten. rebuild() must refresh both members together with the
 * cards, since the next item change relies on them.
 */
#include "features/account/device_security/ui/device_approvals_view.h"

#include "core/translator.h"
#include "features/account/device_security/device_approvals_controller.h"
#include "features/account/device_security/ui/device_page_parts.h"
#include "models/account/approval/tx_summary.h"
#include "themes/themes.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/approval_field.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_gaps.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/tx_summary_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

// The controller is held by reference and the button handlers keep its address, so it must outlive
// this view. The closing rebuild() draws the state the controller already has.
DeviceApprovalsView::DeviceApprovalsView(DeviceApprovalsController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_page(new DeviceTabPage(0, this)) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_page);
    controller.items().changes(this, [this](const auto&) { onItems(); });
    controller.loading().changes(this, [this](bool) { rebuild(); });
    controller.deviceTrusted().changes(this, [this](bool) { rebuild(); });
    controller.resolvingId().changes(this, [this](const QString&) { rebuild(); });
    rebuild();
}

void DeviceApprovalsView::onItems() {
    // A countdown step keeps the cards and only updates their expiry rows.
    QStringList ids;
    for (const auto& a : m_controller.items().get()) ids << a.id;
    // The comparison includes the order. With a, b on screen, a tick of a from 30 to 29 seconds
    // only changes a label, while b, a or a alone rebuilds the page.
    if (ids == m_shown) {
        updateExpiries();
        return;
    }
    rebuild();
}

void DeviceApprovalsView::updateExpiries() {
    for (const auto& a : m_controller.items().get()) {
        // Null for a card that was built without a countdown, and also once the label has been
        // deleted, as the hash stores guarded pointers.
        QLabel* l = m_expiries.value(a.id);
        if (!l) continue;
        l->setText(QStringLiteral("%1s").arg(a.expirein));
        // At 1 the row reads "1s"; at 0 it is hidden, though the card stays until its id leaves
        // the list.
        if (QWidget* row = l->parentWidget()) row->setVisible(a.expirein > 0);
    }
}

void DeviceApprovalsView::rebuild() {
    const auto& items = m_controller.items().get();
    m_shown.clear();
    for (const auto& a : items) m_shown << a.id;
    // Cleared before the cards are built, because card() fills it again with the new labels.
    m_expiries.clear();
    // Busy shows only while there is nothing to display, so a refresh leaves the existing cards in
    // view.
    m_page->setBusy(m_controller.loading().get() && items.isEmpty());
    if (items.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::devices, zk::tr(QStringLiteral("device_no_approval")));
        empty->setObjectName(QStringLiteral("device_no_approval"));
        m_page->setContent({empty});
        return;
    }
    QList<QWidget*> blocks;
    // An untrusted device still gets the cards below the notice: approving is disabled there, but
    // rejecting stays possible.
    if (!m_controller.deviceTrusted().get()) {
        AppNoticeArgs a;
        a.message = zk::tr(QStringLiteral("approval_need_trusted"));
        a.valueKey = QStringLiteral("device_approval_need_trusted");
        blocks << new AppNotice(std::move(a)) << appGap(16);
    }
    QList<QWidget*> cards;
    for (const PendingApproval& a : items) cards << card(a);
    blocks << gapBetween(cards);
    m_page->setContent(blocks);
}

QWidget* DeviceApprovalsView::card(const PendingApproval& a) {
    namespace parts = device_page_parts;
    const ThemeColor& tc = presentThemeColor();
    auto* c = new AppFormCard({}, QMargins(16, 16, 16, 16));
    c->setObjectName(approvalCardKey(a.id));
    QVBoxLayout* col = c->column();
    col->setSpacing(8);

    auto* head = new QWidget;
    auto* h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    h->addWidget(parts::glyph(AppIcon::verifiedUser, tc.primary(), 24), 0, Qt::AlignTop);
    QLabel* title = parts::plainText(a.actionLabel(), 16);
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    title->setObjectName(QStringLiteral("approval_title"));
    // Limits the title to about two lines: with a line spacing of 20 the maximum is 20 * 2 + 4 =
    // 44 pixels.
    title->setMaximumHeight(QFontMetrics(tf).lineSpacing() * 2 + 4);
    h->addWidget(title, 1);
    col->addWidget(head);

    if (a.tx) {
        col->addWidget(new TxSummaryCard(*a.tx, true));
        col->addWidget(new AppDivider(24));
    }
    if (!a.device.isEmpty()) col->addWidget(new ApprovalField(zk::tr(QStringLiteral("approval_field_device")), a.device));
    if (!a.ip.isEmpty()) col->addWidget(new ApprovalField(zk::tr(QStringLiteral("approval_field_ip")), a.ip));
    if (!a.location.isEmpty())
        col->addWidget(new ApprovalField(zk::tr(QStringLiteral("approval_field_location")), a.location));
    if (a.expirein > 0) {
        const QString key = QStringLiteral("approval_expire_") + a.id;
        auto* row = new ApprovalField(zk::tr(QStringLiteral("approval_expire_in")), QStringLiteral("%1s").arg(a.expirein), key);
        // The label is found by the object name passed to the field as key, which contains the
        // approval id. If no label matched, a null is stored and updateExpiries() skips it.
        m_expiries.insert(a.id, row->findChild<QLabel*>(key));
        col->addWidget(row);
    }
    QLabel* footer = parts::footnote(zk::tr(QStringLiteral("approval_page_footer")));
    footer->setContentsMargins(0, 4, 0, 4);
    col->addWidget(footer);

    // resolvingId is one value for the whole page, so while one approval is being resolved the
    // buttons on all cards are disabled.
    const bool idle = m_controller.resolvingId().get().isEmpty();
    DeviceApprovalsController* ctl = &m_controller;
    auto* approve = new QPushButton(zk::tr(QStringLiteral("approval_approve")));
    approve->setObjectName(QStringLiteral("device_approve_") + a.id);
    approve->setProperty("variant", QStringLiteral("filled"));
    // Approving needs a trusted device, no resolve in progress and a payment summary that does not
    // block it. Rejecting needs only the second, so a blocked payment can still be turned down.
    approve->setEnabled(m_controller.deviceTrusted().get() && idle && !TxSummary::blocks(a.tx));
    // The approval is captured by value, since the controller's list may change while the card is
    // shown. With the card as context, the connection ends when the card is destroyed.
    connect(approve, &QPushButton::clicked, c, [ctl, a] { ctl->approve(a); });
    auto* reject = new AppRejectButton(zk::tr(QStringLiteral("approval_reject")), [ctl, a] { ctl->reject(a); });
    reject->setObjectName(QStringLiteral("device_reject_") + a.id);
    reject->setEnabled(idle);
    col->addWidget(approve);
    col->addSpacing(8);
    col->addWidget(reject);
    return c;
}

}  // namespace zk
