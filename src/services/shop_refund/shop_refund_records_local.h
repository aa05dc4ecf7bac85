// Local stand-ins until the after-sale records land; fields only.
#pragma once

#include "core/json.h"
#include "models/shop/shop_amount.h"
#include "models/shop_order/shop_order.h"
#include "models/shop_refund/shop_im_bundle.h"
#include "services/shop_order/shop_pay_api.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// Quantity and amount start at "0", so an unfilled line still reads as a number and not as empty
// text.
struct ShopRefundLineAmt {
    QString lineid;
    QString qty = QStringLiteral("0");
    QString amount = QStringLiteral("0");
};

struct ShopRefundAddrHist {
    QString address;
    qint64 atMs = 0;
    qint64 replacedMs = 0;
};

// One leg of a refund. Its amounts are text while its progress figures are plain integers, and the
// three methods at the end read the leg without changing it.
struct ShopRefundLeg {
    QString execid;
    QString asset;
    // Held as text, like debt, so the value is not bound to 64 bits or to floating-point rounding.
    QString units = QStringLiteral("0");
    QString debt = QStringLiteral("0");
    QString toAddr;
    QString txhash;
    int executor = 0;
    int state = 0;
    int confirms = 0;
    int need = 0;
    qint64 deadlineMs = 0;
    bool verify = false;
    bool hasRef = false;
    QString symbol;
    QString networkid;
    // Starts at -1, which no real count of decimals can be, so an unset value can be told from a
    // true 0.
    int decimals = -1;
    QList<ShopRefundAddrHist> addrHistory;
    QString proofTo;
    bool canAddr = false;
    QString file;
    QString cryptoNet() const;
    bool hasDebt() const;
    QList<ShopRefundAddrHist> oldAddrs() const;
};

struct ShopReturnAddr {
    QString name, phone, country, region, detail, postcode, phoneCc;
    QString place() const;
    QString phoneText() const;
    QString copyText() const;
};

// The central record, holding its lines and legs by value. A copy is therefore independent, and a
// change to one copy does not reach another.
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
    // An absent address differs from one whose fields are blank, so test it before reading.
    std::optional<ShopReturnAddr> returnAddr;
    QString currency;
    qint64 clockOffset = 0;
};

struct ShopRefundPage {
    QList<ShopRefund> items;
    QString cursor;
};

// Files and chat messages sit side by side, and the type does not stop one entry from holding
// both.
struct ShopDisputeEv {
    QString evid;
    QString text;
    int party = 0;
    int round = 0;
    int kind = 0;
    qint64 createMs = 0;
    QStringList files;
    QList<ShopImMsg> msgs;
};

struct ShopVerdict {
    QString result;
    // Has no "0" default, unlike the amounts of a refund, so an amount that was not given stays
    // distinct from zero.
    QString refundAmount;
    QString liable;
    QString note;
    int penaltyCode = 0;
    qint64 at = 0;
};

// Holds its verdict and refund by value, so both types must be fully defined above it.
struct ShopDispute {
    QString disputeid;
    QString merchantid;
    QString orderid;
    QString refundid;
    QString currency;
    int kind = 0;
    int state = 0;
    qint64 deadlineMs = 0;
    int roundsMax = 0;
    // Empty when there is no verdict; a default ShopVerdict would look like a real one with blank
    // fields.
    std::optional<ShopVerdict> verdict;
    QMap<QString, qint64> rounds;
    QList<ShopDisputeEv> evidence;
    QStringList actions;
    std::optional<ShopRefund> refund;
    // Takes the party as text, like the keys of rounds, whereas a piece of evidence carries its
    // party as a number.
    qint64 leftOf(const QString& party) const;
};

struct ShopPenalty {
    int kind = 0;
    qint64 endMs = 0;
    QString penaltyid;
};

struct ShopCreditLog {
    // Signed, so an entry can lower the score as well as raise it.
    qint64 delta = 0;
    int code = 0;
    qint64 createMs = 0;
};

struct ShopCredit {
    qint64 score = 0;
    qint64 tier = 0;
    QList<ShopPenalty> penalties;
    QList<ShopCreditLog> log;
};

// Decimals start at 0 here and at -1 in ShopRefundLeg, so the two defaults cannot be tested the
// same way.
struct ShopCryptoInfo {
    QString networkId;
    QString family;
    QString name;
    QString symbol;
    int decimals = 0;
    qint64 chainId = 0;
    bool testnet = false;
    // The result may be empty, so check it before use; testnet networks must be asked for
    // explicitly.
    static std::optional<ShopCryptoInfo> of(const QList<ShopCryptoNet>& nets, const QString& networkId,
                                            const QString& tokenId, bool testnet = false);
};

std::optional<ShopAmount> shopRefundUnitOf(const ShopRefund* refund, const ShopOrderDetail* order);
std::optional<ShopAmount> shopLegUnit(const ShopRefundLeg& leg, const std::optional<ShopCryptoInfo>& info);
// Accepts an optional unit, so the result of either function above can be passed on without
// unpacking it first.
std::optional<ShopAmount> shopAmountWith(const std::optional<ShopAmount>& unit, const QString& minor);

// These functions take bare int codes, so the compiler does not notice a refund state passed where
// a leg state, a dispute state or a kind is meant.
QString shopRefundStateText(int state);
QString shopRefundKindText(int kind);
QString shopRefundReasonText(int reason);
QString shopRefundLegText(int state);
QString shopDisputeStateText(int state);
QString shopDisputeKindText(int kind);
QString shopPenaltyText(int code);
QString shopCreditCodeText(int code);
QString shopVerdictResultText(const QString& result);
QString shopVerdictLiableText(const QString& liable);
QString shopRefundActorText(const QString& actor);
QString shopRefundDeadlineText(int state, qint64 dueMs, bool merchant);
QString shopRefundStepText(const ShopOrderStep& step);

}  // namespace zk
