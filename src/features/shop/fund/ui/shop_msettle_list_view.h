// The settlements page's body: the cards page by page, the error above what
// is shown, the empty state, and "more" while the server has further pages.
//
// Object names: "shopm_settle_page", "shopm_settle_busy", "shopm_settle_list",
// "shopm_settle_error", "shopm_settle_empty", "shopm_settle_more",
// "shopm_settle_more_busy" (the cards name themselves "shopm_settle_<id>").
#pragma once

#include "features/shop/fund/shop_msettle_list_controller.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

struct ShopMSettleListViewParts {
    // The settlement card with a failure text ("" for none).
    std::function<QWidget*(const ShopFundSettle& settle, const QString& failText, QWidget* parent)> card;
};

class ShopMSettleListView : public QWidget {
    Q_OBJECT
public:
    ShopMSettleListView(ShopMSettleListController& controller, ShopMSettleListViewParts parts, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* body();

    ShopMSettleListController& m_c;
    ShopMSettleListViewParts m_parts;
    QVBoxLayout* m_area = nullptr;
    bool m_pending = false;
};

}  // namespace zk
