/*
 * Turns an order's detail into the display values of each section, without requests or stored
 * state: the result depends on the arguments, the time basis and the current translations.
 * shopOrderDetailSections() fills the sections one after another, with small helpers for joined
 * texts, times, deliveries and amount rows. An empty text, an absent list entry or a mode of none
 * tells the view to leave that part out. State numbers are matched explicitly, and unknown ones
 * fall back to a neutral look or a general text.
 */
#include "features/shop/order/shop_order_detail_sections.h"

#include "core/text/phone_util.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "models/shop/common/shop_pay_method.h"
#include "models/shop/order/shop_order_text.h"

#include <QMap>

namespace zk {

namespace shop_order_detail_sections_detail {

// Empty parts are dropped before joining, so no separator is left hanging: "A", "", "B" with " · "
// gives "A · B", and all parts empty give "".
QString joined(const QStringList& parts, const QString& by) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.isEmpty()) kept << p;
    return kept.join(by);
}

// A time of 0 or less counts as not set and gives "", so the label does not appear with a date
// from 1970.
QString withTime(const char* key, qint64 ms, const TimeBasis& basis) {
    if (ms <= 0) return {};
    return zk::tr(QString::fromLatin1(key), {{QStringLiteral("time"), localTimeText(ms, basis)}});
}

// Express is the fallback: a kind that is neither local nor pickup is shown as express too.
QString kindText(int kind) {
    if (kind == ShopFulfil::kLocal) return zk::tr(QStringLiteral("shop_dlv_city"));
    if (kind == ShopFulfil::kPickup) return zk::tr(QStringLiteral("shop_dlv_pickup"));
    return zk::tr(QStringLiteral("shop_dlv_express"));
}

// The warning depends on the pay method, but only once the order itself says it has no escrow. A
// method not listed gives "" and so no warning.
QString noEscrowKey(const ShopOrderCard& order) {
    if (!order.noEscrow()) return {};
    switch (order.method) {
    case 5: return QStringLiteral("shopc_warn_qr");
    case 3: return QStringLiteral("shopc_warn_crypto");
    case 4: return QStringLiteral("shopc_warn_offline");
    default: return {};
    }
}

// titles maps a line's id to its title, because a parcel names its lines by id only. The map has
// to be complete before the first call.
ShopOrderFulfilView fulfilView(const ShopFulfil& f, const QMap<QString, QString>& titles, const TimeBasis& basis) {
    ShopOrderFulfilView v;
    v.fulfilid = f.fulfilid;
    v.kind = kindText(f.kind);
    v.state = shopFulfilStateText(f.stateKey);
    for (const ShopParcel& p : f.parcels) {
        ShopOrderParcelView pv;
        pv.carrier = p.carrierName.isEmpty() ? zk::tr(QStringLiteral("shopo_carrier")) : p.carrierName;
        pv.trackNo = p.trackNo;
        pv.shipped = withTime("shopo_shipped_at", p.shipMs, basis);
        for (auto it = p.lines.cbegin(); it != p.lines.cend(); ++it) {
            // For a line titled "Tea" with the quantity "2 " this gives "Tea × 2".
            const QString text = titles.value(it.key()) + QStringLiteral(" × ") + it.value().trimmed();
            pv.lines.append({QStringLiteral("shop_order_parcel_") + p.parcelid + QLatin1Char('_') + it.key(), text});
        }
        pv.trackUrl = p.trackUrl;
        v.parcels.append(pv);
    }
    if (f.courier) {
        if (!f.courier->phoneMask.isEmpty()) {
            const QString phone = PhoneUtil::display(f.courier->phoneCc, f.courier->phoneMask);
            v.courierPhone = zk::tr(QStringLiteral("shopo_courier_phone"), {{QStringLiteral("phone"), phone}});
        }
        if (!f.courier->thirdNo.isEmpty())
            v.courierNo = zk::tr(QStringLiteral("shopo_courier_no"), {{QStringLiteral("no"), f.courier->thirdNo}});
        // Inside the courier block on purpose: without a courier the arrival time stays "" even
        // when etaMs is set.
        v.eta = withTime("shopo_courier_eta", f.etaMs, basis);
    }
    if (f.pickup) {
        v.pickupStore = f.pickup->storeName;
        v.pickupAddr = f.pickup->storeAddr;
        v.pickupUntil = withTime("shopo_pickup_until", f.pickup->windowEndMs, basis);
    }
    return v;
}

// Appends a row only if the amount is present and the caller wants it shown, so shown = true does
// not force a row for a missing amount. Rows appear in the order of the calls.
void addAmount(QList<ShopOrderAmountView>& rows, const char* id, const char* label, const std::optional<ShopAmount>& a,
               bool shown, bool minus = false, bool payable = false) {
    if (!a || !shown) return;
    rows.append({QString::fromLatin1(id), zk::tr(QString::fromLatin1(label)), *a, minus, payable});
}

}  // namespace shop_order_detail_sections_detail

// Starts from the struct's defaults, the agent icon and the primary tone, and each case changes
// only what differs. State 10 gets the clock and keeps the primary tone, 60 keeps the agent icon
// with the warn tone, and an unknown state keeps both defaults. Title and desc are left for the
// caller.
ShopOrderStatusView shopOrderStatusLook(int state) {
    ShopOrderStatusView v;
    switch (state) {
    case 10: v.icon = ShopOrderStatusIcon::clock; break;
    case 20:
    case 30: v.icon = ShopOrderStatusIcon::parcel; break;
    case 21:
    case 22:
    case 23:
        v.icon = ShopOrderStatusIcon::cancel;
        v.tone = BadgeTone::neutral;
        break;
    case 40: v.icon = ShopOrderStatusIcon::lorry; break;
    case 50:
        v.icon = ShopOrderStatusIcon::done;
        v.tone = BadgeTone::success;
        break;
    case 60:
    case 80: v.tone = BadgeTone::warn; break;
    case 70:
    case 71: v.tone = BadgeTone::success; break;
    default: break;
    }
    return v;
}

QString shopOrderInvoiceText(int state) {
    // 2 gives the key "shopo_invoice_2"; 0, -1 and 7 all give "shopo_invoice_4".
    const int n = state >= 1 && state <= 3 ? state : 4;
    return zk::tr(QStringLiteral("shopo_invoice_") + QString::number(n));
}

// An absent amount, or one whose value() is empty, counts as not above 0. Comparing as BigInt
// keeps large amounts from overflowing.
bool shopOrderAmountAbove0(const std::optional<ShopAmount>& amount) {
    if (!amount) return false;
    const std::optional<BigInt> v = amount->value();
    return v && *v > BigInt(0);
}

ShopOrderDetailSections shopOrderDetailSections(const ShopOrderDetail& detail,
                                                const std::optional<ShopOrderAddress>& address, bool addrLoading,
                                                const TimeBasis& basis) {
    namespace d = shop_order_detail_sections_detail;
    const ShopOrderCard& o = detail.order;
    ShopOrderDetailSections out;

    out.status = shopOrderStatusLook(o.state);
    // Has to follow the line above, which replaces the whole status and would wipe a title set
    // earlier.
    out.status.title = shopOrderStateText(o.state, o.sub);
    // The same three states that get the cancel icon; the close reason is added to the deadline
    // text for these only.
    const bool closed = o.state >= 21 && o.state <= 23;
    out.status.desc = d::joined({shopDeadlineText(o.state, o.sub, o.deadlineMs, basis),
                                 closed ? shopCloseReasonText(detail.closeReason) : QString()},
                                QStringLiteral("\n"));
    const QString escrow = d::noEscrowKey(o);
    if (!escrow.isEmpty()) out.noEscrow = zk::tr(escrow);

    // An order without a number falls back to its id, so the picture's file name is never just
    // "pickup-.png" while an id exists.
    const QString fileNo = o.no.isEmpty() ? o.orderid : o.no;
    QMap<QString, QString> titles;
    for (const ShopOrderLine& l : detail.lines) titles.insert(l.lineid, l.title);
    for (const ShopFulfil& f : detail.fulfils) {
        // A pickup card needs a code to show. Without one the delivery is still listed below, with
        // its store, address and end time.
        if (f.pickup && !f.pickup->code.isEmpty())
            out.pickups.append({f.fulfilid, f.pickup->code, f.pickup->storeName,
                                QStringLiteral("pickup-") + fileNo + QStringLiteral(".png")});
        out.fulfils.append(d::fulfilView(f, titles, basis));
    }

    // Walks the timeline backwards: the detail holds the oldest step first, the page shows the
    // newest on top. Only the step "cancelled" is marked critical.
    for (auto it = detail.timeline.crbegin(); it != detail.timeline.crend(); ++it)
        out.timeline.append({shopTimelineText(it->step), shopActorText(it->actor), localTimeText(it->atMs, basis),
                             shopTimelineNote(*it), it->step == QLatin1String("cancelled")});

    out.goodsTitle = o.store.name.isEmpty() ? zk::tr(QStringLiteral("shopo_goods")) : o.store.name;
    for (const ShopOrderLine& l : detail.lines) {
        ShopOrderLineView v;
        v.lineid = l.lineid;
        v.merchantid = o.merchantid;
        v.productid = l.productid;
        if (l.cover) v.cover = *l.cover;
        v.title = l.title;
        // The spec and the chosen options become one list before joining, so a line with options
        // but no spec starts with the first option, not with a separator.
        v.spec = d::joined(QStringList{l.spec} + l.picksView, QStringLiteral(" · "));
        v.qty = QStringLiteral("× ") + l.qty;
        v.total = l.line;
        v.allocDisc = l.allocDisc;
        v.allocSub = l.allocSub;
        v.gift = l.gift;
        out.lines.append(v);
    }

    const ShopOrderAmounts& a = detail.amounts;
    // Goods, shipping and payable stay visible at zero, so free shipping still has its row.
    // Discount, points and paid appear only above 0; the first two are marked as taken off.
    d::addAmount(out.amounts, "goods", "shopc_goods", a.goods, true);
    d::addAmount(out.amounts, "ship", "shopc_ship", a.ship, true);
    d::addAmount(out.amounts, "discount", "shopc_discount", a.discount, shopOrderAmountAbove0(a.discount), true);
    d::addAmount(out.amounts, "points", "shopc_points_offset", a.pointsOffset, shopOrderAmountAbove0(a.pointsOffset),
                 true);
    d::addAmount(out.amounts, "payable", "shopc_payable", a.payable, true, false, true);
    d::addAmount(out.amounts, "paid", "shopo_paid_amount", a.paid, shopOrderAmountAbove0(a.paid));

    for (const ShopPayRow& r : detail.payRows) {
        ShopOrderPayRowView v;
        v.payid = r.payid;
        v.method = r.method;
        v.title = ShopPayKind::name(r.method);
        v.subtitle = d::joined({shopPayRowStateText(r.state), shopCryptoShortText(r)}, QStringLiteral(" · "));
        v.due = r.due;
        out.payRows.append(v);
    }

    // A loaded address wins over the order's hint, even when it came back masked. Only the hint
    // card carries the loading flag, and with neither address nor hint the mode stays none.
    if (address) {
        if (address->masked) {
            out.address.mode = ShopOrderAddrMode::masked;
            out.address.hint = address->hint;
        } else {
            out.address.mode = ShopOrderAddrMode::full;
            out.address.name = d::joined({address->name, address->phone}, QStringLiteral(" · "));
            out.address.place = address->place();
        }
    } else if (!detail.addrHint.isEmpty()) {
        out.address.mode = ShopOrderAddrMode::hint;
        out.address.hint = detail.addrHint;
        out.address.loading = addrLoading;
    }

    out.orderNo = o.no;
    out.noText = zk::tr(QStringLiteral("shopo_order_no"), {{QStringLiteral("no"), o.no}});
    out.created = d::withTime("shopo_created_at", o.createMs, basis);
    if (!detail.note.isEmpty()) out.note = zk::tr(QStringLiteral("shopo_note"), {{QStringLiteral("note"), detail.note}});

    // The section shows when an invoice may be requested or one already has a state. State 0
    // leaves the text "", which the view takes as the request row.
    out.invoice.shown = o.actions.contains(QStringLiteral("invoice")) || detail.invoiceState != 0;
    if (detail.invoiceState != 0) out.invoice.state = shopOrderInvoiceText(saturatedInt(detail.invoiceState));
    return out;
}

}  // namespace zk
