// The group sheet over its controller: the title "shopres_group_add" or
// "shopres_group_edit" and the kind under it, the three name fields, the
// allocation mode, the on/off row, the delete button of a saved group and the
// save button at the foot. The fields are drawn again from the controller's
// state and keep the keyboard's place.
//
// Object names: "shopres_gs_name_<lang>" (the inputs), "shopres_gs_alloc",
// "shopres_gs_on", "shopres_gs_delete", "shopres_gs_ok".
#pragma once

#include "widgets/ui/app_form_sheet.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QPushButton;
class QVBoxLayout;

namespace zk {

class OverlayHost;
class ShopResGroupSheetController;

class ShopResGroupSheet : public AppFormSheet {
    Q_OBJECT
public:
    // The controller answers its close through the sheet.
    explicit ShopResGroupSheet(ShopResGroupSheetController& controller, QWidget* parent = nullptr);

    // Shows the sheet over controller (which the sheet then owns) and waits:
    // true saved, false removed, none when closed.
    static QCoro::Task<std::optional<bool>> open(ShopResGroupSheetController* controller, OverlayHost* host = nullptr);

private:
    struct Parts {
        AppFormSheetArgs args;
        QWidget* fields = nullptr;
        QPushButton* ok = nullptr;
    };
    static Parts frame(ShopResGroupSheetController& controller);
    ShopResGroupSheet(ShopResGroupSheetController& controller, Parts parts, QWidget* parent);

    void schedule();
    void redraw();
    void fillFooter();

    ShopResGroupSheetController& m_c;
    QWidget* m_fields = nullptr;
    QVBoxLayout* m_column = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_pending = false;
};

}  // namespace zk
