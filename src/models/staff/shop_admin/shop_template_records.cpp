/*
 * Reads attribute templates from JSON, writes fields and rules back, and checks them, returning
 * the first error as a text key. A bundle holds the current template, the draft and the version
 * list; templates hold fields and rules, and fields hold options. shopFieldsError checks a whole
 * field list against the published template through shopFieldError, which in turn uses the label
 * and value checks. shopAttrRuleError checks one rule against the fields it names and shares the
 * value check. Parsing accepts bad values and leaves their rejection to these checks.
 */
#include "models/staff/shop_admin/shop_template_records.h"

#include "models/staff/shop_admin/shop_admin_read.h"
#include "models/staff/shop_admin/shop_field_types.h"

#include <QHash>
#include <QMap>
#include <QSet>

namespace zk {

namespace shop_template_records_detail {

namespace rd = shop_admin_read;

// Absent or null reads as on; anything else by the integer reader.
qint64 stateOf(const Json& m) {
    const Json& v = rd::at(m, "state");
    // The null test comes first so that a missing state isn't taken for 0, which is a valid state
    // of its own.
    return v.is_null() ? 1 : rd::integer(v);
}

// QString::size() counts UTF-16 units, so an emoji outside the basic plane would count as 2; here
// it is 1.
int codePoints(const QString& s) { return int(s.toUcs4().size()); }

bool isNone(const std::optional<Json>& value) { return !value || value->is_null(); }

// The elements of a value, a single value as a one-element list.
QList<Json> elements(const Json& value) {
    // The array [3, 5] gives two elements and a plain 3 gives one, so callers check both forms
    // with one loop. An empty array gives no elements, and such a loop then finds no error.
    QList<Json> out;
    if (value.is_array()) {
        for (const Json& item : value) out.append(item);
    } else {
        out.append(value);
    }
    return out;
}

std::optional<qint64> optionIdOf(const Json& value) {
    if (value.is_number_integer()) return rd::integer(value);
    bool ok = false;
    // Ids may also come as text: "12" gives 12, while "abc" gives none rather than 0.
    const qint64 n = jsonText(value).toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return n;
}

const ShopAdminField* fieldByKey(const QList<ShopAdminField>& fields, const QString& key) {
    for (const ShopAdminField& f : fields) {
        // The pointer refers into the caller's list, so it holds only while that list lives and
        // isn't changed.
        if (f.key == key) return &f;
    }
    return nullptr;
}

}  // namespace shop_template_records_detail

const QRegularExpression& ShopAdminLimits::keyRe() {
    // Anchored because match() otherwise accepts a hit anywhere in the text. "size_cm" passes,
    // "2size" fails, and the length is 1 to 32.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[a-z][a-z0-9_]{0,31}")));
    return re;
}

const QRegularExpression& ShopAdminLimits::badText() {
    // Left unanchored on purpose of use: one of these characters anywhere is a match, and a match
    // here means the text is refused, the reverse of the other patterns.
    static const QRegularExpression re(QStringLiteral("[<>\"\\\\{}\\[\\]`]"));
    return re;
}

const QRegularExpression& ShopAdminLimits::unitShape() {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("[\\p{L}\\p{N}%\u00B2\u00B3/._ -]*")),
        QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression& ShopAdminLimits::numRe() {
    // Digits are needed on both sides of the point: "12.5" passes, while ".5", "5." and "-3" fail.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(\\.[0-9]+)?")));
    return re;
}

const QRegularExpression& ShopAdminLimits::wholeRe() {
    // Any 18-digit number fits in a qint64, whose largest value has 19 digits.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,18}")));
    return re;
}

ShopLabels shopAdminLabels(const Json& value) {
    namespace rd = shop_template_records_detail::rd;
    const Json& m = rd::map(value);
    QMap<QString, QString> texts;
    // Goes by the known languages and not by the keys sent, so labels in other languages are
    // dropped here and would be missing from what shopAdminLabelsJson writes.
    for (const QString& lang : ShopLabels::langs()) texts.insert(lang, rd::text(rd::at(m, lang.toLatin1().constData())));
    return ShopLabels(std::move(texts));
}

Json shopAdminLabelsJson(const ShopLabels& labels) {
    Json j = Json::object();
    for (const QString& lang : ShopLabels::langs()) j[toStd(lang)] = toStd(labels.of(lang));
    return j;
}

ShopAdminOption ShopAdminOption::fromJson(const Json& value) {
    namespace rd = shop_template_records_detail::rd;
    const Json& m = rd::map(value);
    ShopAdminOption o;
    o.id = rd::integer(rd::at(m, "id"));
    o.labels = shopAdminLabels(rd::at(m, "label"));
    o.state = shop_template_records_detail::stateOf(m);
    return o;
}

Json ShopAdminOption::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["label"] = shopAdminLabelsJson(labels);
    j["state"] = state;
    return j;
}

// The id can't be changed through this, as shopFieldError matches options with the published ones
// by id.
ShopAdminOption ShopAdminOption::copyWith(std::optional<ShopLabels> newLabels, std::optional<qint64> newState) const {
    ShopAdminOption o = *this;
    if (newLabels) o.labels = *newLabels;
    if (newState) o.state = *newState;
    return o;
}

ShopAdminField ShopAdminField::fromJson(const Json& value) {
    namespace rd = shop_template_records_detail::rd;
    const Json& m = rd::map(value);
    ShopAdminField f;
    f.key = rd::text(rd::at(m, "key"));
    f.type = rd::text(rd::at(m, "type"));
    f.unit = rd::text(rd::at(m, "unit"));
    f.rkind = rd::integer(rd::at(m, "rkind"));
    f.max = rd::integer(rd::at(m, "max"));
    f.state = shop_template_records_detail::stateOf(m);
    f.labels = shopAdminLabels(rd::at(m, "label"));
    for (const Json& o : rd::list(rd::at(m, "options"))) f.options.append(ShopAdminOption::fromJson(o));
    // Left unset when the key is absent, so that toJson() can leave "default" out again.
    if (rd::has(m, "default")) f.defaultValue = m.at("default");
    f.locked = rd::flag(rd::at(m, "locked"));
    f.required = rd::flag(rd::at(m, "required"));
    f.filterable = rd::flag(rd::at(m, "filterable"));
    f.searchable = rd::flag(rd::at(m, "searchable"));
    f.sku = rd::flag(rd::at(m, "sku"));
    return f;
}

// The unit member may still hold text after the type has changed to one without units; writing and
// checking go through here so that such a leftover doesn't count.
QString ShopAdminField::unitOf() const { return ShopFieldTypes::hasUnit(type) ? unit : QString(); }

// Settings that don't apply to the type are written as their neutral value, whatever the members
// hold: a type without options sends an empty array, one without a maximum sends 0, and a resource
// type is neither filterable nor searchable.
Json ShopAdminField::toJson() const {
    const bool resource = ShopFieldTypes::hasRkind(type);
    Json j = Json::object();
    j["key"] = toStd(key);
    j["type"] = toStd(type);
    j["unit"] = toStd(unitOf());
    j["required"] = required;
    j["filterable"] = resource ? false : filterable;
    j["searchable"] = resource ? false : searchable;
    j["max"] = ShopFieldTypes::hasMax(type) ? max : 0;
    j["state"] = state;
    j["label"] = shopAdminLabelsJson(labels);
    Json options = Json::array();
    if (ShopFieldTypes::hasOptions(type)) {
        // The local array hides the member, so this-> is required.
        for (const ShopAdminOption& o : this->options) options.push_back(o.toJson());
    }
    j["options"] = std::move(options);
    if (defaultValue) j["default"] = *defaultValue;
    // Locked is sent only together with a default value.
    j["locked"] = defaultValue ? locked : false;
    j["sku"] = sku;
    j["rkind"] = resource ? rkind : 0;
    return j;
}

// The operator is itself the key that holds the operand: {"key": "size", "has": 3} gives ifKey
// "size", ifOp "has" and ifValue 3. If several operators are present, the first in the loop's
// order wins.
ShopAttrRule ShopAttrRule::fromJson(const Json& value) {
    namespace rd = shop_template_records_detail::rd;
    const Json& m = rd::map(value);
    const Json& cond = rd::map(rd::at(m, "if"));
    const Json& then = rd::map(rd::at(m, "then"));
    ShopAttrRule r;
    r.ifOp = QStringLiteral("eq");
    for (const char* op : {"has", "eq", "gte", "lte"}) {
        if (cond.contains(op)) {
            r.ifOp = QString::fromLatin1(op);
            break;
        }
    }
    r.ifKey = rd::text(rd::at(cond, "key"));
    const std::string ifOp = toStd(r.ifOp);
    // The guard matters because "eq" is also the fallback when no operator was sent; ifValue then
    // stays unset and shopAttrRuleError reports it.
    if (cond.contains(ifOp)) r.ifValue = cond.at(ifOp);
    // An age limit takes precedence: any "key" or operator beside it is ignored, and the fields of
    // the other form are reset.
    if (then.contains("age_min")) {
        r.age = true;
        r.ageMin = rd::integer(then.at("age_min"));
        r.thenKey.clear();
        r.thenOp = QStringLiteral("required");
        r.thenValue.reset();
        return r;
    }
    r.thenOp = QStringLiteral("required");
    for (const char* op : {"eq", "in", "not_in", "required"}) {
        if (then.contains(op)) {
            r.thenOp = QString::fromLatin1(op);
            break;
        }
    }
    r.thenKey = rd::text(rd::at(then, "key"));
    // "required" carries no operand; toJson() writes true for it.
    if (r.thenOp != QLatin1String("required")) {
        const std::string thenOp = toStd(r.thenOp);
        if (then.contains(thenOp)) r.thenValue = then.at(thenOp);
    }
    r.age = false;
    // Not written by toJson() while age is false.
    r.ageMin = 18;
    return r;
}

Json ShopAttrRule::toJson() const {
    Json cond = Json::object();
    cond["key"] = toStd(ifKey);
    // An unset operand goes out as null, which fromJson reads back as a null value; isNone treats
    // both as no value.
    cond[toStd(ifOp)] = ifValue ? *ifValue : Json();
    Json then = Json::object();
    if (age) {
        then["age_min"] = ageMin;
    } else {
        then["key"] = toStd(thenKey);
        if (thenOp == QLatin1String("required")) {
            then[toStd(thenOp)] = true;
        } else {
            then[toStd(thenOp)] = thenValue ? *thenValue : Json();
        }
    }
    Json j = Json::object();
    j["if"] = std::move(cond);
    j["then"] = std::move(then);
    return j;
}

std::optional<ShopAdminTemplate> ShopAdminTemplate::fromJsonOrNull(const Json& value) {
    namespace rd = shop_template_records_detail::rd;
    // None lets the bundle tell a missing draft from a draft that has no fields.
    if (!value.is_object()) return std::nullopt;
    ShopAdminTemplate t;
    t.templateid = rd::text(rd::at(value, "templateid"));
    t.version = rd::integer(rd::at(value, "version"));
    for (const Json& f : rd::list(rd::at(value, "fields"))) t.fields.append(ShopAdminField::fromJson(f));
    for (const Json& r : rd::list(rd::at(value, "rules"))) t.rules.append(ShopAttrRule::fromJson(r));
    return t;
}

ShopTemplateVersion ShopTemplateVersion::fromJson(const Json& value) {
    namespace rd = shop_template_records_detail::rd;
    return ShopTemplateVersion{rd::integer(rd::at(value, "version")), rd::integer(rd::at(value, "state")),
                               rd::text(rd::at(value, "create_time"))};
}

ShopTemplateBundle ShopTemplateBundle::fromJson(const Json& value) {
    namespace rd = shop_template_records_detail::rd;
    const Json& m = rd::map(value);
    ShopTemplateBundle b;
    b.current = ShopAdminTemplate::fromJsonOrNull(rd::at(m, "current"));
    b.draft = ShopAdminTemplate::fromJsonOrNull(rd::at(m, "draft"));
    for (const Json& v : rd::list(rd::at(m, "versions"))) b.versions.append(ShopTemplateVersion::fromJson(v));
    return b;
}

QStringList ShopRuleOps::ifOpsFor(const QString& type) {
    if (ShopFieldTypes::hasOptions(type)) return {QStringLiteral("has")};
    if (type == QLatin1String("number") || type == QLatin1String("duration") || type == QLatin1String("date"))
        return {QStringLiteral("eq"), QStringLiteral("gte"), QStringLiteral("lte")};
    if (type == QLatin1String("bool") || type == QLatin1String("text")) return {QStringLiteral("eq")};
    // An empty list means that a field of this type can't be a condition, since shopAttrRuleError
    // finds no operator to accept.
    return {};
}

QStringList ShopRuleOps::thenOpsFor(const QString& type) {
    if (ShopFieldTypes::hasOptions(type))
        return {QStringLiteral("eq"), QStringLiteral("in"), QStringLiteral("not_in"), QStringLiteral("required")};
    if (type == QLatin1String("image")) return {QStringLiteral("required")};
    if (type == QLatin1String("resource")) return {};
    return {QStringLiteral("eq"), QStringLiteral("required")};
}

// Checks that concern the whole list come first and report index -1, as there is no single field
// to point at; after that the index is the position of the first faulty field.
std::optional<ShopFieldsFault> shopFieldsError(const QList<ShopAdminField>& fields,
                                               const std::optional<ShopAdminTemplate>& published) {
    if (fields.size() > ShopAdminLimits::kMaxFields) return ShopFieldsFault{-1, QStringLiteral("shop_err_too_many_fields")};
    // Points into published, which outlives this call, so the fields aren't copied.
    QHash<QString, const ShopAdminField*> twins;
    if (published) {
        for (const ShopAdminField& f : published->fields) twins.insert(f.key, &f);
    }
    QSet<QString> keys;
    // Collected in full beforehand because a published key may stand anywhere in the new list;
    // reordering fields is allowed, removing one isn't.
    for (const ShopAdminField& f : fields) keys.insert(f.key);
    for (auto it = twins.cbegin(); it != twins.cend(); ++it) {
        if (!keys.contains(it.key())) return ShopFieldsFault{-1, QStringLiteral("shop_err_field_removed")};
    }
    QSet<QString> seen;
    for (int i = 0; i < fields.size(); ++i) {
        const ShopAdminField& f = fields.at(i);
        // The later occurrence is reported: keys a, b, a give index 2.
        if (seen.contains(f.key)) return ShopFieldsFault{i, QStringLiteral("shop_err_key_dup")};
        seen.insert(f.key);
        // A field that wasn't published has no twin and skips the comparison with the old one.
        if (auto err = shopFieldError(f, twins.value(f.key, nullptr))) return ShopFieldsFault{i, *err};
    }
    return std::nullopt;
}

// The order decides which error is shown when several apply. The type is confirmed as known before
// the checks that depend on it.
std::optional<QString> shopFieldError(const ShopAdminField& field, const ShopAdminField* twin) {
    if (!ShopAdminLimits::keyRe().match(field.key).hasMatch()) return QStringLiteral("shop_err_key");
    if (!ShopFieldTypes::known(field.type)) return QStringLiteral("shop_err_type");
    if (ShopFieldTypes::hasRkind(field.type) && (field.rkind < 1 || field.rkind > 4))
        return QStringLiteral("shopres_err_rkind");
    if (field.state != 0 && field.state != 1) return QStringLiteral("shop_err_state");
    if (field.max < 0 || field.max > ShopAdminLimits::kMaxMax) return QStringLiteral("shop_err_max");
    const QString unit = field.unitOf();
    if (shop_template_records_detail::codePoints(unit) > ShopAdminLimits::kMaxUnit ||
        !ShopAdminLimits::unitShape().match(unit).hasMatch())
        return QStringLiteral("shop_err_unit");
    if (auto err = shopLabelsError(field.labels)) return err;
    if (ShopFieldTypes::hasOptions(field.type)) {
        // Options with state 0 count towards the limit too, and are enough to make the list
        // non-empty.
        if (field.options.size() > ShopAdminLimits::kMaxOptions) return QStringLiteral("shop_err_too_many_options");
        if (field.options.isEmpty()) return QStringLiteral("shop_err_options_empty");
        QSet<qint64> ids;
        for (const ShopAdminOption& o : field.options) {
            if (o.id < 1) return QStringLiteral("shop_err_option_id");
            if (ids.contains(o.id)) return QStringLiteral("shop_err_option_dup");
            ids.insert(o.id);
            if (o.state != 0 && o.state != 1) return QStringLiteral("shop_err_state");
            if (shopLabelsError(o.labels)) return QStringLiteral("shop_err_option_label");
        }
    }
    // Runs after the options have been checked, since a default of an option type must name one of
    // their ids.
    if (auto err = shopAttrValueError(field, field.defaultValue)) return err;
    // Once published, type, unit and rkind are fixed and option ids may only be added. With 1, 2,
    // 3 published, a draft holding 1, 3, 4 fails because 2 is gone; switching 2 to state 0 passes.
    if (twin) {
        if (twin->type != field.type) return QStringLiteral("shop_err_immutable");
        if (twin->unitOf() != unit || twin->rkind != field.rkind) return QStringLiteral("shop_err_immutable");
        QSet<qint64> ids;
        for (const ShopAdminOption& o : field.options) ids.insert(o.id);
        for (const ShopAdminOption& o : twin->options) {
            if (!ids.contains(o.id)) return QStringLiteral("shop_err_option_removed");
        }
    }
    return std::nullopt;
}

std::optional<QString> shopLabelsError(const ShopLabels& labels) {
    for (const QString& lang : ShopLabels::langs()) {
        // Length and content are judged on the trimmed text, so a label of blanks counts as
        // missing. One missing language is enough to fail.
        const QString text = labels.of(lang).trimmed();
        if (text.isEmpty()) return QStringLiteral("shop_err_label_required");
        if (shop_template_records_detail::codePoints(text) > ShopAdminLimits::kMaxLabel)
            return QStringLiteral("shop_err_label_long");
        if (ShopAdminLimits::badText().match(text).hasMatch()) return QStringLiteral("shop_err_label_bad");
    }
    return std::nullopt;
}

std::optional<QString> shopAttrValueError(const ShopAdminField& field, const std::optional<Json>& value) {
    namespace d = shop_template_records_detail;
    // No value is valid here, which allows a field without a default; where a value is mandatory,
    // callers ask shopAttrEmptyValue first.
    if (d::isNone(value)) return std::nullopt;
    const QList<Json> items = d::elements(*value);
    if (field.type == QLatin1String("number")) {
        for (const Json& item : items) {
            if (!ShopAdminLimits::numRe().match(jsonText(item)).hasMatch()) return QStringLiteral("shopadm_rule_err_num");
        }
        return std::nullopt;
    }
    // "1.5" can never match a merchant's duration, which is a whole number.
    if (field.type == QLatin1String("duration")) {
        for (const Json& item : items) {
            if (!ShopAdminLimits::wholeRe().match(jsonText(item)).hasMatch()) return QStringLiteral("shopadm_rule_err_whole");
        }
        return std::nullopt;
    }
    if (ShopFieldTypes::hasOptions(field.type)) {
        QSet<qint64> ids;
        for (const ShopAdminOption& o : field.options) ids.insert(o.id);
        for (const Json& item : items) {
            const std::optional<qint64> id = d::optionIdOf(item);
            // Each element must be an option of this field: with options 1 and 2, the value [1, 5]
            // fails on 5.
            if (!id || !ids.contains(*id)) return QStringLiteral("shopadm_rule_err_opt");
        }
    }
    // Types without a format check above, such as text or bool, end here without an error.
    return std::nullopt;
}

// 0 and false are real values and not empty; a string of blanks and an empty array are.
bool shopAttrEmptyValue(const std::optional<Json>& value) {
    if (shop_template_records_detail::isNone(value)) return true;
    if (value->is_string()) return jsonText(*value).trimmed().isEmpty();
    if (value->is_array()) return value->empty();
    return false;
}

std::optional<QString> shopAttrRuleError(const ShopAttrRule& rule, const QList<ShopAdminField>& fields) {
    namespace d = shop_template_records_detail;
    const ShopAdminField* cond = d::fieldByKey(fields, rule.ifKey);
    if (!cond) return QStringLiteral("shopadm_rule_err_if");
    // An option field accepts only "has", so a rule that was read without an operator, and so fell
    // back to "eq", is refused here.
    if (!ShopRuleOps::ifOpsFor(cond->type).contains(rule.ifOp)) return QStringLiteral("shopadm_rule_err_if");
    if (shopAttrEmptyValue(rule.ifValue)) return QStringLiteral("shopadm_rule_err_if_value");
    if (auto err = shopAttrValueError(*cond, rule.ifValue)) return err;
    // An age rule names no second field, so its check ends with the range 1 to 99.
    if (rule.age) {
        if (rule.ageMin < 1 || rule.ageMin > 99) return QStringLiteral("shop_err_min_age");
        return std::nullopt;
    }
    const ShopAdminField* then = d::fieldByKey(fields, rule.thenKey);
    // A rule may not act on the field it tests.
    if (!then || then->key == cond->key) return QStringLiteral("shopadm_rule_err_then");
    if (!ShopRuleOps::thenOpsFor(then->type).contains(rule.thenOp)) return QStringLiteral("shopadm_rule_err_then");
    // Must return before the operand check, because a "required" rule has no value and would fail
    // it.
    if (rule.thenOp == QLatin1String("required")) return std::nullopt;
    if (shopAttrEmptyValue(rule.thenValue)) return QStringLiteral("shopadm_rule_err_then_value");
    return shopAttrValueError(*then, rule.thenValue);
}

}  // namespace zk
