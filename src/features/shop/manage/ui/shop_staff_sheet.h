// The staff sheet over its controller: the title ("shopm_staff_invite" or
// "shopm_staff_edit" with the member under it), the read-only notice, the
// line about roles the store no longer lists, the serial number (inviting),
// the scope, the role checkboxes with their fault, the member's bookable
// switch, the removal or take-out button and the send or save button.
//
// Object names: "shop_staff_readonly", "shop_staff_unknown", "shop_staff_sn"
// (its input "shop_staff_sn_input"), "shop_staff_scope" (options under
// "shop_staff_scope_"), "shop_staff_role_<roleid>", "shop_staff_roles_err",
// "shopres_bookable" (the switch's row), "shop_staff_remove" or
// "shop_staff_out", "shop_staff_ok".
#pragma once

#include "features/shop/manage/ui/shop_staff_view.h"
#include "widgets/ui/app_form_sheet.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QPushButton;
class QVBoxLayout;

namespace zk {

class OverlayHost;
class ShopStaffSheetController;

class ShopStaffSheet : public AppFormSheet {
    Q_OBJECT
public:
    ShopStaffSheet(ShopStaffSheetController& controller, ShopStaffBookableTileMaker tile, QWidget* parent = nullptr);

    // Shows the sheet over controller (which the sheet then owns) and waits:
    // true when it changed something, false when dismissed.
    static QCoro::Task<bool> open(ShopStaffSheetController* controller, ShopStaffBookableTileMaker tile,
                                  OverlayHost* host = nullptr);

private:
    struct Parts {
        AppFormSheetArgs args;
        QWidget* fields = nullptr;
        QWidget* tail = nullptr;
        QPushButton* ok = nullptr;
    };
    static Parts frame(ShopStaffSheetController& controller);
    ShopStaffSheet(ShopStaffSheetController& controller, ShopStaffBookableTileMaker tile, Parts parts, QWidget* parent);

    void buildTail(QWidget* tail);
    void schedule();
    void redraw();
    void fillFooter();

    ShopStaffSheetController& m_c;
    ShopStaffBookableTileMaker m_tile;
    QWidget* m_fields = nullptr;
    QVBoxLayout* m_column = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_danger = nullptr;
    bool m_pending = false;
};

}  // namespace zk
