// The risk page: the filter button on the cases tab, the cases and the
// flagged orders in two tabs, paged by a "more" row, the kit's denied state
// for good after a denial.
//
// Object names: "shopops_risk_view", "shopops_risk_filter", "shopops_risk_tabs",
// "shopops_risk_list_<tab>", "shopops_acts_unknown", "shopops_risk_error",
// "shopops_risk_empty", "shopops_risk_<caseid>" (a case card; its state badge
// "shopops_risk_state_<caseid>", its orders "shopops_risk_orderids_<caseid>",
// its close button "shopops_risk_close_<caseid>", its store history
// "shopops_store_qr_history_<caseid>"), "shopops_ord_<orderid>" (an order card;
// "shopops_ord_risk_<orderid>"), "shopops_risk_more", "admin_shop_ops_denied_risk".
#pragma once

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppFilterButton;
class AppTabStrip;
class ShopOpsRiskController;

class ShopOpsRiskView : public QWidget {
    Q_OBJECT
public:
    explicit ShopOpsRiskView(ShopOpsRiskController& controller, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopOpsRiskController& m_c;
    QScrollArea* m_list = nullptr;
    QVBoxLayout* m_body = nullptr;
    AppTabStrip* m_tabs = nullptr;
    AppFilterButton* m_filter = nullptr;
};

}  // namespace zk
