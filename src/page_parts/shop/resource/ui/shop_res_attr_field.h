// The product editor's input of an attribute of the type "resource": the
// attribute's label, one row per referenced group and then per referenced
// resource (a remove button on each while enabled), the store's state of
// loading, and the add action that opens the picker of what is not
// referenced yet. It keeps the value the editor gave it and, after each add
// or removal, the value it handed on.
//
// Object names (prefix: the editor's key prefix): prefix + "g_" / "r_" + id
// for the rows, prefix + "del_g_" / "del_r_" + id for their remove buttons,
// "none", "error", "retry", "add", and the picker's options prefix + "opt_".
#pragma once

#include "page_parts/shop/resource/shop_res_attr_model.h"
#include "services/shop/kit/ui/shop_edit_slots.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopResAttrField : public QWidget {
    Q_OBJECT
public:
    ShopResAttrField(ShopResAttrFieldArgs args, ShopResAttrPorts ports, QWidget* parent = nullptr);

    ShopResAttrModel& model() const { return *m_model; }
    // The value shown now: the given one, or the last one handed on.
    const Json& value() const { return m_value; }
    // A new value from the editor.
    void setValue(const std::optional<Json>& value);

private:
    void redraw();
    void hand(const ShopResRefs& refs);

    ShopResAttrFieldArgs m_args;
    ShopResAttrModel* m_model = nullptr;
    Json m_value;
    QVBoxLayout* m_column = nullptr;
    bool m_pending = false;
};

}  // namespace zk
