// The platform coupon editor's save checks: what the form holds becomes a save
// body, or the first failing check as (field key, error key). Pure: the
// present time is handed in, nothing is sent.
#pragma once

#include "core/json.h"
#include "models/shop/promo/shop_pcoupon.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// The editor's inputs as typed (texts untrimmed).
struct ShopPCouponForm {
    QString name;
    QString asset = QStringLiteral("PTS");
    qint64 kind = 1;
    // Kind 1.
    QString min;
    QString off;
    QString cap;
    bool pctMode = false;
    QString pct;
    // Kind 2: (min, off) per row.
    QList<QPair<QString, QString>> tiers;
    QStringList cats;
    QString perUser = QStringLiteral("1");
    QString issueMax;
    QString validDays;
    qint64 startMs = 0;
    qint64 endMs = 0;
    // The coupon being edited; none for a new one.
    std::optional<ShopPCoupon> loaded;
};

struct ShopPCouponFault {
    QString field;  // "name", "asset", "min", "pct", "cap", "off", "valid_days", "issue_max", "tier<i>", "scope",
                    // "per_user", "period"
    QString key;    // the error's translation key
    bool operator==(const ShopPCouponFault&) const = default;
};

// Exactly one side is set.
struct ShopPCouponBuilt {
    std::optional<ShopPCouponSaveBody> body;
    std::optional<ShopPCouponFault> fault;
};

// The checks in their fixed order; the first failure ends the run.
ShopPCouponBuilt shopPCouponBuild(const ShopPCouponForm& form, qint64 nowMs);

// The asset input's filter: upper case, only A-Z and 0-9, at most 16.
QString shopPCouponAssetInput(const QString& typed);

}  // namespace zk
