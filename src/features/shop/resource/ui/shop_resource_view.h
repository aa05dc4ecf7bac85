// The resources page's body: the feature-off panel, the locations' busy logo
// or error, the empty state of a store without a location in use, else the
// location select (two or more locations), the kinds' tab strip, the kind's
// hint, the read-only notice, the stale or failed list's error, and the group
// card and the card of resources in no group. Pulling the body down (or F5)
// reads the lists again with force.
//
// Object names: "shopres_page", "shopres_error", "shopres_no_location",
// "shopres_loc", "shopres_tabs", "shopres_hint", "shopres_readonly",
// "shopres_stale", "shopres_list_error", "shopres_group_card",
// "shopres_group_list", "shopres_g_<rgid>", "shopres_g_drag_<rgid>",
// "shopres_g_off_<rgid>", "shopres_g_edit_<rgid>", "shopres_group_add",
// "shopres_groups_none", "shopres_res_card".
#pragma once

#include "core/clock.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopResourcesController;
struct ShopResGroup;

class ShopResourceView : public QWidget {
    Q_OBJECT
public:
    explicit ShopResourceView(ShopResourcesController& controller, TimeSource time = {}, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* body();
    QWidget* lists();
    QWidget* groupCard();
    QWidget* groupRow(const ShopResGroup& g, QWidget** handle);

    ShopResourcesController& m_c;
    TimeSource m_time;
    QVBoxLayout* m_column = nullptr;
    bool m_pending = false;
};

}  // namespace zk
