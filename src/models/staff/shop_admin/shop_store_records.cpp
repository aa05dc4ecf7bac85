/*
 * Parses the store administration's list rows and store details, and supplies the filter's copy
 * and count along with the text keys staff see. A detail is assembled from one reply: the shared
 * shop types parse their own parts, and the remaining plain values are read here through the
 * shop_admin_read helpers.
 */
#include "models/staff/shop_admin/shop_store_records.h"

#include "models/staff/shop_admin/shop_admin_read.h"

namespace zk {

ShopStoreFilter ShopStoreFilter::copy(std::optional<qint64> kind_, std::optional<bool> restricted_,
                                      std::optional<qint64> sample_, std::optional<qint64> state_) const {
    ShopStoreFilter f = *this;
    if (kind_) f.kind = *kind_;
    if (restricted_) f.restricted = *restricted_;
    if (sample_) f.sample = *sample_;
    if (state_) f.state = *state_;
    return f;
}

int ShopStoreFilter::activeCount() const {
    // State is compared with -1 because 0 is a real choice that counts as a filter. Kind 3, state
    // -1, sample 0 and restricted on give 1 + 0 + 0 + 1 = 2.
    return int(kind != 0) + int(state != -1) + int(sample > 0) + int(restricted);
}

const QStringList& shopBanReasons() {
    static const QStringList reasons{QStringLiteral("fraud"), QStringLiteral("prohibited"), QStringLiteral("complaint"),
                                     QStringLiteral("counterfeit"), QStringLiteral("other")};
    return reasons;
}

// A kind outside 1 to 3 still gets a key, so a row with an unexpected kind has something to show.
QString shopStaffKindKey(qint64 kind) {
    switch (kind) {
        case 1: return QStringLiteral("shopm_store_kind_1");
        case 2: return QStringLiteral("shopm_store_kind_2");
        case kShopKindOfficial: return QStringLiteral("shopm_store_kind_3");
        default: return QStringLiteral("shopops_other");
    }
}

QString shopStaffRestrictedKey() { return QStringLiteral("shopm_store_vis_restricted"); }

ShopStoreRow ShopStoreRow::fromJson(const Json& value) {
    namespace rd = shop_admin_read;
    ShopStoreRow r;
    r.merchantid = rd::text(rd::at(value, "merchantid"));
    r.name = rd::text(rd::at(value, "name"));
    r.kind = rd::integer(rd::at(value, "kind"));
    r.ownerSn = rd::text(rd::at(value, "owner_sn"));
    r.state = rd::integer(rd::at(value, "state"));
    r.vis = rd::integer(rd::at(value, "vis"));
    r.country = rd::text(rd::at(value, "country"));
    r.createMs = rd::integer(rd::at(value, "create_ms"));
    return r;
}

ShopStoreDetail ShopStoreDetail::fromJson(const Json& raw, qint64 nowMs) {
    namespace rd = shop_admin_read;
    const Json& value = rd::map(raw);
    ShopStoreDetail d;
    // The store's own fields sit at the top level beside "locations" and the rest, so the same map
    // is parsed here and searched again below.
    d.store = ShopManage::fromJson(value);
    for (const Json& l : rd::list(rd::at(value, "locations"))) d.locations.append(ShopLocation::fromJson(rd::map(l)));
    d.visibility = ShopVisibility::fromJson(rd::map(rd::at(value, "visibility")));
    d.staffCount = rd::integer(rd::at(value, "staff_count"));
    d.ownerSn = rd::text(rd::at(value, "owner_sn"));
    // The one part that depends on time; a caller that leaves out nowMs passes 0 on to the pay
    // methods.
    for (const Json& p : rd::list(rd::at(value, "paymethods"))) d.payMethods.append(ShopPayMethod::fromJson(rd::map(p), nowMs));
    for (const Json& l : rd::list(rd::at(value, "licenses"))) d.licenses.append(ShopLicense::fromJson(rd::map(l)));
    d.kinds = ShopLicenseKinds::fromJson(rd::at(value, "kinds"));
    // Kept as raw JSON, one entry for each element sent.
    for (const Json& j : rd::list(rd::at(value, "clone_jobs"))) d.cloneJobs.append(rd::map(j));
    return d;
}

}  // namespace zk
