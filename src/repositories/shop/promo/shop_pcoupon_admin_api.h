// The staff client of platform coupons ("/admin/shop/pcoupon/..."). Reads post
// silently and throw ShopPromoFailure (also for "feature.off"); writes run
// through the staff step-up, which answers the server's verification plan,
// and never throw: they answer their outcome.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/write_outcome.h"
#include "models/shop/promo/shop_pcoupon.h"
#include "models/shop/promo/shop_promo_failure.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class BaseRepository;

class ShopPCouponAdminApi {
public:
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;
    // The staff step-up (stepUpWrite).
    using StepUp = std::function<QCoro::Task<WriteOutcome<Json>>(QString path, Json body)>;

    ShopPCouponAdminApi(Post post, StepUp stepUp) : m_post(std::move(post)), m_stepUp(std::move(stepUp)) {}
    // Plain posts through a repository that must outlive the client.
    static Post httpPost(BaseRepository* repository);

    // state 0 for all, 1 to 3 for one; cursor only when not empty.
    QCoro::Task<ShopPCouponPage> list(QString cursor, int state);
    QCoro::Task<ShopPCoupon> get(QString pcouponid);
    // Done with the saved coupon's id ("" when the answer names none).
    QCoro::Task<WriteOutcome<QString>> save(ShopPCouponSaveBody body);
    // Done with the answer's value map.
    QCoro::Task<WriteOutcome<Json>> stop(ShopPCoupon coupon);
    QCoro::Task<WriteOutcome<Json>> remove(ShopPCoupon coupon);

private:
    QCoro::Task<Json> read(QString path, Json body);
    QCoro::Task<WriteOutcome<Json>> write(QString path, Json body);

    Post m_post;
    StepUp m_stepUp;
};

}  // namespace zk
