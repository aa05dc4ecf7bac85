// The stock page's body under its bar: the tab strip "shopstk_tabs" (pools,
// sold-out board) and the selected pane. A pane is made the first time its tab
// is selected and then kept, with its state, while the page lives.
#pragma once

#include <QWidget>

#include <functional>

class QStackedLayout;

namespace zk {

class AppTabStrip;

struct ShopStockViewParts {
    std::function<QWidget*(QWidget* parent)> pools;
    std::function<QWidget*(QWidget* parent)> soldout;
};

class ShopStockView : public QWidget {
    Q_OBJECT
public:
    explicit ShopStockView(ShopStockViewParts parts, QWidget* parent = nullptr);

    int tab() const { return m_tab; }
    void selectTab(int tab);
    // The pane of a tab once it was shown, else null.
    QWidget* pane(int tab) const { return tab == 0 ? m_pools : m_soldout; }

private:
    ShopStockViewParts m_parts;
    AppTabStrip* m_strip = nullptr;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_pools = nullptr;
    QWidget* m_soldout = nullptr;
    int m_tab = 0;
};

}  // namespace zk
