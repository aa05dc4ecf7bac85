// The pool editor's body under its bar: notices, the basic card (name,
// location, mode, quantities), the reset or slot section by mode, the rules
// card, for a saved pool its bindings and actions, and save and delete. The
// form is drawn again on every change; the field that had the keyboard keeps it.
//
// Object names: "shopstk_edit_<field>" as listed in the controller's texts:
// "shopstk_edit_name", "shopstk_edit_loc_field", "shopstk_edit_loc", "shopstk_edit_mode",
// "shopstk_edit_qty", "shopstk_edit_now", "shopstk_edit_debt", "shopstk_edit_next_reset",
// "shopstk_edit_reset", "shopstk_edit_slot", "shopstk_edit_oversell", "shopstk_edit_ship_days",
// "shopstk_edit_show_left", "shopstk_edit_low_at", "shopstk_edit_state", "shopstk_edit_binds",
// "shopstk_bind_<bindid>", "shopstk_unbind_<bindid>", "shopstk_edit_bind", "shopstk_edit_adjust",
// "shopstk_edit_log", "shopstk_edit_slots", "shopstk_edit_save", "shopstk_edit_delete",
// "shopstk_edit_readonly", "shopstk_edit_disabled", "shopstk_edit_clash_<field>",
// "shopstk_edit_error", "shopstk_edit_feature_off".
#pragma once

#include "features/shop/stock/shop_stock_edit_controller.h"

#include <QIcon>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace zk {

struct ShopStockEditViewParts {
    // The periodic reset editor (key prefix "shopstk_edit_reset_").
    std::function<QWidget*(const ShopStockReset& reset, bool enabled, std::optional<QString> error,
                           std::function<void(ShopStockReset)> onChanged)>
        resetEditor;
    // The slot rule editor; null leaves the section with its title only.
    std::function<QWidget*(ShopStockEditController& controller)> slotEditor;
    // A whole-number field on the text, reporting the number.
    std::function<QWidget*(TextController* text, const QString& key, const QString& label,
                           std::function<void(qint64)> onChanged, bool enabled, std::optional<QString> error)>
        intField;
    // A moment as local time text.
    std::function<QString(qint64 ms)> timeText;
};

class ShopStockEditView : public QWidget {
    Q_OBJECT
public:
    ShopStockEditView(ShopStockEditController& controller, ShopStockEditViewParts parts, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* form();
    QList<QWidget*> notices();
    QWidget* basic();
    QWidget* rules();
    QList<QWidget*> binds();

    ShopStockEditController& m_c;
    ShopStockEditViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    bool m_pending = false;
};

}  // namespace zk
