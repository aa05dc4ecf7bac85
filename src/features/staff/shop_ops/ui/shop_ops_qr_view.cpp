#include "features/staff/shop_ops/ui/shop_ops_qr_view.h"

#include "core/ready_task.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/shop_ops/shop_ops_qr_controller.h"
#include "features/staff/shop_ops/ui/shop_ops_claim_parts.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/layout_clear.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_ops_qr_view_detail {

QWidget* claimCard(ShopOpsQrController& c, const AdminShopQrPending& claim) {
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(shopOpsMono(claim.no.isEmpty() ? claim.orderid : claim.no, 14, 1), 1);
    head->addWidget(shopOpsQrBadge(claim.state, claim.result, QStringLiteral("shopops_qr_state_") + claim.payid));
    col->addLayout(head);
    if (!claim.storeName.isEmpty()) col->addWidget(shopOpsLine(claim.storeName, "", 13, 1));
    if (claim.due) {
        ShopAmountTextArgs a;
        a.size = 15;
        a.weight = QFont::DemiBold;
        auto* due = new ShopAmountText(*claim.due, a);
        due->setObjectName(QStringLiteral("shopops_qr_due_") + claim.payid);
        col->addWidget(due);
    }
    const QString id = claim.payid;
    if (claim.assigned && !claim.closed())
        col->addWidget(shopOpsLine(zk::tr(QStringLiteral("shopops_qr_claimed")), "faint", 12, 1,
                                   QStringLiteral("shopops_qr_claimed_") + id));
    if (claim.createMs > 0)
        col->addWidget(shopOpsLine(
            zk::tr(QStringLiteral("shopops_qr_since"), {{QStringLiteral("time"), localTimeText(claim.createMs)}}),
            "faint", 12, 1));
    if (claim.dueMs > 0 && !claim.closed()) {
        const bool late = c.overdue(claim);
        col->addWidget(shopOpsLine(
            zk::tr(QStringLiteral("shopops_qr_due_at"), {{QStringLiteral("time"), localTimeText(claim.dueMs)}}),
            late ? "danger" : "faint", 12, 1, QStringLiteral("shopops_qr_due_at_") + id));
    }
    ShopOpsQrController* ctl = &c;
    return shopOpsTapCard(QStringLiteral("shopops_qr_") + id, content, [ctl, claim] { ctl->open(claim); });
}

}  // namespace shop_ops_qr_view_detail

ShopOpsQrView::ShopOpsQrView(ShopOpsQrController& controller, QWidget* parent) : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shopops_qr_view"));
    QPointer<ShopOpsQrController> c = &controller;
    ShopOpsPageFrame f = shopOpsPageFrame(&controller, this, QStringLiteral("shopops_qr_list_0"),
                                          [c] { return c ? c->load() : readyTask(); });
    m_list = f.list;
    m_body = f.body;
    m_tabs = new AppTabStrip({zk::tr(QStringLiteral("shopops_qr_tab_open")), zk::tr(QStringLiteral("shopops_qr_tab_closed"))},
                             controller.tab(), [c](int i) {
                                 if (c) c->selectTab(i);
                             });
    m_tabs->setObjectName(QStringLiteral("shopops_qr_tabs"));
    f.top->addWidget(m_tabs);
    controller.revision().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

void ShopOpsQrView::rebuild() {
    namespace d = shop_ops_qr_view_detail;
    clearLayoutLater(m_body);
    m_list->setObjectName(QStringLiteral("shopops_qr_list_") + QString::number(m_c.tab()));
    m_tabs->setIndex(m_c.tab());
    QWidget* host = m_body->parentWidget();
    if (m_c.denied()) {
        // The whole page, tabs too, is the refusal.
        m_tabs->hide();
        AppLoadFailStateArgs a;
        a.error = m_c.error();
        a.deniedKey = QStringLiteral("admin_shop_ops_denied_qr");
        m_body->addWidget(new AppLoadFailState(std::move(a), host));
        m_body->addStretch(1);
        return;
    }
    m_tabs->show();
    if (m_c.busy()) {
        AppLogoBusyArgs busy;
        busy.captionKey = QStringLiteral("loading");
        m_body->addStretch(1);
        m_body->addWidget(new AppLogoBusy(std::move(busy), host), 0, Qt::AlignCenter);
        m_body->addStretch(1);
        return;
    }
    if (m_c.errorText()) {
        AppErrorStateArgs a;
        a.message = *m_c.errorText();
        a.compact = true;
        ShopOpsQrController* c = &m_c;
        a.onRetry = [c] { c->reload(); };
        auto* error = new AppErrorState(std::move(a), host);
        error->setObjectName(QStringLiteral("shopops_qr_error"));
        m_body->addWidget(error);
    } else if (m_c.claims().isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::qrCode, zk::tr(QStringLiteral("shopops_qr_empty")), host);
        empty->setObjectName(QStringLiteral("shopops_qr_empty"));
        m_body->addWidget(empty);
    }
    for (const AdminShopQrPending& claim : m_c.claims()) m_body->addWidget(d::claimCard(m_c, claim));
    if (!m_c.claims().isEmpty()) {
        QLabel* cap = shopOpsLine(zk::tr(QStringLiteral("shopops_cap_100")), "faint", 12, 2, QStringLiteral("shopops_cap_100"));
        cap->setAlignment(Qt::AlignCenter);
        m_body->addWidget(cap);
    }
    m_body->addStretch(1);
}

}  // namespace zk
