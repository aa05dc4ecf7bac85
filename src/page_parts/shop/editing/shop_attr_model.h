// What the template attribute input decides and asks: the label, what a typed
// text hands on, the multiple choice's items and offers, and the two pickers
// (an option, a day) it awaits through ports, so the input only paints.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_category.h"

#include <QDate>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopAttrPorts {
    // One of the offered options (title, options).
    std::function<QCoro::Task<std::optional<qint64>>(QString, QList<ShopOption>)> pickOption;
    // A day on the date wheel (title, initial, earliest, latest).
    std::function<QCoro::Task<std::optional<QDate>>(QString, QDate, QDate, QDate)> pickDate;
    std::function<QDate()> today;  // default the local date
};

// The attribute's label, else its key, with " *" when required.
QString shopAttrLabel(const ShopField& field);
// A typed text, number or duration: null for a blank and, for a duration, for anything but an integer.
Json shopAttrTyped(const QString& type, const QString& typed);
// An item (or option id) as text, so 5 and "5" are one item.
QString shopAttrItemText(const Json& item);
// The chosen items without every one equal to item as text.
Json shopAttrWithout(const Json& value, const Json& item);
// The active options not chosen yet.
QList<ShopOption> shopAttrOffered(const ShopField& field, const Json& value);
// Whether the multiple choice shows its add row.
bool shopAttrCanAdd(const ShopField& field, const Json& value);

// The input's pickers; an answer reaches onChanged only while the model lives.
class ShopAttrModel : public QObject {
    Q_OBJECT
public:
    ShopAttrModel(ShopField field, std::function<void(const Json&)> onChanged, ShopAttrPorts ports,
                  QObject* parent = nullptr);

    const ShopField& field() const { return m_field; }
    const Json& value() const { return m_value; }
    void setValue(const Json& value) { m_value = value; }
    void typed(const QString& text);
    void remove(const Json& item);
    void set(const Json& value);

    // The taps: start the pickers.
    void add();
    void date();
    QCoro::Task<> addTask();
    QCoro::Task<> dateTask();

private:
    ShopField m_field;
    Json m_value;
    std::function<void(const Json&)> m_onChanged;
    ShopAttrPorts m_ports;
};

}  // namespace zk
