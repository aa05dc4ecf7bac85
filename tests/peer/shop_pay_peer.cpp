/*
 * Plays the payment side of the demo shop on the order peer's checkouts, orders and pay rows.
 * Calls enter through answer(), which first plays what is due, then runs one handler and settles
 * again. The pay row carries the progress: crypto goes from quote() to submit() and on to settle()
 * once the wallet confirms, a claim waits for confirmDueClaims(), and points are paid through the
 * balance peer. The waiting states are written on the row here, but state 3 goes through the order
 * peer's setRowState(), which moves the order too. Points need the balance peer and crypto the
 * wallet peer from attach().
 */
#include "peer/shop_pay_peer.h"

#include "core/text/big_int.h"
#include "peer/balance_peer.h"
#include "peer/shop_peer.h"
#include "peer/wallet_peer.h"

namespace zk::peer {

namespace shop_pay_peer_detail {

// Reads a field leniently: a missing key, a null or a map that is no object gives "", and a
// non-string is dumped, so the number 5 reads as "5" and ids compare equal in either form.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// The key serves as both texts of the failure; "value" is added only when there is one, so a plain
// failure carries no such field.
SealedReply failure(const QString& key, const Json& value = nullptr) {
    SealedReply r = SealedReply::failure(ResponseCode::customError, key, key);
    if (!value.is_null()) r.map["value"] = value;
    return r;
}

SealedReply mismatch(const char* why) { return failure(QStringLiteral("shop.crypto_tx_mismatch"), Json{{"why", why}}); }

// Digits that don't parse count as 0, which the callers' "<= 0" checks then turn into a refusal.
BigInt big(const QString& digits) { return parseBigInt(digits).value_or(BigInt(0)); }

QString str(const BigInt& v) { return QString::fromStdString(v.str()); }

// Closed means ended without completing: kCompleted and kAftersale don't count.
bool closed(int state) {
    return state == ShopOrderPeer::kCancelled || state == ShopOrderPeer::kUnpaidClosed ||
           state == ShopOrderPeer::kRejected;
}

}  // namespace shop_pay_peer_detail

namespace spd = shop_pay_peer_detail;

void ShopPayPeer::install(TestPeer& api) {
    for (const char* path : {"/shop/checkout/get", "/shop/pay/crypto/quote", "/shop/pay/crypto/submit",
                             "/shop/pay/qr/view", "/shop/pay/claim", "/shop/pay/points"}) {
        // The path without "/api/v1" is the key used for dispatch, m_bodies, refuse and dropNext.
        // The handler keeps a bare this, so this peer must outlive the calls api makes.
        const QString p = QString::fromLatin1(path);
        api.onSealedCall(QStringLiteral("/api/v1") + p, [this, p](const SealedCall& call) { return answer(p, call); });
    }
}

void ShopPayPeer::attach(BalancePeer* balance, WalletPeer* wallet) {
    m_balance = balance;
    m_wallet = wallet;
    // The shop's account is the payee of every points payment and the source of every return. The
    // check keeps a second attach() to the same balance peer from opening it again.
    if (m_balance && !m_balance->hasAccount(QString::fromLatin1(kShopSn)))
        m_balance->openAccount(QString::fromLatin1(kShopSn), QStringLiteral("Zem Ko Shop"), {}, {});
}

// Turns the row's network id into the key that the wallet's broadcasts are compared by; "" without
// a wallet or for an unknown id.
QString ShopPayPeer::networkKeyOf(const QString& networkid, const QString& sn) const {
    if (!m_wallet || networkid.isEmpty()) return {};
    const Json config = m_wallet->config(QStringLiteral("mainnet"), sn);
    for (const Json& n : config["networks"])
        if (spd::text(n, "networkid") == networkid) return spd::text(n, "key");
    return {};
}

// The id must name an existing checkout, since c is used unchecked; get() tests it first.
Json ShopPayPeer::checkoutJson(const QString& checkoutid) const {
    ShopOrderPeer& orders = m_shop->orders;
    const ShopOrderPeer::Checkout* c = orders.checkout(checkoutid);
    Json list = Json::array();
    bool allClosed = true, allSettled = true;
    for (const ShopOrderPeer::Order* o : orders.ordersOf(checkoutid)) {
        allClosed = allClosed && spd::closed(o->state);
        // Settled only means no longer awaiting payment, so a cancelled order counts as settled
        // too.
        allSettled = allSettled && o->state != ShopOrderPeer::kAwaitPay;
        Json rows = Json::array();
        for (const ShopOrderPeer::PayRow& r : o->rows) rows.push_back(r.toJson());
        list.push_back(Json{{"orderid", toStd(o->orderid)},
                            {"no", toStd(o->no)},
                            {"merchantid", toStd(o->merchantid)},
                            {"locationid", toStd(o->locationid)},
                            {"sub", toStd(o->sub)},
                            {"store", Json{{"name", toStd(o->storeName)}}},
                            {"method", o->method},
                            {"state", o->state},
                            {"pay_state", o->state == ShopOrderPeer::kAwaitPay ? 1 : 2},
                            {"deadline_ms", o->deadlineMs},
                            {"payable", o->total},
                            {"pay", Json{{"rows", rows}}}});
    }
    const bool pointsDone = c->ptsTotal.is_null() || c->ptsState == 3;
    // 5 needs at least one order and all of them closed; 4 needs no order awaiting payment and the
    // points, if any, paid; the rest is 1. One order cancelled (21) and one awaiting acceptance
    // (20), without points, gives 4.
    const int state = allClosed && !list.empty() ? 5 : allSettled && pointsDone ? 4 : 1;
    Json out{{"checkoutid", toStd(c->checkoutid)}, {"state", state},           {"pts_state", c->ptsState},
             {"expire_ms", c->expireMs},           {"orders", std::move(list)}};
    if (!c->ptsTotal.is_null()) out["pts_total"] = c->ptsTotal;
    return out;
}

SealedReply ShopPayPeer::get(const SealedCall& call) {
    const ShopOrderPeer::Checkout* c = m_shop->orders.checkout(spd::text(call.body, "checkoutid"));
    // Another buyer's checkout answers just like an unknown one; the order calls below do the
    // same.
    if (!c || c->sn != call.session.sn) return spd::failure(QStringLiteral("shop.not_found"));
    return SealedReply::success(checkoutJson(c->checkoutid));
}

SealedReply ShopPayPeer::quote(const SealedCall& call) {
    ShopOrderPeer& orders = m_shop->orders;
    const QString orderid = spd::text(call.body, "orderid");
    const ShopOrderPeer::Order* o = orders.order(orderid);
    ShopOrderPeer::PayRow* r = orders.row(orderid, spd::text(call.body, "payid"));
    if (!o || !r || o->sn != call.session.sn) return spd::failure(QStringLiteral("shop.not_found"));
    // A quote can be taken on an untouched row (1), again on a quoted one (6), or for the rest of
    // a part-paid one (8).
    if (r->method != 3 || (r->state != 1 && r->state != 6 && r->state != 8)) return spd::failure(QStringLiteral("shop.pay_state"));
    const QString networkid = spd::text(call.body, "networkid");
    // The first quote fixes the network for the row, so part payments all arrive on the same one
    // and can be added up.
    if (!r->networkid.isEmpty() && networkid != r->networkid) return spd::failure(QStringLiteral("shop.bad_network"));
    QString family;
    if (m_wallet) {
        const Json config = m_wallet->config(QStringLiteral("mainnet"), call.session.sn);
        for (const Json& n : config["networks"])
            if (spd::text(n, "networkid") == networkid) family = spd::text(n, "family");
    }
    if (family.isEmpty()) return spd::failure(QStringLiteral("shop.bad_network"));
    // After a part payment only the rest is quoted: need 100 with 40 received asks for 60.
    const BigInt left = r->state == 8 ? spd::big(r->need) - spd::big(r->received) : spd::big(r->need);
    if (left <= 0) return spd::failure(QStringLiteral("shop.pay_state"));
    r->networkid = networkid;
    // Each quote replaces the row's intent, and submit() accepts only the latest one.
    r->intentid = QString::number(++m_next);
    r->payTo = payTo.value(family);
    r->quoteExpireMs = orders.nowMs() + quoteLifeMs;
    // A part-paid row stays at 8, or the next quote would ask for the full need again.
    if (r->state == 1) r->state = 6;
    return SealedReply::success(Json{{"intentid", toStd(r->intentid)},
                                     {"pay_to", toStd(r->payTo)},
                                     {"amount", toStd(spd::str(left))},
                                     {"symbol", toStd(r->symbol)},
                                     {"decimals", r->decimals},
                                     {"expire_ms", r->quoteExpireMs},
                                     {"confirm_need", confirmNeed}});
}

SealedReply ShopPayPeer::submit(const SealedCall& call) {
    ShopOrderPeer& orders = m_shop->orders;
    const QString orderid = spd::text(call.body, "orderid");
    const QString payid = spd::text(call.body, "payid");
    const QString hash = spd::text(call.body, "txhash").trimmed();
    const ShopOrderPeer::Order* o = orders.order(orderid);
    ShopOrderPeer::PayRow* r = orders.row(orderid, payid);
    if (!o || !r || o->sn != call.session.sn) return spd::failure(QStringLiteral("shop.not_found"));
    // The same hash again is the same payment.
    if (const auto it = m_taken.constFind(hash.toLower()); it != m_taken.constEnd()) {
        // Looked up before the row and intent checks, so a resend still gets its stored answer
        // after a newer quote or a state change. The answer is the one given then, not the row's
        // present state.
        if (it->payid != payid) return spd::mismatch("used");
        return SealedReply::success(it->answer);
    }
    if (r->method != 3 || spd::text(call.body, "intentid") != r->intentid || r->intentid.isEmpty())
        return spd::mismatch("intent");
    const Json* sent = nullptr;
    if (m_wallet)
        for (const Json& b : m_wallet->broadcasts)
            if (spd::text(b, "txid").compare(hash, Qt::CaseInsensitive) == 0) sent = &b;
    // Only a transfer the wallet peer broadcast can pay. No refusal here or below is remembered,
    // so the same hash may be submitted again.
    if (!sent) return spd::mismatch("not_found");
    if (spd::text(*sent, "network") != networkKeyOf(r->networkid, call.session.sn)) return spd::mismatch("network");
    const Json prepared = sent->value("prepared", Json());
    if (spd::text(prepared, "to").compare(r->payTo, Qt::CaseInsensitive) != 0) return spd::mismatch("to");
    // Token "0" goes with a transfer without a contract, any other token with one that names a
    // contract.
    if ((r->tokenid == QLatin1String("0")) != spd::text(prepared, "contract").isEmpty()) return spd::mismatch("token");
    const BigInt amount = spd::big(spd::text(prepared, "amount"));
    if (amount <= 0) return spd::mismatch("amount");
    // Payments add up over submits: with need 100, a first 40 leaves the row at 8 and a further 60
    // brings it to 7. Paying more than needed also gives 7.
    r->received = spd::str(spd::big(r->received) + amount);
    r->confirms = 0;
    if (spd::big(r->received) >= spd::big(r->need)) {
        r->state = 7;
        // Keyed by row, with the wallet's own spelling of the id, since settle() asks the wallet
        // about it.
        m_confirming.insert(payid, spd::text(*sent, "txid"));
    } else {
        r->state = 8;
    }
    const Json answer{{"state", r->state}, {"received", toStd(r->received)}, {"need", toStd(r->need)}};
    m_taken.insert(hash.toLower(), Taken{orderid, payid, answer});
    return SealedReply::success(answer);
}

// Moves fully received rows to paid once the wallet confirms the transfer that completed them.
// While holdConfirmations is set they stay queued and are picked up by a later call.
void ShopPayPeer::settle() {
    if (holdConfirmations || !m_wallet) return;
    for (auto it = m_confirming.begin(); it != m_confirming.end();) {
        if (!m_wallet->confirmed(it.value())) {
            ++it;
            continue;
        }
        // m_confirming holds no order id, so it is found through a taken hash of the same row.
        // Several part payments may match; they share the order, so the first will do.
        for (const Taken& t : m_taken) {
            if (t.payid != it.key()) continue;
            if (ShopOrderPeer::PayRow* r = m_shop->orders.row(t.orderid, t.payid)) r->confirms = r->confirmNeed;
            m_shop->orders.setRowState(t.orderid, t.payid, 3);
            break;
        }
        it = m_confirming.erase(it);
    }
}

SealedReply ShopPayPeer::qrView(const SealedCall& call) {
    const QString orderid = spd::text(call.body, "orderid");
    const ShopOrderPeer::Order* o = m_shop->orders.order(orderid);
    const ShopOrderPeer::PayRow* r = m_shop->orders.row(orderid, spd::text(call.body, "payid"));
    if (!o || !r || o->sn != call.session.sn) return spd::failure(QStringLiteral("shop.not_found"));
    // Only method 5 has a QR code to show; viewing it changes nothing on the row.
    if (r->method != 5) return spd::failure(QStringLiteral("shop.pay_state"));
    return SealedReply::success(Json{{"kind", 1},
                                     {"decimals", r->due.value("decimals", 2)},
                                     {"label", "DuitNow QR"},
                                     {"payee", toStd(o->storeName)},
                                     {"content", toStd("00020101021126580014A000000615000101065887340214" + o->orderid)},
                                     {"currency", r->due.value("fiat", "MYR")},
                                     {"amount", r->due.value("amount", "0")},
                                     {"name_mismatch", false}});
}

SealedReply ShopPayPeer::claim(const SealedCall& call) {
    const QString orderid = spd::text(call.body, "orderid");
    const ShopOrderPeer::Order* o = m_shop->orders.order(orderid);
    ShopOrderPeer::PayRow* r = m_shop->orders.row(orderid, spd::text(call.body, "payid"));
    if (!o || !r || o->sn != call.session.sn) return spd::failure(QStringLiteral("shop.not_found"));
    if ((r->method != 4 && r->method != 5) || r->state != 1) return spd::failure(QStringLiteral("shop.pay_state"));
    // The earlier claim is carried on, so its count and times survive when the row is back at
    // state 1.
    Json claim = r->claim.is_object() ? r->claim : Json{{"has_shot", false}, {"n", 0}, {"times_ms", Json::array()}};
    // Three claims per row: with n at 2 the call is taken and n becomes 3, the next one is
    // refused.
    if (claim.value("n", 0) >= 3) return spd::failure(QStringLiteral("shop.claim_limit"));
    claim["n"] = claim.value("n", 0) + 1;
    claim["times_ms"].push_back(m_shop->orders.nowMs());
    // Once a claim came with a screenshot, later ones without a file keep the flag.
    claim["has_shot"] = claim.value("has_shot", false) || !spd::text(call.body, "filekey").isEmpty();
    if (r->method == 5) claim["qr"] = Json{{"kind", 1}, {"label", "DuitNow QR"}, {"payee", toStd(o->storeName)}};
    r->claim = claim;
    r->state = 10;
    // A negative confirmClaimsAfterMs queues nothing, leaving the claim to be decided elsewhere.
    if (confirmClaimsAfterMs >= 0) m_claimed.append({orderid, r->payid, m_shop->orders.nowMs()});
    return SealedReply::success(Json{{"state", r->state}});
}

void ShopPayPeer::confirmDueClaims() {
    const qint64 now = m_shop->orders.nowMs();
    // Backwards, so that removeAt() doesn't shift entries still to be visited.
    for (qsizetype i = m_claimed.size() - 1; i >= 0; --i) {
        const Claimed c = m_claimed.at(i);
        // A claim made at 1000 with a delay of 500 is due from 1500 on. A delay turned negative
        // after queueing counts as 0.
        if (now < c.atMs + std::max<qint64>(0, confirmClaimsAfterMs)) continue;
        m_claimed.removeAt(i);
        // Only a claim still waiting: one the store denied or the order lost meanwhile stays as it is.
        const ShopOrderPeer::PayRow* r = m_shop->orders.row(c.orderid, c.payid);
        if (r && (r->state == 10 || r->state == 11)) m_shop->orders.setRowState(c.orderid, c.payid, 3);
    }
}

SealedReply ShopPayPeer::points(const SealedCall& call) {
    ShopOrderPeer::Checkout* c = m_shop->orders.checkout(spd::text(call.body, "checkoutid"));
    if (!c || c->sn != call.session.sn) return spd::failure(QStringLiteral("shop.not_found"));
    if (c->ptsTotal.is_null() || !m_balance)
        return spd::failure(QStringLiteral("shop.pay_points_failed"), Json{{"why", "none"}});
    if (!pointsWhy.isEmpty()) return spd::failure(QStringLiteral("shop.pay_points_failed"), Json{{"why", toStd(pointsWhy)}});
    const QString idem = spd::text(call.body, "idem");
    // Paid once: the paying key still answers its own result, any other page is refused.
    if (c->ptsState == 3 && m_ptsPaidBy.value(c->checkoutid) != idem)
        return spd::failure(QStringLiteral("shop.pay_points_failed"), Json{{"why", "paid"}});
    BalancePeer::StepPay pay;
    pay.path = QStringLiteral("/shop/pay/points");
    pay.op = QStringLiteral("shoppay");
    pay.payer = call.session.sn;
    pay.payee = QString::fromLatin1(kShopSn);
    pay.shownPayee = QStringLiteral("shop");
    // Asset and amount come from the checkout's points total, which covers all its orders in a
    // single payment.
    pay.asset = spd::text(c->ptsTotal, "asset");
    pay.amount = spd::text(c->ptsTotal, "amount");
    pay.refKey = idem;
    pay.once = idem;
    pay.core = Json{{"checkoutid", toStd(c->checkoutid)}};
    SealedReply reply = m_balance->stepPay(pay, call.body);
    // Below 1 the payment hasn't gone through: the balance peer's reply is passed on as it is and
    // nothing is marked paid.
    if (reply.map.value("state", -1) < 1) return reply;
    c->ptsState = 3;
    m_ptsPaidBy.insert(c->checkoutid, idem);
    // One payment covers the points rows of every order in the checkout, so each is marked; an
    // order with other unpaid rows goes on waiting for those.
    for (ShopOrderPeer::Order* o : m_shop->orders.ordersOf(c->checkoutid))
        for (const ShopOrderPeer::PayRow& r : o->rows)
            if (r.kind == 2 || r.method == 2) m_shop->orders.setRowState(o->orderid, r.payid, 3);
    const Json txnid = reply.map.value("value", Json::object()).value("txnid", Json(""));
    reply.map["value"] = Json{{"state", "done"}, {"txnid", txnid}};
    return reply;
}

// Pays an order's points rows back from the shop to the buyer. True only if this call returned
// something, so a repeat after a full return gives false.
bool ShopPayPeer::returnPoints(const QString& orderid) {
    const ShopOrderPeer::Order* o = m_shop->orders.order(orderid);
    if (!o || !m_balance) return false;
    bool returned = false;
    for (const ShopOrderPeer::PayRow& r : o->rows) {
        // Only rows in states 3 to 5 are returned, and each once, by its payid.
        if ((r.kind != 2 && r.method != 2) || r.state < 3 || r.state > 5 || m_ptsReturned.contains(r.payid)) continue;
        const QString asset = spd::text(r.due, "asset").isEmpty() ? QStringLiteral("PTS") : spd::text(r.due, "asset");
        // A failed pay-back leaves the row unmarked, so a later call tries it again.
        if (m_balance->payBack(QString::fromLatin1(kShopSn), o->sn, asset, spd::text(r.due, "amount")).isEmpty()) continue;
        m_ptsReturned.insert(r.payid);
        returned = true;
    }
    return returned;
}

SealedReply ShopPayPeer::answer(const QString& path, const SealedCall& call) {
    // Recorded before any check, so refused calls show up among the bodies too.
    m_bodies[path].append(call.body);
    if (m_shop->featureOff) return spd::failure(QStringLiteral("feature.off"));
    if (call.session.guest()) return spd::failure(QStringLiteral("shop.login_required"));
    // Orders first, so that an unpaid checkout past its deadline is closed before the handler
    // looks at it; then confirmed transfers and due claims are booked.
    m_shop->orders.settle();
    settle();
    confirmDueClaims();
    // Comes after the settling, so a scripted refusal still lets time take effect.
    if (refuse.contains(path)) return spd::failure(refuse.value(path));
    SealedReply reply = path == QLatin1String("/shop/checkout/get")        ? get(call)
                        : path == QLatin1String("/shop/pay/crypto/quote")  ? quote(call)
                        : path == QLatin1String("/shop/pay/crypto/submit") ? submit(call)
                        : path == QLatin1String("/shop/pay/qr/view")       ? qrView(call)
                        : path == QLatin1String("/shop/pay/claim")         ? claim(call)
                                                                           : points(call);
    // A transfer the wallet already confirms is booked in the same call, though submit()'s reply
    // still says 7. Claims aren't run again here, so even with no delay a new one stays at 10
    // until a later pass.
    settle();
    reply.holdMs = std::max(reply.holdMs, m_shop->latencyMs);
    // The handler's effect stays and only the reply is lost, as when a connection breaks after the
    // server acted. Calls refused above don't use up the count.
    if (dropNext.value(path) > 0) {
        --dropNext[path];
        reply.dropConnection = true;
    }
    return reply;
}

}  // namespace zk::peer
