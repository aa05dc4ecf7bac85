// The client of the promotion and coupon calls: the buyer's coupons, the
// platform coupons a buyer may claim, both claims, a store's promotions and
// coupon offers, and the merchant's list, read, save, start, stop and delete.
// Every call throws ShopFeatureOffError for "feature.off" and ShopPromoFailure
// for any other failure. Claims and the merchant's writes go loud, so the
// transport has shown the server's message by the time they throw; the rest
// are silent.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/promo/shop_pcoupon.h"
#include "models/shop/promo/shop_promo.h"
#include "models/shop/promo/shop_promo_failure.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class ShopRepository;

// The platform coupons a buyer may claim; enabled only for the JSON true.
struct ShopPCouponOffers {
    bool enabled = false;
    QList<ShopPCoupon> items;
    static ShopPCouponOffers fromJson(const Json& value);
};

class ShopPromoApi {
public:
    // Posts below "/api/v1"; the body reaches the server with the host's "platform".
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;

    explicit ShopPromoApi(Post post) : m_post(std::move(post)) {}
    // Over the shop's poster, which adds "platform"; repository must outlive the client.
    static ShopPromoApi over(ShopRepository* repository);

    // The buyer's coupons of a tab; cursor "" for the first page.
    QCoro::Task<ShopMyCouponPage> mine(int tab, QString cursor = {});
    QCoro::Task<ShopPCouponOffers> pcList();
    QCoro::Task<ShopPromoClaimed> pcClaim(QString pcouponid);

    QCoro::Task<ShopPromoPage> mList(QString merchantid, int state, QString cursor = {});
    QCoro::Task<ShopPromo> mGet(QString merchantid, QString promoid);
    // The saved promotion's id; "" when the answer names none.
    QCoro::Task<QString> mSave(QString merchantid, ShopPromoSaveBody body);
    // Each sends the promotion's id and the version it was loaded with.
    QCoro::Task<Json> mStart(QString merchantid, ShopPromo promo);
    QCoro::Task<Json> mStop(QString merchantid, ShopPromo promo);
    QCoro::Task<Json> mDelete(QString merchantid, ShopPromo promo);

    // A store's promotions and coupon offers; productid only when not empty.
    QCoro::Task<ShopPromoStoreView> store(QString merchantid, QString productid = {});
    QCoro::Task<ShopPromoClaimed> claim(QString merchantid, QString promoid);

    // The six calls the transport posts loud.
    static bool isLoud(const QString& path);

private:
    // The answer's value as a map (an empty map for anything else).
    QCoro::Task<Json> call(QString path, Json body);

    Post m_post;
};

}  // namespace zk
