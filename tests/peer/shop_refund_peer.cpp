/*
 * Plays the after-sale side of the demo shop for tests: a refund request on an order moves through
 * a set of states, driven by the buyer's calls, the store's calls and a scripted store. The routed
 * calls enter at answer, which first settles what time has brought about and then hands over to
 * buyer or store; these check whose request it is and what actionsOf allows before they change it.
 * After apply has filed a request, its state changes through moveTo, which sets the deadline and
 * writes a step on the order. An agreed payment is split by payOut into legs, and the request is
 * done once each leg is paid. Requests, legs and seeded orders draw their ids from one counter,
 * m_next.
 */
#include "peer/shop_refund_peer.h"

#include "core/net/response_code.h"
#include "core/text/big_int.h"
#include "peer/shop_order_peer.h"
#include "peer/shop_peer.h"
#include "peer/wallet_peer.h"

#include <QHash>

#include <algorithm>

namespace zk::peer {

namespace shop_refund_peer_detail {

constexpr qint64 kDayMs = 24LL * 3600 * 1000;
// Requests in any state use this up: a line with one cancelled and one rejected request has one
// left.
constexpr int kMaxRequestsPerLine = 3;
// How many replaced addresses a leg keeps besides the current one, so its history holds six
// entries at most.
constexpr int kEarlierAddrs = 5;

// Reads a field as text whatever its JSON type, so a caller may send 2 or "2". A missing key, a
// null or a map that is not an object gives an empty string instead of an exception.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// Gives 0 for a missing field and for text that is not a whole number ("1.5", "abc"), so callers
// that need a real choice test for at least 1.
qint64 num(const Json& map, const char* key) { return text(map, key).trimmed().toLongLong(); }

// Text that does not parse counts as 0, so a malformed amount in a request is handled like an
// amount of nothing.
BigInt big(const QString& s) { return parseBigInt(s).value_or(0); }
QString str(const BigInt& v) { return QString::fromStdString(v.str()); }

qint64 milli(const QString& qty) { return ShopMOrderPeer::milliOf(qty); }
QString qtyText(qint64 milli) { return ShopMOrderPeer::milliText(milli); }

// The optional value travels in the reply's map under "value"; a null one is left out.
SealedReply failure(const QString& key, const Json& value = nullptr) {
    SealedReply r = SealedReply::failure(ResponseCode::customError, key, key);
    if (!value.is_null()) r.map["value"] = value;
    return r;
}

// A failure whose value is {"args": {"why": reason}}, which tells apart the several causes that
// share one key.
SealedReply why(const char* key, const char* reason) { return failure(QString::fromLatin1(key), Json{{"args", {{"why", reason}}}}); }

Json strList(const QStringList& items) {
    Json out = Json::array();
    for (const QString& s : items) out.push_back(toStd(s));
    return out;
}

// Drops empty strings and anything that is not a string. A proofs list of [""] therefore counts as
// no proof at all, and an empty key never matches a stored proof in file.
QStringList strsOf(const Json& list) {
    QStringList out;
    if (!list.is_array()) return out;
    for (const Json& v : list)
        if (v.is_string() && !v.get<std::string>().empty()) out << toQString(v.get<std::string>());
    return out;
}

// Paying and disputed requests still count as open. A rejected one does not, so its line can be
// asked for again although actionsOf still names "dispute" for it.
bool open(int state) {
    return state != ShopRefundPeer::kDone && state != ShopRefundPeer::kRejected && state != ShopRefundPeer::kCancelled &&
           state != ShopRefundPeer::kClosed;
}

// A 1 by 1 picture: what a proof file holds when a test gave it none.
QByteArray tinyPng() {
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
}

Json demoReturnAddr(const ShopPeer::Store& s) {
    return Json{{"name", toStd(s.name + QStringLiteral(" returns"))}, {"phone", "0312345678"}, {"phone_cc", "60"},
                {"country", toStd(s.country)}, {"region", toStd(s.region)},
                {"detail", "Lot 7, Jalan Returns"}, {"postcode", "50000"}};
}

// Paths without "/api/v1", which install puts in front. buyer cuts off "/shop/refund/" and
// compares the rest with the names from actionsOf, so the last part of an action's path must be
// spelled as its name there.
const char* const kBuyerPaths[] = {"/shop/refund/options",  "/shop/refund/apply", "/shop/refund/detail",
                                   "/shop/refund/list",     "/shop/refund/cancel", "/shop/refund/ack",
                                   "/shop/refund/nack",     "/shop/refund/ship_back", "/shop/refund/reship_ack",
                                   "/shop/refund/addr",     "/shop/refund/file"};
// These must start with "/shop/m/", as answer picks store over buyer by that prefix.
const char* const kStorePaths[] = {"/shop/m/refund/detail", "/shop/m/refund/list",    "/shop/m/refund/agree",
                                   "/shop/m/refund/reject", "/shop/m/refund/receive", "/shop/m/refund/reship",
                                   "/shop/m/refund/proof",  "/shop/m/refund/file",    "/shop/m/refund/return_addr/get",
                                   "/shop/m/refund/return_addr/set", "/shop/m/credit/get"};

}  // namespace shop_refund_peer_detail

namespace rpd = shop_refund_peer_detail;

// The leg as both sides see it in the detail. The reference number itself is not sent, just
// has_ref, which says whether there is one.
Json ShopRefundPeer::Leg::toJson() const {
    Json out{{"execid", toStd(execid)},   {"asset", toStd(asset)},     {"units", toStd(units)},
             {"debt", toStd(debt)},       {"to_addr", toStd(toAddr)},  {"txhash", toStd(txhash)},
             {"executor", executor},      {"state", state},            {"confirms", confirms},
             {"need", need},              {"deadline_ms", deadlineMs}, {"verify", verify},
             {"has_ref", !refNo.isEmpty()}, {"symbol", toStd(symbol)}, {"networkid", toStd(networkid)},
             {"addr_history", addrHistory}, {"proof_to", toStd(proofTo)}, {"can_addr", canAddr},
             {"file", toStd(file)}};
    // payOut fills decimals in for crypto legs; a negative value means none is known, and the
    // field is left out.
    if (decimals >= 0) out["decimals"] = decimals;
    return out;
}

// Hooks into the order peer. Both handlers capture this, so this object has to live for as long as
// the order peer may call them.
ShopRefundPeer::ShopRefundPeer(ShopPeer* shop, ShopOrderPeer* orders) : m_shop(shop), m_orders(orders) {
    m_orders->onBuyer = [this](const QString& sn) {
        // Each sn is seeded once. While demoForNew is off the sn is not recorded, so switching it
        // on later still seeds that buyer at the next call.
        if (!demoForNew || m_seen.contains(sn)) return;
        m_seen.insert(sn);
        const QStringList delivered = seedDelivered(sn);
        if (!delivered.isEmpty()) seedReceived(sn, delivered.first());
    };
    m_orders->onSettle = [this] { settle(); };
}

// Replaces any address these stores already had. It reads handsOff at the time of the call, so a
// test that picks another store by handsOffStore should do so first. The store left out cannot
// agree to kinds 2 and 3 until it sets an address.
void ShopRefundPeer::seedStores() {
    // Every store but the one left to its owner takes returns at a demo address.
    for (const ShopPeer::Store& s : m_shop->stores())
        if (s.merchantid != handsOff()) returnAddrs.insert(s.merchantid, rpd::demoReturnAddr(s));
}

void ShopRefundPeer::install(TestPeer& api) {
    const auto route = [this, &api](const char* path) {
        const QString p = QString::fromLatin1(path);
        // The path is captured by value because it is a local of route, and the handler runs after
        // route has returned.
        api.onSealedCall(QStringLiteral("/api/v1") + p, [this, p](const SealedCall& call) { return answer(p, call); });
    };
    for (const char* path : rpd::kBuyerPaths) route(path);
    for (const char* path : rpd::kStorePaths) route(path);
}

// The store that the script leaves alone: the one a test named, otherwise the first demo store, or
// an empty id when there are no stores.
QString ShopRefundPeer::handsOff() const {
    if (!m_orders->handsOffStore.isEmpty()) return m_orders->handsOffStore;
    return m_shop->stores().isEmpty() ? QString() : m_shop->stores().first().merchantid;
}

// store asks this before anything else, so the credit and return address paths need the same right
// as the refund actions.
bool ShopRefundPeer::storeMay(const QString& merchantid, const QString& sn) const {
    return m_shop->morders.may(merchantid, sn, QStringLiteral("aftersale"));
}

// The pointer leads into m_refunds. An append, as in apply, may move the entries, so look the
// request up again afterwards.
ShopRefundPeer::Refund* ShopRefundPeer::refund(const QString& refundid) {
    for (Refund& r : m_refunds)
        if (r.refundid == refundid) return &r;
    return nullptr;
}

// Finds the leg within the given request, so an execid that belongs to another request gives null
// just like an unknown one.
ShopRefundPeer::Leg* ShopRefundPeer::leg(const QString& refundid, const QString& execid) {
    Refund* r = refund(refundid);
    if (!r) return nullptr;
    for (Leg& l : r->legs)
        if (l.execid == execid) return &l;
    return nullptr;
}

// The one table of who may do what in which state. detailOf shows it to the client, and buyer,
// store and addr refuse what it does not name, so a change here alters both the offered and the
// accepted actions. States not listed allow nothing.
QStringList ShopRefundPeer::actionsOf(const Refund& r, bool merchant) const {
    const auto anyLeg = [&r](const std::function<bool(const Leg&)>& test) { return std::any_of(r.legs.begin(), r.legs.end(), test); };
    if (merchant) {
        switch (r.state) {
        case kAwaitStore: return {QStringLiteral("agree"), QStringLiteral("reject")};
        // "objection" is not a path of its own: store reads it out of a "receive" call that
        // carries an objection text.
        case kReturning: return {QStringLiteral("receive"), QStringLiteral("objection")};
        case kReship: return {QStringLiteral("reship")};
        case kPaying:
            // A crypto leg still waiting for the buyer's address does not count, so a refund with
            // that leg alone offers the store nothing until the address is set.
            if (anyLeg([](const Leg& l) { return l.executor == 2 && l.state == kLegStoreToPay; })) return {QStringLiteral("proof")};
            return {};
        default: return {};
        }
    }
    switch (r.state) {
    case kAwaitStore: return {QStringLiteral("cancel")};
    case kReturnGoods: return {QStringLiteral("ship_back"), QStringLiteral("cancel")};
    case kObjected: return {QStringLiteral("nack")};
    case kReshipped: return {QStringLiteral("reship_ack"), QStringLiteral("nack")};
    case kRejected: return {QStringLiteral("dispute")};
    case kPaying: {
        QStringList out;
        const bool toAck = anyLeg([](const Leg& l) { return l.state == kLegToAck; });
        if (toAck) out << QStringLiteral("ack");
        // canAddr stays set after the first address, so the buyer can replace it until a proof is
        // accepted or the scripted store pays.
        if (anyLeg([](const Leg& l) { return l.canAddr; })) out << QStringLiteral("addr");
        if (toAck) out << QStringLiteral("nack");
        return out;
    }
    default: return {};
    }
}

// Both sides get the same fields; merchant changes the actions alone. now_ms is the peer's clock,
// against which the deadlines are to be read.
Json ShopRefundPeer::detailOf(const Refund& r, bool merchant) const {
    Json legs = Json::array();
    for (const Leg& l : r.legs) legs.push_back(l.toJson());
    Json out{{"refundid", toStd(r.refundid)},   {"orderid", toStd(r.orderid)},     {"merchantid", toStd(r.merchantid)},
             {"amount", toStd(r.amount)},       {"note", toStd(r.note)},           {"store_note", toStd(r.storeNote)},
             {"disputeid", toStd(r.disputeid)}, {"kind", r.kind},                  {"reason", r.reason},
             {"state", r.state},                {"deadline_ms", r.deadlineMs},     {"create_ms", r.createMs},
             {"lines", r.lines},                {"proofs", rpd::strList(r.proofs)}, {"actions", rpd::strList(actionsOf(r, merchant))},
             {"legs", legs},                    {"currency", toStd(r.currency)},   {"now_ms", m_orders->nowMs()}};
    if (!r.returnAddr.is_null()) out["return_addr"] = r.returnAddr;
    return out;
}

// Writes a step on the request's order and refreshes the order's after-sale mark; without the
// order it does nothing. It judges by m_refunds, so a new request must be appended, and a changed
// state stored, before this is called.
void ShopRefundPeer::addStep(const Refund& r, const QString& step, const QString& actor, Json args) {
    if (ShopOrderPeer::Order* o = m_orders->order(r.orderid)) {
        args["refundid"] = toStd(r.refundid);
        m_orders->addStep(*o, step, actor, {}, args);
        // The order shows its after-sale while a request on it is open.
        const bool anyOpen = std::any_of(m_refunds.begin(), m_refunds.end(),
                                         [&r](const Refund& x) { return x.orderid == r.orderid && rpd::open(x.state); });
        // Worked out afresh from all requests on the order, so when one of two open requests
        // closes, the order stays marked until the other closes too.
        o->sub = anyOpen ? QStringLiteral("refund_pending") : QString();
        o->refundOpen = anyOpen;
    }
}

// Sets the state first, as addStep counts the open requests by it. A closing state writes two
// steps, "refund" with the state number and then "aftersale_closed". The deadline is for show in
// the detail: settle does not act on it.
void ShopRefundPeer::moveTo(Refund& r, int state, const QString& actor) {
    r.state = state;
    const qint64 now = m_orders->nowMs();
    switch (state) {
    // The store's turn: it gets storeDueMs, which a test can change.
    case kAwaitStore:
    case kReturning:
    case kReship: r.deadlineMs = now + storeDueMs; break;
    // The buyer's turn: seven days.
    case kReturnGoods:
    case kObjected:
    case kReshipped:
    case kRejected: r.deadlineMs = now + 7 * rpd::kDayMs; break;
    // Paying has its deadlines on the legs; the disputed and closed states have none.
    default: r.deadlineMs = 0;
    }
    addStep(r, QStringLiteral("refund"), actor, Json{{"state", toStd(QString::number(state))}});
    if (!rpd::open(state)) addStep(r, QStringLiteral("aftersale_closed"), actor, Json::object());
}

// Legs waiting for the buyer's acknowledgement become contested, while paid and unpaid ones keep
// their state. With the request out of kPaying, settle no longer pays its open legs. The disputeid
// also puts the request under the store's "dispute" tab.
void ShopRefundPeer::markDisputed(Refund& r, const QString& disputeid, const QString& actor) {
    r.disputeid = disputeid;
    for (Leg& l : r.legs)
        if (l.state == kLegToAck) l.state = kLegContested;
    moveTo(r, kDisputed, actor);
    addStep(r, QStringLiteral("dispute_opened"), actor, Json{{"disputeid", toStd(disputeid)}});
}

// Builds the legs and starts paying. For example, an order paid with 300 points and 700 in fiat
// has a base of 1000; a refund of 500 gives 300 * 500 / 1000 = 150 points and 700 * 500 / 1000 =
// 350 in fiat.
void ShopRefundPeer::payOut(Refund& r, const QString& actor) {
    const ShopOrderPeer::Order* o = m_orders->order(r.orderid);
    const BigInt asked = rpd::big(r.amount);
    const qint64 now = m_orders->nowMs();
    // What the order was paid in the order's unit: the fiat rows, the points
    // offset (a point stands for a minor unit) and the crypto row at the fiat
    // price it was quoted for. Each row gives back its share of the refund in
    // its own asset, so the legs never add up to more than was paid.
    const auto rowAmount = [](const ShopOrderPeer::PayRow& row) {
        // For a crypto row, what really arrived counts, and the quoted need stands in when nothing
        // was recorded as received.
        return rpd::big(row.method == 3 ? (row.received.isEmpty() ? row.need : row.received) : rpd::text(row.due, "amount"));
    };
    BigInt paidValue = 0;
    if (o)
        for (const ShopOrderPeer::PayRow& row : o->rows)
            paidValue += row.method == 3 ? rpd::big(rpd::text(o->total, "amount")) : rpd::big(rpd::text(row.due, "amount"));
    const BigInt base = paidValue;
    const auto share = [&](const ShopOrderPeer::PayRow& row) {
        const BigInt paid = rowAmount(row);
        // Guards the division below for an order whose rows add up to nothing.
        if (base <= 0) return BigInt(0);
        // Multiplies before dividing, as the ratio alone would round down to 0. For a crypto row
        // of 2500000000000000000 units on a total of 2500, a refund of 1000 gives
        // 1000000000000000000 units. Capping asked at base keeps the share within what the row
        // paid; the division rounds down.
        return std::min<BigInt>(paid, BigInt(paid * std::min<BigInt>(asked, base) / base));
    };
    if (o)
        for (const ShopOrderPeer::PayRow& row : o->rows) {
            Leg l;
            l.execid = QString::number(++m_next);
            // Tested first, so a row of kind 2 is given back in points whatever its method.
            // Executor and state keep the Leg's defaults here, as they do for method 1.
            if (row.kind == 2 || row.method == 2) {
                l.asset = QStringLiteral("PTS");
                l.units = rpd::str(share(row));
            } else if (row.method == 1) {
                l.asset = rpd::text(row.due, "fiat").isEmpty() ? r.currency : rpd::text(row.due, "fiat");
                l.units = rpd::str(share(row));
            } else if (row.method == 3) {
                // "networkid:tokenid", a form proof relies on when it reads the token after the
                // colon.
                l.asset = row.networkid + QLatin1Char(':') + row.tokenid;
                l.networkid = row.networkid;
                l.symbol = row.symbol;
                l.decimals = row.decimals;
                l.units = rpd::str(share(row));
                l.executor = 2;
                l.verify = true;
                l.canAddr = true;
                // The store cannot pay before the buyer names an address; setAddress moves the leg
                // on to kLegStoreToPay.
                l.state = kLegNeedAddr;
                l.deadlineMs = now + storeDueMs;
            } else {
                l.asset = rpd::text(row.due, "fiat").isEmpty() ? r.currency : rpd::text(row.due, "fiat");
                l.units = rpd::str(share(row));
                l.executor = 2;
                l.state = kLegStoreToPay;
                l.deadlineMs = now + storeDueMs;
                // Starts the scripted store's waiting time. Crypto legs get their start in
                // setAddress, since they are not payable yet.
                m_payableSince.insert(l.execid, now);
            }
            // A share rounded down to nothing needs no leg; with a leg of 0 the parties would have
            // to settle an empty payment.
            if (l.units == QLatin1String("0")) continue;
            r.legs.append(l);
        }
    // Without the order there are no rows to share over, so the whole amount goes back as one leg
    // in the request's currency.
    if (!o && asked > 0) {
        Leg l;
        l.execid = QString::number(++m_next);
        l.asset = r.currency;
        l.units = r.amount;
        r.legs.append(l);
    }
    // The legs must be in place by now: finishIfPaid closes the request at once when none is left
    // to pay, and the order then shows kPaying followed by kDone.
    moveTo(r, kPaying, actor);
    finishIfPaid(r, actor);
}

// A request without legs counts as paid. The state test keeps a request that has left kPaying, by
// a dispute for instance, from being marked done.
void ShopRefundPeer::finishIfPaid(Refund& r, const QString& actor) {
    if (r.state != kPaying) return;
    if (std::all_of(r.legs.begin(), r.legs.end(), [](const Leg& l) { return l.state == kLegPaid; })) moveTo(r, kDone, actor);
}

// Records a new payout address. The last history entry is the current one, with replaced_ms 0, and
// proof uses the earlier ones to recognise a payment to an old address. Sending the same address
// again changes nothing, so it does not restart the waiting time.
void ShopRefundPeer::setAddress(Refund& r, Leg& leg, const QString& address) {
    const qint64 now = m_orders->nowMs();
    if (address == leg.toAddr) return;
    if (!leg.addrHistory.empty()) leg.addrHistory.back()["replaced_ms"] = now;
    leg.addrHistory.push_back(Json{{"address", toStd(address)}, {"at_ms", now}, {"replaced_ms", 0}});
    while (leg.addrHistory.size() > rpd::kEarlierAddrs + 1) leg.addrHistory.erase(leg.addrHistory.begin());
    leg.toAddr = address;
    leg.addrSetMs = now;
    if (leg.state == kLegNeedAddr) leg.state = kLegStoreToPay;
    // Restarts the scripted store's waiting time at each change, so it does not pay right after
    // the buyer has corrected an address.
    m_payableSince.insert(leg.execid, now);
    addStep(r, QStringLiteral("refund_addr"), QStringLiteral("buyer"), Json{{"execid", toStd(leg.execid)}});
}

// Tells, line by line, what may still be asked for. It goes to the buyer as the form's limits, and
// apply checks against the same values, so both follow from one calculation.
Json ShopRefundPeer::optionsOf(const QString& orderid) {
    const ShopOrderPeer::Order* o = m_orders->order(orderid);
    Json out = Json::array();
    if (!o) return out;
    const bool arrived = o->deliveredMs > 0 || o->state == ShopOrderPeer::kCompleted;
    const BigInt ship = rpd::big(rpd::text(o->amounts.value("ship", Json::object()), "amount"));
    BigInt goods = 0;
    for (const Json& l : o->lines) goods += rpd::big(rpd::text(l.value("pay_amt", l.value("line", Json::object())), "amount"));
    BigInt shipLeft = ship;
    for (std::size_t i = 0; i < o->lines.size(); ++i) {
        const Json& l = o->lines[i];
        const QString lineid = rpd::text(l, "lineid");
        const BigInt amount = rpd::big(rpd::text(l.value("pay_amt", l.value("line", Json::object())), "amount"));
        BigInt used = 0;
        qint64 usedQty = 0;
        int requests = 0;
        bool busy = false;
        for (const Refund& r : m_refunds) {
            if (r.orderid != orderid) continue;
            for (const Json& rl : r.lines) {
                if (rpd::text(rl, "lineid") != lineid) continue;
                // Counted before the state is looked at, so a cancelled request still uses up one
                // of the tries. A request that names the line twice counts twice.
                ++requests;
                busy = busy || rpd::open(r.state);
                // These requests paid nothing, so their amount and quantity are free to be asked
                // for again.
                if (r.state == kCancelled || r.state == kRejected || r.state == kClosed) continue;
                used += rpd::big(rpd::text(rl, "amount"));
                usedQty += std::max<qint64>(0, rpd::milli(rpd::text(rl, "qty")));
            }
        }
        // The shipping charge is shared by amount, the last line taking what is left.
        const BigInt lineShip = i + 1 == o->lines.size() ? shipLeft : goods > 0 ? BigInt(ship * amount / goods) : BigInt(0);
        // With 500 shipping and three lines of 1000 each, the first two take 500 * 1000 / 3000 =
        // 166 and the last takes the remaining 168, so the shares add up to the full charge.
        shipLeft -= lineShip;
        // For a line of 1000 with a shipping share of 166 and an earlier request of 400, 766 is
        // left.
        const BigInt max = std::max<BigInt>(0, amount + lineShip - used);
        const qint64 qty = std::max<qint64>(0, rpd::milli(rpd::text(l, "qty")) - usedQty);
        // max_amount includes ship_share, which apply takes off again for some reasons. The
        // deadline runs 15 days from the later of delivery and payment, which covers a completed
        // order without a delivery time. need_proof looks at the line's amount without shipping
        // and must exceed needProofOver, not just equal it.
        Json opt{{"lineid", toStd(lineid)},
                 {"max_amount", toStd(rpd::str(max))},
                 {"max_qty", toStd(rpd::qtyText(qty))},
                 {"ship_share", toStd(rpd::str(lineShip))},
                 {"deadline_ms", arrived ? std::max(o->deliveredMs, o->paidMs) + 15 * rpd::kDayMs : 0},
                 {"left_n", std::max(0, rpd::kMaxRequestsPerLine - requests)},
                 {"busy", busy},
                 {"need_proof", !needProofOver.isEmpty() && amount > rpd::big(needProofOver)}};
        if (arrived) {
            opt["kinds"] = Json::array({1, 2, 3, 4});
            opt["reasons"] = Json::array({1, 2, 4, 5, 6, 7, 8, 9});
            // Replaces the general reasons for the kinds named here. The keys are text because
            // JSON keys are, so apply looks them up by the kind's number as text.
            opt["kind_reasons"] = Json{{"3", Json::array({4, 5, 6, 7, 8})}, {"4", Json::array({5, 9})}};
        } else {
            opt["kinds"] = Json::array({1});
            opt["reasons"] = Json::array({1, 2, 3, 9});
            opt["kind_reasons"] = Json::object();
        }
        out.push_back(opt);
    }
    return out;
}

// Files a buyer's request. Everything is checked before an id is drawn or anything is stored, so a
// refused request leaves no trace and does not use up a try.
SealedReply ShopRefundPeer::apply(const SealedCall& call) {
    const Json& body = call.body;
    ShopOrderPeer::Order* o = m_orders->order(rpd::text(body, "orderid"));
    if (!o || o->sn != call.session.sn || o->merchantid != rpd::text(body, "merchantid"))
        return rpd::failure(QStringLiteral("shop.not_found"));
    // A completed order passes even if buyerActions does not name "refund" for it.
    if (!ShopOrderPeer::buyerActions(*o).contains(QStringLiteral("refund")) && o->state != ShopOrderPeer::kCompleted)
        return rpd::failure(QStringLiteral("shop.order_state"));
    const int kind = int(rpd::num(body, "kind"));
    const int reason = int(rpd::num(body, "reason"));
    // Taken once before the loop, so the caps do not know about this request's own lines; the two
    // tables below keep count of those.
    const Json options = optionsOf(o->orderid);
    const Json& lines = body.value("lines", Json::array());
    if (kind < 1 || kind > 4 || !lines.is_array() || lines.empty()) return rpd::why("shop.refund_not_allowed", "lines");
    Refund r;
    BigInt sum = 0;
    bool needProof = false;
    // A line named twice shares its cap: what its earlier mentions took counts.
    QHash<QString, BigInt> takenAmount;
    QHash<QString, qint64> takenQty;
    for (const Json& line : lines) {
        const QString lineid = rpd::text(line, "lineid");
        const Json* opt = nullptr;
        for (const Json& x : options)
            if (rpd::text(x, "lineid") == lineid) opt = &x;
        // A line takes one open request at a time, so a second one has to wait until the first is
        // closed.
        if (!opt || (*opt)["busy"].get<bool>() || (*opt)["left_n"].get<int>() < 1) return rpd::why("shop.refund_not_allowed", "line");
        const Json& kinds = (*opt)["kinds"];
        if (std::find(kinds.begin(), kinds.end(), Json(kind)) == kinds.end()) return rpd::why("shop.refund_not_allowed", "kind");
        const std::string kindKey = std::to_string(kind);
        const Json& reasons = (*opt)["kind_reasons"].contains(kindKey) ? (*opt)["kind_reasons"][kindKey] : (*opt)["reasons"];
        if (std::find(reasons.begin(), reasons.end(), Json(reason)) == reasons.end())
            return rpd::why("shop.refund_not_allowed", "reason");
        const qint64 qty = rpd::milli(rpd::text(line, "qty"));
        // Kinds 2 and 3 send goods back and so need a quantity; the others may ask for money alone
        // with 0.
        if (qty < 0 || qty + takenQty.value(lineid) > rpd::milli(rpd::text(*opt, "max_qty")) ||
            ((kind == 2 || kind == 3) && qty == 0))
            return rpd::why("shop.refund_not_allowed", "qty");
        // Kind 3 ends in a new parcel and not in a payment, so an amount sent with it is ignored.
        BigInt amount = kind == 3 ? BigInt(0) : rpd::big(rpd::text(line, "amount"));
        BigInt limit = rpd::big(rpd::text(*opt, "max_amount"));
        // Reasons 1 and 2 do not give shipping back: with 766 left and a share of 166, the limit
        // is 600.
        if (reason == 1 || reason == 2) limit = std::max<BigInt>(0, limit - rpd::big(rpd::text(*opt, "ship_share")));
        if (amount < 0 || amount + takenAmount.value(lineid, BigInt(0)) > limit) return rpd::why("shop.refund_not_allowed", "amount");
        takenAmount[lineid] = takenAmount.value(lineid, BigInt(0)) + amount;
        takenQty[lineid] += qty;
        sum += amount;
        needProof = needProof || (*opt)["need_proof"].get<bool>();
        r.lines.push_back(Json{{"lineid", toStd(lineid)}, {"qty", toStd(rpd::qtyText(qty))}, {"amount", toStd(rpd::str(amount))}});
    }
    // The sum has to be positive, not each line, so one line may carry 0 next to another that asks
    // for money.
    if (kind != 3 && sum <= 0) return rpd::why("shop.refund_not_allowed", "amount");
    r.proofs = rpd::strsOf(body.value("proofs", Json::array()));
    // One line above the proof limit is enough to require proof for the whole request.
    if (needProof && r.proofs.isEmpty()) return rpd::failure(QStringLiteral("shop.refund_need_proof"));
    r.refundid = QString::number(++m_next);
    r.orderid = o->orderid;
    r.merchantid = o->merchantid;
    r.sn = o->sn;
    r.kind = kind;
    r.reason = reason;
    r.amount = rpd::str(sum);
    r.currency = rpd::text(o->total, "fiat");
    r.note = rpd::text(body, "note").trimmed();
    r.createMs = m_orders->nowMs();
    r.state = kAwaitStore;
    r.deadlineMs = r.createMs + storeDueMs;
    // Stored before the step is written, as addStep finds the open request in m_refunds.
    m_refunds.append(r);
    addStep(m_refunds.last(), QStringLiteral("refund_applied"), QStringLiteral("buyer"), Json::object());
    return SealedReply::success(Json{{"refundid", toStd(r.refundid)}});
}

// An empty sn or merchantid leaves that filter out, and an unknown or empty tab shows everything.
// The pointers lead into m_refunds and hold until the next append.
QList<const ShopRefundPeer::Refund*> ShopRefundPeer::listed(const QString& sn, const QString& merchantid,
                                                            const QString& tab) const {
    QList<const Refund*> out;
    for (const Refund& r : m_refunds) {
        if (!sn.isEmpty() && r.sn != sn) continue;
        if (!merchantid.isEmpty() && r.merchantid != merchantid) continue;
        const bool owes = std::any_of(r.legs.begin(), r.legs.end(), [](const Leg& l) { return l.executor == 2 && l.state == kLegStoreToPay; });
        if (tab == QLatin1String("pending") && r.state != kAwaitStore) continue;
        if (tab == QLatin1String("return") && r.state != kReturning && r.state != kReship) continue;
        if (tab == QLatin1String("owe") && !owes) continue;
        if (tab == QLatin1String("dispute") && r.disputeid.isEmpty()) continue;
        out.append(&r);
    }
    std::stable_sort(out.begin(), out.end(), [](const Refund* a, const Refund* b) {
        // Newest first. Ids of the same moment are compared as numbers, since as text "10" would
        // sort before "9".
        return a->createMs != b->createMs ? a->createMs > b->createMs : a->refundid.toLongLong() > b->refundid.toLongLong();
    });
    return out;
}

// The cursor is a position in the list: with 25 requests and a page of 10, the replies carry "10",
// "20" and then an empty one, which marks the end. A cursor past the end gives no items. The list
// is built anew at each call, so a new request shifts the positions.
SealedReply ShopRefundPeer::page(const QList<const Refund*>& all, const Json& body, bool merchant) const {
    const qint64 start = std::max<qint64>(0, rpd::num(body, "cursor"));
    Json items = Json::array();
    for (qint64 i = start; i < all.size() && i < start + pageSize; ++i) items.push_back(detailOf(*all[i], merchant));
    const qint64 next = start + pageSize;
    return SealedReply::success(
        Json{{"items", items}, {"cursor", next < all.size() ? toStd(QString::number(next)) : std::string()}});
}

// Hands out a picture if this request holds its key, as a proof from the buyer or as the store's
// payment slip on a leg. Any other key is answered as not found.
SealedReply ShopRefundPeer::file(const SealedCall& call, const Refund& r) {
    const QString key = rpd::text(call.body, "key");
    bool held = r.proofs.contains(key);
    // The test for an empty key is needed because legs without a slip have an empty file, which an
    // empty key would match.
    for (const Leg& l : r.legs) held = held || (!key.isEmpty() && l.file == key);
    if (!held) return rpd::failure(QStringLiteral("shop.not_found"));
    SealedReply reply = SealedReply::success(Json::object());
    std::optional<QByteArray> bytes;
    // Bytes a test set in files go before the uploaded hook; the tiny picture fills in when
    // neither gives any.
    if (files.contains(key)) bytes = files.value(key);
    else if (uploaded) bytes = uploaded(key);
    reply.blobs.append(bytes.value_or(rpd::tinyPng()));
    return reply;
}

// buyer calls this ahead of its general action check, so the check is made here, together with the
// leg's own canAddr: another leg of the request may be the one that allows the action.
SealedReply ShopRefundPeer::addr(const SealedCall& call, Refund& r) {
    Leg* l = leg(r.refundid, rpd::text(call.body, "execid"));
    if (!l || !l->canAddr || !actionsOf(r, false).contains(QStringLiteral("addr")))
        return rpd::failure(QStringLiteral("shop.order_state"));
    // A test's addrStep takes over the whole step, including the length check and the call to
    // setAddress.
    if (addrStep) return addrStep(call, r, *l);
    const QString address = rpd::text(call.body, "address").trimmed();
    // An address over 128 characters gets the same reason as an empty one.
    if (address.isEmpty() || address.size() > 128) return rpd::why("shop.refund_addr_bad", "missing");
    setAddress(r, *l, address);
    return SealedReply::success(Json::object());
}

// The calls without a refundid come first, then the request is looked up and must belong to this
// buyer and merchant. Reading is possible in any state; the other actions must be named by
// actionsOf.
SealedReply ShopRefundPeer::buyer(const QString& path, const SealedCall& call) {
    const Json& body = call.body;
    const QString what = path.mid(QStringLiteral("/shop/refund/").size());
    if (what == QLatin1String("options")) {
        const ShopOrderPeer::Order* o = m_orders->order(rpd::text(body, "orderid"));
        if (!o || o->sn != call.session.sn || o->merchantid != rpd::text(body, "merchantid"))
            return rpd::failure(QStringLiteral("shop.not_found"));
        return SealedReply::success(Json{{"lines", optionsOf(o->orderid)}, {"need_proof", false}});
    }
    if (what == QLatin1String("apply")) return apply(call);
    if (what == QLatin1String("list")) return page(listed(call.session.sn, {}, {}), body, false);
    Refund* r = refund(rpd::text(body, "refundid"));
    // Someone else's request is answered just like one that does not exist.
    if (!r || r->sn != call.session.sn || r->merchantid != rpd::text(body, "merchantid"))
        return rpd::failure(QStringLiteral("shop.not_found"));
    if (what == QLatin1String("detail")) return SealedReply::success(detailOf(*r, false));
    if (what == QLatin1String("file")) return file(call, *r);
    if (what == QLatin1String("addr")) return addr(call, *r);
    // The last part of the path doubles as the action's name, so this one test covers the branches
    // below.
    if (!actionsOf(*r, false).contains(what)) return rpd::failure(QStringLiteral("shop.order_state"));
    if (what == QLatin1String("cancel")) {
        moveTo(*r, kCancelled, QStringLiteral("buyer"));
    } else if (what == QLatin1String("ship_back")) {
        const QString track = rpd::text(body, "track_no").trimmed();
        if (track.isEmpty() || rpd::num(body, "carrier") < 1) return rpd::failure(QStringLiteral("shop.track_bad"));
        r->carrier = int(rpd::num(body, "carrier"));
        r->trackNo = track;
        moveTo(*r, kReturning, QStringLiteral("buyer"));
    } else if (what == QLatin1String("reship_ack")) {
        moveTo(*r, kDone, QStringLiteral("buyer"));
    } else if (what == QLatin1String("ack")) {
        // Acknowledges one leg. The request is done with the last one; until then it stays in
        // kPaying.
        Leg* l = leg(r->refundid, rpd::text(body, "execid"));
        if (!l || l->state != kLegToAck) return rpd::failure(QStringLiteral("shop.order_state"));
        l->state = kLegPaid;
        finishIfPaid(*r, QStringLiteral("buyer"));
    } else if (what == QLatin1String("nack")) {
        const QString note = rpd::text(body, "note").trimmed();
        // A test's openDispute may refuse by returning an empty id, in which case nothing on the
        // request has changed yet. Without the hook an id is drawn from the counter.
        const QString disputeid = openDispute ? openDispute(*r, note, QStringLiteral("buyer")) : QString::number(++m_next);
        if (disputeid.isEmpty()) return rpd::failure(QStringLiteral("shop.refund_not_allowed"));
        markDisputed(*r, disputeid, QStringLiteral("buyer"));
        return SealedReply::success(Json{{"disputeid", toStd(disputeid)}});
    }
    return SealedReply::success(Json::object());
}

// Takes the store's evidence for one leg. A leg with verify set is matched against what the wallet
// peer broadcast and then waits for confirmations; any other needs a reference or a slip and goes
// straight to the buyer.
SealedReply ShopRefundPeer::proof(const SealedCall& call, Refund& r) {
    const Json& body = call.body;
    Leg* l = leg(r.refundid, rpd::text(body, "execid"));
    if (!l || l->executor != 2 || l->state != kLegStoreToPay) return rpd::failure(QStringLiteral("shop.order_state"));
    const QString hash = rpd::text(body, "txhash").trimmed();
    const QString refNo = rpd::text(body, "ref_no").trimmed();
    const QString filekey = rpd::text(body, "filekey");
    if (l->verify) {
        if (hash.isEmpty()) return rpd::why("shop.refund_proof_bad", "not_found");
        // One transfer pays for one leg. The hash is kept in lower case so another spelling of it
        // is recognised.
        if (m_usedHashes.contains(hash.toLower())) return rpd::why("shop.refund_proof_bad", "used");
        // Stays null without a wallet peer too, which is then answered like an unknown
        // transaction.
        const Json* sent = nullptr;
        if (m_wallet)
            for (const Json& b : m_wallet->broadcasts)
                if (rpd::text(b, "txid").compare(hash, Qt::CaseInsensitive) == 0) sent = &b;
        if (!sent) return rpd::why("shop.refund_proof_bad", "not_found");
        QString key;
        // Broadcasts name their network by key while the leg holds a networkid, so the wallet's
        // config is used to translate.
        const Json config = m_wallet->config(QStringLiteral("mainnet"), r.sn);
        for (const Json& n : config["networks"])
            if (key.isEmpty() && rpd::text(n, "networkid") == l->networkid) key = rpd::text(n, "key");
        if (rpd::text(*sent, "network") != key) return rpd::why("shop.refund_proof_bad", "net");
        const Json prepared = sent->value("prepared", Json());
        const QString to = rpd::text(prepared, "to");
        if (to.compare(l->toAddr, Qt::CaseInsensitive) != 0) {
            // A payment to an address the buyer has since replaced gets its own reason, so the
            // store can tell it from one sent to a stranger.
            for (const Json& h : l->addrHistory)
                if (rpd::text(h, "address").compare(to, Qt::CaseInsensitive) == 0)
                    return rpd::why("shop.refund_proof_bad", "addr_replaced");
            return rpd::why("shop.refund_proof_bad", "to");
        }
        // "1:0" gives "0", the native coin, whose transfer has no contract; for any other token
        // the transfer must have one.
        const bool native = l->asset.section(QLatin1Char(':'), 1) == QLatin1String("0");
        if (native != rpd::text(prepared, "contract").isEmpty()) return rpd::why("shop.refund_proof_bad", "token");
        // Paying more than the leg's units is accepted, paying less is not.
        if (rpd::big(rpd::text(prepared, "amount")) < rpd::big(l->units)) return rpd::why("shop.refund_proof_bad", "amount");
        // Noted after all checks have passed, so a proof refused for another reason can be sent
        // again with the same hash.
        m_usedHashes.insert(hash.toLower());
        // The wallet's own spelling of the id is kept, as settle asks the wallet about it.
        l->txhash = rpd::text(*sent, "txid");
        l->proofTo = to;
        l->need = 12;
        l->confirms = 0;
        // The money is on its way, so the address can no longer be changed.
        l->canAddr = false;
        l->state = kLegConfirming;
        // A transfer already confirmed moves on to kLegToAck within this reply. The pointer to the
        // leg stays good: settle adds legs to requests still waiting for the store, and this one
        // is already being paid.
        settle();
        return SealedReply::success(Json{{"state", l->state}});
    }
    // Either one is enough, and a slip named here becomes readable through file.
    if (refNo.isEmpty() && filekey.isEmpty()) return rpd::why("shop.refund_proof_bad", "not_found");
    l->refNo = refNo;
    l->file = filekey;
    l->state = kLegToAck;
    return SealedReply::success(Json{{"state", l->state}});
}

// The right to act for the merchant is checked first, then that the request belongs to it, so
// knowing a refundid of another store does not help.
SealedReply ShopRefundPeer::store(const QString& path, const SealedCall& call) {
    const Json& body = call.body;
    const QString merchantid = rpd::text(body, "merchantid");
    if (!storeMay(merchantid, call.session.sn))
        return rpd::failure(QStringLiteral("shop.forbidden"));
    if (path == QLatin1String("/shop/m/credit/get")) return SealedReply::success(creditOf(merchantid));
    if (path == QLatin1String("/shop/m/refund/return_addr/get")) {
        // A store without an address gets an empty object back, not a failure.
        const Json a = returnAddrs.value(merchantid);
        return SealedReply::success(a.is_object() ? Json{{"addr", a}} : Json::object());
    }
    if (path == QLatin1String("/shop/m/refund/return_addr/set")) {
        const Json a = body.value("addr", Json());
        if (rpd::text(a, "name").trimmed().isEmpty() || rpd::text(a, "phone").trimmed().isEmpty() ||
            rpd::text(a, "detail").trimmed().isEmpty())
            return rpd::failure(QStringLiteral("shop.return_addr_bad"));
        returnAddrs.insert(merchantid, a);
        return SealedReply::success(Json::object());
    }
    if (path == QLatin1String("/shop/m/refund/list")) return page(listed({}, merchantid, rpd::text(body, "tab")), body, true);
    Refund* r = refund(rpd::text(body, "refundid"));
    if (!r || r->merchantid != merchantid) return rpd::failure(QStringLiteral("shop.not_found"));
    const QString what = path.mid(QStringLiteral("/shop/m/refund/").size());
    if (what == QLatin1String("detail")) return SealedReply::success(detailOf(*r, true));
    if (what == QLatin1String("file")) return file(call, *r);
    const QStringList allowed = actionsOf(*r, true);
    const QString objection = rpd::text(body, "objection").trimmed();
    // With an objection text, "receive" means the goods came back but are disputed, which
    // actionsOf knows under another name.
    const QString action = what == QLatin1String("receive") && !objection.isEmpty() ? QStringLiteral("objection") : what;
    if (!allowed.contains(action)) return rpd::failure(QStringLiteral("shop.order_state"));
    const QString actor = QStringLiteral("store");
    if (what == QLatin1String("agree")) {
        // Kinds 2 and 3 need the goods back first; the other kinds are paid out at once.
        if (r->kind == 2 || r->kind == 3) {
            const Json a = returnAddrs.value(r->merchantid);
            // Refused before the state changes, so the store can set an address and agree again.
            if (!a.is_object()) return rpd::failure(QStringLiteral("shop.return_addr_missing"));
            // A copy, so a later change of the store's address does not redirect a parcel already
            // under way.
            r->returnAddr = a;
            moveTo(*r, kReturnGoods, actor);
        } else {
            payOut(*r, actor);
        }
    } else if (what == QLatin1String("reject")) {
        r->storeNote = rpd::text(body, "note").trimmed();
        moveTo(*r, kRejected, actor);
    } else if (what == QLatin1String("receive")) {
        if (!objection.isEmpty()) {
            r->objection = objection;
            // The detail has no field for the objection, so the buyer reads it as the store's
            // note.
            r->storeNote = objection;
            moveTo(*r, kObjected, actor);
        } else {
            // Left out means yes. Anything other than a JSON true, such as 1 or "true", means no.
            r->restocked = body.value("restock", true) == Json(true);
            // Kind 3 goes on to a new parcel and gets no legs; reship_ack then closes it.
            if (r->kind == 3) moveTo(*r, kReship, actor);
            else payOut(*r, actor);
        }
    } else if (what == QLatin1String("reship")) {
        const QString track = rpd::text(body, "track_no").trimmed();
        if (track.isEmpty() || rpd::num(body, "carrier") < 1) return rpd::failure(QStringLiteral("shop.track_bad"));
        r->reshipTrackNo = track;
        moveTo(*r, kReshipped, actor);
    } else if (what == QLatin1String("proof")) {
        return proof(call, *r);
    }
    return SealedReply::success(Json::object());
}

// What a test put in credits wins; otherwise a fixed sample, with its times counted from the
// peer's clock so that the penalty is still running.
Json ShopRefundPeer::creditOf(const QString& merchantid) const {
    if (const auto it = credits.constFind(merchantid); it != credits.constEnd()) return *it;
    const qint64 now = m_orders->nowMs();
    return Json{{"score", 86},
                {"tier", 2},
                {"penalties", Json::array({Json{{"kind", 1}, {"end_ms", now + 7 * rpd::kDayMs},
                                                {"penaltyid", toStd(QStringLiteral("9") + merchantid)}, {"start_ms", now}}})},
                {"log", Json::array({Json{{"delta", -5}, {"code", 22}, {"create_ms", now - rpd::kDayMs}},
                                     Json{{"delta", 2}, {"code", 11}, {"create_ms", now - 2 * rpd::kDayMs}},
                                     Json{{"delta", 0}, {"code", 33}, {"create_ms", now - 3 * rpd::kDayMs}}})}};
}

// Catches up with the clock: it notes confirmed transfers, lets the scripted store agree to small
// requests, and lets it pay. It runs at each call and may run again at any time, as each step
// moves the request or leg out of the state it looks for. Returned goods and reshipping wait for a
// store call.
void ShopRefundPeer::settle() {
    const qint64 now = m_orders->nowMs();
    const QString own = handsOff();
    for (Refund& r : m_refunds) {
        // Done ahead of the script test below, since confirmations must also arrive for the store
        // left to its owner.
        for (Leg& l : r.legs)
            if (l.state == kLegConfirming && m_wallet && m_wallet->confirmed(l.txhash)) {
                l.confirms = l.need;
                l.state = kLegToAck;
            }
        if (!merchantScript || r.merchantid == own) continue;
        const QString actor = QStringLiteral("store");
        // Larger requests are left for a store call. Kind 3 asks for 0 and so stays within any
        // limit that is not negative.
        if (r.state == kAwaitStore && rpd::big(r.amount) <= rpd::big(smallUpTo) && now >= r.createMs + agreeAfterMs) {
            // Without a return address nothing happens and the request is looked at again next
            // time.
            if ((r.kind == 2 || r.kind == 3) && returnAddrs.value(r.merchantid).is_object()) {
                r.returnAddr = returnAddrs.value(r.merchantid);
                moveTo(r, kReturnGoods, actor);
            } else if (r.kind == 1 || r.kind == 4) {
                payOut(r, actor);
            }
        }
        // A request agreed just above is already in kPaying, so with a payAfterMs of 0 its fiat
        // legs are paid in the same pass.
        if (r.state != kPaying) continue;
        // The scripted store pays what it owes once it can: a reference for fiat, a transfer for crypto.
        for (Leg& l : r.legs) {
            if (l.executor != 2 || l.state != kLegStoreToPay || now < m_payableSince.value(l.execid) + payAfterMs) continue;
            if (l.verify) {
                // A made-up hash, different for each leg: execid 26 gives "0x", 62 zeros and "1a".
                // No wallet has sent it, so the leg skips kLegConfirming and its confirmations are
                // filled in directly.
                l.txhash = QStringLiteral("0x%1").arg(l.execid.toLongLong(), 64, 16, QLatin1Char('0'));
                l.proofTo = l.toAddr;
                l.confirms = l.need = 12;
                l.canAddr = false;
            } else {
                l.refNo = QStringLiteral("PAY") + l.execid;
            }
            // The script stops here: the buyer still has to acknowledge the leg before the request
            // can be done.
            l.state = kLegToAck;
        }
    }
}

// Adds delivered demo orders for a buyer and returns their ids, those of the scripted stores
// first. The constructor takes the first id for seedReceived.
QStringList ShopRefundPeer::seedDelivered(const QString& sn) {
    QStringList ids;
    const qint64 now = m_orders->nowMs();
    // Three stores the scripted merchant runs, each paid another way, then the owner's own.
    QList<const ShopPeer::Store*> stores;
    for (const ShopPeer::Store& s : m_shop->stores())
        if (s.merchantid != handsOff() && s.state == 1 && stores.size() < 3) stores.append(&s);
    for (const ShopPeer::Store& s : m_shop->stores())
        if (s.merchantid == handsOff()) stores.append(&s);
    // Chosen by place in the list, which holds four stores at most. With just two scripted stores,
    // the owner's comes third and gets method 4.
    const int methods[] = {1, 3, 4, 1};
    for (int i = 0; i < stores.size(); ++i) {
        const ShopPeer::Store& s = *stores[i];
        QList<const ShopPeer::Product*> products;
        // Up to two products, none priced in points; a store that has none gets no order.
        for (const ShopPeer::Product& p : m_shop->products())
            if (p.merchantid == s.merchantid && p.currency != QLatin1String("PTS") && products.size() < 2) products.append(&p);
        if (products.isEmpty()) continue;
        ShopOrderPeer::Order o;
        o.sn = sn;
        o.orderid = QString::number(++m_next);
        // Order id 12 gives "M2026000000000012".
        o.no = QStringLiteral("M%1").arg(o.orderid.toLongLong() + 2026000000000000LL, 16, 10, QLatin1Char('0'));
        o.merchantid = s.merchantid;
        o.locationid = s.locationid.isEmpty() ? QStringLiteral("0") : s.locationid;
        o.storeName = s.name;
        o.method = methods[i];
        // The times must rise from step to step: created three days ago, paid and accepted a
        // minute apart, shipped an hour later and delivered an hour ago. The delivery time is what
        // makes optionsOf offer the kinds for goods that have arrived.
        o.createMs = now - 3 * rpd::kDayMs;
        o.paidMs = o.createMs + 60000;
        o.acceptedMs = o.paidMs + 60000;
        o.shippedMs = o.acceptedMs + 3600000;
        o.deliveredMs = now - 3600000;
        o.state = ShopOrderPeer::kAwaitReceipt;
        o.deadlineMs = o.deliveredMs + m_orders->autoReceiptAfterMs;
        const QString currency = products.first()->currency;
        // How many digits the minor unit has: none for yen, three for Kuwaiti dinar, two for the
        // others.
        const int decimals = currency == QLatin1String("JPY") ? 0 : currency == QLatin1String("KWD") ? 3 : 2;
        const auto money = [&](const BigInt& minor) {
            return Json{{"fiat", toStd(currency)}, {"amount", toStd(rpd::str(minor))}, {"decimals", decimals}};
        };
        BigInt goods = 0;
        int n = 0;
        for (const ShopPeer::Product* p : products) {
            const BigInt price = rpd::big(p->price);
            goods += price;
            o.lines.push_back(Json{{"lineid", toStd(o.orderid + QString::number(++n))}, {"productid", toStd(p->productid)},
                                   {"title", toStd(p->title.en)}, {"qty", "1"}, {"unit", money(price)},
                                   {"line", money(price)}, {"pay_amt", money(price)}});
        }
        // In minor units: 5.00 in a currency with two decimals, but 500 in yen.
        const BigInt ship = 500;
        o.total = money(goods + ship);
        o.amounts = Json{{"goods", money(goods)}, {"ship", money(ship)}, {"payable", o.total}, {"paid", o.total}};
        ShopOrderPeer::PayRow row;
        row.payid = QString::number(++m_next);
        row.method = o.method;
        row.state = 3;
        row.due = o.total;
        if (o.method == 3) {
            // A native coin of the first network the wallet offers, 1000 units per minor unit.
            row.tokenid = QStringLiteral("0");
            row.symbol = QStringLiteral("ETH");
            row.decimals = 18;
            // The id must be one the wallet's config knows, as proof looks the network up there
            // again. The "1" below is for tests without a wallet.
            const Json config = m_wallet ? m_wallet->config(QStringLiteral("mainnet"), sn) : Json::object();
            for (const Json& net : config.value("networks", Json::array()))
                    if (rpd::text(net, "key") == QLatin1String("eth")) row.networkid = rpd::text(net, "networkid");
            if (row.networkid.isEmpty()) row.networkid = QStringLiteral("1");
            // A total of 2500 minor units becomes 2500000000000000000 units, which is 2.5 at 18
            // decimals.
            row.need = row.received = rpd::str((goods + ship) * BigInt(1000000000000000LL));
            // From here on the row's due is in the coin and no longer in fiat, which is why payOut
            // values such a row by the order's total.
            row.due = Json{{"network", toStd(row.networkid)}, {"token", "0"}, {"symbol", toStd(row.symbol)},
                           {"decimals", row.decimals}, {"amount", toStd(row.need)}};
        }
        o.rows.append(row);
        ShopOrderPeer::Fulfil f;
        f.fulfilid = QString::number(++m_next);
        f.stateKey = QStringLiteral("delivered");
        f.parcels.push_back(Json{{"parcelid", toStd(QString::number(++m_next))}, {"carrier", "2"},
                                 {"carrier_name", "J&T Express"}, {"track_no", toStd(QStringLiteral("JT") + o.orderid)},
                                 {"track_url", toStd(QStringLiteral("https://track.example.com/JT") + o.orderid)},
                                 {"ship_ms", o.shippedMs}, {"lines", Json::array()}});
        o.fulfils.append(f);
        o.address = Json{{"name", "Tan Mei Ling"}, {"phone", "0123456789"}, {"country", "MY"},
                         {"region", "Kuala Lumpur"}, {"detail", "12 Jalan Ampang, Unit 8-3"}, {"postcode", "50450"}};
        // The comparison goes through std::string because step is a plain character pointer, and
        // comparing two of those would compare addresses.
        for (const auto& [step, at] : {std::pair{"created", o.createMs}, std::pair{"paid", o.paidMs},
                                       std::pair{"accepted", o.acceptedMs}, std::pair{"shipped", o.shippedMs},
                                       std::pair{"delivered", o.deliveredMs}})
            o.timeline.push_back(Json{{"step", step}, {"actor", step == std::string("created") || step == std::string("paid") ? "buyer" : "store"},
                                      {"at_ms", at}, {"args", Json::object()}});
        ids << o.orderid;
        // Appending may move the orders, so a caller that holds a pointer to one should look it up
        // again.
        m_orders->orders().append(o);
    }
    return ids;
}

// Makes a completed order out of a delivered one by copying it and moving its times back four
// days. Line ids stay the same as in the source; optionsOf keeps the two apart by comparing the
// order first. An unknown order or another buyer's gives an empty id.
QString ShopRefundPeer::seedReceived(const QString& sn, const QString& fromOrderid) {
    const ShopOrderPeer::Order* from = m_orders->order(fromOrderid);
    if (!from || from->sn != sn) return {};
    // A real copy, so neither the changes below nor the append at the end touch the source.
    ShopOrderPeer::Order o = *from;
    o.orderid = QString::number(++m_next);
    o.no = QStringLiteral("M%1").arg(o.orderid.toLongLong() + 2026000000000000LL, 16, 10, QLatin1Char('0'));
    const qint64 back = 4 * rpd::kDayMs;
    for (qint64* at : {&o.createMs, &o.paidMs, &o.acceptedMs, &o.shippedMs, &o.deliveredMs}) *at -= back;
    o.state = ShopOrderPeer::kCompleted;
    o.deadlineMs = 0;
    for (ShopOrderPeer::Fulfil& f : o.fulfils) {
        f.stateKey = QStringLiteral("received");
        for (Json& parcel : f.parcels)
            if (parcel.contains("ship_ms") && parcel["ship_ms"].is_number())
                parcel["ship_ms"] = parcel["ship_ms"].get<qint64>() - back;
    }
    Json timeline = Json::array();
    for (Json step : o.timeline) {
        if (step.contains("at_ms") && step["at_ms"].is_number()) step["at_ms"] = step["at_ms"].get<qint64>() - back;
        timeline.push_back(step);
    }
    // The source was delivered an hour before it was seeded, so the completion falls four days
    // before that moment, and the 15 days for a request are still running.
    timeline.push_back(Json{{"step", "completed"}, {"actor", "buyer"}, {"at_ms", o.deliveredMs + 3600000}, {"args", Json::object()}});
    o.timeline = timeline;
    m_orders->orders().append(o);
    return o.orderid;
}

// The single entry for the routed paths. The order matters: the body is noted before any refusal,
// so a test sees refused calls too, and time is settled before the handlers look at states, so
// they judge by the present one.
SealedReply ShopRefundPeer::answer(const QString& path, const SealedCall& call) {
    m_bodies[path].append(call.body);
    if (m_shop->featureOff) return rpd::failure(QStringLiteral("feature.off"));
    if (call.session.guest()) return rpd::failure(QStringLiteral("shop.login_required"));
    m_orders->settle();  // plays this peer's settle too
    // Comes after settling, so a call that a test has refused still moves time-driven changes
    // along.
    if (refuse.contains(path)) return rpd::failure(refuse.value(path));
    SealedReply reply = path.startsWith(QLatin1String("/shop/m/")) ? store(path, call) : buyer(path, call);
    // Keeps the longer of the two delays. The refusals above return earlier and are not held back.
    reply.holdMs = std::max(reply.holdMs, m_shop->latencyMs);
    return reply;
}

}  // namespace zk::peer
