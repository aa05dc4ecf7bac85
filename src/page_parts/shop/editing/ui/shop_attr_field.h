// The input of one category-template attribute, its form chosen by the
// attribute's type: a text or number field, a single or multiple choice, a
// switch, a date, or an image or resource input its user builds. It keeps no
// value of its own: it shows the value it is given (setValue) and hands every
// change on; null stands for "no value". Its pickers are ShopAttrModel's.
//
// Object names: every input takes the base key, keyPrefix + the attribute's
// key. A single choice's options take base + "_"; a multiple choice's add row
// base + "_add", its picker's options base + "_opt_", each chosen item's row
// base + "_item_" + i and its remove button base + "_del_" + i; the error line
// "shop_attr_error".
#pragma once

#include "page_parts/shop/editing/shop_attr_model.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace zk {

class AppSwitch;
class AppTextField;
class TextController;

struct ShopAttrFieldArgs {
    ShopField field;
    Json value;  // null: none
    std::function<void(const Json&)> onChanged;
    std::optional<QString> error;
    QString keyPrefix;
    std::function<QWidget*()> imageBuilder;     // "image"; none: unsupported
    std::function<QWidget*()> resourceBuilder;  // "resource"; none: unsupported
    // Empty members take the kit's pickers.
    ShopAttrPorts ports;
};

class ShopAttrField : public QWidget {
    Q_OBJECT
public:
    explicit ShopAttrField(ShopAttrFieldArgs args, QWidget* parent = nullptr);
    ~ShopAttrField() override;

    const ShopAttrFieldArgs& args() const { return m_args; }
    ShopAttrModel& model() const { return *m_model; }
    QString baseKey() const;
    // A new value from outside: a date's text follows it, a typed text stays.
    void setValue(const Json& value, std::optional<QString> error = std::nullopt);

private:
    void build();
    void rebuildMulti();
    QWidget* textInput(bool date);

    ShopAttrFieldArgs m_args;
    ShopAttrModel* m_model = nullptr;
    QVBoxLayout* m_col = nullptr;
    QVBoxLayout* m_multi = nullptr;
    std::unique_ptr<TextController> m_input;
    AppTextField* m_text = nullptr;
    QWidget* m_select = nullptr;
    AppSwitch* m_switch = nullptr;
    QLabel* m_error = nullptr;
};

}  // namespace zk
