/*
 * Plays the store's side of orders over the same order list that ShopOrderPeer holds. answer
 * records the body, lets the orders settle, works out the caller's Standing for the named store
 * and hands over to list, detail or act. What a member may do comes from orderActions and
 * fulfilActions, which build the buttons in the replies and also back the checks in act, so a
 * change there moves both. ship and pickup continue from act and rely on the order it has found.
 * Quantities are compared as whole thousandths, which avoids rounding in the sums.
 */
#include "peer/shop_morder_peer.h"

#include "peer/shop_merchant_peer.h"
#include "peer/shop_order_peer.h"
#include "peer/shop_peer.h"

#include <QRegularExpression>

#include <cstdio>

namespace zk::peer {

namespace shop_morder_peer_detail {

using Order = ShopOrderPeer::Order;
using Fulfil = ShopOrderPeer::Fulfil;
using PayRow = ShopOrderPeer::PayRow;

constexpr qint64 kDayMs = 24LL * 3600 * 1000;

// Strings and integers are read, so an id sent as 12 or "12" is the same. Fractions, booleans,
// null and nested values give an empty string.
QString text(const Json& body, const char* key) {
    if (!body.is_object() || !body.contains(key)) return {};
    const Json& v = body[key];
    if (v.is_string()) return toQString(v.get<std::string>());
    if (v.is_number_integer()) return QString::number(v.get<qint64>());
    return {};
}

// Missing and unreadable values both give 0, so a caller cannot tell them from a real 0. Callers
// here use 0 as "not given", as with "days" and "cursor".
qint64 num(const Json& body, const char* key) {
    if (!body.is_object() || !body.contains(key)) return 0;
    const Json& v = body[key];
    if (v.is_number_integer()) return v.get<qint64>();
    if (v.is_string()) return toQString(v.get<std::string>()).toLongLong();
    return 0;
}

// Quantities as whole thousandths; -1 for anything that is not one.
qint64 milli(const QString& qty) {
    static const QRegularExpression shape(QStringLiteral("^([0-9]{1,12})(?:\\.([0-9]{1,3}))?$"));
    const auto m = shape.match(qty);
    if (!m.hasMatch()) return -1;
    // The decimals are padded on the right before they are read: "2.5" gives 2000 + 500, and
    // "2.05" gives 2000 + 50. Without the padding the 5 in "2.5" would count as 5 thousandths.
    // Twelve digits at most before the point keep the product well within 64 bits.
    return m.captured(1).toLongLong() * 1000 + m.captured(2).leftJustified(3, QLatin1Char('0')).toLongLong();
}

// The way back from milli for values of zero or more: 2500 gives "2.5", 2050 gives "2.05" and 3000
// gives "3". The fraction is padded on the left first, or 50 thousandths would print as ".5".
QString milliText(qint64 v) {
    QString out = QString::number(v / 1000);
    if (v % 1000) {
        QString frac = QString::number(v % 1000).rightJustified(3, QLatin1Char('0'));
        while (frac.endsWith(QLatin1Char('0'))) frac.chop(1);
        out += QLatin1Char('.') + frac;
    }
    return out;
}

// Without a message the key is sent as the message too.
SealedReply fail(const QString& key, const QString& message = {}) {
    return SealedReply::failure(ResponseCode::customError, key, message.isEmpty() ? key : message);
}

// The thousandths already in parcels, per line, over every fulfilment.
QHash<QString, qint64> shipped(const Order& o) {
    // A quantity that does not parse counts as 0 here. Adding the -1 from milli would lower the
    // total and let a little too much be shipped later.
    QHash<QString, qint64> out;
    for (const Fulfil& f : o.fulfils)
        for (const Json& p : f.parcels)
            for (const Json& l : p.value("lines", Json::array())) out[text(l, "lineid")] += std::max<qint64>(0, milli(text(l, "qty")));
    return out;
}

// Four to forty letters, digits or hyphens, after trimming. Parcel tracking numbers and the
// outside courier's number both pass through here.
bool trackOk(const QString& t) {
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9-]{4,40}$"));
    return shape.match(t.trimmed()).hasMatch();
}

// The buyer says the money is sent and the store has not answered yet. This one test decides the
// "confirm" tab, the confirm and deny buttons and whether a given payment may be acted on.
bool claimed(const PayRow& r) { return (r.method == 4 || r.method == 5) && (r.state == 10 || r.state == 11); }

// A 1 by 1 picture, the demo's screenshot.
QByteArray tinyPng() {
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
}

// Holding any one of these at a location is enough to see that location's orders, through
// Standing::any.
const QStringList& orderPerms() {
    static const QStringList perms{QStringLiteral("order"), QStringLiteral("accept"), QStringLiteral("cashier"),
                                   QStringLiteral("aftersale")};
    return perms;
}

}  // namespace shop_morder_peer_detail

// The owner passes every check. A store-wide permission holds at every location, while one from
// "at" holds only at its own.
bool ShopMOrderPeer::Standing::can(const QString& perm, const QString& locationid) const {
    if (owner || perms.contains(perm)) return true;
    for (const auto& [loc, codes] : at)
        if (loc == locationid && codes.contains(perm)) return true;
    return false;
}

// This is the visibility test: list leaves out an order that fails it, and detail and act answer
// as if the order did not exist.
bool ShopMOrderPeer::Standing::any(const QString& locationid) const {
    for (const QString& p : shop_morder_peer_detail::orderPerms())
        if (can(p, locationid)) return true;
    return false;
}

// Adding the same person to the same store again replaces the earlier standing instead of joining
// the two.
void ShopMOrderPeer::addStaff(const QString& merchantid, const QString& sn, const QStringList& perms,
                              const QList<std::pair<QString, QStringList>>& atLocations) {
    Standing s;
    s.perms = perms;
    s.at = atLocations;
    m_staff[merchantid][sn] = s;
}

// Sources are asked in a fixed order and the first hit wins: the merchant's owner, staff added by
// addStaff, then the store's staff record. No value means the person has no part in the store, and
// an empty serial number never has one.
std::optional<ShopMOrderPeer::Standing> ShopMOrderPeer::standing(const QString& merchantid, const QString& sn) const {
    if (sn.isEmpty()) return std::nullopt;
    // The merchant's owner is taken as owner only of stores the market really holds. For another
    // merchant id the search goes on below.
    if (sn == m_shop->merchant.ownerSn) {
        for (const ShopPeer::Store& s : m_shop->stores())
            if (s.merchantid == merchantid) {
                Standing owner;
                owner.owner = true;
                return owner;
            }
    }
    const auto store = m_staff.constFind(merchantid);
    // A member added by addStaff hides whatever the staff record says of the same person, even
    // when the added permissions are fewer.
    if (store != m_staff.constEnd())
        if (const auto member = store->constFind(sn); member != store->constEnd()) return *member;
    // Everyone else as the store's staff record has them: its owner, its members and their roles.
    ShopManagePeer& record = m_shop->manage;
    if (!record.worksFor(merchantid, sn)) return std::nullopt;
    const Json held = record.standingOf(merchantid, sn);
    Standing s;
    // A "rel" of 1 marks the owner, who then needs no permission codes at all.
    s.owner = held.value("rel", 0) == 1;
    for (const Json& c : held.value("perms", Json::array()))
        if (c.is_string()) s.perms << toQString(c.get<std::string>());
    const Json byLocation = held.value("perms_by_location", Json::object());
    // Each key is a location id and its value the codes held there. They stay apart from perms so
    // that can does not spread them over the whole store.
    for (auto it = byLocation.begin(); it != byLocation.end(); ++it) {
        QStringList codes;
        for (const Json& c : it.value())
            if (c.is_string()) codes << toQString(c.get<std::string>());
        s.at.append({toQString(it.key()), codes});
    }
    return s;
}

qint64 ShopMOrderPeer::milliOf(const QString& qty) { return shop_morder_peer_detail::milli(qty); }
QString ShopMOrderPeer::milliText(qint64 milli) { return shop_morder_peer_detail::milliText(milli); }

// Only store-wide permissions count here. A member who holds perm at a single location gets false,
// where Standing::can with that location gives true.
bool ShopMOrderPeer::may(const QString& merchantid, const QString& sn, const QString& perm) const {
    const std::optional<Standing> s = standing(merchantid, sn);
    return s && (s->owner || s->perms.contains(perm));
}

void ShopMOrderPeer::install(TestPeer& api) {
    for (const char* path :
         {"/shop/m/order/list", "/shop/m/order/detail", "/shop/m/order/accept", "/shop/m/order/reject",
          "/shop/m/order/address", "/shop/m/pay/confirm", "/shop/m/pay/deny", "/shop/m/pay/shot", "/shop/m/fulfil/ship",
          "/shop/m/fulfil/pickup", "/shop/m/fulfil/delivered", "/shop/m/fulfil/close_unpicked"}) {
        // The path is copied into the handler, since the loop's pointer changes with each round.
        const QString p = QString::fromLatin1(path);
        api.onSealedCall(QStringLiteral("/api/v1") + p, [this, p](const SealedCall& call) { return answer(p, call); });
    }
}

namespace shop_morder_peer_detail {

// The fulfilment actions the server lists for one member: what the order's
// state and each fulfilment allow, held to the member's permissions.
QStringList fulfilActions(const ShopOrderPeer::Order& o, const ShopOrderPeer::Fulfil& f, bool handle,
                                 bool handOver) {
    QStringList out;
    // A pickup made ready waits for its buyer while the order waits for receipt.
    if (f.kind == 4 && f.stateKey == QLatin1String("ready") && o.deliveredMs == 0 &&
        (o.state == ShopOrderPeer::kAwaitShip || o.state == ShopOrderPeer::kAwaitReceipt)) {
        // Handing over is the wider right: callers pass it for "order", "accept" or "cashier",
        // while closing an uncollected pickup needs "order" or "accept".
        if (handOver) out << QStringLiteral("pickup");
        if (handle) out << QStringLiteral("close_unpicked");
        // Nothing below applies to a pickup that is ready, so its list ends here.
        return out;
    }
    // Before shipping, a pickup is made ready and the other kinds are shipped. "partial" still
    // offers "ship", which is how the rest of a split delivery gets sent.
    if (o.state == ShopOrderPeer::kAwaitShip) {
        if (f.kind == 4) {
            if (f.stateKey == QLatin1String("preparing") && handle) out << QStringLiteral("ready");
        } else if ((f.stateKey == QLatin1String("await_ship") || f.stateKey == QLatin1String("partial")) && handle) {
            out << QStringLiteral("ship");
        }
    } else if (o.state == ShopOrderPeer::kAwaitReceipt && o.deliveredMs == 0 && handle) {
        // The two ways to report arrival exclude each other: kind 2 is delivered by courier, the
        // other kinds are marked as signed for. Both lead to the same request path in act. A
        // pickup gets neither.
        if (f.kind == 2 && f.stateKey == QLatin1String("delivering")) out << QStringLiteral("deliver");
        if (f.kind != 2 && f.kind != 4 && f.stateKey == QLatin1String("shipped")) out << QStringLiteral("mark_signed");
    }
    return out;
}

// The three flags are the member's permissions at this order's location, already worked out by the
// caller. An empty list means that nothing can be done now, not that the order is hidden.
QStringList orderActions(const ShopOrderPeer::Order& o, bool order, bool accept, bool cashier) {
    namespace d = shop_morder_peer_detail;
    QStringList out;
    // One claimed payment is enough, and the loop stops there so that two claimed rows do not list
    // the buttons twice.
    if (o.state == ShopOrderPeer::kAwaitPay && (order || cashier))
        for (const d::PayRow& r : o.rows)
            if (d::claimed(r)) {
                out << QStringLiteral("confirm_pay") << QStringLiteral("deny_pay");
                break;
            }
    if (o.state == ShopOrderPeer::kAwaitAccept && (order || accept)) out << QStringLiteral("accept") << QStringLiteral("reject");
    for (const d::Fulfil& f : o.fulfils) {
        // Actions of several fulfilments are merged without repeats: two that both wait for
        // shipping give a single "ship".
        const QStringList fa = fulfilActions(o, f, order || accept, order || accept || cashier);
        for (const QString& a : fa)
            if (!out.contains(a)) out << a;
    }
    // The address is open only while the order is running, and only to holders of "order".
    // "accept" alone lets a member ship but not read the address.
    const bool running = o.state == ShopOrderPeer::kAwaitAccept || o.state == ShopOrderPeer::kAwaitShip ||
                         o.state == ShopOrderPeer::kAwaitReceipt;
    if (running && !o.address.is_null() && order) out << QStringLiteral("address");
    return out;
}

}  // namespace shop_morder_peer_detail

// The body is recorded before any refusal. settle has to come before the orders are read, so that
// the checks and the reply work on the same settled state.
SealedReply ShopMOrderPeer::answer(const QString& path, const SealedCall& call) {
    namespace d = shop_morder_peer_detail;
    m_bodies[path].append(call.body);
    if (m_shop->featureOff) return d::fail(QStringLiteral("feature.off"));
    m_orders->settle();
    const QString merchantid = d::text(call.body, "merchantid");
    // The standing is worked out anew for each request and for the store named in the body, so a
    // change of staff takes effect on the next call.
    const std::optional<Standing> s = standing(merchantid, call.session.sn);
    if (!s) return d::fail(QStringLiteral("shop.forbidden"), QStringLiteral("Not one of this store's staff"));
    if (path == QLatin1String("/shop/m/order/list")) return list(call, *s);
    if (path == QLatin1String("/shop/m/order/detail")) return detail(call, *s);
    return act(path, call, *s);
}

namespace shop_morder_peer_detail {

// The list tab an order belongs to; "" for none but "all".
QString tabOf(const Order& o) {
    // An unpaid order belongs to the "confirm" tab only when the buyer has claimed a payment.
    // Without a claim it has no tab and is found under "all" alone.
    if (o.state == ShopOrderPeer::kAwaitPay) {
        for (const PayRow& r : o.rows)
            if (claimed(r)) return QStringLiteral("confirm");
        return {};
    }
    if (o.state == ShopOrderPeer::kAwaitAccept) return QStringLiteral("accept");
    if (o.state == ShopOrderPeer::kAwaitShip) return QStringLiteral("ship");
    if (o.state == ShopOrderPeer::kAwaitReceipt) return QStringLiteral("delivering");
    if (o.state == ShopOrderPeer::kAftersale) return QStringLiteral("aftersale");
    return {};
}

}  // namespace shop_morder_peer_detail

// The filters run first, then the tab counts, then the choice of tab, sorting and paging. The
// counts therefore describe the whole search and stay the same whichever tab is open.
SealedReply ShopMOrderPeer::list(const SealedCall& call, const Standing& s) {
    namespace d = shop_morder_peer_detail;
    const Json& b = call.body;
    const QString merchantid = d::text(b, "merchantid");
    const QString location = d::text(b, "locationid");
    // Without a tab the list opens on payments to confirm.
    const QString tab = d::text(b, "tab").isEmpty() ? QStringLiteral("confirm") : d::text(b, "tab");
    const QString q = d::text(b, "q");
    const qint64 days = d::num(b, "days");
    QList<int> methods;
    for (const Json& m : b.value("methods", Json::array()))
        if (m.is_number_integer()) methods << m.get<int>();
    // A buyer search needs "order" somewhere in the store.
    const bool bySn = !q.isEmpty() && !q.startsWith(QLatin1Char('M'));
    // A query that starts with "M" is taken for an order number and needs no further right.
    // Anything else could be a buyer's serial number, so the member must hold "order" store-wide
    // or at some location.
    if (bySn && !s.owner && !s.perms.contains(QStringLiteral("order"))) {
        bool somewhere = false;
        for (const auto& [loc, codes] : s.at) somewhere = somewhere || codes.contains(QStringLiteral("order"));
        if (!somewhere) return d::fail(QStringLiteral("shop.forbidden"), QStringLiteral("Buyer search is not allowed"));
    }
    // These point into the order list itself, so nothing may add or remove orders until the cards
    // below are built.
    QList<const d::Order*> seen;
    Json counts = Json::object();
    for (const char* t : {"confirm", "accept", "ship", "delivering", "aftersale"}) counts[t] = 0;
    for (const d::Order& o : m_orders->orders()) {
        if (o.merchantid != merchantid || !s.any(o.locationid)) continue;
        // Location "0" means no location filter, just like an empty one.
        if (!location.isEmpty() && location != QLatin1String("0") && o.locationid != location) continue;
        if (!q.isEmpty() && o.no != q && o.sn != q) continue;
        if (!methods.isEmpty() && !methods.contains(o.method)) continue;
        // The window is counted back from the peer's clock: 7 days keeps orders made within the
        // last 7 times 24 hours, not whole calendar days.
        if (days > 0 && o.createMs < m_orders->nowMs() - days * d::kDayMs) continue;
        const QString t = d::tabOf(o);
        // Counted before the tab is compared, so an order shown under another tab still raises
        // that tab's number.
        if (!t.isEmpty()) counts[toStd(t)] = counts[toStd(t)].get<int>() + 1;
        if (tab == QLatin1String("all") || t == tab) seen << &o;
    }
    // Orders of the same millisecond keep one order from page to page: the later one first.
    std::sort(seen.begin(), seen.end(), [](const d::Order* a, const d::Order* z) {
        return a->createMs != z->createMs ? a->createMs > z->createMs : a->orderid.toLongLong() > z->orderid.toLongLong();
    });
    // The cursor is an offset into the sorted result. With a page size of 20 and 45 matches the
    // cursors are "20" and "40", then empty. A negative cursor starts at 0, and a page size below
    // 1 is taken as 1 so that paging moves forward.
    const int from = std::max(0, int(d::num(b, "cursor")));
    const int size = std::max(1, m_orders->pageSize);
    Json items = Json::array();
    for (int i = from; i < seen.size() && i < from + size; ++i) {
        const d::Order& o = *seen[i];
        // Rights are worked out for each card, because orders on one page can belong to different
        // locations.
        const bool order = s.can(QStringLiteral("order"), o.locationid);
        items.push_back(m_orders->cardOf(o, d::orderActions(o, order, s.can(QStringLiteral("accept"), o.locationid),
                                                           s.can(QStringLiteral("cashier"), o.locationid))));
    }
    const QString cursor = from + size < seen.size() ? QString::number(from + size) : QString();
    return SealedReply::success(Json{{"items", items}, {"cursor", toStd(cursor)}, {"counts", counts}});
}

SealedReply ShopMOrderPeer::detail(const SealedCall& call, const Standing& s) {
    namespace d = shop_morder_peer_detail;
    d::Order* o = m_orders->order(d::text(call.body, "orderid"));
    // An unknown order, one of another store and one at a location the member cannot see all get
    // the same answer.
    if (!o || o->merchantid != d::text(call.body, "merchantid") || !s.any(o->locationid))
        return d::fail(QStringLiteral("shop.not_found"), QStringLiteral("No such order"));
    const bool order = s.can(QStringLiteral("order"), o->locationid);
    const bool accept = s.can(QStringLiteral("accept"), o->locationid);
    const bool cashier = s.can(QStringLiteral("cashier"), o->locationid);
    // Each fulfilment lists what this member may do with it now.
    QList<QStringList> kept;
    for (d::Fulfil& f : o->fulfils) {
        // The fulfilments belong to the shared order, so their own actions are set aside, replaced
        // by this member's for the length of detailOf, and put back afterwards. A return between
        // the two steps would leave the store's buttons on the order.
        kept << f.actions;
        f.actions = d::fulfilActions(*o, f, order || accept, order || accept || cashier);
    }
    QStringList actions = d::orderActions(*o, order, accept, cashier);
    // After-sale staff answer refunds from a paid order's page.
    const bool paid = o->state == ShopOrderPeer::kAwaitAccept || o->state == ShopOrderPeer::kAwaitShip ||
                      o->state == ShopOrderPeer::kAwaitReceipt || o->state == ShopOrderPeer::kCompleted;
    // "refund" is added only to this page. orderActions does not know it, so the list's cards do
    // not carry it and act does not check for it.
    if (paid && s.can(QStringLiteral("aftersale"), o->locationid)) actions << QStringLiteral("refund");
    Json out = m_orders->detailOf(*o, actions);
    // Both loops follow the order of o->fulfils, so the saved lists match by index.
    for (int i = 0; i < o->fulfils.size(); ++i) o->fulfils[i].actions = kept.value(i);
    // The pickup code is the buyer's to show: the store never reads it.
    for (Json& f : out["fulfils"])
        if (f.contains("pickup") && f["pickup"].is_object()) f["pickup"].erase("code");
    return SealedReply::success(out);
}

// Finds the order, works out what the member may do, then handles one path after another. Each
// branch returns, and the checks of a branch come before its first change to the order.
SealedReply ShopMOrderPeer::act(const QString& path, const SealedCall& call, const Standing& s) {
    namespace d = shop_morder_peer_detail;
    const Json& b = call.body;
    QString orderid = d::text(b, "orderid");
    const QString fulfilid = d::text(b, "fulfilid");
    // Fulfilment calls may leave the order id out; the order is then found by its fulfilment. An
    // order id that was sent is used as it is.
    if (orderid.isEmpty() && !fulfilid.isEmpty())
        for (const d::Order& o : m_orders->orders())
            for (const d::Fulfil& f : o.fulfils)
                if (f.fulfilid == fulfilid) orderid = o.orderid;
    d::Order* o = m_orders->order(orderid);
    if (!o || o->merchantid != d::text(b, "merchantid") || !s.any(o->locationid))
        return d::fail(QStringLiteral("shop.not_found"), QStringLiteral("No such order"));
    const bool order = s.can(QStringLiteral("order"), o->locationid);
    // The same function that lists the buttons decides here, so a button from an older page is
    // refused once the order's state has changed.
    const QStringList allowed = d::orderActions(*o, order, s.can(QStringLiteral("accept"), o->locationid),
                                             s.can(QStringLiteral("cashier"), o->locationid));
    // The same answer serves a state that has moved on and a permission the member lacks, since
    // both simply drop the action from the list.
    const auto refuse = [] { return d::fail(QStringLiteral("shop.state_changed"), QStringLiteral("The order has moved on")); };
    // Looks only at this order's payments, so a payment id of another order is answered as not
    // found.
    const auto find = [&](const QString& payid) -> d::PayRow* {
        for (d::PayRow& r : o->rows)
            if (r.payid == payid) return &r;
        return nullptr;
    };

    if (path == QLatin1String("/shop/m/order/accept")) {
        if (!allowed.contains(QStringLiteral("accept"))) return refuse();
        m_orders->accept(orderid, QStringLiteral("store"));
        return SealedReply::success(Json::object(), QStringLiteral("shopm.accepted"));
    }
    if (path == QLatin1String("/shop/m/order/reject")) {
        if (!allowed.contains(QStringLiteral("reject"))) return refuse();
        const qint64 reason = d::num(b, "reason");
        // The store may give reasons 3 to 6. A missing reason reads as 0 and is refused here as
        // well.
        if (reason < 3 || reason > 6) return d::fail(QStringLiteral("shop.bad_reason"), QStringLiteral("Choose a reason"));
        // Reason 6 needs a note, and one made only of spaces does not count.
        if (reason == 6 && d::text(b, "note").trimmed().isEmpty())
            return d::fail(QStringLiteral("shop.note_required"), QStringLiteral("Write a note"));
        m_orders->reject(orderid, int(reason));
        return SealedReply::success(Json::object());
    }
    if (path == QLatin1String("/shop/m/order/address")) {
        if (!allowed.contains(QStringLiteral("address"))) return refuse();
        // Reading the address leaves a step in the order's history each time it is asked for.
        m_orders->addStep(*o, QStringLiteral("address_viewed"), QStringLiteral("store"));
        return SealedReply::success(ShopOrderPeer::addressOf(*o, false));
    }
    if (path.startsWith(QLatin1String("/shop/m/pay/"))) {
        d::PayRow* row = find(d::text(b, "payid"));
        if (!row) return d::fail(QStringLiteral("shop.not_found"), QStringLiteral("No such payment"));
        // The screenshot is served before the test for a claimed payment, so it can still be
        // opened after the payment has been confirmed or denied. A payment without one answers
        // with success and no picture.
        if (path == QLatin1String("/shop/m/pay/shot")) {
            if (row->claim.is_null() || !row->claim.value("has_shot", false)) return SealedReply::success(Json::object());
            SealedReply r = SealedReply::success(Json::object());
            // A test can set its own picture; otherwise the built-in one is sent.
            r.blobs = {shot.isEmpty() ? d::tinyPng() : shot};
            return r;
        }
        // Both halves are needed: the list says that some payment of the order is claimed, the
        // second test that it is this one. "confirm_pay" stands for denying too, because
        // orderActions adds the two together.
        if (!allowed.contains(QStringLiteral("confirm_pay")) || !d::claimed(*row)) return refuse();
        if (path == QLatin1String("/shop/m/pay/confirm")) {
            m_orders->setRowState(orderid, row->payid, 3);
            return SealedReply::success(Json::object());
        }
        const QString reason = d::text(b, "reason");
        if (reason.isEmpty()) return d::fail(QStringLiteral("shop.bad_reason"), QStringLiteral("Choose a reason"));
        // State 1 is that of an unpaid row, so the claim no longer counts. Unless another row is
        // claimed, the order leaves the "confirm" tab and waits for the buyer again.
        row->state = 1;
        m_orders->addStep(*o, QStringLiteral("pay_denied"), QStringLiteral("store"),
                          QStringLiteral("shopo_note_deny_") + reason);
        return SealedReply::success(Json::object());
    }
    // Both calls get an order id that was found above, and they look the order up again without a
    // null check.
    if (path == QLatin1String("/shop/m/fulfil/ship")) return ship(call, orderid, fulfilid);
    if (path == QLatin1String("/shop/m/fulfil/pickup")) return pickup(call, orderid, fulfilid);
    d::Fulfil* f = nullptr;
    for (d::Fulfil& each : o->fulfils)
        if (each.fulfilid == fulfilid) f = &each;
    if (!f) return d::fail(QStringLiteral("shop.not_found"), QStringLiteral("No such fulfilment"));
    // The last argument affects only "pickup", which neither branch below asks for, so a plain
    // true will do.
    const QStringList can = d::fulfilActions(*o, *f, order || s.can(QStringLiteral("accept"), o->locationid), true);
    if (path == QLatin1String("/shop/m/fulfil/delivered")) {
        // One path serves both ways of arriving: "deliver" for kind 2 and "mark_signed" for the
        // parcel kinds.
        if (!can.contains(QStringLiteral("deliver")) && !can.contains(QStringLiteral("mark_signed"))) return refuse();
        m_orders->deliver(orderid);
        return SealedReply::success(Json::object());
    }
    if (path == QLatin1String("/shop/m/fulfil/close_unpicked")) {
        if (!can.contains(QStringLiteral("close_unpicked"))) return refuse();
        // The step is written before the order is closed, so the history shows the cause ahead of
        // the result.
        m_orders->addStep(*o, QStringLiteral("close_unpicked"), QStringLiteral("store"));
        m_orders->close(orderid, ShopOrderPeer::kCancelled, ShopOrderPeer::kReasonStore);
        return SealedReply::success(Json::object());
    }
    return refuse();
}

// Three kinds of request end up here: "ready" for a pickup, courier details for kind 2, and a list
// of parcels for the rest. The order must be waiting for shipping in each case.
SealedReply ShopMOrderPeer::ship(const SealedCall& call, const QString& orderid, const QString& fulfilid) {
    namespace d = shop_morder_peer_detail;
    const Json& b = call.body;
    d::Order* o = m_orders->order(orderid);
    d::Fulfil* f = nullptr;
    for (d::Fulfil& each : o->fulfils)
        if (each.fulfilid == fulfilid) f = &each;
    if (!f || o->state != ShopOrderPeer::kAwaitShip) return d::fail(QStringLiteral("shop.state_changed"), QStringLiteral("The order has moved on"));
    const qint64 now = m_orders->nowMs();
    // "ready" is only for a pickup still being prepared. Sending it twice is refused, because the
    // fulfilment has left "preparing" by then.
    if (b.value("ready", false)) {
        if (f->kind != 4 || f->stateKey != QLatin1String("preparing")) return d::fail(QStringLiteral("shop.state_changed"));
        m_orders->ship(orderid);  // a pickup becomes ready with its code
        return SealedReply::success(Json::object());
    }
    if (f->kind == 4) return d::fail(QStringLiteral("shop.state_changed"));
    if (f->kind == 2) {
        if (f->stateKey != QLatin1String("await_ship")) return d::fail(QStringLiteral("shop.state_changed"));
        const qint64 kind = d::num(b, "courier_kind");
        const QString third = d::text(b, "third_no");
        // Courier kind 1 needs no number, while kind 2 must bring one that trackOk accepts.
        if ((kind != 1 && kind != 2) || (kind == 2 && !d::trackOk(third)))
            return d::fail(QStringLiteral("shop.bad_courier"), QStringLiteral("Check the courier"));
        const QString phone = d::text(b, "phone");
        f->stateKey = QStringLiteral("delivering");
        f->courier = Json{{"phone_cc", toStd(d::text(b, "phone_cc"))},
                          {"phone_mask", toStd(phone.size() > 4 ? phone.left(2) + QStringLiteral("****") + phone.right(2) : phone)},
                          {"third_no", toStd(third)}};
        f->etaMs = d::num(b, "eta_ms");
        // A courier delivery has no partial stage, so the order goes straight on to waiting for
        // receipt.
        o->state = ShopOrderPeer::kAwaitReceipt;
        o->sub = QStringLiteral("delivering");
        o->shippedMs = now;
        m_orders->addStep(*o, QStringLiteral("shipped"), QStringLiteral("store"));
        return SealedReply::success(Json::object());
    }
    const Json& parcels = b.value("parcels", Json::array());
    if (!parcels.is_array() || parcels.empty()) return d::fail(QStringLiteral("shop.bad_parcels"), QStringLiteral("No parcels"));
    // What may still be sent, per line and in thousandths: an ordered quantity of 3 with 1 already
    // in a parcel leaves 2000.
    QHash<QString, qint64> left;
    for (const Json& l : o->lines) left[d::text(l, "lineid")] = d::milli(d::text(l, "qty"));
    const QHash<QString, qint64> done = d::shipped(*o);
    for (auto it = done.begin(); it != done.end(); ++it) left[it.key()] -= it.value();
    // Adds up each line over all parcels of this request. The limit has to be tested on the sum:
    // with 2 left, parcels of 1.5 and 1 each fit alone but make 2500 against 2000.
    QHash<QString, qint64> sum;
    QStringList tracks;
    // Everything is checked before the first parcel is stored, so a refused request leaves the
    // order as it was.
    for (const Json& p : parcels) {
        if (d::text(p, "carrier").isEmpty() || !d::trackOk(d::text(p, "track_no")))
            return d::fail(QStringLiteral("shop.bad_parcels"), QStringLiteral("Check the carrier and tracking number"));
        tracks << d::text(p, "track_no");
        for (const Json& l : p.value("lines", Json::array())) {
            const QString id = d::text(l, "lineid");
            const qint64 q = d::milli(d::text(l, "qty"));
            // Lines must belong to the order, and a quantity of zero is refused along with one
            // that does not parse.
            if (!left.contains(id) || q <= 0) return d::fail(QStringLiteral("shop.bad_parcels"), QStringLiteral("Check the quantities"));
            sum[id] += q;
        }
    }
    for (auto it = sum.begin(); it != sum.end(); ++it)
        if (it.value() > left.value(it.key()))
            return d::fail(QStringLiteral("shop.ship_over"), QStringLiteral("More than is left to ship"));
    // This search has to run before the new parcels are stored, or each tracking number would
    // match itself. It covers every order in the list, earlier parcels of this one included.
    bool reused = false;
    for (const d::Order& other : m_orders->orders())
        for (const d::Fulfil& of : other.fulfils)
            for (const Json& p : of.parcels) reused = reused || tracks.contains(d::text(p, "track_no"));
    for (const Json& p : parcels) {
        Json lines = Json::array();
        // Quantities are stored in their shortest form: "1.50" goes in as "1.5".
        for (const Json& l : p["lines"]) lines.push_back(Json{{"lineid", l["lineid"]}, {"qty", toStd(d::milliText(d::milli(d::text(l, "qty"))))}});
        f->parcels.push_back(Json{{"parcelid", toStd(QString::number(++m_next))}, {"carrier", p["carrier"]},
                                  {"carrier_name", ""}, {"track_no", p["track_no"]},
                                  {"track_url", toStd(QStringLiteral("https://track.example/") + d::text(p, "track_no"))},
                                  {"ship_ms", now}, {"lines", lines}});
    }
    bool all = true;
    // Complete means that every line has nothing left, not only the lines in this request. With
    // 2000 left and 1500 sent now, 500 remain and the result is "partial".
    for (auto it = left.begin(); it != left.end(); ++it) all = all && it.value() - sum.value(it.key()) <= 0;
    f->stateKey = all ? QStringLiteral("shipped") : QStringLiteral("partial");
    o->sub = all ? QStringLiteral("shipped") : QStringLiteral("partial");
    // After a partial shipment the order keeps waiting for shipping, which is what lets the next
    // request through the state check above.
    if (all) {
        o->state = ShopOrderPeer::kAwaitReceipt;
        o->shippedMs = now;
    }
    m_orders->addStep(*o, all ? QStringLiteral("shipped") : QStringLiteral("partly_shipped"), QStringLiteral("store"));
    Json value = Json::object();
    // A tracking number seen before is only a warning; the parcels have been stored by now.
    if (reused) value["warnings"] = Json::array({"track_reused"});
    return SealedReply::success(value);
}

// Checks the state, then the lock, then the code. Wrong codes and locks are kept per fulfilment,
// so trouble with one pickup does not block another.
SealedReply ShopMOrderPeer::pickup(const SealedCall& call, const QString& orderid, const QString& fulfilid) {
    namespace d = shop_morder_peer_detail;
    d::Order* o = m_orders->order(orderid);
    d::Fulfil* f = nullptr;
    for (d::Fulfil& each : o->fulfils)
        if (each.fulfilid == fulfilid) f = &each;
    // Both rights are passed as true, so this tests only whether the pickup is ready and not yet
    // collected.
    if (!f || !d::fulfilActions(*o, *f, true, true).contains(QStringLiteral("pickup")))
        return d::fail(QStringLiteral("shop.state_changed"), QStringLiteral("The order has moved on"));
    const qint64 now = m_orders->nowMs();
    const auto locked = [&](qint64 until) {
        SealedReply r = d::fail(QStringLiteral("shop.pickup_locked"), QStringLiteral("Too many wrong codes"));
        // Minutes are rounded up, and at least 1 is reported: 61000 ms left gives (61000 + 59999)
        // / 60000 = 2.
        const qint64 minutes = std::max<qint64>(1, (until - now + 59999) / 60000);
        r.map["value"] = lockWithoutMinutes ? Json::object() : Json{{"args", Json::array({toStd(QString::number(minutes))})}};
        return r;
    };
    // The lock comes before the code, so even the right code is refused until the time is up.
    if (m_lockedUntil.value(fulfilid) > now) return locked(m_lockedUntil.value(fulfilid));
    const QString code = d::text(f->pickup, "code");
    if (d::text(call.body, "code") != code) {
        // The wrong code that reaches the limit is itself answered with the lock. The count goes
        // back to 0 at that moment, so after the lock there is again a full set of tries.
        if (++m_wrong[fulfilid] >= wrongCodesBeforeLock) {
            m_wrong[fulfilid] = 0;
            const qint64 until = now + qint64(lockMinutes) * 60000;
            m_lockedUntil[fulfilid] = until;
            // The end of the lock is also written on the order's own pickup record, beside the
            // code, while m_lockedUntil is what this method checks.
            f->pickup["locked_until_ms"] = until;
            return locked(until);
        }
        return d::fail(QStringLiteral("shop.pickup_code_wrong"), QStringLiteral("Wrong code"));
    }
    // The right code clears earlier misses.
    m_wrong.remove(fulfilid);
    // A ready pickup may still be waiting for shipping, so the state is moved on first. Delivery
    // and receipt then follow in that order, and the code stands in for the buyer's own
    // confirmation.
    o->state = ShopOrderPeer::kAwaitReceipt;
    m_orders->deliver(orderid);
    m_orders->confirmReceipt(orderid, QStringLiteral("store"));
    return SealedReply::success(Json::object());
}

// Needs a store with at least one product not priced in "PTS"; otherwise nothing is made and the
// text is empty. The store is handsOffStore when that is set, else the market's first. Each call
// adds three more orders.
QString ShopMOrderPeer::seedDemo(const QString& buyerSn) {
    namespace d = shop_morder_peer_detail;
    const QString mid = m_orders->handsOffStore.isEmpty()
                            ? (m_shop->stores().isEmpty() ? QString() : m_shop->stores().first().merchantid)
                            : m_orders->handsOffStore;
    QList<const ShopPeer::Product*> goods;
    QString storeName;
    for (const ShopPeer::Store& st : m_shop->stores())
        if (st.merchantid == mid) storeName = st.name;
    for (const ShopPeer::Product& p : m_shop->products())
        if (p.merchantid == mid && p.currency != QLatin1String("PTS") && goods.size() < 2) goods << &p;
    if (goods.isEmpty()) return {};
    const qint64 now = m_orders->nowMs();
    const auto make = [&](int method, int delivery, int state, qint64 ago) -> d::Order& {
        d::Order o;
        o.sn = buyerSn;
        o.orderid = QString::number(++m_next);
        // The id is added to a 16-digit base: order 7 becomes "M2026120000000007". The leading "M"
        // is what list uses to tell an order number from a buyer.
        o.no = QStringLiteral("M%1").arg(o.orderid.toLongLong() + 2026120000000000LL, 16, 10, QLatin1Char('0'));
        o.merchantid = mid;
        o.locationid = QStringLiteral("0");
        o.checkoutid = QString::number(++m_next);
        o.storeName = storeName;
        o.method = method;
        o.state = state;
        o.createMs = now - ago;
        qint64 sum = 0;
        for (int i = 0; i < goods.size(); ++i) {
            const ShopPeer::Product& p = *goods[i];
            // Two of the first product and one of the second: unit prices of 500 and 300 give
            // lines of 1000 and 300 and a total of 1300.
            const QString qty = i == 0 ? QStringLiteral("2") : QStringLiteral("1");
            const qint64 unit = p.price.toLongLong();
            const Json amount{{"amount", toStd(QString::number(unit))}, {"fiat", toStd(p.currency)}, {"decimals", 2}};
            const Json line{{"amount", toStd(QString::number(unit * qty.toLongLong()))}, {"fiat", toStd(p.currency)}, {"decimals", 2}};
            sum += unit * qty.toLongLong();
            o.lines.push_back(Json{{"lineid", toStd(QString::number(++m_next))}, {"productid", toStd(p.productid)},
                                   {"skuid", p.skus.isEmpty() ? "0" : toStd(p.skus.first().skuid)},
                                   {"title", toStd(p.title.en)}, {"qty", toStd(qty)}, {"unit", amount}, {"line", line},
                                   {"pay_amt", line},
                                   {"cover", p.pictureKeys.isEmpty() ? Json() : m_shop->publicMedia(p.pictureKeys.first())}});
        }
        o.total = Json{{"amount", toStd(QString::number(sum))}, {"fiat", toStd(goods.first()->currency)}, {"decimals", 2}};
        o.amounts = Json{{"goods", o.total}, {"payable", o.total}};
        d::PayRow row;
        row.payid = QString::number(++m_next);
        row.method = method;
        // The payment row must agree with the order: 1 while it waits for payment, 3 once it is
        // past that.
        row.state = state == ShopOrderPeer::kAwaitPay ? 1 : 3;
        row.due = o.total;
        o.rows << row;
        d::Fulfil f;
        f.fulfilid = QString::number(++m_next);
        f.kind = delivery;
        f.stateKey = delivery == 4 ? QStringLiteral("preparing") : QStringLiteral("await_ship");
        o.fulfils << f;
        // A pickup gets no delivery address.
        if (delivery != 4)
            o.address = Json{{"name", "Nurul Aina"}, {"phone", "0198765432"}, {"country", "MY"},
                             {"region", "Selangor"}, {"detail", "8 Jalan SS2/24, Petaling Jaya"}, {"postcode", "47300"}};
        // The order is copied into the shared list, and the reference handed back points to that
        // copy. The next append may move the list's contents, so a caller has to finish with its
        // order before calling make again.
        m_orders->orders().append(o);
        d::Order& kept = m_orders->orders().last();
        m_orders->addStep(kept, QStringLiteral("created"), QStringLiteral("buyer"));
        return kept;
    };
    // Paid by balance, waiting for the store.
    make(1, 1, ShopOrderPeer::kAwaitAccept, 20 * 60'000);
    // Paid by QR and claimed with a screenshot: the store confirms or denies.
    d::Order& qr = make(5, 1, ShopOrderPeer::kAwaitPay, 10 * 60'000);
    // Method 5 with state 10 counts as claimed, which puts this order under the "confirm" tab.
    qr.rows.last().state = 10;
    qr.rows.last().claim = Json{{"has_shot", true}, {"n", 1}, {"times_ms", {now - 5 * 60'000}},
                                {"qr", {{"kind", 1}, {"label", "DuitNow QR"}, {"payee", toStd(storeName)}}}};
    // A pickup, accepted and made ready: the buyer's code hands it over.
    d::Order& pickupOrder = make(1, 4, ShopOrderPeer::kAwaitAccept, 5 * 60'000);
    // The order starts out waiting for acceptance, so it is accepted before it is made ready.
    m_orders->accept(pickupOrder.orderid, QStringLiteral("store"));
    m_orders->ship(pickupOrder.orderid);
    // The code exists only once the pickup is ready, so it is read after ship, from the order as
    // the list now holds it.
    const QString code = d::text(m_orders->order(pickupOrder.orderid)->fulfils.first().pickup, "code");
    return QStringLiteral("shop orders: 3 demo orders of buyer %1 in store %2; pickup code of %3: %4; as the shop owner open "
                          "/shop/m/orders?merchantid=%2&tab=confirm")
        .arg(buyerSn, mid, m_orders->order(pickupOrder.orderid)->no, code);
}

}  // namespace zk::peer
