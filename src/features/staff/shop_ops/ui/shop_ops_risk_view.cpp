/*
 * Shows the risk page's two tabs: cases on tab 0 and orders on tab 1. The view reads its state
 * from the controller and hands back every action, such as a filter, a tab, a case to close or an
 * order to open. A change of the controller's revision runs rebuild(), which clears the body and
 * draws it from the top again. A refusal or a running load takes the whole body; otherwise notice,
 * error or empty state, cards and the row for more are stacked in that order.
 */
#include "features/staff/shop_ops/ui/shop_ops_risk_view.h"

#include "core/ready_task.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/shop_ops/shop_ops_risk_controller.h"
#include "features/staff/shop_ops/ui/shop_ops_claim_parts.h"
#include "models/shop/order/shop_order_text.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "services/staff/shop_ops/shop_ops_texts.h"
#include "services/staff/shop_ops/ui/admin_shop_order_card.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_filter_button.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/layout_clear.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_ops_risk_view_detail {

// Any state other than 1 and 2 gets the neutral tone, including a value this code does not know.
BadgeTone caseTone(qint64 state) {
    if (state == 1) return BadgeTone::warn;
    if (state == 2) return BadgeTone::success;
    return BadgeTone::neutral;
}

// Makes a bare widget with a vertical layout and no margins. caseCard() relies on that layout type
// when it casts it back.
QWidget* column(int spacing) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    return w;
}

// Builds a case from the top down: kind and state, subject, details, order ids, time, then the
// handling and the buttons. Empty values mostly leave out their line, but the subject line stays,
// because a case without one would not show whom it is about.
QWidget* caseCard(ShopOpsRiskController& c, const AdminShopRiskCase& rc) {
    QWidget* content = column(4);
    auto* col = static_cast<QVBoxLayout*>(content->layout());
    const QString id = rc.caseid;
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(shopOpsBold(adminShopRiskKindText(rc.kind), 14, 2), 1);
    auto* badge = new AppBadge(adminShopRiskStateText(rc.state), caseTone(rc.state));
    badge->setObjectName(QStringLiteral("shopops_risk_state_") + id);
    head->addWidget(badge, 0, Qt::AlignTop);
    col->addLayout(head);
    // Subject kind 1 is a store, whose subject is the merchant id that openHistory() takes below;
    // any other kind is treated as a buyer. An empty store subject shows a dash, an empty buyer a
    // text saying the person is gone.
    if (rc.subjectKind == 1) {
        if (!rc.storeName.isEmpty()) col->addWidget(shopOpsLine(rc.storeName, "", 13, 1));
        col->addWidget(shopOpsMono(rc.subject.isEmpty() ? QStringLiteral("-") : rc.subject, 13, 1));
    } else {
        const QString sn = rc.subject.isEmpty() ? zk::tr(QStringLiteral("shopops_sn_gone")) : rc.subject;
        col->addWidget(shopOpsLine(zk::tr(QStringLiteral("shopops_ord_buyer"), {{QStringLiteral("sn"), sn}}), "", 13, 1,
                                   QStringLiteral("shopops_risk_subject_") + id));
    }
    // Each pair is a detail's key and its value; the key is turned into a translated label and
    // joined to the value with a space.
    for (const QPair<QString, QString>& line : adminShopRiskDetailLines(rc.detail)) {
        const QString label = zk::tr(adminShopRiskDetailLabelKey(line.first));
        col->addWidget(shopOpsLine(label + QLatin1Char(' ') + line.second, "faint", 12, 1));
    }
    // The order ids come from the same detail but get one line of their own, joined by spaces and
    // cut off after three rows.
    const QStringList orders = adminShopRiskOrderIds(rc.detail);
    if (!orders.isEmpty())
        col->addWidget(shopOpsMono(zk::tr(QStringLiteral("shopops_risk_orderids"),
                                          {{QStringLiteral("ids"), orders.join(QLatin1Char(' '))}}),
                                   12, 3, QStringLiteral("shopops_risk_orderids_") + id));
    if (rc.createMs > 0)
        col->addWidget(shopOpsLine(
            zk::tr(QStringLiteral("shopops_qr_since"), {{QStringLiteral("time"), localTimeText(rc.createMs)}}), "faint",
            12, 1));
    // State 1 shows neither handler nor note, even if the case carries them.
    if (rc.state != 1) {
        if (!rc.handlerSn.isEmpty())
            col->addWidget(shopOpsLine(zk::tr(QStringLiteral("shopops_risk_handler"), {{QStringLiteral("sn"), rc.handlerSn}}),
                                       "faint", 12, 1, QStringLiteral("shopops_risk_handler_") + id));
        if (!rc.note.isEmpty()) col->addWidget(shopOpsLine(rc.note, "", 13, 3, QStringLiteral("shopops_risk_note_") + id));
    }
    ShopOpsRiskController* ctl = &c;
    // This row has no owner yet: it joins the card only if a button is put in it.
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    bool any = false;
    // History needs a store, a merchant id to ask with and a controller that can open the page.
    if (rc.subjectKind == 1 && !rc.subject.isEmpty() && c.opensHistory()) {
        auto* history = new QPushButton(zk::tr(QStringLiteral("shopops_qrh_title")));
        history->setObjectName(QStringLiteral("shopops_store_qr_history_") + id);
        history->setProperty("variant", QStringLiteral("text"));
        // Copied out of the case, since the reference may not outlive this call while the button
        // does.
        const QString merchantid = rc.subject;
        QObject::connect(history, &QPushButton::clicked, history, [ctl, merchantid] { ctl->openHistory(merchantid); });
        actions->addWidget(history);
        any = true;
    }
    // The controller decides case by case whether closing is offered; the button then carries a
    // full copy of the case to close().
    if (c.mayClose(rc)) {
        auto* close = new QPushButton(zk::tr(QStringLiteral("shopops_risk_close")));
        close->setObjectName(QStringLiteral("shopops_risk_close_") + id);
        close->setProperty("variant", QStringLiteral("text"));
        QObject::connect(close, &QPushButton::clicked, close, [ctl, rc] { ctl->close(rc); });
        actions->addWidget(close);
        any = true;
    }
    if (any) {
        col->addLayout(actions);
    } else {
        // With no buttons the layout was never handed to the card, so it has to be deleted here.
        delete actions;
    }
    return shopOpsCard(QStringLiteral("shopops_risk_") + id, content);
}

// The tap stays an empty function when the controller cannot open orders, so the card is given
// nothing to call.
QWidget* orderCard(ShopOpsRiskController& c, const AdminShopOrderItem& o) {
    ShopOpsRiskController* ctl = &c;
    std::function<void()> tap;
    if (c.opensOrders()) tap = [ctl, o] { ctl->openOrder(o); };
    return new AdminShopOrderCard(o, std::move(tap));
}

}  // namespace shop_ops_risk_view_detail

ShopOpsRiskView::ShopOpsRiskView(ShopOpsRiskController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shopops_risk_view"));
    QPointer<ShopOpsRiskController> c = &controller;
    // Made before the page frame because the frame takes the button as an argument.
    m_filter = new AppFilterButton(controller.filter().active(), [c] {
        if (c) c->pickFilter();
    });
    m_filter->setObjectName(QStringLiteral("shopops_risk_filter"));
    ShopOpsPageFrame f = shopOpsPageFrame(
        &controller, this, QStringLiteral("shopops_risk_list_0"),
        [c] { return c ? c->load(false) : readyTask(); }, m_filter);
    m_list = f.list;
    m_body = f.body;
    m_tabs = new AppTabStrip(
        {zk::tr(QStringLiteral("shopops_risk_tab_cases")), zk::tr(QStringLiteral("shopops_risk_tab_orders"))},
        controller.tab(), [c](int i) {
            if (c) c->selectTab(i);
        });
    m_tabs->setObjectName(QStringLiteral("shopops_risk_tabs"));
    f.top->addWidget(m_tabs);
    // The subscription and first build come after the filter, list, body and tabs are set, as
    // rebuild() uses them all without a check.
    controller.revision().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

void ShopOpsRiskView::rebuild() {
    namespace d = shop_ops_risk_view_detail;
    clearLayoutLater(m_body);
    const int tab = m_c.tab();
    m_list->setObjectName(QStringLiteral("shopops_risk_list_") + QString::number(tab));
    m_tabs->setIndex(tab);
    m_filter->setCount(m_c.filter().active());
    // The filter applies to cases only, so its button is hidden on the orders tab and after a
    // refusal.
    m_filter->setVisible(tab == 0 && !m_c.denied());
    QWidget* host = m_body->parentWidget();
    ShopOpsRiskController* c = &m_c;
    if (m_c.denied()) {
        // A refusal covers both tabs, so the strip is hidden as well; the return keeps older cards
        // from being drawn below it.
        m_tabs->hide();
        AppLoadFailStateArgs a;
        a.error = m_c.error();
        a.deniedKey = QStringLiteral("admin_shop_ops_denied_risk");
        m_body->addWidget(new AppLoadFailState(std::move(a), host));
        m_body->addStretch(1);
        return;
    }
    m_tabs->show();
    // While a tab loads, the logo stands alone between two stretches, and an old error or old rows
    // are not drawn.
    if (m_c.busy()) {
        AppLogoBusyArgs busy;
        busy.captionKey = QStringLiteral("loading");
        m_body->addStretch(1);
        m_body->addWidget(new AppLogoBusy(std::move(busy), host), 0, Qt::AlignCenter);
        m_body->addStretch(1);
        return;
    }
    // Only the cases tab gives this notice, when the controller has no home data. It does not
    // return, so the cases still follow below.
    if (tab == 0 && !m_c.home()) {
        AppNoticeArgs n;
        n.icon = AppIcon::warning;
        n.warn = true;
        n.message = zk::tr(QStringLiteral("shopops_acts_unknown"));
        auto* notice = new AppNotice(std::move(n), host);
        notice->setObjectName(QStringLiteral("shopops_acts_unknown"));
        m_body->addWidget(notice);
    }
    // The error is compact because rows already loaded stay visible under it. It also comes before
    // the empty test, so a failed load is not shown as an empty list.
    if (m_c.errorText()) {
        AppErrorStateArgs a;
        a.message = *m_c.errorText();
        a.compact = true;
        a.onRetry = [c] { c->reload(); };
        auto* error = new AppErrorState(std::move(a), host);
        error->setObjectName(QStringLiteral("shopops_risk_error"));
        m_body->addWidget(error);
    } else if (m_c.empty()) {
        auto* empty = new AppEmptyState(AppIcon::shield, zk::tr(QStringLiteral("shopops_risk_empty")), host);
        empty->setObjectName(QStringLiteral("shopops_risk_empty"));
        m_body->addWidget(empty);
    }
    // Tab 1 draws orders and any other value draws cases, both in the order the controller holds
    // them.
    if (tab == 1) {
        for (const AdminShopOrderItem& o : m_c.orders()) m_body->addWidget(d::orderCard(m_c, o));
    } else {
        for (const AdminShopRiskCase& rc : m_c.cases()) m_body->addWidget(d::caseCard(m_c, rc));
    }
    // A cursor means there is more to fetch, but the row is left out below an empty list. While
    // the next part loads a spinner takes the row's place, so it cannot be tapped a second time.
    if (!m_c.cursor().isEmpty() && !m_c.empty()) {
        if (m_c.busyMore()) {
            m_body->addWidget(new AppInlineSpinner({}, host), 0, Qt::AlignCenter);
        } else {
            QWidget* more = shopOpsTapCard(QStringLiteral("shopops_risk_more"),
                                           shopOpsLine(zk::tr(QStringLiteral("shopm_fund_more")), "", 14, 1),
                                           [c] { c->more(); });
            m_body->addWidget(more);
        }
    }
    m_body->addStretch(1);
}

}  // namespace zk
