/*
 * Answers the price-list, price-rule, simulation and SKU calls of the test marketplace, and prices
 * single lines for callers inside the process. install() routes every path to answer(), which
 * checks session, store and staff places before it hands the body to one handler. The handlers
 * share one ShopPriceBook per merchant, and each save checks the whole body before it changes that
 * book. Editors must send back the version they read, otherwise they get shop.conflict. price()
 * and simulate() take the same road: skusOf() merges catalogue and merchant record into SKU facts,
 * askOf() turns them into an ask, and shop_price_engine::breakdown() computes the result from the
 * stored book.
 */
#include "peer/shop_price_peer.h"

#include "core/net/response_code.h"
#include "peer/shop_merchant_peer.h"
#include "peer/shop_peer.h"
#include "peer/shop_product_peer.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace zk::peer {

namespace shop_price_peer_detail {

// These paths carry no /api/v1 prefix; install() puts it in front when it registers them. The call
// counter m_posts and the scripted failures in failNext are keyed by the bare form as well.
const QString kList = QStringLiteral("/shop/pricelist/list");
const QString kListSave = QStringLiteral("/shop/pricelist/save");
const QString kListDelete = QStringLiteral("/shop/pricelist/delete");
const QString kItems = QStringLiteral("/shop/pricelist/items");
const QString kItemsSave = QStringLiteral("/shop/pricelist/items_save");
const QString kRules = QStringLiteral("/shop/pricerule/list");
const QString kRuleSave = QStringLiteral("/shop/pricerule/save");
const QString kRuleDelete = QStringLiteral("/shop/pricerule/delete");
const QString kSimulate = QStringLiteral("/shop/price/simulate");
const QString kSkus = QStringLiteral("/shop/product/skus");

// Reads a value as text whatever its JSON type, so an id or version sent as 7 or as "7" compares
// equal. A missing key, a null and a map that is no object all come back as the empty string.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// Only true and the integer 1 count as set; the text "1" or "true" reads as false.
bool flag(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end()) return false;
    return (it->is_boolean() && it->get<bool>()) || (it->is_number_integer() && it->get<qint64>() == 1);
}

// A null counts as absent. Callers test this before they use the const operator[], which must not
// be given a missing key.
bool has(const Json& map, const char* key) { return map.is_object() && map.contains(key) && !map[key].is_null(); }

// A whole number as a JSON integer or a text of digits; none for anything else.
std::optional<qint64> whole(const Json& v) {
    if (v.is_number_integer()) return v.get<qint64>();
    // The limit of 18 digits keeps toLongLong() within 64 bits, so a matching text cannot
    // overflow.
    static const QRegularExpression re(QStringLiteral("^-?\\d{1,18}$"));
    if (v.is_string() && re.match(toQString(v.get<std::string>())).hasMatch()) return toQString(v.get<std::string>()).toLongLong();
    return std::nullopt;
}

// Keeps two cases apart: a missing or null key gives the default, a value that is present but no
// whole number gives nullopt. Callers that need the key pass a default outside their range, such
// as -1, so that leaving it out fails the range check.
std::optional<qint64> wholeAt(const Json& map, const char* key, qint64 absent) {
    if (!has(map, key)) return absent;
    return whole(map[key]);
}

// Money and points travel as digit texts (a JSON integer is taken too).
std::optional<QString> digits(const Json& v, int most) {
    // A JSON integer goes through its printed form, so -5 is refused for its minus sign just like
    // the text "-5". A fraction, boolean or other type leaves the text empty and is refused below.
    const QString t = v.is_number_unsigned() || v.is_number_integer() ? toQString(v.dump()) : v.is_string() ? toQString(v.get<std::string>()) : QString();
    static const QRegularExpression re(QStringLiteral("^\\d+$"));
    // The length is measured before leading zeros go, so "007" uses three of the permitted digits.
    if (t.isEmpty() || t.size() > most || !re.match(t).hasMatch()) return std::nullopt;
    // Brings equal amounts to one spelling: "0050" becomes "50" and "000" becomes "0". The last
    // digit always stays, which lets callers find zero by comparing with "0".
    QString bare = t;
    while (bare.size() > 1 && bare.startsWith(QLatin1Char('0'))) bare.remove(0, 1);
    return bare;
}

// A null element becomes an empty string instead of being skipped, so callers can still notice and
// refuse it. Anything but an array gives an empty list.
QStringList texts(const Json& v) {
    QStringList out;
    if (v.is_array())
        for (const Json& e : v) out << (e.is_string() ? toQString(e.get<std::string>()) : e.is_null() ? QString() : toQString(e.dump()));
    return out;
}

Json strings(const QStringList& list) {
    Json out = Json::array();
    for (const QString& s : list) out.push_back(toStd(s));
    return out;
}

// Without a message the key itself serves as the message.
SealedReply failure(const QString& key, const QString& message = {}) {
    return SealedReply::failure(ResponseCode::customError, key, message.isEmpty() ? key : message);
}

// The path in the reply's value names the refused field, for example items[3].price, so that an
// editor can point at it.
SealedReply bad(const QString& path, const QString& message) {
    SealedReply r = failure(QStringLiteral("shop.bad_price"), message);
    r.map["value"] = Json{{"path", toStd(path)}};
    return r;
}

// Takes the part before the underscore, so "zh_CN" reads as zh. A missing header or any language
// other than zh and ms falls back to en.
QString langOf(const SealedCall& call) {
    const QString lang = QString::fromUtf8(call.request.header("lang")).section(QLatin1Char('_'), 0, 0).toLower();
    return lang == QLatin1String("zh") || lang == QLatin1String("ms") ? lang : QStringLiteral("en");
}

// Tries the wanted language first, then en, zh and ms in that order. A label of blanks alone
// counts as missing, and the result is empty when no language has one.
QString labelIn(const Json& labels, const QString& lang) {
    for (const QString& l : {lang, QStringLiteral("en"), QStringLiteral("zh"), QStringLiteral("ms")}) {
        const QString t = text(labels, l.toLatin1().constData()).trimmed();
        if (!t.isEmpty()) return t;
    }
    return {};
}

// A name of 1 to 32 code points without control characters.
bool nameOk(const QString& name, bool mayBeEmpty) {
    static const QRegularExpression control(QStringLiteral("[\\x{0}-\\x{1F}\\x{7F}]"));
    if (name.isEmpty()) return mayBeEmpty;
    // toUcs4() counts a character outside the basic plane once, although QString stores it as two
    // units; size() on the name itself would count it twice.
    return name.toUcs4().size() <= 32 && !control.match(name).hasMatch();
}

// The pattern fixes the width and QDate refuses days that do not exist, such as 2023-02-30. With
// year, month and day zero-padded in that order, condError() can compare two dates as plain text.
bool dateOk(const QString& t) {
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return re.match(t).hasMatch() && QDate::fromString(t, QStringLiteral("yyyy-MM-dd")).isValid();
}

// The cursor is the letter o and the offset of the next row, empty after the last page. With 250
// rows in pages of 100 the cursors are "o100", "o200" and "". items() reads them back.
QString cursorOf(qsizetype end, qsizetype size) { return end < size ? QStringLiteral("o") + QString::number(end) : QString(); }

// Why a condition cannot be kept; "" when it can. Kinds this server does not know are kept as sent.
QString condError(const Json& c, const QStringList& locations) {
    // The condition must be a JSON object, since value() throws on anything else; saveRule()
    // checks that first.
    const QString t = text(c, "t");
    // Checks an array of whole numbers within lo and hi. A missing key arrives as null and fails
    // the array test.
    auto ints = [&](const char* key, qint64 lo, qint64 hi, bool nonEmpty) {
        const Json v = c.value(key, Json());
        if (!v.is_array() || (nonEmpty && v.empty())) return false;
        return std::all_of(v.begin(), v.end(), [&](const Json& e) {
            const std::optional<qint64> n = whole(e);
            return n && *n >= lo && *n <= hi;
        });
    };
    if (t == QLatin1String("tier")) {
        // An upper rank of 0 is exempt from the comparison with the lower one: ranks 5 and 0 pass,
        // ranks 5 and 3 do not. All three keys may be left out and then read as 0.
        const std::optional<qint64> lo = wholeAt(c, "rank_min", 0), hi = wholeAt(c, "rank_max", 0), pro = wholeAt(c, "pro", 0);
        if (!ints("types", 1, 4, true)) return QStringLiteral("tier: a user type 1 to 4 at least");
        if (!lo || !hi || *lo < 0 || *lo > 10 || *hi < 0 || *hi > 10 || (*hi > 0 && *hi < *lo))
            return QStringLiteral("tier: ranks 0 to 10, the upper not below the lower");
        if (!pro || *pro < -1 || *pro > 1) return QStringLiteral("tier: pro is -1, 0 or 1");
        return {};
    }
    if (t == QLatin1String("qty")) {
        static const QRegularExpression re(QStringLiteral("^\\d{1,7}(\\.\\d{1,3})?$"));
        // One bound may be missing, which leaves that side open, but not both.
        const QString lo = text(c, "min"), hi = text(c, "max");
        if ((lo.isEmpty() && hi.isEmpty()) || (!lo.isEmpty() && !re.match(lo).hasMatch()) || (!hi.isEmpty() && !re.match(hi).hasMatch()))
            return QStringLiteral("qty: a bound of up to 7 digits and 3 decimals");
        // Dereferencing milli() relies on the pattern above having matched both bounds; without
        // that test a malformed bound could give an empty optional here.
        if (!lo.isEmpty() && !hi.isEmpty() && *shop_price_engine::milli(lo) > *shop_price_engine::milli(hi))
            return QStringLiteral("qty: the lower bound above the upper");
        return {};
    }
    if (t == QLatin1String("week")) {
        const Json segs = c.value("seg", Json());
        if (!segs.is_array() || segs.empty()) return QStringLiteral("week: a segment at least");
        for (const Json& s : segs) {
            // Missing keys read as -1, which falls outside each range below. The end may lie past
            // the last minute of the day, up to 1440 minutes after the start: a start of 1320
            // (22:00) with an end of 1560 passes and reaches 02:00 on the next day. An end equal
            // to the start is refused.
            const std::optional<qint64> d = wholeAt(s, "d", -1), from = wholeAt(s, "s", -1), to = wholeAt(s, "e", -1);
            if (!d || !from || !to || *d < 1 || *d > 7 || *from < 0 || *from > 1439 || *to <= *from || *to > *from + 1440)
                return QStringLiteral("week: a segment is a weekday 1 to 7, a start minute and an end after it");
        }
        return {};
    }
    if (t == QLatin1String("date")) {
        // A list of dates takes precedence: when it has entries, from and to are not looked at. An
        // empty or missing list leads on to the range, where both days are required and may be the
        // same.
        const QStringList list = texts(c.value("list", Json()));
        if (!list.isEmpty()) return std::all_of(list.begin(), list.end(), dateOk) ? QString() : QStringLiteral("date: a date is yyyy-mm-dd");
        const QString from = text(c, "from"), to = text(c, "to");
        if (!dateOk(from) || !dateOk(to) || from > to) return QStringLiteral("date: a range from a first to a last day");
        return {};
    }
    if (t == QLatin1String("use_week")) return ints("days", 1, 7, true) ? QString() : QStringLiteral("use_week: a weekday 1 to 7 at least");
    if (t == QLatin1String("channel")) {
        const Json ch = c.value("ch", Json());
        const bool ok = ch.is_array() && !ch.empty() && std::all_of(ch.begin(), ch.end(), [](const Json& e) {
            const std::optional<qint64> n = whole(e);
            // Each entry has to be one of the single values. Channels 1 and 2 are given as two
            // entries; a 3 for both is refused.
            return n && QList<qint64>{1, 2, 4, 8, 16, 32}.contains(*n);
        });
        return ok ? QString() : QStringLiteral("channel: values of 1, 2, 4, 8, 16 and 32");
    }
    if (t == QLatin1String("location")) {
        // An empty list is refused, as is any id that the store does not have at the time of the
        // save.
        const QStringList ids = texts(c.value("ids", Json()));
        const bool ok = !ids.isEmpty() && std::all_of(ids.begin(), ids.end(), [&](const QString& id) { return locations.contains(id); });
        return ok ? QString() : QStringLiteral("location: locations of the store");
    }
    return {};
}

const QStringList kActions = {"set", "pct", "minus", "plus", "points_set", "points_pct"};

// The action as kept: its kind and its one value key.
std::optional<Json> actionOf(const Json& a) {
    // Builds a new object with the kind and its value alone, so other keys in the request never
    // reach the stored rule. An action that is no object has no kind and is refused at the next
    // test.
    const QString kind = text(a, "a");
    if (!kActions.contains(kind)) return std::nullopt;
    if (kind == QLatin1String("pct") || kind == QLatin1String("points_pct")) {
        const std::optional<qint64> bp = has(a, "bp") ? whole(a["bp"]) : std::nullopt;
        // Basis points: 9500 is 95 percent, and the upper limit of 100000 is ten times the price.
        // Zero is refused.
        if (!bp || *bp < 1 || *bp > 100000) return std::nullopt;
        return Json{{"a", toStd(kind)}, {"bp", *bp}};
    }
    // Each kind keeps its value under its own key: price for set, points for points_set, amount
    // for minus and plus. Points may have 15 digits, money 19.
    const char* key = kind == QLatin1String("set") ? "price" : kind == QLatin1String("points_set") ? "points" : "amount";
    const std::optional<QString> v = has(a, key) ? digits(a[key], kind == QLatin1String("points_set") ? 15 : 19) : std::nullopt;
    if (!v) return std::nullopt;
    return Json{{"a", toStd(kind)}, {key, toStd(*v)}};
}

}  // namespace shop_price_peer_detail

namespace price_peer_detail = shop_price_peer_detail;

// install() registers whatever stands here. A new path also needs its own branch in answer(),
// because the last return there treats every path left over as the SKU call.
const QStringList& ShopPricePeer::paths() {
    namespace d = price_peer_detail;
    static const QStringList all = {d::kList,  d::kListSave,   d::kListDelete, d::kItems,    d::kItemsSave,
                                    d::kRules, d::kRuleSave,   d::kRuleDelete, d::kSimulate, d::kSkus};
    return all;
}

// A clock set in nowMs replaces the system's, so a test can choose the moment at which time-bound
// rules are priced.
qint64 ShopPricePeer::now() const { return nowMs ? nowMs() : QDateTime::currentMSecsSinceEpoch(); }

// A second call for the same person and store replaces the earlier places instead of adding to
// them.
void ShopPricePeer::addLocationStaff(const QString& sn, const QString& merchantid, const QStringList& locations) {
    m_staff[sn][merchantid] = locations;
}

// Nullopt means that no entry exists for this person in this store; an entry with no places comes
// back as an empty list.
std::optional<QStringList> ShopPricePeer::staffLocations(const QString& sn, const QString& merchantid) const {
    const auto it = m_staff.constFind(sn);
    if (it == m_staff.constEnd() || !it->contains(merchantid)) return std::nullopt;
    return it->value(merchantid);
}

// Creates an empty book on first use, so writers need no separate step for a new store.
ShopPriceBook& ShopPricePeer::bookOf(const QString& merchantid) { return m_books[merchantid]; }

// Readers share one static empty book for a store without prices, so a lookup adds no entry and
// the returned reference stays valid in that case too.
const ShopPriceBook& ShopPricePeer::book(const QString& merchantid) const {
    static const ShopPriceBook empty;
    const auto it = m_books.constFind(merchantid);
    return it == m_books.constEnd() ? empty : *it;
}

// The places that saveList(), saveRule() and simulate() accept for a store.
QStringList ShopPricePeer::locationsOf(const QString& merchantid) const {
    QStringList out;
    for (const ShopPeer::Store& s : m_market->stores())
        if (s.merchantid == merchantid) out << s.locationid;
    // The owner's store keeps three more places (the product editor's location list).
    if (merchantid == QLatin1String(ShopProductPeer::kOwnStore)) out << QStringLiteral("2") << QStringLiteral("3") << QStringLiteral("4");
    return out;
}

QString ShopPricePeer::zoneOf(const QString& merchantid, const QString& locationid) const {
    return m_market->stock.zoneOf(merchantid, locationid);
}

// Joins two sources: the published product in the catalogue and the merchant's own record of it.
// When both exist, the catalogue decides which SKUs there are and their base price, and the record
// adds labels, points, list price and state. With the record alone, its draft is priced. With
// neither, the list is empty.
QList<ShopPricePeer::SkuFacts> ShopPricePeer::skusOf(const QString& merchantid, const QString& productid,
                                                     const QString& lang) const {
    namespace d = price_peer_detail;
    QList<SkuFacts> out;
    const ShopPeer::Product* p = m_market->product(merchantid, productid);
    // A product that is gone counts as unpublished from here on, so the merchant's record, if
    // there is one, supplies the facts.
    if (p && m_market->gone(*p)) p = nullptr;
    // The merchant's records are taken over from the catalogue at their first call; until then they add nothing.
    const ShopMerchantPeer::Item* held = m_merchant->m_seeded ? m_merchant->item(merchantid, productid) : nullptr;
    if (!p && !held) return out;
    QStringList categories;
    // Climbs from the product's category to its ancestors, nearest first. An unknown id leaves the
    // parent empty and ends the climb, and the limit of eight entries stops it should the parents
    // ever form a loop.
    for (QString at = p ? p->category : d::text(held->record, "category"); !at.isEmpty() && categories.size() < 8;) {
        categories << at;
        QString parent;
        for (const ShopPeer::Category& c : m_market->categories())
            if (c.id == at) parent = c.parent;
        at = parent;
    }
    // An empty object stands in for a missing record, so the lookups below need no null test and
    // simply find nothing.
    const Json record = held ? held->record : Json::object();
    const QStringList sections = d::texts(record.value("sections", Json::array()));
    // The variant options' value names, by dimension and value id.
    QHash<QString, QString> names;
    for (const Json& dim : record.value("specs", Json::array()))
        for (const Json& v : dim.value("values", Json::array()))
            names.insert(d::text(dim, "dimid") + QLatin1Char(':') + d::text(v, "valid"), d::labelIn(v.value("name", Json::object()), lang));
    // Adds what only the merchant's record knows. It leaves id, currency and base price alone,
    // since those come from different sources for a published product and for a draft.
    auto fill = [&](SkuFacts& f, const Json& sku) {
        QStringList spec;
        const Json given = sku.value("spec", Json::object());
        for (auto it = given.begin(); given.is_object() && it != given.end(); ++it)
            spec << names.value(toQString(it.key()) + QLatin1Char(':') + (it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump())));
        // A value whose name is unknown gave an empty text; dropping it avoids a stray separator
        // in a label such as "M / Dark".
        spec.removeAll(QString());
        f.spec = spec.join(QStringLiteral(" / "));
        if (d::has(sku, "points")) f.points = d::text(sku, "points");
        if (d::has(sku, "list_price")) f.listPrice = d::text(sku, "list_price");
        // A missing state means 1, on sale, while an unreadable one becomes 0. items() lists the
        // SKUs in state 1 alone.
        f.state = d::wholeAt(sku, "state", 1).value_or(0);
    };
    // Holds the facts that every SKU of the product shares. The catalogue's title wins over the
    // record's when the product is published.
    auto base = [&](SkuFacts f) {
        f.productid = productid;
        f.categories = categories;
        f.sections = sections;
        f.title = p ? p->title.in(lang) : d::labelIn(record.value("title", Json::object()), lang);
        return f;
    };
    if (p) {
        // What the storefront sells at: the published SKUs, with the merchant's points and list prices.
        for (const ShopPeer::Sku& k : p->skus) {
            SkuFacts f = base({});
            f.skuid = k.skuid;
            f.currency = p->currency;
            // The price comes from the catalogue and fill() does not replace it, so a different
            // price in the merchant's record has no effect on a published product.
            f.base = k.price;
            for (const Json& sku : record.value("skus", Json::array()))
                if (d::text(sku, "skuid") == k.skuid) fill(f, sku);
            // A product the merchant never saved names its sizes in the catalogue.
            if (f.spec.isEmpty() && p->specs.is_array() && !p->specs.empty())
                for (const Json& v : p->specs[0].value("values", Json::array()))
                    if (d::text(v, "valid") == k.spec) f.spec = d::text(v, "name");
            out.append(f);
        }
        // Returning here leaves out SKUs that stand only in the merchant's record as long as the
        // product is published.
        return out;
    }
    // A product not on sale yet prices as its draft would.
    for (const Json& sku : record.value("skus", Json::array())) {
        SkuFacts f = base({});
        f.skuid = d::text(sku, "skuid");
        f.currency = d::text(record, "currency");
        // Without a published product there is no catalogue price, so the draft's own price is the
        // base.
        f.base = d::text(sku, "price");
        fill(f, sku);
        out.append(f);
    }
    return out;
}

std::optional<ShopPricePeer::SkuFacts> ShopPricePeer::skuOf(const QString& merchantid, const QString& productid,
                                                           const QString& skuid, const QString& lang) const {
    // An exact id goes first. An empty id or "0" is accepted for a product with a single SKU; with
    // two sizes it stays ambiguous and gives nullopt.
    const QList<SkuFacts> all = skusOf(merchantid, productid, lang);
    for (const SkuFacts& f : all)
        if (f.skuid == skuid) return f;
    // "0" names the only SKU of a product that has one.
    if ((skuid.isEmpty() || skuid == QLatin1String("0")) && all.size() == 1) return all.first();
    return std::nullopt;
}

// Fills in the SKU's side alone. Quantity, place, buyer and moment keep the defaults of
// ShopPriceAsk, one unit for a guest online at time 0, until price() or simulate() sets them. A
// new caller has to do the same.
ShopPriceAsk ShopPricePeer::askOf(const QString& merchantid, const SkuFacts& sku) const {
    Q_UNUSED(merchantid);
    ShopPriceAsk ask;
    ask.productid = sku.productid;
    ask.skuid = sku.skuid;
    ask.categories = sku.categories;
    ask.sections = sku.sections;
    ask.currency = sku.currency;
    ask.base = sku.base;
    ask.points = sku.points;
    ask.listPrice = sku.listPrice;
    return ask;
}

// Nullopt means that the SKU could not be found. A found SKU always goes through the engine with
// the merchant's current book, so a saved list or rule shows in the next call.
std::optional<Json> ShopPricePeer::price(const Line& line) const {
    const std::optional<SkuFacts> sku = skuOf(line.merchantid, line.productid, line.skuid, line.lang);
    if (!sku) return std::nullopt;
    ShopPriceAsk ask = askOf(line.merchantid, *sku);
    // A base given with the line replaces the SKU's price before lists and rules apply to it.
    if (line.base) ask.base = *line.base;
    ask.qtyMilli = line.qtyMilli;
    ask.locationid = line.locationid;
    ask.channel = 1;  // the app
    // No sn means a guest. A signed-in buyer without an entry in buyers counts as an ordinary
    // member: type 1, rank 0, not pro.
    ask.buyer = line.sn.isEmpty() ? ShopPriceBuyer{} : buyers.value(line.sn, ShopPriceBuyer{false, 1, 0, false});
    ask.atMs = now();
    ask.zone = zoneOf(line.merchantid, line.locationid);
    ask.lang = line.lang;
    ask.adds = line.adds;
    return shop_price_engine::breakdown(ask, book(line.merchantid));
}

QString ShopPricePeer::unitPrice(const QString& merchantid, const QString& productid, const QString& skuid,
                                 const QString& locationid, const QString& sn) const {
    // 1000 thousandths are one unit, without picks and without a base of its own. An unknown SKU
    // gives the empty string.
    const std::optional<Json> b = price(Line{merchantid, productid, skuid, locationid, 1000, sn, Json::array(), std::nullopt});
    return b ? toQString(b->value("unit_price", std::string())) : QString();
}

Json ShopPricePeer::listJson(const ShopPriceListRec& l) const {
    // Counts the rows that set a price or points of their own. An empty row has the same effect as
    // none, because its SKU follows the list.
    qint64 rows = 0;
    for (const ShopPriceItemRow& r : l.items)
        if (r.price || r.points) ++rows;
    return Json{{"plid", toStd(l.plid)},        {"name", toStd(l.name)},   {"adjust_bp", l.adjustBp},
                {"round_to", toStd(l.roundTo)}, {"state", l.state},        {"version", std::to_string(l.version)},
                {"locations", price_peer_detail::strings(l.locations)}, {"rows", rows}};
}

// Copies the stored rule and adds name_text, the name in the reader's language. That key is
// derived for the answer and must not get into the book, which is why otherStaffSavesRule() erases
// it.
Json ShopPricePeer::ruleJson(const Json& rule, const QString& lang) const {
    Json out = Json::object();
    for (auto it = rule.begin(); it != rule.end(); ++it) {
        out[it.key()] = it.value();
        if (it.key() == "name") out["name_text"] = toStd(price_peer_detail::labelIn(it.value(), lang));
    }
    return out;
}

std::optional<Json> ShopPricePeer::list(const QString& merchantid, const QString& plid) const {
    for (const ShopPriceListRec& l : book(merchantid).lists)
        if (l.plid == plid) return listJson(l);
    return std::nullopt;
}

std::optional<Json> ShopPricePeer::rule(const QString& merchantid, const QString& ruleid) const {
    for (const Json& r : book(merchantid).rules)
        if (price_peer_detail::text(r, "ruleid") == ruleid) return ruleJson(r, QStringLiteral("en"));
    return std::nullopt;
}

// Plays a colleague's save that happens while an editor is open. The edit works on the list's JSON
// form, which is read back without the checks of saveList(). The raised version then makes the
// editor's own save end in shop.conflict. The list's SKU rows are not touched. False means that no
// such list exists.
bool ShopPricePeer::otherStaffSavesList(const QString& merchantid, const QString& plid, const std::function<void(Json&)>& edit) {
    namespace d = price_peer_detail;
    for (ShopPriceListRec& l : bookOf(merchantid).lists) {
        if (l.plid != plid) continue;
        Json j = listJson(l);
        if (edit) edit(j);
        l.name = d::text(j, "name");
        // An unreadable number keeps the old value here. Locations differ: if the edit removes
        // that key, the list ends up bound to no place.
        l.adjustBp = d::wholeAt(j, "adjust_bp", l.adjustBp).value_or(l.adjustBp);
        l.roundTo = d::text(j, "round_to").isEmpty() ? l.roundTo : d::text(j, "round_to");
        l.state = d::wholeAt(j, "state", l.state).value_or(l.state);
        l.locations = d::texts(j.value("locations", Json::array()));
        l.version += 1;
        return true;
    }
    return false;
}

bool ShopPricePeer::otherStaffDeletesList(const QString& merchantid, const QString& plid) {
    return bookOf(merchantid).lists.removeIf([&](const ShopPriceListRec& l) { return l.plid == plid; }) > 0;
}

bool ShopPricePeer::otherStaffSavesRule(const QString& merchantid, const QString& ruleid, const std::function<void(Json&)>& edit) {
    namespace d = price_peer_detail;
    for (Json& r : bookOf(merchantid).rules) {
        if (d::text(r, "ruleid") != ruleid) continue;
        // The edit gets a copy, and the new version is counted from the stored rule, so whatever
        // the edit writes into version is overwritten.
        Json j = r;
        if (edit) edit(j);
        j.erase("name_text");
        j["version"] = std::to_string(d::text(r, "version").toLongLong() + 1);
        r = j;
        return true;
    }
    return false;
}

bool ShopPricePeer::otherStaffDeletesRule(const QString& merchantid, const QString& ruleid) {
    return bookOf(merchantid).rules.removeIf([&](const Json& r) { return price_peer_detail::text(r, "ruleid") == ruleid; }) > 0;
}

SealedReply ShopPricePeer::lists(const QString& merchantid, const Who& who) const {
    Json out = Json::array();
    for (const ShopPriceListRec& l : book(merchantid).lists) {
        // A location staff member reads the lists that touch one of their locations.
        const bool touches = std::any_of(l.locations.begin(), l.locations.end(), [&](const QString& id) { return who.locations.contains(id); });
        // A list bound to no place touches nobody's locations, so the owner alone sees it.
        if (who.owner || touches) out.push_back(listJson(l));
    }
    return SealedReply::success(Json{{"lists", out}});
}

// Creates or changes a list. The checks run in a fixed order: existence, permission, version, then
// the fields. Nothing is written until all have passed, so a refused save leaves the lists as they
// were.
SealedReply ShopPricePeer::saveList(const QString& merchantid, const Json& body, const Who& who) {
    namespace d = price_peer_detail;
    const QString plid = d::text(body, "plid");
    // An empty plid or "0" asks for a new list. In that case held must not be dereferenced, so
    // each use of it below depends on fresh being false.
    const bool fresh = plid.isEmpty() || plid == QLatin1String("0");
    QList<ShopPriceListRec>& all = bookOf(merchantid).lists;
    const auto held = std::find_if(all.begin(), all.end(), [&](const ShopPriceListRec& l) { return l.plid == plid; });
    // A list deleted meanwhile is an outdated copy too: the editor finds it gone when it reloads.
    if (!fresh && held == all.end()) return d::failure(QStringLiteral("shop.conflict"), QStringLiteral("The price list is gone"));
    const QString locationid = d::text(body, "locationid");
    if (!who.owner) {
        // Staff of some locations change a list bound to one of them alone, and only its adjustment and rounding.
        if (fresh || d::has(body, "locations") || !who.locations.contains(locationid) || held->locations != QStringList{locationid})
            return d::failure(QStringLiteral("shop.no_permission"));
    }
    // Compared as text, so the version may arrive as a number or as digits. It comes after the
    // permission test, so staff without rights get that answer and not a conflict.
    if (!fresh && d::text(body, "version") != QString::number(held->version)) return d::failure(QStringLiteral("shop.conflict"));

    const QString name = d::text(body, "name").trimmed();
    if (!d::nameOk(name, false)) return d::bad(QStringLiteral("name"), QStringLiteral("A name of 1 to 32 characters"));
    // The default of -1 makes the adjustment a required field, as it fails the range of 5000 to
    // 30000.
    const std::optional<qint64> bp = d::wholeAt(body, "adjust_bp", -1);
    if (!bp || *bp < 5000 || *bp > 30000) return d::bad(QStringLiteral("adjust_bp"), QStringLiteral("An adjustment of 50 % to 300 %"));
    const std::optional<QString> round = d::has(body, "round_to") ? d::digits(body["round_to"], 16) : std::nullopt;
    // digits() has already reduced "000" to "0", so this one comparison catches every spelling of
    // zero. Prices are rounded to a multiple of this unit, which makes no sense for zero.
    if (!round || *round == QLatin1String("0")) return d::bad(QStringLiteral("round_to"), QStringLiteral("A rounding unit of one minor unit or more"));
    const std::optional<qint64> state = d::wholeAt(body, "state", fresh ? 1 : held->state);
    if (!state || (*state != 0 && *state != 1)) return d::bad(QStringLiteral("state"), QStringLiteral("State 0 or 1"));
    // Leaving locations out keeps the present binding, while an empty array removes it.
    QStringList locations = fresh ? QStringList() : held->locations;
    if (d::has(body, "locations")) {
        const QStringList known = locationsOf(merchantid);
        if (!body["locations"].is_array()) return d::bad(QStringLiteral("locations"), QStringLiteral("A list of locations"));
        locations.clear();
        for (const QString& id : d::texts(body["locations"])) {
            if (!known.contains(id)) return d::bad(QStringLiteral("locations"), QStringLiteral("No location %1 in the store").arg(id));
            // A place named twice is kept once. The staff check compares with a list of exactly
            // one place and would fail on a repeated id.
            if (!locations.contains(id)) locations << id;
        }
    }
    // Staff have to send the name too, since it is required, so it is compared with the stored one
    // instead of being forbidden. held is valid here because staff were turned away from new lists
    // above.
    if (!who.owner && (name != held->name || *state != held->state))
        return d::failure(QStringLiteral("shop.no_permission"));

    ShopPriceListRec* l = nullptr;
    if (fresh) {
        all.append(ShopPriceListRec{});
        l = &all.last();
        // The id is drawn only now, so a refused save uses none. Rules draw from the same counter,
        // which keeps a list and a rule from sharing an id.
        l->plid = QString::number(m_nextId++);
        // Starts at 0 so that the common increment below gives a new list version 1.
        l->version = 0;
    } else {
        l = &*held;
    }
    l->name = name;
    l->adjustBp = *bp;
    l->roundTo = *round;
    l->state = *state;
    l->locations = locations;
    l->version += 1;
    return SealedReply::success(Json{{"plid", toStd(l->plid)}, {"version", std::to_string(l->version)}});
}

// The list's own SKU prices go with it. Staff cannot get here, because answer() admits them to
// neither delete path.
SealedReply ShopPricePeer::deleteList(const QString& merchantid, const Json& body) {
    namespace d = price_peer_detail;
    QList<ShopPriceListRec>& all = bookOf(merchantid).lists;
    const QString plid = d::text(body, "plid");
    const auto held = std::find_if(all.begin(), all.end(), [&](const ShopPriceListRec& l) { return l.plid == plid; });
    if (held == all.end()) return d::failure(QStringLiteral("shop.conflict"), QStringLiteral("The price list is gone"));
    if (d::text(body, "version") != QString::number(held->version)) return d::failure(QStringLiteral("shop.conflict"));
    all.erase(held);
    return SealedReply::success(Json::object());
}

SealedReply ShopPricePeer::items(const QString& merchantid, const Json& body, const Who& who, const QString& lang) const {
    namespace d = price_peer_detail;
    const QString plid = d::text(body, "plid"), productid = d::text(body, "productid");
    const QList<ShopPriceListRec>& all = book(merchantid).lists;
    const auto l = std::find_if(all.begin(), all.end(), [&](const ShopPriceListRec& x) { return x.plid == plid; });
    if (l == all.end()) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("The price list is gone"));
    // One shared place is enough for reading. saveItems() asks for more: the list must be bound to
    // that single place.
    if (!who.owner && std::none_of(l->locations.begin(), l->locations.end(), [&](const QString& id) { return who.locations.contains(id); }))
        return d::failure(QStringLiteral("shop.no_permission"));
    QList<Json> rows;
    // Has to run before the loop, which walks the merchant's records; skusOf() also looks at them
    // only once they are seeded.
    m_merchant->seedOnce();
    for (const ShopMerchantPeer::Item& item : m_merchant->m_items) {
        if (item.merchantid != merchantid || (!productid.isEmpty() && item.productid != productid)) continue;
        for (const SkuFacts& f : skusOf(merchantid, item.productid, lang)) {
            if (f.state != 1) continue;
            // A SKU without a row gives an empty one, and its price and points are sent as null.
            // The client can then show the follow price beside the base.
            const ShopPriceItemRow own = l->items.value(f.skuid);
            rows.append(Json{{"skuid", toStd(f.skuid)},
                             {"productid", toStd(f.productid)},
                             {"title", toStd(f.title)},
                             {"spec_label", toStd(f.spec)},
                             {"base", toStd(f.base)},
                             {"follow", toStd(shop_price_engine::follow(f.base, *l))},
                             {"price", own.price ? Json(toStd(*own.price)) : Json(nullptr)},
                             {"points", own.points ? Json(toStd(*own.points)) : Json(nullptr)}});
        }
    }
    const QString after = d::text(body, "after");
    // A cursor without the letter o, or with something other than a number after it, starts at the
    // first row. A negative offset is raised to 0 below.
    const qsizetype from = after.startsWith(QLatin1Char('o')) ? after.mid(1).toLongLong() : 0;
    const qsizetype limit = std::clamp<qint64>(d::wholeAt(body, "limit", 100).value_or(100), 1, 100);
    Json page = Json::array();
    // An offset past the end gives an empty page and an empty cursor: with 250 rows and "o500",
    // end is 250 and the loop does not run.
    const qsizetype end = std::min(rows.size(), std::max<qsizetype>(0, from) + limit);
    for (qsizetype k = std::max<qsizetype>(0, from); k < end; ++k) page.push_back(rows[k]);
    return SealedReply::success(Json{{"items", page}, {"next", toStd(d::cursorOf(end, rows.size()))}});
}

// Works in two passes: the first checks every row and collects the changes, the second applies
// them, so one bad row leaves the list untouched. The list's version is neither checked nor
// raised, so a list editor opened earlier can still save.
SealedReply ShopPricePeer::saveItems(const QString& merchantid, const Json& body, const Who& who) {
    namespace d = price_peer_detail;
    const QString plid = d::text(body, "plid");
    QList<ShopPriceListRec>& all = bookOf(merchantid).lists;
    const auto l = std::find_if(all.begin(), all.end(), [&](const ShopPriceListRec& x) { return x.plid == plid; });
    if (l == all.end()) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("The price list is gone"));
    const QString locationid = d::text(body, "locationid");
    // Staff must name one of their own places, and the list must be bound to that place and no
    // other, or the change would alter prices elsewhere.
    if (!who.owner && (!who.locations.contains(locationid) || l->locations != QStringList{locationid}))
        return d::failure(QStringLiteral("shop.no_permission"));
    const Json rows = body.value("items", Json());
    if (!rows.is_array() || rows.size() > 500) return d::bad(QStringLiteral("items"), QStringLiteral("A list of up to 500 rows"));
    // The store's SKUs, so a row names one of them.
    QSet<QString> skus;
    m_merchant->seedOnce();
    for (const ShopMerchantPeer::Item& item : m_merchant->m_items)
        if (item.merchantid == merchantid)
            for (const SkuFacts& f : skusOf(merchantid, item.productid, QStringLiteral("en"))) skus.insert(f.skuid);
    // Kept in the order sent, so when a SKU appears twice its last row counts.
    QList<std::pair<QString, ShopPriceItemRow>> changes;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Json& row = rows[i];
        const QString at = QStringLiteral("items[%1]").arg(i);
        const QString skuid = d::text(row, "skuid");
        if (!skus.contains(skuid)) return d::bad(at + QStringLiteral(".skuid"), QStringLiteral("No SKU %1 in the store").arg(skuid));
        ShopPriceItemRow r;
        if (d::has(row, "price")) {
            r.price = d::digits(row["price"], 19);
            if (!r.price) return d::bad(at + QStringLiteral(".price"), QStringLiteral("A price in whole minor units"));
        }
        if (d::has(row, "points")) {
            r.points = d::digits(row["points"], 15);
            if (!r.points) return d::bad(at + QStringLiteral(".points"), QStringLiteral("Points of 1 to 15 digits"));
        }
        changes.append({skuid, r});
    }
    for (const auto& [skuid, r] : changes) {
        // A row replaces the old one as a whole. Sending a price alone therefore drops points that
        // were kept before, and sending neither removes the row.
        if (r.price || r.points) l->items.insert(skuid, r);
        else l->items.remove(skuid);  // the SKU follows the list again
    }
    return SealedReply::success(Json{{"rows", listJson(*l).value("rows", 0)}});
}

SealedReply ShopPricePeer::rules(const QString& merchantid, const QString& lang) const {
    Json out = Json::array();
    for (const Json& r : book(merchantid).rules) out.push_back(ruleJson(r, lang));
    return SealedReply::success(Json{{"rules", out}});
}

// Builds the record anew from the body on every save. A field left out of an update goes back to
// its default, such as priority 100 or state 1, and not to the stored value; only the id and seq
// are carried over and the version is counted on. Editors therefore have to send the complete
// rule.
SealedReply ShopPricePeer::saveRule(const QString& merchantid, const Json& body) {
    namespace d = price_peer_detail;
    const QString ruleid = d::text(body, "ruleid");
    const bool fresh = ruleid.isEmpty() || ruleid == QLatin1String("0");
    QList<Json>& all = bookOf(merchantid).rules;
    const auto held = std::find_if(all.begin(), all.end(), [&](const Json& r) { return d::text(r, "ruleid") == ruleid; });
    if (!fresh && held == all.end()) return d::failure(QStringLiteral("shop.conflict"), QStringLiteral("The price rule is gone"));
    if (!fresh && d::text(body, "version") != d::text(*held, "version")) return d::failure(QStringLiteral("shop.conflict"));

    const Json name = body.value("name", Json());
    Json names = Json::object();
    bool any = false;
    for (const char* lang : {"zh", "en", "ms"}) {
        const QString t = d::text(name, lang).trimmed();
        if (!d::nameOk(t, true)) return d::bad(QStringLiteral("name"), QStringLiteral("Names of up to 32 characters"));
        any = any || !t.isEmpty();
        // All three languages are stored, empty where none was given, and one non-empty name is
        // enough.
        names[lang] = toStd(t);
    }
    if (!name.is_object() || !any) return d::bad(QStringLiteral("name"), QStringLiteral("A name"));

    const Json scopeIn = body.value("scope", Json::object());
    if (!scopeIn.is_object()) return d::bad(QStringLiteral("scope"), QStringLiteral("A scope"));
    // Without any of the four kinds the rule covers the whole store. The first kind present, in
    // the order of the loop, is the only one kept. A kind with no ids is refused, so clearing a
    // selection does not silently widen the rule to everything.
    Json scope{{"all", true}};
    for (const char* kind : {"products", "skus", "sections", "categories"}) {
        if (!scopeIn.contains(kind)) continue;
        const QStringList ids = d::texts(scopeIn[kind]);
        if (!scopeIn[kind].is_array() || ids.isEmpty() || ids.contains(QString()))
            return d::bad(QStringLiteral("scope"), QStringLiteral("The scope's ids"));
        scope = Json{{kind, d::strings(ids)}};
        break;
    }

    const Json conds = body.value("conds", Json::array());
    if (!conds.is_array() || conds.size() > 8) return d::bad(QStringLiteral("conds"), QStringLiteral("Up to eight conditions"));
    QSet<QString> kinds;
    const QStringList locations = locationsOf(merchantid);
    for (const Json& c : conds) {
        const QString t = d::text(c, "t");
        // Each kind may appear once. The object test also protects condError(), which reads the
        // condition with value().
        if (!c.is_object() || t.isEmpty() || kinds.contains(t)) return d::bad(QStringLiteral("conds"), QStringLiteral("A condition of each kind"));
        kinds.insert(t);
        const QString why = d::condError(c, locations);
        // The conditions go into the record exactly as sent once this check has passed, including
        // kinds that condError() does not know.
        if (!why.isEmpty()) return d::bad(QStringLiteral("conds"), why);
    }

    const std::optional<Json> action = d::actionOf(body.value("action", Json::object()));
    if (!action) return d::bad(QStringLiteral("action"), QStringLiteral("An action of a known kind with its value"));
    const std::optional<qint64> priority = d::wholeAt(body, "priority", 100);
    if (!priority || *priority < 0 || *priority > 9999) return d::bad(QStringLiteral("priority"), QStringLiteral("A priority of 0 to 9999"));
    static const QRegularExpression exclRe(QStringLiteral("^[a-z0-9_]{0,16}$"));
    const QString excl = d::text(body, "excl");
    if (!exclRe.match(excl).hasMatch()) return d::bad(QStringLiteral("excl"), QStringLiteral("A group of up to 16 of a-z, 0-9 and _"));
    // A missing, null or empty floor becomes "0". body["floor"] is read only when the text is
    // non-empty, which proves that the key exists.
    const std::optional<QString> floor = d::text(body, "floor").isEmpty() ? std::optional<QString>(QStringLiteral("0"))
                                                                           : d::digits(body["floor"], 19);
    if (!floor) return d::bad(QStringLiteral("floor"), QStringLiteral("A floor in whole minor units"));
    const std::optional<qint64> start = d::wholeAt(body, "start_ms", 0), end = d::wholeAt(body, "end_ms", 0);
    // Zero leaves a side open, so the two ends are compared only when both are set. A period whose
    // start equals its end is refused.
    if (!start || !end || *start < 0 || *end < 0 || (*start != 0 && *end != 0 && *start >= *end))
        return d::bad(QStringLiteral("period"), QStringLiteral("A period that starts before it ends"));
    const std::optional<qint64> state = d::wholeAt(body, "state", 1);
    if (!state || (*state != 0 && *state != 1)) return d::bad(QStringLiteral("state"), QStringLiteral("State 0 or 1"));

    // Drawn after the last check, so a refused rule uses up no id.
    const QString id = fresh ? QString::number(m_nextId++) : ruleid;
    const qint64 version = fresh ? 1 : d::text(*held, "version").toLongLong() + 1;
    // seq is given once, when the rule is created, and kept through later edits, so saving an old
    // rule does not make it look newer than the others.
    Json record{{"ruleid", toStd(id)},
                {"version", std::to_string(version)},
                {"name", names},
                {"scope", scope},
                {"conds", conds},
                {"action", *action},
                {"priority", *priority},
                {"excl", toStd(excl)},
                {"stop", d::flag(body, "stop")},
                {"floor", toStd(*floor)},
                {"start_ms", *start},
                {"end_ms", *end},
                {"state", *state},
                {"seq", fresh ? Json(m_nextSeq++) : held->value("seq", Json(0))}};
    if (fresh) all.append(std::move(record));
    else *held = std::move(record);
    return SealedReply::success(Json{{"ruleid", toStd(id)}, {"version", std::to_string(version)}});
}

SealedReply ShopPricePeer::deleteRule(const QString& merchantid, const Json& body) {
    namespace d = price_peer_detail;
    QList<Json>& all = bookOf(merchantid).rules;
    const QString ruleid = d::text(body, "ruleid");
    const auto held = std::find_if(all.begin(), all.end(), [&](const Json& r) { return d::text(r, "ruleid") == ruleid; });
    if (held == all.end()) return d::failure(QStringLiteral("shop.conflict"), QStringLiteral("The price rule is gone"));
    if (d::text(body, "version") != d::text(*held, "version")) return d::failure(QStringLiteral("shop.conflict"));
    all.erase(held);
    return SealedReply::success(Json::object());
}

// Prices a made-up buyer, place and moment against the stored book and changes nothing in it. It
// shares skuOf(), askOf() and the engine with price(), so equal inputs give equal results.
SealedReply ShopPricePeer::simulate(const QString& merchantid, const Json& body, const QString& lang) const {
    namespace d = price_peer_detail;
    const QString productid = d::text(body, "productid"), skuid = d::text(body, "skuid");
    // Asked first to tell a missing product from a missing SKU of an existing one; skuOf() gives
    // nullopt for both.
    if (skusOf(merchantid, productid, lang).isEmpty()) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("No such product"));
    const std::optional<SkuFacts> sku = skuOf(merchantid, productid, skuid, lang);
    if (!sku) return d::failure(QStringLiteral("shop.sku_gone"), QStringLiteral("No such SKU"));
    const std::optional<qint64> qty = shop_price_engine::milli(d::text(body, "qty"));
    // milli() accepts zero as a quantity, so it is refused here.
    if (!qty || *qty <= 0) return d::failure(QStringLiteral("shop.bad_qty"), QStringLiteral("A quantity above 0 with up to 3 decimals"));
    const QString locationid = d::text(body, "locationid");
    // An empty id and "0" mean online, without a place, and skip the check.
    if (!locationid.isEmpty() && locationid != QLatin1String("0") && !locationsOf(merchantid).contains(locationid))
        return d::bad(QStringLiteral("locationid"), QStringLiteral("No location %1 in the store").arg(locationid));
    const std::optional<Json> adds = m_market->quotes.addsOf(productid, body);
    if (!adds) return d::failure(QStringLiteral("shop.pick_invalid"));
    // Without "as" the buyer is a signed-in member of type 1 and rank 0, not a guest, because
    // flag() reads a missing key as false. A guest has to be asked for.
    const Json as = body.value("as", Json::object());
    ShopPriceAsk ask = askOf(merchantid, *sku);
    ask.qtyMilli = *qty;
    ask.locationid = locationid;
    ask.channel = d::wholeAt(body, "channel", 1).value_or(1);
    ask.buyer = ShopPriceBuyer{d::flag(as, "guest"), d::wholeAt(as, "type", 1).value_or(1), d::wholeAt(as, "rank", 0).value_or(0),
                               d::flag(as, "pro")};
    const qint64 at = d::wholeAt(body, "at_ms", 0).value_or(0);
    // A missing, unreadable, zero or negative moment means now.
    ask.atMs = at > 0 ? at : now();
    ask.zone = zoneOf(merchantid, locationid);
    // The day of use can be set in a simulation alone; price() leaves it empty.
    ask.useDate = d::text(body, "use_date");
    ask.lang = lang;
    ask.adds = *adds;
    return SealedReply::success(Json{{"price", shop_price_engine::breakdown(ask, book(merchantid))}});
}

SealedReply ShopPricePeer::productSkus(const QString& merchantid, const Json& body, const QString& lang) const {
    namespace d = price_peer_detail;
    const QList<SkuFacts> all = skusOf(merchantid, d::text(body, "productid"), lang);
    if (all.isEmpty()) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("No such product"));
    Json out = Json::array();
    // SKUs in every state are listed, each with its state, unlike items(), which leaves out all
    // but state 1.
    for (const SkuFacts& f : all) out.push_back(Json{{"skuid", toStd(f.skuid)}, {"spec", toStd(f.spec)}, {"state", f.state}});
    return SealedReply::success(Json{{"skus", out}});
}

// The gate for every price call. It first records the call, then tests the feature switch, the
// login, the store, the caller's places and a scripted failure, in that order, and the first test
// to fail gives the answer.
SealedReply ShopPricePeer::answer(const QString& path, const SealedCall& call) {
    namespace d = price_peer_detail;
    // Counted before any check, and the bodies below are recorded just as early, so a test sees
    // refused calls too.
    m_posts[path] += 1;
    // Replaces a body that is no object with an empty one, since the handlers call value() on it,
    // which would throw.
    const Json body = call.body.is_object() ? call.body : Json::object();
    const bool write = path == d::kListSave || path == d::kListDelete || path == d::kItemsSave || path == d::kRuleSave || path == d::kRuleDelete;
    if (write) writeBodies << body;
    if (path == d::kSimulate) simulateBodies << body;
    if (m_market->featureOff) return d::failure(QStringLiteral("feature.off"));
    if (call.session.guest()) return d::failure(QStringLiteral("shop.login_required"));
    const QString merchantid = d::text(body, "merchantid");
    const auto& stores = m_market->stores();
    if (std::none_of(stores.begin(), stores.end(), [&](const ShopPeer::Store& s) { return s.merchantid == merchantid; }))
        return d::failure(QStringLiteral("shop.not_found"));
    // Prices are "product" work: held store-wide it covers every list and rule, held at places their lists alone.
    Who who;
    const std::optional<QStringList> places =
        m_market->manage.placesWith(merchantid, call.session.sn, QStringLiteral("product"));
    // No list of places for a signed-in caller means rights over the whole store. An empty list
    // means no rights at all and is turned away below.
    who.owner = !call.session.sn.isEmpty() && !places;
    if (!who.owner) {
        // Staff of some places may read and save lists and their SKU prices and look up SKUs.
        // Rules, deletions and the simulation need store-wide rights.
        const bool staffMay = path == d::kList || path == d::kListSave || path == d::kItems || path == d::kItemsSave || path == d::kSkus;
        if (places->isEmpty() || !staffMay) return d::failure(QStringLiteral("shop.no_permission"));
        who.locations = *places;
    }
    // take() removes the entry, so a scripted failure strikes once. It comes before the handler,
    // so the failed call changes nothing.
    if (failNext.contains(path)) return d::failure(failNext.take(path), QStringLiteral("Scripted failure"));
    const QString lang = d::langOf(call);
    if (path == d::kList) return lists(merchantid, who);
    if (path == d::kListSave) return saveList(merchantid, body, who);
    if (path == d::kListDelete) return deleteList(merchantid, body);
    if (path == d::kItems) return items(merchantid, body, who, lang);
    if (path == d::kItemsSave) return saveItems(merchantid, body, who);
    if (path == d::kRules) return rules(merchantid, lang);
    if (path == d::kRuleSave) return saveRule(merchantid, body);
    if (path == d::kRuleDelete) return deleteRule(merchantid, body);
    if (path == d::kSimulate) return simulate(merchantid, body, lang);
    // Only the SKU path is left at this point, as install() registers nothing outside paths().
    return productSkus(merchantid, body, lang);
}

// The handlers capture this, so the peer has to live as long as the TestPeer may call them.
void ShopPricePeer::install(TestPeer& api) {
    for (const QString& path : paths())
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            SealedReply reply = answer(path, call);
            // Read on each call, so a changed latency applies at once, to failures as well.
            reply.holdMs = m_market->latencyMs;
            return reply;
        });
}

// Fills the owner's store with a product, three lists and two rules, and returns the lines that
// describe them. The product goes through the merchant's normal save, whereas lists and rules are
// put straight into the book without the checks of saveList() and saveRule(), so their values must
// already be in stored form.
QStringList ShopPricePeer::seedDemo(const QString& staffSn) {
    const QString store = QString::fromLatin1(ShopProductPeer::kOwnStore);
    // A coffee on sale in two sizes, for trying a rule: 2 × M at 12.50.
    SealedCall call;
    call.session.sn = m_merchant->ownerSn;
    const Json size{{"zh", "规格"}, {"en", "Size"}, {"ms", "Saiz"}};
    call.body = Json{{"merchantid", toStd(store)},
                     {"productid", "0"},
                     {"version", "0"},
                     {"intent", "publish"},
                     {"category", "111"},
                     {"attrs", Json{{"roast", 2}}},
                     {"title", Json{{"zh", "招牌拼配"}, {"en", "House blend"}, {"ms", "Campuran rumah"}}},
                     {"specs", Json::array({Json{{"dimid", "d1"},
                                                 {"name", size},
                                                 {"values", Json::array({Json{{"valid", "v1"}, {"name", Json{{"zh", "S"}, {"en", "S"}, {"ms", "S"}}}},
                                                                         Json{{"valid", "v2"}, {"name", Json{{"zh", "M"}, {"en", "M"}, {"ms", "M"}}}}})}}})},
                     {"skus", Json::array({Json{{"skuid", "0"}, {"spec", Json{{"d1", "v1"}}}, {"price", "990"}},
                                           Json{{"skuid", "0"}, {"spec", Json{{"d1", "v2"}}}, {"price", "1250"}}})}};
    const SealedReply made = m_merchant->answer(QStringLiteral("/shop/product/save"), call);
    // A refused save has no value and leaves the id empty; the own price below is then skipped for
    // want of SKUs.
    const QString productid = toQString(made.map.value("value", Json::object()).value("productid", std::string()));
    QStringList skuids;
    for (const SkuFacts& f : skusOf(store, productid, QStringLiteral("en"))) skuids << f.skuid;

    ShopPriceBook& b = bookOf(store);
    auto list = [&](const char* name, qint64 bp, const char* round, qint64 state, QStringList locations) {
        ShopPriceListRec l;
        l.plid = QString::number(m_nextId++);
        l.name = QString::fromUtf8(name);
        l.adjustBp = bp;
        l.roundTo = QString::fromLatin1(round);
        l.state = state;
        l.locations = std::move(locations);
        b.lists.append(l);
        // The pointer is good only until the next append, which may move the elements. The own
        // price of the first list is therefore inserted before list() is called again.
        return &b.lists.last();
    };
    ShopPriceListRec* mall = list("Mid Valley", 9500, "10", 1, {QStringLiteral("2")});
    // Shows an own price winning over the adjustment. By the list alone 990 × 9500 / 10000 is
    // 940.5, which rounds to 940 in units of 10; the row sets 890 instead.
    if (!skuids.isEmpty()) mall->items.insert(skuids.first(), ShopPriceItemRow{QStringLiteral("890"), std::nullopt});
    list("Kiosks and stalls", 11000, "50", 1, {QStringLiteral("3"), QStringLiteral("4")});
    list("Festive (draft)", 9000, "1", 0, {});
    // Adds the id, version and seq, so each rule passed in must bring the other eleven keys of a
    // stored record.
    auto rule = [&](Json r) {
        r["ruleid"] = std::to_string(m_nextId++);
        r["version"] = "1";
        r["seq"] = m_nextSeq++;
        b.rules.append(std::move(r));
    };
    const Json allTypes = Json::array({1, 2, 3, 4});
    rule(Json{{"name", Json{{"zh", "专业会员九五折"}, {"en", "Pro members 5% off"}, {"ms", "Ahli pro 5% diskaun"}}},
              {"scope", Json{{"all", true}}},
              {"conds", Json::array({Json{{"t", "tier"}, {"types", allTypes}, {"rank_min", 0}, {"rank_max", 0}, {"pro", 1}}})},
              {"action", Json{{"a", "pct"}, {"bp", 9500}}}, {"priority", 50}, {"excl", "member"}, {"stop", false},
              {"floor", "0"}, {"start_ms", 0}, {"end_ms", 0}, {"state", 1}});
    Json weekdays = Json::array();
    // Minutes 480 to 600 are 08:00 to 10:00, one segment for each of the days 1 to 5.
    for (int day = 1; day <= 5; ++day) weekdays.push_back(Json{{"d", day}, {"s", 480}, {"e", 600}});
    // The amount of 100 takes 1.00 off and the floor of 500 is 5.00, both in minor units. State 0
    // keeps the rule off until someone switches it on. The login condition is a kind that
    // condError() does not know and would keep as sent.
    rule(Json{{"name", Json{{"zh", "早餐减一元"}, {"en", "Breakfast 1.00 off"}, {"ms", "Sarapan RM1 diskaun"}}},
              {"scope", Json{{"categories", Json::array({"111"})}}},
              {"conds", Json::array({Json{{"t", "week"}, {"seg", weekdays}}, Json{{"t", "login"}}})},
              {"action", Json{{"a", "minus"}, {"amount", "100"}}}, {"priority", 200}, {"excl", ""}, {"stop", false},
              {"floor", "500"}, {"start_ms", 0}, {"end_ms", 0}, {"state", 0}});
    // Places 2 and 3 show both sides of the staff rules: such a person reads the Mid Valley list
    // and the kiosks' list, but may change only the first, since the second is also bound to place
    // 4.
    if (!staffSn.isEmpty()) addLocationStaff(staffSn, store, {QStringLiteral("2"), QStringLiteral("3")});
    QStringList ids;
    for (const ShopPriceListRec& l : b.lists) ids << l.plid + QLatin1Char(' ') + l.name;
    QStringList ruleIds;
    for (const Json& r : b.rules) ruleIds << toQString(r.value("ruleid", std::string())) + QLatin1Char(' ') + toQString(r["name"].value("en", std::string()));
    return {QStringLiteral("shop prices: store %1 sells \"House blend\" (product %2) in S 9.90 and M 12.50; the storefront, cart "
                           "and checkout price through the store's lists and rules (Prices in its console)")
                .arg(store, productid),
            QStringLiteral("  price lists: %1 (Mid Valley: 95 percent to 0.10, S at 8.90; the kiosks 110 percent; the draft off)")
                .arg(ids.join(QStringLiteral(", "))),
            QStringLiteral("  price rules: %1 (the breakfast one switched off)").arg(ruleIds.join(QStringLiteral(", ")))};
}

}  // namespace zk::peer
