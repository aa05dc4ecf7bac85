/*
 * Prices a checkout and turns it into orders, using the carts, products, promotions, shipping and
 * prices of the other demo peers. Preview and submit share previewOf, which reads the lines
 * through linesOf, groups them by store and location, has the promotions priced over all groups at
 * once, then works out each store's delivery, points and payment row. The reply ends with a hash
 * over its content. A first submit prices the same body again and goes on only if the hash it was
 * sent matches; then it settles offers, reserves stock, clears the bought cart lines and stores
 * the result under account and idem.
 */
#include "peer/shop_checkout_peer.h"

#include "core/net/response_code.h"
#include "peer/shop_peer.h"

#include <QCryptographicHash>
#include <QSet>

#include <algorithm>
#include <functional>

namespace zk::peer {

namespace shop_checkout_peer_detail {

// Amounts and ids may arrive as JSON strings or numbers; both come out as text, and a missing or
// null key as an empty string, which num then reads as 0.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// Lines and the buyer's per-store choices both pass their location through here, so a missing one
// and "0" land on the same store key.
QString orZero(const QString& id) { return id.isEmpty() ? QStringLiteral("0") : id; }

SealedReply failure(const char* key, const Json& value = nullptr) {
    SealedReply r = SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(key));
    if (!value.is_null()) r.map["value"] = value;
    return r;
}

qint64 num(const QString& t) { return t.trimmed().toLongLong(); }
std::string str(qint64 v) { return std::to_string(v); }

// minor is in the currency's smallest unit, and decimals tells the reader where the point goes:
// 1500 is 15.00 USD, 1.500 KWD or 1500 JPY. Points are an asset instead of a fiat and stay whole
// here.
Json money(const QString& currency, qint64 minor) {
    if (currency == QLatin1String("PTS")) return Json{{"asset", "PTS"}, {"amount", str(minor)}, {"decimals", 0}};
    const int decimals = currency == QLatin1String("JPY") ? 0 : currency == QLatin1String("KWD") ? 3 : 2;
    return Json{{"fiat", toStd(currency)}, {"amount", str(minor)}, {"decimals", decimals}};
}

// The points a store may offset: bps of its payable, no more than the account holds.
qint64 capOf(qint64 payable, qint64 bps, qint64 balance) { return std::max<qint64>(0, std::min(payable * bps / 10000, balance)); }

// By delivery mode where no product names a shipping template: express 5.00, city 3.00, pickup free.
const qint64 kShip[] = {0, ShipPeer::kFlatExpress, ShipPeer::kFlatLocal, 0, 0};

}  // namespace shop_checkout_peer_detail

void ShopCheckoutPeer::install(TestPeer& api) {
    for (const char* path : {"/shop/checkout/preview", "/shop/checkout/submit"}) {
        const QString p = QString::fromLatin1(path);
        api.onSealedCall(QStringLiteral("/api/v1") + p, [this, p](const SealedCall& call) { return answer(p, call); });
    }
}

// The key holds no SKU, so the new price holds for every SKU of the product. linesOf keeps the old
// price as base, which is how previewOf can warn of the move; the changed reply also makes a
// submit with an earlier sign fail.
void ShopCheckoutPeer::movePrice(const QString& merchantid, const QString& productid, const QString& price) {
    m_moved.insert(merchantid + QLatin1Char(':') + productid, price);
}

SealedReply ShopCheckoutPeer::answer(const QString& path, const SealedCall& call) {
    namespace d = shop_checkout_peer_detail;
    if (m_shop->featureOff) return d::failure("feature.off");
    if (call.session.guest()) return d::failure("shop.login_required");
    SealedReply reply = path.endsWith(QLatin1String("/submit")) ? submit(call) : preview(call);
    // The two refusals above return before the latency is set, so they are answered without the
    // hold.
    reply.holdMs = m_shop->latencyMs;
    return reply;
}

QList<ShopCheckoutPeer::Line> ShopCheckoutPeer::linesOf(const Json& body, const QString& sn) const {
    namespace d = shop_checkout_peer_detail;
    QList<Json> refs;
    QStringList ids;
    // buy_now wins over items, and its line gets an empty itemid; submit relies on that to leave
    // the cart alone.
    if (body.contains("buy_now")) {
        refs.append(body["buy_now"]);
        ids.append(QString());
    } else {
        QSet<QString> wanted;
        if (body.contains("items") && body["items"].is_array())
            for (const Json& id : body["items"]) wanted.insert(id.is_string() ? toQString(id.get<std::string>()) : QString());
        // Walking the cart rather than the request gives the lines in cart order, drops ids the
        // account doesn't hold and takes a repeated id once.
        for (const ShopMergePeer::CartItem& item : m_merges->carts.value(sn))
            if (wanted.contains(item.itemid)) {
                refs.append(item.line);
                ids.append(item.itemid);
            }
    }
    QList<Line> out;
    for (qsizetype i = 0; i < refs.size(); ++i) {
        const Json& r = refs[i];
        Line l;
        l.itemid = ids[i];
        l.merchantid = d::text(r, "merchantid");
        l.locationid = d::orZero(d::text(r, "locationid"));
        l.productid = d::text(r, "productid");
        l.skuid = d::orZero(d::text(r, "skuid"));
        l.qty = d::text(r, "qty").isEmpty() ? QStringLiteral("1") : d::text(r, "qty");
        const ShopPeer::Product* p = m_shop->product(l.merchantid, l.productid);
        // A line whose product is gone is left out, so out can be shorter than refs; with no line
        // left, preview and submit answer that the checkout is empty.
        if (!p) continue;
        l.title = p->title.en;
        l.currency = p->currency;
        const auto sku = std::find_if(p->skus.begin(), p->skus.end(), [&](const ShopPeer::Sku& k) { return k.skuid == l.skuid; });
        l.base = sku == p->skus.end() ? p->price : sku->price;
        l.unit = m_moved.value(l.merchantid + QLatin1Char(':') + l.productid, l.base);
        // Taken before the add-ons go in, since amountOf passes those to the pricing engine on
        // their own in adds.
        l.moved = l.unit;
        // The picks' add-ons are part of what one piece costs, as the quote says.
        l.adds = m_shop->quotes.addsOf(l.productid, r.value("picks", Json::object())).value_or(Json::array());
        const qint64 add = m_shop->quotes.addOnOf(l.productid, r.value("picks", Json::object())).value_or(0);
        // Both prices get the add-on, so the difference between them stays the price move alone:
        // 1000 moved to 900 with 150 of add-ons gives 1150 and 1050.
        if (add != 0) {
            l.base = QString::number(l.base.toLongLong() + add);
            l.unit = QString::number(l.unit.toLongLong() + add);
        }
        out.append(l);
    }
    return out;
}

qint64 ShopCheckoutPeer::amountOf(const Line& l, const QString& sn) const {
    namespace d = shop_checkout_peer_detail;
    // An unreadable, zero or negative quantity counts as one piece. The engine is asked in
    // thousandths, so 3 pieces go in as 3000; if it gives no price, the unit price times the
    // pieces stands in.
    const qint64 pieces = std::max<qint64>(1, d::num(l.qty));
    const std::optional<Json> price = m_shop->prices.price(
        ShopPricePeer::Line{l.merchantid, l.productid, l.skuid, l.locationid, pieces * 1000, sn, l.adds, l.moved});
    return price ? d::num(d::text(*price, "line")) : d::num(l.unit) * pieces;
}

Json ShopCheckoutPeer::previewOf(const Json& body, const QString& sn, Pricing* pricing) const {
    namespace d = shop_checkout_peer_detail;
    const QList<Line> lines = linesOf(body, sn);
    // QHash has no order of its own, so this list keeps the stores as the lines first named them.
    // The asks are added in the same order, and the second loop matches them and their priced
    // results to a store by position alone.
    QStringList order;
    QHash<QString, QList<Line>> byStore;
    for (const Line& l : lines) {
        const QString key = l.merchantid + QLatin1Char(':') + l.locationid;
        if (!byStore.contains(key)) order << key;
        byStore[key].append(l);
    }
    QHash<QString, Json> chosen, points;
    for (const Json& c : body.value("per_store", Json::array()))
        chosen.insert(d::text(c, "merchantid") + QLatin1Char(':') + d::orZero(d::text(c, "locationid")), c);
    for (const Json& p : body.value("points_offset", Json::array()))
        points.insert(d::text(p, "merchantid") + QLatin1Char(':') + d::orZero(d::text(p, "locationid")), p);
    const bool hasAddress = !d::text(body, "addressid").isEmpty();

    // The goods of each store, then the promotions over all of them.
    Pricing local;
    // submit passes its own Pricing to get the asks and results back for settle; preview leaves it
    // null and the local one is used.
    Pricing& priced = pricing ? *pricing : local;
    for (const QString& key : order) {
        const QList<Line>& ls = byStore[key];
        ShopPromoPeer::StoreAsk ask;
        ask.merchantid = ls.first().merchantid;
        for (const ShopPeer::Store& s : m_shop->stores())
            if (s.merchantid == ask.merchantid) ask.currency = s.currency;
        const Json c = chosen.value(key, Json::object());
        // Set only when the buyer sent the key; a value that is no array then counts as an empty
        // list.
        if (c.contains("coupons")) {
            QStringList want;
            for (const Json& id : c["coupons"].is_array() ? c["coupons"] : Json::array())
                want << (id.is_string() ? toQString(id.get<std::string>()) : toQString(id.dump()));
            ask.coupons = want;
        }
        for (const Line& l : ls)
            ask.lines.append(Json{{"itemid", toStd(l.itemid)}, {"productid", toStd(l.productid)}, {"title", toStd(l.title)},
                                  {"qty", toStd(l.qty)}, {"line", d::money(l.currency, amountOf(l, sn))},
                                  {"amount", amountOf(l, sn)}, {"currency", toStd(l.currency)}});
        priced.asks.append(ask);
    }
    std::optional<QString> platformChoice;
    if (body.contains("platform_coupon") && !body["platform_coupon"].is_null()) platformChoice = d::text(body, "platform_coupon");
    priced.priced = m_shop->promos.price(sn, priced.asks, platformChoice, priced.platform);

    // One balance runs through the stores in order: what an earlier store takes in points is gone
    // for the later ones.
    qint64 balance = d::num(ptsBalance);
    Json stores = Json::array();
    QHash<QString, qint64> totals;
    QStringList totalOrder;
    qint64 ptsUsed = 0;
    for (qsizetype k = 0; k < order.size(); ++k) {
        const QString& key = order[k];
        const QList<Line>& ls = byStore[key];
        const Line& head = ls.first();
        const ShopPromoPeer::Priced& pr = priced.priced[k];
        const Json c = chosen.value(key, Json::object());
        QString name;
        for (const ShopPeer::Store& s : m_shop->stores())
            if (s.merchantid == head.merchantid) name = s.name;
        // Each currency is totalled apart, as the server does: the store's own
        // money makes the order's amounts when it has lines in it (else the
        // lines' one currency, points among them); goods priced in points beside
        // money are paid with points, less the platform's points-funded offer.
        QString currency = head.currency;
        for (const Line& l : ls)
            if (l.currency == priced.asks[k].currency) currency = l.currency;
        qint64 goods = 0, ptsGoods = 0;
        for (const Json& l : priced.asks[k].lines) {
            const qint64 amount = l.value("amount", qint64(0));
            const QString lineCurrency = d::text(l, "currency");
            // With USD as the store's money, lines of 2000 USD, 300 PTS and 500 JPY give goods
            // 2000, ptsGoods 300 and 500 straight into the JPY total. In an order of points alone,
            // currency is PTS and this first branch takes them as goods.
            if (lineCurrency == currency) {
                goods += amount;
            } else if (lineCurrency == QLatin1String("PTS")) {
                ptsGoods += amount;
            } else {
                if (!totals.contains(lineCurrency)) totalOrder << lineCurrency;
                totals[lineCurrency] += amount;
            }
        }
        const bool pointsApart = ptsGoods > 0;
        const qint64 subsidy = pointsApart ? 0 : pr.subsidy;
        ptsGoods = std::max<qint64>(0, ptsGoods - (pointsApart ? pr.subsidy : 0));
        for (int i = 0; i < ptsDecimals; ++i) ptsGoods *= 10;  // whole in the price, in the ledger's decimals when spent
        Json outLines = pr.lines;
        Json warnings = pr.warnings;
        for (const Line& l : ls) {
            if (l.unit != l.base)
                warnings.push_back(Json{{"itemid", toStd(l.itemid)}, {"key", "price_changed"},
                                        {"args", Json{{"from", d::money(l.currency, d::num(l.base))},
                                                      {"to", d::money(l.currency, d::num(l.unit))}}}});
        }
        const QList<qint64> opts = {1, 2, 4};
        qint64 delivery = d::num(d::text(c, "delivery"));
        // Unasked, the store proposes what this buyer last ordered with there, else pickup.
        if (!opts.contains(delivery)) delivery = m_lastDelivery.value(sn + QLatin1Char('|') + key, 4);
        // delivery indexes the table, so it has to be one of opts by now: m_lastDelivery holds
        // only modes an earlier preview settled on here, and 4 is the fallback.
        qint64 ship = d::kShip[delivery];
        // Products that name a shipping template pay what their templates price for the address.
        std::optional<ShipPeer::CheckoutFee> shipFee;
        if (delivery == 1 || delivery == 2) {
            QList<ShipPeer::Line> shipLines;
            // Only the store's own money counts towards its free-shipping threshold.
            for (const Line& l : ls)
                shipLines.append({l.productid, l.skuid, l.qty, l.currency == currency ? amountOf(l, sn) : 0});
            shipFee = m_shop->ships.checkoutFee(sn, head.merchantid, delivery, shipLines, d::text(body, "addressid"));
        }
        if (shipFee) {
            ship = shipFee->fee;
            for (const Json& w : shipFee->warnings) warnings.push_back(w);
        }

        const qint64 discount = pr.discount;
        // Goods 2000, shipping 500, discount 300 and subsidy 100 leave 2100. Half of it, 1050, may
        // then be offset with points, or less if the balance is smaller; an asked 2000 is cut to
        // 1050 and payable ends at 1050.
        const qint64 beforePoints = std::max<qint64>(0, goods + ship - discount - subsidy);
        // Goods priced in points come out of the balance before any offset.
        balance = std::max<qint64>(0, balance - ptsGoods);
        ptsUsed += ptsGoods;
        const qint64 bps = 5000;
        const qint64 cap = d::capOf(beforePoints, bps, balance);
        qint64 used = 0;
        // An entry for the store counts even when its amount is 0, so autoPoints can't override a
        // buyer who wants no offset.
        if (points.contains(key)) used = std::clamp<qint64>(d::num(d::text(points[key], "amount")), 0, cap);
        else if (autoPoints) used = cap;
        balance -= used;
        ptsUsed += used;
        const qint64 payable = beforePoints - used;
        const Json pts = Json{{"asset", "PTS"}, {"decimals", ptsDecimals}};
        Json ptsMax = pts, ptsUse = pts;
        ptsMax["amount"] = d::str(cap);
        ptsUse["amount"] = d::str(used);

        // An order priced in points alone is paid with them while the buyer holds
        // enough: the checkout's points step spends them, as it spends points goods beside money.
        qint64 inPoints = currency == QLatin1String("PTS") ? payable : 0;
        for (int i = 0; i < ptsDecimals && inPoints > 0; ++i) inPoints *= 10;
        const bool pointsCover = inPoints > 0 && inPoints <= balance;
        Json pointsOption{{"method", 2}, {"pmid", "2"}, {"available", pointsCover}};
        if (pointsCover) pointsOption["price"] = d::money(currency, payable);
        else pointsOption["reason"] = "points_low";

        // The store's QR code first: a method the app pays today, so a checkout
        // that names none becomes an order the buyer can pay. An order priced in
        // points puts its points row first: that is how such a good is bought.
        Json payOptions = Json::array({
            Json{{"method", 5}, {"pmid", "51"}, {"available", true}, {"price", d::money(currency, payable)}},
            // USDT on Ethereum, by the ids the wallet's network list gives them.
            Json{{"method", 3}, {"pmid", "31"}, {"available", true},
                 {"price", Json{{"network", "1"}, {"token", "21"}, {"symbol", "USDT"}, {"decimals", 6},
                                {"amount", d::str(payable * 2500)}}}},
            Json{{"method", 1}, {"pmid", "1"}, {"available", true}, {"price", d::money(currency, payable)}},
            pointsOption,
            Json{{"method", 4}, {"pmid", "41"}, {"available", false}, {"reason", "closed"}},
        });
        // Moves the fourth row, points, to the front and shifts the three before it down by one.
        // It happens even if the buyer lacks the points; the row is then unavailable and the
        // proposal below passes it over.
        if (inPoints > 0) std::rotate(payOptions.begin(), payOptions.begin() + 3, payOptions.begin() + 4);
        // A store's list in methodsOf sets which rows are offered and in what order. If it matches
        // no row, the full list is kept, because the proposal below needs a front row to fall back
        // on.
        if (methodsOf.contains(head.merchantid)) {
            Json ordered = Json::array();
            for (const qint64 m : methodsOf.value(head.merchantid))
                for (const Json& o : payOptions)
                    if (o["method"].get<qint64>() == m) ordered.push_back(o);
            if (!ordered.empty()) payOptions = std::move(ordered);
        }
        qint64 method = d::num(d::text(c, "method"));
        QString pmid = d::text(c, "pmid");
        // A named method counts only with an available row, and with the right pmid if one was
        // given; otherwise it is replaced without a warning. No method at all reads as 0, which no
        // row has.
        const auto offered = std::find_if(payOptions.begin(), payOptions.end(), [&](const Json& o) {
            return o["method"].get<qint64>() == method && (pmid.isEmpty() || d::text(o, "pmid") == pmid) && o["available"].get<bool>();
        });
        if (offered == payOptions.end()) {
            // Unasked, the first row the buyer can take (points the buyer lacks are passed over).
            const auto open = std::find_if(payOptions.begin(), payOptions.end(),
                                           [](const Json& o) { return o["available"].get<bool>(); });
            const Json& proposed = open == payOptions.end() ? payOptions.front() : *open;
            method = d::num(d::text(proposed, "method"));
            pmid = d::text(proposed, "pmid");
        } else {
            pmid = d::text(*offered, "pmid");
        }
        const bool paidInPoints = method == 2 && pointsCover;
        // The points are taken here so that the next store sees the lower balance. They go into
        // pts_total, and the continue further down keeps them out of the money totals.
        if (paidInPoints) {
            balance -= inPoints;
            ptsUsed += inPoints;
        }
        if ((delivery == 1 || delivery == 2) && !hasAddress)
            warnings.push_back(Json{{"key", "need_address"}});

        Json store{{"merchantid", toStd(head.merchantid)}, {"locationid", toStd(head.locationid)},
                   {"store", Json{{"name", toStd(name)}}}, {"lines", outLines}, {"delivery_opts", Json::array({1, 2, 4})},
                   {"delivery", delivery}, {"method", method}, {"pmid", toStd(pmid)}, {"pay_options", payOptions},
                   {"goods", d::money(currency, goods)}, {"ship", d::money(currency, ship)},
                   {"discount", d::money(currency, discount)}, {"payable", d::money(currency, payable)},
                   {"points_offset", Json{{"allow", true}, {"bps", bps}, {"max", ptsMax}, {"used", ptsUse}}},
                   {"warnings", warnings}, {"coupons", pr.coupons}, {"promos", pr.promos}};
        if (pr.subsidy > 0) store["subsidy"] = d::money(pointsApart ? QStringLiteral("PTS") : currency, pr.subsidy);
        if (delivery == 2)
            store["local"] = shipFee && !shipFee->local.is_null() ? shipFee->local : Json{{"distance_m", 2400}, {"in_range", true}};
        stores.push_back(store);
        if (paidInPoints) continue;  // in the points total, not the money
        if (!totals.contains(currency)) totalOrder << currency;
        totals[currency] += payable;
    }
    Json totalList = Json::array();
    for (const QString& c : totalOrder) totalList.push_back(d::money(c, totals.value(c)));
    const Json platform = priced.platform;
    Json out{{"stores", stores}, {"totals", totalList}, {"platform", platform}};
    if (ptsUsed > 0) {
        Json t{{"asset", "PTS"}, {"decimals", ptsDecimals}, {"amount", d::str(ptsUsed)}};
        out["pts_total"] = t;
    }
    // The offers' deadlines move with the clock; a price seal over them would
    // break between a preview and its submit on a live peer.
    Json sealed = out;
    const std::function<void(Json&)> dropDeadlines = [&](Json& j) {
        if (j.is_object()) {
            j.erase("expire_ms");
            for (auto& [k, v] : j.items()) dropDeadlines(v);
        } else if (j.is_array()) {
            for (Json& v : j) dropDeadlines(v);
        }
    };
    dropDeadlines(sealed);
    // Hashed before sign is added, so the hash doesn't cover itself. It covers the rest of the
    // reply, deadlines aside: a changed warning, pay row or points cap alters it just as a price
    // does.
    const QByteArray signed_ = QByteArray::fromStdString(sealed.dump());
    out["sign"] = toStd(QString::fromLatin1(QCryptographicHash::hash(signed_, QCryptographicHash::Sha256).toHex()));
    return out;
}

SealedReply ShopCheckoutPeer::preview(const SealedCall& call) {
    namespace d = shop_checkout_peer_detail;
    const Json body = call.body.is_object() ? call.body : Json::object();
    // Recorded before pricing, so a body answered with "shop.checkout_empty" is in the list too.
    previewBodies.append(body);
    const Json p = previewOf(body, call.session.sn);
    if (p["stores"].empty()) return d::failure("shop.checkout_empty");
    return SealedReply::success(p);
}

SealedReply ShopCheckoutPeer::submit(const SealedCall& call) {
    namespace d = shop_checkout_peer_detail;
    Json body = call.body.is_object() ? call.body : Json::object();
    submitBodies.append(body);
    const QString idem = d::text(body, "idem");
    const QString sign = d::text(body, "sign");
    if (idem.size() != 32) return d::failure("shop.bad_idem");
    const QString slot = call.session.sn + QLatin1Char('|') + idem;
    SealedReply reply;
    // A repeat gets the stored answer without pricing again. This has to come first, because the
    // first submit took its lines out of the cart and a new pricing could find nothing left to
    // order.
    if (m_byIdem.contains(slot)) {
        reply = SealedReply::success(m_byIdem.value(slot));
    } else {
        body.erase("idem");
        body.erase("sign");
        body.erase("platform");
        Json bare = body;
        Pricing priced;
        const Json fresh = previewOf(bare, call.session.sn, &priced);
        if (fresh["stores"].empty()) return d::failure("shop.checkout_empty");
        // fresh goes back with the refusal, so the client has the new prices and the new sign in
        // hand. No order, offer or cart line has been touched up to here, and the idem stays free
        // for another try.
        if (d::text(fresh, "sign") != sign) return d::failure("shop.price_changed", fresh);
        if (const QString refused = ShipPeer::refusalOf(fresh); !refused.isEmpty())
            return d::failure(refused.toLatin1().constData(), fresh);
        // One counter gives both kinds of id: from 100, a checkout over two stores is 101 with
        // orders 102 and 103.
        const QString checkoutid = QString::number(++m_next);
        const qint64 until = nowMs + kPayWindowMs;
        Json orders = Json::array();
        QStringList orderids;
        for (const Json& s : fresh["stores"]) {
            orderids << QString::number(++m_next);
            orders.push_back(Json{{"orderid", toStd(orderids.last())}, {"merchantid", s["merchantid"]},
                                  {"locationid", s["locationid"]}, {"payable", s["payable"]}});
        }
        m_shop->promos.settle(call.session.sn, priced.asks, priced.priced, priced.platform, orderids);
        // Becomes the proposal of the next preview for the same buyer, store and location. It must
        // follow the pricing above: changed earlier, it could alter the delivery and with it the
        // sign.
        for (const Json& s : fresh["stores"])
            m_lastDelivery.insert(call.session.sn + QLatin1Char('|') + d::text(s, "merchantid") + QLatin1Char(':') +
                                      d::orZero(d::text(s, "locationid")),
                                  s.value("delivery", qint64(4)));
        // Read before the removal below, which takes away the cart lines that linesOf looks up.
        const QList<Line> taken = linesOf(bare, call.session.sn);
        for (const Line& l : taken)
            reservations.append({l.merchantid, l.productid, l.skuid, l.qty, until, checkoutid});
        // The cart lines the checkout took leave the cart.
        QSet<QString> bought;
        for (const Line& l : taken)
            if (!l.itemid.isEmpty()) bought.insert(l.itemid);
        // Lines from buy_now have no itemid, so they take nothing out; a cart line whose product
        // is gone was never in taken and stays.
        if (!bought.isEmpty())
            m_merges->carts[call.session.sn].removeIf([&](const ShopMergePeer::CartItem& i) { return bought.contains(i.itemid); });
        const Json made{{"checkoutid", toStd(checkoutid)}, {"orders", orders}, {"expire_ms", until}};
        m_byIdem.insert(slot, made);
        if (onMade) onMade(call.session.sn, bare, fresh, made);
        reply = SealedReply::success(made);
    }
    // The flag is cleared as it is read, so one reply is lost. The orders are made and stored by
    // then, and a retry with the same idem gets them back. The refusals above return earlier and
    // leave the flag set.
    if (std::exchange(dropNextSubmit, false)) reply.dropConnection = true;
    return reply;
}

}  // namespace zk::peer
