// The verdict sheet over its controller: the notice that the proof was not
// seen, the result field, the picked result's effect, the submit with its
// spinner. Only its close button closes it, and not while the verdict is sent.
//
// Object names: "shopops_verdict_sheet", "shopops_qr_need_proof",
// "shopops_qr_result" (options "shopops_qr_result_<n>"), "shopops_qr_effect_<n>",
// "shopops_qr_verdict_submit".
#pragma once

#include "widgets/ui/app_form_sheet.h"

#include <qcoro/qcorotask.h>

class QPushButton;
class QVBoxLayout;

namespace zk {

class OverlayEntry;
class ShopOpsVerdictController;

// Pushes a sheet (which cannot be dismissed from outside) on the window's
// overlay; null without one, and the sheet is then deleted.
OverlayEntry* shopOpsPresentSheet(AppFormSheet* sheet);

class ShopOpsVerdictSheet : public AppFormSheet {
    Q_OBJECT
public:
    explicit ShopOpsVerdictSheet(ShopOpsVerdictController& controller, QWidget* parent = nullptr);

    // Shows the sheet over controller, which it then owns; done when it closes.
    static QCoro::Task<> open(ShopOpsVerdictController* controller);

private:
    ShopOpsVerdictSheet(ShopOpsVerdictController& controller, QWidget* fields, QPushButton* ok, QWidget* parent);
    void redraw();

    ShopOpsVerdictController& m_c;
    QVBoxLayout* m_column = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_pending = false;
};

}  // namespace zk
