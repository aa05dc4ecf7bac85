// The parameters a store capability declares and the check of a value against
// its declaration. Bounds and values are fixed-point texts compared as scaled
// big integers, never as doubles, so a decimal of any length within its scale
// compares exactly (the scaled integer itself: shop_param_fixed.h).
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace zk {

// One choice of an "enum" or "set" parameter.
struct ShopParamOption {
    Json value = Json(std::string());  // a number or a text as sent; anything else as its text
    QString name;

    static ShopParamOption fromJson(const Json& json);
    // The value as text; options are matched by it.
    QString id() const;
};

struct ShopParamDecl {
    // The widest scale read; a larger one (or a negative one) falls back to 2, so
    // a hostile schema cannot make a value's padding grow without end.
    static constexpr int kMaxScale = 30;

    QString key;
    QString type;  // "int", "decimal", "bool", "enum", "set"; others are never checked
    QString name;
    QString hint;
    std::optional<Json> defaultValue;
    std::optional<QString> min, max;  // fixed-point texts; an empty text reads as none
    QString unit;
    int scale = 2;
    bool storeOnly = false;
    QList<ShopParamOption> options;

    static ShopParamDecl fromJson(const Json& json);
    // Capability code to its declarations, in the order sent; entries that are not
    // a non-empty list are left out.
    static QList<std::pair<QString, QList<ShopParamDecl>>> schemaFromJson(const Json& json);

    // The name, else the key.
    QString label() const { return name.isEmpty() ? key : name; }
};

// -1, 0 or 1 as a is below, equal to or above b at scale; none when either is no fixed-point text.
std::optional<int> shopParamCmp(const QString& a, const QString& b, int scale);
// A bound as shown: its text, "—" when that side is open.
QString shopParamBoundText(const std::optional<QString>& bound);
// The translated message for an invalid value; none when acceptable or absent.
std::optional<QString> shopParamError(const ShopParamDecl& decl, const std::optional<Json>& value);

}  // namespace zk
