/*
 * Reads a store's pay methods from the server and gives each one its title, its icon kind and the
 * text for why it cannot be used. The three display functions work on a method or reason alone and
 * need no repository. Titles and icons both switch on the method's number, so a new number needs a
 * case in each.
 */
#include "services/shop_price/shop_store_pay.h"

#include "core/translator.h"
#include "models/shop/shop_query.h"
#include "repositories/shop/shop_repository.h"

#include <algorithm>

namespace zk {

namespace shop_store_pay_detail {

// Out-of-range kinds are pulled to the nearest label, so 0 reads "shoppay_kind_1" and 9 reads
// "shoppay_kind_5".
QString kindLabel(qint64 kind) { return zk::tr(QStringLiteral("shoppay_kind_") + QString::number(std::clamp<qint64>(kind, 1, 5))); }

}  // namespace shop_store_pay_detail

QCoro::Task<QList<ShopPayMethod>> shopReadStorePayMethods(ShopRepository& repository, QString merchantid,
                                                          QString locationid) {
    // An empty location id is sent as "0", so the field is not blank in the request.
    Json body{{"merchantid", toStd(merchantid)}, {"locationid", toStd(locationid.isEmpty() ? QStringLiteral("0") : locationid)}};
    const Result r = co_await repository.call(QStringLiteral("/shop/paymethod/list"), std::move(body));
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!r.isSuccess()) throw ShopManageError(r);
    co_return ShopPayMethod::listOf(r.value().value_or(Json::object()));
}

// Missing parts are left out together with their separator: symbol "ABC" on network "Net" gives
// "ABC · Net", and without a network just "ABC".
QString shopPayMethodTitle(const ShopPayMethod& method) {
    namespace d = shop_store_pay_detail;
    switch (method.method) {
        case 1: return method.asset.isEmpty() ? d::kindLabel(1) : d::kindLabel(1) + QLatin1Char(' ') + method.asset;
        case 3: {
            const QString coin = method.symbol.isEmpty() ? d::kindLabel(3) : method.symbol;
            return method.networkName.isEmpty() ? coin : coin + QStringLiteral(" · ") + method.networkName;
        }
        case 5: return method.qrLabel.isEmpty() ? d::kindLabel(5) : d::kindLabel(5) + QStringLiteral(" · ") + method.qrLabel;
        default: return d::kindLabel(method.method);
    }
}

// Method 4 and unknown numbers share the offline icon.
PayMethodKind shopPayIconOf(const ShopPayMethod& method) {
    switch (method.method) {
        case 1: return PayMethodKind::balance(method.asset);
        case 2: return PayMethodKind::points();
        case 3: return PayMethodKind::crypto(method.symbol, std::nullopt, false);
        case 5: return PayMethodKind::qr(int(method.qrKind));
        default: return PayMethodKind::offline();
    }
}

QString shopPayUnavailableText(const QString& reason) {
    // A reason becomes part of a translation key only when it is listed here, so a new reason
    // needs both an entry and its text.
    static const char* const known[] = {"coming_soon", "points_off", "kyc_expired", "addr_gone", "network_off",
                                        "ref_gone",    "qr_gone",    "qr_changed",  "qr_cooldown", "pay_unavailable"};
    for (const char* k : known)
        if (reason == QLatin1String(k)) return zk::tr(QStringLiteral("shoppay_na_") + reason);
    return zk::tr(QStringLiteral("shoppay_na_other"));
}

}  // namespace zk
