// The staff page's body over its controller: the busy logo or the error until
// the first read, then the count against the staff limit, the card of the
// owner (with the owner's bookable switch on the store-wide page), the members
// and the invite action, and, store-wide, the roles action. The page around it
// carries the title.
//
// Object names: "shop_staff_page", "shop_staff_error", "shop_staff_count",
// "shop_staff_card", "shop_staff_owner", "shop_staff_<userid>_<locationid>",
// "shop_staff_pending_<userid>_<locationid>", "shop_staff_expire_<userid>_<locationid>",
// "shop_staff_invite", "shop_staff_roles"; the owner's switch takes
// "shopres_owner_tile_<userid>".
#pragma once

#include "features/shop/manage/shop_staff_sheet_controller.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class ShopStaffController;

// A member's bookable switch; none leaves it out.
using ShopStaffBookableTileMaker = std::function<QWidget*(QWidget* parent, ShopStaffSwitchArgs args)>;

class ShopStaffView : public QWidget {
    Q_OBJECT
public:
    ShopStaffView(ShopStaffController& controller, ShopStaffBookableTileMaker tile, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* body();
    QWidget* memberRow(const ShopStaff& row);

    ShopStaffController& m_c;
    ShopStaffBookableTileMaker m_tile;
    QVBoxLayout* m_column = nullptr;
    bool m_pending = false;
};

}  // namespace zk
