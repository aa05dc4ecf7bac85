#include "features/staff/shop_ops/ui/shop_ops_credit_view.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "features/staff/shop_ops/shop_ops_credit_controller.h"
#include "features/staff/shop_ops/ui/shop_ops_claim_pages.h"
#include "features/staff/shop_ops/ui/shop_ops_claim_parts.h"
#include "page_parts/staff/shop_ops_credit/ui/shop_ops_credit_block.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/layout_clear.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace zk {

ShopOpsCreditView::ShopOpsCreditView(ShopOpsCreditController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shopops_credit_view"));
    QPointer<ShopOpsCreditView> self = this;
    ShopOpsPageFrame f = shopOpsPageFrame(&controller, this, QStringLiteral("shopops_credit_list"), [self] {
        if (self && self->m_block) return self->m_block->controller().load();
        return readyTask();
    });
    AppSearchFieldArgs a;
    a.hint = zk::tr(QStringLiteral("shopops_q_merchant_required"));
    a.fieldKey = QStringLiteral("shopops_credit_q");
    QPointer<ShopOpsCreditController> c = &controller;
    a.onSubmitted = [c](const QString& text) {
        if (c) c->submit(text);
    };
    auto* search = new AppSearchField(std::move(a));
    search->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    f.body->addWidget(search);
    m_slot = new QVBoxLayout;
    m_slot->setContentsMargins(0, 0, 0, 0);
    f.body->addLayout(m_slot);
    f.body->addStretch(1);
    controller.revision().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

void ShopOpsCreditView::rebuild() {
    const QString id = m_c.merchantid();
    if (m_block && m_block->controller().merchantid() == id) return;
    if (m_block) m_block->controller().onClose();
    clearLayoutLater(m_slot);
    QWidget* host = m_slot->parentWidget();
    if (id.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::storefront, zk::tr(QStringLiteral("shopops_settle_need_merchant")), host);
        empty->setObjectName(QStringLiteral("shopops_credit_need_merchant"));
        m_slot->addWidget(empty);
        return;
    }
    m_block = new ShopOpsCreditBlock(m_c.blockDeps(), id, true, host);
    m_block->setObjectName(QStringLiteral("shopops_credit_block_") + id);
    m_slot->addWidget(m_block);
}

ShopOpsCreditBlockDeps shopOpsCreditBlockDeps(const ShopOpsCreditPageDeps& deps) {
    ShopOpsCreditBlockDeps block;
    block.makeApi = deps.makeDisputeApi;
    std::shared_ptr<const ShopOpsClaimPagesDeps> claims = deps.claims;
    if (claims) {
        block.canStart = claims->base.canStart;
        block.launch = claims->base.launch;
        block.openQrHistory = [claims](QString merchantid) {
            return pushShopOpsPage(QStringLiteral("shop_ops_qr_history"), shopOpsQrHistoryPage(claims, std::move(merchantid)));
        };
    }
    block.openFund = deps.openFund;
    return block;
}

QWidget* shopOpsCreditPage(const ShopOpsCreditPageDeps& deps) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("shopops_credit_page"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    auto* c = new ShopOpsCreditController(shopOpsCreditBlockDeps(deps));
    col->addWidget(new ShopOpsCreditView(*c, page));
    c->setParent(page);  // after the view, so it goes after it
    c->start();
    return page;
}

}  // namespace zk
