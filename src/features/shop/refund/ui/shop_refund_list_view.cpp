#include "features/shop/refund/ui/shop_refund_list_view.h"

#include "core/translator.h"
#include "features/shop/refund/shop_refund_list_controller.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_tab_strip.h"

#include <QScrollArea>
#include <QPushButton>
#include <QToolButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

namespace shop_refund_list_view_detail {

// The store's return address page, for staff who may edit it.
QWidget* addrButton(ShopRefundListController& c) {
    if (!c.args().store || !c.args().canEditAddr) return nullptr;
    auto* addr = new QToolButton;
    addr->setIcon(AppIcons::themed(AppIcon::place));
    addr->setToolTip(zk::tr(QStringLiteral("shopmr_addr_title")));
    addr->setObjectName(QStringLiteral("shopmr_return_addr"));
    addr->setAutoRaise(true);
    QObject::connect(addr, &QToolButton::clicked, addr, [&c] { c.openReturnAddr(); });
    return addr;
}

}  // namespace shop_refund_list_view_detail

ShopRefundListView::ShopRefundListView(ShopRefundListController& controller, ShopRefundPageParts parts, QWidget* parent)
    : ShopRefundPageFrame(controller, controller.args().store ? QStringLiteral("shopmr_list_back") : QStringLiteral("shopr_list_back"),
                          parts.back, shop_refund_list_view_detail::addrButton(controller), parent),
      m_controller(controller),
      m_parts(std::move(parts)) {
    setObjectName(controller.args().store ? QStringLiteral("shopmr_list_view") : QStringLiteral("shopr_list_view"));
    controller.state().changes(this, [this](const ShopRefundListState&) { rebuildSoon(); });
    rebuild();
}

QWidget* ShopRefundListView::body() {
    const ShopRefundListState& s = m_controller.state().get();
    ShopRefundListController* c = &m_controller;
    const ShopRefundListArgs& args = m_controller.args();
    if (s.featureOff) return shopFeatureOffPanel(QStringLiteral("shopr_list_off"));
    if (!args.store) return pager(QStringLiteral("shopr_list"));
    auto* holder = new QWidget;
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QStringList labels;
    for (const QString& name : ShopRefundListController::tabs()) labels << zk::tr(ShopRefundListController::tabLabel(name));
    auto* tabs = new AppTabStrip(labels, s.tab, [c](int i) { c->setTab(i); }, true, QMargins(16, 0, 16, 0), m_parts.time);
    tabs->setObjectName(QStringLiteral("shopmr_tabs"));
    col->addWidget(tabs);
    col->addWidget(pager(QStringLiteral("shopmr_list")), 1);
    return holder;
}

QWidget* ShopRefundListView::pager(const QString& keyPrefix) {
    const ShopRefundListState& s = m_controller.state().get();
    ShopRefundListController* c = &m_controller;
    if (s.loading && s.items.isEmpty()) return shopRefundBusy(m_parts.time, keyPrefix + QStringLiteral("_loading"));
    if (s.error && s.items.isEmpty()) {
        AppErrorStateArgs args;
        args.message = *s.error;
        args.onRetry = [c] { c->reload(); };
        args.retryKey = keyPrefix + QStringLiteral("_retry");
        auto* error = new AppErrorState(std::move(args));
        error->setObjectName(keyPrefix + QStringLiteral("_error"));
        return error;
    }
    QList<QWidget*> rows;
    if (s.items.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::history, zk::tr(QStringLiteral("shopr_list_empty")));
        empty->setObjectName(keyPrefix + QStringLiteral("_empty"));
        rows << empty;
    }
    const bool store = m_controller.args().store;
    for (const ShopRefund& refund : s.items) rows << new ShopRefundTile(refund, store, [c, refund] { c->open(refund); });
    if (s.loadingMore) {
        auto* spin = new AppInlineSpinner(m_parts.time);
        spin->setObjectName(keyPrefix + QStringLiteral("_more"));
        auto* holder = new QWidget;
        auto* h = new QHBoxLayout(holder);
        h->setContentsMargins(16, 16, 16, 16);
        h->addWidget(spin, 0, Qt::AlignCenter);
        rows << holder;
    }
    QScrollArea* list = shopRefundForm(rows, keyPrefix, [c] { return c->load(false); }, QMargins(16, 12, 16, 24), 12);
    QScrollBar* bar = list->verticalScrollBar();
    QObject::connect(bar, &QScrollBar::valueChanged, list, [c, bar](int at) {
        if (bar->maximum() - at < kNearEnd) c->more();
    });
    return list;
}

}  // namespace zk
