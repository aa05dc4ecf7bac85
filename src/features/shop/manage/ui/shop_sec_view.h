// The menu sections page's body: the busy logo or the load error, the hint,
// and one card with the level's sections (drag handles; swiping a row
// deletes it) and the add row, disabled while the store is locked. At the top
// level a row shows its sub-section count and a rename button.
//
// Object names: "shop_sec_page", "shop_sec_error", "shop_sec_hint",
// "shop_sec_list", "shop_sec_<id>", "shop_sec_drag_<id>", "shop_sec_name_<id>",
// "shop_sec_kids_<id>", "shop_sec_rename_<id>", "shop_sec_add".
#pragma once

#include "core/clock.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopSecController;
struct ShopSection;

class ShopSecView : public QWidget {
    Q_OBJECT
public:
    explicit ShopSecView(ShopSecController& controller, TimeSource time = {}, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* body();
    QWidget* row(const ShopSection& section, QWidget** handle);

    ShopSecController& m_c;
    TimeSource m_time;
    QVBoxLayout* m_column = nullptr;
    bool m_pending = false;
};

}  // namespace zk
