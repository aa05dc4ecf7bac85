// The judgement sheet: result, amount for a partial refund (with the cap),
// liable party, penalty with its review hint, buyer abuse and a note, the
// first broken rule once a submit was refused, and the judge button with its
// spinner. The fields are made once; what depends on the choices shows and
// hides as they change.
//
// Object names: "admin_shopd_judge_result", "admin_shopd_partial_off",
// "admin_shopd_judge_amount", "admin_shopd_judge_cap", "admin_shopd_judge_liable",
// "admin_shopd_judge_penalty", "admin_shopd_judge_review_hint",
// "admin_shopd_judge_abuse", "admin_shopd_judge_note", "admin_shopd_judge_err",
// "admin_shopd_judge_ok".
#pragma once

#include "features/staff/shop_dispute_admin/shop_dispute_judge_controller.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_form_sheet.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>

class QLabel;
class QPushButton;

namespace zk {

class AppInlineSpinner;
class AppSwitch;
class OverlayHost;

// The sheet's fields; its judge button goes into the sheet's footer.
class ShopDisputeJudgeForm : public QWidget {
    Q_OBJECT
public:
    // The form owns the controller.
    explicit ShopDisputeJudgeForm(ShopDisputeJudgeController* controller, QWidget* parent = nullptr);
    ShopDisputeJudgeController* controller() const { return m_controller; }
    QPushButton* okButton() const { return m_ok; }

private:
    void sync();

    QPointer<ShopDisputeJudgeController> m_controller;
    TextController m_amount;
    TextController m_note;
    QList<QWidget*> m_fields;  // disabled while busy
    // The choices, shown as the controller holds them.
    AppSelectField<QString>* m_result = nullptr;
    AppSelectField<QString>* m_liable = nullptr;
    AppSelectField<qint64>* m_penalty = nullptr;
    QWidget* m_amountBox = nullptr;
    QWidget* m_hint = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_ok = nullptr;
    AppInlineSpinner* m_spinner = nullptr;
};

// The sheet over the form ("admin_shopd_judge_form"); its close button is
// disabled while a judgement is in flight.
AppFormSheet* makeShopDisputeJudgeSheet(ShopDisputeJudgeController* controller);
// Shows that sheet on host (the window's when null), closed only by its own
// close button or by the controller's onDone, so a judgement in flight keeps
// it; true once it closed after a judgement or a changed dispute.
QCoro::Task<bool> openShopDisputeJudgeSheet(ShopDisputeJudgeController* controller, OverlayHost* host = nullptr);

}  // namespace zk
