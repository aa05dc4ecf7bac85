// The shipping template editor's body under its bar: the notice of a failed
// check, the in-use hint, the basic fields, the sections of the template's
// kind (express: the area switch and default fee, the regional rules in a
// list reordered by their handles, the regions not delivered to; local
// delivery: the dispatch point, the radius and the distance tiers), the
// free-shipping rules, the minimum order and packing, and the delete button.
// It is drawn again on every change of the controller's state; typing only
// updates the typed field's own error.
//
// Object names: "shopship_edit_page", "shopship_err", "shopship_in_use", "shopship_name", "shopship_kind",
// "shopship_calc", "shopship_on", "shopship_only", "shopship_dflt_first" and its siblings,
// "shopship_rules_card", "shopship_rules_list", "shopship_rule_<i>", "shopship_rule_drag_<i>",
// "shopship_rule_add", "shopship_deny_editor", "shopship_from", "shopship_from_error",
// "shopship_from_retry", "shopship_from_empty", "shopship_from_busy", "shopship_radius",
// "shopship_tiers_card", "shopship_tier_<i>", "shopship_tier_add", "shopship_free_card",
// "shopship_free_<i>", "shopship_free_add", "shopship_min_order", "shopship_pack_per",
// "shopship_pack_fee", "shopship_delete"; text inputs take the field's name and "_input".
#pragma once

#include "features/shop/ship/ui/shop_ship_sheets_view.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopShipTplEditController;

class ShopShipTplEditView : public QWidget {
    Q_OBJECT
public:
    ShopShipTplEditView(ShopShipTplEditController& controller, ShopShipRegionEditorBuild regionEditor,
                        QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* form();
    QList<QWidget*> basic();
    QList<QWidget*> express();
    QList<QWidget*> local();
    QList<QWidget*> freeRules();
    QList<QWidget*> other();
    QWidget* dispatch();
    // Wrapped to be swiped or long-pressed away when the user may edit.
    QWidget* swipe(QWidget* row, std::function<void()> onDelete);

    ShopShipTplEditController& m_c;
    ShopShipRegionEditorBuild m_regionEditor;
    QVBoxLayout* m_column = nullptr;
    int m_errorShown = 0;
    bool m_pending = false;
};

}  // namespace zk
