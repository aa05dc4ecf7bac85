/*
 * Turns merchant order data into what is shown: an action name into a translated label, a payment
 * method number into a payment kind.
 */
#include "services/shop_morder/shop_morder_texts.h"

#include "core/translator.h"
#include "models/shop_morder/shop_morder.h"

namespace zk {

QString shopMActLabel(const QString& name) { return zk::tr(QStringLiteral("shopm_ord_act_") + name); }

// Method 3 is a crypto payment only when a symbol is given. Numbers outside 2 to 5 read as
// balance.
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
