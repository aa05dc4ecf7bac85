/*
 * Shows the stock and sold-out pages under a two-tab strip, building a page when its tab is first
 * selected and keeping it in a stack afterwards.
 */
#include "features/shop/stock/ui/shop_stock_view.h"

#include "core/translator.h"
#include "widgets/ui/app_tab_strip.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace zk {

ShopStockView::ShopStockView(ShopStockViewParts parts, QWidget* parent) : QWidget(parent), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shopstk_page"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_strip = new AppTabStrip({zk::tr(QStringLiteral("shopstk_tab_stock")), zk::tr(QStringLiteral("shopstk_tab_soldout"))}, 0,
                              [this](int i) { selectTab(i); }, true, {}, {}, this);
    m_strip->setObjectName(QStringLiteral("shopstk_tabs"));
    col->addWidget(m_strip);
    auto* host = new QWidget(this);
    m_stack = new QStackedLayout(host);
    col->addWidget(host, 1);
    // Needs the strip and the stack to exist already.
    selectTab(0);
}

void ShopStockView::selectTab(int tab) {
    m_tab = tab == 1 ? 1 : 0;
    // A reference to the member, so the page made below is stored and found again next time. Any
    // tab other than 1 counts as 0, and a missing factory gives a blank page.
    QWidget*& pane = m_tab == 0 ? m_pools : m_soldout;
    if (!pane) {
        const auto& make = m_tab == 0 ? m_parts.pools : m_parts.soldout;
        pane = make ? make(this) : new QWidget(this);
        m_stack->addWidget(pane);
    }
    m_stack->setCurrentWidget(pane);
    if (m_strip && m_strip->index() != m_tab) m_strip->setIndex(m_tab);
}

}  // namespace zk
