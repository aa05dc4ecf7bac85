// What the capability parameter form decides without a widget: which input a
// declaration gets, the texts it shows (value, default, range, labels), what a
// typed number or a choice reports, and how the value map changes. The form
// keeps no values: every change goes out as a whole new map, and decimals
// travel as texts so no value passes through a double.
#pragma once

#include "services/shop/editing/shop_cap_params.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk {

// The inputs of the types that have one; any other type is shown as unsupported.
enum class ShopParamFieldKind { intText, decimalText, boolChoice, enumChoice, setChoice, listLine };
// "int", "decimal", "bool", "enum", "set" and "list"; none for any other type.
std::optional<ShopParamFieldKind> shopParamTypes(const QString& type);

// What one field is handed.
struct ShopParamFieldCtx {
    ShopParamDecl decl;
    std::optional<Json> value;  // none: unset, the default applies
    std::function<void(std::optional<Json>)> onChanged;  // none unsets
    bool enabled = true;
    std::optional<QString> error;
    QString keyPrefix;

    QString key() const { return keyPrefix + decl.key; }
    // "shopparam_range" with each open side as "—"; empty without bounds.
    QString rangeText() const;
    // "shopparam_default" of the default's value text; empty without a default.
    QString defText() const;
};

// A value as the form shows it: "—" for none, on/off, option names, list counts, value and unit.
QString shopParamValueText(const ShopParamDecl& decl, const std::optional<Json>& value);
// A copy of values (a map) with key removed for none, else set to value.
Json shopParamSet(const Json& values, const QString& key, const std::optional<Json>& value);
// The value under key of a map; none when absent.
std::optional<Json> shopParamValueOf(const Json& values, const QString& key);

// Number fields.
// The label: the name (or key), then the unit in full-width parentheses.
QString shopParamNumberLabel(const ShopParamDecl& decl);
// The default and range texts joined by " · "; empty when both are.
QString shopParamNumberHint(const ShopParamFieldCtx& ctx);
// A typed text as reported: none for blanks; in integer mode the integer when it is
// one, else the trimmed text (so the check can refuse it); in decimal mode the trimmed text.
std::optional<Json> shopParamParse(const QString& text, bool decimal);
// The text a number field shows for a new value: none keeps what was typed (same
// text, or a text that parses to the new value).
std::optional<QString> shopParamSyncText(const QString& shown, const std::optional<Json>& value, bool decimal);

// Choice fields. The unset choice's value is the empty text.
struct ShopParamChoice {
    QString value;
    QString label;
    bool operator==(const ShopParamChoice&) const = default;
};
ShopParamChoice shopParamUnsetChoice(const ShopParamDecl& decl);
// Unset, "true" (on) and "false" (off).
QList<ShopParamChoice> shopParamBoolChoices(const ShopParamDecl& decl);
// Unset, then one per option (its name, else its value text).
QList<ShopParamChoice> shopParamEnumChoices(const ShopParamDecl& decl);
// One per option, no unset choice.
QList<ShopParamChoice> shopParamSetChoices(const ShopParamDecl& decl);
// The current choice: "" when unset.
QString shopParamBoolCurrent(const std::optional<Json>& value);
QString shopParamEnumCurrent(const std::optional<Json>& value);
// The selected option ids; none selected when the value is no list.
QStringList shopParamSetCurrent(const std::optional<Json>& value);
// What a choice reports: none for the unset choice; options keep their declared value.
std::optional<Json> shopParamBoolPicked(const QString& choice);
std::optional<Json> shopParamEnumPicked(const ShopParamDecl& decl, const QString& choice);
Json shopParamSetPicked(const ShopParamDecl& decl, const QStringList& choices);
// The set field's label: with the default in full-width parentheses while unset.
QString shopParamSetLabel(const ShopParamFieldCtx& ctx);
// The set field's clear row: only while a value is set and the form is enabled.
bool shopParamClearShown(const ShopParamFieldCtx& ctx);
// A list parameter's read-only line: its value text, else the default text, else "shopparam_unset".
QString shopParamListText(const ShopParamFieldCtx& ctx);

}  // namespace zk
