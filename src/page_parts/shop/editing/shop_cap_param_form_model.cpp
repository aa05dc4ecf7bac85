/*
 * Maps a declared parameter and its stored JSON value to what an input shows, and maps the input
 * back to JSON. Showing goes through the value text, the choice lists and the current choice;
 * editing goes through the parse and picked functions, whose results have the form shopParamSet
 * takes. The functions keep no state between calls. An absent optional means unset, which differs
 * from an empty list or a false flag.
 */
#include "page_parts/shop/editing/shop_cap_param_form_model.h"

#include "core/text/lang_marks.h"
#include "core/translator.h"
#include "models/shop/common/shop_read.h"

#include <QRegularExpression>

namespace zk {

namespace shop_cap_param_form_model_detail {

namespace rd = shop_read;

// The first option whose value reads as text; none when no option does.
const ShopParamOption* optionOf(const ShopParamDecl& decl, const QString& text) {
    // The pointer leads into decl.options, so it holds only while decl lives and its options stay
    // unchanged.
    for (const ShopParamOption& o : decl.options)
        if (o.id() == text) return &o;
    return nullptr;
}

// An option without a name, or a value no option declares, is shown as its raw text.
QString optionName(const ShopParamDecl& decl, const QString& text) {
    const ShopParamOption* o = optionOf(decl, text);
    return o && !o->name.isEmpty() ? o->name : text;
}

}  // namespace shop_cap_param_form_model_detail

namespace pfm = shop_cap_param_form_model_detail;

std::optional<ShopParamFieldKind> shopParamTypes(const QString& type) {
    static const QList<std::pair<QString, ShopParamFieldKind>> table = {
        {QStringLiteral("int"), ShopParamFieldKind::intText},       {QStringLiteral("decimal"), ShopParamFieldKind::decimalText},
        {QStringLiteral("bool"), ShopParamFieldKind::boolChoice},   {QStringLiteral("enum"), ShopParamFieldKind::enumChoice},
        {QStringLiteral("set"), ShopParamFieldKind::setChoice},     {QStringLiteral("list"), ShopParamFieldKind::listLine},
    };
    for (const auto& [name, kind] : table)
        if (name == type) return kind;
    return std::nullopt;
}

QString ShopParamFieldCtx::rangeText() const {
    if (!decl.min && !decl.max) return {};
    return zk::tr(QStringLiteral("shopparam_range"),
                  {{QStringLiteral("min"), shopParamBoundText(decl.min)}, {QStringLiteral("max"), shopParamBoundText(decl.max)}});
}

QString ShopParamFieldCtx::defText() const {
    if (!decl.defaultValue) return {};
    return zk::tr(QStringLiteral("shopparam_default"), {{QStringLiteral("v"), shopParamValueText(decl, decl.defaultValue)}});
}

// The declared type picks the branch, not the JSON type, so a value that does not fit still gets a
// text: a flag holding 1 reads as off and a list holding a string counts 0. An int 5 with unit
// "kg" reads "5 kg".
QString shopParamValueText(const ShopParamDecl& decl, const std::optional<Json>& value) {
    namespace rd = shop_read;
    if (!value) return QStringLiteral("—");
    const Json& v = *value;
    const QString& type = decl.type;
    if (type == QLatin1String("bool"))
        return zk::tr(v.is_boolean() && v.get<bool>() ? QStringLiteral("shopparam_on") : QStringLiteral("shopparam_off"));
    if (type == QLatin1String("enum")) return pfm::optionName(decl, rd::str(v));
    if (type == QLatin1String("set")) {
        if (!v.is_array()) return rd::str(v);
        if (v.empty()) return QStringLiteral("—");
        QStringList names;
        for (const Json& item : v) names << pfm::optionName(decl, rd::str(item));
        return names.join(zk::tr(QStringLiteral("shoppay_sep")));
    }
    if (type == QLatin1String("list"))
        return zk::tr(QStringLiteral("shopparam_list_n"), {{QStringLiteral("n"), QString::number(v.is_array() ? v.size() : 0)}});
    if (!decl.unit.isEmpty()) return rd::str(v) + QLatin1Char(' ') + decl.unit;
    return rd::str(v);
}

// Anything but an object counts as an empty map, and removing an absent key changes nothing. The
// map passed in stays as it was, so the caller must take the returned one.
Json shopParamSet(const Json& values, const QString& key, const std::optional<Json>& value) {
    Json out = values.is_object() ? values : Json::object();
    const std::string k = key.toStdString();
    if (value)
        out[k] = *value;
    else
        out.erase(k);
    return out;
}

std::optional<Json> shopParamValueOf(const Json& values, const QString& key) {
    if (!values.is_object()) return std::nullopt;
    const auto it = values.find(key.toStdString());
    if (it == values.end()) return std::nullopt;
    return *it;
}

QString shopParamNumberLabel(const ShopParamDecl& decl) {
    if (decl.unit.isEmpty()) return decl.label();
    return withBracketed(decl.label(), decl.unit);
}

QString shopParamNumberHint(const ShopParamFieldCtx& ctx) {
    QStringList parts;
    for (const QString& t : {ctx.defText(), ctx.rangeText()})
        if (!t.isEmpty()) parts << t;
    return parts.join(QStringLiteral(" · "));
}

std::optional<Json> shopParamParse(const QString& text, bool decimal) {
    static const QRegularExpression integer(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+")));
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Integer text becomes a number, so "007" reports 7. Digits that overflow 64 bits fall through
    // and stay text, as do "1.5" and "+5"; in decimal mode "1.50" keeps its final zero.
    if (!decimal && integer.match(t).hasMatch()) {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (ok) return Json(n);
    }
    return Json(t.toStdString());
}

std::optional<QString> shopParamSyncText(const QString& shown, const std::optional<Json>& value, bool decimal) {
    const QString t = value ? shop_read::str(*value) : QString();
    if (t == shown) return std::nullopt;
    // Typing "007" reports 7; when that comes back as the value, its text "7" differs, yet the
    // field keeps "007" because it parses to the same value. Without this the text would be
    // rewritten during typing.
    if (shopParamParse(shown, decimal) == value) return std::nullopt;
    return t;
}

// The empty value is what the picked functions read as unset; the label names the default, if
// there is one.
ShopParamChoice shopParamUnsetChoice(const ShopParamDecl& decl) {
    if (!decl.defaultValue) return {QString(), zk::tr(QStringLiteral("shopparam_unset"))};
    return {QString(), zk::tr(QStringLiteral("shopparam_unset_v"), {{QStringLiteral("v"), shopParamValueText(decl, decl.defaultValue)}})};
}

QList<ShopParamChoice> shopParamBoolChoices(const ShopParamDecl& decl) {
    return {shopParamUnsetChoice(decl), {QStringLiteral("true"), zk::tr(QStringLiteral("shopparam_on"))},
            {QStringLiteral("false"), zk::tr(QStringLiteral("shopparam_off"))}};
}

QList<ShopParamChoice> shopParamSetChoices(const ShopParamDecl& decl) {
    QList<ShopParamChoice> out;
    for (const ShopParamOption& o : decl.options) out.append({o.id(), o.name.isEmpty() ? o.id() : o.name});
    return out;
}

QList<ShopParamChoice> shopParamEnumChoices(const ShopParamDecl& decl) {
    QList<ShopParamChoice> out{shopParamUnsetChoice(decl)};
    out << shopParamSetChoices(decl);
    return out;
}

QString shopParamBoolCurrent(const std::optional<Json>& value) {
    if (!value) return {};
    // A set value that is no boolean picks "false", in step with the off that shopParamValueText
    // shows for it.
    return value->is_boolean() && value->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
}

QString shopParamEnumCurrent(const std::optional<Json>& value) { return value ? shop_read::str(*value) : QString(); }

QStringList shopParamSetCurrent(const std::optional<Json>& value) {
    QStringList out;
    if (!value || !value->is_array()) return out;
    for (const Json& item : *value) out << shop_read::str(item);
    return out;
}

std::optional<Json> shopParamBoolPicked(const QString& choice) {
    if (choice.isEmpty()) return std::nullopt;
    return Json(choice == QLatin1String("true"));
}

std::optional<Json> shopParamEnumPicked(const ShopParamDecl& decl, const QString& choice) {
    if (choice.isEmpty()) return std::nullopt;
    // The declared value goes out rather than the choice text, so an option declared as the number
    // 2 stays a number. A text no option matches is handed on as it is.
    if (const ShopParamOption* o = pfm::optionOf(decl, choice)) return o->value;
    return Json(choice.toStdString());
}

// No choices give an empty array, which is a set value and not unset. The order of the choices is
// kept.
Json shopParamSetPicked(const ShopParamDecl& decl, const QStringList& choices) {
    Json out = Json::array();
    for (const QString& c : choices) {
        const ShopParamOption* o = pfm::optionOf(decl, c);
        out.push_back(o ? o->value : Json(c.toStdString()));
    }
    return out;
}

QString shopParamSetLabel(const ShopParamFieldCtx& ctx) {
    const QString def = ctx.defText();
    // The set input has no unset choice, so its label carries the default while nothing is set.
    if (ctx.value || def.isEmpty()) return ctx.decl.label();
    return withBracketed(ctx.decl.label(), def);
}

bool shopParamClearShown(const ShopParamFieldCtx& ctx) { return ctx.value.has_value() && ctx.enabled; }

QString shopParamListText(const ShopParamFieldCtx& ctx) {
    // A set list wins even when it is empty, and then reads as a count of 0 instead of the
    // default.
    if (ctx.value) return shopParamValueText(ctx.decl, ctx.value);
    if (const QString def = ctx.defText(); !def.isEmpty()) return def;
    return zk::tr(QStringLiteral("shopparam_unset"));
}

}  // namespace zk
