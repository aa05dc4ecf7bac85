/*
 * Turns order fields into translated text and pay method codes into icon kinds. The functions keep
 * no state, and translation keys are built by appending a code or name to a fixed prefix.
 */
#include "services/shop/morder/shop_morder_texts.h"

#include "core/translator.h"
#include "models/shop/morder/shop_morder.h"
#include "models/shop/order/shop_order.h"

namespace zk {

// Codes are checked against the known lists before a key is built, so an unknown one gets the
// "other" text instead of an untranslated key.
QString shopMStateText(const ShopOrderCard& order) {
    if (ShopMOrderState::subs().contains(order.sub)) return zk::tr(QStringLiteral("shopm_ord_sub_") + order.sub);
    if (ShopMOrderState::codes().contains(order.state))
        return zk::tr(QStringLiteral("shopm_ord_state_") + QString::number(order.state));
    return zk::tr(QStringLiteral("shopm_ord_state_other"));
}

// An order without a buyer yields the serial number form with an empty number.
QString shopMBuyerText(const ShopOrderCard& order) {
    const QString nick = order.buyer ? order.buyer->nick : QString();
    const QString sn = order.buyer ? order.buyer->sn : QString();
    if (!nick.isEmpty()) return zk::tr(QStringLiteral("shopm_ord_buyer"), {{QStringLiteral("name"), nick}, {QStringLiteral("sn"), sn}});
    return zk::tr(QStringLiteral("shopm_ord_buyer_sn"), {{QStringLiteral("sn"), sn}});
}

QString shopMActLabel(const QString& name) { return zk::tr(QStringLiteral("shopm_ord_act_") + name); }

// Unlisted codes, 1 among them, fall to balance.
PayMethodKind shopMPayKind(qint64 method, int qrKind, const QString& symbol) {
    switch (method) {
    case 2: return PayMethodKind::points();
    case 3: return symbol.isEmpty() ? PayMethodKind::wallet() : PayMethodKind::crypto(symbol, std::nullopt, false);
    case 4: return PayMethodKind::offline();
    case 5: return PayMethodKind::qr(qrKind);
    default: return PayMethodKind::balance(QString());
    }
}

}  // namespace zk
