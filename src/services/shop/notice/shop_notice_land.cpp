/*
 * Turns a shop notice, tapped or pushed, into a route with parameters and opens it. A push is
 * first checked and reshaped into a landing request; shopNoticeTarget then picks a rule from a
 * fixed table, and shopNoticeLand pushes the route that rule returns. The rules only compute a
 * target and check ids before using them, so a notice with missing ids still lands on a page.
 */
#include "services/shop/notice/shop_notice_land.h"

#include "routing/navigation.h"

#include <QDebug>

#include <exception>
#include <functional>
#include <utility>

namespace zk {

namespace shop_notice_land_detail {

using Rule = ShopNoticeTarget (*)(const ShopNoticeLandReq&);

ShopNoticeTarget home() {
    return {RouteId::shopHome, {}};
}

ShopNoticeTarget order(const ShopNoticeLandReq& r) {
    // Both ids are needed for the order page, and one bad id is enough to fall back to the list.
    if (!shopNoticeIdOk(r.land.merchantid) || !shopNoticeIdOk(r.land.orderid)) return {RouteId::shopOrders, {}};
    return {RouteId::shopOrder,
            {{QStringLiteral("merchantid"), r.land.merchantid}, {QStringLiteral("orderid"), r.land.orderid}}};
}

ShopNoticeTarget store(const ShopNoticeLandReq& r) {
    if (!shopNoticeIdOk(r.land.merchantid)) return home();
    return {RouteId::shopStore, {{QStringLiteral("merchantid"), r.land.merchantid}}};
}

ShopNoticeTarget coupons(const ShopNoticeLandReq&) {
    return {RouteId::shopCoupons, {}};
}

// Unlike the other rules with parameters, this one uses the notice's own id and ignores the
// landing ids.
ShopNoticeTarget bcast(const ShopNoticeLandReq& r) {
    if (!shopNoticeIdOk(r.noticeid)) return home();
    return {RouteId::shopBcast, {{QStringLiteral("noticeid"), r.noticeid}}};
}

ShopNoticeTarget toHome(const ShopNoticeLandReq&) {
    return home();
}

ShopNoticeTarget product(const ShopNoticeLandReq& r) {
    if (!shopNoticeIdOk(r.land.merchantid) || !shopNoticeIdOk(r.land.refid)) return home();
    // The landing's refid travels under the name productid here, and as category in the category
    // rule.
    return {RouteId::shopProduct,
            {{QStringLiteral("merchantid"), r.land.merchantid}, {QStringLiteral("productid"), r.land.refid}}};
}

ShopNoticeTarget category(const ShopNoticeLandReq& r) {
    if (!shopNoticeIdOk(r.land.refid)) return home();
    return {RouteId::shopBrowse, {{QStringLiteral("category"), r.land.refid}}};
}

// Built on first use and shared afterwards. A new landing needs a row here, otherwise it goes to
// the shop home.
const QMap<QString, Rule>& lands() {
    static const QMap<QString, Rule> table{
        {QStringLiteral("shop_order"), &order},       {QStringLiteral("shop_benefit"), &order},
        {QStringLiteral("shop_store_new"), &store},   {QStringLiteral("shop_store_promo"), &store},
        {QStringLiteral("shop_my_coupon"), &coupons}, {QStringLiteral("shop_bcast"), &bcast},
        {QStringLiteral("shop_home"), &toHome},       {QStringLiteral("shop_store"), &store},
        {QStringLiteral("shop_product"), &product},   {QStringLiteral("shop_pcoupon"), &coupons},
        {QStringLiteral("shop_category"), &category},
    };
    return table;
}

// Returns a reference in every case: to the member, or to a static null value when the member is
// absent or value is no object. The result is valid only as long as value is.
const Json& at(const Json& value, const char* key) {
    static const Json none;
    if (!value.is_object()) return none;
    auto it = value.find(key);
    return it == value.end() ? none : *it;
}

}  // namespace shop_notice_land_detail

ShopNoticeTarget shopNoticeTarget(const ShopNoticeLandReq& request) {
    namespace d = shop_notice_land_detail;
    const auto& table = d::lands();
    auto it = table.constFind(request.key);
    // An empty or unknown key falls through to the landing kind. A known key decides alone:
    // "shop_store" with a bad merchantid goes home, and the kind is not tried.
    if (it == table.cend()) it = table.constFind(request.land.kind);
    if (it == table.cend()) return d::home();
    return (*it.value())(request);
}

std::optional<ShopNoticeLandReq> shopNoticeFromPush(const Json& data) {
    namespace d = shop_notice_land_detail;
    if (!data.is_object()) return std::nullopt;
    const QString noticeid = shop_notice_read::text(d::at(data, "noticeid"));
    if (!shopNoticeIdOk(noticeid)) return std::nullopt;
    // The category only decides whether the push is accepted; it is not carried into the request.
    if (!shopMsgCatOf(shop_notice_read::text(d::at(data, "cat")))) return std::nullopt;
    QString refid;
    // The first usable id wins, and "0" counts as none: refid "0", productid "17" and promoid "5"
    // give "17".
    for (const char* key : {"refid", "productid", "promoid"}) {
        const QString v = shop_notice_read::text(d::at(data, key));
        if (!v.isEmpty() && v != QLatin1String("0")) {
            refid = v;
            break;
        }
    }
    Json copy = data;
    // Written even when no id was found, so a "0" in the push does not reach the landing as an id.
    copy["refid"] = toStd(refid);
    ShopNoticeLandReq out;
    out.key = shop_notice_read::text(d::at(data, "key"));
    out.land = ShopNoticeLandTo::fromJson(copy);
    out.noticeid = noticeid;
    return out;
}

// The request is taken by value because the coroutine may outlive the caller's copy.
QCoro::Task<> shopNoticeLand(ShopNoticeLandReq request) {
    const ShopNoticeTarget target = shopNoticeTarget(request);
    RouteQuery query;
    for (auto it = target.parameters.cbegin(); it != target.parameters.cend(); ++it)
        query.append({it.key(), it.value()});
    try {
        auto pushing = pushRoute(target.route, query);
        co_await pushing;
    } catch (const std::exception& e) {
        // A failed landing is logged and the task still completes normally, so callers need no
        // handler.
        qInfo().noquote() << "shop notice: landing failed:" << e.what();
    }
}

}  // namespace zk
