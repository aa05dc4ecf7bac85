// The shop operations console's records: the access summary, an order as the
// lists show it and as its detail page shows it, a payment-code claim and its
// detail, a risk case, and the invoice file's checks.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_amount.h"
#include "models/staff/shop_ops/shop_ops_read.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace zk {

// Which sections and actions the server allows the signed-in staff member, and
// how many items wait in each backlog.
struct AdminShopOpsHome {
    QSet<QString> sections;
    QSet<QString> acts;
    QMap<QString, qint64> backlog;

    // None unless the value is a map whose "sections" and "acts" are lists.
    static std::optional<AdminShopOpsHome> maybe(const Json& value);
    bool can(const QString& act) const { return acts.contains(act); }
    bool operator==(const AdminShopOpsHome&) const = default;
};

// A backlog badge's text: none below 1, the count up to 999, then "999+".
std::optional<QString> adminShopOpsBacklogText(qint64 count);

// One order of the console's lists.
struct AdminShopOrderItem {
    QString merchantid;
    QString orderid;
    QString no;
    QString storeName;
    QString buyerSn;  // "" when the buyer is gone
    qint64 state = 0;
    qint64 method = 0;
    bool offPlatform = false;
    QString currency;
    QString payable = QStringLiteral("0");  // signed minor units
    qint64 risk = 0;
    qint64 createMs = 0;
    qint64 paidMs = 0;
    qint64 doneMs = 0;

    // None unless both ids are valid.
    static std::optional<AdminShopOrderItem> maybe(const Json& value);
    ShopOpsUnit unit() const { return ShopOpsUnit::of(currency); }
    bool risky() const { return risk != 0; }
};

struct AdminShopOrderLine {
    QString title;
    QString spec;
    QString qty = QStringLiteral("0");
    QString refundQty = QStringLiteral("0");
    QString payAmt = QStringLiteral("0");
    QString refunded = QStringLiteral("0");

    static AdminShopOrderLine of(const Json& value);
};

struct AdminShopOrderPay {
    std::optional<ShopAmount> due;  // only with an integer amount
    qint64 method = 0;
    bool offPlatform = false;
    qint64 state = 0;
    qint64 claimMs = 0;
    qint64 paidMs = 0;
    bool storeConfirmed = false;

    static AdminShopOrderPay of(const Json& value);
};

struct AdminShopOrderFund {
    QString fundid;
    qint64 escrow = 0;  // 1 when the platform holds the money
    QString asset;
    QString paid = QStringLiteral("0");
    QString subsidy = QStringLiteral("0");
    QString fee = QStringLiteral("0");
    QString refunded = QStringLiteral("0");
    QString settled = QStringLiteral("0");
    QString reserve = QStringLiteral("0");
    qint64 state = 0;

    // None without a valid fund id.
    static std::optional<AdminShopOrderFund> maybe(const Json& value);
    // paid + subsidy - refunded - settled - reserve - fee as decimal text; may be negative.
    QString r() const;
};

struct AdminShopRefundBrief {
    QString refundid;
    qint64 kind = 0;
    qint64 state = 0;
    QString amount = QStringLiteral("0");

    static AdminShopRefundBrief of(const Json& value);
};

struct AdminShopDisputeBrief {
    QString disputeid;
    qint64 state = 0;

    static AdminShopDisputeBrief of(const Json& value);
};

// One adjustment of a merchant's funds, itself an approval flow instance.
struct AdminShopFundAdjust {
    QString instid;
    QString fundid;   // "" for none
    QString orderid;  // "" for none
    QString asset;
    QString symbol;
    QString amount = QStringLiteral("0");  // minor units
    QString code;                          // the failure code of state 3
    std::optional<int> decimals;
    qint64 state = 0;  // 1 in flight, 2 done, 3 failed
    qint64 createMs = 0;
    qint64 updateMs = 0;

    // None without a valid instance id.
    static std::optional<AdminShopFundAdjust> maybe(const Json& value);
    // Platform money unless the asset is "network:token".
    ShopOpsUnit unit() const;
};

struct AdminShopInvoiceBrief {
    qint64 state = 0;
    bool hasFile = false;
    bool masked = false;

    static AdminShopInvoiceBrief fromJson(const Json& value);
};

struct AdminShopOrderDetail {
    AdminShopOrderItem order;
    QString addrHint;
    bool addrMasked = false;
    QList<AdminShopOrderLine> lines;
    QList<AdminShopOrderPay> pays;
    QList<AdminShopOrderFund> funds;
    QList<AdminShopRefundBrief> refunds;
    QList<AdminShopDisputeBrief> disputes;
    AdminShopInvoiceBrief invoice;

    // None when "order" does not read.
    static std::optional<AdminShopOrderDetail> maybe(const Json& value);
    // The sum of every line's pay_amt - refunded that is above 0, as decimal text.
    QString refundCap() const;
};

// One payment-code claim waiting for an operator.
struct AdminShopQrPending {
    QString merchantid;
    QString payid;
    QString orderid;
    QString no;
    QString storeName;
    QString currency;
    qint64 state = 0;
    qint64 result = 0;
    bool assigned = false;
    qint64 dueMs = 0;
    qint64 createMs = 0;
    std::optional<ShopAmount> due;

    // None unless both the merchant and the pay id are valid.
    static std::optional<AdminShopQrPending> maybe(const Json& value);
    bool closed() const { return state == 3; }
};

struct AdminShopQrDetail {
    AdminShopQrPending row;
    QString payable = QStringLiteral("0");
    QString ref;   // "" when not revealed
    QString shot;  // the screenshot's file key, "" when not revealed
    qint64 orderState = 0;
    qint64 method = 0;
    qint64 payState = 0;
    qint64 claimMs = 0;
    qint64 claimN = 0;
    qint64 denyN = 0;
    bool storeConfirmed = false;
    bool hasRef = false;
    bool hasShot = false;

    static std::optional<AdminShopQrDetail> maybe(const Json& value);
    // Some proof was given and every proof given is revealed.
    bool proofComplete() const;
};

struct AdminShopRiskCase {
    QString caseid;
    qint64 subjectKind = 0;  // 1 is a store
    QString subject;
    QString storeName;
    qint64 kind = 0;
    Json detail = Json::object();
    qint64 state = 0;
    QString handlerSn;
    QString note;
    qint64 createMs = 0;

    static std::optional<AdminShopRiskCase> maybe(const Json& value);
};

// An order's invoice request as the invoice sheet reveals it.
struct AdminShopInvoiceView {
    qint64 state = 0;  // 3 is rejected
    QString title;
    QString taxNo;
    QString email;
    bool masked = false;
    bool hasFile = false;
    qint64 reasonCode = 0;
    QString storeNote;
    qint64 doneMs = 0;

    static AdminShopInvoiceView fromJson(const Json& value);
    // Some personal data to show.
    bool plain() const { return !title.isEmpty() || !taxNo.isEmpty() || !email.isEmpty(); }
};

// One entry of a store's payment-code history.
struct AdminShopQrHist {
    qint64 action = 0;
    qint64 createMs = 0;
    QString pmid;
    QString actorSn;
    QString remark;

    // Always an entry; no map reads as all empty.
    static AdminShopQrHist of(const Json& value);
};

// At least five bytes, the first "%PDF-".
bool adminShopIsPdf(const QByteArray& bytes);
// "shop-invoice-<id>-<yyyymmdd>-<hhmmss>.pdf" in the zone's local time; the id
// "0" when it is not one.
QString adminShopInvoiceFileName(const QString& orderid, qint64 ms,
                                 const QTimeZone& zone = QTimeZone::systemTimeZone());

}  // namespace zk
