// A dispute between a buyer and a store as the server describes it, with its
// evidence items and the platform's verdict; a row of the platform's dispute
// queue; a merchant's credit with its penalties and score changes. Read by the
// same tolerant rules as the refund records.
#pragma once

#include "core/json.h"
#include "models/shop/refund/shop_im_records.h"
#include "models/shop/refund/shop_refund.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct ShopVerdict {
    QString result;        // "keep", "full", "partial", "return", "received", "paid", "unpaid"
    QString refundAmount;  // "" when the server gave none
    QString liable;        // "buyer", "store", "both", "none"
    QString note;
    int penaltyCode = 0;  // 0 to 6
    qint64 at = 0;

    // None unless the value is a map.
    static std::optional<ShopVerdict> maybe(const Json& value);
};

struct ShopDisputeEv {
    static constexpr int kBuyer = 1;
    static constexpr int kStore = 2;
    static constexpr int kChat = 2;  // the kind of signed chat evidence

    QString evid;
    QString text;  // the statement
    int party = 0;
    int round = 0;
    int kind = 0;
    qint64 createMs = 0;
    QStringList files;
    QList<ShopImMsg> msgs;  // only for a chat item whose text is a JSON object

    static ShopDisputeEv fromJson(const Json& value);
};

struct ShopDispute {
    QString disputeid;
    QString merchantid;
    QString orderid;
    QString refundid;
    QString reviewInst;
    QString currency;
    QString refundCap;  // "" when no cap is given
    QString buyerSn;    // 1 to 20 digits, else ""
    QString storeName;
    int kind = 0;
    int state = 0;
    qint64 deadlineMs = 0;
    qint64 reviewState = 0;
    qint64 roundsMax = 0;  // 0 or less: no limit
    std::optional<ShopVerdict> verdict;
    QMap<QString, qint64> rounds;  // "b" the buyer, "s" the store
    QList<ShopDisputeEv> evidence;
    QStringList actions;
    std::optional<ShopRefund> refund;

    // None without a valid "disputeid".
    static std::optional<ShopDispute> fromJson(const Json& value);
    qint64 roundsOf(const QString& party) const { return rounds.value(party, 0); }
    // Rounds the party has left, clamped to 0..rounds_max; -1 without a limit.
    qint64 leftOf(const QString& party) const;
    bool allows(const QString& action) const { return actions.contains(action); }
};

struct ShopDisputeQueueItem {
    QString disputeid;
    QString merchantid;
    QString assignee;  // "" while unclaimed
    int state = 0;
    qint64 dueMs = 0;

    static ShopDisputeQueueItem fromJson(const Json& value);
};

struct ShopPenalty {
    int kind = 0;  // 0 to 6, the codes of ShopVerdict::penaltyCode
    qint64 endMs = 0;
    QString penaltyid;  // "" cannot be lifted

    static ShopPenalty fromJson(const Json& value);
};

struct ShopCreditLog {
    qint64 delta = 0;
    int code = 0;
    qint64 createMs = 0;

    static ShopCreditLog fromJson(const Json& value);
};

struct ShopCredit {
    qint64 score = 0;
    qint64 tier = 0;  // lower is better
    QList<ShopPenalty> penalties;
    QList<ShopCreditLog> log;

    static ShopCredit fromJson(const Json& value);
};

}  // namespace zk
