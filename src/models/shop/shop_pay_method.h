// A store's pay method as the server lists it ("/shop/paymethod/list"): its
// kind, the asset or coin it takes, whether it is switched on and whether the
// server can take payments with it now. Rows of one location repeat or add to
// the store-wide ones.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

namespace zk {

struct ShopPayMethod {
    QString pmid;
    QString locationid = QStringLiteral("0");  // "0": the whole store
    qint64 method = 0;  // 1 balance, 2 points, 3 crypto, 4 offline, 5 payment QR code
    QString asset;      // balance: the currency; points: "PTS"
    QString symbol;     // crypto: the coin
    QString networkName;
    qint64 qrKind = 0;
    QString qrLabel;
    qint64 state = 1;  // 1 on, 2 off
    bool available = true;
    QString unavailableReason;

    // Belongs to one location rather than the whole store.
    bool isStoreRow() const { return !locationid.isEmpty() && locationid != QLatin1String("0"); }
    bool operator==(const ShopPayMethod&) const = default;

    static ShopPayMethod fromJson(const Json& value);
    // The "methods" of a list reply in the server's order; rows of state 0 count as absent.
    static QList<ShopPayMethod> listOf(const Json& reply);
};

}  // namespace zk
