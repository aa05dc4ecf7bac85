/*
 * Draws the history of a store's payment code as a column of cards. The constructor builds the
 * page frame once; after that a change of the controller's revision makes rebuild() clear the body
 * and fill it again from the controller's state. The view keeps no entries of its own, so what is
 * on the page follows the controller alone.
 */
#include "features/staff/shop_ops/ui/shop_ops_qr_history_view.h"

#include "core/ready_task.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/shop_ops/shop_ops_qr_history_controller.h"
#include "features/staff/shop_ops/ui/shop_ops_claim_parts.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/layout_clear.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace zk {

namespace shop_ops_qr_history_view_detail {

// Stacks the action with its time, the pmid, the actor and the remark. A field without a value
// leaves out its line, except the actor, whose line stays and says that the person is gone.
QWidget* entryCard(const AdminShopQrHist& e, int index) {
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(shopOpsBold(zk::tr(adminShopQrHistActionKey(e.action)), 14, 2), 1);
    // A time of 0 or less counts as not set, and the title then has the row to itself.
    if (e.createMs > 0) head->addWidget(shopOpsLine(localTimeText(e.createMs), "faint", 12, 1), 0, Qt::AlignTop);
    col->addLayout(head);
    if (!e.pmid.isEmpty())
        col->addWidget(shopOpsLine(zk::tr(QStringLiteral("shopops_qrh_pmid"), {{QStringLiteral("id"), e.pmid}}), "faint",
                                   12, 1));
    const QString actor = e.actorSn.isEmpty() ? zk::tr(QStringLiteral("shopops_sn_gone")) : e.actorSn;
    col->addWidget(shopOpsLine(zk::tr(QStringLiteral("shopops_qrh_actor"), {{QStringLiteral("sn"), actor}}), "faint", 12, 1));
    if (!e.remark.isEmpty()) col->addWidget(shopOpsMono(e.remark, 13, 3));
    return shopOpsCard(QStringLiteral("shopops_qrh_") + QString::number(index), content);
}

}  // namespace shop_ops_qr_history_view_detail

ShopOpsQrHistoryView::ShopOpsQrHistoryView(ShopOpsQrHistoryController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shopops_qr_history_view"));
    // The frame keeps the load callback, so it holds a guarded pointer: once the controller is
    // gone a pull gets a finished task.
    QPointer<ShopOpsQrHistoryController> c = &controller;
    ShopOpsPageFrame f = shopOpsPageFrame(&controller, this, QStringLiteral("shopops_qrh_list"),
                                          [c] { return c ? c->load() : readyTask(); });
    m_body = f.body;
    // Connected after m_body is set, because rebuild() uses that layout without a check.
    controller.revision().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

void ShopOpsQrHistoryView::rebuild() {
    namespace d = shop_ops_qr_history_view_detail;
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    ShopOpsQrHistoryController* c = &m_c;
    // The order of the tests matters: a refusal hides entries already loaded, while an error gives
    // way to them. With no refusal, no error and no entries, the last branch shows the busy logo.
    if (m_c.denied()) {
        AppLoadFailStateArgs a;
        a.error = m_c.error();
        a.deniedKey = QStringLiteral("admin_shop_ops_denied_qrh");
        m_body->addWidget(new AppLoadFailState(std::move(a), host));
    } else if (m_c.errorText() && !m_c.entries()) {
        AppErrorStateArgs a;
        a.message = *m_c.errorText();
        a.onRetry = [c] { c->reload(); };
        auto* error = new AppErrorState(std::move(a), host);
        error->setObjectName(QStringLiteral("shopops_qrh_error"));
        m_body->addWidget(error);
    } else if (m_c.entries()) {
        // An empty answer is not the same as no answer: entries() is set but holds nothing, so the
        // empty state shows and not the logo.
        if (m_c.entries()->isEmpty()) {
            auto* empty = new AppEmptyState(AppIcon::qrCode, zk::tr(QStringLiteral("shopops_qrh_empty")), host);
            empty->setObjectName(QStringLiteral("shopops_qrh_empty"));
            m_body->addWidget(empty);
        }
        int i = 0;
        for (const AdminShopQrHist& e : *m_c.entries()) m_body->addWidget(d::entryCard(e, i++));
    } else {
        AppLogoBusyArgs busy;
        busy.captionKey = QStringLiteral("loading");
        m_body->addStretch(1);
        m_body->addWidget(new AppLogoBusy(std::move(busy), host), 0, Qt::AlignCenter);
    }
    m_body->addStretch(1);
}

}  // namespace zk
