// The shipping simulation page: the hint, the delivery kind, the basket
// lines (tap to edit, swipe to remove, the add row), the destination, the
// run button, then the error or the priced result.
//
// Object names: "shopship_sim_page", "shopship_sim_delivery" (options
// "shopship_sim_delivery_"), "shopship_sim_lines", "shopship_sim_line_<n>",
// "shopship_sim_line_add", "shopship_sim_need_line", "shopship_sim_country"
// (options "shopship_sim_country_"), "shopship_sim_region",
// "shopship_sim_postcode", "shopship_sim_distance", "shopship_sim_run",
// "shopship_sim_error", "shopship_sim_result", "shopship_sim_total",
// "shopship_sim_group_<n>", "shopship_sim_fail".
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopShipSimController;

class ShopShipSimView : public QWidget {
    Q_OBJECT
public:
    explicit ShopShipSimView(ShopShipSimController& controller, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* form();
    QWidget* linesCard();
    QWidget* destCard();
    QList<QWidget*> result();

    ShopShipSimController& m_c;
    QVBoxLayout* m_column = nullptr;
    bool m_pending = false;
};

}  // namespace zk
