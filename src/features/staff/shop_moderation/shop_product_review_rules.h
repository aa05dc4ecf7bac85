// The product submission review's rules: what the flow form names, the six
// fields compared with the live revision, whether the pictures changed, which
// gate holds approve back, and the reject reasons' labels.
#pragma once

#include "core/json.h"
#include "models/staff/shop_admin/shop_product_mod_records.h"
#include "services/flow/engine/flow_registries.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// The form's "ref" when it is a map, else the form itself.
Json shopFlowRefForm(const Json& form);

// The store, product and revision a submission names; revision 0 asks for the server's default.
struct ShopProductReviewRef {
    QString merchantid;
    QString productid;
    qint64 rev = 0;
    bool operator==(const ShopProductReviewRef&) const = default;
};
ShopProductReviewRef shopProductReviewRef(const Json& instanceData);

struct ShopReviewDiff {
    QString key;
    QString label;  // translated
    QString value;
    std::optional<QString> was;  // none without a live revision
    bool changed() const { return was && *was != value; }
};

// title, subtitle, price, skus, attrs and desc, always six and in that order.
QList<ShopReviewDiff> shopReviewDiffs(const AdminProductDetail& submitted, const AdminProductDetail* live);
// "—" without a price range, else the range of its minor-unit texts.
QString shopReviewPrice(const AdminProductDetail& detail);
// The storage keys of the pictures, then the description's, in order.
QStringList shopReviewMediaKeys(const AdminProductDetail& detail);
// False without a live revision; a reordering counts as a change.
bool shopReviewMediaChanged(const AdminProductDetail& submitted, const AdminProductDetail* live);

struct ShopReviewGateState {
    bool selfReview = false;
    bool loading = false;
    bool loaded = false;  // the submitted revision is at hand
    int failedMedia = 0;
    int pendingMedia = 0;
};
// The first gate that applies; none frees approve.
std::optional<FlowApproveGate> shopReviewGate(const ShopReviewGateState& state);
FlowApproveGate shopProductApproveGateWait();

// 1 to 5 and 9 are the product's own reasons; any other code the engine's label.
QString shopProductRejectLabel(int code);

}  // namespace zk
