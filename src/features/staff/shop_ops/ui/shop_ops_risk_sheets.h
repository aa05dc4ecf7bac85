// The risk page's sheets: the case filter (state and kind, each "all" or one
// value) and the close sheet over its controller: the outcome, the required
// note with its counter, the penalty row when the flow may start, the submit
// with its spinner. Only its close button closes it, and not while sending.
//
// Object names: "shopops_risk_filter_*" (the filter sheet; chips
// "shopops_risk_state_<n>", "shopops_risk_kind_<n>"), "shopops_risk_close_sheet",
// "shopops_risk_close_state" (options "shopops_risk_close_state_<n>"),
// "shopops_risk_close_note" (its input "shopops_risk_close_note_input"),
// "shopops_risk_penalty", "shopops_risk_close_submit".
#pragma once

#include "features/staff/shop_ops/shop_ops_risk_controller.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_form_sheet.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

class QPushButton;
class QVBoxLayout;

namespace zk {

class AppTextField;
class ShopOpsRiskCloseController;

QCoro::Task<std::optional<AdminShopRiskFilter>> shopOpsRiskFilterSheet(QWidget* context, AdminShopRiskFilter current);

class ShopOpsRiskCloseSheet : public AppFormSheet {
    Q_OBJECT
public:
    explicit ShopOpsRiskCloseSheet(ShopOpsRiskCloseController& controller, QWidget* parent = nullptr);

    // Shows the sheet over controller, which it then owns; done when it closes.
    static QCoro::Task<> open(ShopOpsRiskCloseController* controller);

private:
    ShopOpsRiskCloseSheet(ShopOpsRiskCloseController& controller, QWidget* fields, QPushButton* ok, QWidget* parent);
    void redraw();

    ShopOpsRiskCloseController& m_c;
    TextController m_note;
    QVBoxLayout* m_column = nullptr;
    QPushButton* m_ok = nullptr;
    QPointer<AppTextField> m_noteField;
    bool m_pending = false;
};

}  // namespace zk
