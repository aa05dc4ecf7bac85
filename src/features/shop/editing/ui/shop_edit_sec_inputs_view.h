// The buyer inputs section and its input sheet.
//
// Object names: rows "shop_edit_input_" + i with "shop_edit_input_del_" + i,
// "shop_edit_input_add". The sheet "shop_input_sheet": "shop_input_type"
// (options "shop_input_type_"), "shop_input_label", "shop_input_hint",
// "shop_input_a", "shop_input_b", "shop_input_price", "shop_input_required",
// "shop_input_ok".
#pragma once

#include "features/shop/editing/shop_edit_sec_inputs.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class AppFormSheet;

// Closes with the finished input map; nothing when dismissed. input null adds one.
AppFormSheet* shopInputSheet(const Json& input, const QString& lang, const QString& cur);

class ShopInputsEditor : public QWidget {
    Q_OBJECT
public:
    // An empty sheet takes the sheet above.
    ShopInputsEditor(ShopProductEdit& product, QString lang, QString cur, qint64 max, std::function<void()> onChanged,
                     std::function<QCoro::Task<std::optional<Json>>(Json)> sheet = {}, QWidget* parent = nullptr);
    ShopInputsModel& model() const { return *m_model; }

private:
    void rebuild();

    ShopInputsModel* m_model;
    QVBoxLayout* m_col;
};

}  // namespace zk
