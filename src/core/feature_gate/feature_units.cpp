/*
 * Answers questions about feature keys from constant tables, each built on first use and shared by
 * later calls. One table lists the units, one maps a feature to the unit keys it needs, and one
 * holds the keys that default to off. Nothing here reads a snapshot.
 */
#include "core/feature_gate/feature_units.h"

#include <QHash>

namespace zk {

namespace feature_units_detail {
const QString& unitPrefix() {
    static const QString p = QStringLiteral("unit:");
    return p;
}
// Keyed by the bare feature key, while the values carry the "unit:" prefix; chat_transfer, for
// instance, lists both unit:balance and unit:im.
const QHash<QString, QStringList>& requirements() {
    static const QHash<QString, QStringList> table{
        {QStringLiteral("wallet"), {QStringLiteral("unit:wallet")}},
        {QStringLiteral("balance"), {QStringLiteral("unit:balance")}},
        {QStringLiteral("chat_transfer"), {QStringLiteral("unit:balance"), QStringLiteral("unit:im")}},
        {QStringLiteral("tip"), {QStringLiteral("unit:balance")}},
        {QStringLiteral("shop_preview"), {QStringLiteral("unit:shop")}},
        {QStringLiteral("shop_virtual"), {QStringLiteral("unit:shop")}},
        {QStringLiteral("shop_card"), {QStringLiteral("unit:shop"), QStringLiteral("unit:im")}},
        {QStringLiteral("shop_digital"), {QStringLiteral("unit:shop")}},
        {QStringLiteral("shop_auction"), {QStringLiteral("unit:shop")}},
        {QStringLiteral("shop_lottery"), {QStringLiteral("unit:shop")}},
        {QStringLiteral("shop_blindbox"), {QStringLiteral("unit:shop")}},
    };
    return table;
}
}  // namespace feature_units_detail

const QStringList& FeatureUnits::all() {
    static const QStringList units{QStringLiteral("unit:im"), QStringLiteral("unit:shop"),
                                   QStringLiteral("unit:balance"), QStringLiteral("unit:wallet"),
                                   QStringLiteral("unit:ugc")};
    return units;
}

// The bare key "unit:" gives an empty string, not none.
std::optional<QString> FeatureUnits::name(const QString& key) {
    if (!key.startsWith(feature_units_detail::unitPrefix())) return std::nullopt;
    return key.mid(feature_units_detail::unitPrefix().size());
}

// A prefixed name fails: "unit:im" is looked up as "unit:unit:im".
bool FeatureUnits::isUnitName(const QString& name) {
    return !name.isEmpty() && all().contains(feature_units_detail::unitPrefix() + name);
}

QStringList FeatureUnits::needs(const QString& key) { return feature_units_detail::requirements().value(key); }

const QStringList& FeatureKeys::offByDefault() {
    static const QStringList keys{QStringLiteral("shop_virtual"), QStringLiteral("shop_card"),
                                  QStringLiteral("shop_digital"), QStringLiteral("shop_lottery"),
                                  QStringLiteral("shop_blindbox"), QStringLiteral("entity")};
    return keys;
}

// A key missing from the list is on, even an unknown one: "tip" gives true, "entity" false.
bool FeatureKeys::fallback(const QString& key) { return !offByDefault().contains(key); }

}  // namespace zk
