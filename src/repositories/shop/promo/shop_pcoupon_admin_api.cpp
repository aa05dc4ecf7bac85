/*
 * Lists, reads and changes platform coupons through two injected functions, one for posting and
 * one for step-up writes. Reads go out silently and either throw ShopPromoFailure or decode an
 * object. Saving, stopping and deleting pass through the step-up function and return a
 * WriteOutcome without throwing for a missing function.
 */
#include "repositories/shop/promo/shop_pcoupon_admin_api.h"

#include "core/net/base_repository.h"
#include "models/shop/common/shop_read.h"

namespace zk {

namespace shop_pcoupon_admin_api_detail {

Json listBody(const QString& cursor, int state) {
    Json j = Json::object();
    j["state"] = state;
    // An empty cursor is left out of the body, not sent as "".
    if (!cursor.isEmpty()) j["cursor"] = toStd(cursor);
    return j;
}

Json idBody(const QString& pcouponid) {
    Json j = Json::object();
    j["pcouponid"] = toStd(pcouponid);
    return j;
}

// Stop and delete send the "ver" of the coupon the caller holds, so pass the record as last read.
Json versionedBody(const ShopPCoupon& coupon) {
    Json j = idBody(coupon.pcouponid);
    j["ver"] = coupon.ver;
    return j;
}

// A free coroutine: its frame keeps its own copies, not a closure's.
QCoro::Task<Result> postVia(BaseRepository* repository, QString path, Json body, bool silent) {
    // Without a repository nothing is sent and the caller gets a default Result.
    if (!repository) co_return Result();
    co_return co_await repository->post(std::move(path), std::move(body), silent);
}

}  // namespace shop_pcoupon_admin_api_detail

ShopPCouponAdminApi::Post ShopPCouponAdminApi::httpPost(BaseRepository* repository) {
    return [repository](QString path, Json body, bool silent) {
        return shop_pcoupon_admin_api_detail::postVia(repository, std::move(path), std::move(body), silent);
    };
}

QCoro::Task<Json> ShopPCouponAdminApi::read(QString path, Json body) {
    // A client without a poster fails like a refused call, but with an empty key and message.
    if (!m_post) throw ShopPromoFailure({}, {});
    const Result r = co_await m_post(std::move(path), std::move(body), true);
    if (!r.isSuccess()) throw ShopPromoFailure(r.key(), r.message());
    const Json value = r.value().value_or(Json::object());
    // Anything but an object, such as null or a list, becomes {}, so the decoders always start
    // from an object.
    co_return value.is_object() ? value : Json::object();
}

QCoro::Task<WriteOutcome<Json>> ShopPCouponAdminApi::write(QString path, Json body) {
    // With no step-up function nothing is sent, and the outcome is the one for a user who left.
    if (!m_stepUp) co_return WriteOutcome<Json>::left();
    co_return co_await m_stepUp(std::move(path), std::move(body));
}

QCoro::Task<ShopPCouponPage> ShopPCouponAdminApi::list(QString cursor, int state) {
    namespace d = shop_pcoupon_admin_api_detail;
    const Json value = co_await read(QStringLiteral("/admin/shop/pcoupon/list"), d::listBody(cursor, state));
    co_return ShopPCouponPage::fromJson(value);
}

QCoro::Task<ShopPCoupon> ShopPCouponAdminApi::get(QString pcouponid) {
    namespace d = shop_pcoupon_admin_api_detail;
    const Json value = co_await read(QStringLiteral("/admin/shop/pcoupon/get"), d::idBody(pcouponid));
    co_return ShopPCoupon::fromJson(value);
}

QCoro::Task<WriteOutcome<QString>> ShopPCouponAdminApi::save(ShopPCouponSaveBody body) {
    const WriteOutcome<Json> reply = co_await write(QStringLiteral("/admin/shop/pcoupon/save"), body.toJson());
    // Turns the reply's JSON into the coupon's id, which is how the caller learns the id of a
    // saved coupon.
    co_return reply.map([](const Json& value) { return shop_promo_read::text(shop_read::at(value, "pcouponid")); });
}

QCoro::Task<WriteOutcome<Json>> ShopPCouponAdminApi::stop(ShopPCoupon coupon) {
    namespace d = shop_pcoupon_admin_api_detail;
    co_return co_await write(QStringLiteral("/admin/shop/pcoupon/stop"), d::versionedBody(coupon));
}

QCoro::Task<WriteOutcome<Json>> ShopPCouponAdminApi::remove(ShopPCoupon coupon) {
    namespace d = shop_pcoupon_admin_api_detail;
    co_return co_await write(QStringLiteral("/admin/shop/pcoupon/delete"), d::versionedBody(coupon));
}

}  // namespace zk
