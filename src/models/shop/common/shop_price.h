// A store's price lists, their SKU rows, its price rules with their conditions
// and action, and the buyer profile a price is simulated under. Every reader
// is lenient (shop_read): a wrong-typed or missing key reads as its default
// and never fails. Money is an integer text of minor units, percentages are
// integer basis points (10000 is 100 %).
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_values.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// The condition kinds the rule editor offers, in its order; each at most once a rule.
struct ShopCondKinds {
    static const QStringList& all();
};

// One weekly time segment of a "week" condition; e above 1440 ends the next day.
struct ShopCondSeg {
    qint64 d = 0;  // weekday 1 to 7
    qint64 s = 0;  // start minute of that day
    qint64 e = 0;  // end minute, s + 1 to s + 1440
    bool operator==(const ShopCondSeg&) const = default;
};

// One condition of a price rule: its JSON map as the server sent it, "t" the
// kind. Never changed in place; keys the client does not know survive a save.
class ShopPriceCond {
public:
    ShopPriceCond() = default;

    // A non-map reads as an empty map (whose kind is "").
    static ShopPriceCond fromJson(const Json& value);
    // A new condition of kind with the editor's starting values.
    static ShopPriceCond blank(const QString& kind);
    // A copy with the entries of changes (a map) added or replaced.
    ShopPriceCond copyWith(const Json& changes) const;

    const Json& json() const { return m_json; }
    QString kind() const { return str("t"); }

    // Missing and null give ""; numbers their decimal text.
    QString str(const char* key) const;
    // A list's entries as texts (null as ""); anything else gives nothing.
    QStringList strs(const char* key) const;
    // A list's entries as integers (fractions cut, texts parsed, else 0).
    QList<qint64> ints(const char* key) const;
    // One value as an integer; missing gives 0.
    qint64 num(const char* key) const;
    // The entries of "seg"; an entry that is no map gives (0, 0, 0).
    QList<ShopCondSeg> segs() const;

    bool operator==(const ShopPriceCond& o) const { return m_json == o.m_json; }

private:
    explicit ShopPriceCond(Json json) : m_json(std::move(json)) {}
    Json m_json = Json::object();
};

// One price list of a store.
struct ShopPriceList {
    QString plid;
    QString name;
    qint64 adjustBp = 10000;                   // "adjust_bp"
    QString roundTo = QStringLiteral("1");     // "round_to", minor units
    qint64 state = 1;
    QString version = QStringLiteral("0");
    QStringList locations;
    qint64 rows = 0;                           // read only

    static ShopPriceList fromJson(const Json& value);
    // Bound to exactly one location.
    bool exclusive() const { return locations.size() == 1; }
    bool operator==(const ShopPriceList&) const = default;
};

// One SKU row of a price list, read only.
struct ShopPriceItem {
    QString skuid;
    QString productid;
    QString title;
    QString specLabel;  // "spec_label"
    QString base;
    QString follow;     // the list's price when the row has none of its own
    std::optional<QString> price;   // none: follows the list
    std::optional<QString> points;  // none: no points price

    static ShopPriceItem fromJson(const Json& value);
    bool operator==(const ShopPriceItem&) const = default;
};

// One row as "/shop/pricelist/items_save" takes it; none goes as null.
struct ShopPriceItemRow {
    QString skuid;
    std::optional<QString> price;
    std::optional<QString> points;
    bool operator==(const ShopPriceItemRow&) const = default;
};

// The action kinds, in the order the rule editor offers them.
struct ShopActionTypes {
    static const QStringList& all();
    // "pct" and "points_pct" hold basis points.
    static bool usesBp(const QString& kind);
    // "points_set" and "points_pct" act on the points price.
    static bool points(const QString& kind);
};

// What a rule does to the price: a kind ("a") and its value as text.
struct ShopPriceAction {
    QString kind = QStringLiteral("pct");
    QString value;

    // The value from "price" (set), "amount" (minus, plus), "points" (points_set), else "bp".
    static ShopPriceAction fromJson(const Json& value);
    // {"a", one value key}; "bp" goes as an integer, 0 when the value is none.
    Json toJson() const;
    bool operator==(const ShopPriceAction&) const = default;
};

// One price rule of a store.
struct ShopPriceRule {
    QString ruleid = QStringLiteral("0");  // "0" until saved
    QString version = QStringLiteral("0");
    ShopLabels name;
    QString nameText;                       // "name_text", read only
    Json scope = Json{{"all", true}};       // an empty one reads as all
    QList<ShopPriceCond> conds;
    ShopPriceAction action;
    qint64 priority = 100;
    QString excl;
    bool stop = false;
    QString floor = QStringLiteral("0");
    qint64 startMs = 0;                     // 0: open
    qint64 endMs = 0;                       // 0: open
    qint64 state = 1;
    qint64 seq = 0;

    static ShopPriceRule fromJson(const Json& value);
    // The fourteen keys in their wire order, "name_text" left out.
    Json toJson() const;

    // The first of "products", "skus", "sections", "categories" the scope holds, else "all".
    QString scopeKind() const;
    // The ids under scopeKind(); none for "all".
    QStringList scopeIds() const;
    // The scope map of kind holding ids; {"all": true} for "all".
    static Json scopeOf(const QString& kind, const QStringList& ids);
    // "name_text", else the name in lang, fallback, then zh, en, ms.
    QString displayName(const QString& lang, const QString& fallback) const;

    bool operator==(const ShopPriceRule&) const = default;
};

// The buyer a price is simulated for.
struct ShopSimAs {
    bool guest = false;
    qint64 type = 1;
    qint64 rank = 0;
    bool pro = false;

    struct Changes {
        std::optional<bool> guest = std::nullopt;
        std::optional<qint64> type = std::nullopt;
        std::optional<qint64> rank = std::nullopt;
        std::optional<bool> pro = std::nullopt;
    };
    // A new profile with the given values replaced.
    ShopSimAs copy(const Changes& changes) const;
    // "guest", "type", "rank", "pro" in that order.
    Json toJson() const;
    bool operator==(const ShopSimAs&) const = default;
};

// What one simulation asks: a SKU of a product in a quantity for a buyer, at a
// place and a moment.
struct ShopSimQuery {
    ShopSimAs as;
    qint64 atMs = 0;
    QString locationid;
    QString productid;
    QString qty = QStringLiteral("1");  // decimal text
    QString skuid;
};

}  // namespace zk
