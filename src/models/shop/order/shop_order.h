// A buyer's orders as the server sends them: the rows of the order list, a page
// of them, one order in full with its lines, amounts, pay rows, fulfilments,
// timeline and review state, and the delivery address it discloses. Read once
// by lenient readers that never fail; amounts stay ShopAmount (decimal texts),
// ids decimal texts ("" for none). The merchant's order client reads the same.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_amount.h"
#include "models/shop/common/shop_cart.h"
#include "models/shop/common/shop_media.h"
#include "models/shop/order/shop_pay_records.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// The readers of the order records, for the records that live beside them.
namespace shop_order_read {
// The text form kept only when it is a valid decimal id; "" otherwise.
QString id(const Json& value);
// Of a list, the texts that are not empty, in order; other kinds skipped.
QStringList texts(const Json& value);
// A ShopMedia when the value is a map, else none.
std::optional<ShopMedia> media(const Json& value);
}  // namespace shop_order_read

struct ShopOrderBuyer {
    QString sn;
    QString nick;
    bool operator==(const ShopOrderBuyer&) const = default;
};

struct ShopOrderLineBrief {
    QString title;
    QString spec;
    QString qty = QStringLiteral("1");
    std::optional<ShopMedia> cover;
    bool gift = false;  // given away with a promotion; only the boolean true

    static ShopOrderLineBrief fromJson(const Json& value);
};

struct ShopOrderCard {
    QString orderid;
    QString no;
    QString merchantid;
    QString locationid = QStringLiteral("0");
    QString checkoutid;
    QString sub;  // the server's sub-status; its text wins over the state's
    ShopCartStore store;
    std::optional<ShopOrderBuyer> buyer;
    int state = 0;
    int method = 0;
    qint64 more = 0;
    qint64 deadlineMs = 0;
    qint64 createMs = 0;
    std::optional<ShopAmount> total;
    QList<ShopOrderLineBrief> lines;
    QStringList actions;  // what the server allows the viewer now, in its order
    QStringList badges;

    static ShopOrderCard fromJson(const Json& value);
    // The platform holds none of the money: the badge, or a crypto, offline or QR payment.
    bool noEscrow() const;
};

struct ShopOrderPage {
    QList<ShopOrderCard> items;  // only cards with an order and a merchant id
    QString cursor;              // "" at the end
    QMap<QString, qint64> counts;  // orders per tab, 0..1073741824

    static ShopOrderPage fromJson(const Json& value);
};

struct ShopOrderLine {
    QString lineid;
    QString productid;
    QString title;
    QString spec;
    QString qty = QStringLiteral("1");  // up to 3 fraction digits
    std::optional<ShopMedia> cover;
    std::optional<ShopAmount> unit;
    std::optional<ShopAmount> line;
    std::optional<ShopAmount> payAmt;
    QStringList picksView;
    std::optional<ShopAmount> allocDisc;
    std::optional<ShopAmount> allocSub;
    bool gift = false;  // only the boolean true

    static ShopOrderLine fromJson(const Json& value);
};

struct ShopOrderAmounts {
    std::optional<ShopAmount> goods;
    std::optional<ShopAmount> ship;
    std::optional<ShopAmount> discount;
    std::optional<ShopAmount> pointsOffset;
    std::optional<ShopAmount> payable;
    std::optional<ShopAmount> paid;

    static ShopOrderAmounts fromJson(const Json& value);
};

struct ShopOrderStep {
    QString step;
    QString actor;     // "buyer", "store", "system", "platform"
    QString operatorSn;  // the staff member who acted, "" when none
    QString noteKey;
    qint64 atMs = 0;
    Json args = Json::object();

    static ShopOrderStep fromJson(const Json& value);
};

struct ShopCourier {
    QString phoneMask;
    QString thirdNo;
    QString phoneCc;
    // "+<cc> <number>", or the one part that is set.
    QString phoneText() const;
};

struct ShopPickup {
    QString code;  // 4 to 12 digits, else ""
    QString storeName;
    QString storeAddr;
    qint64 readyMs = 0;
    qint64 windowEndMs = 0;
    qint64 lockedUntilMs = 0;
    int codeLen = 6;  // 4..12
};

struct ShopParcel {
    QString parcelid;
    QString carrier;
    QString carrierName;
    QString trackNo;
    QString trackUrl;  // https only, else ""
    qint64 shipMs = 0;
    QMap<QString, QString> lines;  // line id -> quantity text

    static ShopParcel fromJson(const Json& value);
};

struct ShopFulfil {
    static constexpr int kLocal = 2;
    static constexpr int kPickup = 4;  // any other kind ships by express

    QString fulfilid;
    qint64 etaMs = 0;
    QStringList actions;
    QString stateKey;
    int kind = 0;
    QList<ShopParcel> parcels;
    std::optional<ShopCourier> courier;
    std::optional<ShopPickup> pickup;

    static ShopFulfil fromJson(const Json& value);
};

struct ShopOrderReviewItem {
    static constexpr int kStore = 17;
    static constexpr int kProduct = 19;
    int type = 0;
    QString target;
    QString sourceSub;  // "" for a store review
    QString lineid;     // "" for a store review
    bool operator==(const ShopOrderReviewItem&) const = default;
};

struct ShopOrderReview {
    QString sourceRef;
    qint64 untilMs = 0;
    QList<ShopOrderReviewItem> items;

    // None unless a map with a reference and at least one item kept.
    static std::optional<ShopOrderReview> maybe(const Json& value);
};

struct ShopOrderDetail {
    ShopOrderCard order;
    QList<ShopOrderLine> lines;
    ShopOrderAmounts amounts;
    QList<ShopPayRow> payRows;
    QList<ShopFulfil> fulfils;
    QList<ShopOrderStep> timeline;  // in the server's order
    QString addrHint;
    QString note;
    qint64 closeReason = 0;
    qint64 invoiceState = 0;
    std::optional<ShopOrderReview> review;

    static ShopOrderDetail fromJson(const Json& value);
};

struct ShopOrderAddress {
    QString name;
    QString phone;
    QString country;
    QString region;
    QString detail;
    QString postcode;
    QString hint;
    bool masked = false;

    static ShopOrderAddress fromJson(const Json& value);
    // Region, detail and postcode, the set ones joined by a blank.
    QString place() const;
    // Name and phone, then the place, on up to two lines.
    QString text() const;
};

}  // namespace zk
