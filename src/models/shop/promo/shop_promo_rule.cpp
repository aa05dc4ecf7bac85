/*
 * Holds the lenient JSON readers shared by the promotion and platform coupon records, and reads
 * the rules, tiers, gifts and scopes those records carry. Ids are kept as texts on the client
 * whatever their JSON type was. ShopPromoScope::toJson turns category ids back into integers on
 * the way out, with shopPromoCatId deciding which ones qualify. The same function backs badCat, so
 * what an editor refuses and what is sent as text cannot drift apart. The label keys at the end
 * map kinds and states to translatable texts.
 */
#include "models/shop/promo/shop_promo_rule.h"

#include "core/text/big_int.h"
#include "core/text/code_key.h"
#include "models/shop/common/shop_read.h"

#include <algorithm>
#include <limits>

namespace zk {

namespace shop_promo_read {

const Json& map(const Json& value) { return shop_read::map(value); }

QString text(const Json& value) { return shop_read::str(value); }

qint64 integer(const Json& value) {
    if (value.is_number() || value.is_null()) return shop_read::integer(value);
    // Texts are decimal only: "0x10" is no number here.
    bool ok = false;
    // " 42 " gives 42, while "4.5" and a text too large for 64 bits fail to convert and give 0.
    const qint64 v = text(value).trimmed().toLongLong(&ok, 10);
    return ok ? v : 0;
}

bool flag(const Json& value) { return shop_read::flag(value); }

// Order and duplicates are kept. Numbers become texts, so [12, "", "7"] reads as "12", "7".
QStringList ids(const Json& value) {
    QStringList out;
    for (const Json& item : shop_read::list(value)) {
        const QString id = text(item);
        if (!id.isEmpty()) out.append(id);
    }
    return out;
}

// A numeric 0 is covered too, since it is printed as "0" before the comparison.
QString cursor(const Json& page) {
    const QString next = text(shop_read::at(page, "next"));
    return next == QLatin1String("0") ? QString() : next;
}

}  // namespace shop_promo_read

namespace shop_promo_rule_detail {

namespace rd = shop_promo_read;

// A text under key, or fallback when the text is empty.
QString textOr(const Json& m, const char* key, const QString& fallback) {
    // Only an empty text falls back: a "qty" of 0 is printed as "0" and stays, while a missing one
    // becomes "1".
    const QString s = rd::text(shop_read::at(m, key));
    return s.isEmpty() ? fallback : s;
}

// Product and section ids stay texts in the JSON, unlike category ids, which
// ShopPromoScope::toJson sends as integers.
Json idArray(const QStringList& ids) {
    Json out = Json::array();
    for (const QString& id : ids) out.push_back(toStd(id));
    return out;
}

}  // namespace shop_promo_rule_detail

std::optional<ShopPromoTier> ShopPromoTier::maybe(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const std::optional<ShopAmount> min = ShopAmount::maybe(shop_read::at(value, "min"));
    const std::optional<ShopAmount> off = ShopAmount::maybe(shop_read::at(value, "off"));
    if (!min || !off) return std::nullopt;
    return ShopPromoTier{*min, *off};
}

ShopPromoGift ShopPromoGift::fromJson(const Json& value) {
    namespace d = shop_promo_rule_detail;
    const Json& m = shop_promo_read::map(value);
    ShopPromoGift g;
    g.productid = shop_promo_read::text(shop_read::at(m, "productid"));
    g.skuid = d::textOr(m, "skuid", QStringLiteral("0"));
    g.qty = d::textOr(m, "qty", QStringLiteral("1"));
    return g;
}

Json ShopPromoGift::toJson() const {
    return Json{{"productid", toStd(productid)}, {"skuid", toStd(skuid)}, {"qty", toStd(qty)}};
}

std::optional<qint64> shopPromoCatId(const QString& id) {
    // Eighteen digits is the longest length that always fits a qint64, so the conversion at the
    // end cannot overflow and needs no check. Leading zeros pass: "007" gives 7.
    if (id.isEmpty() || id.size() > 18) return std::nullopt;
    // Compares with '0' and '9' because QChar::isDigit would also accept digits of other scripts.
    for (QChar c : id)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    return id.toLongLong();
}

ShopPromoScope ShopPromoScope::fromJson(const Json& value) {
    const Json& m = shop_promo_read::map(value);
    ShopPromoScope s;
    s.products = shop_promo_read::ids(shop_read::at(m, "products"));
    s.sections = shop_promo_read::ids(shop_read::at(m, "sections"));
    s.cats = shop_promo_read::ids(shop_read::at(m, "cats"));
    return s;
}

// An empty id counts as bad and is returned as "", so callers must test whether the optional is
// set, not whether its text is empty.
std::optional<QString> ShopPromoScope::badCat() const {
    for (const QString& id : cats)
        if (!shopPromoCatId(id)) return id;
    return std::nullopt;
}

Json ShopPromoScope::toJson() const {
    namespace d = shop_promo_rule_detail;
    Json out = Json::object();
    if (!products.isEmpty()) out["products"] = d::idArray(products);
    if (!sections.isEmpty()) out["sections"] = d::idArray(sections);
    // Cats of "12" and "x" become [12, "x"]. An empty scope adds no key at all, and the resulting
    // {} stands for the whole store or platform.
    if (!cats.isEmpty()) {
        Json list = Json::array();
        for (const QString& id : cats) {
            const std::optional<qint64> n = shopPromoCatId(id);
            // Sent as it is, so the server refuses it rather than reading category 0.
            if (n) list.push_back(*n);
            else list.push_back(toStd(id));
        }
        out["cats"] = std::move(list);
    }
    return out;
}

ShopPromoRule ShopPromoRule::fromJson(const Json& value) {
    const Json& m = shop_promo_read::map(value);
    ShopPromoRule r;
    r.min = ShopAmount::maybe(shop_read::at(m, "min"));
    r.off = ShopAmount::maybe(shop_read::at(m, "off"));
    // The presence check keeps a "bps" of 0 apart from none at all; the integer reader alone would
    // give 0 for both.
    if (shop_read::has(m, "bps")) r.bps = shop_promo_read::integer(shop_read::at(m, "bps"));
    r.cap = ShopAmount::maybe(shop_read::at(m, "cap"));
    for (const Json& t : shop_read::list(shop_read::at(m, "tiers")))
        if (const std::optional<ShopPromoTier> tier = ShopPromoTier::maybe(t)) r.tiers.append(*tier);
    r.gifts = shop_read::listOf<ShopPromoGift>(shop_read::at(m, "gifts"), &ShopPromoGift::fromJson);
    return r;
}

// An amount whose value cannot be read counts as no minimum, just like a zero or negative one.
bool ShopPromoRule::hasMin() const {
    if (!min) return false;
    const std::optional<BigInt> v = min->value();
    return v && *v > 0;
}

// Kind 0, which an absent key reads as, gets the key of kind 1, and 9 gets that of kind 5.
QString ShopPromoKind::labelKey(qint64 kind) {
    return codeKey(QLatin1String("spromo_kind_"), kind, 1, 5);
}

// Unlike kinds, 0 has a key of its own. A state of 8 is labelled like 3, yet ShopPromoActs::of
// allows nothing for it.
QString ShopPromoState::labelKey(qint64 state) {
    return codeKey(QLatin1String("spromo_state_"), state, 0, 3);
}

}  // namespace zk
