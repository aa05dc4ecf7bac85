/*
 * Answers the shop's clone calls from memory, so a client can check, start and follow a clone
 * without a server. install() routes the calls to answer(); a check and a start both go through
 * evaluate(), which reads the source with sourceOf() and the selection with picked(). A started
 * job then walks its step codes one tick() at a time, and finish() writes the sections and draft
 * products at the end. Stores and products live in the market and merchant peers, which this peer
 * reads and changes directly. install() also wraps handlers that are already registered, so those
 * must be registered before it runs.
 */
#include "peer/clone_peer.h"

#include "core/net/response_code.h"
#include "peer/auth_peer.h"
#include "peer/shop_merchant_peer.h"
#include "peer/shop_peer.h"

#include <QDateTime>

#include <algorithm>

namespace zk::peer {

namespace clone_peer_detail {

// Ids may arrive as strings or numbers: a value that is not a string is read as its JSON text, so
// 1007 and "1007" both give "1007". A missing key, a null or a map that is no object gives an
// empty string.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// An integer is taken as it is, and anything else is parsed from its text: "42" gives 42, while
// 1.5, null and "abc" give the fallback.
qint64 number(const Json& map, const char* key, qint64 fallback = 0) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end()) return fallback;
    if (it->is_number_integer()) return it->get<qint64>();
    bool ok = false;
    const qint64 n = text(map, key).toLongLong(&ok);
    return ok ? n : fallback;
}

// A missing or wrongly typed member reads as an empty object, so lookups can be chained and end in
// their own defaults.
Json obj(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    return it != map.end() && it->is_object() ? *it : Json::object();
}

// Gives an empty list for anything but an array. Entries that are not strings become their JSON
// text, so [111, "121"] gives "111" and "121".
QStringList texts(const Json& list) {
    QStringList out;
    for (const Json& e : list.is_array() ? list : Json::array())
        out << (e.is_string() ? toQString(e.get<std::string>()) : toQString(e.dump()));
    return out;
}

// Starts from an explicit array so that an empty list is sent as [] and not as null.
Json textList(const QStringList& list) {
    Json out = Json::array();
    for (const QString& s : list) out.push_back(toStd(s));
    return out;
}

// Without a message the key serves as the message too.
SealedReply failure(const QString& key, const QString& message = {}) {
    return SealedReply::failure(ResponseCode::customError, key, message.isEmpty() ? key : message);
}

// The one shape for both the blocks and the warnings of evaluate(); start() takes its refusal
// message from the "text" member.
Json msg(const char* key, const QString& textOf) {
    return Json{{"key", key}, {"text", toStd(textOf)}, {"args", Json::object()}};
}

// Sources carry one name only here, so the same text fills all three languages.
Json labels(const QString& s) {
    return Json{{"zh", toStd(s)}, {"en", toStd(s)}, {"ms", toStd(s)}};
}

// The names become keys in the counts of jobJson(), which compares them with "products" and
// "sections". Code 190, the last of steps(), has no case of its own and falls to "done", as would
// an unknown code.
QString stepName(qint64 code) {
    switch (code) {
        case 0:
            return QStringLiteral("store");
        case 10:
            return QStringLiteral("prepare");
        case 15:
            return QStringLiteral("settings");
        case 30:
            return QStringLiteral("caps");
        case 35:
            return QStringLiteral("locations");
        case 40:
            return QStringLiteral("sections");
        case 50:
            return QStringLiteral("roles");
        case 60:
            return QStringLiteral("optgroups");
        case 70:
            return QStringLiteral("cfields");
        case 80:
            return QStringLiteral("resources");
        case 90:
            return QStringLiteral("ship_tpls");
        case 100:
            return QStringLiteral("products");
        case 110:
            return QStringLiteral("stocks");
        case 120:
            return QStringLiteral("pricelists");
        case 130:
            return QStringLiteral("price_rules");
        case 140:
            return QStringLiteral("visibility");
        case 150:
            return QStringLiteral("images");
        default:
            return QStringLiteral("done");
    }
}

// Minor units in a currency's major unit, as the template preview prints prices.
QString priceText(const QString& currency, qint64 minor) {
    // 1200 minor units print as "JPY 1200", "KWD 1.200" and, with the default two decimals, "MYR
    // 12.00".
    const int decimals = currency == QLatin1String("JPY") ? 0 : currency == QLatin1String("KWD") ? 3 : 2;
    qint64 unit = 1;
    for (int i = 0; i < decimals; ++i) unit *= 10;
    QString out = currency + QLatin1Char(' ') + QString::number(minor / unit);
    // The remainder is padded with zeros to the number of decimals: 1205 with two decimals leaves
    // 5, which must print as "12.05" and not "12.5".
    if (decimals > 0) out += QLatin1Char('.') + QStringLiteral("%1").arg(minor % unit, decimals, 10, QLatin1Char('0'));
    return out;
}

// A part is switched off only by an explicit false. A body without "parts", without this part or
// with a value that is not a boolean clones the part.
bool partOn(const Json& body, const char* part) {
    const Json parts = obj(body, "parts");
    const auto it = parts.find(part);
    return it == parts.end() || !it->is_boolean() || it->get<bool>();
}

}  // namespace clone_peer_detail

// The order is the order in which tick() passes the steps, since a job keeps an index into its own
// copy of the list. start() removes codes from that copy for an import, so this shared list stays
// whole.
const QList<qint64>& ClonePeer::steps() {
    static const QList<qint64> codes = {0, 10, 15, 30, 35, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 190};
    return codes;
}

// nowMs, when set, replaces the system clock, which makes the job times repeatable.
qint64 ClonePeer::now() const {
    return nowMs ? nowMs() : QDateTime::currentMSecsSinceEpoch();
}

// The foreign set is asked before the market's own permissions, so a store marked as another
// merchant's is refused even if the market would admit the caller. An unknown store is refused
// too. With settings false it is enough to work for the store.
bool ClonePeer::runs(const QString& sn, const QString& merchantid, bool settings) const {
    if (sn.isEmpty() || foreign.contains(merchantid)) return false;
    const auto& stores = m_market->stores();
    if (std::none_of(stores.begin(), stores.end(), [&](const ShopPeer::Store& s) { return s.merchantid == merchantid; }))
        return false;
    // Cloning a store, into it or from it, is managing its settings.
    return settings ? m_market->manage.may(merchantid, sn, QStringLiteral("settings"))
                    : m_market->manage.worksFor(merchantid, sn);
}

// Counts the same item list that finish() appends to, whatever an item's state, so drafts from
// earlier clones use up the product quota.
qint64 ClonePeer::productsIn(const QString& merchantid) const {
    m_merchant->seedOnce();
    return std::count_if(m_merchant->m_items.begin(), m_merchant->m_items.end(),
                         [&](const ShopMerchantPeer::Item& i) { return i.merchantid == merchantid; });
}

// Lists the stores for which runs() admits the caller, as owner or manager. The size of this list
// is also the number of used stores in evaluate() and in the open check, so managed stores count
// towards the store limit as well.
QList<Json> ClonePeer::mine(const QString& sn) const {
    QList<Json> out;
    for (const ShopPeer::Store& s : m_market->stores()) {
        QString role;
        if (runs(sn, s.merchantid))
            role = m_market->manage.owns(s.merchantid, sn) ? QStringLiteral("owner") : QStringLiteral("manager");
        if (role.isEmpty()) continue;
        out.append(Json{{"merchantid", toStd(s.merchantid)},
                        {"name", toStd(s.name)},
                        {"products_n", productsIn(s.merchantid)},
                        {"role", toStd(role)},
                        {"logo_media", nullptr}});
    }
    return out;
}

// The pointer leads into templates and must not be kept across a change to that list. It is null
// for an unknown id, which each caller has to test.
const ClonePeer::Template* ClonePeer::templateOf(const QString& industryid) const {
    for (const Template& t : templates)
        if (t.industryid == industryid) return &t;
    return nullptr;
}

// The short form for lists; industry() takes it as the base and adds the details to it.
Json ClonePeer::briefOf(const Template& t) const {
    qint64 sections = 0;
    // Sections are counted at every depth. The demo café has Drinks, Coffee, Tea and Light meals,
    // which makes 4 and not the 2 at the top. A std::function is used because the lambda has to
    // call itself.
    const std::function<void(const Json&)> walk = [&](const Json& list) {
        for (const Json& s : list) {
            ++sections;
            walk(s.value("children", Json::array()));
        }
    };
    walk(t.sections);
    qint64 venues = 0;
    // Each entry is a group with its own count, so the total is the sum of the counts: 6 tables
    // and 1 counter give 7, not 2.
    for (const Json& v : t.venues) venues += v.value("count", 0);
    return Json{
        {"industryid", toStd(t.industryid)},
        {"code", toStd(t.code)},
        {"name", toStd(t.name)},
        {"intro", toStd(t.intro)},
        {"categories", clone_peer_detail::textList(t.categories)},
        {"icon_category", ""},
        {"ver", 3},
        {"counts",
         Json{{"sections", sections}, {"products", t.products.size()}, {"venues", venues}, {"roles", t.roles.size()}}}};
}

// Brings a template (kind 2) and a store (any other kind) into one shape, so picked(), evaluate(),
// tree() and finish() need not tell them apart. No rights are checked here: evaluate() and tree()
// do that themselves. If nothing matches, found stays false and the lists stay empty.
ClonePeer::Source ClonePeer::sourceOf(qint64 kind, const QString& merchantid, const QString& industryid) const {
    Source s;
    if (kind == 2) {
        const Template* t = templateOf(industryid);
        if (!t) return s;
        s.found = true;
        s.name = t->name;
        s.currency = t->currency;
        s.ownerSn = QStringLiteral("0");
        s.ownerName = QStringLiteral("Platform");
        s.locations = 1;
        // Flattens the section tree, each parent ahead of its children, and keeps the nesting in
        // parent_key. In the café, Coffee has the parent "drinks", and Drinks has the parent "0".
        const std::function<void(const Json&, const QString&)> walk = [&](const Json& list, const QString& parent) {
            for (const Json& sec : list) {
                const QString key = clone_peer_detail::text(sec, "key");
                qint64 count = 0;
                // Counts the products directly in this section: Coffee has 2 and Tea 1, while
                // Drinks shows 0 although both lie under it.
                for (const Json& p : t->products)
                    if (clone_peer_detail::text(p, "section") == key) ++count;
                s.sections.append(Json{{"key", toStd(key)},
                                       {"parent_key", toStd(parent)},
                                       {"name", toStd(clone_peer_detail::text(sec, "name"))},
                                       {"count", count}});
                walk(sec.value("children", Json::array()), key);
            }
        };
        walk(t->sections, QStringLiteral("0"));
        // Each product gets the template's first category, so all café products count as "111" and
        // the demo licence for "121" does not apply to them. The template's price is not carried
        // over; finish() takes the price from the record that "like" names.
        for (const Json& p : t->products)
            s.products.append(Json{{"key", toStd(clone_peer_detail::text(p, "key"))},
                                   {"name", toStd(clone_peer_detail::text(p, "title"))},
                                   {"section_key", toStd(clone_peer_detail::text(p, "section"))},
                                   {"category", toStd(t->categories.value(0))},
                                   {"currency", toStd(t->currency)},
                                   {"like", toStd(clone_peer_detail::text(p, "like"))}});
        return s;
    }
    const auto& stores = m_market->stores();
    const auto store = std::find_if(stores.begin(), stores.end(),
                                    [&](const ShopPeer::Store& x) { return x.merchantid == merchantid; });
    if (store == stores.end()) return s;
    s.found = true;
    s.name = store->name;
    s.currency = store->currency;
    // A foreign store shows a fixed owner other than the demo owner, so the client can tell the
    // two apart.
    s.ownerSn = foreign.contains(merchantid) ? QStringLiteral("61000999") : m_merchant->ownerSn;
    s.ownerName = foreign.contains(merchantid) ? QStringLiteral("Tan Mei Ling") : ownerName;
    // The store's main location is not among the branches, so a store without branches has 1.
    s.locations = 1 + int(m_market->m_branches.value(merchantid).size());
    // The store's categories as sections, each under its parent category.
    const auto nameOf = [&](const QString& id) {
        for (const ShopPeer::Category& c : m_market->categories())
            if (c.id == id) return c;
        // An unknown category gives an empty one. Its empty parent then places the section
        // directly under "0".
        return ShopPeer::Category{};
    };
    QStringList parents;
    QHash<QString, qint64> counts;
    for (const ShopPeer::Product& p : m_market->products())
        if (p.merchantid == merchantid) counts[p.category] += 1;
    for (const QString& leaf : store->categories) {
        const ShopPeer::Category c = nameOf(leaf);
        // A section counts the products directly in it: the store's products sit in the leaves.
        if (!c.parent.isEmpty() && !parents.contains(c.parent)) {
            // Several leaves can share a parent, which must be listed once and before the first of
            // them. Remembering it in parents keeps the section keys unique.
            parents << c.parent;
            s.sections.append(Json{{"key", toStd(QStringLiteral("c") + c.parent)},
                                   {"parent_key", "0"},
                                   {"name", toStd(nameOf(c.parent).name.en)},
                                   {"count", counts.value(c.parent)}});
        }
        // The prefix "c" has to match the one in the products' section_key below; with different
        // keys picked() could not connect products with their sections.
        s.sections.append(
            Json{{"key", toStd(QStringLiteral("c") + leaf)},
                 {"parent_key", toStd(c.parent.isEmpty() ? QStringLiteral("0") : QStringLiteral("c") + c.parent)},
                 {"name", toStd(c.name.en)},
                 {"count", counts.value(leaf)}});
    }
    for (const ShopPeer::Product& p : m_market->products()) {
        if (p.merchantid != merchantid) continue;
        // A store's product is its own model, so "like" is its own id and finish() copies exactly
        // that record.
        s.products.append(Json{{"key", toStd(p.productid)},
                               {"name", toStd(p.title.en)},
                               {"section_key", toStd(QStringLiteral("c") + p.category)},
                               {"category", toStd(p.category)},
                               {"currency", toStd(p.currency)},
                               {"like", toStd(p.productid)}});
    }
    return s;
}

// Turns the request's pick into product keys, in the order of the source and not of the request.
// evaluate() and start() both use it, so what was checked is what gets cloned. Keys the source
// does not have are ignored.
QStringList ClonePeer::picked(const Source& s, const Json& body) const {
    namespace d = clone_peer_detail;
    if (!d::partOn(body, "products")) return {};
    const Json pick = d::obj(body, "pick");
    const QStringList sections = d::texts(pick.value("sections", Json::array()));
    const QStringList products = d::texts(pick.value("products", Json::array()));
    const QStringList exclude = d::texts(pick.value("exclude_products", Json::array()));
    QHash<QString, QString> parentOf;
    for (const Json& sec : s.sections) parentOf.insert(d::text(sec, "key"), d::text(sec, "parent_key"));
    QStringList out;
    for (const Json& p : s.products) {
        const QString key = d::text(p, "key");
        const QString section = d::text(p, "section_key");
        // A pick that names neither sections nor products means the whole source. Exclusions still
        // apply, so "everything but t2" needs only exclude_products.
        const bool all = sections.isEmpty() && products.isEmpty();
        // A picked section takes its own products and those of its direct children. In the café,
        // "drinks" brings t1, t2 and t3, since Coffee and Tea lie under it; with t2 excluded, t1
        // and t3 remain.
        const bool inSection = sections.contains(section) || sections.contains(parentOf.value(section));
        if ((all || inSection || products.contains(key)) && !exclude.contains(key)) out << key;
    }
    return out;
}

// Judges a request without changing anything, so a check can be repeated freely and start() can
// run it again before it acts. Blocks forbid the clone and warnings do not. The order of the
// blocks matters, because start() reports the text of the first one.
Json ClonePeer::evaluate(const Json& body, const QString& sn) const {
    namespace d = clone_peer_detail;
    const Json source = d::obj(body, "source");
    const qint64 kind = d::number(source, "kind");
    const QString merchantid = d::text(source, "merchantid");
    const QString industryid = d::text(source, "industryid");
    // Mode 1 makes a new store and is the default; mode 2 imports into the target store, the only
    // mode that reads the target's id here.
    const qint64 mode = d::number(d::obj(body, "target"), "mode", 1);
    const QString target = d::text(d::obj(body, "target"), "merchantid");
    const Source s = sourceOf(kind, merchantid, industryid);
    Json blocks = Json::array();
    Json warns = Json::array();
    // At most one source problem is reported. Kind 1 is a store the caller must run, kind 3 a
    // store that must be open to cloning; a template, kind 2, only has to exist.
    if (!s.found)
        blocks.push_back(d::msg("shop.clone_source_missing", QStringLiteral("This source no longer exists")));
    else if (kind == 1 && !runs(sn, merchantid))
        blocks.push_back(d::msg("shop.clone_source_denied", QStringLiteral("You do not run this store")));
    else if (kind == 3 && !clonable.contains(merchantid))
        blocks.push_back(d::msg("shop.clone_not_clonable", QStringLiteral("This store does not allow cloning")));
    // Stays null when the target names no store, so the uses below must test it. The pointer holds
    // because nothing in this method adds or removes a store.
    const ShopPeer::Store* into = nullptr;
    for (const ShopPeer::Store& st : m_market->stores())
        if (st.merchantid == target) into = &st;
    // An unknown target is refused here as well, since runs() wants an existing store. The test
    // for the same store leaves out templates, which have no store of their own to compare.
    if (mode == 2 && !runs(sn, target))
        blocks.push_back(d::msg("shop.clone_target_denied", QStringLiteral("Choose a store of yours to import into")));
    else if (mode == 2 && kind != 2 && target == merchantid)
        blocks.push_back(d::msg("shop.clone_same_store", QStringLiteral("A store cannot be imported into itself")));
    const QStringList products = picked(s, body);
    const qint64 used = mode == 2 ? productsIn(target) : 0;
    // An import adds to what the target already holds, while a new store starts from 0. Reaching
    // kProductMax exactly is allowed; one more is not.
    if (used + products.size() > kProductMax)
        blocks.push_back(d::msg("shop.clone_quota", QStringLiteral("More products than the store may hold")));
    const qint64 stores = qint64(mine(sn).size());
    // Compared with >= because the clone would add one more store. An import adds none, so a
    // caller at the limit can still import.
    if (mode == 1 && stores >= kStoreMax)
        blocks.push_back(d::msg("shop.clone_store_quota", QStringLiteral("You have as many stores as you may")));
    // A new store's currency comes from the request, an import's from the target. If neither gives
    // one, the currency warning below is left out.
    const QString currency = mode == 1 ? d::text(body, "currency") : into ? into->currency : QString();
    // The comparison ignores case, so "myr" and "MYR" agree. With no products picked there are no
    // prices to warn about.
    if (s.found && !currency.isEmpty() && currency.compare(s.currency, Qt::CaseInsensitive) != 0 && !products.isEmpty())
        warns.push_back(d::msg("shop.clone_currency",
                               QStringLiteral("Prices are copied as they are: the source sells in ") + s.currency));
    if (d::partOn(body, "products") && !d::partOn(body, "sections"))
        warns.push_back(
            d::msg("shop.clone_no_sections", QStringLiteral("Products arrive without their menu sections")));
    qint64 points = 0;
    QHash<QString, qint64> byProduct;
    // A QMap keeps the licences sorted by name, so equal requests get their licence lists in the
    // same order.
    QMap<QString, qint64> licenced;
    QSet<QString> sectionsUsed;
    for (const Json& p : s.products) {
        if (!products.contains(d::text(p, "key"))) continue;
        // A set, because the count is of distinct sections that directly hold a picked product.
        // Cloning the whole café gives 3 picked of 4 in total: Drinks holds no product itself.
        sectionsUsed.insert(d::text(p, "section_key"));
        // Products priced in points fit only a target that sells in points. They are counted here
        // for the warning, and finish() later leaves them out under the same rule.
        if (d::text(p, "currency") == QLatin1String("PTS") && currency != QLatin1String("PTS")) ++points;
        const QString licence = licences.value(d::text(p, "category"));
        if (!licence.isEmpty()) licenced[licence] += 1;
    }
    if (points > 0)
        warns.push_back(d::msg("shop.clone_points",
                               QString::number(points) + QStringLiteral(" products priced in points are left out")));
    Json licenceList = Json::array();
    for (auto it = licenced.begin(); it != licenced.end(); ++it)
        licenceList.push_back(
            Json{{"kind", "food"}, {"name", toStd(it.key())}, {"products", toStd(QString::number(it.value()))}});
    Json counts = Json{{"products", Json{{"picked", products.size()}, {"total", s.products.size()}}},
                       {"sections", Json{{"picked", d::partOn(body, "sections") ? sectionsUsed.size() : 0},
                                         {"total", s.sections.size()}}},
                       {"locations", s.locations},
                       {"roles", kind == 2 && templateOf(industryid) ? int(templateOf(industryid)->roles.size()) : 2}};
    Json limits = Json::object();
    // The shape depends on the mode: an import gets an object with used and max, a new store just
    // the maximum. A reader of the answer must accept both.
    limits["products"] = mode == 2 ? Json{{"used", used}, {"max", kProductMax}} : Json(kProductMax);
    limits["stores"] = Json{{"used", stores}, {"max", kStoreMax}};
    limits["locations"] = 10;
    Json overwrite = Json::array();
    // Only an import has a store whose settings could be replaced; a new store answers an empty
    // list.
    if (mode == 2 && s.found && into) {
        const auto row = [&](const char* item, const QString& from, const QString& to) {
            overwrite.push_back(Json{{"item", item}, {"from", toStd(from)}, {"to", toStd(to)}});
        };
        // The preview takes the source's name and the target's categories from real data; the
        // other rows are fixed sample values.
        row("intro", QString(), QStringLiteral("Welcome to ") + s.name);
        row("modes", QStringLiteral("Online"), QStringLiteral("Online, in person"));
        row("view_mode", QStringLiteral("Thumbnails"), QStringLiteral("Large pictures"));
        row("lock_minutes", QStringLiteral("15"), QStringLiteral("30"));
        row("categories", into->categories.join(QStringLiteral(", ")), QString());
        row("hours", QStringLiteral("10:00-22:00"), QStringLiteral("08:00-22:00"));
        row("images", QStringLiteral("1 picture"), QStringLiteral("4 pictures"));
    }
    // "ok" follows from the blocks alone. "restricted" is passed on for display and does not stop
    // the clone.
    return Json{
        {"ok", blocks.empty()},
        {"restricted", restricted.contains(merchantid)},
        {"blocks", blocks},
        {"warns", warns},
        {"counts", counts},
        {"limits", limits},
        {"licenses", licenceList},
        {"owner", Json{{"sn", toStd(s.ownerSn)}, {"name", toStd(s.ownerName)}}},
        {"source", Json{{"name", toStd(s.name)}, {"currency", toStd(s.currency)}, {"locations", Json::array()}}},
        {"target_locations", Json::array()},
        {"overwrite_view", overwrite}};
}

// Creates the target of a mode 1 clone. The store is added when the job starts and not when it
// ends, so a job that stops halfway leaves a store behind, which abandon() can remove.
QString ClonePeer::makeStore(const Json& body, const Source& source) {
    namespace d = clone_peer_detail;
    ShopPeer::Store s;
    s.merchantid = QString::number(m_nextStore++);
    s.locationid = QStringLiteral("1");
    const Json name = d::obj(body, "name");
    s.name = d::text(name, "en");
    // The name falls back from English to Chinese to Malay, and last to the source's name with "
    // (copy)", so a request without names still gives a named store.
    if (s.name.isEmpty()) s.name = d::text(name, "zh");
    if (s.name.isEmpty()) s.name = d::text(name, "ms");
    if (s.name.isEmpty()) s.name = source.name + QStringLiteral(" (copy)");
    s.locName = QStringLiteral("Main");
    s.country = d::text(body, "country");
    s.tz = d::text(body, "tz");
    s.currency = d::text(body, "currency");
    // These coordinates stand unless a location to be built brings its own.
    s.lat = QStringLiteral("3.139");
    s.lon = QStringLiteral("101.687");
    for (const Json& loc : body.value("locations", Json::array())) {
        // Only the first location marked "build" shapes the store: the loop passes over unmarked
        // ones and ends after the first marked one. A marked location without a latitude still
        // gives its name, but leaves the coordinates and region as they are.
        if (!loc.value("build", false)) continue;
        const Json place = d::obj(loc, "place");
        if (!d::text(place, "lat").isEmpty()) {
            s.lat = d::text(place, "lat");
            s.lon = d::text(place, "lon");
            s.region = d::text(place, "region1");
        }
        const QString locName = d::text(d::obj(loc, "name"), "en");
        if (!locName.isEmpty()) s.locName = locName;
        break;
    }
    Json week = Json::array();
    for (int day = 1; day <= 7; ++day) week.push_back(Json{{"d", day}, {"s", 600}, {"e", 1320}});
    // The hours carry a copy of the time zone, so s.tz must be set before this line.
    s.hours = Json{{"week", week}, {"exc", Json::array()}, {"rest_until_ms", 0}, {"tz", toStd(s.tz)}, {"version", "1"}};
    // A cloned store starts closed, as the first issue that finish() writes tells the owner.
    s.open = QStringLiteral("closed");
    m_market->addStore(s);
    m_made << s.merchantid;
    return s.merchantid;
}

// Starts a job once per idempotency key. The checks run first, so a refused request makes neither
// a store nor a job.
SealedReply ClonePeer::start(const Json& body, const QString& sn) {
    namespace d = clone_peer_detail;
    // Recorded before any check, so refused and repeated requests are in the list too.
    startBodies << body;
    const QString idem = d::text(body, "idem");
    if (idem.isEmpty()) return d::failure(QStringLiteral("shop.bad_request"), QStringLiteral("No idempotency key"));
    SealedReply reply;
    // A known key is answered with the job it started, without another evaluation or a second
    // store. The key alone decides; the rest of the body is not compared.
    if (const auto it = m_idem.constFind(idem); it != m_idem.constEnd()) {
        reply = SealedReply::success(Json{{"jobid", toStd(*it)}});
    } else {
        const Json verdict = evaluate(body, sn);
        // blocks[0] exists here, since "ok" is false only when there is at least one block. The
        // key is not stored on a refusal, so the client may use it again with a corrected request.
        if (!verdict.value("ok", false))
            return d::failure(QStringLiteral("shop.clone_blocked"), d::text(verdict["blocks"][0], "text"));
        const Json source = d::obj(body, "source");
        Job job;
        job.jobid = QString::number(m_nextJob++);
        job.ownerSn = sn;
        job.idem = idem;
        job.mode = d::number(d::obj(body, "target"), "mode", 1);
        job.kind = d::number(source, "kind");
        // One field holds either kind of id. finish() passes it to sourceOf() in both places, and
        // the kind decides which one is read.
        job.sourceId = job.kind == 2 ? d::text(source, "industryid") : d::text(source, "merchantid");
        const Source s = sourceOf(job.kind, d::text(source, "merchantid"), d::text(source, "industryid"));
        job.sourceName = s.name;
        job.products = picked(s, body);
        // Collects the distinct sections that directly hold a picked product. A parent without
        // products of its own is not among them, so finish() does not create it.
        for (const Json& p : s.products)
            if (job.products.contains(d::text(p, "key")) && !job.sections.contains(d::text(p, "section_key")))
                job.sections << d::text(p, "section_key");
        // With sections switched off the list must be empty, which also leaves the drafts without
        // a section.
        if (!d::partOn(body, "sections")) job.sections.clear();
        // The new store has to exist before the loop below, which looks up the target's name among
        // the market's stores.
        job.target = job.mode == 1 ? makeStore(body, s) : d::text(d::obj(body, "target"), "merchantid");
        for (const ShopPeer::Store& st : m_market->stores())
            if (st.merchantid == job.target) job.targetName = st.name;
        job.stepCodes = steps();
        // An import already has its store, so the steps "store" and "locations" are dropped: 16 of
        // the 18 codes remain.
        if (job.mode != 1) {
            job.stepCodes.removeAll(0);
            job.stepCodes.removeAll(35);
        }
        // The requested stop is handed to this job and then cleared, so the next job runs through
        // unless a stop is set again.
        job.stopAt = stopNext;
        stopNext.reset();
        job.createMs = job.updateMs = now();
        job.body = body;
        // The key is stored and the reply built before the job is moved into the list, since
        // job.jobid can't be relied on after the move.
        m_idem.insert(idem, job.jobid);
        reply = SealedReply::success(Json{{"jobid", toStd(job.jobid)}});
        m_jobs.append(std::move(job));
    }
    // Simulates a lost reply: the job exists, but the client does not learn its id and has to
    // repeat the call with the same key. The exchange clears the flag, so one reply is dropped. A
    // refusal returns earlier and leaves the flag set.
    if (std::exchange(dropNextStart, false)) reply.dropConnection = true;
    return reply;
}

// Starts a job without a client call, past the counting and login check of answer() but through
// all the checks of start(). Gives an empty string if the start is refused.
QString ClonePeer::startFor(const QString& sn, const Json& body) {
    const SealedReply reply = start(body, sn);
    if (reply.map.value("state", 0) != 1) return {};
    return clone_peer_detail::text(clone_peer_detail::obj(reply.map, "value"), "jobid");
}

// Moves each active job by one stage. State 1 becomes 2, and in state 2 each call passes one step;
// jobs in other states wait or have ended. A new-store job with 18 codes takes 19 calls: one to
// start, 17 to reach the last code and one to finish.
void ClonePeer::tick() {
    for (Job& job : m_jobs) {
        if (job.state == 1) {
            job.state = 2;
        } else if (job.state == 2) {
            const qint64 code = job.stepCodes.value(job.at);
            // A stop is tested before moving on, so it works on the last step too. The index stays
            // where it is and the stop is cleared, so a retry resumes at the same step and then
            // passes it.
            if (job.stopAt && job.stopAt->step == code) {
                job.state = job.stopAt->state;
                job.stopAt.reset();
            } else if (job.at + 1 >= job.stepCodes.size()) {
                finish(job);
            } else {
                ++job.at;
            }
        } else {
            // Skips the update time below, so a stopped or finished job keeps the time of its last
            // change. jobJson() reports that time as the end of a finished job.
            continue;
        }
        job.updateMs = now();
    }
}

// Does all the writing at once, after the last step. A job cancelled or stopped earlier has
// therefore written no sections or drafts. The source is read again here, so a picked product that
// has left it meanwhile is passed over.
void ClonePeer::finish(Job& job) {
    namespace d = clone_peer_detail;
    const Source s = sourceOf(job.kind, job.sourceId, job.sourceId);
    QString targetCurrency;
    for (const ShopPeer::Store& st : m_market->stores())
        if (st.merchantid == job.target) targetCurrency = st.currency;
    // The sections first, so the drafts can name theirs.
    QHash<QString, QString> sectionOf;
    // operator[] creates the list on the first clone into this store. The reference stays good
    // because the loop adds nothing to m_sections itself, only to this one list.
    QList<Json>& made = m_sections[job.target];
    for (const Json& sec : s.sections) {
        const QString key = d::text(sec, "key");
        if (!job.sections.contains(key)) continue;
        const QString id = QString::number(m_nextSection++);
        // Links the source's section key to the new id; the drafts below look up their section
        // here.
        sectionOf.insert(key, id);
        // The new sections all go to the top level. seq goes on from the number already there:
        // three sections in an empty list get 10, 11 and 12, and a later import starts at 13.
        made.append(Json{{"sectionid", toStd(id)},
                         {"parentid", "0"},
                         {"name", d::labels(d::text(sec, "name"))},
                         {"seq", made.size() + 10},
                         {"state", 1}});
    }
    // Must come before m_items is read for the models and extended with the drafts.
    m_merchant->seedOnce();
    QHash<QString, qint64> licenced;
    for (const Json& p : s.products) {
        const QString key = d::text(p, "key");
        if (!job.products.contains(key)) continue;
        const QString name = d::text(p, "name");
        // A product left out this way becomes an issue of level 2, which is enough to end the job
        // in state 4 instead of 3.
        if (d::text(p, "currency") == QLatin1String("PTS") && targetCurrency != QLatin1String("PTS")) {
            ++job.skipped;
            job.issues.append(Json{{"etype", "product"},
                                   {"title", toStd(name)},
                                   {"key", "shop.clone_points_skipped"},
                                   {"text", "Priced in points: left out"},
                                   {"level", 2},
                                   {"src_id", toStd(key)}});
            continue;
        }
        // Comes after the test for points, so a product left out for that reason asks for no
        // licence.
        const QString licence = licences.value(d::text(p, "category"));
        if (!licence.isEmpty()) licenced[licence] += 1;
        // The source's record as the model: a template names a demo product to copy.
        const QString like = d::text(p, "like");
        const ShopMerchantPeer::Item* model = nullptr;
        for (const ShopMerchantPeer::Item& i : m_merchant->m_items)
            if (i.productid == like) model = &i;
        // Without a record to copy there is no draft and no issue for this product.
        if (!model) continue;
        // The copy is taken before the append below, which may move the items and leave the model
        // pointer dangling.
        Json record = model->record;
        const QString productid = QString::number(m_nextProduct++);
        // Identity, version and the review and sale states are reset, so that nothing of the
        // model's standing passes to the draft. What is not set here, such as the prices and the
        // category, stays as in the model.
        record["merchantid"] = toStd(job.target);
        record["productid"] = toStd(productid);
        record["version"] = "1";
        record["state"] = 0;
        record["audit"] = 0;
        record["ban"] = 0;
        record["hold"] = 0;
        record["hold_locs"] = Json::array();
        record["title"] = d::labels(name);
        const QString section = sectionOf.value(d::text(p, "section_key"));
        // Empty when sections were switched off or the product's section was not created, as
        // sectionOf then has no entry.
        record["sections"] = section.isEmpty() ? Json::array() : Json::array({toStd(section)});
        const Json tpl = m_market->templateOf(d::text(record, "category"));
        // Must be an object before the loop writes to it by key: the JSON library throws on such
        // access to an array or a string.
        if (!record["attrs"].is_object()) record["attrs"] = Json::object();
        // Gives each field that the category's template requires the value "1", replacing any
        // value copied from the model. The category is the one in the copied record, not the one
        // in the source's list.
        for (const Json& f : tpl.is_object() ? tpl.value("fields", Json::array()) : Json::array())
            if (f.value("required", false)) record["attrs"][f.value("key", std::string())] = "1";
        // The index is taken before the append, when the size equals the position the new item
        // will get. After the append it would point one past it.
        m_merchant->m_at.insert(job.target + QLatin1Char(':') + productid, m_merchant->m_items.size());
        m_merchant->m_items.append(ShopMerchantPeer::Item{job.target, productid, std::move(record)});
        ++job.drafts;
    }
    for (auto it = licenced.begin(); it != licenced.end(); ++it)
        job.issues.append(Json{{"etype", "license"},
                               {"title", toStd(it.key())},
                               {"key", "shop.clone_license"},
                               {"text", toStd(QString::number(it.value()) +
                                              QStringLiteral(" products need this licence before they sell"))},
                               {"level", 3}});
    // Put in front so that the note on the new store comes before the product and licence issues.
    if (job.mode == 1)
        job.issues.prepend(Json{{"etype", "store"},
                                {"title", toStd(job.targetName)},
                                {"key", "shop.clone_store_made"},
                                {"text", "The new store stays closed until you open it"},
                                {"level", 1}});
    // Level 1 is a mere note: a clone into a new store with nothing else to report ends in state
    // 3, and one with a skipped product or a needed licence in state 4.
    const bool serious =
        std::any_of(job.issues.begin(), job.issues.end(), [](const Json& i) { return i.value("level", 1) >= 2; });
    job.state = serious ? 4 : 3;
}

Json ClonePeer::jobJson(const Job& job) const {
    const qint64 code = job.stepCodes.value(job.at);
    const QString name = clone_peer_detail::stepName(code);
    Json counts = Json::object();
    // Steps other than products and sections have nothing to count and show a total of 1.
    const qint64 total = name == QLatin1String("products")   ? job.products.size()
                         : name == QLatin1String("sections") ? job.sections.size()
                                                             : 1;
    const bool finished = job.state == 3 || job.state == 4;
    // A running step is shown as half done: 4 products give 2 of 4, and a step with a total of 1
    // gives 0 of 1. A finished job shows the full total.
    counts[toStd(name)] =
        Json{{"done", toStd(QString::number(finished ? total : total / 2))}, {"total", toStd(QString::number(total))}};
    // Once the job has results, the real numbers replace the estimate. Skipped products count as
    // done, so 3 drafts and 1 skipped give 4 done.
    if (finished || job.drafts > 0 || job.skipped > 0)
        counts["products"] = Json{{"done", toStd(QString::number(job.drafts + job.skipped))},
                                  {"total", toStd(QString::number(job.products.size()))},
                                  {"draft", toStd(QString::number(job.drafts))},
                                  {"skipped", toStd(QString::number(job.skipped))}};
    // The can_ flags repeat the state tests of cancel and retry in answer() and of abandon().
    // Change them together, or the client would offer buttons that the peer refuses.
    return Json{{"jobid", toStd(job.jobid)},
                {"state", job.state},
                {"mode", job.mode},
                {"source", Json{{"kind", job.kind}, {"name", toStd(job.sourceName)}}},
                {"target", Json{{"merchantid", toStd(job.target)}, {"name", toStd(job.targetName)}}},
                {"step", code},
                {"step_name", toStd(name)},
                {"counts", counts},
                {"issues_n", job.issues.size()},
                {"can_cancel", job.state == 1 || job.state == 2 || job.state == 7},
                {"can_retry", job.state == 5 || job.state == 7},
                {"can_abandon", job.mode == 1 && (job.state == 5 || job.state == 6)},
                {"create_ms", job.createMs},
                {"update_ms", job.updateMs},
                {"done_ms", finished ? job.updateMs : 0}};
}

// Finds a job whoever owns it. The pointer leads into m_jobs and ends with the next change to that
// list.
const ClonePeer::Job* ClonePeer::job(const QString& jobid) const {
    for (const Job& j : m_jobs)
        if (j.jobid == jobid) return &j;
    return nullptr;
}

// A job of another account is treated as missing, so callers cannot learn that it exists. The
// pointer must not be used after a job is added or removed.
ClonePeer::Job* ClonePeer::jobOf(const QString& jobid, const QString& sn) {
    for (Job& j : m_jobs)
        if (j.jobid == jobid && j.ownerSn == sn) return &j;
    return nullptr;
}

// Lists a source for picking, under the same access rules as evaluate(): kind 1 needs a store the
// caller runs, kind 3 one open to cloning, and a template is open to every logged-in caller.
SealedReply ClonePeer::tree(const Json& body, const QString& sn) const {
    namespace d = clone_peer_detail;
    const Json source = d::obj(body, "source");
    const qint64 kind = d::number(source, "kind");
    const QString merchantid = d::text(source, "merchantid");
    if (kind == 1 && !runs(sn, merchantid))
        return d::failure(QStringLiteral("shop.no_permission"));
    if (kind == 3 && !clonable.contains(merchantid)) return d::failure(QStringLiteral("shop.clone_not_clonable"));
    const Source s = sourceOf(kind, merchantid, d::text(source, "industryid"));
    if (!s.found) return d::failure(QStringLiteral("shop.not_found"));
    const QString keyword = d::text(body, "keyword").trimmed();
    QList<Json> products;
    for (const Json& p : s.products)
        if (keyword.isEmpty() || d::text(p, "name").contains(keyword, Qt::CaseInsensitive)) products.append(p);
    // A search answers the sections its products sit in, with their parents.
    QSet<QString> keep;
    // Searching the café for "teh" finds Teh tarik and keeps the sections Tea and Drinks. Without
    // the parent the client would get Tea with a parent_key that is missing from the list.
    if (!keyword.isEmpty()) {
        QHash<QString, QString> parentOf;
        for (const Json& sec : s.sections) parentOf.insert(d::text(sec, "key"), d::text(sec, "parent_key"));
        for (const Json& p : products) {
            const QString sec = d::text(p, "section_key");
            keep.insert(sec);
            keep.insert(parentOf.value(sec));
        }
    }
    Json sections = Json::array();
    // Sections are not paged: each page carries all that belong to the whole search, not just
    // those of its own products.
    for (const Json& sec : s.sections)
        if (keyword.isEmpty() || keep.contains(d::text(sec, "key"))) sections.push_back(sec);
    // "after" is the offset the last page gave as "next"; text that is no number, and a negative
    // one, start from 0.
    const qint64 offset = std::max<qint64>(0, d::text(body, "after").toLongLong());
    const qint64 limit = std::clamp<qint64>(d::number(body, "limit", 100), 1, 100);
    Json page = Json::array();
    for (qint64 i = offset; i < std::min<qint64>(products.size(), offset + limit); ++i) {
        Json p = products[i];
        page.push_back(Json{{"key", p["key"]},
                            {"name", p["name"]},
                            {"section_key", p["section_key"]},
                            {"cover", nullptr},
                            {"price_ok", true}});
    }
    // With 250 products and a limit of 100, "next" is "100", then "200", then empty, which tells
    // the client to stop.
    const QString next = offset + limit < products.size() ? QString::number(offset + limit) : QString();
    return SealedReply::success(Json{{"sections", sections}, {"products", page}, {"next", toStd(next)}});
}

SealedReply ClonePeer::industry(const Json& body) const {
    namespace d = clone_peer_detail;
    const Template* t = templateOf(d::text(body, "industryid"));
    if (!t) return d::failure(QStringLiteral("shop.not_found"));
    // The asked currency changes only how a price is printed, not its amount: 1200 shows as "MYR
    // 12.00" or "JPY 1200".
    const QString currency = d::text(body, "currency").isEmpty() ? t->currency : d::text(body, "currency");
    Json out = briefOf(*t);
    out["caps"] = t->caps;
    out["sections"] = t->sections;
    out["venues"] = t->venues;
    out["roles"] = t->roles;
    out["settings"] = Json::object();
    out["unready"] = Json::array();
    // Searches the tree at any depth. An unknown key gives an empty name, and the product then has
    // an empty section_names.
    const auto nameOf = [&](const QString& key) {
        QString found;
        const std::function<void(const Json&)> walk = [&](const Json& list) {
            for (const Json& s : list) {
                if (d::text(s, "key") == key) found = d::text(s, "name");
                walk(s.value("children", Json::array()));
            }
        };
        walk(t->sections);
        return found;
    };
    Json products = Json::array();
    for (const Json& p : t->products) {
        const QString section = nameOf(d::text(p, "section"));
        // Reading a const Json with [] requires the key to exist, so every template product must
        // have "key" and "title".
        products.push_back(Json{{"key", p["key"]},
                                {"title", p["title"]},
                                {"cover", nullptr},
                                {"price", toStd(d::priceText(currency, d::number(p, "price")))},
                                {"section_names", section.isEmpty() ? Json::array() : Json::array({toStd(section)})}});
    }
    out["products"] = products;
    return SealedReply::success(out);
}

// Removes a stopped clone together with the store it made. The checks are inside apply, so they
// look at the job at the moment apply runs. It captures by reference and must run before this
// method returns.
SealedReply ClonePeer::abandon(const QString& path, const Json& body, const QString& sn) {
    namespace d = clone_peer_detail;
    const auto apply = [&]() -> SealedReply {
        Job* job = jobOf(d::text(body, "jobid"), sn);
        if (!job) return d::failure(QStringLiteral("shop.not_found"));
        // Only a new store may be removed; an import's target existed before the job. States 5 and
        // 6 are also the ones jobJson() offers this for.
        if (job->mode != 1 || (job->state != 5 && job->state != 6))
            return d::failure(QStringLiteral("shop.clone_no_abandon"),
                              QStringLiteral("Only a stopped clone into a new store can be abandoned"));
        // Compared as text, so a request without a version is a conflict too. This keeps a store
        // that was changed since the client last read it.
        if (d::text(body, "version") != QString::number(versionOf(job->target)))
            return d::failure(QStringLiteral("shop.conflict"), QStringLiteral("The store changed meanwhile"));
        m_market->removeStore(job->target);
        m_made.removeAll(job->target);
        // The id is copied because removeIf() destroys the job that the pointer leads to. For the
        // same reason the idempotency key is dropped before it; afterwards that key can start a
        // new job.
        const QString id = job->jobid;
        m_idem.remove(job->idem);
        m_jobs.removeIf([&](const Job& j) { return j.jobid == id; });
        return SealedReply::success(Json::object());
    };
    if (!m_auth) return apply();
    return m_auth->authenticatorStep(path, body, sn, apply);
}

// A store the console holds no record of counts as version 1, so callers have a version to compare
// in any case.
qint64 ClonePeer::versionOf(const QString& merchantid) const {
    const ShopManagePeer::Store* console = m_market->manage.store(merchantid);
    return console ? console->version : 1;
}

Json ClonePeer::industryBriefs() const {
    Json out = Json::array();
    for (const Template& t : templates) out.push_back(briefOf(t));
    return out;
}

// Takes over a save only if the body has "clonable"; other saves go on to the handler that was
// registered before. The other settings in a body with "clonable" are not saved here.
SealedReply ClonePeer::saveClonable(const SealedCall& call, const SealedCallHandler& next) {
    namespace d = clone_peer_detail;
    const Json body = call.body.is_object() ? call.body : Json::object();
    if (!body.contains("clonable")) return next ? next(call) : d::failure(QStringLiteral("shop.not_found"));
    m_posts[QStringLiteral("/shop/manage/save")] += 1;
    const QString merchantid = d::text(body, "merchantid");
    if (!runs(call.session.sn, merchantid)) return d::failure(QStringLiteral("shop.no_permission"));
    const qint64 version = versionOf(merchantid);
    // Each saved switch raises the version: after a save with version 4 the store has 5, and a
    // second save with 4 is a conflict.
    if (d::text(body, "version") != QString::number(version))
        return d::failure(QStringLiteral("shop.conflict"), QStringLiteral("The store changed meanwhile"));
    // Only a JSON true switches cloning on; the text "true" counts as off.
    const bool on = body["clonable"].is_boolean() && body["clonable"].get<bool>();
    // A reason against cloning prevents switching on but not switching off.
    if (on && !clonableWhy.value(merchantid).isEmpty())
        return d::failure(QStringLiteral("shop.clonable_refused"), clonableWhy.value(merchantid));
    if (on)
        clonable.insert(merchantid);
    else
        clonable.remove(merchantid);
    if (ShopManagePeer::Store* console = m_market->manage.store(merchantid)) console->version = version + 1;
    return SealedReply::success(Json{{"version", toStd(QString::number(version + 1))}});
}

// Counts the call first, so refused calls are counted too, then tests the feature switch and after
// it the login. The path comes without "/api/v1".
SealedReply ClonePeer::answer(const QString& path, const SealedCall& call) {
    namespace d = clone_peer_detail;
    m_posts[path] += 1;
    if (m_market->featureOff) return d::failure(QStringLiteral("feature.off"));
    if (call.session.guest()) return d::failure(QStringLiteral("shop.login_required"));
    const Json body = call.body.is_object() ? call.body : Json::object();
    const QString sn = call.session.sn;
    if (path == QLatin1String("/shop/clone/sources")) {
        Json industries = Json::array();
        for (const Template& t : templates) industries.push_back(briefOf(t));
        Json list = Json::array();
        for (const Json& m : mine(sn)) list.push_back(m);
        return SealedReply::success(Json{{"mine", list}, {"industries", industries}});
    }
    if (path == QLatin1String("/shop/clone/source_tree")) return tree(body, sn);
    if (path == QLatin1String("/shop/industry/get")) return industry(body);
    if (path == QLatin1String("/shop/clone/check")) {
        // Kept as received, so the requests for a check can be compared with those in startBodies.
        checkBodies << body;
        return SealedReply::success(evaluate(body, sn));
    }
    if (path == QLatin1String("/shop/clone/start")) return start(body, sn);
    if (path == QLatin1String("/shop/clone/abandon")) return abandon(path, body, sn);
    if (path == QLatin1String("/shop/clone/list")) {
        QList<const Job*> own;
        // Goes backwards through the jobs, so the newest come first. The pointers hold because
        // nothing changes m_jobs before the page is built.
        for (auto it = m_jobs.crbegin(); it != m_jobs.crend(); ++it)
            if (it->ownerSn == sn) own.append(&*it);
        const qint64 offset = std::max<qint64>(0, d::text(body, "after").toLongLong());
        const qint64 limit = std::clamp<qint64>(d::number(body, "limit", 20), 1, 50);
        Json items = Json::array();
        for (qint64 i = offset; i < std::min<qint64>(own.size(), offset + limit); ++i)
            items.push_back(jobJson(*own[i]));
        const QString next = offset + limit < own.size() ? QString::number(offset + limit) : QString();
        return SealedReply::success(Json{{"items", items}, {"next", toStd(next)}});
    }
    // From here on each path needs a job of the caller. The lookup runs before the path is tested,
    // so a wrong id gets the same answer on all of them.
    Job* job = jobOf(d::text(body, "jobid"), sn);
    if (!job) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("No such clone job"));
    if (path == QLatin1String("/shop/clone/status")) return SealedReply::success(jobJson(*job));
    if (path == QLatin1String("/shop/clone/issues")) {
        const qint64 level = d::number(body, "level");
        QList<Json> shown;
        // Without a level all issues are shown. Otherwise the level must match exactly: 2 leaves
        // out those of level 3.
        for (const Json& i : job->issues)
            if (level < 1 || i.value("level", 1) == level) shown.append(i);
        const qint64 offset = std::max<qint64>(0, d::text(body, "after").toLongLong());
        const qint64 limit = std::clamp<qint64>(d::number(body, "limit", 50), 1, 100);
        Json items = Json::array();
        for (qint64 i = offset; i < std::min<qint64>(shown.size(), offset + limit); ++i) items.push_back(shown[i]);
        const QString next = offset + limit < shown.size() ? QString::number(offset + limit) : QString();
        return SealedReply::success(Json{{"items", items}, {"next", toStd(next)}});
    }
    if (path == QLatin1String("/shop/clone/cancel")) {
        if (job->state != 1 && job->state != 2 && job->state != 7)
            return d::failure(QStringLiteral("shop.clone_not_active"),
                              QStringLiteral("This clone is no longer running"));
        // tick() passes over state 6, so the job stays at its step. A store it made remains until
        // abandon() removes it.
        job->state = 6;
        job->updateMs = now();
        return SealedReply::success(Json::object());
    }
    if (path == QLatin1String("/shop/clone/retry")) {
        if (job->state != 5 && job->state != 7)
            return d::failure(QStringLiteral("shop.clone_no_retry"), QStringLiteral("This clone cannot be retried"));
        // The step index is kept, so the job resumes where it stopped instead of starting over.
        job->state = 2;
        job->updateMs = now();
        return SealedReply::success(Json::object());
    }
    return d::failure(QStringLiteral("shop.not_found"));
}

// The handlers keep a pointer to this peer, so it has to live as long as the test peer can call
// them.
void ClonePeer::install(TestPeer& api) {
    namespace d = clone_peer_detail;
    for (const char* p : {"/shop/clone/sources", "/shop/clone/source_tree", "/shop/clone/check", "/shop/clone/start",
                          "/shop/clone/status", "/shop/clone/list", "/shop/clone/cancel", "/shop/clone/retry",
                          "/shop/clone/abandon", "/shop/clone/issues", "/shop/industry/get"}) {
        const QString path = QString::fromLatin1(p);
        api.onSealedCall(QStringLiteral("/api/v1") + path,
                         [this, path](const SealedCall& call) { return answer(path, call); });
    }
    const auto wrap = [&api](const char* path,
                             std::function<SealedReply(const SealedCall&, const SealedCallHandler&)> f) {
        const QString full = QStringLiteral("/api/v1") + QString::fromLatin1(path);
        // The present handler must be fetched before it is replaced; the other way round the
        // wrapper would call itself without end. It is empty if none was registered, which the
        // wrappers test.
        const SealedCallHandler next = api.sealedHandlerOf(full);
        api.onSealedCall(full, [f, next](const SealedCall& call) { return f(call, next); });
    };
    // The store page learns whether the store may be cloned and whether the caller runs it.
    wrap("/shop/store/info", [this](const SealedCall& call, const SealedCallHandler& next) {
        SealedReply r = next ? next(call) : d::failure(QStringLiteral("shop.not_found"));
        // Only a successful answer is extended; a failure from the inner handler passes through
        // unchanged. The wrappers below keep to this too.
        if (r.map.value("state", 0) == 1 && r.map["value"].is_object()) {
            const QString merchantid = d::text(call.body, "merchantid");
            r.map["value"]["clonable"] = clonable.contains(merchantid);
            // Whether the caller runs it decides the clone button; other stores' pages stay as they were.
            if (clonable.contains(merchantid)) r.map["value"]["is_staff"] = runs(call.session.sn, merchantid, false);
        }
        return r;
    });
    // Another merchant's store is never the owner's.
    wrap("/shop/mine/list", [this](const SealedCall& call, const SealedCallHandler& next) {
        SealedReply r = next ? next(call) : d::failure(QStringLiteral("shop.not_found"));
        if (r.map.value("state", 0) == 1 && r.map["value"].is_object() && r.map["value"].contains("stores")) {
            Json kept = Json::array();
            for (const Json& s : r.map["value"]["stores"])
                if (!foreign.contains(d::text(s, "merchantid"))) kept.push_back(s);
            r.map["value"]["stores"] = kept;
        }
        return r;
    });
    // The console reads the store's clone setting and the version its switch saves with.
    wrap("/shop/manage/get", [this](const SealedCall& call, const SealedCallHandler& next) {
        SealedReply r = next ? next(call) : d::failure(QStringLiteral("shop.not_found"));
        if (r.map.value("state", 0) == 1 && r.map["value"].is_object()) {
            const QString merchantid = d::text(call.body, "merchantid");
            Json& v = r.map["value"];
            v["clonable"] = clonable.contains(merchantid);
            v["clonable_why"] = toStd(clonableWhy.value(merchantid));
            // Counts every job in the list that was started from this store, including cancelled
            // and stopped ones.
            if (clonable.contains(merchantid))
                v["clone_count"] =
                    std::count_if(m_jobs.begin(), m_jobs.end(), [&](const Job& j) { return j.sourceId == merchantid; });
        }
        return r;
    });
    // Adds the sections made by finish() to the answer, since they are kept in m_sections and the
    // inner handler does not get them from here.
    wrap("/shop/section/list", [this](const SealedCall& call, const SealedCallHandler& next) {
        SealedReply r = next ? next(call) : d::failure(QStringLiteral("shop.not_found"));
        const QString merchantid = d::text(call.body, "merchantid");
        if (r.map.value("state", 0) == 1 && r.map["value"].is_object())
            for (const Json& s : m_sections.value(merchantid)) r.map["value"]["sections"].push_back(s);
        return r;
    });
    wrap("/shop/manage/save",
         [this](const SealedCall& call, const SealedCallHandler& next) { return saveClonable(call, next); });
    // What opening a store allows, unless the console's own peer answers it.
    const QString openCheck = QStringLiteral("/api/v1/shop/open/check");
    // The limits below for stores, products and locations match those of evaluate(), so the client
    // sees the same quotas on both ways to a new store.
    if (!api.sealedHandlerOf(openCheck)) {
        api.onSealedCall(openCheck, [this](const SealedCall& call) {
            if (m_market->featureOff) return d::failure(QStringLiteral("feature.off"));
            if (call.session.guest()) return d::failure(QStringLiteral("shop.login_required"));
            Json industries = Json::array();
            for (const Template& t : templates) industries.push_back(briefOf(t));
            const qint64 used = qint64(mine(call.session.sn).size());
            return SealedReply::success(Json{{"quota", Json{{"stores", kStoreMax},
                                                            {"used", used},
                                                            {"locations", 10},
                                                            {"staff", 20},
                                                            {"products", kProductMax},
                                                            {"venues", 10}}},
                                             {"kyc", Json{{"passed", true}, {"level", 3}, {"need", 3}}},
                                             {"groups", Json::array()},
                                             {"tz_device", "Asia/Kuala_Lumpur"},
                                             {"industries", industries}});
        });
    }
}

// Fills the peer for a demo and returns the lines that describe it. The market must already have
// its products. Call it once, since each call appends both templates again.
QStringList ClonePeer::seedDemo() {
    // A store of another merchant that lets everyone clone it.
    const QString open = QStringLiteral("1007");
    // Both sets are needed: foreign keeps the store out of the caller's own list, and clonable
    // admits it as a source of kind 3.
    foreign.insert(open);
    clonable.insert(open);
    licences.insert(QStringLiteral("121"), QStringLiteral("Food handling"));
    Template cafe;
    cafe.industryid = QStringLiteral("31");
    cafe.code = QStringLiteral("cafe");
    cafe.name = QStringLiteral("Neighbourhood café");
    cafe.intro = QStringLiteral("A counter, a few tables and a menu of coffee, tea and light meals.");
    cafe.categories = {QStringLiteral("111"), QStringLiteral("121")};
    cafe.sections = Json::array(
        {Json{{"key", "drinks"},
              {"name", "Drinks"},
              {"children", Json::array({Json{{"key", "coffee"}, {"name", "Coffee"}, {"children", Json::array()}},
                                        Json{{"key", "tea"}, {"name", "Tea"}, {"children", Json::array()}}})}},
         Json{{"key", "food"}, {"name", "Light meals"}, {"children", Json::array()}}});
    QString like;
    // Takes the first product of store 1001 that is not priced in points as the model for all
    // template products. If there is none, like stays empty and finish() creates no drafts from
    // these templates.
    for (const ShopPeer::Product& p : m_market->products())
        if (p.merchantid == QLatin1String("1001") && p.currency != QLatin1String("PTS") && like.isEmpty())
            like = p.productid;
    // The prices here serve the preview in industry(); a finished clone has the prices of the
    // model's record. Each "section" must be a key from the tree above.
    cafe.products = Json::array(
        {Json{{"key", "t1"}, {"title", "Flat white"}, {"price", 1200}, {"section", "coffee"}, {"like", toStd(like)}},
         Json{{"key", "t2"}, {"title", "Iced latte"}, {"price", 1350}, {"section", "coffee"}, {"like", toStd(like)}},
         Json{{"key", "t3"}, {"title", "Teh tarik"}, {"price", 450}, {"section", "tea"}, {"like", toStd(like)}},
         Json{{"key", "t4"}, {"title", "Kaya toast"}, {"price", 600}, {"section", "food"}, {"like", toStd(like)}}});
    cafe.venues = Json::array({Json{{"group", "Tables"}, {"count", 6}, {"seats", 4}},
                               Json{{"group", "Counter"}, {"count", 1}, {"seats", 8}}});
    cafe.roles =
        Json::array({Json{{"preset", "barista"}, {"name", "Barista"}, {"perms", Json::array({"order", "stock"})}},
                     Json{{"preset", "cashier"}, {"name", ""}, {"perms", Json::array({"order"})}}});
    // The capabilities differ on purpose in "ready": true, false and absent, so a client meets all
    // three cases.
    cafe.caps = Json::array({Json{{"code", "dine_in"}, {"name", "Dining in"}, {"ready", true}},
                             Json{{"code", "booking"}, {"name", "Table booking"}, {"ready", false}},
                             Json{{"code", "delivery"}, {"name", "Local delivery"}}});
    templates.append(cafe);
    Template shop;
    shop.industryid = QStringLiteral("32");
    shop.code = QStringLiteral("gadgets");
    shop.name = QStringLiteral("Gadget shop");
    shop.intro = QStringLiteral("Phones, accessories and repairs, sold online and at a counter.");
    shop.categories = {QStringLiteral("211")};
    shop.sections = Json::array({Json{{"key", "phones"}, {"name", "Phones"}, {"children", Json::array()}},
                                 Json{{"key", "acc"}, {"name", "Accessories"}, {"children", Json::array()}}});
    shop.products = Json::array(
        {Json{{"key", "g1"}, {"title", "Phone case"}, {"price", 2900}, {"section", "acc"}, {"like", toStd(like)}},
         Json{{"key", "g2"}, {"title", "USB-C cable"}, {"price", 1500}, {"section", "acc"}, {"like", toStd(like)}}});
    shop.roles =
        Json::array({Json{{"preset", "clerk"}, {"name", "Clerk"}, {"perms", Json::array({"order", "product"})}}});
    templates.append(shop);
    // One store is taken off the count because store 1007 belongs to the other merchant.
    return {QStringLiteral("shop clone: ") + QString::number(m_market->stores().size() - 1) +
            QStringLiteral(" stores of the demo owner to clone or import into (Store console, Clone this store);"
                           " store 1007 belongs to another merchant and may be cloned from its store page;"
                           " templates \"Neighbourhood café\" and \"Gadget shop\"; a job moves one step every 2 s")};
}

}  // namespace zk::peer
