// What a store's staff work an order with: the merchant action names, the list
// filter, quantities in thousandths, what is left to ship, the parcel drafts and
// their check, tracking numbers, the pickup lock, the buyer's paid claim and the
// list page's route input. All pure; reading never fails.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/order/shop_order.h"
#include "models/shop/order/shop_pay_records.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace zk {

// The merchant action names the server may list on an order or a fulfilment.
struct ShopMAct {
    // The twelve known names, in their fixed order.
    static const QStringList& all();
    // The six taken on one fulfilment rather than on the order.
    static const QStringList& fulfilActions();
    static bool isFulfil(const QString& name);
    // The names of actions that are known, in the server's order (duplicates kept).
    static QStringList of(const QStringList& actions);
    // The one button of a list row: the first of "confirm_pay", "accept",
    // "ship" and "ready" that actions hold.
    static std::optional<QString> primaryOf(const QStringList& actions);
    static QStringList of(const ShopOrderCard& order) { return of(order.actions); }
    static std::optional<QString> primaryOf(const ShopOrderCard& order) { return primaryOf(order.actions); }
    // "shopm_ord_act_" and the name.
    static QString labelKey(const QString& name);
};

// The merchant order list's filter: pay method codes (empty for all), the
// last so many days (0 for any time) and one location (empty for all).
struct ShopMOrderFilter {
    QList<int> methods;
    int days = 0;
    QString location;

    // Active parts, 0 to 3: the filter button's badge.
    int count() const;
    ShopMOrderFilter copyWith(std::optional<int> days = std::nullopt, std::optional<QString> location = std::nullopt,
                              std::optional<QList<int>> methods = std::nullopt) const;
    bool operator==(const ShopMOrderFilter&) const = default;
};

// The order state's translation keys.
struct ShopMOrderState {
    static const QList<int>& codes();
    static const QStringList& subs();
    // "shopm_ord_state_<code>" for a known code, else "shopm_ord_state_other".
    static QString labelKey(qint64 state);
    // "shopm_ord_sub_<sub>" for a known sub-state, else none.
    static std::optional<QString> subKey(const QString& sub);
    // A known sub-state wins over the state.
    static QString textKey(qint64 state, const QString& sub);
};

// A quantity text ^(\d{1,12})(?:\.(\d{1,3}))?$ (untrimmed) in thousandths; 0 for anything else.
qint64 shopMilli(const QString& text);
// Thousandths as a quantity text without trailing zeros: 1500 -> "1.5", 2000 -> "2", 1 -> "0.001".
QString shopMilliText(qint64 milli);

// What remains to ship of one order line.
struct ShopMShipLine {
    QString lineid;
    QString title;
    QString qty;            // the ordered quantity as the server gave it
    qint64 leftMilli = 0;   // ordered minus what all parcels carry; 0 or below: nothing left

    // One per order line with a line id, in the detail's order.
    static QList<ShopMShipLine> of(const ShopOrderDetail& detail);
    bool operator==(const ShopMShipLine&) const = default;
};

// Line id -> the thousandths already in parcels, over every parcel of every fulfilment.
QHash<QString, qint64> shopMShippedMilli(const ShopOrderDetail& detail);
// The first fulfilment with an id whose actions hold the name.
std::optional<ShopFulfil> shopMFulfilFor(const ShopOrderDetail& detail, const QString& action);
// The first pay row with an id in state 10 or 11: a claim waiting for the store.
std::optional<ShopPayRow> shopMClaimPay(const ShopOrderDetail& detail);

// One parcel being prepared in the express ship sheet.
struct ShopMParcelDraft {
    QString carrier;  // an item code of the "shop_carrier" dictionary
    QString trackNo;  // as typed
    // line id -> quantity text, in insertion order.
    QList<std::pair<QString, QString>> lines;

    QString qtyOf(const QString& lineid) const;  // "0" when the line is not named
    void setQty(const QString& lineid, const QString& qty);
    // {"carrier", "track_no" trimmed, "lines": [{"lineid", "qty"}]}: only lines above zero.
    Json toJson() const;
    // One parcel carrying everything left of every line that has something left.
    static ShopMParcelDraft allOf(const QList<ShopMShipLine>& lines);
};

// The buyer's paid claim on a pay row as the claim card and the deny sheet show it.
struct ShopMClaim {
    int n = 1;          // claims so far, 1 to 99
    qint64 lastMs = 0;  // the latest claim, 0 for none
    bool hasShot = false;
    std::optional<ShopPayClaimQr> qr;

    // Without a claim record: one claim, no time, no screenshot, no QR code.
    static ShopMClaim of(const ShopPayRow& row);
    bool operator==(const ShopMClaim&) const = default;
};

// The trimmed text matches ^[A-Za-z0-9-]{4,40}$.
bool shopTrackNoOk(const QString& text);
// The translation key of the first problem of the drafts, or "" when they may be sent.
QString shopParcelsError(const QList<ShopMParcelDraft>& drafts, const QList<ShopMShipLine>& lines);

// The lock a failed pickup ends with: now plus the minutes of the value's
// first "args" entry when that is a whole number of at least 1, else 0.
qint64 shopMPickupLockedUntil(const Json& value, qint64 nowMs);
// When the server locks without minutes the sheet locks this long.
inline constexpr qint64 kShopMPickupLockMs = 15 * 60 * 1000;
// The number of digits of a pickup code: the record's when it lies in 4..12, else 6.
int shopMPickupCodeLen(std::optional<qint64> codeLen);
// A pickup fulfilment's code length and lock end (6 and 0 without its pickup record).
int shopMPickupCodeLen(const ShopFulfil& fulfil);
qint64 shopMPickupLockedAt(const ShopFulfil& fulfil);

// An order number: the trimmed text matches ^M\d{16}$ (ASCII digits, upper-case M).
bool shopMOrderNoOk(const QString& text);
// Whether this user may search the store's orders by a buyer's serial number.
bool shopMCanSearchBuyer(const ShopMy& my);
// Whether the store console shows the orders row to this user.
bool shopMOrdersVisible(const ShopMy& my);
// Whether it shows the funds and statistics rows.
bool shopMFundVisible(const ShopMy& my);
// The locations this user may pick in the list's filter: not of kind 2, not
// in state 0, and for staff without a store-wide order permission only those
// where they hold one.
QList<ShopLocation> shopMVisibleLocations(const ShopMy& my, const QList<ShopLocation>& locations);

// The tabs of the merchant order list, in their order.
const QStringList& shopMOrderTabs();
struct ShopMOrderArgs {
    QString merchantid;  // empty unless a valid id
    QString tab = QStringLiteral("confirm");
    bool operator==(const ShopMOrderArgs&) const = default;
};
// "merchantid" and "tab" from the route's arguments, else from its query.
ShopMOrderArgs shopMOrderArgs(const Json& arguments, const QMap<QString, QString>& query);

}  // namespace zk
