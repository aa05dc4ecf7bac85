// A refund or return request as the server describes it to either party: the
// request with its lines, payout legs and their earlier addresses, an order's
// refund options, the store's return address and a page of requests; with the
// helpers that read quantities, default amounts and the server's clock. Read by
// tolerant readers that never fail: a bad id reads as "", a bad amount or
// quantity as "0". Amounts are minor-unit decimal texts of up to 40 digits and
// are computed as BigInt, never as a double. The server decides every state
// change and lists in "actions" what the viewer may do now.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_amount.h"  // BigInt comes with it
#include "models/shop/order/shop_order.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// The readers every after-sale record applies.
namespace shop_refund_read {
// A valid id (1 to 19 digits, no leading zero, at most 2^63-1) as text, else "".
QString id(const Json& value);
// 1 to 40 decimal digits (leading zeros kept), else "0".
QString amt(const Json& value);
// "" when the value's text is empty, else amt: a cap or amount that may be absent.
QString optAmt(const Json& value);
// A quantity text (up to 16 integer and 3 fraction digits, no blanks), else "0".
QString qty(const Json& value);
// Each element as an integer (failures stay as 0); nothing for a non-list.
QList<qint64> ints(const Json& value);
// The text forms of the non-null elements, empty ones dropped.
QStringList strs(const Json& value);
// 1 to 512 characters without white space, else "".
QString key(const Json& value);
}  // namespace shop_refund_read

struct ShopRefundLineAmt {
    QString lineid;
    QString qty = QStringLiteral("0");
    QString amount = QStringLiteral("0");

    static ShopRefundLineAmt fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const ShopRefundLineAmt&) const = default;
};

struct ShopRefundAddrHist {
    QString address;  // trimmed, 1 to 128 characters
    qint64 atMs = 0;
    qint64 replacedMs = 0;  // 0 while current

    static std::optional<ShopRefundAddrHist> maybe(const Json& value);
    bool operator==(const ShopRefundAddrHist&) const = default;
};

struct ShopRefundLeg {
    static constexpr int kPlatform = 1;
    static constexpr int kStore = 2;

    QString execid;
    QString asset;  // a currency code, "PTS", or "<networkid>:<tokenid>" for crypto
    QString units = QStringLiteral("0");
    QString debt = QStringLiteral("0");
    QString toAddr;
    QString txhash;
    int executor = 0;
    int state = 0;
    qint64 confirms = 0;
    qint64 need = 0;
    qint64 deadlineMs = 0;
    bool verify = false;
    bool hasRef = false;
    QString symbol;
    QString networkid;
    int decimals = -1;  // -1 when the server gave none
    QList<ShopRefundAddrHist> addrHistory;
    QString proofTo;
    bool canAddr = false;
    QString file;

    static ShopRefundLeg fromJson(const Json& value);
    bool isCrypto() const { return asset.contains(QLatin1Char(':')); }
    // "networkid", else the asset's part before its first ":" when not empty.
    QString cryptoNet() const;
    // The asset's part after its first ":", "" without one.
    QString tokenId() const;
    bool hasDebt() const;
    // Replaced addresses other than the present one, in order.
    QList<ShopRefundAddrHist> oldAddrs() const;
};

struct ShopReturnAddr {
    QString name;
    QString phone;
    QString country;
    QString region;
    QString detail;
    QString postcode;
    QString phoneCc;

    // None for a non-map and when name, phone and detail are all empty.
    static std::optional<ShopReturnAddr> maybe(const Json& value);
    // "phone_cc" only when set.
    Json toJson() const;
    // Country, region, detail and postcode, the set ones joined by a blank.
    QString place() const;
    // "+<cc> <phone>" when both are set, else the trimmed phone.
    QString phoneText() const;
    // What the copy button puts on the clipboard: name, phone and place.
    QString copyText() const;
    bool operator==(const ShopReturnAddr&) const = default;
};

struct ShopRefund {
    QString refundid;
    QString orderid;
    QString merchantid;
    QString amount = QStringLiteral("0");
    QString note;
    QString storeNote;
    QString disputeid;
    int kind = 0;
    int reason = 0;
    int state = 0;
    qint64 deadlineMs = 0;
    qint64 createMs = 0;
    QList<ShopRefundLineAmt> lines;
    QStringList proofs;
    QStringList actions;
    QList<ShopRefundLeg> legs;
    std::optional<ShopReturnAddr> returnAddr;
    QString currency;
    qint64 clockOffset = 0;  // server time minus local time, from "now_ms"

    // None without a valid "refundid". recvMs: when the reply arrived (0: no offset).
    static std::optional<ShopRefund> fromJson(const Json& value, qint64 recvMs = 0);
    bool allows(const QString& action) const { return actions.contains(action); }
};

struct ShopRefundOption {
    QString lineid;
    QString maxAmount = QStringLiteral("0");
    QString maxQty = QStringLiteral("0");
    QString shipShare = QStringLiteral("0");
    QList<int> kinds;    // of 1 to 4
    QList<int> reasons;  // of 1 to 9
    qint64 deadlineMs = 0;
    qint64 leftN = 0;
    bool busy = false;
    bool needProof = false;
    QMap<int, QList<int>> kindReasons;

    static ShopRefundOption fromJson(const Json& value);
    // The most refundable under reason: reasons 1 and 2 leave the shipping share out (floor 0).
    BigInt limitFor(int reason) const;
    // The kind's own list when the server gave one (even empty), else the default reasons.
    QList<int> reasonsFor(int kind) const;
};

struct ShopRefundOptions {
    QList<ShopRefundOption> lines;
    bool needProof = false;

    // A bare list of line options, or a map holding it under "lines".
    static ShopRefundOptions fromJson(const Json& value);
};

struct ShopRefundPage {
    QList<ShopRefund> items;
    QString cursor;  // "" on the last page

    static ShopRefundPage fromJson(const Json& value, qint64 recvMs = 0);
};

// Integer thousandths of a trimmed quantity text, -1 when it is not one. 16
// integer digits reach past 64 bits, hence the BigInt.
BigInt shopQtyMilli(const QString& text);
// max × qty ÷ maxQty, truncated, for a readable partial quantity; else max.
QString shopRefundDefaultAmount(const BigInt& max, const QString& qty, const QString& maxQty);
// serverNowMs − recvMs when both are set and it is within a day either way, else 0.
qint64 shopRefundClockOffset(qint64 serverNowMs, qint64 recvMs);
// The refund ids an order's timeline names, newest first, without repeats.
QStringList shopRefundIdsOf(const QList<ShopOrderStep>& steps);
// The unit's amount of minor units; none without a unit.
std::optional<ShopAmount> shopAmountWith(const std::optional<ShopAmount>& unit, const QString& minor);
// A typed amount as minor units at decimals places (negative counts as 0); none when it is no amount.
std::optional<QString> shopMinorParse(const QString& text, int decimals);

}  // namespace zk
