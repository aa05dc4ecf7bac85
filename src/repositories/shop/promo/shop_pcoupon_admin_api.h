// The staff client of platform coupons ("/admin/shop/pcoupon/..."). Reads post
// silently and throw ShopPromoFailure (also for "feature.off"); writes run
// through the staff step-up, which answers the server's verification plan,
// and never throw: they answer none or false after the transport or the
// dialog has told the user.
#pragma once

#include "core/json.h"
#include "core/result.h"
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
    // The staff step-up runner (runStepUp): the accepted answer's value map,
    // or none when the call failed (onFail gets the Result) or was left.
    using StepUp =
        std::function<QCoro::Task<std::optional<Json>>(QString path, Json body, std::function<void(const Result&)>)>;

    ShopPCouponAdminApi(Post post, StepUp stepUp) : m_post(std::move(post)), m_stepUp(std::move(stepUp)) {}
    // Plain posts through a repository that must outlive the client.
    static Post httpPost(BaseRepository* repository);

    // state 0 for all, 1 to 3 for one; cursor only when not empty.
    QCoro::Task<ShopPCouponPage> list(QString cursor, int state);
    QCoro::Task<ShopPCoupon> get(QString pcouponid);
    // The saved coupon's id ("" when the answer names none); none when the call
    // failed (onFail gets the server's key) or the verification was left.
    QCoro::Task<std::optional<QString>> save(ShopPCouponSaveBody body, std::function<void(QString key)> onFail = {});
    // True when the call went through.
    QCoro::Task<bool> stop(ShopPCoupon coupon);
    QCoro::Task<bool> remove(ShopPCoupon coupon);

private:
    QCoro::Task<Json> read(QString path, Json body);
    QCoro::Task<std::optional<Json>> write(QString path, Json body, std::function<void(const Result&)> onFail);

    Post m_post;
    StepUp m_stepUp;
};

}  // namespace zk
