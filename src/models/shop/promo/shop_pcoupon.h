// Platform coupons: the record the server reports, the body staff save one
// with, the two kinds and what a coupon's state allows at a given moment.
// Amounts are whole numbers of an asset ("PTS" unless staff chose another).
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_amount.h"
#include "models/shop/promo/shop_promo_rule.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct ShopPCoupon {
    QString pcouponid;
    qint64 kind = 0;  // 1 claimed by the buyer, 2 joined automatically
    QString name;
    ShopPromoRule rule;  // gifts unused
    QStringList cats;    // empty: the whole platform
    qint64 validDays = 0;
    qint64 perUser = 0;
    qint64 startMs = 0;
    qint64 endMs = 0;
    qint64 state = 0;
    qint64 ver = 0;
    std::optional<ShopAmount> budget;
    std::optional<ShopAmount> used;
    qint64 issueMax = 0;  // 0: no limit
    qint64 issued = 0;
    std::optional<Json> budgetForm;  // a map; present when a budget may be requested

    // Never fails: anything that is not a map reads as an empty one.
    static ShopPCoupon fromJson(const Json& value);
    // The asset of "budget", else of "used", else "asset" of "budget_form"; "" when none tells.
    QString asset() const;
    // The kind its rule is worded as: 2 for platform kind 2, else 1.
    qint64 ruleKind() const { return kind == 2 ? 2 : 1; }
};

struct ShopPCouponKind {
    // "spromo_pkind_" and the kind clamped into 1..2.
    static QString labelKey(qint64 kind);
};

// What staff may do with a coupon now. nowMs is the caller's clock.
struct ShopPCouponActs {
    bool save = false;
    bool budgetRequest = false;
    bool stop = false;
    bool remove = false;
    bool deleteLocked = false;

    static ShopPCouponActs of(const ShopPCoupon& coupon, qint64 nowMs);
    // A coupon not saved yet.
    static ShopPCouponActs fresh() { return {true, false, false, false, false}; }
    bool operator==(const ShopPCouponActs&) const = default;
};

// What staff save. Digit texts in cond and action are shopPointsParse's.
struct ShopPCouponSaveBody {
    QString pcouponid = QStringLiteral("0");  // "0" for a new coupon
    QString name;
    QString asset;
    qint64 ver = 0;
    qint64 kind = 1;
    qint64 perUser = 0;
    qint64 issueMax = 0;
    qint64 startMs = 0;
    qint64 endMs = 0;
    Json cond = Json::object();    // "min" and "valid_days" (kind 1 only), "scope"
    Json action = Json::object();  // "off" | "bps" (+"cap") | "tiers"

    // All eleven keys, always, in the order "pcouponid", "ver", "kind", "name",
    // "cond", "action", "asset", "per_user", "issue_max", "start_ms", "end_ms".
    // Name and asset trimmed; "scope" always in cond; a kind-2 body carries
    // issue_max 0 and neither "min" nor "valid_days".
    Json toJson() const;
};

// One page of the staff list.
struct ShopPCouponPage {
    QList<ShopPCoupon> items;
    QString next;  // "" at the end
    static ShopPCouponPage fromJson(const Json& value);
};

}  // namespace zk
