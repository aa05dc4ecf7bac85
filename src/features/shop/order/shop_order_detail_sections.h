// What the buyer's order page shows, section by section, as plain values made
// from the order's detail: texts already translated, times already formatted,
// the rows each section holds and the keys its controls carry. The view only
// paints these; every rule of what shows when lives here, tested on its own.
#pragma once

#include "models/shop/common/shop_amount.h"
#include "models/shop/common/shop_media.h"
#include "models/shop/order/shop_order.h"
#include "widgets/badge_tone.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct TimeBasis;

enum class ShopOrderStatusIcon { clock, parcel, cancel, lorry, done, agent };

struct ShopOrderStatusView {
    QString title;
    QString desc;  // the deadline and, when closed, the reason, one per line; "" none
    ShopOrderStatusIcon icon = ShopOrderStatusIcon::agent;
    BadgeTone tone = BadgeTone::primary;
};

struct ShopOrderPickupView {
    QString fulfilid;
    QString code;
    QString store;     // the card's title
    QString fileName;  // "pickup-<order number>.png"
};

struct ShopOrderParcelLineView {
    QString key;   // "shop_order_parcel_<parcelid>_<lineid>"
    QString text;  // "<title> × <qty>"
};

struct ShopOrderParcelView {
    QString carrier;
    QString trackNo;
    QString shipped;  // "" none
    QList<ShopOrderParcelLineView> lines;
    QString trackUrl;  // https only; "" none
};

struct ShopOrderFulfilView {
    QString fulfilid;
    QString kind;   // the delivery kind's text
    QString state;  // the state badge's text
    QList<ShopOrderParcelView> parcels;
    QString courierPhone, courierNo, eta;  // "" none; only with a courier
    QString pickupStore, pickupAddr, pickupUntil;
};

struct ShopOrderStepView {
    QString title, actor, time, note;
    bool critical = false;
};

struct ShopOrderLineView {
    QString lineid;
    QString merchantid;
    QString productid;  // "" : not tappable
    ShopMedia cover;
    QString title;
    QString spec;  // spec and option texts, " · " between; "" none
    QString qty;   // "× 2"
    std::optional<ShopAmount> total;
    // The store's discount and subsidy as the server split them over the lines, and a gift line.
    std::optional<ShopAmount> allocDisc;
    std::optional<ShopAmount> allocSub;
    bool gift = false;
};

struct ShopOrderAmountView {
    QString id;  // "goods", "ship", "discount", "points", "payable", "paid"
    QString label;
    ShopAmount amount;
    bool minus = false;    // shown as taken off, in the success colour
    bool payable = false;  // semibold label, bold amount in the danger colour
};

struct ShopOrderPayRowView {
    QString payid;
    int method = 0;
    QString title;
    QString subtitle;
    std::optional<ShopAmount> due;
};

enum class ShopOrderAddrMode { none, hint, masked, full };

struct ShopOrderAddrCard {
    ShopOrderAddrMode mode = ShopOrderAddrMode::none;
    QString hint;  // hint and masked
    QString name;  // full: name and phone
    QString place;
    bool loading = false;  // hint: the full address is on its way
};

struct ShopOrderInvoiceView {
    bool shown = false;
    QString state;  // "" : the request row
};

struct ShopOrderDetailSections {
    ShopOrderStatusView status;
    QString noEscrow;  // the warning's text; "" none
    QList<ShopOrderPickupView> pickups;
    QList<ShopOrderFulfilView> fulfils;
    QList<ShopOrderStepView> timeline;  // newest first
    QString goodsTitle;
    QList<ShopOrderLineView> lines;
    QList<ShopOrderAmountView> amounts;
    QList<ShopOrderPayRowView> payRows;
    ShopOrderAddrCard address;
    QString orderNo;
    QString noText, created, note;  // "" none
    ShopOrderInvoiceView invoice;
};

// The icon and tone of an order state.
ShopOrderStatusView shopOrderStatusLook(int state);
// The text of an invoice state on this page: 1, 2, 3, else 4.
QString shopOrderInvoiceText(int state);
// True when the amount is a whole number of minor units above 0.
bool shopOrderAmountAbove0(const std::optional<ShopAmount>& amount);

ShopOrderDetailSections shopOrderDetailSections(const ShopOrderDetail& detail,
                                                const std::optional<ShopOrderAddress>& address, bool addrLoading,
                                                const TimeBasis& basis);

}  // namespace zk
