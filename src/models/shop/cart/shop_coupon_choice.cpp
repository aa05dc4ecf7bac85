/*
 * Turns a buyer's coupon choice into text and JSON, and reads the coupon and promotion records of
 * a checkout preview. In both JSON forms an absent result means automatic, while wanting no coupon
 * is stated outright, as an empty array for a store and "0" for the platform. The text form holds
 * at most one id, so a choice of several doesn't survive value() followed by ofValue().
 */
#include "models/shop/cart/shop_coupon_choice.h"

#include "models/shop/common/shop_read.h"

namespace zk {

ShopCouponChoice ShopCouponChoice::ofValue(const QString& value) {
    if (value.isEmpty() || value == QLatin1String("auto")) return automatic();
    if (value == QLatin1String("none")) return noCoupon();
    return chosen({value});
}

ShopCouponChoice ShopCouponChoice::only(QStringList ids) {
    // Keeps a chosen choice from having no ids; value() would give an empty text for it, which
    // ofValue reads back as automatic.
    if (ids.isEmpty()) return noCoupon();
    return chosen(std::move(ids));
}

size_t qHash(const ShopCouponChoice& choice, size_t seed) noexcept {
    // Covers the same two members that equality compares, so equal choices hash alike. The order
    // of the ids counts in both.
    return qHashMulti(seed, int(choice.mode), choice.ids);
}

bool shopPos(const std::optional<ShopAmount>& amount) {
    if (!amount) return false;
    const std::optional<BigInt> v = amount->value();
    return v && v->sign() > 0;
}

QString ShopCouponChoice::value() const {
    switch (mode) {
    case Mode::automatic: return QStringLiteral("auto");
    case Mode::none: return QStringLiteral("none");
    case Mode::chosen: break;
    }
    return ids.isEmpty() ? QString() : ids.first();
}

std::optional<Json> ShopCouponChoice::storeJson() const {
    if (mode == Mode::automatic) return std::nullopt;
    // The ids are copied only for chosen; any left in a choice of mode none are not sent.
    Json out = Json::array();
    if (mode == Mode::chosen)
        for (const QString& id : ids) out.push_back(toStd(id));
    return out;
}

std::optional<Json> ShopCouponChoice::platformJson() const {
    if (mode == Mode::automatic) return std::nullopt;
    // The empty test must stay ahead of first(), which needs at least one id. Of several ids only
    // the first is sent.
    if (mode == Mode::none || ids.isEmpty()) return Json("0");
    return Json(toStd(ids.first()));
}

ShopCkPlatOffer ShopCkPlatOffer::fromJson(const Json& value) {
    namespace rd = shop_read;
    const Json& m = rd::map(value);
    ShopCkPlatOffer o;
    o.id = rd::str(rd::at(m, "id"));
    o.kind = rd::integer(rd::at(m, "kind"));
    o.name = rd::str(rd::at(m, "name"));
    o.rule = ShopPromoRule::fromJson(rd::at(m, "rule"));
    o.expireMs = rd::integer(rd::at(m, "expire_ms"));
    o.usable = rd::flag(rd::at(m, "usable"));
    o.reason = rd::str(rd::at(m, "reason"));
    o.amount = ShopAmount::maybe(rd::at(m, "amount"));
    return o;
}

ShopCkPlatform ShopCkPlatform::fromJson(const Json& value) {
    namespace rd = shop_read;
    const Json& m = rd::map(value);
    ShopCkPlatform p;
    p.enabled = rd::flag(rd::at(m, "enabled"));
    p.offers = rd::listOf<ShopCkPlatOffer>(rd::at(m, "offers"), ShopCkPlatOffer::fromJson);
    // Anything but an object leaves applied unset, so no applied offer can be told from one with
    // empty fields.
    if (rd::at(m, "applied").is_object()) p.applied = ShopCkPlatOffer::fromJson(rd::at(m, "applied"));
    return p;
}

ShopCkCoupon ShopCkCoupon::fromJson(const Json& value) {
    namespace rd = shop_read;
    const Json& m = rd::map(value);
    ShopCkCoupon c;
    c.couponid = rd::str(rd::at(m, "couponid"));
    c.name = rd::str(rd::at(m, "name"));
    c.rule = ShopPromoRule::fromJson(rd::at(m, "rule"));
    c.expireMs = rd::integer(rd::at(m, "expire_ms"));
    c.usable = rd::flag(rd::at(m, "usable"));
    c.reason = rd::str(rd::at(m, "reason"));
    c.selected = rd::flag(rd::at(m, "selected"));
    return c;
}

QList<ShopCkCoupon> ShopCkCoupon::listOf(const Json& value) {
    return shop_read::listOf<ShopCkCoupon>(value, ShopCkCoupon::fromJson);
}

ShopCkPromo ShopCkPromo::fromJson(const Json& value) {
    namespace rd = shop_read;
    const Json& m = rd::map(value);
    ShopCkPromo p;
    p.kind = rd::integer(rd::at(m, "kind"));
    // The fallback of 1, the store, matches the member's own default.
    p.payer = rd::intOr(m, "payer", 1);
    p.name = rd::str(rd::at(m, "name"));
    p.amount = ShopAmount::maybe(rd::at(m, "amount"));
    return p;
}

QList<ShopCkPromo> ShopCkPromo::listOf(const Json& value) {
    return shop_read::listOf<ShopCkPromo>(value, ShopCkPromo::fromJson);
}

}  // namespace zk
