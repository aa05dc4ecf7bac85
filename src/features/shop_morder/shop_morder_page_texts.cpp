/*
 * Builds the buyer line and the pay method key for the merchant order pages from plain order
 * values, without any state.
 */
#include "features/shop_morder/shop_morder_page_texts.h"

#include "core/translator.h"
#include "models/shop_order/shop_order.h"

#include <algorithm>

namespace zk {

QString shopMPageBuyerText(const ShopOrderCard& order) {
    const QString nick = order.buyer ? order.buyer->nick : QString();
    const QString sn = order.buyer ? order.buyer->sn : QString();
    if (!nick.isEmpty()) return zk::tr(QStringLiteral("shopm_ord_buyer"), {{QStringLiteral("name"), nick}, {QStringLiteral("sn"), sn}});
    return zk::tr(QStringLiteral("shopm_ord_buyer_sn"), {{QStringLiteral("sn"), sn}});
}

QString shopMPayMethodKey(qint64 method) {
    // Codes out of range still give a key in the range: 0 becomes "shoppay_kind_1" and 9 becomes
    // "shoppay_kind_5".
    return QStringLiteral("shoppay_kind_") + QString::number(std::clamp<qint64>(method, 1, 5));
}

}  // namespace zk
