/*
 * Works out what an attribute input may offer and what each edit hands on. The free functions
 * compute texts and lists from a field and its value; the model feeds them its own and sends each
 * result through set to the callback. set leaves m_value as it is, so an edit counts in later
 * calls only once the owner passes it back with setValue. The two pickers run as detached
 * coroutines that wait on the ports.
 */
#include "page_parts/shop/editing/shop_attr_model.h"

#include "core/uncaught_error.h"
#include "models/shop/common/shop_read.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSet>

namespace zk {

QString shopAttrLabel(const ShopField& field) {
    QString label = field.label.isEmpty() ? field.key : field.label;
    if (field.required) label += QStringLiteral(" *");
    return label;
}

Json shopAttrTyped(const QString& type, const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return nullptr;
    if (type == QLatin1String("duration")) {
        // Up to 18 digits fit a qint64, so toLongLong cannot overflow: "90" gives 90, while "1.5"
        // or 19 digits give null.
        static const QRegularExpression whole(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?\\d{1,18}")));
        if (!whole.match(t).hasMatch()) return nullptr;
        return t.toLongLong();
    }
    return toStd(t);
}

QString shopAttrItemText(const Json& item) {
    return item.is_string() ? toQString(item.get<std::string>()) : shop_read::str(item);
}

Json shopAttrWithout(const Json& value, const Json& item) {
    Json out = Json::array();
    const QString drop = shopAttrItemText(item);
    for (const Json& v : shop_read::list(value))
        if (shopAttrItemText(v) != drop) out.push_back(v);
    return out;
}

QList<ShopOption> shopAttrOffered(const ShopField& field, const Json& value) {
    QSet<QString> chosen;
    for (const Json& v : shop_read::list(value)) chosen.insert(shopAttrItemText(v));
    QList<ShopOption> out;
    for (const ShopOption& o : field.options)
        if (o.state == 1 && !chosen.contains(QString::number(o.id))) out << o;
    return out;
}

// A max below 1 means no upper limit. With max 3, three items close the row, even when some of
// them match no option.
bool shopAttrCanAdd(const ShopField& field, const Json& value) {
    const qint64 n = qint64(shop_read::list(value).size());
    return !field.locked && !shopAttrOffered(field, value).isEmpty() && (field.max < 1 || n < field.max);
}

ShopAttrModel::ShopAttrModel(ShopField field, std::function<void(const Json&)> onChanged, ShopAttrPorts ports,
                             QObject* parent)
    : QObject(parent), m_field(std::move(field)), m_onChanged(std::move(onChanged)), m_ports(std::move(ports)) {
    if (!m_ports.today) m_ports.today = [] { return QDate::currentDate(); };
}

void ShopAttrModel::typed(const QString& text) { set(shopAttrTyped(m_field.type, text)); }

void ShopAttrModel::remove(const Json& item) { set(shopAttrWithout(m_value, item)); }

void ShopAttrModel::set(const Json& value) {
    if (m_onChanged) m_onChanged(value);
}

void ShopAttrModel::add() { runDetached(addTask(), QStringLiteral("shop attr add")); }

void ShopAttrModel::date() { runDetached(dateTask(), QStringLiteral("shop attr date")); }

QCoro::Task<> ShopAttrModel::addTask() {
    if (!shopAttrCanAdd(m_field, m_value) || !m_ports.pickOption) co_return;
    QPointer<ShopAttrModel> guard = this;
    const std::optional<qint64> id = co_await m_ports.pickOption(
        shopAttrLabel(m_field), shopAttrOffered(m_field, m_value));
    // The model may be gone after the wait, so the guard comes before any member is read. The list
    // is then built from the value as it is now, which keeps what setValue brought in while the
    // picker was open.
    if (!guard || !id) co_return;
    Json next = Json::array();
    for (const Json& v : shop_read::list(m_value)) next.push_back(v);
    next.push_back(*id);
    set(next);
}

QCoro::Task<> ShopAttrModel::dateTask() {
    if (m_field.locked || !m_ports.pickDate) co_return;
    QPointer<ShopAttrModel> guard = this;
    const QDate today = m_ports.today();
    // A stored 2024-3-5 parses too and goes out padded as 2024-03-05; empty or unreadable text
    // starts the picker at today.
    QDate initial = QDate::fromString(shopAttrItemText(m_value), QStringLiteral("yyyy-M-d"));
    if (!initial.isValid()) initial = today;
    const std::optional<QDate> day =
        co_await m_ports.pickDate(shopAttrLabel(m_field), initial, QDate(1900, 1, 1), QDate(today.year() + 50, 1, 1));
    if (!guard || !day) co_return;
    set(toStd(day->toString(QStringLiteral("yyyy-MM-dd"))));
}

}  // namespace zk
