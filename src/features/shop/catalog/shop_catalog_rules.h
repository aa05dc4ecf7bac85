// The catalogue pages' rules as plain functions: the product forms, the grid's
// measures, the catalogue's amount fields, the texts of a failed "use", the
// route's arguments, a submission's badge and the cutting of a batch.
#pragma once

#include "core/json.h"
#include "models/shop/catalog/shop_catalog.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace zk {

// "1" physical ... "6" subscription, each with the translation of "shop_form_<name>".
QList<QPair<QString, QString>> shopCatalogFormOptions();

// The large mode's grid for a width W: floor(W / 160) columns within 2..6,
// tiles of (W - 24 - (columns - 1) * 8) / columns, a line of 12 points times
// the text scale times 1.4, tiles w + 6 + L + 2 + L + 4 high, 8 apart, 12 around.
struct ShopCatalogGrid {
    static constexpr int kPad = 12;
    static constexpr int kGap = 8;
    int columns = 2;
    double tile = 0;
    double line = 0;
    double height = 0;
    static ShopCatalogGrid of(double width, double textScale = 1.0);
};

// A typed amount of the catalogue's price fields in minor units (ShopMoney::parse,
// which takes commas as thousands separators only); none otherwise.
std::optional<QString> shopCatalogPrice(const QString& typed, const QString& currency);
// A reference price as a field starts: "-" for a negative one, the amount with
// the currency's decimals; "" when it is not an integer.
QString shopCatalogPriceInput(const QString& amount, const QString& currency);

// The key's translation when it has one, else "shopcat_use_violations" with n,
// else "shopcat_use_failed".
QString shopCatalogUseFailText(const ShopCatalogUseResult& result);

// (merchantid, catalogid) of a route's arguments; two empty texts for anything but a map.
QPair<QString, QString> shopCatalogMineArgs(const Json& arguments);

enum class ShopCatalogTone { neutral, primary, success, warn, critical };
struct ShopCatalogBadge {
    QString textKey;  // the translation key
    ShopCatalogTone tone = ShopCatalogTone::neutral;
};
// 2 (tier 1 "shopcat_badge_standard", else "shopcat_state_shared"), 3, 4 and 5; none for other states.
std::optional<ShopCatalogBadge> shopCatalogStateBadge(const ShopCatalogMine& entry);

// The search field's text as searched: trimmed, at most 64 characters.
QString shopCatalogKeyword(const QString& typed);
// 1 for a form plus 1 for a tier.
int shopCatalogFilterCount(const ShopCatalogQuery& query);

inline constexpr int kShopCatalogChunk = 20;
// Consecutive pieces of at most 20, in order.
template <typename T>
QList<QList<T>> shopCatalogChunks(const QList<T>& items) {
    QList<QList<T>> out;
    for (qsizetype i = 0; i < items.size(); i += kShopCatalogChunk) out.append(items.mid(i, kShopCatalogChunk));
    return out;
}

}  // namespace zk
