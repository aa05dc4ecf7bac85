// The demo marketplace's one pricing engine, in whole minor units (integers of
// any size, never floating point): a SKU's own price, the price list of the
// buyer's place (its adjustment and rounding unit, or the SKU's own price in
// it), the store's price rules in priority order whose conditions hold, what
// the buyer's picks add, then the line for the quantity. The merchant's
// simulation and the storefront's cards, details, quotes, cart and checkout
// all go through it, so they agree. docs/shop/shop_price.md writes down the order
// and the rounding.
#pragma once

#include "core/json.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk::peer {

struct ShopPriceBuyer {
    bool guest = true;
    qint64 type = 1;  // member type, 1 to 4
    qint64 rank = 0;  // 0 to 10
    bool pro = false;
};

// A SKU's row in a price list.
struct ShopPriceItemRow {
    std::optional<QString> price;   // own price, minor units; none: the SKU follows the list
    std::optional<QString> points;  // own points price; none: none
};

struct ShopPriceListRec {
    QString plid;
    QString name;
    qint64 adjustBp = 10000;
    QString roundTo = QStringLiteral("1");  // minor units, at least 1
    qint64 state = 1;
    qint64 version = 1;
    QStringList locations;
    QHash<QString, ShopPriceItemRow> items;  // by skuid
};

// What prices a store: its lists in the store's order and its rules as stored
// (the fourteen keys of a rule record, conditions kept as sent).
struct ShopPriceBook {
    QList<ShopPriceListRec> lists;
    QList<Json> rules;
};

// One line to price: a SKU in a quantity for a buyer at a place and a moment.
struct ShopPriceAsk {
    QString productid;
    QString skuid;
    QStringList categories;  // the product's category and its ancestors
    QStringList sections;    // the store's menu sections holding the product
    QString currency;
    QString base;                      // the SKU's price, minor units
    std::optional<QString> points;     // the SKU's own points price
    std::optional<QString> listPrice;  // the struck-through price shown beside it
    qint64 qtyMilli = 1000;
    QString locationid;  // "" or "0": online, no place
    qint64 channel = 1;
    ShopPriceBuyer buyer;
    qint64 atMs = 0;
    QString zone;     // the place's time zone, for the week and date conditions
    QString useDate;  // "yyyy-MM-dd" or ""
    QString lang = QStringLiteral("en");  // of the rules' names
    // What the picks add to one unit: {"kind", "id", "name", "each", "n"} each.
    Json adds = Json::array();
};

namespace shop_price_engine {

// The list that prices a place: of the lists that are on and bound to it, the
// first bound to it alone, else the first that shares it. None online.
const ShopPriceListRec* listFor(const ShopPriceBook& book, const QString& locationid);
// What a base price becomes under a list: base × adjust_bp / 10000, rounded
// half up to a whole multiple of round_to. "" when base is no whole number.
QString follow(const QString& base, const ShopPriceListRec& list);
bool covers(const Json& scope, const ShopPriceAsk& ask);
bool holds(const Json& cond, const ShopPriceAsk& ask);
// The breakdown of the line, as a quote's "price" and a simulation answer it.
Json breakdown(const ShopPriceAsk& ask, const ShopPriceBook& book);

// A positive or zero quantity of up to 12 whole digits and 3 decimals in thousandths.
std::optional<qint64> milli(const QString& qty);
QString qtyText(qint64 milli);

}  // namespace shop_price_engine

}  // namespace zk::peer
