// The funds page: the hold button in the bar (holds tab, when holds may be
// placed), the five tabs, the store search (hidden on the debts tab; with the
// filter on the first two tabs) and the tab's list with its cards, "more"
// row, notices and placeholders; the kit's denied state alone after a denial.
//
// Object names: "shopops_fund_view", "shopops_hold_add", "shopops_fund_tabs",
// "shopops_fund_q" (the input), "shopops_fund_list_<tab>", "shopops_fund_error",
// "shopops_startable_warn", "shopops_cap_200", "admin_shop_ops_denied_fund";
// reconciliations "shopops_recon_hint", "shopops_recon_empty",
// "shopops_recon_<i>" (its badge "shopops_recon_state_<i>", sums
// "shopops_recon_shop_<i>", "shopops_recon_pay_<i>", its diffs row
// "shopops_recon_diffs_<i>"); holds "shopops_hold_empty", "shopops_hold_<id>"
// ("shopops_hold_cause_<id>", "shopops_hold_ref_<id>", "shopops_hold_note_<id>",
// "shopops_hold_release_<id>"); settlements "shopops_settle_need_merchant",
// "shopops_settle_empty", "shopops_settle_more"; debts "shopops_debt_empty",
// "shopops_debt_<bill>" ("shopops_debt_state_<bill>", "shopops_debt_amount_<bill>",
// "shopops_debt_decide_<bill>"), "shopops_debt_more"; adjustments
// "shopops_adjust_need_merchant", "shopops_adjust_empty", "shopops_adjust_<inst>"
// ("shopops_adjust_amount_<inst>", "shopops_adjust_state_<inst>",
// "shopops_adjust_fail_<inst>", "shopops_adjust_flow_<inst>"), "shopops_adjust_more".
#pragma once

#include "widgets/text_controller.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace zk {

class AppSearchField;
class AppTabStrip;
class ShopOpsFundController;

class ShopOpsFundView : public QWidget {
    Q_OBJECT
public:
    explicit ShopOpsFundView(ShopOpsFundController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    void rebuildSearch();

    ShopOpsFundController& m_c;
    TextController m_query;
    QScrollArea* m_list = nullptr;
    QVBoxLayout* m_body = nullptr;
    AppTabStrip* m_tabs = nullptr;
    QWidget* m_searchBox = nullptr;
    QPointer<AppSearchField> m_search;
    int m_searchShape = -1;  // what the field was built for: 0 none, 1 with the filter, 2 without
    QWidget* m_addBox = nullptr;  // the hold button, or its spinner while launching
    QToolButton* m_add = nullptr;
    QWidget* m_addSpin = nullptr;
};

}  // namespace zk
