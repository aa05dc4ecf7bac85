/*
 * Plays the server side of a buyer's orders in memory, from checkout to receipt or closing. The
 * checkout's onMade hook turns each store of a checkout into an order; markPaid, accept, ship,
 * deliver and confirmReceipt move it forward, each doing nothing unless the order is in the state
 * it expects. close ends an order and gives back points and reserved stock. Time is the checkout
 * peer's clock, and settle() applies what that clock has made due, so it runs after each clock
 * change here and before a request is handled. Requests enter through answer().
 */
#include "peer/shop_order_peer.h"

#include "core/net/response_code.h"
#include "peer/address_peer.h"
#include "peer/shop_peer.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace zk::peer {

namespace shop_order_peer_detail {

constexpr qint64 kDayMs = 24LL * 3600 * 1000;

// Reads a field as text whatever its JSON type, so 2 and "2" both give "2". A map that is no
// object, a missing key and a null all give an empty string, which callers treat as "not given".
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// Anything that is not a whole number counts as 0: a missing field, "abc" and "2.5" alike. Callers
// therefore cannot tell a missing amount from a zero one.
qint64 num(const Json& map, const char* key) { return text(map, key).trimmed().toLongLong(); }

// The key doubles as the message. The reply gets a "value" entry only when one is passed.
SealedReply failure(const QString& key, const Json& value = nullptr) {
    SealedReply r = SealedReply::failure(ResponseCode::customError, key, key);
    if (!value.is_null()) r.map["value"] = value;
    return r;
}

// "T******", "012****89": the first characters and, for a phone, the last two.
QString starred(const QString& s, int keepHead, int keepTail = 0) {
    // Text no longer than the kept ends comes back unchanged, which also keeps the star count
    // below from going negative. With 3 and 2 kept, "0123456789" becomes "012*****89".
    if (s.size() <= keepHead + keepTail) return s;
    return s.left(keepHead) + QString(s.size() - keepHead - keepTail, QLatin1Char('*')) + s.right(keepTail);
}

// The end states that close() will not leave again. kCompleted is not one of them.
bool closed(int state) {
    return state == ShopOrderPeer::kCancelled || state == ShopOrderPeer::kUnpaidClosed ||
           state == ShopOrderPeer::kRejected;
}

}  // namespace shop_order_peer_detail

namespace opd = shop_order_peer_detail;

Json ShopOrderPeer::PayRow::toJson() const {
    Json out{{"payid", toStd(payid)}, {"kind", kind},   {"method", method},
             {"state", state},        {"due", due},     {"deadline_ms", deadlineMs}};
    // Chain fields go out for method 3 alone, and those still unset (empty, negative decimals, no
    // expiry) are left out, so a client sees a missing key and not an empty value.
    if (method == 3) {
        out["networkid"] = toStd(networkid);
        out["tokenid"] = toStd(tokenid);
        out["symbol"] = toStd(symbol);
        if (decimals >= 0) out["decimals"] = decimals;
        if (!intentid.isEmpty()) out["intentid"] = toStd(intentid);
        if (!payTo.isEmpty()) out["pay_to"] = toStd(payTo);
        if (!received.isEmpty()) out["received"] = toStd(received);
        if (!need.isEmpty()) out["need"] = toStd(need);
        if (quoteExpireMs > 0) out["quote_expire_ms"] = quoteExpireMs;
        out["confirms"] = confirms;
        out["confirm_need"] = confirmNeed;
    }
    if (!claim.is_null()) out["claim"] = claim;
    return out;
}

Json ShopOrderPeer::Fulfil::toJson() const {
    Json out{{"fulfilid", toStd(fulfilid)}, {"kind", kind}, {"state_key", toStd(stateKey)},
             {"actions", Json::array()},    {"parcels", parcels}};
    // Actions are copied one by one because they are QStrings and the JSON holds std::string. The
    // optional parts after them are left out while unset.
    for (const QString& a : actions) out["actions"].push_back(toStd(a));
    if (etaMs > 0) out["eta_ms"] = etaMs;
    if (!courier.is_null()) out["courier"] = courier;
    if (!pickup.is_null()) out["pickup"] = pickup;
    return out;
}

// The hook captures this, so the object has to stay alive and in place for as long as the checkout
// peer may call onMade.
ShopOrderPeer::ShopOrderPeer(ShopPeer* shop) : m_shop(shop) {
    m_shop->checkout.onMade = [this](const QString& sn, const Json& body, const Json& preview, const Json& made) {
        makeFromCheckout(sn, body, preview, made);
    };
}

void ShopOrderPeer::install(TestPeer& api) {
    for (const char* path : {"/shop/order/list", "/shop/order/detail", "/shop/order/address", "/shop/order/cancel",
                             "/shop/order/confirm_receipt", "/shop/order/extend_receipt", "/shop/order/rebuy",
                             "/shop/order/contact", "/shop/order/invoice/apply"}) {
        // The handler gets the path without "/api/v1". The keys of m_bodies, refuse, holdMs and
        // dropNext therefore have the short form, such as "/shop/order/list".
        const QString p = QString::fromLatin1(path);
        api.onSealedCall(QStringLiteral("/api/v1") + p, [this, p](const SealedCall& call) { return answer(p, call); });
    }
}

// There is no clock of its own here: the checkout peer's is shared, so checkout expiry and order
// deadlines are measured on the same time.
qint64 ShopOrderPeer::nowMs() const { return m_shop->checkout.nowMs; }

// Moves the shared clock and settles at once, so a test sees the effects of the new time without
// sending a request.
void ShopOrderPeer::advance(qint64 ms) {
    m_shop->checkout.nowMs += ms;
    settle();
}

// Ties the shared clock to real time. Each tick overwrites nowMs, so a jump made with advance()
// lasts only until the next tick. The timer belongs to parent, but its callback uses this object,
// which must outlive the timer.
void ShopOrderPeer::startLiveClock(QObject* parent) {
    auto* timer = new QTimer(parent);
    const auto tick = [this] {
        m_shop->checkout.nowMs = QDateTime::currentMSecsSinceEpoch();
        settle();
    };
    QObject::connect(timer, &QTimer::timeout, timer, tick);
    // The first tick runs right away; otherwise the clock would keep its old value for the first
    // second.
    tick();
    timer->start(1000);
}

// The contactOf hook has the first say; without a hook, or when it answers with an empty string,
// the shop's merchant owner is the contact.
QString ShopOrderPeer::contactFor(const QString& merchantid, const QString& buyerSn) const {
    const QString sn = contactOf ? contactOf(merchantid, buyerSn) : QString();
    return sn.isEmpty() ? m_shop->merchant.ownerSn : sn;
}

// Names the store that settle() does not act for, so a test can play that merchant by hand. It is
// handsOffStore when set, else the first store; with no stores the name is empty and the script
// holds back for none.
QString ShopOrderPeer::handsOff() const {
    if (!handsOffStore.isEmpty()) return handsOffStore;
    return m_shop->stores().isEmpty() ? QString() : m_shop->stores().first().merchantid;
}

// Builds one order for each store in the preview. Amounts and lines come from the preview, order
// ids and the expiry from the made reply, and the delivery address from the request body.
void ShopOrderPeer::makeFromCheckout(const QString& sn, const Json& body, const Json& preview, const Json& made) {
    Checkout c;
    c.checkoutid = opd::text(made, "checkoutid");
    c.sn = sn;
    c.expireMs = opd::num(made, "expire_ms");
    if (preview.contains("pts_total")) c.ptsTotal = preview["pts_total"];
    // The address is looked up once for all orders of the checkout: through the addressBook hook
    // if set, otherwise in the buyer's address book, with a fixed address when the book has no
    // match.
    const Json address =
        addressBook ? addressBook(sn, opd::text(body, "addressid"))
                    : bookAddress(sn, opd::text(body, "addressid"))
                          .value_or(Json{{"name", "Tan Mei Ling"}, {"phone", "0123456789"}, {"country", "MY"},
                                         {"region", "Kuala Lumpur"}, {"detail", "12 Jalan Ampang, Unit 8-3"},
                                         {"postcode", "50450"}});
    const Json& storesOut = made.value("orders", Json::array());
    const Json& stores = preview.value("stores", Json::array());
    // Preview stores and made orders are paired by position, so both lists must have the same
    // order. The loop stops at the shorter one.
    for (std::size_t i = 0; i < stores.size() && i < storesOut.size(); ++i) {
        const Json& s = stores[i];
        Order o;
        o.sn = sn;
        o.orderid = opd::text(storesOut[i], "orderid");
        // Adds the id to a 16-digit base, so the number keeps a fixed width: order 8001 becomes
        // "M2026000000008001".
        o.no = QStringLiteral("M%1").arg(o.orderid.toLongLong() + 2026000000000000LL, 16, 10, QLatin1Char('0'));
        o.merchantid = opd::text(s, "merchantid");
        o.locationid = opd::text(s, "locationid").isEmpty() ? QStringLiteral("0") : opd::text(s, "locationid");
        o.checkoutid = c.checkoutid;
        o.storeName = opd::text(s.value("store", Json::object()), "name");
        o.method = int(opd::num(s, "method"));
        o.createMs = nowMs();
        o.deadlineMs = c.expireMs;
        o.total = s.value("payable", Json::object());
        o.amounts = Json{{"goods", s.value("goods", Json())},       {"ship", s.value("ship", Json())},
                         {"discount", s.value("discount", Json())}, {"payable", s.value("payable", Json())}};
        const Json pts = s.value("points_offset", Json::object()).value("used", Json());
        // The key is set only when points are really used. Its presence is what creates the points
        // row further down.
        if (pts.is_object() && opd::num(pts, "amount") > 0) o.amounts["points_offset"] = pts;
        qint64 lineNo = 0;
        for (const Json& l : s.value("lines", Json::array())) {
            Json line{{"lineid", toStd(o.orderid + QString::number(++lineNo))},
                      {"productid", l.value("productid", Json(""))},
                      {"title", l.value("title", Json(""))},
                      {"qty", l.value("qty", Json("1"))},
                      {"line", l.value("line", Json())},
                      {"pay_amt", l.value("line", Json())}};
            if (l.value("gift", false) == true) line["gift"] = true;
            for (const ShopCheckoutPeer::Reservation& r : m_shop->checkout.reservations)
                if (r.merchantid == o.merchantid && r.productid == opd::text(l, "productid")) line["skuid"] = toStd(r.skuid);
            // The line shows the product's cover, as the storefront does.
            if (const ShopPeer::Product* p = m_shop->product(o.merchantid, opd::text(l, "productid"));
                p && !p->pictureKeys.isEmpty())
                line["cover"] = m_shop->publicMedia(p->pictureKeys.first());
            o.lines.push_back(line);
        }
        // What the buyer pays for a line: its price less its share of the store's
        // discount and the platform's subsidy, by amount, the last line taking what is left.
        {
            qint64 goods = 0;
            for (const Json& l : o.lines) goods += opd::num(l.value("line", Json::object()), "amount");
            // The reduction is held between 0 and the goods total, so it can neither raise a price
            // nor exceed what the lines cost.
            const qint64 off = std::clamp<qint64>(opd::num(s.value("discount", Json::object()), "amount") +
                                                      opd::num(s.value("subsidy", Json::object()), "amount"),
                                                  0, goods);
            qint64 offLeft = off;
            for (std::size_t k = 0; k < o.lines.size() && off > 0; ++k) {
                Json& l = o.lines[k];
                const qint64 amount = opd::num(l["line"], "amount");
                // Integer division rounds each share down, and the last line takes the rest so
                // that the shares add up to off. Three lines of 1000 with 100 off get shares of
                // 33, 33 and 34 and are paid at 967, 967 and 966.
                const qint64 share = k + 1 == o.lines.size() ? offLeft : goods > 0 ? off * amount / goods : 0;
                offLeft -= share;
                Json paid = l["line"];
                paid["amount"] = toStd(QString::number(std::max<qint64>(0, amount - share)));
                l["pay_amt"] = paid;
            }
        }
        // Points first (kind 2), then what the buyer pays by the store's method.
        if (o.amounts.contains("points_offset")) {
            PayRow r;
            // Row, fulfilment, parcel and new cart line ids all draw on the one m_next counter, so
            // no two of them made here are alike.
            r.payid = QString::number(++m_next);
            r.kind = 2;
            r.method = 2;
            r.due = o.amounts["points_offset"];
            r.deadlineMs = c.expireMs;
            o.rows.append(r);
        }
        const Json payable = s.value("payable", Json::object());
        // An order with nothing left to pay gets no row for the store's method.
        if (opd::num(payable, "amount") > 0) {
            PayRow r;
            r.payid = QString::number(++m_next);
            r.method = o.method;
            r.due = payable;
            r.deadlineMs = c.expireMs;
            // A method 3 row is due in the price of the matching pay option, which replaces the
            // payable set above. The network, token, symbol and decimals are then read from that
            // price, so this order of steps matters. An empty token is stored as "0".
            if (o.method == 3) {
                for (const Json& opt : s.value("pay_options", Json::array()))
                    if (opd::num(opt, "method") == 3 && opt.contains("price")) r.due = opt["price"];
                r.networkid = opd::text(r.due, "network");
                r.tokenid = opd::text(r.due, "token").isEmpty() ? QStringLiteral("0") : opd::text(r.due, "token");
                r.symbol = opd::text(r.due, "symbol");
                r.decimals = int(opd::num(r.due, "decimals"));
                r.need = opd::text(r.due, "amount");
                r.confirmNeed = 12;
            }
            o.rows.append(r);
        }
        Fulfil f;
        f.fulfilid = QString::number(++m_next);
        const qint64 delivery = opd::num(s, "delivery");
        // Deliveries 2 and 4 keep their number and any other value becomes 1. Kind 4 is the
        // pickup: it starts at "preparing" instead of "await_ship" and carries no address.
        f.kind = delivery == 2 ? 2 : delivery == 4 ? 4 : 1;
        f.stateKey = f.kind == 4 ? QStringLiteral("preparing") : QStringLiteral("await_ship");
        if (f.kind != 4) o.address = address;
        o.fulfils.append(f);
        // The step is added before the append below, because m_orders stores a copy and later
        // changes to o would not reach it.
        addStep(o, QStringLiteral("created"), QStringLiteral("buyer"));
        c.orderids << o.orderid;
        m_orders.append(o);
        // With no rows there is nothing to wait for, so the order counts as paid at once. markPaid
        // finds it by id, which works only because it has already been appended.
        if (o.rows.isEmpty()) markPaid(o.orderid);
    }
    // The checkout keeps its order ids and expiry, which settle() needs to close unpaid orders.
    m_checkouts.append(c);
}

// Turns an entry of the buyer's address book into the form an order stores. An empty id, an
// unknown id or no book gives nullopt, and makeFromCheckout then uses its fixed address.
std::optional<Json> ShopOrderPeer::bookAddress(const QString& sn, const QString& addressid) {
    AddressPeer* book = m_shop->ships.addresses;
    if (!book || addressid.isEmpty()) return std::nullopt;
    for (const Json& a : book->bookOf(sn)) {
        if (opd::text(a, "addrid") != addressid) continue;
        QStringList region;
        // Empty levels are skipped so that the joined region has no double spaces: "Selangor", ""
        // and "Klang" give "Selangor Klang".
        for (const char* key : {"region1", "region2", "region3"})
            if (!opd::text(a, key).isEmpty()) region << opd::text(a, key);
        const QString cc = opd::text(a, "phone_cc");
        return Json{{"name", toStd(opd::text(a, "name"))},
                    {"phone", toStd(cc.isEmpty() ? opd::text(a, "phone") : QLatin1Char('+') + cc + QLatin1Char(' ') + opd::text(a, "phone"))},
                    {"country", toStd(opd::text(a, "country"))},
                    {"region", toStd(region.join(QLatin1Char(' ')))},
                    {"detail", toStd(opd::text(a, "detail"))},
                    {"postcode", toStd(opd::text(a, "postcode"))}};
    }
    return std::nullopt;
}

// Returns a pointer into m_orders, or null for an unknown id. Appending an order may move the
// elements, so don't keep the pointer across makeFromCheckout.
ShopOrderPeer::Order* ShopOrderPeer::order(const QString& orderid) {
    for (Order& o : m_orders)
        if (o.orderid == orderid) return &o;
    return nullptr;
}

ShopOrderPeer::Checkout* ShopOrderPeer::checkout(const QString& checkoutid) {
    for (Checkout& c : m_checkouts)
        if (c.checkoutid == checkoutid) return &c;
    return nullptr;
}

// The pointers lead into m_orders and follow the same lifetime rule as those from order(). An
// unknown checkout gives an empty list.
QList<ShopOrderPeer::Order*> ShopOrderPeer::ordersOf(const QString& checkoutid) {
    QList<Order*> out;
    for (Order& o : m_orders)
        if (o.checkoutid == checkoutid) out.append(&o);
    return out;
}

// Null means that either the order or the row is unknown. A payid is looked up only within its own
// order.
ShopOrderPeer::PayRow* ShopOrderPeer::row(const QString& orderid, const QString& payid) {
    Order* o = order(orderid);
    if (!o) return nullptr;
    for (PayRow& r : o->rows)
        if (r.payid == payid) return &r;
    return nullptr;
}

// Writes history only and leaves the state alone; the caller changes that. The time is the shared
// clock's, and note_key appears only when a note is given.
void ShopOrderPeer::addStep(Order& o, const QString& step, const QString& actor, const QString& noteKey, const Json& args) {
    Json s{{"step", toStd(step)}, {"actor", toStd(actor)}, {"at_ms", nowMs()}, {"args", args}};
    if (!noteKey.isEmpty()) s["note_key"] = toStd(noteKey);
    o.timeline.push_back(s);
}

void ShopOrderPeer::markPaid(const QString& orderid) {
    Order* o = order(orderid);
    // Only an order awaiting payment can be paid, so a repeated call neither adds a second "paid"
    // step nor moves the deadline.
    if (!o || o->state != kAwaitPay) return;
    for (PayRow& r : o->rows) r.state = 3;
    o->state = kAwaitAccept;
    o->paidMs = nowMs();
    // Replaces the checkout's expiry with a day for the store to accept. From here on settle() no
    // longer closes the order when its checkout runs out, since it looks for kAwaitPay.
    o->deadlineMs = nowMs() + opd::kDayMs;
    o->amounts["paid"] = o->total;
    addStep(*o, QStringLiteral("paid"), QStringLiteral("buyer"));
}

// Changes one row and pays the order once all its rows are in states 3 to 5. With a points row at
// 3 and a second row at 8 the order keeps waiting; when the second reaches 3, markPaid runs and
// sets every row to 3.
void ShopOrderPeer::setRowState(const QString& orderid, const QString& payid, int state) {
    PayRow* r = row(orderid, payid);
    if (!r) return;
    r->state = state;
    const Order* o = order(orderid);
    const bool allPaid = std::all_of(o->rows.begin(), o->rows.end(), [](const PayRow& p) { return p.state >= 3 && p.state <= 5; });
    if (allPaid) markPaid(orderid);
}

// Works only on a paid order that still waits for the store, and gives the store two days from now
// to ship.
void ShopOrderPeer::accept(const QString& orderid, const QString& actor) {
    Order* o = order(orderid);
    if (!o || o->state != kAwaitAccept) return;
    o->state = kAwaitShip;
    o->acceptedMs = nowMs();
    o->deadlineMs = nowMs() + 2 * opd::kDayMs;
    addStep(*o, QStringLiteral("accepted"), actor);
}

void ShopOrderPeer::reject(const QString& orderid, int reason) {
    Order* o = order(orderid);
    if (!o || o->state != kAwaitAccept) return;
    // The step is written here because close() adds steps only for cancelled and unpaid orders.
    // Reason 2 gives the note key "shopo_note_reject_r2".
    addStep(*o, QStringLiteral("rejected"), QStringLiteral("store"),
            QStringLiteral("shopo_note_reject_r%1").arg(reason));
    close(orderid, kRejected, kReasonStore);
}

// Sends the first fulfilment still waiting and then moves the whole order to kAwaitReceipt.
// Carrier and tracking number are used only for a parcel, not for pickup or courier delivery.
void ShopOrderPeer::ship(const QString& orderid, const QString& carrier, const QString& trackNo) {
    Order* o = order(orderid);
    if (!o || o->state != kAwaitShip) return;
    for (Fulfil& f : o->fulfils) {
        if (f.kind == 4) {
            if (f.stateKey != QLatin1String("preparing")) continue;
            f.stateKey = QStringLiteral("ready");
            // The remainder keeps the code at six digits, from 100000 to 999999, as code_len tells
            // the client. Order 8001 gets 108001.
            f.pickup = Json{{"code", toStd(QString::number(100000 + o->orderid.toLongLong() % 900000))},
                            {"store_name", toStd(o->storeName)}, {"store_addr", "Lot 3, Jalan Bukit Bintang"},
                            {"ready_ms", nowMs()}, {"window_end_ms", nowMs() + 3 * opd::kDayMs}, {"code_len", 6}};
            o->sub = QStringLiteral("ready_pickup");
            addStep(*o, QStringLiteral("ready_pickup"), QStringLiteral("store"));
        } else {
            if (f.stateKey != QLatin1String("await_ship")) continue;
            Json lines = Json::array();
            // The parcel lists every line of the order with its full quantity, so nothing is split
            // between parcels.
            for (const Json& l : o->lines) lines.push_back(Json{{"lineid", l["lineid"]}, {"qty", l["qty"]}});
            // Kind 2 goes by courier: it gets a masked phone and an arrival time an hour ahead,
            // but no parcel.
            if (f.kind == 2) {
                f.stateKey = QStringLiteral("delivering");
                f.courier = Json{{"phone_cc", "60"}, {"phone_mask", "12****678"}, {"third_no", ""}};
                f.etaMs = nowMs() + 3600 * 1000;
            } else {
                f.stateKey = QStringLiteral("shipped");
                f.parcels.push_back(Json{{"parcelid", toStd(QString::number(++m_next))}, {"carrier", toStd(carrier)},
                                         {"carrier_name", "J&T Express"}, {"track_no", toStd(trackNo)},
                                         {"track_url", toStd(QStringLiteral("https://track.example.com/") + trackNo)},
                                         {"ship_ms", nowMs()}, {"lines", lines}});
            }
            addStep(*o, QStringLiteral("shipped"), QStringLiteral("store"));
        }
        // One call sends one fulfilment; those skipped above were no longer waiting.
        break;
    }
    o->state = kAwaitReceipt;
    o->shippedMs = nowMs();
    // Starts the time for the receipt, but settle() confirms by itself only after deliver() has
    // set deliveredMs and started this time anew.
    o->deadlineMs = nowMs() + autoReceiptAfterMs;
}

void ShopOrderPeer::deliver(const QString& orderid) {
    Order* o = order(orderid);
    // deliveredMs is the mark that delivery has happened. The state stays kAwaitReceipt, so
    // without this test a second call would add another step and push the deadline back.
    if (!o || o->state != kAwaitReceipt || o->deliveredMs > 0) return;
    bool picked = false;
    for (Fulfil& f : o->fulfils) {
        picked = picked || f.kind == 4;
        f.stateKey = f.kind == 4 ? QStringLiteral("picked") : QStringLiteral("delivered");
    }
    // Clears "ready_pickup", which no longer holds once the goods are picked up.
    o->sub.clear();
    o->deliveredMs = nowMs();
    o->deadlineMs = nowMs() + autoReceiptAfterMs;
    addStep(*o, picked ? QStringLiteral("picked") : QStringLiteral("delivered"), QStringLiteral("store"));
}

void ShopOrderPeer::confirmReceipt(const QString& orderid, const QString& actor) {
    Order* o = order(orderid);
    if (!o || o->state != kAwaitReceipt) return;
    for (Fulfil& f : o->fulfils)
        if (f.kind != 4) f.stateKey = QStringLiteral("received");
    o->state = kCompleted;
    o->sub.clear();
    o->deadlineMs = 0;
    // The actor decides the wording of the step: "system", passed by settle() at the deadline,
    // gives "auto_confirmed", and any other actor gives "completed".
    addStep(*o, actor == QLatin1String("system") ? QStringLiteral("auto_confirmed") : QStringLiteral("completed"), actor);
}

// The one way into the closed states, used for a buyer's cancel, a store's refusal and an expired
// checkout. An order already closed is left as it is, so points and stock are not handed back
// twice.
void ShopOrderPeer::close(const QString& orderid, int state, int reason) {
    Order* o = order(orderid);
    if (!o || opd::closed(o->state)) return;
    // Must be read before the state is overwritten; the steps below depend on whether the order
    // was still unpaid.
    const bool unpaid = o->state == kAwaitPay;
    o->state = state;
    o->closeReason = reason;
    o->sub.clear();
    o->deadlineMs = 0;
    if (unpaid)
        for (PayRow& r : o->rows)
            if (r.state < 3 || r.state > 5) r.state = 9;
    for (Fulfil& f : o->fulfils) f.stateKey = QStringLiteral("closed");
    // The promotion is released only for an order that was never paid.
    if (unpaid) m_shop->promos.release(orderid);
    // Points already taken go back whenever the order ends before the store kept it.
    m_shop->pay.returnPoints(orderid);
    if (state == kCancelled) addStep(*o, QStringLiteral("cancelled"), QStringLiteral("buyer"));
    if (state == kUnpaidClosed) addStep(*o, QStringLiteral("cancelled"), QStringLiteral("system"));
    // Frees this store's part alone, because other orders of the same checkout may go on and still
    // need their stock.
    freeStock(o->checkoutid, o->merchantid);
}

// Drops the checkout's reservations for one store, or for all its stores when merchantid is empty.
void ShopOrderPeer::freeStock(const QString& checkoutid, const QString& merchantid) {
    QList<ShopCheckoutPeer::Reservation>& held = m_shop->checkout.reservations;
    held.erase(std::remove_if(held.begin(), held.end(),
                              [&](const ShopCheckoutPeer::Reservation& r) {
                                  return r.checkoutid == checkoutid && (merchantid.isEmpty() || r.merchantid == merchantid);
                              }),
               held.end());
}

// Brings every order up to the present time: expired checkouts first, then the scripted stores,
// then receipts that are due. Calling it again at the same time changes no order that is already
// up to date.
void ShopOrderPeer::settle() {
    const qint64 now = nowMs();
    for (const Checkout& c : m_checkouts) {
        if (c.expireMs <= 0 || now < c.expireMs) continue;
        for (const QString& id : c.orderids) {
            const Order* o = order(id);
            // Only orders still waiting for payment close. One that was paid out of the same
            // checkout carries on.
            if (o && o->state == kAwaitPay) close(id, kUnpaidClosed, kReasonUnpaid);
        }
    }
    const QString own = handsOff();
    for (Order& o : m_orders) {
        // All three waits count from paidMs, and the tests run in the order of the states. One
        // long jump of the clock can therefore accept, ship and deliver an order in a single pass,
        // since each call updates the same o that the next line reads.
        if (merchantScript && o.merchantid != own && o.paidMs > 0) {
            if (o.state == kAwaitAccept && now >= o.paidMs + acceptAfterMs) accept(o.orderid);
            if (o.state == kAwaitShip && now >= o.paidMs + shipAfterMs) ship(o.orderid);
            if (o.state == kAwaitReceipt && o.deliveredMs == 0 && now >= o.paidMs + deliverAfterMs) deliver(o.orderid);
        }
        // The receipt confirms itself at the deadline, whoever delivered.
        if (o.state == kAwaitReceipt && o.deliveredMs > 0 && o.deadlineMs > 0 && now >= o.deadlineMs)
            confirmReceipt(o.orderid, QStringLiteral("system"));
    }
    // The hook runs after both loops, so it sees the settled orders and cannot disturb the
    // iteration.
    if (onSettle) onSettle();
}

// Decides both what the buyer is shown and what act() permits, so a change here changes the two
// together. States without a case of their own leave only "rebuy".
QStringList ShopOrderPeer::buyerActions(const Order& o) {
    switch (o.state) {
    case kAwaitPay: return {QStringLiteral("pay"), QStringLiteral("cancel"), QStringLiteral("contact")};
    case kAwaitAccept: return {QStringLiteral("cancel"), QStringLiteral("contact")};
    case kAwaitShip: return {QStringLiteral("contact")};
    case kAwaitReceipt: {
        QStringList out{QStringLiteral("confirm_receipt")};
        // The receipt time can be extended once; after that the action is no longer offered and
        // act() refuses it.
        if (!o.extended) out << QStringLiteral("extend_receipt");
        out << QStringLiteral("refund") << QStringLiteral("contact");
        return out;
    }
    case kCompleted: return {QStringLiteral("review"), QStringLiteral("rebuy"), QStringLiteral("contact")};
    default: return {QStringLiteral("rebuy")};
    }
}

QString ShopOrderPeer::tabOf(const Order& o) {
    // While a refund on it runs, an order is an after-sale one, whatever its state.
    if (o.refundOpen && !opd::closed(o.state)) return QStringLiteral("aftersale");
    switch (o.state) {
    case kAwaitPay: return QStringLiteral("pay");
    case kAwaitAccept:
    case kAwaitShip: return QStringLiteral("ship");
    case kAwaitReceipt: return QStringLiteral("receive");
    case kCompleted: return QStringLiteral("review");
    case kAftersale: return QStringLiteral("aftersale");
    // Closed orders have no tab. They show up only when the list is asked for "all" or without a
    // tab, and list() leaves them out of its counts.
    default: return {};
    }
}

Json ShopOrderPeer::cardOf(const Order& o, const QStringList& actions) const {
    QString sub = o.sub;
    // While payment is open, the row states decide the sub-state shown, in place of the stored
    // one. If several rows match, the last one wins.
    if (o.state == kAwaitPay)
        for (const PayRow& r : o.rows) {
            if (r.state == 7) sub = QStringLiteral("crypto_pending");
            if (r.state == 8) sub = QStringLiteral("crypto_short");
            if (r.state == 10 || r.state == 11) sub = QStringLiteral("qr_verify");
        }
    Json lines = Json::array();
    // A card shows at most three lines and "more" gives the rest: five lines show three with more
    // = 2, and two lines give 0.
    for (std::size_t i = 0; i < o.lines.size() && i < 3; ++i)
    {
        Json brief{{"title", o.lines[i]["title"]}, {"qty", o.lines[i]["qty"]}};
        if (o.lines[i].contains("cover") && o.lines[i]["cover"].is_object()) brief["cover"] = o.lines[i]["cover"];
        if (o.lines[i].value("gift", false) == true) brief["gift"] = true;
        lines.push_back(brief);
    }
    Json card{{"orderid", toStd(o.orderid)},
              {"no", toStd(o.no)},
              {"merchantid", toStd(o.merchantid)},
              {"locationid", toStd(o.locationid)},
              {"checkoutid", toStd(o.checkoutid)},
              {"sub", toStd(sub)},
              {"store", Json{{"name", toStd(o.storeName)}}},
              {"buyer", Json{{"sn", toStd(o.sn)}, {"nick", ""}}},
              {"state", o.state},
              {"method", o.method},
              {"more", std::max<qint64>(0, qint64(o.lines.size()) - 3)},
              {"deadline_ms", o.deadlineMs},
              {"create_ms", o.createMs},
              {"total", o.total},
              {"lines", lines},
              {"actions", Json::array()},
              {"badges", Json::array()}};
    if (o.method >= 3) card["badges"].push_back("no_escrow");
    for (const QString& a : actions) card["actions"].push_back(toStd(a));
    if (o.closeReason != 0) card["close_reason"] = o.closeReason;
    return card;
}

// Works on a copy, so the order keeps its full address. An order without an address, such as a
// pickup, gives an empty object.
Json ShopOrderPeer::addressOf(const Order& o, bool masked) {
    if (!o.address.is_object()) return Json::object();
    Json a = o.address;
    a["masked"] = masked;
    if (masked) {
        a["name"] = toStd(opd::starred(opd::text(o.address, "name"), 1));
        a["phone"] = toStd(opd::starred(opd::text(o.address, "phone"), 3, 2));
        a["detail"] = "***";
        // The hint is the region followed by stars, such as "Kuala Lumpur ***". detailOf sends
        // this hint and nothing else of the address.
        a["hint"] = toStd(opd::text(o.address, "region") + QStringLiteral(" ***"));
    }
    return a;
}

Json ShopOrderPeer::detailOf(const Order& o, const QStringList& actions) const {
    Json rows = Json::array();
    for (const PayRow& r : o.rows) rows.push_back(r.toJson());
    Json fulfils = Json::array();
    for (const Fulfil& f : o.fulfils) fulfils.push_back(f.toJson());
    Json out{{"order", cardOf(o, actions)}, {"lines", o.lines},          {"amounts", o.amounts},
             {"pay", Json{{"rows", rows}}}, {"fulfils", fulfils},        {"timeline", o.timeline},
             {"note", toStd(o.note)},       {"close_reason", o.closeReason},
             {"invoice", Json{{"state", o.invoiceState}}}};
    if (o.address.is_object()) out["addr_hint"] = addressOf(o, true)["hint"];
    // A completed order is reviewed line by line and as a store, for 30 days.
    if (o.state == kCompleted) {
        Json items = Json::array();
        for (const Json& l : o.lines) {
            // Ids may be stored as text or as numbers, and both come out as text. Any other type
            // gives an empty string.
            const auto text = [&l](const char* key) {
                const Json v = l.value(key, Json());
                return v.is_string() ? v.get<std::string>() : v.is_number() ? v.dump() : std::string();
            };
            const std::string lineid = text("lineid");
            const std::string productid = text("productid");
            // Without a product there is nothing to review, so the line is skipped; the store's
            // own item is still added at the end.
            if (productid.empty()) continue;
            items.push_back(Json{{"type", 19}, {"target", productid}, {"source_sub", "l:" + lineid}, {"lineid", lineid}});
        }
        items.push_back(Json{{"type", 17}, {"target", toStd(o.merchantid)}});
        // The source joins store and order, so order 8001 of store 1001 gives "o:1001:8001", while
        // source_sub names the line.
        out["review"] = Json{{"source_ref", toStd(QStringLiteral("o:%1:%2").arg(o.merchantid, o.orderid))},
                             {"until_ms", nowMs() + 30LL * 24 * 3600 * 1000},
                             {"items", items}};
    }
    return out;
}

// Collects the buyer's orders that pass every filter given. A filter that is empty or 0 sets no
// limit. The pointers lead into m_orders, so use them before an order is added.
QList<const ShopOrderPeer::Order*> ShopOrderPeer::listed(const QString& sn, const Json& body) const {
    const QString tab = opd::text(body, "tab");
    const QString q = opd::text(body, "q").trimmed();
    const QString merchantid = opd::text(body, "merchantid");
    const qint64 method = opd::num(body, "method");
    const qint64 from = opd::num(body, "from_ms");
    QList<const Order*> out;
    for (const Order& o : m_orders) {
        if (o.sn != sn) continue;
        if (!tab.isEmpty() && tab != QLatin1String("all") && tabOf(o) != tab) continue;
        if (!merchantid.isEmpty() && o.merchantid != merchantid) continue;
        if (method != 0 && o.method != method) continue;
        if (from > 0 && o.createMs < from) continue;
        if (!q.isEmpty()) {
            // The search ignores case and is satisfied by the order number, the store name or the
            // title of one line.
            bool hit = o.no.contains(q, Qt::CaseInsensitive) || o.storeName.contains(q, Qt::CaseInsensitive);
            for (const Json& l : o.lines) hit = hit || opd::text(l, "title").contains(q, Qt::CaseInsensitive);
            if (!hit) continue;
        }
        out.append(&o);
    }
    // Newest first.
    std::stable_sort(out.begin(), out.end(), [](const Order* a, const Order* b) {
        // Orders made at the same time, such as those of one checkout, are ranked by id as a
        // number. Compared as text, "9999" would come before "10000".
        return a->createMs != b->createMs ? a->createMs > b->createMs : a->orderid.toLongLong() > b->orderid.toLongLong();
    });
    return out;
}

SealedReply ShopOrderPeer::list(const SealedCall& call) {
    const Json& body = call.body;
    const QList<const Order*> all = listed(call.session.sn, body);
    // The cursor is the offset of the next order, sent as text. With a pageSize of 10 and 23
    // orders the replies carry "10", "20" and then an empty cursor, which marks the end. A missing
    // or negative cursor starts at 0.
    const qint64 start = std::max<qint64>(0, opd::num(body, "cursor"));
    Json items = Json::array();
    for (qint64 i = start; i < all.size() && i < start + pageSize; ++i) items.push_back(cardOf(*all[i], buyerActions(*all[i])));
    const qint64 next = start + pageSize;
    Json counts = Json::object();
    // Every tab starts at 0, so the client gets all five and the addition below finds a number to
    // read. The counts cover all of the buyer's orders, whatever filters the list has.
    for (const char* tab : {"pay", "ship", "receive", "review", "aftersale"}) counts[tab] = 0;
    for (const Order& o : m_orders)
        if (o.sn == call.session.sn && !tabOf(o).isEmpty()) counts[toStd(tabOf(o))] = counts[toStd(tabOf(o))].get<int>() + 1;
    return SealedReply::success(Json{{"items", items},
                                     {"cursor", next < all.size() ? toStd(QString::number(next)) : std::string()},
                                     {"counts", counts}});
}

SealedReply ShopOrderPeer::detail(const SealedCall& call) {
    const Order* o = order(opd::text(call.body, "orderid"));
    // An unknown order, another buyer's order and a wrong merchantid get the same answer, so the
    // reply does not tell which it was.
    if (!o || o->sn != call.session.sn || o->merchantid != opd::text(call.body, "merchantid")) return opd::failure(QStringLiteral("shop.not_found"));
    return SealedReply::success(detailOf(*o, buyerActions(*o)));
}

SealedReply ShopOrderPeer::address(const SealedCall& call) {
    const Order* o = order(opd::text(call.body, "orderid"));
    if (!o || o->sn != call.session.sn || o->merchantid != opd::text(call.body, "merchantid")) return opd::failure(QStringLiteral("shop.not_found"));
    if (!o->address.is_object()) return opd::failure(QStringLiteral("shop.no_address"));
    // The full address only while the order is on its way.
    const bool running = o->state >= kAwaitPay && o->state <= kAwaitReceipt && !opd::closed(o->state);
    return SealedReply::success(addressOf(*o, !running));
}

// Handles every path that has no method of its own. The order pointer stays good throughout, as
// nothing here appends to m_orders.
SealedReply ShopOrderPeer::act(const QString& path, const SealedCall& call) {
    Order* o = order(opd::text(call.body, "orderid"));
    if (!o || o->sn != call.session.sn || o->merchantid != opd::text(call.body, "merchantid")) return opd::failure(QStringLiteral("shop.not_found"));
    // What follows the prefix names the action, so "/shop/order/invoice/apply" gives
    // "invoice/apply". These names must match those in buyerActions.
    const QString what = path.mid(QStringLiteral("/shop/order/").size());
    const QStringList allowed = buyerActions(*o);
    // Contact and invoice are answered before the check against allowed: contact works in any
    // state, and the invoice has its own rule on states.
    if (what == QLatin1String("contact"))
        return SealedReply::success(Json{{"name", toStd(o->storeName)}, {"peer", toStd(contactFor(o->merchantid, o->sn))}});
    if (what == QLatin1String("invoice/apply")) {
        const QString title = opd::text(call.body, "title").trimmed();
        const QString email = opd::text(call.body, "email").trimmed();
        if (title.isEmpty() || !email.contains(QLatin1Char('@'))) return opd::failure(QStringLiteral("shop.invoice_bad"));
        // An invoice can be asked for from kAwaitShip up to kCompleted, and only while
        // invoiceState is 0 or 4. The request sets it to 1, so a second one is refused.
        if (o->state < kAwaitShip || o->state > kCompleted || (o->invoiceState != 0 && o->invoiceState != 4))
            return opd::failure(QStringLiteral("shop.invoice_state"));
        o->invoiceState = 1;
        o->invoice = call.body;
        addStep(*o, QStringLiteral("invoice_applied"), QStringLiteral("buyer"));
        return SealedReply::success(Json{{"state", 1}});
    }
    if (!allowed.contains(what)) return opd::failure(QStringLiteral("shop.order_state"));
    if (what == QLatin1String("cancel")) {
        close(o->orderid, kCancelled, kReasonBuyer);
    } else if (what == QLatin1String("confirm_receipt")) {
        confirmReceipt(o->orderid);
    } else if (what == QLatin1String("extend_receipt")) {
        o->extended = true;
        // Adds to the present deadline and not to the present time, so the buyer loses none of the
        // days left.
        o->deadlineMs += extendMs;
        addStep(*o, QStringLiteral("extended"), QStringLiteral("buyer"));
    } else if (what == QLatin1String("rebuy")) {
        qint64 added = 0, skipped = 0;
        for (const Json& l : o->lines) {
            const QString productid = opd::text(l, "productid");
            // A product the store no longer has is counted as skipped and does not stop the
            // others: three lines with one product gone give added 2 and skipped 1.
            if (!m_shop->product(o->merchantid, productid)) {
                ++skipped;
                continue;
            }
            // Each line is appended as a new cart entry with an id of its own, without looking for
            // the same product in the cart. A line without a skuid is stored with "0".
            m_shop->merges.carts[o->sn].append(
                {QString::number(++m_next), Json{{"merchantid", toStd(o->merchantid)}, {"locationid", toStd(o->locationid)},
                                                 {"productid", toStd(productid)}, {"skuid", l.value("skuid", Json("0"))},
                                                 {"qty", l["qty"]}}});
            ++added;
        }
        return SealedReply::success(Json{{"added", added}, {"skipped", skipped}});
    }
    // Cancel, confirm and extend answer with an empty object, so the client has to ask for the
    // order again to see its new state.
    return SealedReply::success(Json::object());
}

SealedReply ShopOrderPeer::answer(const QString& path, const SealedCall& call) {
    // The body is kept before anything can refuse the call, so tests can also inspect requests
    // that failed.
    m_bodies[path].append(call.body);
    if (m_shop->featureOff) return opd::failure(QStringLiteral("feature.off"));
    if (call.session.guest()) return opd::failure(QStringLiteral("shop.login_required"));
    if (onBuyer) onBuyer(call.session.sn);
    // Settling comes before the handler, so a request is judged by the present time. A cancel sent
    // after the checkout expired finds the order closed and is refused.
    settle();
    // A refusal set by a test returns here, before the handler, so the action has no effect. Like
    // the failures above, it gets no delay and uses up no dropNext.
    if (refuse.contains(path)) return opd::failure(refuse.value(path));
    SealedReply reply = path == QLatin1String("/shop/order/list")      ? list(call)
                        : path == QLatin1String("/shop/order/detail")  ? detail(call)
                        : path == QLatin1String("/shop/order/address") ? address(call)
                                                                       : act(path, call);
    // The longer of the shop's general delay and the delay set for this path applies; they are not
    // added together.
    reply.holdMs = std::max(m_shop->latencyMs, holdMs.value(path));
    if (dropNext.value(path) > 0) {
        // The action has already been carried out and only its reply is lost. A client that
        // repeats a dropped cancel therefore finds the order closed and gets "shop.order_state".
        --dropNext[path];
        reply.dropConnection = true;
    }
    return reply;
}

}  // namespace zk::peer
