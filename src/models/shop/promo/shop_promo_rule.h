// What a promotion, a store coupon and a platform coupon grant (the rule) and
// what they cover (the scope), the label keys of promotion kinds and states,
// and the lenient readers every promotion record is built with. The server
// alone applies a rule; the client only shows it.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_amount.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// A missing or wrong-typed key reads as its default, never as a failed parse.
namespace shop_promo_read {

// A map as it is; anything else as an empty map.
const Json& map(const Json& value);
// Absent and null give ""; any other value its printed form (12 -> "12").
QString text(const Json& value);
// An integer as it is; a fraction cut toward zero; anything else printed and
// read as a decimal integer; 0 when that fails.
qint64 integer(const Json& value);
// True only for true and the number 1.
bool flag(const Json& value);
// The elements of a list as texts, empty ones (and nulls) dropped.
QStringList ids(const Json& value);
// "next" of a page: "0" and "" both mean no further page and read as "".
QString cursor(const Json& page);

}  // namespace shop_promo_read

struct ShopPromoTier {
    ShopAmount min;
    ShopAmount off;
    // None unless value is a map whose "min" and "off" are both amount maps.
    static std::optional<ShopPromoTier> maybe(const Json& value);
};

struct ShopPromoGift {
    QString productid;
    QString skuid = QStringLiteral("0");  // "0": no particular SKU
    QString qty = QStringLiteral("1");
    static ShopPromoGift fromJson(const Json& value);
    // Exactly "productid", "skuid", "qty".
    Json toJson() const;
};

// At most one list is filled by the editors; all empty is the whole store (or,
// for a platform coupon, the whole platform).
struct ShopPromoScope {
    QStringList products;
    QStringList sections;
    QStringList cats;

    static ShopPromoScope fromJson(const Json& value);
    bool isEmpty() const { return products.isEmpty() && sections.isEmpty() && cats.isEmpty(); }
    // The first category id that is not a decimal integer; none when all are.
    // Editors refuse such a scope before saving.
    std::optional<QString> badCat() const;
    // Only the non-empty lists; "cats" as integers. An id that is no decimal
    // integer (badCat) goes as its text, never as 0 or left out.
    Json toJson() const;
};

// A category id as the server's integer: 1 to 18 ASCII digits; none otherwise.
std::optional<qint64> shopPromoCatId(const QString& id);

struct ShopPromoRule {
    std::optional<ShopAmount> min;  // none or zero: no minimum
    std::optional<ShopAmount> off;
    std::optional<qint64> bps;  // none when absent or null
    std::optional<ShopAmount> cap;
    QList<ShopPromoTier> tiers;  // malformed tiers are skipped
    QList<ShopPromoGift> gifts;

    static ShopPromoRule fromJson(const Json& value);
    // A minimum that is there and above zero.
    bool hasMin() const;
};

struct ShopPromoKind {
    // "spromo_kind_" and the kind clamped into 1..5.
    static QString labelKey(qint64 kind);
};

struct ShopPromoState {
    static constexpr qint64 notStarted = 1;
    static constexpr qint64 running = 2;
    static constexpr qint64 over = 3;
    // "spromo_state_" and the state clamped into 0..3.
    static QString labelKey(qint64 state);
};

}  // namespace zk
