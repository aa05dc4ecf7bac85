// The staff pages' switch row of whether a member can be booked (title
// "shopres_bookable", hint "shopres_bookable_desc"). A tap asks the model to
// write; the switch shows the model's value, so it moves only once the write
// worked, and it takes no taps while a write runs or when the user may not
// change the member. The owner's row uses the key "shopres_bookable_owner",
// a member's sheet "shopres_bookable"; the key names the switch.
#pragma once

#include "page_parts/shop/resource/shop_staff_bookable.h"
#include "services/shop/resource/ui/shop_res_pages.h"

#include <QString>
#include <QWidget>

namespace zk {

class AppSwitch;

class ShopStaffBookableTile : public QWidget {
    Q_OBJECT
public:
    ShopStaffBookableTile(ShopStaffBookableTileArgs args, ShopStaffBookableDeps deps, QWidget* parent = nullptr);

    ShopStaffBookable& model() const { return *m_model; }
    AppSwitch* toggle() const { return m_switch; }

private:
    void sync();

    ShopStaffBookable* m_model = nullptr;
    AppSwitch* m_switch = nullptr;
};

}  // namespace zk
