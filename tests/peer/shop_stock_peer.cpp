/*
 * Answers the stock and sold-out calls of the demo marketplace from memory: pools of quantity, the
 * SKUs and options bound to them, time slots, sold-out marks and a log of changes. A call enters
 * through answer, which runs the shared checks, seeds the state and picks the handler for the
 * path. The first seeding builds pools from the merchant module's products; later changes go back
 * into those product records through touchTarget and syncProduct. Quantities are kept as whole
 * thousandths and become decimal text when they go into JSON. Handlers check the whole request
 * before they change a pool, a binding or a slot, so a refused call leaves these as they were.
 */
#include "peer/shop_stock_peer.h"

#include "core/net/response_code.h"
#include "peer/shop_merchant_peer.h"
#include "peer/shop_peer.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>

namespace zk::peer {

namespace shop_stock_peer_detail {

// Ids and quantities may arrive as strings or as numbers: "12" and 12 both give 12. A missing key,
// a null, or a map that is no object gives an empty string, which callers read as not given.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// Goes through text, so 5 and "5" are the same. Whatever is not a whole number, such as 2.5 or
// true, gives the fallback just as a missing field does.
qint64 number(const Json& map, const char* key, qint64 fallback = 0) {
    bool ok = false;
    const qint64 n = text(map, key).toLongLong(&ok);
    return ok ? n : fallback;
}

// JSON true and the integer 1 switch a flag on; the string "1" or "true" does not.
bool flag(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end()) return false;
    return (it->is_boolean() && it->get<bool>()) || (it->is_number_integer() && it->get<qint64>() == 1);
}

// A decimal quantity in thousandths; none for anything else.
std::optional<qint64> milliOf(const QString& t) {
    // Twelve whole digits at most keep whole * 1000 well inside qint64. "1.5" captures 5, which is
    // padded to 500, so the result is 1500; "-0.25" gives -250 and "3." gives 3000. A fourth
    // decimal fails the match instead of being rounded.
    static const QRegularExpression shape(QStringLiteral("^(-?)([0-9]{1,12})(?:\\.([0-9]{0,3}))?$"));
    const auto m = shape.match(t.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const qint64 whole = m.captured(2).toLongLong();
    const qint64 frac = m.captured(3).leftJustified(3, QLatin1Char('0')).toLongLong();
    const qint64 v = whole * 1000 + frac;
    return m.captured(1).isEmpty() ? v : -v;
}

// The reverse of milliOf: 1500 gives 1.5 and 2000 gives 2. The sign is set apart first because
// -250 / 1000 is 0, which would lose the minus of -0.25.
QString qtyText(qint64 milli) {
    const QString sign = milli < 0 ? QStringLiteral("-") : QString();
    const qint64 a = milli < 0 ? -milli : milli;
    QString out = sign + QString::number(a / 1000);
    if (a % 1000 != 0) {
        // The padding to three digits keeps the place of the decimals: 1050 leaves 50, written as
        // 050 and cut to 05, which gives 1.05 and not 1.5.
        QString frac = QStringLiteral("%1").arg(a % 1000, 3, 10, QLatin1Char('0'));
        while (frac.endsWith(QLatin1Char('0'))) frac.chop(1);
        out += QLatin1Char('.') + frac;
    }
    return out;
}

SealedReply failure(const QString& key, const QString& message = {}) {
    return SealedReply::failure(ResponseCode::customError, key, message.isEmpty() ? key : message);
}

// The path in value names the field that was refused, such as reset.n or items[1].factor, so a
// page can show the message beside it.
SealedReply badStock(const QString& path, const QString& message) {
    SealedReply r = failure(QStringLiteral("shop.bad_stock"), message);
    r.map["value"] = Json{{"path", toStd(path)}};
    return r;
}

// The args tell why the pool cannot go: how many bindings it has and how much open orders hold,
// the latter as decimal text.
SealedReply inUse(qint64 binds, qint64 held) {
    SealedReply r = failure(QStringLiteral("shop.stock_in_use"), QStringLiteral("The pool is in use"));
    r.map["value"] = Json{{"args", Json{{"binds", binds}, {"held", toStd(qtyText(held))}}}};
    return r;
}

// Picks the calls whose bodies answer keeps in writeBodies. The match is on the end of the path,
// so "/shop/stock/binds", which only reads, does not count as "/bind".
bool isWrite(const QString& path) {
    return path.endsWith(QLatin1String("/save")) || path.endsWith(QLatin1String("/delete")) ||
           path.endsWith(QLatin1String("/adjust")) || path.endsWith(QLatin1String("/bind")) ||
           path.endsWith(QLatin1String("/slot_save")) || path.endsWith(QLatin1String("/soldout/set"));
}

// The rule's week as weekday -> [(s, e)].
QMap<int, QList<std::pair<qint64, qint64>>> weekOf(const Json& list) {
    QMap<int, QList<std::pair<qint64, qint64>>> out;
    if (!list.is_array()) return out;
    for (const Json& seg : list) {
        const qint64 d = number(seg, "d");
        // Days run from 1 to 7 as QDate::dayOfWeek counts them, Monday first, because slotsOf
        // looks them up that way. Other days are dropped, so a week made of nothing else comes out
        // empty and save refuses it. A day may have several segments.
        if (d >= 1 && d <= 7) out[int(d)].append({number(seg, "s"), number(seg, "e")});
    }
    return out;
}

// Resource groups of the owner's store, with their capacity per slot.
struct Group {
    const char* rgid;
    const char* name;
    qint64 state;
    // In whole units, unlike the quantities elsewhere; slotCap multiplies by 1000.
    qint64 cap;
};
constexpr Group kGroups[] = {{"61", "Tables", 1, 4}, {"62", "Rooms", 1, 2}, {"63", "Old hall", 2, 9}};

}  // namespace shop_stock_peer_detail

namespace stock_peer_detail = shop_stock_peer_detail;

// Neither pointer is owned and both are used while calls are answered, so market and merchant must
// outlive this. The merchant module also gets a pointer back to this object, which is why it may
// not be null here.
ShopStockPeer::ShopStockPeer(ShopPeer* market, ShopMerchantPeer* merchant) : m_market(market), m_merchant(merchant) {
    m_merchant->m_stock = this;
}

// The paths stand without the "/api/v1" that install puts in front, and answer compares them in
// this short form. A path added here needs a branch of its own in answer, whose last line gives
// the resource groups for whatever is left.
const QStringList& ShopStockPeer::paths() {
    static const QStringList all = {
        QStringLiteral("/shop/stock/list"),   QStringLiteral("/shop/stock/get"),       QStringLiteral("/shop/stock/save"),
        QStringLiteral("/shop/stock/delete"), QStringLiteral("/shop/stock/adjust"),    QStringLiteral("/shop/stock/bind"),
        QStringLiteral("/shop/stock/binds"),  QStringLiteral("/shop/stock/log"),       QStringLiteral("/shop/stock/slots"),
        QStringLiteral("/shop/stock/slot_save"), QStringLiteral("/shop/soldout/list"), QStringLiteral("/shop/soldout/set"),
        QStringLiteral("/shop/resgroup/list"),
    };
    return all;
}

// The times used here come from this one clock, so a test that sets nowMs also moves sold-out
// ends, refills and log times.
qint64 ShopStockPeer::now() const { return nowMs ? nowMs() : QDateTime::currentMSecsSinceEpoch(); }

// Two locations of store 1001 have zones of their own; any other location takes its store's zone,
// and an unknown store the default at the top. Refill times, slots and the end of the sold-out day
// depend on the result.
QString ShopStockPeer::zoneOf(const QString& merchantid, const QString& locationid) const {
    QString storeTz = QStringLiteral("Asia/Kuala_Lumpur");
    for (const ShopPeer::Store& s : m_market->stores())
        if (s.merchantid == merchantid) storeTz = s.tz;
    if (merchantid == QLatin1String("1001")) {
        if (locationid == QLatin1String("3")) return QStringLiteral("Asia/Singapore");
        if (locationid == QLatin1String("4")) return QStringLiteral("Europe/London");
    }
    return storeTz;
}

// SKU 55 of store 1001 at location 3 gives "1001:3:1:55". The order of the parts matters: hintOf
// finds marks at any location by the start and the end of the key. Location "0" holds the base
// binding, which other locations may override.
QString ShopStockPeer::targetKey(const QString& merchantid, const QString& locationid, qint64 src, const QString& srcid) {
    return merchantid + QLatin1Char(':') + locationid + QLatin1Char(':') + QString::number(src) + QLatin1Char(':') + srcid;
}

// Turns the stock written in the merchant's product records into pools and bindings. The flag is
// set before the work, so a nested call returns at once, and the merchant seeds first because its
// items are read here. A SKU whose record lists no stock item gets neither a pool nor a binding.
void ShopStockPeer::seedOnce() {
    namespace d = stock_peer_detail;
    if (m_seeded) return;
    m_seeded = true;
    m_merchant->seedOnce();
    for (const ShopMerchantPeer::Item& item : m_merchant->m_items) {
        for (const Json& sku : item.record.value("skus", Json::array())) {
            const Json stock = sku.value("stock", Json::object());
            if (!stock.is_object() || !stock.contains("items") || !stock["items"].is_array() || stock["items"].empty())
                continue;
            const Json& first = stock["items"][0];
            Pool p;
            p.merchantid = item.merchantid;
            p.stockid = d::text(first, "stockid");
            p.dedicated = true;
            p.mode = d::number(first, "mode", 1);
            p.qty = d::milliOf(d::text(first, "qty")).value_or(0);
            p.updateMs = now();
            m_pools.append(p);
            // A factor of 1000 means that one SKU takes one whole unit of its pool. The target is
            // stored under location "0", the base that syncProduct and hintOf read.
            Target t{item.merchantid, QStringLiteral("0"), 1, d::text(sku, "skuid"), item.productid,
                     {BindItem{p.stockid, 1000, QString::number(m_nextId++)}}};
            m_targets.insert(targetKey(t.merchantid, t.locationid, t.src, t.srcid), t);
        }
    }
}

// The pointer leads into m_pools and holds until a pool is added or erased, so use it before
// either. Both ids must match: a pool of another store is reported as not found.
ShopStockPeer::Pool* ShopStockPeer::poolOf(const QString& merchantid, const QString& stockid) {
    seedOnce();
    for (Pool& p : m_pools)
        if (p.stockid == stockid && p.merchantid == merchantid) return &p;
    return nullptr;
}

// Being const, it does not seed; before the first call that does, there is no pool to find. It
// looks by stockid alone, whatever the store.
std::optional<Json> ShopStockPeer::pool(const QString& stockid) const {
    for (const Pool& p : m_pools)
        if (p.stockid == stockid) return poolJson(p);
    return std::nullopt;
}

// A target without a binding gives an empty list, since value() then returns an empty Target.
QStringList ShopStockPeer::boundPools(const QString& merchantid, const QString& locationid, qint64 src,
                                      const QString& srcid) const {
    QStringList out;
    for (const BindItem& it : m_targets.value(targetKey(merchantid, locationid, src, srcid)).items) out << it.stockid;
    return out;
}

// Counts bindings at all locations, so a pool shared by two SKUs, one of them bound at two
// locations, gives 3.
qint64 ShopStockPeer::bindsCount(const QString& stockid) const {
    qint64 n = 0;
    for (const Target& t : m_targets)
        for (const BindItem& it : t.items)
            if (it.stockid == stockid) ++n;
    return n;
}

// Gives "0" when no product of the store has the SKU; callers store that as the productid of the
// target.
QString ShopStockPeer::productOfSku(const QString& merchantid, const QString& skuid) const {
    namespace d = stock_peer_detail;
    for (const ShopMerchantPeer::Item& item : m_merchant->m_items) {
        if (item.merchantid != merchantid) continue;
        for (const Json& sku : item.record.value("skus", Json::array()))
            if (d::text(sku, "skuid") == skuid) return item.productid;
    }
    return QStringLiteral("0");
}

// Gives the title and the label that a binding is shown with. An option gets a plain label with
// its id, and so does a SKU whose product is gone. If the product is there but the SKU is not, the
// title comes with an empty label.
std::pair<QString, QString> ShopStockPeer::labelsOf(const Target& t) const {
    namespace d = stock_peer_detail;
    if (t.src != 1) return {QString(), QStringLiteral("Option #") + t.srcid};
    for (const ShopMerchantPeer::Item& item : m_merchant->m_items) {
        if (item.merchantid != t.merchantid || item.productid != t.productid) continue;
        const QString title = d::text(item.record.value("title", Json::object()), "en");
        for (const Json& sku : item.record.value("skus", Json::array())) {
            if (d::text(sku, "skuid") != t.srcid) continue;
            QStringList parts;
            const Json spec = sku.value("spec", Json::object());
            for (const Json& dim : item.record.value("specs", Json::array())) {
                // The spec maps a dimension's id to the id of the chosen value. Walking the
                // product's specs rather than the spec itself puts the names in the order of the
                // dimensions, for example "Large / Red" when size comes first.
                const QString chosen = d::text(spec, d::text(dim, "dimid").toUtf8().constData());
                for (const Json& v : dim.value("values", Json::array()))
                    if (d::text(v, "valid") == chosen) parts << d::text(v.value("name", Json::object()), "en");
            }
            return {title, parts.join(QStringLiteral(" / "))};
        }
        return {title, QString()};
    }
    return {QString(), QStringLiteral("SKU #") + t.srcid};
}

// Walks all targets and gives one row for each binding to this pool, with its own factor, so the
// rows agree in number with bindsCount.
Json ShopStockPeer::bindsOf(const Pool& p) const {
    namespace d = stock_peer_detail;
    Json out = Json::array();
    for (const Target& t : m_targets)
        for (const BindItem& it : t.items) {
            if (it.stockid != p.stockid) continue;
            const auto [title, label] = labelsOf(t);
            out.push_back(Json{{"bindid", toStd(it.bindid)}, {"src", t.src}, {"srcid", toStd(t.srcid)},
                               {"productid", toStd(t.productid)}, {"title", toStd(title)}, {"label", toStd(label)},
                               {"locationid", toStd(t.locationid)}, {"factor", toStd(d::qtyText(it.factor))}});
        }
    return out;
}

qint64 ShopStockPeer::slotCap(const Pool& p) const {
    namespace d = stock_peer_detail;
    const QString cap = d::text(p.slot, "cap");
    // The pool's own capacity wins over that of its resource group. Without a cap, rgid 61 gives 4
    // * 1000 = 4000; a pool with neither gets 0, and so does a cap that is not a quantity.
    if (!cap.isEmpty()) return d::milliOf(cap).value_or(0);
    for (const d::Group& g : d::kGroups)
        if (p.rgid == QLatin1String(g.rgid)) return g.cap * 1000;
    return 0;
}

// The one JSON form of a pool, shared by list, get and the test helpers. otherStaffSavesPool feeds
// it back into readPoolFields, so the names of the fields must stay the same in both.
Json ShopStockPeer::poolJson(const Pool& p) const {
    namespace d = stock_peer_detail;
    const bool counted = p.mode == 1 || p.mode == 2;
    qint64 nextReset = 0;
    if (p.mode == 2) {
        const QTimeZone zone(zoneOf(p.merchantid, p.locationid).toUtf8());
        const QDateTime here = QDateTime::fromMSecsSinceEpoch(now(), zone);
        // Minutes after local midnight; the fallback of 240 is 04:00.
        const qint64 at = d::number(p.reset, "at", 240);
        QDateTime next(here.date(), QTime(int(at / 60) % 24, int(at % 60)), zone);
        // A refill at 04:00 is still today's when it is 03:00, but at 04:00 sharp the next one is
        // tomorrow's, because the comparison includes equality. The date is built in the
        // location's zone, not by adding 24 hours, so the hour stays the same across a clock
        // change.
        if (next <= here) next = QDateTime(here.date().addDays(1), next.time(), zone);
        nextReset = next.toMSecsSinceEpoch();
    }
    const Json binds = bindsOf(p);
    // low compares what is free with the mark: qty 5, held 3 and low_at 2 give low, while low_at 0
    // switches the warning off. debt is the amount below zero as a positive text, empty otherwise.
    // reset and slot are null outside modes 2 and 3 even if the pool still keeps a value.
    return Json{{"stockid", toStd(p.stockid)},
                {"locationid", toStd(p.locationid)},
                {"name", toStd(p.name)},
                {"dedicated", p.dedicated},
                {"mode", p.mode},
                {"qty", toStd(d::qtyText(p.qty))},
                {"held", toStd(d::qtyText(p.held))},
                {"sold", toStd(d::qtyText(p.sold))},
                {"reset", p.mode == 2 ? p.reset : Json()},
                {"next_reset_ms", nextReset},
                {"slot", p.mode == 3 ? p.slot : Json()},
                {"rgid", toStd(p.rgid)},
                {"oversell", p.oversell},
                {"ship_days", p.shipDays},
                {"show_left", toStd(d::qtyText(p.showLeft))},
                {"low_at", toStd(d::qtyText(p.lowAt))},
                {"low", counted && p.lowAt > 0 && p.qty - p.held <= p.lowAt},
                {"debt", p.qty < 0 ? toStd(d::qtyText(-p.qty)) : std::string()},
                {"state", p.state},
                {"version", std::to_string(p.version)},
                {"binds", binds},
                {"binds_total", binds.size()},
                {"update_ms", p.updateMs}};
}

// Replaces the settings as a whole: a field missing from body falls back to its default, not to
// the old value, so callers pass the full record. The ids of store and pool, dedicated, held, sold
// and version are left for the caller.
void ShopStockPeer::readPoolFields(Pool& p, const Json& body, bool fresh) {
    namespace d = stock_peer_detail;
    p.locationid = d::text(body, "locationid").isEmpty() ? QStringLiteral("0") : d::text(body, "locationid");
    p.name = d::text(body, "name").trimmed();
    p.mode = d::number(body, "mode", 1);
    // The quantity of an existing pool is left alone here, since adjust changes it under its own
    // checks and logs the change.
    if (fresh) p.qty = d::milliOf(d::text(body, "qty")).value_or(0);
    p.reset = body.value("reset", Json());
    p.slot = body.value("slot", Json());
    p.rgid = d::text(body, "rgid").isEmpty() ? QStringLiteral("0") : d::text(body, "rgid");
    p.oversell = d::flag(body, "oversell");
    p.shipDays = d::number(body, "ship_days");
    p.showLeft = d::milliOf(d::text(body, "show_left")).value_or(0);
    p.lowAt = d::milliOf(d::text(body, "low_at")).value_or(0);
    p.state = d::number(body, "state", 1);
}

QString ShopStockPeer::actorName(const QString& sn) const {
    return sn == m_merchant->ownerSn ? QStringLiteral("Store owner") : QString();
}

// Records p.qty as the quantity after the change, so call it once the new quantity is in place.
// Entries are appended, oldest first, and log reads them from the end.
void ShopStockPeer::writeLog(const Pool& p, qint64 delta, qint64 reason, const QString& note, const QString& sn) {
    LogEntry e;
    e.logid = QString::number(m_nextId++);
    e.delta = delta;
    e.after = p.qty;
    e.reason = reason;
    e.note = note;
    e.actorSn = sn;
    e.actorName = actorName(sn);
    e.createMs = now();
    m_logs[p.stockid].append(e);
}

// Call it after the maps have changed, because syncProduct rebuilds the product from them. Marking
// the SKU makes hintOf answer for it from then on. A target that is no SKU has no product record
// to refresh, so nothing happens.
void ShopStockPeer::touchTarget(const Target& t) {
    if (t.src == 1) m_touchedSkus.insert(t.merchantid + QLatin1Char(':') + t.srcid);
    if (t.src == 1) syncProduct(t.merchantid, t.productid);
}

// A pool may be shared, so a change to it has to reach each SKU bound to it, at whatever location.
// Two SKUs of one product simply refresh that product twice.
void ShopStockPeer::touchPool(const QString& stockid) {
    const QList<Target> all = m_targets.values();
    for (const Target& t : all)
        for (const BindItem& it : t.items)
            if (it.stockid == stockid) touchTarget(t);
}

// Writes the current bindings into the "stock" of each SKU in the merchant's record, so that
// product pages show what the stock pages changed. A product that is unknown or has no list of
// SKUs is left alone.
void ShopStockPeer::syncProduct(const QString& merchantid, const QString& productid) {
    namespace d = stock_peer_detail;
    ShopMerchantPeer::Item* item = m_merchant->item(merchantid, productid);
    if (!item || !item->record.contains("skus") || !item->record["skus"].is_array()) return;
    for (Json& sku : item->record["skus"]) {
        const QString skuid = d::text(sku, "skuid");
        const Target t = m_targets.value(targetKey(merchantid, QStringLiteral("0"), 1, skuid));
        qint64 overrides = 0;
        // The stock shown for a SKU is its binding at location "0"; other locations are only
        // counted. A target without items overrides nothing and is left out of the count.
        for (const Target& other : m_targets)
            if (other.merchantid == merchantid && other.src == 1 && other.srcid == skuid &&
                other.locationid != QLatin1String("0") && !other.items.isEmpty())
                ++overrides;
        Json items = Json::array();
        bool dedicated = false;
        for (const BindItem& it : t.items) {
            const Pool* p = nullptr;
            for (const Pool& q : m_pools)
                if (q.stockid == it.stockid) p = &q;
            // A binding may name a pool that does not exist, as otherStaffBinds does not look it
            // up; it is left out of the record.
            if (!p) continue;
            dedicated = p->dedicated;
            items.push_back(Json{{"stockid", toStd(p->stockid)}, {"name", toStd(p->name)}, {"mode", p->mode},
                                 {"qty", toStd(d::qtyText(p->qty))}, {"factor", toStd(d::qtyText(it.factor))}});
        }
        // dedicated holds the flag of the last pool found, which is enough because it is asked
        // only when there is exactly one item; two or more give multi before that.
        const char* op = items.empty() ? "none" : items.size() > 1 ? "multi" : dedicated ? "dedicated" : "pool";
        sku["stock"] = Json{{"op", op}, {"items", items}, {"overrides", overrides}};
    }
}

// Gives what a buyer sees of a SKU's stock, or none for a SKU that was not touched here, which
// leaves the answer to the caller. A sold-out mark is looked at first and ends the search;
// otherwise the pools of the base binding decide together.
std::optional<Json> ShopStockPeer::hintOf(const QString& merchantid, const QString& skuid) const {
    if (!m_touchedSkus.contains(merchantid + QLatin1Char(':') + skuid)) return std::nullopt;
    const qint64 at = now();
    // The colon in front keeps ids apart: ":1:5" does not match a key that ends in ":1:55". A mark
    // at any location of the store counts, and it is in force when its end is 0, meaning no end,
    // or still to come.
    const QString suffix = QStringLiteral(":1:") + skuid;
    for (auto it = m_soldout.cbegin(); it != m_soldout.cend(); ++it)
        if (it.key().startsWith(merchantid + QLatin1Char(':')) && it.key().endsWith(suffix) &&
            (it.value() == 0 || it.value() > at))
            return Json{{"in_stock", false}, {"soldout_until_ms", it.value()}};
    const Target t = m_targets.value(targetKey(merchantid, QStringLiteral("0"), 1, skuid));
    // A SKU bound to no pool keeps these values and so counts as in stock without a limit.
    bool inStock = true, slot = false;
    std::optional<qint64> left;
    qint64 presale = 0;
    for (const BindItem& b : t.items) {
        const Pool* p = nullptr;
        for (const Pool& q : m_pools)
            if (q.stockid == b.stockid) p = &q;
        if (!p) continue;
        presale = std::max(presale, p->shipDays);
        if (p->state == 2) inStock = false;
        if (p->mode == 3) slot = true;
        // Pools of other modes have no count to check, but their state, ship days and slot flag
        // have been taken into account above.
        if (p->mode != 1 && p->mode != 2) continue;
        // How many whole SKUs the free quantity covers, rounded down: qty 7, held 1 and factor 2
        // give (7000 - 1000) / 2000 = 3. A factor of 0 would divide by zero, so it counts as none.
        const qint64 units = b.factor > 0 ? (p->qty - p->held) / b.factor : 0;
        if (units <= 0 && !p->oversell) inStock = false;
        // units is a whole number and showLeft is in thousandths, hence the * 1000: with show_left
        // 5, 3 units give 3000 <= 5000 and the number is shown. Of several pools the scarcest sets
        // it.
        if (p->showLeft > 0 && units * 1000 <= p->showLeft && units > 0) left = std::min(left.value_or(units), units);
    }
    Json hint{{"in_stock", inStock}};
    // One pool may have set left while another made the SKU unavailable, so the number is added
    // only after all pools were seen.
    if (inStock && left) hint["left"] = std::to_string(*left);
    if (presale > 0) hint["presale_days"] = presale;
    if (slot) hint["slot"] = true;
    return hint;
}

// Applies the stock choices sent with a product to the pools and bindings, after the merchant
// module has stored the product: the SKU ids are read from the stored record, not from the body.
void ShopStockPeer::productSaved(const QString& merchantid, const QString& productid, const Json& body) {
    namespace d = stock_peer_detail;
    seedOnce();
    ShopMerchantPeer::Item* item = m_merchant->item(merchantid, productid);
    const Json sent = body.value("skus", Json::array());
    if (!item || !sent.is_array() || !item->record["skus"].is_array()) return;
    const Json stored = item->record["skus"];
    // Stored and sent SKUs are paired by position, so this relies on the product being stored in
    // the order it was sent. If one list is longer, its extra SKUs are left as they are.
    for (size_t i = 0; i < stored.size() && i < sent.size(); ++i) {
        const Json change = sent[i].value("stock", Json());
        const QString op = d::text(change, "op");
        // Without one of these three words the SKU's binding stays as it was.
        if (op != QLatin1String("new") && op != QLatin1String("pool") && op != QLatin1String("none")) continue;
        const QString skuid = d::text(stored[i], "skuid");
        Target t{merchantid, QStringLiteral("0"), 1, skuid, productid, {}};
        if (op == QLatin1String("new")) {
            const Json fresh = change.value("new", Json::object());
            Pool p;
            p.merchantid = merchantid;
            const Json given = stored[i].value("stock", Json::object());
            // If the stored record already names a pool for the SKU, its id is used again, so the
            // record and the pool agree; otherwise the pool gets a new number.
            p.stockid = given.contains("items") && given["items"].is_array() && !given["items"].empty()
                            ? d::text(given["items"][0], "stockid")
                            : QString::number(m_nextId++);
            p.dedicated = true;
            readPoolFields(p, fresh, true);
            // Set again after readPoolFields, which takes the location from the body: a dedicated
            // pool belongs to the base binding at location "0".
            p.locationid = QStringLiteral("0");
            p.updateMs = now();
            // The first stock call may have taken the stored record over already.
            m_pools.erase(std::remove_if(m_pools.begin(), m_pools.end(),
                                         [&p](const Pool& q) { return q.stockid == p.stockid; }),
                          m_pools.end());
            m_pools.append(p);
            // The opening quantity is logged as a change from nothing, with the same reason as in
            // save; a pool that starts at 0 has no entry.
            if (p.qty != 0) writeLog(p, p.qty, 6, QString(), m_merchant->ownerSn);
            t.items = {BindItem{p.stockid, 1000, QString::number(m_nextId++)}};
        } else if (op == QLatin1String("pool")) {
            t.items = {BindItem{d::text(change, "stockid"), d::milliOf(d::text(change, "factor")).value_or(1000),
                                QString::number(m_nextId++)}};
        }
        // For "none" the target is stored without items, which replaces an earlier binding and
        // leaves the SKU without a limit.
        m_targets.insert(targetKey(merchantid, t.locationid, 1, skuid), t);
        m_touchedSkus.insert(merchantid + QLatin1Char(':') + skuid);
    }
    // Once after the loop is enough, as it rewrites all SKUs of the product.
    syncProduct(merchantid, productid);
}

// Sets what open orders hold, replacing the earlier amount; text that is no quantity sets 0. The
// version stays, so a page that has the pool open can still save, and it then meets the refusals
// for a pool in use.
bool ShopStockPeer::hold(const QString& stockid, const QString& qty) {
    seedOnce();
    for (Pool& p : m_pools)
        if (p.stockid == stockid) {
            p.held = stock_peer_detail::milliOf(qty).value_or(0);
            touchPool(stockid);
            return true;
        }
    return false;
}

// Sets the booked amount of the slot that starts at startMs and creates the slot if needed. Its
// version is not raised. A start that the weekly rule does not make is still listed by slotsOf, as
// no longer valid, if the amount is above 0.
bool ShopStockPeer::book(const QString& stockid, qint64 startMs, const QString& qty) {
    seedOnce();
    if (!pool(stockid)) return false;
    m_slots[stockid][startMs].held = stock_peer_detail::milliOf(qty).value_or(0);
    return true;
}

// Plays a save by someone else while a page is open: the version goes up, so the page's own save
// with the old version ends in shop.conflict. edit works on the pool's JSON form.
bool ShopStockPeer::otherStaffSavesPool(const QString& stockid, const std::function<void(Json&)>& edit) {
    seedOnce();
    for (Pool& p : m_pools) {
        if (p.stockid != stockid) continue;
        Json j = poolJson(p);
        if (edit) edit(j);
        // readPoolFields skips the quantity of an existing pool, so an edited qty is read here and
        // set by hand; unreadable text keeps the old one. Unlike adjust, this writes no log entry.
        const qint64 qty = stock_peer_detail::milliOf(stock_peer_detail::text(j, "qty")).value_or(p.qty);
        readPoolFields(p, j, false);
        p.qty = qty;
        p.version += 1;
        p.updateMs = now();
        touchPool(stockid);
        return true;
    }
    return false;
}

// Replaces the target's binding without the checks of bind, so a test can also set up states that
// bind would refuse. A factor that cannot be read becomes 1, and each binding gets a new bindid.
bool ShopStockPeer::otherStaffBinds(const QString& merchantid, const QString& locationid, qint64 src,
                                    const QString& srcid, const QList<std::pair<QString, QString>>& items) {
    seedOnce();
    Target t{merchantid, locationid, src, srcid, src == 1 ? productOfSku(merchantid, srcid) : QStringLiteral("0"), {}};
    for (const auto& [stockid, factor] : items)
        t.items.append(BindItem{stockid, stock_peer_detail::milliOf(factor).value_or(1000), QString::number(m_nextId++)});
    m_targets.insert(targetKey(merchantid, locationid, src, srcid), t);
    touchTarget(t);
    return true;
}

SealedReply ShopStockPeer::list(const Json& body) const {
    namespace d = stock_peer_detail;
    const QString merchantid = d::text(body, "merchantid"), locationid = d::text(body, "locationid");
    const QString keyword = d::text(body, "keyword").trimmed();
    // 0 is a mode of its own, so a missing or null mode has to be told apart from it before number
    // turns both into 0.
    const bool anyMode = !body.contains("mode") || body["mode"].is_null();
    const qint64 mode = d::number(body, "mode");
    const bool low = d::flag(body, "low");
    QList<const Pool*> all;
    qint64 count = 0;
    // Backwards, so the pools added last come first.
    for (auto it = m_pools.crbegin(); it != m_pools.crend(); ++it) {
        const Pool& p = *it;
        if (p.merchantid != merchantid) continue;
        // Counted before the filters, because the number is shown against the store's quota of
        // pools, not against the rows found.
        ++count;
        if (!locationid.isEmpty() && p.locationid != locationid) continue;
        if (!anyMode && p.mode != mode) continue;
        if (low && !((p.mode == 1 || p.mode == 2) && p.lowAt > 0 && p.qty - p.held <= p.lowAt)) continue;
        if (!keyword.isEmpty()) {
            bool hit = p.name.contains(keyword, Qt::CaseInsensitive);
            // The keyword also finds a pool through what is bound to it, by product title or SKU
            // label.
            for (const Json& b : bindsOf(p))
                hit = hit || d::text(b, "title").contains(keyword, Qt::CaseInsensitive) ||
                      d::text(b, "label").contains(keyword, Qt::CaseInsensitive);
            if (!hit) continue;
        }
        all.append(&p);
    }
    const QString after = d::text(body, "after");
    // The cursor is "s" and a position among the filtered rows, so the same filters must come with
    // it. With 120 rows and a limit of 50 the pages end in "s50", "s100" and then an empty text.
    // Any other cursor starts at the beginning.
    const qsizetype from = after.startsWith(QLatin1Char('s')) ? after.mid(1).toLongLong() : 0;
    const qsizetype limit = std::clamp<qint64>(d::number(body, "limit", 50), 1, 50);
    const qsizetype end = std::min(all.size(), from + limit);
    Json items = Json::array();
    // A cursor such as "s-5" gives a negative position, which must not be used as an index.
    for (qsizetype k = std::max<qsizetype>(0, from); k < end; ++k) {
        Json row = poolJson(*all[k]);
        // A row shows a few bindings and the total.
        if (row["binds"].size() > 3) row["binds"].erase(row["binds"].begin() + 3, row["binds"].end());
        items.push_back(row);
    }
    return SealedReply::success(Json{{"items", items},
                                     {"next", end < all.size() ? "s" + std::to_string(end) : std::string()},
                                     {"count", count},
                                     {"max", poolQuota}});
}

SealedReply ShopStockPeer::get(const Json& body) {
    namespace d = stock_peer_detail;
    const Pool* p = poolOf(d::text(body, "merchantid"), d::text(body, "stockid"));
    if (!p) return d::failure(QStringLiteral("shop.not_found"));
    return SealedReply::success(poolJson(*p));
}

// Creates a pool when stockid is empty or "0" and otherwise replaces the settings of an existing
// one. The version is checked before the fields, so a page with old data hears of the conflict
// first. The quantity counts for a new pool only; adjust changes it later.
SealedReply ShopStockPeer::save(const Json& body, const QString& sn) {
    namespace d = stock_peer_detail;
    const QString merchantid = d::text(body, "merchantid"), stockid = d::text(body, "stockid");
    const bool fresh = stockid.isEmpty() || stockid == QLatin1String("0");
    Pool* held = fresh ? nullptr : poolOf(merchantid, stockid);
    if (!fresh && !held) return d::failure(QStringLiteral("shop.not_found"));
    if (held && d::text(body, "version") != QString::number(held->version)) return d::failure(QStringLiteral("shop.conflict"));
    // The fallback of -1 refuses a missing mode here, although readPoolFields would read it as 1.
    const qint64 mode = d::number(body, "mode", -1);
    if (mode < 0 || mode > 3) return d::badStock(QStringLiteral("mode"), QStringLiteral("Unknown stock mode"));
    if (fresh && !d::milliOf(d::text(body, "qty")).has_value())
        return d::badStock(QStringLiteral("qty"), QStringLiteral("Not a quantity"));
    // The comparison is in thousandths, so 0.001 is the smallest refill accepted and 0 or a
    // missing n is refused.
    if (mode == 2 && d::milliOf(d::text(body.value("reset", Json::object()), "n")).value_or(0) < 1)
        return d::badStock(QStringLiteral("reset.n"), QStringLiteral("The refill needs a quantity"));
    if (mode == 3) {
        const Json rule = body.value("slot", Json::object());
        // The slots need hours from somewhere: either the store's own, with follow, or at least
        // one usable segment in the rule's week.
        if (!d::flag(rule, "follow") && d::weekOf(rule.value("week", Json::array())).isEmpty())
            return d::badStock(QStringLiteral("slot.week"), QStringLiteral("No weekly hours"));
        const QString cap = d::text(rule, "cap");
        if (!cap.isEmpty()) {
            const qint64 c = d::milliOf(cap).value_or(0);
            // 1000 is one whole unit, so a capacity of 0.5 is refused like 0 or text that is no
            // quantity.
            if (c < 1000) return d::badStock(QStringLiteral("slot.cap"), QStringLiteral("Capacity must be above 0"));
            qint64 booked = 0;
            // The new capacity holds for all slots without one of their own, so it may not go
            // under the fullest booking: with slots booked for 1 and 3, a cap of 2 is refused and
            // 3 is accepted.
            if (held)
                for (const Slot& s : m_slots.value(stockid)) booked = std::max(booked, s.held);
            if (c < booked)
                return d::badStock(QStringLiteral("slot.cap"),
                                   QStringLiteral("Below what is booked (%1)").arg(d::qtyText(booked)));
        } else if (d::text(body, "rgid").isEmpty() || d::text(body, "rgid") == QLatin1String("0")) {
            // Without a cap of its own the pool takes its group's in slotCap, so one of the two
            // has to be given.
            return d::badStock(QStringLiteral("rgid"), QStringLiteral("Choose a resource group"));
        }
    }
    // State 2 makes the bound SKUs unavailable in hintOf, so a pool cannot be switched to it while
    // open orders hold part of it.
    if (held && d::number(body, "state", 1) == 2 && held->held > 0) return d::inUse(bindsCount(stockid), held->held);
    if (fresh) {
        const auto mine = std::count_if(m_pools.cbegin(), m_pools.cend(), [&](const Pool& p) { return p.merchantid == merchantid; });
        if (mine >= poolQuota) return d::failure(QStringLiteral("shop.quota_full"));
        Pool p;
        p.merchantid = merchantid;
        p.stockid = QString::number(m_nextId++);
        readPoolFields(p, body, true);
        p.updateMs = now();
        m_pools.append(p);
        // The opening entry is written for the counted modes 1 and 2 and only if the pool does not
        // start at 0.
        if (p.qty != 0 && (p.mode == 1 || p.mode == 2)) writeLog(m_pools.last(), p.qty, 6, QString(), sn);
        return SealedReply::success(Json{{"stockid", toStd(p.stockid)}, {"version", "1"}});
    }
    readPoolFields(*held, body, false);
    held->version += 1;
    held->updateMs = now();
    const QString id = held->stockid;
    const qint64 version = held->version;
    touchPool(id);
    return SealedReply::success(Json{{"stockid", toStd(id)}, {"version", std::to_string(version)}});
}

SealedReply ShopStockPeer::remove(const Json& body) {
    namespace d = stock_peer_detail;
    const QString merchantid = d::text(body, "merchantid"), stockid = d::text(body, "stockid");
    const Pool* p = poolOf(merchantid, stockid);
    if (!p) return d::failure(QStringLiteral("shop.not_found"));
    if (d::text(body, "version") != QString::number(p->version)) return d::failure(QStringLiteral("shop.conflict"));
    const qint64 binds = bindsCount(stockid);
    // A pool goes only when nothing is bound to it and no order holds it; one binding or a held
    // 0.5 is enough to refuse.
    if (binds > 0 || p->held > 0) return d::inUse(binds, p->held);
    // p points into m_pools and is invalid after the erase, so nothing below may use it. Log and
    // slots are kept by pool id and have to be removed along with the pool.
    m_pools.erase(std::remove_if(m_pools.begin(), m_pools.end(), [&](const Pool& q) { return q.stockid == stockid; }),
                  m_pools.end());
    m_logs.remove(stockid);
    m_slots.remove(stockid);
    return SealedReply::success(Json::object());
}

SealedReply ShopStockPeer::adjust(const Json& body, const QString& sn) {
    namespace d = stock_peer_detail;
    Pool* p = poolOf(d::text(body, "merchantid"), d::text(body, "stockid"));
    if (!p) return d::failure(QStringLiteral("shop.not_found"));
    if (d::text(body, "version") != QString::number(p->version)) return d::failure(QStringLiteral("shop.conflict"));
    if (p->mode != 1 && p->mode != 2) return d::badStock(QStringLiteral("mode"), QStringLiteral("This pool is not counted"));
    const std::optional<qint64> q = d::milliOf(d::text(body, "qty"));
    const QString op = d::text(body, "op");
    if (!q || (op != QLatin1String("set") && op != QLatin1String("add")))
        return d::badStock(QStringLiteral("qty"), QStringLiteral("Not a quantity"));
    // "add" takes a signed amount: from 10, -3 gives 7. "set" takes the value as it is.
    const qint64 next = op == QLatin1String("set") ? *q : p->qty + *q;
    // The new quantity may equal what open orders hold but not be less: with 4 held, 4 is accepted
    // and 3 refused.
    if (next < p->held || (next < 0 && !p->oversell))
        return d::badStock(QStringLiteral("qty"),
                           QStringLiteral("Below what open orders hold (%1)").arg(d::qtyText(std::max<qint64>(p->held, 0))));
    const QString note = d::text(body, "note").trimmed();
    if (note.size() > 200) return d::badStock(QStringLiteral("note"), QStringLiteral("The note is too long"));
    // Taken before qty is overwritten, so the log shows the real step for "set" as well: from 10
    // to 7 it is -3. writeLog comes after the assignment because it records the new quantity.
    const qint64 delta = next - p->qty;
    p->qty = next;
    p->version += 1;
    p->updateMs = now();
    writeLog(*p, delta, op == QLatin1String("set") ? 1 : 2, note, sn);
    const QString id = p->stockid;
    const Json reply{{"version", std::to_string(p->version)}, {"qty", toStd(d::qtyText(p->qty))}};
    touchPool(id);
    return SealedReply::success(reply);
}

// The list sent replaces the target's whole binding, and an empty list unbinds it. The new target
// is built aside and stored after the last check, so a refusal leaves the old binding in place.
SealedReply ShopStockPeer::bind(const Json& body) {
    namespace d = stock_peer_detail;
    seedOnce();
    const QString merchantid = d::text(body, "merchantid");
    const QString locationid = d::text(body, "locationid").isEmpty() ? QStringLiteral("0") : d::text(body, "locationid");
    const qint64 src = d::number(body, "src");
    const QString srcid = d::text(body, "srcid");
    if ((src != 1 && src != 2) || srcid.isEmpty() || srcid == QLatin1String("0"))
        return d::badStock(QStringLiteral("srcid"), QStringLiteral("Nothing to bind"));
    const QString key = targetKey(merchantid, locationid, src, srcid);
    const Target before = m_targets.value(key);
    Target t{merchantid, locationid, src, srcid, src == 1 ? productOfSku(merchantid, srcid) : QStringLiteral("0"), {}};
    const Json items = body.value("items", Json::array());
    if (!items.is_array()) return d::badStock(QStringLiteral("items"), QStringLiteral("Not a list"));
    QSet<QString> seen;
    for (size_t i = 0; i < items.size(); ++i) {
        const QString at = QStringLiteral("items[%1].").arg(i);
        const QString stockid = d::text(items[i], "stockid");
        const Pool* p = poolOf(merchantid, stockid);
        // A pool may be bound to targets of its own location only, and once per target; a repeated
        // stockid is refused like an unknown one.
        if (!p || p->locationid != locationid || seen.contains(stockid))
            return d::badStock(at + QStringLiteral("stockid"), QStringLiteral("No such pool at this location"));
        seen.insert(stockid);
        const qint64 factor = d::milliOf(d::text(items[i], "factor")).value_or(0);
        if (factor <= 0) return d::badStock(at + QStringLiteral("factor"), QStringLiteral("The factor must be above 0"));
        QString bindid;
        // A pool that was bound before keeps its bindid, so a changed factor does not make it a
        // new binding.
        for (const BindItem& old : before.items)
            if (old.stockid == stockid) bindid = old.bindid;
        t.items.append(BindItem{stockid, factor, bindid.isEmpty() ? QString::number(m_nextId++) : bindid});
    }
    // Taking a pool away that open orders still hold is refused.
    for (const BindItem& old : before.items) {
        if (seen.contains(old.stockid)) continue;
        const Pool* p = poolOf(merchantid, old.stockid);
        if (p && p->held > 0) return d::inUse(bindsCount(old.stockid), p->held);
    }
    // The entry is removed rather than stored empty; binds gives an empty list for the target
    // either way.
    if (t.items.isEmpty())
        m_targets.remove(key);
    else
        m_targets.insert(key, t);
    // t still names the SKU when its entry has just been removed, so the product record is
    // refreshed after unbinding too.
    touchTarget(t);
    return SealedReply::success(Json::object());
}

SealedReply ShopStockPeer::binds(const Json& body) const {
    namespace d = stock_peer_detail;
    const QString locationid = d::text(body, "locationid").isEmpty() ? QStringLiteral("0") : d::text(body, "locationid");
    // A target that was never bound gives an empty list, not a failure.
    const Target t = m_targets.value(targetKey(d::text(body, "merchantid"), locationid, d::number(body, "src"),
                                               d::text(body, "srcid")));
    Json items = Json::array();
    for (const BindItem& it : t.items)
        items.push_back(Json{{"stockid", toStd(it.stockid)}, {"factor", toStd(d::qtyText(it.factor))}});
    return SealedReply::success(Json{{"items", items}});
}

SealedReply ShopStockPeer::log(const Json& body) const {
    namespace d = stock_peer_detail;
    const QList<LogEntry> all = m_logs.value(d::text(body, "stockid"));
    const bool anyReason = !body.contains("reason") || body["reason"].is_null();
    const qint64 reason = d::number(body, "reason");
    const QString before = d::text(body, "before");
    const qsizetype limit = std::clamp<qint64>(d::number(body, "limit", 50), 1, 50);
    Json items = Json::array();
    // before is the logid of the last entry the caller has. Entries are skipped down to and
    // including it, so the next page does not repeat it; an id that is not in the log gives an
    // empty page.
    bool started = before.isEmpty(), more = false;
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        // The cursor is looked for before the reason filter, so it also works if that entry has a
        // different reason.
        if (!started) {
            started = it->logid == before;
            continue;
        }
        if (!anyReason && it->reason != reason) continue;
        // more is set only when a further matching entry turns up: with a limit of 2, two matches
        // end without it and a third sets it.
        if (qsizetype(items.size()) >= limit) {
            more = true;
            break;
        }
        items.push_back(Json{{"logid", toStd(it->logid)}, {"delta", toStd(d::qtyText(it->delta))},
                             {"qty_after", toStd(d::qtyText(it->after))}, {"reason", it->reason},
                             {"note", toStd(it->note)}, {"actor_sn", toStd(it->actorSn)},
                             {"actor_name", toStd(it->actorName)}, {"slot_ms", it->slotMs},
                             {"create_ms", it->createMs}});
    }
    return SealedReply::success(Json{{"items", items}, {"more", more}});
}

// Lists the slots of days local dates beginning with from. The weekly rule and its exceptions make
// the starts, and the slots saved or booked by hand add their capacity, bookings and closing. If
// from is not an ISO date, the list is empty but zone and today are still given.
Json ShopStockPeer::slotsOf(const Pool& p, const QString& from, int days) const {
    namespace d = stock_peer_detail;
    const QString tz = zoneOf(p.merchantid, p.locationid);
    const QTimeZone zone(tz.toUtf8());
    const QDate first = QDate::fromString(from, Qt::ISODate);
    const qint64 len = std::max<qint64>(5, d::number(p.slot, "len", 60));
    // The lower bound also ends the loop over a segment, which would run forever with a step of 0.
    const qint64 step = std::max<qint64>(5, d::number(p.slot, "step", 60));
    QMap<int, QList<std::pair<qint64, qint64>>> week = d::weekOf(p.slot.value("week", Json::array()));
    // With follow the store's opening hours take the place of the rule's own week.
    if (d::flag(p.slot, "follow"))
        for (const ShopPeer::Store& s : m_market->stores())
            if (s.merchantid == p.merchantid) week = d::weekOf(s.hours.value("week", Json::array()));
    // An exception replaces the hours of its date entirely, and one without segments closes that
    // day. That is why contains is asked below rather than whether the list is empty.
    QHash<QString, QList<std::pair<qint64, qint64>>> exc;
    for (const Json& e : p.slot.value("exc", Json::array())) {
        QList<std::pair<qint64, qint64>> segs;
        for (const Json& s : e.value("seg", Json::array())) segs.append({d::number(s, "s"), d::number(s, "e")});
        exc.insert(d::text(e, "date"), segs);
    }
    const QMap<qint64, Slot> own = m_slots.value(p.stockid);
    const qint64 ruleCap = slotCap(p);
    QMap<qint64, Json> out;
    // A start that nobody changed gives a default Slot, so it shows the rule's capacity. A slot's
    // own cap wins over the rule's, and left stops at 0 if more is booked than fits.
    const auto slotJson = [&](qint64 start, bool valid) {
        const Slot s = own.value(start);
        const qint64 cap = s.cap.value_or(ruleCap);
        return Json{{"start_ms", start},
                    {"cap", toStd(d::qtyText(cap))},
                    {"held", toStd(d::qtyText(s.held))},
                    {"sold", "0"},
                    {"left", toStd(d::qtyText(std::max<qint64>(0, cap - s.held)))},
                    {"version", std::to_string(s.version)},
                    {"closed", s.closed},
                    {"custom", s.cap.has_value()},
                    {"valid", valid}};
    };
    for (int k = 0; first.isValid() && k < days; ++k) {
        const QDate date = first.addDays(k);
        const QString key = date.toString(Qt::ISODate);
        const QList<std::pair<qint64, qint64>> segs = exc.contains(key) ? exc.value(key) : week.value(date.dayOfWeek());
        // s and e are minutes after midnight, and a slot must end within its segment: 540 to 660
        // with len 60 and step 30 starts at 540, 570 and 600, which is 09:00, 09:30 and 10:00. The
        // limit of 7 * 288 slots equals seven days of starts five minutes apart.
        for (const auto& [s, e] : segs)
            for (qint64 t = s; t + len <= e && out.size() < 7 * 288; t += step) {
                // A segment may run past midnight: minute 1500 is 01:00 on the following date.
                const QDateTime at(date.addDays(t / 1440), QTime(int((t % 1440) / 60), int(t % 60)), zone);
                // The start is the key, so segments that overlap give one slot per start, and the
                // map keeps the slots in order of time.
                out.insert(at.toMSecsSinceEpoch(), slotJson(at.toMSecsSinceEpoch(), true));
            }
    }
    // A slot changed by hand that the rule no longer makes stays listed, marked.
    if (first.isValid()) {
        const qint64 lo = QDateTime(first, QTime(0, 0), zone).toMSecsSinceEpoch();
        const qint64 hi = QDateTime(first.addDays(days), QTime(0, 0), zone).toMSecsSinceEpoch();
        // The end of the range is excluded. A saved slot whose capacity was cleared, that is open
        // and has no booking, has nothing left to show and is left out.
        for (auto it = own.cbegin(); it != own.cend(); ++it)
            if (it.key() >= lo && it.key() < hi && !out.contains(it.key()) && (it->cap || it->closed || it->held > 0))
                out.insert(it.key(), slotJson(it.key(), false));
    }
    Json list = Json::array();
    for (const Json& s : out) list.push_back(s);
    const QDateTime here = QDateTime::fromMSecsSinceEpoch(now(), zone);
    // The offset is taken at the first listed midnight and is one value for the whole answer;
    // today comes from the clock, not from the requested date.
    const QDateTime start = first.isValid() ? QDateTime(first, QTime(0, 0), zone) : here;
    return Json{{"tz", toStd(tz)},
                {"len", len},
                {"slots", list},
                {"today", toStd(here.date().toString(Qt::ISODate))},
                {"offset_min", zone.offsetFromUtc(start) / 60}};
}

SealedReply ShopStockPeer::slots(const Json& body) {
    namespace d = stock_peer_detail;
    const Pool* p = poolOf(d::text(body, "merchantid"), d::text(body, "stockid"));
    if (!p) return d::failure(QStringLiteral("shop.not_found"));
    if (p->mode != 3) return d::badStock(QStringLiteral("mode"), QStringLiteral("Not a time-slot pool"));
    // A missing count of days gives a week; others are brought into 1 to 14.
    const int days = int(std::clamp<qint64>(d::number(body, "days", 7), 1, 14));
    return SealedReply::success(slotsOf(*p, d::text(body, "from"), days));
}

SealedReply ShopStockPeer::slotSave(const Json& body) {
    namespace d = stock_peer_detail;
    const Pool* p = poolOf(d::text(body, "merchantid"), d::text(body, "stockid"));
    if (!p) return d::failure(QStringLiteral("shop.not_found"));
    if (p->mode != 3) return d::badStock(QStringLiteral("mode"), QStringLiteral("Not a time-slot pool"));
    const qint64 start = d::number(body, "start_ms");
    // A copy, put back at the end, so a refused change leaves the slot alone. A slot that was not
    // saved before starts from the defaults, with the version that slotsOf reports for it.
    Slot s = m_slots.value(p->stockid).value(start);
    if (d::text(body, "version") != QString::number(s.version)) return d::failure(QStringLiteral("shop.conflict"));
    // Three cases: a missing or null cap leaves the capacity alone, an empty text returns the slot
    // to the rule's, and digits set its own.
    if (body.contains("cap") && !body["cap"].is_null()) {
        const QString cap = d::text(body, "cap");
        if (cap.isEmpty()) {
            s.cap.reset();
        } else {
            // Whole units only, so 8 gives 8000 and 1.5 is refused. 0 passes as long as nothing is
            // booked.
            static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
            if (!digits.match(cap).hasMatch()) return d::badStock(QStringLiteral("cap"), QStringLiteral("Not a capacity"));
            const qint64 c = cap.toLongLong() * 1000;
            if (c < s.held)
                return d::badStock(QStringLiteral("cap"), QStringLiteral("Below what is booked (%1)").arg(d::qtyText(s.held)));
            s.cap = c;
        }
    }
    if (body.contains("closed") && body["closed"].is_boolean()) s.closed = body["closed"].get<bool>();
    s.version += 1;
    m_slots[p->stockid].insert(start, s);
    return SealedReply::success(Json{{"version", std::to_string(s.version)}});
}

// The midnight that begins the next local day. It is built from the date rather than by adding
// hours, so a day with a clock change ends at midnight too.
qint64 ShopStockPeer::endOfDay(const QString& merchantid, const QString& locationid) const {
    const QTimeZone zone(zoneOf(merchantid, locationid).toUtf8());
    const QDateTime here = QDateTime::fromMSecsSinceEpoch(now(), zone);
    return QDateTime(here.date().addDays(1), QTime(0, 0), zone).toMSecsSinceEpoch();
}

SealedReply ShopStockPeer::soldouts(const Json& body) {
    namespace d = stock_peer_detail;
    seedOnce();
    const QString merchantid = d::text(body, "merchantid");
    const QString locationid = d::text(body, "locationid").isEmpty() ? QStringLiteral("0") : d::text(body, "locationid");
    const QString keyword = d::text(body, "keyword").trimmed();
    const bool only = d::flag(body, "only");
    const qint64 at = now();
    QList<Json> all;
    for (const ShopMerchantPeer::Item& item : m_merchant->m_items) {
        if (item.merchantid != merchantid) continue;
        const QString title = d::text(item.record.value("title", Json::object()), "en");
        if (!keyword.isEmpty() && !title.contains(keyword, Qt::CaseInsensitive)) continue;
        Json skus = Json::array();
        bool any = false;
        for (const Json& sku : item.record.value("skus", Json::array())) {
            const QString skuid = d::text(sku, "skuid");
            const Target t{merchantid, locationid, 1, skuid, item.productid, {}};
            // -1 stands for no mark, 0 for a mark without an end. A mark whose time has passed
            // counts as in stock again, so nothing has to remove it.
            const qint64 until = m_soldout.value(targetKey(merchantid, locationid, 1, skuid), -1);
            const bool out = until == 0 || until > at;
            any = any || out;
            skus.push_back(Json{{"skuid", toStd(skuid)}, {"label", toStd(labelsOf(t).second)}, {"soldout", out},
                                {"until_ms", out ? until : 0}});
        }
        // A product stays if at least one SKU is sold out, and its row then still lists all SKUs.
        if (only && !any) continue;
        const Json media = item.record.value("media", Json::array());
        all.append(Json{{"productid", toStd(item.productid)}, {"title", toStd(title)},
                        {"thumb", media.is_array() && !media.empty() ? media[0] : Json()}, {"skus", skus},
                        {"options", Json::array()}});
    }
    const QString after = d::text(body, "after");
    // Works like the cursor of list, with "o" and a position among the products found.
    const qsizetype from = after.startsWith(QLatin1Char('o')) ? after.mid(1).toLongLong() : 0;
    const qsizetype limit = std::clamp<qint64>(d::number(body, "limit", 30), 1, 30);
    const qsizetype end = std::min(all.size(), from + limit);
    Json items = Json::array();
    for (qsizetype k = std::max<qsizetype>(0, from); k < end; ++k) items.push_back(all[k]);
    return SealedReply::success(Json{{"items", items}, {"next", end < all.size() ? "o" + std::to_string(end) : std::string()}});
}

SealedReply ShopStockPeer::setSoldout(const Json& body) {
    namespace d = stock_peer_detail;
    seedOnce();
    const QString merchantid = d::text(body, "merchantid");
    const QString locationid = d::text(body, "locationid").isEmpty() ? QStringLiteral("0") : d::text(body, "locationid");
    const Json items = body.value("items", Json::array());
    if (!items.is_array() || items.empty()) return d::badStock(QStringLiteral("items"), QStringLiteral("Nothing to switch"));
    // One end for the whole batch: the marks hold until the day is over at the location, and
    // soldouts and hintOf then ignore them.
    const qint64 until = endOfDay(merchantid, locationid);
    Json rows = Json::array();
    for (const Json& it : items) {
        const qint64 src = d::number(it, "src", 1);
        const QString srcid = d::text(it, "srcid");
        const QString key = targetKey(merchantid, locationid, src, srcid);
        const bool on = d::flag(it, "on");
        if (on)
            m_soldout.insert(key, until);
        else
            m_soldout.remove(key);
        rows.push_back(Json{{"src", src}, {"srcid", toStd(srcid)}, {"soldout", on}, {"until_ms", on ? until : 0}});
        // The mark is stored by now; this makes hintOf answer for the SKU. The Target is built
        // just for the call and is not kept, so the bindings stay as they are.
        if (src == 1) touchTarget(Target{merchantid, locationid, 1, srcid, productOfSku(merchantid, srcid), {}});
    }
    return SealedReply::success(Json{{"items", rows}});
}

SealedReply ShopStockPeer::resGroups(const Json& body) const {
    namespace d = stock_peer_detail;
    Json groups = Json::array();
    // Other stores have no groups and get an empty list. A group with state 2 is listed too, and
    // the state tells the page.
    if (d::text(body, "merchantid") == QLatin1String("1001"))
        for (const d::Group& g : d::kGroups)
            groups.push_back(Json{{"rgid", g.rgid}, {"name_text", g.name}, {"state", g.state}, {"kind", 1}, {"cap", g.cap}});
    return SealedReply::success(Json{{"groups", groups}});
}

// The checks run from the general to the particular: feature, login, store, permission, scripted
// failure. A test that expects one of the later refusals has to pass the earlier ones.
SealedReply ShopStockPeer::answer(const QString& path, const SealedCall& call) {
    namespace d = stock_peer_detail;
    // Calls are counted, and the bodies of writes kept, before any check, so a test can see what
    // was sent even if it was refused.
    m_posts[path] += 1;
    const Json body = call.body.is_object() ? call.body : Json::object();
    if (d::isWrite(path)) writeBodies << body;
    if (m_market->featureOff) return d::failure(QStringLiteral("feature.off"));
    if (call.session.guest()) return d::failure(QStringLiteral("shop.login_required"));
    const QString merchantid = d::text(body, "merchantid");
    const auto& stores = m_market->stores();
    if (std::none_of(stores.begin(), stores.end(), [&](const ShopPeer::Store& s) { return s.merchantid == merchantid; }))
        return d::failure(QStringLiteral("shop.not_found"));
    if (!m_merchant->allows(merchantid, call.session.sn, QStringLiteral("stock"), d::text(body, "locationid")))
        return d::failure(QStringLiteral("shop.no_permission"));
    // take removes the script, so it fails one call and the next goes through. A call refused by
    // an earlier check does not use it up.
    if (failNext.contains(path)) return d::failure(failNext.take(path), QStringLiteral("Scripted failure"));
    // Seeding here is what the const handlers list, binds and log rely on, as they cannot seed
    // themselves.
    seedOnce();
    const QString sn = call.session.sn;
    if (path == QLatin1String("/shop/stock/list")) return list(body);
    if (path == QLatin1String("/shop/stock/get")) return get(body);
    if (path == QLatin1String("/shop/stock/save")) return save(body, sn);
    if (path == QLatin1String("/shop/stock/delete")) return remove(body);
    if (path == QLatin1String("/shop/stock/adjust")) return adjust(body, sn);
    if (path == QLatin1String("/shop/stock/bind")) return bind(body);
    if (path == QLatin1String("/shop/stock/binds")) return binds(body);
    if (path == QLatin1String("/shop/stock/log")) return log(body);
    if (path == QLatin1String("/shop/stock/slots")) return slots(body);
    if (path == QLatin1String("/shop/stock/slot_save")) return slotSave(body);
    if (path == QLatin1String("/shop/soldout/list")) return soldouts(body);
    if (path == QLatin1String("/shop/soldout/set")) return setSoldout(body);
    return resGroups(body);
}

// The handlers capture this, so the object must live as long as api may pass calls to it.
void ShopStockPeer::install(TestPeer& api) {
    for (const QString& path : paths())
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) { return answer(path, call); });
}

}  // namespace zk::peer
