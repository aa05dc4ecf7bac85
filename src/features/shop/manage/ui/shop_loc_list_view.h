// The locations page's body: the busy logo or the load error, the empty
// state, else one card with the locations (drag handles for store-wide
// "settings" holders; rows the user may delete swipe to delete) and the add
// row.
//
// Object names: "shop_loc_page", "shop_loc_error", "shop_loc_empty",
// "shop_loc_list", "shop_loc_<id>", "shop_loc_drag_<id>", "shop_loc_name_<id>",
// "shop_loc_badge_<id>", "shop_loc_line_<id>", "shop_loc_add".
#pragma once

#include "core/clock.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopLocListController;
struct ShopLocation;

class ShopLocListView : public QWidget {
    Q_OBJECT
public:
    explicit ShopLocListView(ShopLocListController& controller, TimeSource time = {}, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* body();
    QWidget* row(const ShopLocation& location, QWidget** handle);

    ShopLocListController& m_c;
    TimeSource m_time;
    QVBoxLayout* m_column = nullptr;
    bool m_pending = false;
};

}  // namespace zk
