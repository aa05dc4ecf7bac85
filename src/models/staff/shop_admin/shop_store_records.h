// The marketplace's store list as the store administration reads it: the
// filter it posts, one store of a page and one store's detail.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_license.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_pay_method.h"
#include "models/shop/common/shop_place.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

// Kind 0 is every kind, state -1 every state, sample 0 no sampling, and
// restricted false every visibility: the store administration's default.
struct ShopStoreFilter {
    qint64 kind = 0;
    qint64 state = -1;
    qint64 sample = 0;
    bool restricted = false;

    // The fields given replace this filter's; the others stay.
    ShopStoreFilter copy(std::optional<qint64> kind = {}, std::optional<bool> restricted = {},
                         std::optional<qint64> sample = {}, std::optional<qint64> state = {}) const;
    // The filter groups away from the default, 0 to 4, for the filter button.
    int activeCount() const;
    bool operator==(const ShopStoreFilter&) const = default;
};

// Store kinds and states as the moderation uses them.
inline constexpr qint64 kShopKindOfficial = 3;
inline constexpr qint64 kShopStateBanned = 3;
// The reasons a ban is given with, in the order they are offered.
const QStringList& shopBanReasons();
// What staff read a store's kind (1 to 3, any other "shopops_other") and a
// restricted audience by: about the store, not in the merchant's own words
// ("Myself", "A group I run").
QString shopStaffKindKey(qint64 kind);
QString shopStaffRestrictedKey();

struct ShopStoreRow {
    QString merchantid;
    QString name;
    qint64 kind = 0;
    QString ownerSn;
    qint64 state = 0;
    qint64 vis = 0;
    QString country;
    qint64 createMs = 0;

    static ShopStoreRow fromJson(const Json& value);
};

struct ShopStorePage {
    QList<ShopStoreRow> rows;
    QString next;  // "" on the last page
};

struct ShopStoreDetail {
    ShopManage store;  // the whole reply read as the store's own record
    QList<ShopLocation> locations;
    ShopVisibility visibility;
    qint64 staffCount = 0;
    QString ownerSn;
    QList<ShopPayMethod> payMethods;
    QList<ShopLicense> licenses;
    ShopLicenseKinds kinds;
    // The clone jobs as sent; their record belongs to the clone administration.
    QList<Json> cloneJobs;

    // nowMs: when the reply is read, which the pay methods' live times count from.
    static ShopStoreDetail fromJson(const Json& value, qint64 nowMs = 0);
    bool banned() const { return store.state == kShopStateBanned; }
};

}  // namespace zk
