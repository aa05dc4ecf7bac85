/*
 * Puts rules and their values into words, and holds the working copy of one rule while its page
 * edits it. Changes go into m_rule and are announced by bumping m_changes, except typing, which is
 * stored silently unless an error is showing. The age is kept apart as typed text and becomes a
 * number only in ok(), which checks the rule and answers through done. remove() and leave() answer
 * through the same callback, told apart by which optional is empty.
 */
#include "features/staff/shop_admin/shop_attr_rule_controller.h"

#include "core/json.h"
#include "core/translator.h"
#include "services/shop/price/shop_price_break_rows.h"

#include <QHash>
#include <QPointer>

#include <algorithm>

namespace zk {

namespace shop_attr_rule_controller_detail {

// The first two letters of the language code, so "pt_BR" picks the labels under "pt".
QString uiLang() { return presentLanguageCode().left(2).toLower(); }

QString opText(const QString& op) { return zk::tr(QStringLiteral("shopadm_rule_op_") + op); }

// A string gives its bare characters, since dump() would put quotes around it; other values give
// their JSON text, such as 12 or true.
QString plainText(const Json& value) {
    if (value.is_string()) return toQString(value.get<std::string>());
    return toQString(value.dump());
}

}  // namespace shop_attr_rule_controller_detail

// Labels are trimmed first, so one of spaces alone counts as missing and the key shows.
QString shopFieldName(const ShopAdminField& field) {
    const QString name = field.labels.pick(shop_attr_rule_controller_detail::uiLang()).trimmed();
    return name.isEmpty() ? field.key : name;
}

// An id that matches no option and an option with a blank label end alike: id 7 reads "#7".
QString shopOptName(const ShopAdminField& field, qint64 id) {
    for (const ShopAdminOption& o : field.options) {
        if (o.id != id) continue;
        const QString name = o.labels.pick(shop_attr_rule_controller_detail::uiLang()).trimmed();
        if (!name.isEmpty()) return name;
        break;
    }
    return QStringLiteral("#") + QString::number(id);
}

// A lone value is treated as a list of one, so single and multiple choices share this path. No
// value and JSON null give an empty list. An unreadable item keeps its place as 0: ["12", 3, "x"]
// gives 12, 3, 0.
QList<qint64> shopAttrIds(const std::optional<Json>& value) {
    QList<qint64> out;
    if (!value || value->is_null()) return out;
    const Json items = value->is_array() ? *value : Json::array({*value});
    for (const Json& item : items) {
        if (item.is_number_integer()) {
            out.append(item.get<qint64>());
            continue;
        }
        bool ok = false;
        const qint64 id = shop_attr_rule_controller_detail::plainText(item).trimmed().toLongLong(&ok);
        out.append(ok ? id : 0);
    }
    return out;
}

// The order of the cases matters: bool is settled by the field's type before the value's shape is
// looked at, and an array is read as option ids whatever the other type. Only a JSON true reads as
// yes. Without a field there are no labels or unit to use, so the raw value is shown.
QString shopAttrValueText(const ShopAdminField* field, const std::optional<Json>& value) {
    namespace d = shop_attr_rule_controller_detail;
    if (!value || value->is_null()) return {};
    if (!field) return d::plainText(*value);
    if (field->type == QLatin1String("bool"))
        return zk::tr(value->is_boolean() && value->get<bool>() ? QStringLiteral("shopadm_rule_yes") : QStringLiteral("shopadm_rule_no"));
    if (value->is_array()) {
        QStringList names;
        for (qint64 id : shopAttrIds(value)) names << shopOptName(*field, id);
        return names.join(zk::tr(QStringLiteral("shoppay_sep")));
    }
    // The value is neither null nor an array here, so the list holds exactly one id.
    if (field->type == QLatin1String("single")) return shopOptName(*field, shopAttrIds(value).value(0));
    QString text = d::plainText(*value);
    if ((field->type == QLatin1String("number") || field->type == QLatin1String("duration")) && !field->unit.isEmpty())
        text += QLatin1Char(' ') + shopUnitLabel(field->unit);
    return text;
}

QString shopAttrRuleText(const ShopAttrRule& rule, const QList<ShopAdminField>& fields) {
    namespace d = shop_attr_rule_controller_detail;
    // A rule may name a key that is not among the fields; the null result then makes the texts
    // below fall back to the key itself.
    const auto find = [&fields](const QString& key) -> const ShopAdminField* {
        for (const ShopAdminField& f : fields)
            if (f.key == key) return &f;
        return nullptr;
    };
    const ShopAdminField* cond = find(rule.ifKey);
    const QString cause = zk::tr(QStringLiteral("shopadm_rule_if_v"),
                                 {{QStringLiteral("field"), cond ? shopFieldName(*cond) : rule.ifKey},
                                  {QStringLiteral("op"), d::opText(rule.ifOp)},
                                  {QStringLiteral("v"), shopAttrValueText(cond, rule.ifValue)}});
    QString effect;
    // An age rule ignores the consequence's key, operator and value, even where the rule still
    // holds them.
    if (rule.age) {
        effect = zk::tr(QStringLiteral("shopadm_rule_age_v"), {{QStringLiteral("n"), QString::number(rule.ageMin)}});
    } else {
        const ShopAdminField* then = find(rule.thenKey);
        const QString name = then ? shopFieldName(*then) : rule.thenKey;
        if (rule.thenOp == QLatin1String("required"))
            effect = zk::tr(QStringLiteral("shopadm_rule_then_required_v"), {{QStringLiteral("field"), name}});
        else
            effect = zk::tr(QStringLiteral("shopadm_rule_then_v"), {{QStringLiteral("field"), name},
                                                                     {QStringLiteral("op"), d::opText(rule.thenOp)},
                                                                     {QStringLiteral("v"), shopAttrValueText(then, rule.thenValue)}});
    }
    return cause + QStringLiteral(" \u2192 ") + effect;
}

// A leading minus makes a fourth part and so gives none, as does year 0, which QDate does not
// know.
std::optional<QDate> shopYmd(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 3) return std::nullopt;
    int n[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        n[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    // Months and days past their end roll over, as a calendar would count on.
    const QDate first(n[0], 1, 1);
    if (!first.isValid()) return std::nullopt;
    // Counting starts on the first of January so that addMonths never has to shorten a day.
    // "2024-2-31" goes to 1 February, then 30 days on to 2 March; "2024-13-1" becomes 1 January
    // 2025.
    return first.addMonths(n[1] - 1).addDays(n[2] - 1);
}

// Without the second test an option switched off after it was chosen would vanish from the choices
// while the value still held it.
QList<ShopAdminOption> shopAttrVisibleOptions(const ShopAdminField& field, const std::optional<Json>& value) {
    const QList<qint64> chosen = shopAttrIds(value);
    QList<ShopAdminOption> out;
    for (const ShopAdminOption& o : field.options)
        if (o.state == 1 || chosen.contains(o.id)) out.append(o);
    return out;
}

// Gives none both when there is no picker and when it is dismissed, so callers treat none as no
// change. The result is a padded string such as "2024-03-05", a form shopYmd reads back.
QCoro::Task<std::optional<Json>> shopPickDateValue(
    std::function<QCoro::Task<std::optional<QDate>>(QString, QDate, QDate, QDate)> pickDay, QString title, QDate initial) {
    if (!pickDay) co_return std::nullopt;
    const QDate latest(QDate::currentDate().year() + 50, 12, 31);
    auto picking = pickDay(std::move(title), initial, QDate(1900, 1, 1), latest);
    const std::optional<QDate> day = co_await picking;
    if (!day) co_return std::nullopt;
    co_return std::optional<Json>(Json(day->toString(QStringLiteral("yyyy-MM-dd")).toStdString()));
}

// The table is a list of the keys known here, each being its own text key. A key missing from it
// shows the general bad field message, so a new check needs its key added here to get its own
// words.
QString shopTemplateCheckText(const QString& key) {
    static const QHash<QString, QString> texts = {
        {QStringLiteral("shop_err_too_many_fields"), QStringLiteral("shop_err_too_many_fields")},
        {QStringLiteral("shop_err_field_removed"), QStringLiteral("shop_err_field_removed")},
        {QStringLiteral("shop_err_key_dup"), QStringLiteral("shop_err_key_dup")},
        {QStringLiteral("shop_err_key"), QStringLiteral("shop_err_key")},
        {QStringLiteral("shop_err_type"), QStringLiteral("shop_err_type")},
        {QStringLiteral("shopres_err_rkind"), QStringLiteral("shopres_err_rkind")},
        {QStringLiteral("shop_err_state"), QStringLiteral("shop_err_state")},
        {QStringLiteral("shop_err_max"), QStringLiteral("shop_err_max")},
        {QStringLiteral("shop_err_unit"), QStringLiteral("shop_err_unit")},
        {QStringLiteral("shop_err_label_required"), QStringLiteral("shop_err_label_required")},
        {QStringLiteral("shop_err_label_long"), QStringLiteral("shop_err_label_long")},
        {QStringLiteral("shop_err_label_bad"), QStringLiteral("shop_err_label_bad")},
        {QStringLiteral("shop_err_too_many_options"), QStringLiteral("shop_err_too_many_options")},
        {QStringLiteral("shop_err_options_empty"), QStringLiteral("shop_err_options_empty")},
        {QStringLiteral("shop_err_option_id"), QStringLiteral("shop_err_option_id")},
        {QStringLiteral("shop_err_option_dup"), QStringLiteral("shop_err_option_dup")},
        {QStringLiteral("shop_err_option_label"), QStringLiteral("shop_err_option_label")},
        {QStringLiteral("shop_err_immutable"), QStringLiteral("shop_err_immutable")},
        {QStringLiteral("shop_err_option_removed"), QStringLiteral("shop_err_option_removed")},
        {QStringLiteral("shopadm_rule_err_if"), QStringLiteral("shopadm_rule_err_if")},
        {QStringLiteral("shopadm_rule_err_if_value"), QStringLiteral("shopadm_rule_err_if_value")},
        {QStringLiteral("shopadm_rule_err_opt"), QStringLiteral("shopadm_rule_err_opt")},
        {QStringLiteral("shopadm_rule_err_num"), QStringLiteral("shopadm_rule_err_num")},
        {QStringLiteral("shopadm_rule_err_whole"), QStringLiteral("shopadm_rule_err_whole")},
        {QStringLiteral("shop_err_min_age"), QStringLiteral("shop_err_min_age")},
        {QStringLiteral("shopadm_rule_err_then"), QStringLiteral("shopadm_rule_err_then")},
        {QStringLiteral("shopadm_rule_err_then_value"), QStringLiteral("shopadm_rule_err_then_value")},
    };
    return zk::tr(texts.value(key, QStringLiteral("shop_err_bad_field")));
}

// A new rule starts from the default ShopAttrRule. The age text is filled from it once; later
// changes to ageMin do not flow back into m_age.
ShopAttrRuleController::ShopAttrRuleController(ShopAttrRuleDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    m_rule = m_deps.rule.value_or(ShopAttrRule{});
    m_age = QString::number(m_rule.ageMin);
}

void ShopAttrRuleController::onInit() {
    BaseController::onInit();
    retranslate();
}

void ShopAttrRuleController::retranslate() {
    updateTitle(zk::tr(isNew() ? QStringLiteral("shopadm_rule_add") : QStringLiteral("shopadm_rule_edit")));
}

// The pointer leads into m_deps.fields, so it must not be kept beyond this controller.
const ShopAdminField* ShopAttrRuleController::by(const QString& key) const {
    for (const ShopAdminField& f : m_deps.fields)
        if (f.key == key) return &f;
    return nullptr;
}

// A field whose type offers no condition operator is left out, since nothing could be chosen for
// it.
QList<ShopAdminField> ShopAttrRuleController::ifFields() const {
    QList<ShopAdminField> out;
    for (const ShopAdminField& f : m_deps.fields)
        if (!ShopRuleOps::ifOpsFor(f.type).isEmpty()) out.append(f);
    return out;
}

// Depends on the present condition: the field it names is left out, so the list must be asked for
// again after setIfKey.
QList<ShopAdminField> ShopAttrRuleController::thenFields() const {
    QList<ShopAdminField> out;
    for (const ShopAdminField& f : m_deps.fields)
        if (f.key != m_rule.ifKey && !ShopRuleOps::thenOpsFor(f.type).isEmpty()) out.append(f);
    return out;
}

// The common end of the setters that redraw: an error shown belonged to the rule before the
// change, so it goes along with it.
void ShopAttrRuleController::set(ShopAttrRule rule) {
    m_rule = std::move(rule);
    m_error.clear();
    bump();
}

// Operator and value belong to the old field's type, so both start over: the first operator the
// new type offers, or "eq" when the key is unknown or the type has none.
void ShopAttrRuleController::setIfKey(const QString& key) {
    ShopAttrRule r = m_rule;
    r.ifKey = key;
    const ShopAdminField* f = by(key);
    r.ifOp = f ? ShopRuleOps::ifOpsFor(f->type).value(0, QStringLiteral("eq")) : QStringLiteral("eq");
    r.ifValue.reset();
    set(std::move(r));
}

// Keeps the value, where setThenOp drops it.
void ShopAttrRuleController::setIfOp(const QString& op) {
    ShopAttrRule r = m_rule;
    r.ifOp = op;
    set(std::move(r));
}

// With redraw false the value is stored without a bump, so the input being typed in is not
// disturbed. If an error is showing, the change goes through set() all the same, to take the
// message away.
void ShopAttrRuleController::setIfValue(std::optional<Json> value, bool redraw) {
    ShopAttrRule r = m_rule;
    r.ifValue = std::move(value);
    if (redraw || !m_error.isEmpty()) {
        set(std::move(r));
        return;
    }
    m_rule = std::move(r);
}

// Only the flag turns; the consequence and the age text stay held, so switching back brings them
// up again.
void ShopAttrRuleController::setAge(bool age) {
    ShopAttrRule r = m_rule;
    r.age = age;
    set(std::move(r));
}

// Stores the text as typed, even when it is no number yet; ok() reads it.
void ShopAttrRuleController::setAgeText(const QString& text, bool redraw) {
    m_age = text;
    if (!redraw) {
        // The error goes with the next change; the input keeps its focus.
        if (!m_error.isEmpty()) {
            m_error.clear();
            bump();
        }
        return;
    }
    m_error.clear();
    bump();
}

// As in setIfKey, the operator and value are tied to the old field; here the fallback operator is
// "required".
void ShopAttrRuleController::setThenKey(const QString& key) {
    ShopAttrRule r = m_rule;
    r.thenKey = key;
    const ShopAdminField* f = by(key);
    r.thenOp = f ? ShopRuleOps::thenOpsFor(f->type).value(0, QStringLiteral("required")) : QStringLiteral("required");
    r.thenValue.reset();
    set(std::move(r));
}

void ShopAttrRuleController::setThenOp(const QString& op) {
    ShopAttrRule r = m_rule;
    r.thenOp = op;
    // The value goes with its operator, so the next one has to be entered afresh.
    r.thenValue.reset();
    set(std::move(r));
}

// Follows the same redraw rule as setIfValue.
void ShopAttrRuleController::setThenValue(std::optional<Json> value, bool redraw) {
    ShopAttrRule r = m_rule;
    r.thenValue = std::move(value);
    if (redraw || !m_error.isEmpty()) {
        set(std::move(r));
        return;
    }
    m_rule = std::move(r);
}

QCoro::Task<> ShopAttrRuleController::pickDate(bool then, QString title, QDate initial) {
    QPointer<ShopAttrRuleController> guard = this;
    auto picking = shopPickDateValue(m_deps.pickDay, std::move(title), initial);
    std::optional<Json> value = co_await picking;
    // The page may be closed or destroyed while the wheel is open. The guard is tested first,
    // because isClosed() may not be called on a destroyed controller. A dismissed wheel leaves the
    // old value.
    if (!guard || isClosed() || !value) co_return;
    if (then)
        setThenValue(std::move(value));
    else
        setIfValue(std::move(value));
}

// The page stays open on an error: done is called only when shopAttrRuleError finds nothing.
void ShopAttrRuleController::ok() {
    ShopAttrRule r = m_rule;
    if (r.age) {
        bool read = false;
        const qint64 age = m_age.trimmed().toLongLong(&read);
        // Text that is not a whole number becomes 0 and is left to the check below: " 18 " gives
        // 18, "18a" gives 0.
        r.ageMin = read ? age : 0;
    }
    // Stored before the check, so the working rule holds the age that was judged even when it is
    // refused.
    m_rule = r;
    const std::optional<QString> key = shopAttrRuleError(r, m_deps.fields);
    if (key) {
        m_error = shopTemplateCheckText(*key);
        bump();
        return;
    }
    if (m_deps.done) m_deps.done(ShopAttrRuleEdit{r});
}

// A new rule has no stored place to delete, so nothing is answered and the page stays.
void ShopAttrRuleController::remove() {
    if (isNew()) return;
    // An edit without a rule means delete; leave() sends no edit at all. Mixing up the two empty
    // values would turn leaving into deleting.
    if (m_deps.done) m_deps.done(ShopAttrRuleEdit{std::nullopt});
}

// Changes made to the working copy are dropped, as the answer carries no rule.
void ShopAttrRuleController::leave() {
    if (m_deps.done) m_deps.done(std::nullopt);
}

}  // namespace zk
