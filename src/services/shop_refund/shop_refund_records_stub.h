// Stand-in for the records area's refund records until they land.
#pragma once

#include "models/shop/shop_amount.h"
#include "models/shop_order/shop_order.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace zk {

// What may be refunded for one order line. The limits are number text, which limitFor parses when
// asked.
struct ShopRefundOption {
    QString lineid;
    QString maxAmount = QStringLiteral("0");
    QString maxQty = QStringLiteral("0");
    QString shipShare = QStringLiteral("0");
    QList<int> kinds;
    QList<int> reasons;
    qint64 deadlineMs = 0;
    qint64 leftN = 0;
    bool busy = false;
    bool needProof = false;
    QMap<int, QList<int>> kindReasons;

    QString limitFor(int reason) const;
    // A kind with its own entry uses that list even when it is empty; the general reasons apply
    // just to kinds without an entry.
    QList<int> reasonsFor(int kind) const { return kindReasons.contains(kind) ? kindReasons.value(kind) : reasons; }
};

struct ShopRefundOptions {
    QList<ShopRefundOption> lines;
    bool needProof = false;
};

struct ShopRefundLineAmt {
    QString lineid;
    QString qty = QStringLiteral("0");
    QString amount = QStringLiteral("0");
};

struct ShopReturnAddr {
    QString name;
    QString phone;
    QString country;
    QString region;
    QString detail;
    QString postcode;
    QString phoneCc;
};

// Destroying a shot frees its bytes without zeroing them, so call shopRefundWipeShots before
// letting go of the list.
struct ShopRefundShot {
    QByteArray bytes;
    QString name;
};

// Blanks the bytes in place; the entries, names and sizes stay.
void shopRefundWipeShots(QList<ShopRefundShot>& shots);
// Gives nothing for a null order or when no line yields a currency or asset.
std::optional<ShopAmount> shopRefundUnitOf(const ShopOrderDetail* order);

// The texts of a refused payout proof and of a refused payout address by their "why".
QString shopRefundProofBadText(const QString& why);
QString shopRefundAddrBadText(const QString& why);

// Returns -1 for unreadable text, so test the sign before calculating with it.
qint64 shopQtyMilli(const QString& text);
QString shopRefundDefaultAmount(const QString& max, const QString& qty, const QString& maxQty);

}  // namespace zk
