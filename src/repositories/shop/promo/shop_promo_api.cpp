/*
 * Turns each promotion or coupon call into one post and reads its answer. A public method builds
 * its JSON body with a plain helper, hands it with the path to call, and passes the map it gets
 * back to a model's fromJson, while start, stop and delete return that map as it is. Loudness is
 * chosen and failures become exceptions in call alone, so the code after its co_await runs only
 * for a success. The client keeps nothing but the post function, so no call depends on an earlier
 * one.
 */
#include "repositories/shop/promo/shop_promo_api.h"

#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_read.h"
#include "repositories/shop/common/shop_repository.h"

namespace zk {

namespace shop_promo_api_detail {

// Bodies are built outside the coroutines: g++ 12 cannot keep a braced JSON
// list alive across a suspension.
// The cursor goes only for a page after the first.
Json pageBody(Json head, const QString& cursor) {
    // An empty cursor leaves the key out: mineBody(2, "") sends {"tab": 2}, and mineBody(2, "x")
    // adds "cursor": "x".
    if (!cursor.isEmpty()) head["cursor"] = toStd(cursor);
    return head;
}

Json mineBody(int tab, const QString& cursor) {
    Json j = Json::object();
    j["tab"] = tab;
    return pageBody(std::move(j), cursor);
}

Json listBody(const QString& merchantid, int state, const QString& cursor) {
    Json j = Json::object();
    j["merchantid"] = toStd(merchantid);
    j["state"] = state;
    return pageBody(std::move(j), cursor);
}

Json promoBody(const QString& merchantid, const QString& promoid) {
    Json j = Json::object();
    j["merchantid"] = toStd(merchantid);
    j["promoid"] = toStd(promoid);
    return j;
}

Json versionedBody(const QString& merchantid, const ShopPromo& promo) {
    Json j = promoBody(merchantid, promo.promoid);
    // The version is taken from the caller's record and not read afresh, so the page must pass the
    // promotion as it loaded it.
    j["ver"] = promo.ver;
    return j;
}

Json storeBody(const QString& merchantid, const QString& productid) {
    Json j = Json::object();
    j["merchantid"] = toStd(merchantid);
    // Without a product the key is absent, which is not the same request as an empty productid.
    if (!productid.isEmpty()) j["productid"] = toStd(productid);
    return j;
}

Json pcouponBody(const QString& pcouponid) {
    Json j = Json::object();
    j["pcouponid"] = toStd(pcouponid);
    return j;
}

}  // namespace shop_promo_api_detail

ShopPCouponOffers ShopPCouponOffers::fromJson(const Json& value) {
    const Json& m = shop_read::map(value);
    // The type is tested first because get<bool> throws on a non-boolean; a 1 or the text "true"
    // therefore reads as not enabled.
    const Json& enabled = shop_read::at(m, "enabled");
    return {enabled.is_boolean() && enabled.get<bool>(),
            shop_read::listOf<ShopPCoupon>(shop_read::at(m, "items"), &ShopPCoupon::fromJson)};
}

ShopPromoApi ShopPromoApi::over(ShopRepository* repository) {
    return ShopPromoApi([repository](QString path, Json body, bool silent) {
        return repository->call(std::move(path), std::move(body), silent);
    });
}

bool ShopPromoApi::isLoud(const QString& path) {
    // Paths match whole and exactly. A write added to this client must be listed here too, or it
    // is posted silent and the transport does not show its failure.
    static const QStringList loud = {
        QStringLiteral("/shop/coupon/claim"),  QStringLiteral("/shop/pcoupon/claim"),
        QStringLiteral("/shop/m/promo/save"),  QStringLiteral("/shop/m/promo/start"),
        QStringLiteral("/shop/m/promo/stop"),  QStringLiteral("/shop/m/promo/delete"),
    };
    return loud.contains(path);
}

QCoro::Task<Json> ShopPromoApi::call(QString path, Json body) {
    // Looked up before path is moved into the post; afterwards its text is unspecified and a loud
    // call could go silent.
    const bool silent = !isLoud(path);
    const Result r = co_await m_post(std::move(path), std::move(body), silent);
    // Before the success test: a switched-off shop is never an ordinary failure.
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!r.isSuccess()) throw ShopPromoFailure(r.key(), r.message());
    // A success without a value, or with an array or text as its value, ends as {}, so callers can
    // look fields up without testing the type.
    const Json value = r.value().value_or(Json::object());
    co_return value.is_object() ? value : Json::object();
}

QCoro::Task<ShopMyCouponPage> ShopPromoApi::mine(int tab, QString cursor) {
    namespace d = shop_promo_api_detail;
    const Json value = co_await call(QStringLiteral("/shop/coupon/mine"), d::mineBody(tab, cursor));
    co_return ShopMyCouponPage::fromJson(value);
}

QCoro::Task<ShopPCouponOffers> ShopPromoApi::pcList() {
    const Json value = co_await call(QStringLiteral("/shop/pcoupon/list"), Json::object());
    co_return ShopPCouponOffers::fromJson(value);
}

QCoro::Task<ShopPromoClaimed> ShopPromoApi::pcClaim(QString pcouponid) {
    namespace d = shop_promo_api_detail;
    const Json value = co_await call(QStringLiteral("/shop/pcoupon/claim"), d::pcouponBody(pcouponid));
    co_return ShopPromoClaimed::fromJson(value);
}

QCoro::Task<ShopPromoPage> ShopPromoApi::mList(QString merchantid, int state, QString cursor) {
    namespace d = shop_promo_api_detail;
    const Json value = co_await call(QStringLiteral("/shop/m/promo/list"), d::listBody(merchantid, state, cursor));
    co_return ShopPromoPage::fromJson(value);
}

QCoro::Task<ShopPromo> ShopPromoApi::mGet(QString merchantid, QString promoid) {
    namespace d = shop_promo_api_detail;
    const Json value = co_await call(QStringLiteral("/shop/m/promo/get"), d::promoBody(merchantid, promoid));
    co_return ShopPromo::fromJson(value);
}

QCoro::Task<QString> ShopPromoApi::mSave(QString merchantid, ShopPromoSaveBody body) {
    const Json value = co_await call(QStringLiteral("/shop/m/promo/save"), body.toJson(merchantid));
    co_return shop_promo_read::text(shop_read::at(value, "promoid"));
}

QCoro::Task<Json> ShopPromoApi::mStart(QString merchantid, ShopPromo promo) {
    namespace d = shop_promo_api_detail;
    // The answer map goes back unparsed; a failure leaves as call's exception, so a returned map,
    // even an empty one, means the start succeeded.
    co_return co_await call(QStringLiteral("/shop/m/promo/start"), d::versionedBody(merchantid, promo));
}

QCoro::Task<Json> ShopPromoApi::mStop(QString merchantid, ShopPromo promo) {
    namespace d = shop_promo_api_detail;
    co_return co_await call(QStringLiteral("/shop/m/promo/stop"), d::versionedBody(merchantid, promo));
}

QCoro::Task<Json> ShopPromoApi::mDelete(QString merchantid, ShopPromo promo) {
    namespace d = shop_promo_api_detail;
    co_return co_await call(QStringLiteral("/shop/m/promo/delete"), d::versionedBody(merchantid, promo));
}

QCoro::Task<ShopPromoStoreView> ShopPromoApi::store(QString merchantid, QString productid) {
    namespace d = shop_promo_api_detail;
    const Json value = co_await call(QStringLiteral("/shop/promo/store"), d::storeBody(merchantid, productid));
    co_return ShopPromoStoreView::fromJson(value);
}

QCoro::Task<ShopPromoClaimed> ShopPromoApi::claim(QString merchantid, QString promoid) {
    namespace d = shop_promo_api_detail;
    // A store's coupon is named by merchant and promotion together, while pcClaim sends the
    // pcouponid alone.
    const Json value = co_await call(QStringLiteral("/shop/coupon/claim"), d::promoBody(merchantid, promoid));
    co_return ShopPromoClaimed::fromJson(value);
}

}  // namespace zk
