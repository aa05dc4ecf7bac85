/*
 * Reads parameter declarations from JSON and checks a value against one of them. An unusable scale
 * or bound falls back to a default rather than failing the whole schema. shopParamError picks its
 * check by the type text: "int" and "decimal" go through inRange and shopParamCmp down to
 * shopParamFixed, which turns both sides into integers at one scale, while "enum" and "set"
 * compare the value's text with the option ids. Values are checked as they stand and are not
 * converted or corrected.
 */
#include "services/shop/editing/shop_cap_params.h"
#include "core/json.h"
#include "core/text/count_text.h"
#include "services/shop/editing/shop_param_fixed.h"

#include "core/translator.h"
#include "models/shop/common/shop_read.h"

#include <QRegularExpression>

namespace zk {

namespace shop_cap_params_detail {

namespace rd = shop_read;

// A bound's text; absent, null and empty all mean no bound.
std::optional<QString> boundOf(const Json& json, const char* key) {
    if (!rd::has(json, key)) return std::nullopt;
    QString text = rd::str(rd::at(json, key));
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// The scale may come as a number or as text such as "4". What is out of range is not clamped: 31
// and -1 both give 2, the same as a missing or unreadable scale.
int scaleOf(const Json& json) {
    const Json& v = rd::at(json, "scale");
    if (v.is_null()) return 2;
    std::optional<qint64> n;
    if (v.is_number_integer() || v.is_number_float()) {
        n = rd::integer(v);
    } else {
        bool ok = false;
        const qint64 parsed = rd::str(v).trimmed().toLongLong(&ok);
        if (ok) n = parsed;
    }
    if (!n || *n < 0 || *n > ShopParamDecl::kMaxScale) return 2;
    return int(*n);
}

// Whether the range check passes for the value's text at scale.
bool inRange(const ShopParamDecl& decl, const QString& text, int scale) {
    // The comparison yields an empty optional when either text is no fixed-point number at this
    // scale, and an empty optional equals neither -1 nor 1, so such a bound limits nothing.
    // Callers therefore check the value's own form first.
    if (decl.min && shopParamCmp(text, *decl.min, scale) == -1) return false;
    if (decl.max && shopParamCmp(text, *decl.max, scale) == 1) return false;
    return true;
}

QString rangeError(const ShopParamDecl& decl) {
    return zk::tr(QStringLiteral("shopparam_err_range"),
                  {{QStringLiteral("min"), shopParamBoundText(decl.min)}, {QStringLiteral("max"), shopParamBoundText(decl.max)}});
}

// Compares texts, not JSON values, so an option and a value of different JSON types match when
// their texts are the same.
bool matchesOption(const ShopParamDecl& decl, const QString& text) {
    for (const ShopParamOption& o : decl.options)
        if (o.id() == text) return true;
    return false;
}

}  // namespace shop_cap_params_detail

namespace cpd = shop_cap_params_detail;

ShopParamOption ShopParamOption::fromJson(const Json& json) {
    namespace rd = shop_read;
    ShopParamOption o;
    const Json& v = rd::at(json, "value");
    // Numbers and texts keep their JSON type, so the option's value can be handed on in the form
    // it was declared in.
    if (v.is_number() || v.is_string()) {
        o.value = v;
    } else {
        o.value = Json(rd::str(v).toStdString());
    }
    o.name = rd::str(rd::at(json, "name"));
    return o;
}

QString ShopParamOption::id() const { return shop_read::str(value); }

ShopParamDecl ShopParamDecl::fromJson(const Json& json) {
    namespace rd = shop_read;
    ShopParamDecl d;
    d.key = rd::str(rd::at(json, "key"));
    d.type = rd::str(rd::at(json, "type"));
    d.name = rd::str(rd::at(json, "name"));
    d.hint = rd::str(rd::at(json, "hint"));
    // Left unset when the key brings nothing, so that "no default" stays distinct from a default
    // such as false or 0.
    if (rd::has(json, "default")) d.defaultValue = rd::at(json, "default");
    d.min = cpd::boundOf(json, "min");
    d.max = cpd::boundOf(json, "max");
    d.unit = rd::str(rd::at(json, "unit"));
    d.scale = cpd::scaleOf(json);
    const Json& only = rd::at(json, "store_only");
    // Only a JSON true counts; 1 or "true" leaves the flag off.
    d.storeOnly = only.is_boolean() && only.get<bool>();
    const Json& options = rd::at(json, "options");
    if (options.is_array())
        for (const Json& o : options) d.options.append(ShopParamOption::fromJson(o));
    return d;
}

QList<std::pair<QString, QList<ShopParamDecl>>> ShopParamDecl::schemaFromJson(const Json& json) {
    QList<std::pair<QString, QList<ShopParamDecl>>> out;
    if (!json.is_object()) return out;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const Json& list = it.value();
        if (!list.is_array() || list.empty()) continue;
        QList<ShopParamDecl> decls;
        for (const Json& d : list) decls.append(fromJson(d));
        out.append({toQString(it.key()), std::move(decls)});
    }
    return out;
}

// Drops the decimal point by padding the fraction to scale digits: "12.5" at scale 2 becomes "12"
// + "5" + "0", that is 1250. A longer fraction is refused, not rounded, even if its extra digits
// are zeros: "1.000" at scale 2 gives none.
std::optional<BigInt> shopParamFixed(const QString& text, int scale) {
    // ASCII digits only: \d would also take other scripts' digits.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("(-?)([0-9]+)(?:\\.([0-9]+))?")));
    if (scale < 0) return std::nullopt;
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const QString fraction = m.captured(3);
    if (fraction.size() > scale) return std::nullopt;
    const QString digits = m.captured(2) + fraction + QString(scale - fraction.size(), QLatin1Char('0'));
    std::optional<BigInt> n = parseBigInt(digits);
    if (!n) return std::nullopt;
    // The sign is applied after parsing because the digits are joined without it: "-0.5" at scale
    // 2 parses as 050 and ends as -50.
    if (!m.captured(1).isEmpty()) *n = -*n;
    return n;
}

// Both sides are scaled alike, so "1.5" and "1.50" at scale 2 are both 150 and compare as equal.
std::optional<int> shopParamCmp(const QString& a, const QString& b, int scale) {
    const std::optional<BigInt> x = shopParamFixed(a, scale);
    const std::optional<BigInt> y = shopParamFixed(b, scale);
    if (!x || !y) return std::nullopt;
    return *x < *y ? -1 : (*x > *y ? 1 : 0);
}

QString shopParamBoundText(const std::optional<QString>& bound) { return bound ? *bound : QStringLiteral("—"); }

std::optional<QString> shopParamError(const ShopParamDecl& decl, const std::optional<Json>& value) {
    // Null is no value as well: nothing was set.
    if (!value || value->is_null()) return std::nullopt;
    const Json& v = *value;
    const QString& type = decl.type;
    if (type == QLatin1String("int")) {
        // A JSON float is refused even when it is whole, such as 5.0, and so is a number sent as
        // text.
        if (!v.is_number_integer()) return zk::tr(QStringLiteral("shopparam_err_int"));
        if (!cpd::inRange(decl, shop_read::str(v), 0)) return cpd::rangeError(decl);
        return std::nullopt;
    }
    if (type == QLatin1String("decimal")) {
        const QString text = shop_read::str(v);
        // The form is checked before the range, so a text with too many decimals gets the message
        // about decimals and never reaches a comparison that could not judge it.
        if (!shopParamFixed(text, decl.scale))
            return zk::trCount(QStringLiteral("shopparam_err_decimal"), decl.scale);
        if (!cpd::inRange(decl, text, decl.scale)) return cpd::rangeError(decl);
        return std::nullopt;
    }
    if (type == QLatin1String("bool")) {
        if (v.is_boolean()) return std::nullopt;
        return zk::tr(QStringLiteral("shopparam_err_option"));
    }
    if (type == QLatin1String("enum")) {
        if (cpd::matchesOption(decl, shop_read::str(v))) return std::nullopt;
        return zk::tr(QStringLiteral("shopparam_err_option"));
    }
    if (type == QLatin1String("set")) {
        // Each item must match an option; an empty array passes, and repeated items are not looked
        // for.
        if (!v.is_array()) return zk::tr(QStringLiteral("shopparam_err_option"));
        for (const Json& item : v)
            if (!cpd::matchesOption(decl, shop_read::str(item))) return zk::tr(QStringLiteral("shopparam_err_option"));
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace zk
