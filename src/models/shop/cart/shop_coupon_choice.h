// What a buyer chose among coupons at checkout, and the promotion records a
// checkout preview carries per store and for the platform.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_amount.h"
#include "models/shop/promo/shop_promo_rule.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct ShopCouponChoice {
    enum class Mode { automatic = 0, none = 1, chosen = 2 };
    Mode mode = Mode::automatic;
    QStringList ids;  // only for chosen

    static ShopCouponChoice automatic() { return {}; }
    static ShopCouponChoice noCoupon() { return {Mode::none, {}}; }
    static ShopCouponChoice chosen(QStringList ids) { return {Mode::chosen, std::move(ids)}; }
    // "auto", "none" or one coupon id; an empty text reads as automatic (an empty
    // id would go out as a coupon named "").
    static ShopCouponChoice ofValue(const QString& value);
    // The ids as a chosen choice; none for an empty list.
    static ShopCouponChoice only(QStringList ids);

    bool isAuto() const { return mode == Mode::automatic; }
    // "auto", "none" or the first chosen id.
    QString value() const;
    // A store's "coupons": none for automatic, [] for none, else the ids.
    std::optional<Json> storeJson() const;
    // The request's "platform_coupon": none for automatic, "0" for none, else the id.
    std::optional<Json> platformJson() const;

    bool operator==(const ShopCouponChoice&) const = default;
};

size_t qHash(const ShopCouponChoice& choice, size_t seed = 0) noexcept;

// True when the amount is there and its value above zero; an unreadable one counts as zero.
bool shopPos(const std::optional<ShopAmount>& amount);

// One choosable row of the coupon pick sheet, built by its caller.
struct ShopCouponPickRow {
    QString value;     // what the sheet answers when the row is tapped
    QString title;
    QString subtitle;  // the rule text; may be empty
    QString reason;    // the reason key when not usable
    qint64 expireMs = 0;
    std::optional<ShopAmount> amount;
    bool usable = false;
};

struct ShopCkPlatOffer {
    QString id;
    qint64 kind = 0;
    QString name;
    ShopPromoRule rule;
    qint64 expireMs = 0;
    bool usable = false;
    QString reason;
    std::optional<ShopAmount> amount;
    static ShopCkPlatOffer fromJson(const Json& value);
};

struct ShopCkPlatform {
    bool enabled = false;
    QList<ShopCkPlatOffer> offers;
    std::optional<ShopCkPlatOffer> applied;
    static ShopCkPlatform fromJson(const Json& value);
};

struct ShopCkCoupon {
    QString couponid;
    QString name;
    ShopPromoRule rule;
    qint64 expireMs = 0;
    bool usable = false;
    QString reason;
    bool selected = false;
    static ShopCkCoupon fromJson(const Json& value);
    static QList<ShopCkCoupon> listOf(const Json& value);
};

struct ShopCkPromo {
    qint64 kind = 0;
    qint64 payer = 1;  // 1 the store, 2 the platform
    QString name;
    std::optional<ShopAmount> amount;
    static ShopCkPromo fromJson(const Json& value);
    static QList<ShopCkPromo> listOf(const Json& value);
};

}  // namespace zk
