/*
 * Keeps the shipping templates of the demo stores and prices deliveries with them. Calls enter
 * through answer(), which checks switch, sign-in, store and permission before it lists, saves,
 * deletes or simulates. A save passes through normalised(), which rewrites the body into the one
 * form that quote() reads back later. quote() is the shared pricing core: simulate() feeds it from
 * a request, checkoutFee() from the buyer's address book. Products live in the merchant peer and
 * name their templates under "ship", so usage counts and quotes read its records, and its seeding
 * has to run before its item list is walked.
 */
#include "peer/ship_peer.h"

#include "core/net/response_code.h"
#include "peer/address_peer.h"
#include "peer/shop_merchant_peer.h"
#include "peer/shop_peer.h"

#include <QRegularExpression>
#include <QSet>
#include <QtMath>

#include <algorithm>
#include <limits>

namespace zk::peer {

namespace ship_peer_detail {

// install() registers these paths. answer() tells them apart by their ending and treats whatever
// is not list, save or delete as a simulation, so a new path here needs a branch there.
const QStringList kPaths = {
    QStringLiteral("/shop/shiptpl/list"),
    QStringLiteral("/shop/shiptpl/save"),
    QStringLiteral("/shop/shiptpl/delete"),
    QStringLiteral("/shop/ship/simulate"),
};

// Null counts as missing, so callers test one pointer for both. The result points into the map and
// lives no longer than it does.
const Json* at(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    return it == map.end() || it->is_null() ? nullptr : &*it;
}

// Strings come back without quotes, other values as JSON text: both "5" and 5 give "5". This lets
// ids, versions and money arrive in either form.
QString printed(const Json& v) {
    if (v.is_null()) return {};
    return v.is_string() ? toQString(v.get<std::string>()) : toQString(v.dump());
}

QString text(const Json& map, const char* key) {
    const Json* v = at(map, key);
    return v ? printed(*v) : QString();
}

// Returns a reference, to a static empty list when there is nothing usable, so callers can loop
// without a check. A value of the wrong type is thus read as empty; where that must be refused,
// the caller looks at the raw value with at().
const Json& listAt(const Json& map, const char* key) {
    static const Json empty = Json::array();
    const Json* v = at(map, key);
    return v && v->is_array() ? *v : empty;
}

const Json& mapAt(const Json& map, const char* key) {
    static const Json empty = Json::object();
    const Json* v = at(map, key);
    return v && v->is_object() ? *v : empty;
}

// The value is added to the reply just when there is one, so plain failures carry no "value" key.
SealedReply failure(const QString& key, const QString& message, const Json& value = nullptr) {
    SealedReply r = SealedReply::failure(ResponseCode::customError, key, message);
    if (!value.is_null()) r.map["value"] = value;
    return r;
}

// A whole number as a JSON integer or a text of digits with an optional sign.
std::optional<qint64> whole(const Json* v) {
    // Fractions and booleans give none. Text is held to 18 digits, which fit 64 bits, so the
    // conversion below cannot overflow.
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->get<qint64>();
    static const QRegularExpression re(QStringLiteral("^-?\\d{1,18}$"));
    const QString t = v->is_string() ? toQString(v->get<std::string>()).trimmed() : QString();
    if (!re.match(t).hasMatch()) return std::nullopt;
    return t.toLongLong();
}

// Compares with '0' to '9' directly because QChar::isDigit() would also take digits of other
// scripts. Empty text is not a number here.
bool digits(const QString& t) {
    return !t.isEmpty() &&
           std::all_of(t.begin(), t.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Minor units: digits that fit a signed 64-bit integer.
std::optional<qint64> money(const QString& t) {
    // A sign is refused along with other non-digits, so amounts are zero or more. Nineteen digits
    // may or may not fit, hence the ok flag.
    if (!digits(t)) return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}
std::optional<qint64> moneyAt(const Json& map, const char* key) {
    return money(text(map, key));
}

// A count of units: 1 to 999999999.
std::optional<qint64> unit(const QString& t) {
    // The pattern bars zero and leading zeros, so accepted text is already in its shortest form
    // and can be stored as it came.
    static const QRegularExpression re(QStringLiteral("^[1-9]\\d{0,8}$"));
    return re.match(t).hasMatch() ? std::optional<qint64>(t.toLongLong()) : std::nullopt;
}

// Quantities as whole thousandths; -1 for anything that is not 1 to 12 digits with up to 3 decimals.
qint64 milli(const QString& qty) {
    static const QRegularExpression shape(QStringLiteral("^([0-9]{1,12})(?:\\.([0-9]{1,3}))?$"));
    const auto m = shape.match(qty.trimmed());
    if (!m.hasMatch()) return -1;
    // The decimals are padded on the right before they are read: "1.5" gives 1000 + 500 = 1500,
    // and "1.05" gives 1050. Without decimals the padding yields "000". A plain "0" gives 0, so
    // callers that need a real quantity must refuse 0 as well as -1.
    return m.captured(1).toLongLong() * 1000 + m.captured(2).leftJustified(3, QLatin1Char('0')).toLongLong();
}

// The reverse of milli(), without trailing zeros: 1050 has the remainder 50, padded to "050" and
// cut to "05", which prints "1.05". 2000 prints "2".
QString milliText(qint64 v) {
    QString out = QString::number(v / 1000);
    if (v % 1000) {
        QString frac = QString::number(v % 1000).rightJustified(3, QLatin1Char('0'));
        while (frac.endsWith(QLatin1Char('0'))) frac.chop(1);
        out += QLatin1Char('.') + frac;
    }
    return out;
}

// Rounds up to whole units: 1500 gives 2, 2000 gives 2. Testing the remainder avoids adding 999
// first, which could overflow near the top of the range.
qint64 ceilThousandths(qint64 milli) {
    return milli / 1000 + (milli % 1000 ? 1 : 0);
}

// Sums and products that stop at the first overflow.
struct Checked {
    // Sticks once set: later calls skip the arithmetic and return 0. Callers can therefore chain
    // several steps and test it once, but must test it before they use a result.
    bool over = false;
    qint64 add(qint64 a, qint64 b) {
        qint64 out = 0;
        over = over || __builtin_add_overflow(a, b, &out);
        return over ? 0 : out;
    }
    qint64 mul(qint64 a, qint64 b) {
        qint64 out = 0;
        over = over || __builtin_mul_overflow(a, b, &out);
        return over ? 0 : out;
    }
};

// The region tree's parents: node id -> its parent ("" for a country root).
const QHash<QString, QString>& parents() {
    // Built on first use and kept for the run. The walk goes through std::function because a
    // lambda cannot call itself by name otherwise.
    static const QHash<QString, QString> all = [] {
        QHash<QString, QString> out;
        const std::function<void(const Json&, const QString&)> walk = [&](const Json& items, const QString& parent) {
            for (const Json& item : items.is_array() ? items : Json::array()) {
                const QString id = text(item, "id");
                out.insert(id, parent);
                walk(listAt(item, "children"), id);
            }
        };
        walk(listAt(AddressPeer::regionTree(), "items"), QString());
        return out;
    }();
    return all;
}

QString rootOf(const QString& country) {
    // Links the country codes of addresses to the roots of the region tree. An unlisted country
    // gives "", which takes() reads as no match for a tree region.
    static const QHash<QString, QString> roots = {
        {QStringLiteral("MY"), QStringLiteral("1001")}, {QStringLiteral("SG"), QStringLiteral("1002")},
        {QStringLiteral("CN"), QStringLiteral("1003")}, {QStringLiteral("HK"), QStringLiteral("1004")},
        {QStringLiteral("MO"), QStringLiteral("1005")}, {QStringLiteral("TW"), QStringLiteral("1006")},
    };
    return roots.value(country);
}

bool countryCode(const QString& c) {
    return c.size() == 2 &&
           std::all_of(c.begin(), c.end(), [](QChar ch) { return ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'); });
}

// A region of a save in its one written form, or none when it is not one.
std::optional<Json> regionOf(const Json& v) {
    static const QRegularExpression zip(QStringLiteral("^\\d{1,10}$"));
    if (!v.is_object()) return std::nullopt;
    // A tree node wins over a country. If "r" is present but bad, the region is refused rather
    // than read by its "c".
    const QString r = text(v, "r");
    if (!r.isEmpty()) {
        // A node the tree no longer has is not taken in a save.
        if (!digits(r) || !parents().contains(r)) return std::nullopt;
        return Json{{"r", toStd(r)}};
    }
    const QString c = text(v, "c").toUpper();
    if (!countryCode(c)) return std::nullopt;
    const Json* z = at(v, "z");
    if (!z) return Json{{"c", toStd(c)}};
    if (!z->is_array() || z->size() != 2) return std::nullopt;
    // Postcodes stay text so that leading zeros survive. With equal lengths and digits alone,
    // comparing text orders them like numbers: "018900" comes before "018999".
    const QString from = printed((*z)[0]).trimmed(), to = printed((*z)[1]).trimmed();
    if (!zip.match(from).hasMatch() || !zip.match(to).hasMatch() || from.size() != to.size() || from > to)
        return std::nullopt;
    return Json{{"c", toStd(c)}, {"z", Json::array({toStd(from), toStd(to)})}};
}

// One text per region for comparing them. The prefixes keep the three forms apart, so "c:SG" and
// "z:SG:018900-018999" are different regions even though one lies inside the other.
QString regionId(const Json& r) {
    if (!text(r, "r").isEmpty()) return QStringLiteral("r:") + text(r, "r");
    const Json& z = listAt(r, "z");
    if (z.size() == 2)
        return QStringLiteral("z:") + text(r, "c") + QLatin1Char(':') + printed(z[0]) + QLatin1Char('-') +
               printed(z[1]);
    return QStringLiteral("c:") + text(r, "c");
}

std::optional<Json> regionsOf(const Json* v) {
    // One bad region fails the whole list. An empty list is accepted, so callers that need at
    // least one region check for that themselves.
    if (!v || !v->is_array()) return std::nullopt;
    Json out = Json::array();
    for (const Json& r : *v) {
        const std::optional<Json> one = regionOf(r);
        if (!one) return std::nullopt;
        out.push_back(*one);
    }
    return out;
}

// All four parts are required. Writing them back from numbers settles one form: a fee sent as 800
// or "0800" is stored as "800".
std::optional<Json> feeOf(const Json& v) {
    const std::optional<qint64> first = unit(text(v, "first")), add = unit(text(v, "add"));
    const std::optional<qint64> fee = moneyAt(v, "fee"), extra = moneyAt(v, "add_fee");
    if (!first || !add || !fee || !extra) return std::nullopt;
    return Json{{"first", std::to_string(*first)},
                {"fee", std::to_string(*fee)},
                {"add", std::to_string(*add)},
                {"add_fee", std::to_string(*extra)}};
}

bool nameOk(const QString& raw) {
    const QString name = raw.trimmed();
    // Counts code points rather than UTF-16 units, so a character that takes a surrogate pair
    // counts once towards the 32.
    if (name.isEmpty() || name.toUcs4().size() > 32) return false;
    static const QRegularExpression bad(QStringLiteral("[\\x{0000}-\\x{001f}\\x{007f}]"));
    return !bad.match(name).hasMatch();
}

// The haversine great-circle distance in metres, on a sphere, from degrees. One degree of latitude
// comes to about 111195 m.
double metresBetween(double lat1, double lon1, double lat2, double lon2) {
    const double r = 6371000.0, p1 = qDegreesToRadians(lat1), p2 = qDegreesToRadians(lat2);
    const double dp = p2 - p1, dl = qDegreesToRadians(lon2 - lon1);
    const double a =
        std::sin(dp / 2) * std::sin(dp / 2) + std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
    return 2 * r * std::asin(std::sqrt(a));
}

// A template's own parts as the pricing reads them.
struct Fee {
    // The defaults describe a fee of nothing with steps of one unit.
    qint64 first = 1, fee = 0, add = 1, addFee = 0;
};
Fee feeParts(const Json& v) {
    Fee f;
    // Steps are at least 1 because quote() divides by add; a missing or unreadable step would
    // otherwise be 0. Missing fees may stay 0.
    f.first = std::max<qint64>(1, text(v, "first").toLongLong());
    f.fee = text(v, "fee").toLongLong();
    f.add = std::max<qint64>(1, text(v, "add").toLongLong());
    f.addFee = text(v, "add_fee").toLongLong();
    return f;
}

}  // namespace ship_peer_detail

namespace shd = ship_peer_detail;

// Records.

const ShipPeer::Tpl* ShipPeer::tpl(const QString& merchantid, const QString& tplid) const {
    // Both ids must match, so a store cannot reach another store's template by its id. The pointer
    // goes into tpls and must not be kept across an append or erase.
    for (const Tpl& t : tpls)
        if (t.merchantid == merchantid && t.tplid == tplid) return &t;
    return nullptr;
}

ShipPeer::Tpl* ShipPeer::tplOf(const QString& merchantid, const QString& tplid) {
    // Reuses the const lookup so that there is one search to maintain; the cast takes off the
    // const that as_const added.
    return const_cast<Tpl*>(std::as_const(*this).tpl(merchantid, tplid));
}

qint64 ShipPeer::inUse(const QString& merchantid, const QString& tplid) const {
    // The items must be seeded before they are counted, or a template could look unused and be
    // deleted.
    m_merchant->seedOnce();
    qint64 n = 0;
    for (const ShopMerchantPeer::Item& i : m_merchant->m_items) {
        if (i.merchantid != merchantid) continue;
        const Json& ship = shd::mapAt(i.record, "ship");
        // A product that names the template in both slots counts once, as n is a number of
        // products.
        if (shd::text(ship, "express") == tplid || shd::text(ship, "local") == tplid) ++n;
    }
    return n;
}

Json ShipPeer::tplJson(const Tpl& t) const {
    Json out = t.record;
    // Id and version are taken from the Tpl, overriding what the record says, and the usage is
    // counted afresh for each answer.
    out["tplid"] = toStd(t.tplid);
    out["version"] = std::to_string(t.version);
    out["in_use"] = inUse(t.merchantid, t.tplid);
    return out;
}

// Stores a record as given, without normalised(), which is what lets seedDemo() hold data that a
// save would refuse.
QString ShipPeer::put(const QString& merchantid, Json record) {
    Tpl t;
    t.merchantid = merchantid;
    t.tplid = QString::number(m_next++);
    record["tplid"] = toStd(t.tplid);
    record["version"] = "1";
    // The store is held in the Tpl and the usage is worked out in tplJson(), so stale copies of
    // either are dropped from the record.
    record.erase("merchantid");
    record.erase("in_use");
    t.record = std::move(record);
    tpls.append(std::move(t));
    // Read from the list because t has been moved from by now.
    return tpls.last().tplid;
}

bool ShipPeer::editMeanwhile(const QString& merchantid, const QString& tplid, const std::function<void(Json&)>& edit) {
    Tpl* t = tplOf(merchantid, tplid);
    if (!t) return false;
    // The edit is not validated. The version goes up even when there is no edit, so a client that
    // saves or deletes with the version it read before gets "shop.conflict".
    if (edit) edit(t->record);
    t->version += 1;
    t->record["version"] = std::to_string(t->version);
    return true;
}

void ShipPeer::assign(const QString& merchantid, const QStringList& productids, const QString& slot,
                      const QString& tplid) {
    m_merchant->seedOnce();
    for (ShopMerchantPeer::Item& i : m_merchant->m_items) {
        if (i.merchantid != merchantid || !productids.contains(i.productid)) continue;
        // operator[] creates a null when the product has no "ship" yet; it then becomes a map with
        // both slots at "0" before one is set. The slot is "express" or "local", and the template
        // id is not checked.
        Json& ship = i.record["ship"];
        if (!ship.is_object()) ship = Json{{"express", "0"}, {"local", "0"}};
        ship[toStd(slot)] = toStd(tplid);
    }
}

QStringList ShipPeer::seedDemo() {
    const QString own = QStringLiteral("1001");
    demoExpress = put(own, Json::parse(R"({"name":"Standard post","kind":1,"calc":1,"state":1,
        "rules":{"default":{"first":"1","fee":"800","add":"1","add_fee":"200"},
          "regions":[{"match":[{"r":"1110"},{"r":"1111"}],"first":"1","fee":"1500","add":"1","add_fee":"500"},
                     {"match":[{"c":"SG","z":["018900","018999"]}],"first":"2","fee":"1200","add":"1","add_fee":"400"}],
          "deny":[],"only":false},
        "free":[{"match":null,"amount":"15000","qty":""}],
        "min_order":"0","pack":{"per":"order","fee":"100"}})"));
    // Region 1115 was taken out of the tree after this template was saved.
    demoWeight = put(own, Json::parse(R"({"name":"Heavy parcels","kind":1,"calc":2,"state":1,
        "rules":{"default":{"first":"1000","fee":"1000","add":"500","add_fee":"300"},
          "regions":[{"match":[{"c":"SG"}],"first":"1000","fee":"2500","add":"500","add_fee":"600"}],
          "deny":[{"r":"1115"},{"c":"CN"}],"only":false},
        "free":[],"min_order":"2000","pack":{"per":"item","fee":"50"}})"));
    // The last tier ends at the radius, as normalised() demands of saved local templates: 3000,
    // 6000, then 10000 for radius_m 10000.
    demoLocal = put(own, Json::parse(R"({"name":"Bangsar rider","kind":2,"calc":1,"state":1,
        "rules":{"from":"1","radius_m":10000,"tiers":[{"to_m":3000,"fee":"300"},{"to_m":6000,"fee":"500"},{"to_m":10000,"fee":"800"}]},
        "free":[{"match":null,"amount":"","qty":"5"}],
        "min_order":"0","pack":{"per":"","fee":"0"}})"));
    // The loop below reads the items before assign() gets to seed them, so without this the id
    // list could be empty.
    m_merchant->seedOnce();
    QStringList ids;
    for (const ShopMerchantPeer::Item& i : m_merchant->m_items)
        if (i.merchantid == own) ids << i.productid;
    assign(own, ids, QStringLiteral("express"), demoExpress);
    assign(own, ids, QStringLiteral("local"), demoLocal);
    return {
        QStringLiteral("shop shipping: store %1 sends by \"Standard post\" (%2: RM 8 the first item, RM 2 each further,"
                       " Sabah and Sarawak RM 15, Singapore 018900-018999, free from RM 150, RM 1 packing) and delivers"
                       " by \"Bangsar rider\" (%3: RM 3 to 3 km, 5 to 6 km, 8 to 10 km); \"Heavy parcels\" (%4) prices"
                       " by weight and denies a region the tree no longer has")
            .arg(own, demoExpress, demoLocal, demoWeight)};
}

// Who may do what.

bool ShipPeer::knownStore(const QString& merchantid) const {
    const auto& stores = m_shop->stores();
    return std::any_of(stores.begin(), stores.end(),
                       [&](const ShopPeer::Store& s) { return s.merchantid == merchantid; });
}

bool ShipPeer::mayWrite(const QString& merchantid, const QString& sn) const {
    // Writing follows the store's "product" permission, the same one for saving and deleting.
    return m_shop->morders.may(merchantid, sn, QStringLiteral("product"));
}

bool ShipPeer::mayRead(const QString& merchantid, const QString& sn) const {
    // Whoever may write may read; beyond them, staff for whom staffLocations() gives a result may
    // list and simulate.
    return mayWrite(merchantid, sn) || m_shop->prices.staffLocations(sn, merchantid).has_value();
}

QHash<QString, std::pair<double, double>> ShipPeer::placesOf(const QString& merchantid) const {
    QHash<QString, std::pair<double, double>> out;
    for (const Json& p : m_shop->productEdit.locationsOf(merchantid)) {
        // Places in state 0 are left out, and a place without a state counts as open. Coordinates
        // that do not parse leave a place out too, since no distance can start there.
        if (shd::whole(shd::at(p, "state")).value_or(1) == 0) continue;
        bool latOk = false, lonOk = false;
        const double lat = shd::text(p, "lat").toDouble(&latOk), lon = shd::text(p, "lon").toDouble(&lonOk);
        if (latOk && lonOk) out.insert(shd::text(p, "locationid"), {lat, lon});
    }
    return out;
}

// Saving.

std::optional<Json> ShipPeer::normalised(const QString& merchantid, const Json& body, QString& field) const {
    // Every check that fails names its field here and stops, so the client learns of the first
    // problem in the order of the checks.
    auto refuse = [&field](const char* name) {
        field = QString::fromLatin1(name);
        return std::nullopt;
    };
    const QString name = shd::text(body, "name").trimmed();
    if (!shd::nameOk(name)) return refuse("name");
    // A missing kind means 1, while one that is present but unreadable becomes 0 and is refused
    // below. calc and state follow the same pattern.
    const qint64 kind = shd::at(body, "kind") ? shd::whole(shd::at(body, "kind")).value_or(0) : 1;
    if (kind != 1 && kind != 2) return refuse("kind");
    // Local templates are priced by distance, so their calc is set to 1 whatever was sent.
    const qint64 calc = kind == 2 ? 1 : shd::at(body, "calc") ? shd::whole(shd::at(body, "calc")).value_or(0) : 1;
    if (calc != 1 && calc != 2) return refuse("calc");
    const qint64 state = shd::at(body, "state") ? shd::whole(shd::at(body, "state")).value_or(0) : 1;
    if (state != 1 && state != 2) return refuse("state");
    const Json& rules = shd::mapAt(body, "rules");
    Json outRules = Json::object();
    if (kind == 2) {
        const QString from = shd::text(rules, "from");
        // A place has to be usable for measuring, as quote() starts from its coordinates.
        if (!placesOf(merchantid).contains(from)) return refuse("from");
        const qint64 radius = shd::whole(shd::at(rules, "radius_m")).value_or(0);
        if (radius < 100 || radius > 100000) return refuse("radius_m");
        const Json& tiers = shd::listAt(rules, "tiers");
        if (tiers.empty() || tiers.size() > size_t(kMaxTiers)) return refuse("tiers");
        Json outTiers = Json::array();
        qint64 last = 0;
        for (const Json& t : tiers) {
            const qint64 to = shd::whole(shd::at(t, "to_m")).value_or(0);
            const std::optional<qint64> fee = shd::moneyAt(t, "fee");
            // Limits must rise strictly, starting above 0, because quote() takes the first tier
            // that reaches far enough. 3000, 6000, 10000 passes; 3000, 3000 does not.
            if (to <= last || !fee) return refuse("tiers");
            last = to;
            outTiers.push_back(Json{{"to_m", to}, {"fee", std::to_string(*fee)}});
        }
        // Tiers must end exactly at the radius, so each distance that is in range has a tier and
        // no tier lies beyond it.
        if (last != radius) return refuse("tiers");
        outRules = Json{{"from", toStd(from)}, {"radius_m", radius}, {"tiers", outTiers}};
    } else {
        // Both JSON true and the number 1 switch it on; they are different types and do not
        // compare equal, hence two tests. Other values mean off.
        const bool only =
            shd::at(rules, "only") && (*shd::at(rules, "only") == Json(true) || *shd::at(rules, "only") == Json(1));
        const std::optional<Json> dflt = shd::feeOf(shd::mapAt(rules, "default"));
        if (!dflt) return refuse("default");
        // A missing deny list is read as empty, but one that is present and not a list reaches
        // regionsOf() and is refused.
        const std::optional<Json> deny =
            shd::regionsOf(shd::at(rules, "deny") ? shd::at(rules, "deny") : &shd::listAt(rules, "deny"));
        if (!deny) return refuse("deny");
        QSet<QString> denied;
        for (const Json& r : *deny) denied.insert(shd::regionId(r));
        Json outRegions = Json::array();
        for (const Json& rule : shd::listAt(rules, "regions")) {
            const std::optional<Json> match = shd::regionsOf(shd::at(rule, "match"));
            const std::optional<Json> fee = shd::feeOf(rule);
            // A rule without a region could not match, so it is refused. The fee parts sit in the
            // rule itself, beside "match".
            if (!match || match->empty() || !fee) return refuse("regions");
            // A region may not be both priced and denied. The comparison is by exact region, so a
            // denied country does not clash with a postcode range inside it.
            for (const Json& r : *match)
                if (denied.contains(shd::regionId(r))) return refuse("deny");
            Json one = *fee;
            one["match"] = *match;
            outRegions.push_back(std::move(one));
        }
        // Serving just the listed regions with none listed would deliver nowhere.
        if (only && outRegions.empty()) return refuse("only");
        outRules = Json{{"default", *dflt}, {"regions", outRegions}, {"deny", *deny}, {"only", only}};
    }
    const Json& free = shd::listAt(body, "free");
    if (free.size() > size_t(kMaxFree)) return refuse("free");
    Json outFree = Json::array();
    for (const Json& f : free) {
        // A null match stands for everywhere. Local templates may not name regions here, since
        // their destination is a distance.
        Json match = nullptr;
        if (shd::at(f, "match")) {
            if (kind == 2) return refuse("free");
            const std::optional<Json> regions = shd::regionsOf(shd::at(f, "match"));
            if (!regions || regions->empty()) return refuse("free");
            match = *regions;
        }
        const QString amount = shd::text(f, "amount").trimmed(), qty = shd::text(f, "qty").trimmed();
        // Either limit may be left empty, and quote() then ignores it. An entry with both empty
        // makes shipping free wherever it matches.
        if ((!amount.isEmpty() && !shd::money(amount)) || (!qty.isEmpty() && !shd::unit(qty))) return refuse("free");
        outFree.push_back(Json{{"match", match},
                               {"amount", amount.isEmpty() ? std::string() : std::to_string(*shd::money(amount))},
                               {"qty", toStd(qty)}});
    }
    // Required even when there is no minimum, in which case it is sent as "0".
    const std::optional<qint64> minOrder = shd::moneyAt(body, "min_order");
    if (!minOrder) return refuse("min_order");
    const Json& pack = shd::mapAt(body, "pack");
    const QString per = shd::text(pack, "per");
    if (!per.isEmpty() && per != QLatin1String("item") && per != QLatin1String("order")) return refuse("pack");
    // Without a packing mode the fee is stored as 0 and whatever was sent for it is ignored.
    const std::optional<qint64> packFee = per.isEmpty() ? std::optional<qint64>(0) : shd::moneyAt(pack, "fee");
    if (!packFee) return refuse("pack");
    // Built from the checked values alone, so unknown keys in the body are not stored. Id and
    // version are left for save() or put() to fill in.
    return Json{{"name", toStd(name)},
                {"kind", kind},
                {"calc", calc},
                {"state", state},
                {"rules", outRules},
                {"free", outFree},
                {"min_order", std::to_string(*minOrder)},
                {"pack", Json{{"per", toStd(per)}, {"fee", std::to_string(*packFee)}}}};
}

// Sends the limit along with the templates, so a client can tell when the store is full.
SealedReply ShipPeer::list(const Json& body) const {
    const QString merchantid = shd::text(body, "merchantid");
    Json out = Json::array();
    for (const Tpl& t : tpls)
        if (t.merchantid == merchantid) out.push_back(tplJson(t));
    return SealedReply::success(Json{{"tpls", out}, {"max", maxPerStore}});
}

// Creates a template for an empty or "0" id and replaces a held one otherwise. Nothing is changed
// until all checks have passed, so a refused save leaves template and version as they were.
SealedReply ShipPeer::save(const Json& body) {
    const QString merchantid = shd::text(body, "merchantid");
    const QString tplid = shd::text(body, "tplid");
    const bool fresh = tplid.isEmpty() || tplid == QLatin1String("0");
    Tpl* held = fresh ? nullptr : tplOf(merchantid, tplid);
    if (!fresh && !held)
        return shd::failure(QStringLiteral("shop.not_found"), QStringLiteral("The template no longer exists"));
    // Compared as text, so the version may come as "3" or 3. A missing one reads as "" and counts
    // as a conflict.
    if (held && shd::text(body, "version") != QString::number(held->version))
        return shd::failure(QStringLiteral("shop.conflict"), QStringLiteral("The template was changed meanwhile"));
    if (fresh) {
        const auto count =
            std::count_if(tpls.begin(), tpls.end(), [&](const Tpl& t) { return t.merchantid == merchantid; });
        // A limit of 0 or less means no limit. It applies to new templates, so a full store can
        // still edit those it has.
        if (maxPerStore > 0 && count >= maxPerStore)
            return shd::failure(QStringLiteral("shop.quota_full"),
                                QStringLiteral("The store has as many templates as it may"),
                                Json{{"max", maxPerStore}});
    }
    QString field;
    std::optional<Json> record = normalised(merchantid, body, field);
    if (!record)
        return shd::failure(QStringLiteral("shop.bad_tpl"),
                            QStringLiteral("The template cannot take its %1").arg(field),
                            Json{{"field", toStd(field)}});
    // Products name a template for one kind of delivery; it keeps its kind.
    if (held && shd::text(*record, "kind") != shd::text(held->record, "kind"))
        return shd::failure(QStringLiteral("shop.bad_tpl"), QStringLiteral("A saved template keeps its kind"),
                            Json{{"field", "kind"}});
    // The new record replaces the old one whole; a part the client left out falls back to its
    // default or was refused above, and is not carried over.
    if (held) {
        held->version += 1;
        (*record)["tplid"] = toStd(held->tplid);
        (*record)["version"] = std::to_string(held->version);
        held->record = std::move(*record);
        return SealedReply::success(tplJson(*held));
    }
    put(merchantid, std::move(*record));
    // put() appends, so the last entry is the one just made.
    return SealedReply::success(tplJson(tpls.last()));
}

SealedReply ShipPeer::remove(const Json& body) {
    const QString merchantid = shd::text(body, "merchantid"), tplid = shd::text(body, "tplid");
    const auto it = std::find_if(tpls.begin(), tpls.end(),
                                 [&](const Tpl& t) { return t.merchantid == merchantid && t.tplid == tplid; });
    if (it == tpls.end())
        return shd::failure(QStringLiteral("shop.not_found"), QStringLiteral("The template no longer exists"));
    // The version is checked before the usage, so a client with an old copy hears of the conflict
    // first.
    if (shd::text(body, "version") != QString::number(it->version))
        return shd::failure(QStringLiteral("shop.conflict"), QStringLiteral("The template was changed meanwhile"));
    // Deleting a template in use would leave products naming an id that finds nothing, which
    // quote() would price at the flat fee.
    if (const qint64 n = inUse(merchantid, tplid); n > 0)
        return shd::failure(QStringLiteral("shop.tpl_in_use"),
                            QStringLiteral("%1 products still use the template").arg(n), Json{{"n", n}});
    tpls.erase(it);
    return SealedReply::success(Json::object());
}

// Pricing.

namespace ship_peer_detail {

// Whether the destination falls in the region.
bool takes(const Json& region, const ShipPeer::Dest& dest) {
    const QString country = dest.country.toUpper();
    if (const QString r = text(region, "r"); !r.isEmpty()) {
        // The region names a node of the tree. The country's root takes the whole country: "1001"
        // takes any MY address, with or without a first-level region.
        const QString root = rootOf(country);
        if (root.isEmpty()) return false;
        if (r == root) return true;
        // The first-level region counts only when it belongs to the country.
        return !dest.region1.isEmpty() && r == dest.region1 && parents().value(dest.region1) == root;
    }
    // From here the region is a country, perhaps narrowed to postcodes.
    if (text(region, "c") != country) return false;
    const Json& z = listAt(region, "z");
    if (z.size() != 2) return true;
    const QString from = printed(z[0]), to = printed(z[1]), code = dest.postcode.trimmed();
    // The code must have as many digits as the range, which makes the text comparison numeric. In
    // 018900 to 018999, "018950" is taken and "18950" is not.
    return digits(code) && code.size() == from.size() && from <= code && code <= to;
}

bool takesAny(const Json& regions, const ShipPeer::Dest& dest) {
    return std::any_of(regions.begin(), regions.end(), [&](const Json& r) { return takes(r, dest); });
}

// The lines of one order that share a template, priced together as one parcel. A null tpl gathers
// the lines without a usable template.
struct Group {
    const ShipPeer::Tpl* tpl = nullptr;
    qint64 items = 0;  // thousandths
    qint64 grams = 0;
    qint64 goods = 0;
    bool weightMissing = false;
};

}  // namespace ship_peer_detail

// Prices a delivery in two passes: the lines are summed into groups by template, then each group
// is priced and added to the fee. There are three outcomes. A badField means the lines themselves
// are wrong, a refusal has ok false with key and args, and success fills fee and groups. One group
// that cannot be delivered refuses the whole order.
ShipPeer::Quote ShipPeer::quote(const QString& merchantid, qint64 delivery, const QList<Line>& lines,
                                const std::optional<Dest>& dest) const {
    Quote q;
    // Clears fee and groups so that a refusal shows no half-summed price. templated and the radius
    // found so far stay, because checkoutFee() still reads them.
    auto fail = [&q](const QString& key, Json args = Json::object()) {
        q.ok = false;
        q.fee = 0;
        q.groups = Json::array();
        q.key = key;
        q.args = std::move(args);
        return q;
    };
    const bool local = delivery == 2;
    const char* slot = local ? "local" : "express";
    QList<shd::Group> groups;
    shd::Checked sums;
    for (const Line& l : lines) {
        const std::optional<Json> record = m_merchant->record(merchantid, l.productid);
        if (!record) {
            q.key = QStringLiteral("shop.not_found");
            q.badField = QStringLiteral("lines");
            return q;
        }
        const Json& skus = shd::listAt(*record, "skus");
        const Json* sku = nullptr;
        for (const Json& k : skus)
            if (shd::text(k, "skuid") == l.skuid) sku = &k;
        // A line may leave out the SKU, or send "0", when the product has exactly one. With
        // several the choice would be unclear, so the line is refused.
        if (!sku && (l.skuid.isEmpty() || l.skuid == QLatin1String("0")) && skus.size() == 1) sku = &skus[0];
        if (!sku) {
            q.key = QStringLiteral("shop.not_found");
            q.badField = QStringLiteral("lines");
            return q;
        }
        const qint64 milli = shd::milli(l.qty);
        // Covers both the -1 of a malformed quantity and a quantity of zero.
        if (milli <= 0) {
            q.key = QStringLiteral("shop.bad_field");
            q.badField = QStringLiteral("qty");
            return q;
        }
        qint64 amount = 0;
        // A caller may pass the line's amount, which then replaces price times quantity in the
        // goods total used for the minimum order and free shipping.
        if (l.amount) {
            amount = *l.amount;
        } else {
            // The product is formed in 128 bits so it cannot wrap before the range check. Adding
            // 500 rounds halves up: a price of 333 for 1.5 is 499.5 and becomes 500.
            const __int128 priced = (__int128(shd::text(*sku, "price").toLongLong()) * milli + 500) / 1000;
            if (priced > std::numeric_limits<qint64>::max()) return fail(QStringLiteral("shop.bad_price"));
            amount = qint64(priced);
        }
        const qint64 weight = shd::text(*sku, "weight_g").toLongLong();
        // Weight is rounded up to the gram, so 333 g times 1.5 is 500 g. A negative weight counts
        // as 0 and is flagged as missing below.
        const __int128 grams = (__int128(std::max<qint64>(0, weight)) * milli + 999) / 1000;
        if (grams > std::numeric_limits<qint64>::max()) return fail(QStringLiteral("shop.bad_price"));

        const QString tplid = shd::text(shd::mapAt(*record, "ship"), slot);
        const Tpl* t = tpl(merchantid, tplid);
        const bool localTpl = t && shd::whole(shd::at(t->record, "kind")).value_or(1) == 2;
        if (t && localTpl != local) t = nullptr;  // a template of the other delivery prices nothing here
        // Stays true once any line has a matching template; checkoutFee() steps aside when none
        // has.
        q.templated = q.templated || t;
        auto g = std::find_if(groups.begin(), groups.end(), [&](const shd::Group& x) { return x.tpl == t; });
        if (g == groups.end()) {
            groups.append(shd::Group{t});
            // Appending may move the list's storage, so the iterator is taken anew.
            g = groups.end() - 1;
        }
        g->items = sums.add(g->items, milli);
        g->grams = sums.add(g->grams, qint64(grams));
        g->goods = sums.add(g->goods, amount);
        g->weightMissing = g->weightMissing || weight < 1;
        // Must be tested here, since after an overflow the sums hold 0 and would look like a small
        // order.
        if (sums.over) return fail(QStringLiteral("shop.bad_price"));
    }

    shd::Checked total;
    Json out = Json::array();
    for (const shd::Group& g : groups) {
        // Fractions are added up before rounding: 1.5 and 0.2 give 1700 thousandths and so 2
        // pieces, not 3.
        const qint64 pieces = shd::ceilThousandths(g.items);
        Json row{{"tplid", "0"},
                 {"kind", local ? 2 : 1},
                 {"name", ""},
                 {"items", toStd(shd::milliText(g.items))},
                 {"weight_g", std::to_string(g.grams)},
                 {"base", "0"},
                 {"add", "0"},
                 {"pack", "0"},
                 {"fee", "0"},
                 {"match", ""},
                 {"free", false}};
        if (!g.tpl) {
            // Without a template there is just the flat fee of the delivery: no packing, no
            // minimum order and no free shipping.
            const qint64 flat = local ? kFlatLocal : kFlatExpress;
            row["base"] = std::to_string(flat);
            row["fee"] = std::to_string(flat);
            q.fee = total.add(q.fee, flat);
            out.push_back(std::move(row));
            continue;
        }
        const Json& r = g.tpl->record;
        const QString name = shd::text(r, "name");
        const Json who{{"tplid", toStd(g.tpl->tplid)}, {"name", toStd(name)}};
        // Names the template and the reason, so the client can say which one stands in the way.
        auto whyNot = [&](const char* why) {
            Json args = who;
            args["why"] = why;
            return fail(QStringLiteral("shop.not_deliverable"), args);
        };
        row["tplid"] = toStd(g.tpl->tplid);
        row["name"] = toStd(name);
        if (shd::whole(shd::at(r, "state")).value_or(1) != 1) return whyNot("tpl_off");
        const Json& rules = shd::mapAt(r, "rules");
        const qint64 calc = shd::whole(shd::at(r, "calc")).value_or(1);
        qint64 base = 0, add = 0;
        if (local) {
            // A distance given by the caller wins. Otherwise it is measured from the template's
            // place to the buyer's coordinates, and it stays unknown if either is missing.
            std::optional<qint64> distance = dest ? dest->distanceM : std::nullopt;
            if (!distance && dest && dest->at) {
                const auto places = placesOf(merchantid);
                if (const auto from = places.constFind(shd::text(rules, "from")); from != places.constEnd())
                    distance = qint64(
                        std::llround(shd::metresBetween(from->first, from->second, dest->at->first, dest->at->second)));
            }
            const qint64 radius = shd::whole(shd::at(rules, "radius_m")).value_or(0);
            // The first local template sets what the quote reports as radius and distance; later
            // ones do not replace it.
            if (!q.radiusM) {
                q.radiusM = radius;
                q.distanceM = distance;
            }
            if (distance && *distance > radius) {
                Quote refused = whyNot("radius");
                refused.radiusM = q.radiusM;
                refused.distanceM = q.distanceM;
                return refused;
            }
            const Json& tiers = shd::listAt(rules, "tiers");
            // Takes the first tier that reaches far enough, which relies on their rising order.
            // With limits 3000, 6000 and 10000, a distance of 4200 m takes the second. An unknown
            // distance counts as 0, so the nearest tier is quoted.
            const auto tier = std::find_if(tiers.begin(), tiers.end(), [&](const Json& t) {
                return shd::whole(shd::at(t, "to_m")).value_or(0) >= distance.value_or(0);
            });
            base = tier == tiers.end() ? 0 : shd::text(*tier, "fee").toLongLong();
            row["match"] = "tier";
        } else {
            // One SKU without a weight makes the group's total too low, so pricing by weight is
            // refused instead of charging too little.
            if (calc == 2 && g.weightMissing) return whyNot("weight_missing");
            Json fee = shd::mapAt(rules, "default");
            row["match"] = "default";
            // Without a destination the default fee is quoted, and neither deny nor only can
            // refuse.
            if (dest) {
                // Denied regions are tested before the priced ones, so deny wins where the two
                // overlap.
                if (shd::takesAny(shd::listAt(rules, "deny"), *dest)) return whyNot("deny");
                const Json& regions = shd::listAt(rules, "regions");
                // The first rule that takes the destination wins, so the stored order matters: a
                // postcode range has to stand before its whole country.
                const auto rule = std::find_if(regions.begin(), regions.end(), [&](const Json& x) {
                    return shd::takesAny(shd::listAt(x, "match"), *dest);
                });
                const Json* only = shd::at(rules, "only");
                if (rule != regions.end()) {
                    fee = *rule;
                    row["match"] = "region";
                } else if (only && (*only == Json(true) || *only == Json(1))) {
                    return whyNot("only");
                }
            }
            const shd::Fee f = shd::feeParts(fee);
            const qint64 units = calc == 2 ? g.grams : pieces;
            shd::Checked c;
            base = units > 0 ? f.fee : 0;
            // Each further step begun is charged in full. With first 1000 for 1000, then 500 for
            // 300, a parcel of 1750 g has 750 g over: (750 + 499) / 500 = 2 steps, so add is 600
            // and the sum 1600.
            if (units > f.first) add = c.mul((units - f.first + f.add - 1) / f.add, f.addFee);
            if (c.over) return fail(QStringLiteral("shop.bad_price"), who);
        }
        const qint64 minOrder = shd::text(r, "min_order").toLongLong();
        // Compared with the goods of this template's group, not with the whole order.
        if (g.goods < minOrder) {
            Json args = who;
            args["min"] = std::to_string(minOrder);
            return fail(QStringLiteral("shop.below_min_order"), args);
        }
        bool free = false;
        for (const Json& f : shd::listAt(r, "free")) {
            const Json* match = shd::at(f, "match");
            // An entry for certain regions needs a known destination; without one, just entries
            // for everywhere can apply.
            const bool where = !match || (dest && match->is_array() && shd::takesAny(*match, *dest));
            const QString amount = shd::text(f, "amount"), qty = shd::text(f, "qty");
            const bool enough = amount.isEmpty() || g.goods >= amount.toLongLong();
            const bool many = qty.isEmpty() || pieces >= qty.toLongLong();
            // All conditions of an entry must hold together, and one such entry is enough.
            if (where && enough && many) {
                free = true;
                break;
            }
        }
        // Free shipping drops the base and the further steps but not the packing. With "Standard
        // post", goods of 15000 still cost 100.
        if (free) base = add = 0;
        const Json& pack = shd::mapAt(r, "pack");
        const QString per = shd::text(pack, "per");
        shd::Checked c;
        // Per item it is charged for each piece, a fraction counting as a whole one: 50 times 3
        // pieces is 150. Per order it is charged once for each template group.
        const qint64 packFee = per == QLatin1String("item")    ? c.mul(shd::text(pack, "fee").toLongLong(), pieces)
                               : per == QLatin1String("order") ? shd::text(pack, "fee").toLongLong()
                                                               : 0;
        const qint64 fee = c.add(c.add(base, add), packFee);
        q.fee = total.add(q.fee, fee);
        if (c.over || total.over) return fail(QStringLiteral("shop.bad_price"), who);
        row["base"] = std::to_string(base);
        row["add"] = std::to_string(add);
        row["pack"] = std::to_string(packFee);
        row["fee"] = std::to_string(fee);
        row["free"] = free;
        out.push_back(std::move(row));
    }
    // Groups at the flat fee skip the test inside the loop, so the total is checked once more.
    if (total.over) return fail(QStringLiteral("shop.bad_price"));
    q.groups = std::move(out);
    return q;
}

// The fee is sent as text, like other amounts. key and args appear for a refused quote alone.
Json ShipPeer::quoteJson(const Quote& q) const {
    Json out{{"ok", q.ok}, {"fee", std::to_string(q.fee)}, {"groups", q.groups}};
    if (!q.ok) {
        out["key"] = toStd(q.key);
        out["args"] = q.args;
    }
    return out;
}

// Checks the request strictly, then quotes. A delivery that is refused is still a successful call
// whose value has ok false; a failure is kept for input that cannot be read.
SealedReply ShipPeer::simulate(const Json& body) const {
    auto bad = [](const char* field) {
        return shd::failure(QStringLiteral("shop.bad_field"),
                            QStringLiteral("The simulation cannot take its %1").arg(QLatin1String(field)),
                            Json{{"field", field}});
    };
    const QString merchantid = shd::text(body, "merchantid");
    const qint64 delivery = shd::whole(shd::at(body, "delivery")).value_or(0);
    if (delivery != 1 && delivery != 2) return bad("delivery");
    const Json& rows = shd::listAt(body, "lines");
    if (rows.empty() || rows.size() > size_t(kMaxLines)) return bad("lines");
    QList<Line> lines;
    bool tooBig = false;
    for (const Json& row : rows) {
        Line l{shd::text(row, "productid"), shd::text(row, "skuid"), shd::text(row, "qty"), std::nullopt};
        const QString amount = shd::text(row, "amount").trimmed();
        if (!amount.isEmpty()) {
            if (!shd::digits(amount)) return bad("amount");
            l.amount = shd::money(amount);
            // Remembered rather than answered at once, so a malformed field later in the request
            // is still reported first.
            tooBig = tooBig || !l.amount;  // digits past what 64 bits hold
        }
        lines.append(l);
    }
    const Json& to = shd::mapAt(body, "dest");
    Dest dest;
    // Local delivery is tested by a plain distance, express by an address, so each reads its own
    // part of "dest".
    if (delivery == 2) {
        const std::optional<qint64> distance = shd::whole(shd::at(to, "distance_m"));
        if (!distance || *distance < 0 || *distance > 10000000) return bad("dest");
        dest.distanceM = distance;
    } else {
        dest.country = shd::text(to, "country").toUpper();
        if (!shd::countryCode(dest.country)) return bad("dest");
        dest.region1 = shd::text(to, "region1_id");
        // "0" stands for no region, which takes() expects as empty.
        if (dest.region1 == QLatin1String("0")) dest.region1.clear();
        dest.postcode = shd::text(to, "postcode").trimmed();
    }
    Quote q;
    // The quote is skipped because a line whose amount did not fit has none set, and quote() would
    // price it from the SKU instead.
    if (tooBig) {
        q.ok = false;
        q.key = QStringLiteral("shop.bad_price");
    } else {
        q = quote(merchantid, delivery, lines, dest);
    }
    if (!q.badField.isEmpty())
        return shd::failure(q.key, QStringLiteral("The simulation cannot take its %1").arg(q.badField),
                            Json{{"field", toStd(q.badField)}});
    return SealedReply::success(quoteJson(q));
}

// The checkout.

std::optional<ShipPeer::CheckoutFee> ShipPeer::checkoutFee(const QString& sn, const QString& merchantid,
                                                           qint64 delivery, const QList<Line>& lines,
                                                           const QString& addressid) const {
    // Gives none when shipping templates have no say: an unknown delivery, no line with a matching
    // template, or lines that cannot be read.
    if (delivery != 1 && delivery != 2) return std::nullopt;
    std::optional<Dest> dest;
    // An address that is not in the buyer's book leaves the destination empty, and quote() then
    // falls back to the default fee.
    if (addresses && !addressid.isEmpty()) {
        for (const Json& a : addresses->bookOf(sn)) {
            if (shd::text(a, "addrid") != addressid) continue;
            Dest to;
            to.country = shd::text(a, "country").toUpper();
            to.region1 = shd::text(a, "region1_id");
            to.postcode = shd::text(a, "postcode").trimmed();
            bool latOk = false, lonOk = false;
            const double lat = shd::text(a, "lat").toDouble(&latOk), lon = shd::text(a, "lon").toDouble(&lonOk);
            // Coordinates are set as a pair or not at all, as a distance needs both.
            if (latOk && lonOk) to.at = std::pair{lat, lon};
            dest = to;
        }
    }
    const Quote q = quote(merchantid, delivery, lines, dest);
    if (!q.templated || !q.badField.isEmpty()) return std::nullopt;
    CheckoutFee out;
    // A refusal does not fail the checkout preview: the fee is 0 and the reason goes out as a
    // warning, which refusalOf() can turn into an error.
    out.fee = q.ok ? q.fee : 0;
    if (!q.ok)
        out.warnings.push_back(Json{{"key", toStd(q.key.mid(q.key.indexOf(QLatin1Char('.')) + 1))}, {"args", q.args}});
    // Reported for refused quotes as well, so a buyer outside the radius can see the distance. In
    // range includes the radius itself.
    if (delivery == 2 && q.distanceM)
        out.local = Json{{"distance_m", *q.distanceM}, {"in_range", *q.distanceM <= q.radiusM.value_or(0)}};
    return out;
}

// Finds the first warning that must stop an order and gives back its full key. Warnings carry the
// bare name, so "below_min_order" becomes "shop.below_min_order"; other warnings are passed over
// and "" means go ahead.
QString ShipPeer::refusalOf(const Json& preview) {
    static const QStringList blocking = {QStringLiteral("not_deliverable"), QStringLiteral("below_min_order"),
                                         QStringLiteral("bad_price")};
    for (const Json& s : shd::listAt(preview, "stores"))
        for (const Json& w : shd::listAt(s, "warnings"))
            if (blocking.contains(shd::text(w, "key"))) return QStringLiteral("shop.") + shd::text(w, "key");
    return {};
}

// Lists what could stop this product from shipping as its owner set it up. A slot whose template
// is not found adds no warning.
Json ShipPeer::warnsOf(const Json& record) const {
    const QString merchantid = shd::text(record, "merchantid");
    const Json& ship = shd::mapAt(record, "ship");
    Json out = Json::array();
    const Tpl* express = tpl(merchantid, shd::text(ship, "express"));
    const Tpl* local = tpl(merchantid, shd::text(ship, "local"));
    auto on = [](const Tpl* t) { return shd::whole(shd::at(t->record, "state")).value_or(1) == 1; };
    if (express && !on(express)) out.push_back("express_disabled");
    if (local && !on(local)) out.push_back("local_disabled");
    // Weight matters just to express templates priced by it, and a SKU that is not in state 1 is
    // not checked for one.
    if (express && shd::whole(shd::at(express->record, "calc")).value_or(1) == 2 &&
        shd::whole(shd::at(express->record, "kind")).value_or(1) != 2) {
        const Json& skus = shd::listAt(record, "skus");
        const bool missing = std::any_of(skus.begin(), skus.end(), [](const Json& k) {
            return shd::whole(shd::at(k, "state")).value_or(1) == 1 && shd::text(k, "weight_g").toLongLong() < 1;
        });
        if (missing) out.push_back("weight_missing");
    }
    return out;
}

// Calls.

SealedReply ShipPeer::answer(const QString& path, const SealedCall& call) {
    // Counted before any check, so refused calls are included.
    m_posts[path] += 1;
    if (m_shop->featureOff)
        return shd::failure(QStringLiteral("feature.off"), QStringLiteral("The shop is switched off"));
    if (call.session.guest())
        return shd::failure(QStringLiteral("shop.login_required"), QStringLiteral("Sign in first"));
    const Json body = call.body.is_object() ? call.body : Json::object();
    // Kept before store and permission are checked, so those refusals are recorded too, while
    // saves by guests or with the shop off are not.
    if (path.endsWith(QLatin1String("/save"))) saveBodies << body;
    const QString merchantid = shd::text(body, "merchantid");
    if (!knownStore(merchantid)) return shd::failure(QStringLiteral("shop.not_found"), QStringLiteral("No such store"));
    // Simulating changes nothing, so the right to read is enough for it.
    const bool write = path.endsWith(QLatin1String("/save")) || path.endsWith(QLatin1String("/delete"));
    if (!(write ? mayWrite(merchantid, call.session.sn) : mayRead(merchantid, call.session.sn)))
        return shd::failure(QStringLiteral("shop.no_permission"),
                            QStringLiteral("You may not manage this store's shipping"));
    if (path.endsWith(QLatin1String("/list"))) return list(body);
    if (path.endsWith(QLatin1String("/save"))) return save(body);
    if (path.endsWith(QLatin1String("/delete"))) return remove(body);
    return simulate(body);
}

void ShipPeer::install(TestPeer& api) {
    for (const QString& path : shd::kPaths)
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            // The handler captures this, so the peer has to outlive the server it is installed on.
            SealedReply reply = answer(path, call);
            // Read at each call, so a test can change the shop's latency after installing.
            reply.holdMs = m_shop->latencyMs;
            return reply;
        });
}

}  // namespace zk::peer
