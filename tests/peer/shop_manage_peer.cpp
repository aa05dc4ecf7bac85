/*
 * Answers the sealed shop-management calls of a test server from lists held in memory: stores,
 * staff, roles, places, sections, opening hours, audiences and an operation log. install() routes
 * the paths to answer(), which records the call, applies the general refusals and passes it to
 * answerStore(); that one finds the store, works out the caller's Standing, serves the reads
 * itself and hands the writes to a write method. A write checks what applies of lock, rights,
 * version and input before it changes a list and logs the act, and the owner's gravest acts go
 * through stepUp() first. seedOnce() fills the lists on first use and sync() then matches them to
 * the market's stores, in that order. Pointers from store(), role(), location() and member() point
 * into these lists, so they hold only until the list next grows or shrinks.
 */
#include "peer/shop_manage_peer.h"

#include "core/net/response_code.h"
#include "peer/auth_peer.h"
#include "peer/shop_merchant_peer.h"
#include "peer/shop_peer.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace zk::peer {

namespace shop_manage_peer_detail {

// A missing key, a null and a map that is no object all give an empty string. Other values that
// are not strings come back as their JSON text, so 5 reads as "5" and true as "true"; ids and
// versions therefore compare alike whether a client sends them as numbers or as strings.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// The fallback covers a missing key, null, arrays, objects and text that is no whole number.
// Fractions are cut toward zero, so 2.9 gives 2; text is trimmed first, so " 42 " gives 42 while
// "4x" gives the fallback.
qint64 number(const Json& map, const char* key, qint64 fallback = 0) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end()) return fallback;
    if (it->is_number_integer()) return it->get<qint64>();
    if (it->is_number()) return qint64(it->get<double>());
    if (it->is_string()) {
        bool ok = false;
        const qint64 v = toQString(it->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? v : fallback;
    }
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    return fallback;
}

// Empty and "0" both stand for "none in particular". Depending on the caller that means a record
// still to be created, the whole store instead of one place, or the top level for a section's
// parent.
bool realId(const QString& id) {
    return !id.isEmpty() && id != QLatin1String("0");
}

// Names are stored as one object with these three language keys; namesOk() and the readers of
// names look them up by the same keys.
Json labels(const QString& zh, const QString& en, const QString& ms) {
    return Json{{"zh", toStd(zh)}, {"en", toStd(en)}, {"ms", toStd(ms)}};
}

// Puts the same text under each language, for sources that have just one name. With an empty
// string it makes an object that has its keys but no text.
Json labels(const QString& all) {
    return labels(all, all, all);
}

Json texts(const QStringList& list) {
    Json out = Json::array();
    for (const QString& s : list) out.push_back(toStd(s));
    return out;
}

// Anything but an array gives an empty list, so a field of the wrong type acts like one left out.
// Elements that are not strings are kept as their JSON text: [1, "2"] becomes "1", "2", which lets
// numeric ids match the stored ones.
QStringList strs(const Json& value) {
    QStringList out;
    if (!value.is_array()) return out;
    for (const Json& v : value) out << (v.is_string() ? toQString(v.get<std::string>()) : toQString(v.dump()));
    return out;
}

// Tests and clients tell refusals apart by the key. The message is only text for people and falls
// back to the key when none is given.
SealedReply failure(const QString& key, const QString& message = {}) {
    return SealedReply::failure(ResponseCode::customError, key, message.isEmpty() ? key : message);
}

// The built-in codes in their fixed order; "staff" and "withdraw" only an owner grants.
const QStringList& builtinPerms() {
    // Split once and then shared, so the returned reference stays valid. The literal is glued from
    // two pieces, and the space that ends the first one keeps "aftersale" and "review" apart. The
    // owner's permission list and the catalog come out in this order.
    static const QStringList all = QStringLiteral(
                                       "product stock accept order venue kitchen cashier booking verify aftersale "
                                       "review finance withdraw settings staff promo")
                                       .split(QLatin1Char(' '));
    return all;
}

// Codes that make sense only together with another one: "withdraw" rests on "finance", and the
// three order-handling codes rest on "order". The permission catalog passes these on to the
// client; nothing else in this peer reads them.
QStringList depsOf(const QString& code) {
    if (code == QLatin1String("withdraw")) return {QStringLiteral("finance")};
    if (code == QLatin1String("accept") || code == QLatin1String("cashier") || code == QLatin1String("aftersale"))
        return {QStringLiteral("order")};
    return {};
}

// One preset role as raw literals. perms is a space-separated list of codes. zh is decoded as
// UTF-8 but en and ms as Latin-1, so the latter two have to stay plain ASCII to come out right.
struct Preset {
    const char* preset;
    const char* zh;
    const char* en;
    const char* ms;
    const char* perms;
};

// The position here sets the role's seq when seeding. The preset key is stored on the role and is
// used again to find the default name and, for "cashier", the role an invitation to the demo store
// carries. "cashier" lists "order" as well because depsOf() ties the two together.
const Preset kPresets[] = {
    {"manager", "店长", "Manager", "Pengurus", "product stock accept order settings promo review"},
    {"cashier", "收银员", "Cashier", "Juruwang", "order cashier"},
    {"stock", "仓管", "Stock keeper", "Penjaga stok", "stock"},
};

}  // namespace shop_manage_peer_detail

namespace smp = shop_manage_peer_detail;

// Both pointers are used later without a null check, so they have to be valid and outlive this
// object.
ShopManagePeer::ShopManagePeer(ShopPeer* market, ShopMerchantPeer* merchant) : m_market(market), m_merchant(merchant) {}

// The one clock behind log times and the expiry of invitations and transfers, in milliseconds
// since the epoch.
qint64 ShopManagePeer::now() const {
    return QDateTime::currentMSecsSinceEpoch();
}

// One counter serves stores, roles, places, sections and log entries, so an id given out here is
// not repeated across those kinds. Each logged act uses up a number too: one more log() call in a
// write shifts the ids that follow it.
QString ShopManagePeer::nextId() {
    return QString::number(m_nextId++);
}

// Runs lazily from the lookups and public queries, so the market can be set up before the first
// call. Stores are appended without looking for ones already there, which is why this has to come
// before sync() and may run only once.
void ShopManagePeer::seedOnce() {
    if (m_seeded) return;
    // Set before any work is done. addRole() further down calls seedOnce() again, and without the
    // flag that call would seed from the start and recurse without end.
    m_seeded = true;
    for (const ShopPeer::Store& s : m_market->stores()) {
        Store st;
        st.merchantid = s.merchantid;
        // Empty: whoever the merchant's owner is when asked (zemko-peer makes that account later).
        st.name = smp::labels(s.name);
        // An object with empty texts rather than null, so readers find the usual language keys.
        st.intro = smp::labels(QString());
        st.currency = s.currency;
        st.country = s.country;
        st.tz = s.tz;
        st.state = s.state;
        st.categories = s.categories;
        const bool own = s.merchantid == QLatin1String(kDemoStore);
        if (own) {
            // Only the demo store gets an entity line here. For the others the optional stays
            // unset and storeJson() leaves "entity_line" out of its reply.
            st.entityLine = QStringLiteral("0");
            st.entityType = 1;
        }
        stores.append(st);
        // The store's own place first, then the demo store's branches.
        QList<Json> places;
        // Builds a complete place record for the store s. The coordinates are written twice, at
        // the top and inside "place". The version is a number here, while locationsOf() turns it
        // into a string for the client.
        const auto place = [&](const QString& id, const QString& name, const QString& tz, const QString& lat,
                               const QString& lon, qint64 seq) {
            places.append(Json{{"locationid", toStd(id)},
                               {"kind", 1},
                               {"name", smp::labels(name)},
                               {"phone", ""},
                               {"phone_cc", ""},
                               {"place", Json{{"country", toStd(s.country)},
                                              {"region1", toStd(s.region)},
                                              {"region2", ""},
                                              {"region3", ""},
                                              {"address", ""},
                                              {"postcode", ""},
                                              {"lat", toStd(lat)},
                                              {"lon", toStd(lon)},
                                              {"region1_id", "0"}}},
                               {"lat", toStd(lat)},
                               {"lon", toStd(lon)},
                               {"blur", 0},
                               {"tz", toStd(tz)},
                               {"has_venue", false},
                               {"vis", 0},
                               {"state", 1},
                               {"seq", seq},
                               {"version", 1}});
        };
        // The market's own place comes first with its own id. The demo branches below use the
        // fixed ids "2" to "4", and location() returns the first match, so the market's demo place
        // needs an id outside that range.
        place(s.locationid, s.locName, s.tz, s.lat, s.lon, 1);
        if (own) {
            place(QStringLiteral("2"), QStringLiteral("Mid Valley"), QStringLiteral("Asia/Kuala_Lumpur"),
                  QStringLiteral("3.118"), QStringLiteral("101.677"), 2);
            place(QStringLiteral("3"), QStringLiteral("Orchard kiosk"), QStringLiteral("Asia/Singapore"),
                  QStringLiteral("1.304"), QStringLiteral("103.832"), 3);
            // Summer time, so the stock calendar meets a daylight-saving change.
            place(QStringLiteral("4"), QStringLiteral("Covent Garden stall"), QStringLiteral("Europe/London"),
                  QStringLiteral("51.512"), QStringLiteral("-0.123"), 4);
            // Two top-level sections and one child: 503 hangs under 501, so both levels and the
            // parent check have data to work on from the start.
            sections.insert(s.merchantid, {Json{{"sectionid", "501"},
                                                {"parentid", "0"},
                                                {"name", smp::labels("咖啡", "Coffee", "Kopi")},
                                                {"state", 1},
                                                {"seq", 1}},
                                           Json{{"sectionid", "502"},
                                                {"parentid", "0"},
                                                {"name", smp::labels("早餐", "Breakfast", "Sarapan")},
                                                {"state", 1},
                                                {"seq", 2}},
                                           Json{{"sectionid", "503"},
                                                {"parentid", "501"},
                                                {"name", smp::labels("礼盒", "Gift boxes", "Kotak hadiah")},
                                                {"state", 1},
                                                {"seq", 3}}});
        }
        locations.insert(s.merchantid, places);
        // The hours come from the market if it has any, otherwise an empty object. A version is
        // added when missing because hoursWrite() compares against it and counts up from it.
        Json h = s.hours.is_object() ? s.hours : Json::object();
        if (!h.contains("version")) h["version"] = "1";
        // Hours are keyed "merchantid:locationid", with 0 for the store itself. A branch gets no
        // entry here, so hours/get shows it following the store until something is saved for it.
        hours.insert(s.merchantid + QStringLiteral(":0"), h);
    }
    // The demo store's preset roles, then one of its own.
    qint64 seq = 0;
    // Built by hand instead of through addRole(), since that one puts a single name under all
    // three languages and marks a role with a preset as having a custom name.
    for (const smp::Preset& p : smp::kPresets) {
        Role r;
        r.merchantid = QString::fromLatin1(kDemoStore);
        r.roleid = nextId();
        r.preset = QString::fromLatin1(p.preset);
        r.names = smp::labels(QString::fromUtf8(p.zh), QString::fromLatin1(p.en), QString::fromLatin1(p.ms));
        r.perms = QString::fromLatin1(p.perms).split(QLatin1Char(' '));
        r.seq = ++seq;
        roles.append(r);
    }
    // This role has no preset, so unlike the three above it can be deleted. addRole() numbers it
    // after the highest seq, which makes it 4.
    addRole(QString::fromLatin1(kDemoStore), QStringLiteral("Weekend helper"), {QStringLiteral("order")});
    // The operation log: actions 1 to 12 by the owner and a former manager, newest first, one every 30 minutes.
    QList<LogEntry>& log = oplog[QString::fromLatin1(kDemoStore)];
    // Read once, so the seeded entries are spaced exactly even if the loop takes a while.
    const qint64 start = now();
    for (int i = 0; i < kOplogSeed; ++i) {
        LogEntry e;
        // The ids fall as the entries get older: the first is 990000 + kOplogSeed and the last
        // 990001. Newer entries from log() take ids from nextId(), so the order of the log is its
        // list order and not the order of the ids.
        e.logid = QString::number(990000 + kOplogSeed - i);
        // Two entries by the owner, then one by the former manager: i = 0 and 1 are the owner's, i
        // = 2 is not, and so on. That gives the actor filter of the log something to separate.
        const bool owner = i % 3 != 2;
        // The owner's entries name whoever owns the store when they are read.
        e.actorSn = owner ? QString() : QStringLiteral("61000777");
        e.actorName = owner ? QStringLiteral("shopowner") : QStringLiteral("Former manager");
        // Runs through 1 to 12 and starts over: i = 11 gives 12 and i = 12 gives 1 again.
        e.action = 1 + i % 12;
        // The newest entry is already 30 minutes old and the second one an hour, so anything
        // logged during a test is later than all seeded entries.
        e.createMs = start - qint64(i + 1) * 30 * 60 * 1000;
        log.append(e);
    }
}

// Closed stores are found too; callers that write have to check the state themselves. The pointer
// goes stale once sync() or open() changes the list, so sync first and look up afterwards.
ShopManagePeer::Store* ShopManagePeer::store(const QString& merchantid) {
    seedOnce();
    for (Store& s : stores)
        if (s.merchantid == merchantid) return &s;
    return nullptr;
}

// A deleted role stays in the list with state 0 and counts as missing here. Because roles are
// matched within a store, the id of another store's role finds nothing.
ShopManagePeer::Role* ShopManagePeer::role(const QString& merchantid, const QString& roleid) {
    seedOnce();
    for (Role& r : roles)
        if (r.merchantid == merchantid && r.roleid == roleid && r.state != 0) return &r;
    return nullptr;
}

// Deleted places keep their record with state 0 and are skipped, and a record without a state
// counts as live. An unknown merchant gives null and no empty list is created for it, since find()
// is used instead of the index operator.
Json* ShopManagePeer::location(const QString& merchantid, const QString& locationid) {
    seedOnce();
    auto it = locations.find(merchantid);
    if (it == locations.end()) return nullptr;
    for (Json& l : *it)
        if (smp::text(l, "locationid") == locationid && smp::number(l, "state", 1) != 0) return &l;
    return nullptr;
}

// Returns the row whatever its state, so a pending invitation (state 1) is found as well as a
// working member (state 2). Callers that need one of the two have to check.
ShopManagePeer::Staff* ShopManagePeer::member(const QString& merchantid, const QString& sn) {
    seedOnce();
    for (Staff& s : staff)
        if (s.merchantid == merchantid && s.userid == sn) return &s;
    return nullptr;
}

// Enters someone as invited (state 1) or working (state 2). A person already in the store has the
// row rewritten in place, so one person keeps one row per store, which standingOf() and member()
// count on. Rights and quotas are left to the caller.
void ShopManagePeer::addStaff(const QString& merchantid, const QString& sn, const QString& name,
                              const QString& locationid, const QStringList& roleids, qint64 state) {
    seedOnce();
    if (Staff* held = member(merchantid, sn)) {
        held->name = name;
        held->locationid = locationid;
        held->roles = roleids;
        held->state = state;
        return;
    }
    Staff s;
    s.merchantid = merchantid;
    s.userid = sn;
    s.name = name;
    // An empty place is stored as "0", the mark for store-wide staff that the lookups test with
    // realId().
    s.locationid = smp::realId(locationid) ? locationid : QStringLiteral("0");
    s.roles = roleids;
    s.state = state;
    // Only an invitation runs out: seven days from now, or 604,800,000 ms. The LL suffix makes the
    // product 64-bit from its first factor.
    if (state == 1) s.expireMs = now() + 7LL * 24 * 3600 * 1000;
    staff.append(s);
}

// Gives an account a pending invitation to the demo store with the cashier role. It does nothing
// for the owner or for someone who already has a row, so repeated calls are harmless. No inviter
// is set, and mine() then names the owner as the one who asked.
void ShopManagePeer::inviteToDemo(const QString& sn, const QString& name) {
    seedOnce();
    const QString demo = QString::fromLatin1(kDemoStore);
    if (sn == m_merchant->ownerSn || member(demo, sn)) return;
    QString cashier;
    // Found by preset and not by id, because the id depends on how far the counter had run when
    // seeding took place. Without such a role the invitation goes out with no roles at all.
    for (const Role& r : roles)
        if (r.merchantid == demo && r.preset == QLatin1String("cashier")) cashier = r.roleid;
    addStaff(demo, sn, name, QStringLiteral("0"), cashier.isEmpty() ? QStringList() : QStringList{cashier}, 1);
}

// Removes the row directly, with no rights check and no log entry, and does nothing if the person
// is not in the store. Pointers from member() are stale afterwards.
void ShopManagePeer::dropMember(const QString& merchantid, const QString& sn) {
    staff.removeIf([&](const Staff& s) { return s.merchantid == merchantid && s.userid == sn; });
}

// Appends a role after the store's last one and returns its new id. The codes are stored
// unchecked, so roleWrite() tests them before it calls this. The append may move the list, so
// pointers from role() must be fetched again.
QString ShopManagePeer::addRole(const QString& merchantid, const QString& name, const QStringList& perms,
                                const QString& preset) {
    seedOnce();
    Role r;
    r.merchantid = merchantid;
    r.roleid = nextId();
    r.preset = preset;
    r.names = smp::labels(name);
    // Only a preset role can carry a custom name, meaning one that differs from the preset's own.
    // One added here brings its own name and counts as custom; a role without a preset does not.
    r.customName = preset.isEmpty() ? false : true;
    r.perms = perms;
    qint64 top = 0;
    // Deleted roles count as well, so a new role does not take over the seq of one that is gone.
    for (const Role& o : roles)
        if (o.merchantid == merchantid) top = std::max(top, o.seq);
    r.seq = top + 1;
    roles.append(r);
    return r.roleid;
}

// Builds the "my" object of a store: rel 1 for the owner with all built-in codes, rel 2 for anyone
// else, strangers included, who get empty lists. It neither seeds nor syncs, being const, so the
// lists must be ready. standing() builds its rights from this result, which keeps what the client
// is told and what the peer enforces the same.
Json ShopManagePeer::standingOf(const QString& merchantid, const QString& sn) const {
    const auto st =
        std::find_if(stores.begin(), stores.end(), [&](const Store& s) { return s.merchantid == merchantid; });
    // The empty check keeps a caller without an account from matching a store whose owner is
    // unset.
    if (st != stores.end() && !sn.isEmpty() && ownerOf(*st) == sn)
        return Json{{"rel", 1}, {"perms", smp::texts(smp::builtinPerms())}, {"perms_by_location", Json::object()}};
    QStringList wide, places;
    QHash<QString, QStringList> at;
    // Merges codes into one place without repeating any. places keeps the order of first arrival,
    // as the hash gives no steady order to reply in.
    const auto add = [&](const QString& locationid, const QStringList& codes) {
        if (!places.contains(locationid)) places << locationid;
        QStringList& held = at[locationid];
        for (const QString& c : codes)
            if (!held.contains(c)) held << c;
    };
    for (const Staff& s : staff) {
        // Only working members count; a pending invitation gives no rights yet.
        if (s.merchantid != merchantid || s.userid != sn || s.state != 2) continue;
        QStringList codes;
        // A member's rights are the union of all live roles held. With roles of "order cashier"
        // and "stock" the result is order, cashier, stock; a role that was deleted adds nothing.
        for (const QString& id : s.roles)
            for (const Role& r : roles)
                if (r.merchantid == merchantid && r.roleid == id && r.state != 0)
                    for (const QString& c : r.perms)
                        if (!codes.contains(c)) codes << c;
        // The codes go either to one place or to the whole store, depending on where the member
        // works, and not to both.
        if (smp::realId(s.locationid))
            add(s.locationid, codes);
        else
            wide = codes;
    }
    // The price keepers of some places sell there.
    if (const std::optional<QStringList> kept = m_market->prices.staffLocations(sn, merchantid))
        for (const QString& l : *kept) add(l, {QStringLiteral("product")});
    Json byLocation = Json::object();
    for (const QString& l : places) byLocation[toStd(l)] = smp::texts(at.value(l));
    Json out{{"rel", 2}, {"perms", smp::texts(wide)}};
    // "locations" appears only for someone tied to certain places. "perms_by_location" is set in
    // any case, because standing() reads it with at(), which throws when the key is missing.
    if (!places.isEmpty()) out["locations"] = smp::texts(places);
    out["perms_by_location"] = byLocation;
    return out;
}

// Plays a second manager saving behind the client's back. The higher version makes the client's
// next save, still carrying the old one, end in shop.conflict. The edit may be empty when only the
// conflict matters; false means there is no such store.
bool ShopManagePeer::anotherManagerSavesStore(const QString& merchantid, const std::function<void(Store&)>& edit) {
    Store* s = store(merchantid);
    if (!s) return false;
    if (edit) edit(*s);
    s->version += 1;
    return true;
}

// The same for a place. The version is raised after the edit, so an edit that writes its own
// version still ends up one above it.
bool ShopManagePeer::anotherManagerSavesLocation(const QString& merchantid, const QString& locationid,
                                                 const std::function<void(Json&)>& edit) {
    Json* l = location(merchantid, locationid);
    if (!l) return false;
    if (edit) edit(*l);
    (*l)["version"] = smp::number(*l, "version", 1) + 1;
    return true;
}

// The same for a role. It skips the rules of roleWrite(), so the edit may set codes or names that
// a call would be refused.
bool ShopManagePeer::anotherManagerSavesRole(const QString& merchantid, const QString& roleid,
                                             const std::function<void(Role&)>& edit) {
    Role* r = role(merchantid, roleid);
    if (!r) return false;
    if (edit) edit(*r);
    r->version += 1;
    return true;
}

// Deletes the role even if it is a preset or still in use, both of which roleWrite() refuses. The
// id is therefore taken off the store's staff as well, so that no row refers to a role that is
// gone.
bool ShopManagePeer::anotherManagerDeletesRole(const QString& merchantid, const QString& roleid) {
    Role* r = role(merchantid, roleid);
    if (!r) return false;
    r->state = 0;
    r->version += 1;
    for (Staff& s : staff)
        if (s.merchantid == merchantid) s.roles.removeAll(roleid);
    return true;
}

// The same for opening hours. A place that has no hours record of its own gives false, since it
// follows the store and has no version to raise. This version is kept as a string, so it is
// parsed, raised and written back as text.
bool ShopManagePeer::anotherManagerSavesHours(const QString& merchantid, const QString& locationid,
                                              const std::function<void(Json&)>& edit) {
    seedOnce();
    const QString key = merchantid + QLatin1Char(':') + (smp::realId(locationid) ? locationid : QStringLiteral("0"));
    auto it = hours.find(key);
    if (it == hours.end()) return false;
    if (edit) edit(*it);
    (*it)["version"] = toStd(QString::number(smp::text(*it, "version").toLongLong() + 1));
    return true;
}

// Searches from the newest call backwards and returns a copy of the body. answer() records calls
// before it refuses them, so the body of a rejected call can be read here too. Nothing is returned
// for a path not called yet.
std::optional<Json> ShopManagePeer::lastBody(const QString& path) const {
    for (auto it = bodies.crbegin(); it != bodies.crend(); ++it)
        if (it->first == path) return it->second;
    return std::nullopt;
}

// Puts the entry at the front, because oplog/list pages through the list in its stored order,
// newest first. Without a nameOf callback the account number serves as the name.
void ShopManagePeer::log(const QString& merchantid, const QString& sn, qint64 action) {
    LogEntry e;
    e.logid = nextId();
    e.actorSn = sn;
    e.actorName = nameOf ? nameOf(sn) : sn;
    e.action = action;
    e.createMs = now();
    oplog[merchantid].prepend(e);
}

// The full set of routes that install() registers. A new call needs an entry here besides its
// branch in answerStore() or a write method.
const QStringList& ShopManagePeer::paths() {
    static const QStringList all = {
        QStringLiteral("/shop/mine/list"),        QStringLiteral("/shop/open"),
        QStringLiteral("/shop/open/check"),       QStringLiteral("/shop/manage/get"),
        QStringLiteral("/shop/manage/save"),      QStringLiteral("/shop/manage/state"),
        QStringLiteral("/shop/manage/close"),     QStringLiteral("/shop/manage/entity"),
        QStringLiteral("/shop/staff/list"),       QStringLiteral("/shop/staff/invite"),
        QStringLiteral("/shop/staff/update"),     QStringLiteral("/shop/staff/remove"),
        QStringLiteral("/shop/staff/leave"),      QStringLiteral("/shop/staff/accept"),
        QStringLiteral("/shop/staff/decline"),    QStringLiteral("/shop/role/list"),
        QStringLiteral("/shop/role/save"),        QStringLiteral("/shop/role/delete"),
        QStringLiteral("/shop/perm/catalog"),     QStringLiteral("/shop/location/list"),
        QStringLiteral("/shop/location/save"),    QStringLiteral("/shop/location/sort"),
        QStringLiteral("/shop/location/delete"),  QStringLiteral("/shop/section/list"),
        QStringLiteral("/shop/section/save"),     QStringLiteral("/shop/section/sort"),
        QStringLiteral("/shop/section/delete"),   QStringLiteral("/shop/hours/get"),
        QStringLiteral("/shop/hours/save"),       QStringLiteral("/shop/hours/rest"),
        QStringLiteral("/shop/visibility/get"),   QStringLiteral("/shop/visibility/save"),
        QStringLiteral("/shop/transfer/start"),   QStringLiteral("/shop/transfer/accept"),
        QStringLiteral("/shop/transfer/decline"), QStringLiteral("/shop/transfer/cancel"),
        QStringLiteral("/shop/oplog/list"),
    };
    return all;
}

// A store-wide code holds at each place; otherwise the place's own list decides. An unknown place
// gives an empty list and so false.
bool ShopManagePeer::Standing::canAt(const QString& locationid, const QString& code) const {
    return can(code) || byLocation.value(locationid).contains(code);
}

// For questions where it does not matter which place: true if the code is held store-wide or at a
// single place at least.
bool ShopManagePeer::Standing::canSomewhere(const QString& code) const {
    if (can(code)) return true;
    for (auto it = byLocation.cbegin(); it != byLocation.cend(); ++it)
        if (it->contains(code)) return true;
    return false;
}

// Whether this person may hand the code on to others, which is narrower than having it. Someone
// who is not the owner can pass on only codes held at that same scope, and "staff" and "withdraw"
// not at all. A member with "order" at place 2 may grant it at place 2 but neither at place 3 nor
// store-wide.
bool ShopManagePeer::Standing::grants(const QString& locationid, const QString& code) const {
    if (owner) return true;
    if (code == QLatin1String("staff") || code == QLatin1String("withdraw")) return false;
    return smp::realId(locationid) ? canAt(locationid, code) : wide.contains(code);
}

// An unset owner stands for the merchant account's current owner, read at the moment of asking.
// Seeded stores thus follow a change of that account, while an opened or transferred store names
// its own owner.
QString ShopManagePeer::ownerOf(const Store& s) const {
    return s.ownerSn.isEmpty() ? m_merchant->ownerSn : s.ownerSn;
}

// Matches against the resolved owner; an empty account number owns nothing. It seeds through
// store() but does not sync.
bool ShopManagePeer::owns(const QString& merchantid, const QString& sn) {
    const Store* s = store(merchantid);
    return s && !sn.isEmpty() && ownerOf(*s) == sn;
}

// True for the owner, working staff and those who keep prices at some of the places. An open
// invitation is not enough.
bool ShopManagePeer::worksFor(const QString& merchantid, const QString& sn) {
    seedOnce();
    sync();
    return standing(merchantid, sn).member;
}

// With a place given, store-wide rights or rights at that place will do. With an empty or "0"
// place only store-wide rights count, so someone who holds the code at place 2 alone gets false.
bool ShopManagePeer::may(const QString& merchantid, const QString& sn, const QString& code,
                         const QString& locationid) {
    seedOnce();
    sync();
    const Standing my = standing(merchantid, sn);
    return smp::realId(locationid) ? my.canAt(locationid, code) : my.can(code);
}

bool ShopManagePeer::maySomewhere(const QString& merchantid, const QString& sn, const QString& code) {
    seedOnce();
    sync();
    return standing(merchantid, sn).canSomewhere(code);
}

// No value means the code is held store-wide, so no limit to certain places applies. An empty list
// is the opposite: the code is held nowhere. Callers must tell the two apart.
std::optional<QStringList> ShopManagePeer::placesWith(const QString& merchantid, const QString& sn,
                                                      const QString& code) {
    seedOnce();
    sync();
    const Standing my = standing(merchantid, sn);
    if (my.can(code)) return std::nullopt;
    QStringList places;
    for (auto it = my.byLocation.cbegin(); it != my.byLocation.cend(); ++it)
        if (it->contains(code)) places << it.key();
    // Sorted so that the answer does not hinge on the iteration order of the map.
    places.sort();
    return places;
}

// Closed stores do not count, so closing one frees a slot in the quota. It neither seeds nor syncs
// and relies on its callers having done so.
qint64 ShopManagePeer::ownedBy(const QString& sn) {
    qint64 n = 0;
    for (const Store& s : stores)
        if (ownerOf(s) == sn && s.state != 0) ++n;
    return n;
}

// Stores the market gained (a clone's new store) join with the merchant's owner; stores it dropped go.
void ShopManagePeer::sync() {
    // Needs seedOnce() to have run: a store added here first would be added a second time by the
    // seeding. A store already known is left alone, so edits made through this peer are not
    // overwritten by the market's copy.
    for (const ShopPeer::Store& m : m_market->stores()) {
        if (std::any_of(stores.begin(), stores.end(), [&](const Store& s) { return s.merchantid == m.merchantid; }))
            continue;
        Store st;
        st.merchantid = m.merchantid;
        st.name = smp::labels(m.name);
        st.intro = smp::labels(QString());
        st.currency = m.currency;
        st.country = m.country;
        st.tz = m.tz;
        st.state = m.state;
        stores.append(st);
        // Places and hours are filled in only where none are held yet, so data put in beforehand
        // survives. If the market names no place id or name, "1" and the store's own name step in.
        QList<Json>& places = locations[m.merchantid];
        if (places.isEmpty())
            places.append(Json{{"locationid", toStd(m.locationid.isEmpty() ? QStringLiteral("1") : m.locationid)},
                               {"kind", 1},
                               {"name", smp::labels(m.locName.isEmpty() ? m.name : m.locName)},
                               {"phone", ""},
                               {"phone_cc", ""},
                               {"lat", toStd(m.lat)},
                               {"lon", toStd(m.lon)},
                               {"blur", 0},
                               {"tz", toStd(m.tz)},
                               {"has_venue", false},
                               {"vis", 0},
                               {"state", 1},
                               {"seq", 1},
                               {"version", 1}});
        if (!hours.contains(m.merchantid + QStringLiteral(":0"))) {
            Json h = m.hours.is_object() ? m.hours : Json::object();
            if (!h.contains("version")) h["version"] = "1";
            hours.insert(m.merchantid + QStringLiteral(":0"), h);
        }
    }
    // The other direction: a store the market no longer has is dropped. This is why open() must
    // hand its new store to the market, or the next sync would remove it again.
    stores.removeIf([this](const Store& s) {
        const auto& all = m_market->stores();
        return std::none_of(all.begin(), all.end(),
                            [&](const ShopPeer::Store& m) { return m.merchantid == s.merchantid; });
    });
}

// The rights the write methods check, as a Standing. An unknown store or an empty account gives
// the default one, which answerStore() turns away through its member flag. The owner is settled
// first and holds all built-in codes store-wide.
ShopManagePeer::Standing ShopManagePeer::standing(const QString& merchantid, const QString& sn) {
    Standing my;
    const Store* s = store(merchantid);
    if (!s || sn.isEmpty()) return my;
    if (ownerOf(*s) == sn) {
        my.owner = my.member = true;
        my.wide = smp::builtinPerms();
        return my;
    }
    const Json j = standingOf(merchantid, sn);
    // standingOf() answers rel 2 for strangers as well, so membership has to be read from the
    // staff rows and may not be taken from that reply.
    for (const Staff& m : staff)
        if (m.merchantid == merchantid && m.userid == sn && m.state == 2) my.member = true;
    my.wide = smp::strs(j.value("perms", Json::array()));
    const Json& byLocation = j.at("perms_by_location");
    for (auto it = byLocation.begin(); it != byLocation.end(); ++it)
        my.byLocation.insert(toQString(it.key()), smp::strs(it.value()));
    // The price keepers of some places read the store and its places.
    if (m_market->prices.staffLocations(sn, merchantid)) my.member = true;
    return my;
}

// The live places in seq order, ready for a reply. It works on copies, since the version is sent
// as a string but stays a number in the stored record. The sort is stable, so places with equal
// seq keep their list order.
Json ShopManagePeer::locationsOf(const QString& merchantid) {
    seedOnce();
    sync();
    QList<Json> list = locations.value(merchantid);
    list.removeIf([](const Json& l) { return smp::number(l, "state", 1) == 0; });
    std::stable_sort(list.begin(), list.end(),
                     [](const Json& a, const Json& b) { return smp::number(a, "seq") < smp::number(b, "seq"); });
    Json out = Json::array();
    for (Json l : list) {
        l["version"] = toStd(QString::number(smp::number(l, "version", 1)));
        out.push_back(std::move(l));
    }
    return out;
}

// in_use counts everyone holding the role, open invitations included, by the same test that blocks
// roleWrite() from deleting it. The names go out under both "name" and "names".
Json ShopManagePeer::roleJson(const Role& r) const {
    const qint64 inUse = std::count_if(staff.begin(), staff.end(), [&](const Staff& m) {
        return m.merchantid == r.merchantid && m.roles.contains(r.roleid);
    });
    return Json{{"roleid", toStd(r.roleid)},
                {"name", r.names},
                {"names", r.names},
                {"preset", toStd(r.preset)},
                {"custom_name", r.customName},
                {"perms", smp::texts(r.perms)},
                {"state", r.state},
                {"seq", r.seq},
                {"version", toStd(QString::number(r.version))},
                {"in_use", inUse}};
}

// The store as one caller sees it: "my" depends on sn, the rest does not. Versions go out as
// strings, which is how storeWrite() compares them when the client sends them back.
Json ShopManagePeer::storeJson(Store& s, const QString& sn) {
    // The open state belongs to the market's record, so that one is looked up too; without it the
    // store is reported as "open".
    const ShopPeer::Store* m = nullptr;
    for (const ShopPeer::Store& o : m_market->stores())
        if (o.merchantid == s.merchantid) m = &o;
    Json out{{"merchantid", toStd(s.merchantid)},
             {"kind", s.kind},
             {"official", s.kind == 3},
             {"name", s.name},
             {"intro", s.intro},
             {"logo", toStd(s.logo)},
             {"cover", toStd(s.cover)},
             {"image_base", ""},
             {"lang", toStd(s.lang)},
             {"currency", toStd(s.currency)},
             {"currency_locked", s.currencyLocked},
             {"country", toStd(s.country)},
             {"tz", toStd(s.tz)},
             {"modes", s.modes},
             {"view_mode", s.viewMode},
             {"categories", smp::texts(s.categories)},
             {"lock_minutes", s.lockMinutes},
             {"limits", Json{{"lock_minutes_max", s.lockMinutesMax}}},
             {"state", s.state},
             {"state_reason", toStd(s.stateReason)},
             {"version", toStd(QString::number(s.version))},
             {"my", standingOf(s.merchantid, sn)},
             {"quota", Json{{"stores", storesMax},
                            {"used", ownedBy(ownerOf(s))},
                            {"locations", 10},
                            {"staff", s.staffMax},
                            {"products", m_market->productEdit.quotaProducts},
                            {"venues", 10}}},
             {"need_location", s.needLocation},
             {"open", Json{{"state", toStd(m ? m->open : QStringLiteral("open"))}, {"next_ms", 0}}},
             {"entity_type", s.entityType},
             {"entity_verified", s.entityVerified},
             {"entity_label_mask", toStd(s.entityLabelMask)},
             {"entity_state", s.entityState}};
    // Entity line, transfer and group are left out when unset, so a client sees a missing key and
    // not an empty value.
    if (s.entityLine) out["entity_line"] = toStd(*s.entityLine);
    if (s.transfer)
        out["transfer"] = Json{{"to_sn", toStd(s.transfer->toSn)},
                               {"to_name", toStd(s.transfer->toName)},
                               {"expire_ms", s.transfer->expireMs},
                               {"can_cancel", true}};
    if (smp::realId(s.groupid)) out["groupid"] = toStd(s.groupid);
    return out;
}

// Sorts the stores into four lists in one pass. A store can land in more than one: an invitation
// or a waiting transfer is listed separately, and the store itself follows only if the caller owns
// it, works there or keeps prices there. Closed stores go into their own list.
SealedReply ShopManagePeer::mine(const QString& sn) {
    Json list = Json::array(), closed = Json::array(), invites = Json::array(), transfers = Json::array();
    for (Store& s : stores) {
        const bool owner = ownerOf(s) == sn;
        const Staff* m = member(s.merchantid, sn);
        // Price keepers have no staff row, yet they need the store in their list to reach it.
        const bool priced = !owner && m_market->prices.staffLocations(sn, s.merchantid).has_value();
        const ShopPeer::Store* market = nullptr;
        for (const ShopPeer::Store& o : m_market->stores())
            if (o.merchantid == s.merchantid) market = &o;
        const QString name = toQString(s.name.value("en", std::string()));
        // A pending invitation shows the English names of its live roles; a role deleted since
        // then is silently left out.
        if (m && m->state == 1) {
            QStringList roleNames;
            for (const QString& id : m->roles)
                if (const Role* r = role(s.merchantid, id)) roleNames << toQString(r->names.value("en", std::string()));
            // No inviter kept: the owner asked.
            const QString inviter = m->inviterSn.isEmpty() ? ownerOf(s) : m->inviterSn;
            invites.push_back(Json{{"merchantid", toStd(s.merchantid)},
                                   {"name", toStd(name)},
                                   {"inviter_name", toStd(nameOf ? nameOf(inviter) : inviter)},
                                   {"inviter_sn", toStd(inviter)},
                                   {"scope", smp::realId(m->locationid) ? toStd(m->locationid) : "all"},
                                   {"roles", smp::texts(roleNames)},
                                   {"expire_ms", m->expireMs}});
        }
        if (s.transfer && s.transfer->toSn == sn)
            transfers.push_back(Json{{"merchantid", toStd(s.merchantid)},
                                     {"name", toStd(name)},
                                     {"from_name", toStd(nameOf ? nameOf(ownerOf(s)) : ownerOf(s))},
                                     {"from_sn", toStd(ownerOf(s))},
                                     {"expire_ms", s.transfer->expireMs}});
        const bool working = m && m->state == 2;
        if (!owner && !working && !priced) continue;
        QStringList roles;
        if (owner)
            roles << QStringLiteral("owner");
        else if (working)
            for (const QString& id : m->roles)
                if (const Role* r = role(s.merchantid, id)) roles << toQString(r->names.value("en", std::string()));
        // A price keeper, or a member whose roles are gone or were never given, still needs one
        // label to show.
        if (roles.isEmpty()) roles << QStringLiteral("staff");
        Json row{{"merchantid", toStd(s.merchantid)},
                 {"kind", s.kind},
                 {"name", toStd(name)},
                 {"state", s.state},
                 {"state_reason", toStd(s.stateReason)},
                 {"rel", owner ? 1 : 2},
                 {"roles", smp::texts(roles)},
                 {"open", Json{{"state", toStd(market ? market->open : QStringLiteral("open"))}, {"next_ms", 0}}}};
        (s.state == 0 ? closed : list).push_back(std::move(row));
    }
    return SealedReply::success(
        Json{{"stores", list}, {"closed", closed}, {"invites", invites}, {"transfers", transfers}});
}

// What the open-a-store form needs before it is sent: quota, identity check, groups, industries
// and the entities to choose from. The unset callbacks have defaults: identity counts as passed,
// one sample group is offered and the industries are empty.
SealedReply ShopManagePeer::openCheck(const QString& sn) {
    const bool kyc = !kycOk || kycOk(sn);
    Json groups =
        groupsOf
            ? groupsOf(sn)
            : Json::array({Json{
                  {"groupid", "77001"}, {"name", "Coffee lovers"}, {"avatar", ""}, {"role", 1}, {"has_store", false}}});
    const Json quota{{"stores", storesMax}, {"used", ownedBy(sn)}, {"locations", 10},
                     {"staff", 20},         {"products", 500},     {"venues", 10}};
    // A person, a verified company, a company still to verify and one in review.
    const Json options = Json::array({Json{{"kind", 1},
                                           {"kind_name", "Individual"},
                                           {"lineid", "0"},
                                           {"verified", false},
                                           {"allowed", kyc},
                                           {"need", kyc ? "" : "kyc"},
                                           {"label_mask", ""},
                                           {"quota", quota}},
                                      Json{{"kind", 2},
                                           {"kind_name", "Company"},
                                           {"lineid", "8801"},
                                           {"verified", true},
                                           {"allowed", true},
                                           {"need", ""},
                                           {"label_mask", "Kopi Kita Sdn Bhd · 7788"},
                                           {"quota", quota}},
                                      Json{{"kind", 2},
                                           {"kind_name", "Company"},
                                           {"lineid", "0"},
                                           {"verified", false},
                                           {"allowed", false},
                                           {"need", "entity"},
                                           {"label_mask", ""}},
                                      Json{{"kind", 3},
                                           {"kind_name", "Partnership"},
                                           {"lineid", "8803"},
                                           {"verified", false},
                                           {"allowed", false},
                                           {"need", "review"},
                                           {"label_mask", "Teh Tarik Partners · 0112"}}});
    return SealedReply::success(Json{{"quota", quota},
                                     {"kyc", Json{{"passed", kyc}, {"level", kyc ? 3 : 0}, {"need", 3}}},
                                     {"groups", groups},
                                     {"tz_device", "Asia/Kuala_Lumpur"},
                                     {"industries", industries ? industries() : Json::array()},
                                     {"entities", Json{{"options", options}, {"default", 0}}}});
}

// Checks the request in a fixed order, and the first failing check decides the reply. Only then is
// anything stored: the store, its place and its hours here, and a matching record in the market.
// Both sides must carry the same merchantid for sync() to keep the store.
SealedReply ShopManagePeer::open(const Json& body, const QString& sn) {
    const QString idem = smp::text(body, "idem");
    // The key identifies one visit to the form and must be 32 characters long, since without it a
    // retry could not be told from a second store.
    if (idem.size() != 32)
        return smp::failure(QStringLiteral("shop.bad_request"), QStringLiteral("The request key is missing"));
    // A retry of the same visit: the same answer, nothing opened twice.
    if (const auto it = m_opened.constFind(idem); it != m_opened.constEnd()) {
        SealedReply again;
        again.map = *it;
        return again;
    }
    const Json name = body.value("name", Json::object());
    const QString lang = smp::text(body, "lang").isEmpty() ? QStringLiteral("en") : smp::text(body, "lang");
    // Only the chosen main language has to have a name. Without a language, "en" is taken, so a
    // name given in "zh" alone is then refused.
    if (smp::text(name, lang.toUtf8().constData()).trimmed().isEmpty())
        return smp::failure(QStringLiteral("shop.bad_name"), QStringLiteral("The store needs a name"));
    if (ownedBy(sn) >= storesMax)
        return smp::failure(QStringLiteral("shop.quota_full"), QStringLiteral("No store left in your quota"));
    if (kycOk && !kycOk(sn))
        return smp::failure(QStringLiteral("shop.kyc_required"), QStringLiteral("Verify your identity first"));
    const qint64 kind = smp::number(body, "kind", 1);
    const QString groupid = smp::text(body, "groupid");
    if (kind == 2 && !smp::realId(groupid))
        return smp::failure(QStringLiteral("shop.bad_group"), QStringLiteral("Choose a group"));
    const QString line = smp::text(body, "entity_lineid");
    // The entity may be left out altogether, but once the key is sent it has to be the one line
    // that openCheck() offers as verified.
    if (body.contains("entity_lineid") && line != QLatin1String("8801"))
        return smp::failure(QStringLiteral("shop.entity_not_allowed"),
                            QStringLiteral("That entity cannot open a store"));
    Store st;
    st.merchantid = nextId();
    // The owner is stored by number, unlike in seeded stores, so this store does not follow the
    // merchant account when its owner changes.
    st.ownerSn = sn;
    st.kind = kind;
    st.groupid = kind == 2 ? groupid : QString();
    st.name =
        smp::labels(smp::text(name, "zh").trimmed(), smp::text(name, "en").trimmed(), smp::text(name, "ms").trimmed());
    st.intro = smp::labels(QString());
    st.lang = lang;
    st.currency = smp::text(body, "currency");
    st.country = smp::text(body, "country");
    st.tz = smp::text(body, "tz");
    st.modes = smp::number(body, "modes", 1);
    st.categories = smp::strs(body.value("categories", Json::array()));
    st.entityType = body.contains("entity_type") ? smp::number(body, "entity_type", 1) : 2;
    st.entityLine = body.contains("entity_lineid") ? line : QStringLiteral("0");
    st.entityVerified = body.contains("entity_lineid");
    stores.append(st);
    ShopPeer::Store market;
    market.merchantid = st.merchantid;
    market.locationid = QStringLiteral("1");
    market.name = smp::text(name, toStd(lang).c_str());
    market.locName = market.name;
    market.country = st.country;
    market.tz = st.tz;
    market.currency = st.currency;
    // A store may be opened without a place. The market's record then has no coordinates, and the
    // list of places created below stays empty.
    const Json place = body.value("location", Json());
    if (place.is_object()) {
        market.lat = smp::text(place, "lat");
        market.lon = smp::text(place, "lon");
        market.region = smp::text(place, "region1");
    }
    QList<Json>& places = locations[st.merchantid];
    if (place.is_object())
        places.append(Json{{"locationid", "1"},
                           {"kind", 1},
                           {"name", st.name},
                           {"phone", ""},
                           {"phone_cc", ""},
                           {"place", place},
                           {"blur", 0},
                           {"tz", toStd(st.tz)},
                           {"has_venue", body.value("has_venue", false)},
                           {"vis", 0},
                           {"state", 1},
                           {"seq", 1},
                           {"version", 1}});
    // Starts with an empty week and version "1", so the first save of the store's hours has to
    // send "1".
    hours.insert(st.merchantid + QStringLiteral(":0"),
                 Json{{"week", Json::array()}, {"exc", Json::array()}, {"tz", toStd(st.tz)}, {"version", "1"}});
    // Without this the market would not know the store, and the sync() of the next call would drop
    // it from the list again.
    m_market->addStore(market);
    log(st.merchantid, sn, logOpen);
    SealedReply made = SealedReply::success(Json{{"merchantid", toStd(st.merchantid)}});
    // Only a success is remembered. After a refusal the client may correct the form and send the
    // same key again.
    m_opened.insert(idem, made.map);
    return made;
}

// The entry for all paths. The order matters: the call is counted and its body kept first, so
// tests see refused calls too; then come the feature switch and the login, then seeding and
// syncing, and only then the store's own logic.
SealedReply ShopManagePeer::answer(const QString& path, const SealedCall& call) {
    m_posts[path] += 1;
    // A body that is no object is treated as an empty one, so the handlers can read keys without
    // checking the type again.
    const Json body = call.body.is_object() ? call.body : Json::object();
    bodies.append({path, body});
    if (m_market->featureOff) return smp::failure(QStringLiteral("feature.off"));
    if (call.session.guest()) return smp::failure(QStringLiteral("shop.login_required"));
    seedOnce();
    sync();
    // take() uses the scripted failure up, so just the next call on this path fails and a retry
    // goes through. A call refused above does not use it up.
    if (failNext.contains(path)) return smp::failure(failNext.take(path), QStringLiteral("Scripted failure"));
    return answerStore(path, body, call.session.sn);
}

// Handles the calls that need no store first, then the answers of people not yet in the store,
// then membership, the reads, and last the writes. A path that has to work for outsiders must be
// placed above the membership check.
SealedReply ShopManagePeer::answerStore(const QString& path, const Json& body, const QString& sn) {
    if (path == QLatin1String("/shop/mine/list")) return mine(sn);
    if (path == QLatin1String("/shop/open/check")) return openCheck(sn);
    if (path == QLatin1String("/shop/open")) return open(body, sn);
    const QString merchantid = smp::text(body, "merchantid");
    // Points into the store list, which answer() has already synced, so it stays valid while the
    // handlers work on it.
    Store* s = store(merchantid);
    if (!s) return smp::failure(QStringLiteral("shop.not_found"), QStringLiteral("No such store"));
    // The invitee's and the recipient's answers come before any standing in the store.
    if (path == QLatin1String("/shop/staff/accept") || path == QLatin1String("/shop/staff/decline")) {
        Staff* m = member(merchantid, sn);
        if (!m || m->state != 1)
            return smp::failure(QStringLiteral("shop.invite_gone"), QStringLiteral("The invitation is gone"));
        if (path == QLatin1String("/shop/staff/accept")) {
            m->state = 2;
            // A working member has no expiry; the date belonged to the invitation.
            m->expireMs = 0;
            log(merchantid, sn, logStaff);
        } else {
            staff.removeIf([&](const Staff& o) { return o.merchantid == merchantid && o.userid == sn; });
        }
        return SealedReply::success(Json::object());
    }
    if (path == QLatin1String("/shop/transfer/accept") || path == QLatin1String("/shop/transfer/decline")) {
        if (!s->transfer || s->transfer->toSn != sn)
            return smp::failure(QStringLiteral("shop.transfer_gone"), QStringLiteral("The transfer is gone"));
        if (path == QLatin1String("/shop/transfer/accept")) {
            // Read before the new owner is set. For a seeded store the old owner is known only
            // through ownerOf(), and after the next statement that would already return the
            // recipient.
            const QString previous = ownerOf(*s);
            const bool keep = s->transfer->keepMe;
            s->ownerSn = sn;
            // The recipient may have been staff here. The row has to go, since an owner is not
            // listed among the staff and all rights now come from owning the store.
            staff.removeIf([&](const Staff& o) { return o.merchantid == merchantid && o.userid == sn; });
            if (keep) addStaff(merchantid, previous, nameOf ? nameOf(previous) : previous);
            s->version += 1;
            log(merchantid, sn, logTransfer);
        }
        // Accepting and declining both end the transfer, so a second answer finds it gone.
        s->transfer.reset();
        return SealedReply::success(Json::object());
    }
    // From here on the caller must belong to the store. The reads that follow ask for no further
    // right, apart from the operation log.
    const Standing my = standing(merchantid, sn);
    if (!my.member)
        return smp::failure(QStringLiteral("shop.no_permission"), QStringLiteral("You do not run this store"));
    const QString locationid = smp::text(body, "locationid");
    if (path == QLatin1String("/shop/manage/get")) return SealedReply::success(storeJson(*s, sn));
    if (path == QLatin1String("/shop/location/list"))
        return SealedReply::success(Json{{"locations", locationsOf(merchantid)}});
    if (path == QLatin1String("/shop/section/list")) {
        QList<Json> list = sections.value(merchantid);
        std::stable_sort(list.begin(), list.end(),
                         [](const Json& a, const Json& b) { return smp::number(a, "seq") < smp::number(b, "seq"); });
        Json out = Json::array();
        for (const Json& sec : list)
            if (smp::number(sec, "state", 1) != 0) out.push_back(sec);
        return SealedReply::success(Json{{"sections", out}});
    }
    if (path == QLatin1String("/shop/hours/get")) {
        // The same key as in hoursWrite(), with an empty place mapped to "0", so a save is found
        // again by the next read.
        const QString key =
            merchantid + QLatin1Char(':') + (smp::realId(locationid) ? locationid : QStringLiteral("0"));
        Json h = hours.value(key, Json());
        // A place without hours of its own follows the store's.
        if (h.is_null()) {
            h = hours.value(merchantid + QStringLiteral(":0"), Json::object());
            h["follow"] = true;
            // hoursWrite() also takes "0" as the version of a record that does not exist yet, so a
            // client can send this value straight back with its first save.
            h["version"] = "0";
        }
        return SealedReply::success(h);
    }
    if (path == QLatin1String("/shop/role/list")) {
        // Holds pointers into the role list, which is fine because nothing is added or removed
        // before the reply is built.
        QList<const Role*> list;
        for (const Role& r : roles)
            if (r.merchantid == merchantid && r.state != 0) list << &r;
        std::stable_sort(list.begin(), list.end(), [](const Role* a, const Role* b) { return a->seq < b->seq; });
        Json out = Json::array();
        for (const Role* r : list) out.push_back(roleJson(*r));
        return SealedReply::success(Json{{"roles", out}});
    }
    if (path == QLatin1String("/shop/perm/catalog")) {
        Json perms = Json::array();
        for (const QString& code : smp::builtinPerms())
            perms.push_back(Json{{"code", toStd(code)}, {"name", ""}, {"deps", smp::texts(smp::depsOf(code))}});
        return SealedReply::success(Json{{"perms", perms}});
    }
    if (path == QLatin1String("/shop/staff/list")) {
        Json list = Json::array();
        for (const Staff& m : staff) {
            if (m.merchantid != merchantid) continue;
            // With a place given, store-wide members stay in the list because they work there as
            // well. Asking for place 2 shows members at "0" and "2" but not at "3". Invited people
            // are listed too, told apart by their state.
            if (smp::realId(locationid) && smp::realId(m.locationid) && m.locationid != locationid) continue;
            const auto [resourceid, bookable] = m_market->resources.bindingOf(merchantid, m.userid);
            list.push_back(Json{{"userid", toStd(m.userid)},
                                {"sn", toStd(m.userid)},
                                {"name", toStd(m.name)},
                                {"locationid", toStd(m.locationid)},
                                {"roles", smp::texts(m.roles)},
                                {"state", m.state},
                                {"expire_ms", m.expireMs},
                                {"resourceid", toStd(resourceid)},
                                {"bookable", bookable}});
        }
        const QString owner = ownerOf(*s);
        const auto [resourceid, bookable] = m_market->resources.bindingOf(merchantid, owner);
        return SealedReply::success(Json{{"staff", list},
                                         {"owner", Json{{"userid", toStd(owner)},
                                                        {"sn", toStd(owner)},
                                                        {"name", toStd(m_market->resources.ownerName)},
                                                        {"avatar", ""},
                                                        {"resourceid", toStd(resourceid)},
                                                        {"bookable", bookable}}}});
    }
    if (path == QLatin1String("/shop/visibility/get")) {
        const QString key = merchantid + QLatin1Char(':') + QString::number(smp::number(body, "scope")) +
                            QLatin1Char(':') + smp::text(body, "eid");
        // A target for which nothing was saved gives the default Visibility, so no entry is
        // created just by reading.
        const Visibility v = visibility.value(key);
        Json accounts = Json::array(), groups = Json::array(), tiers = Json::array();
        for (const QString& a : v.accounts)
            accounts.push_back(
                Json{{"sn", toStd(a)}, {"userid", toStd(a)}, {"name", toStd(nameOf ? nameOf(a) : a)}, {"avatar", ""}});
        for (const QString& g : v.groups)
            groups.push_back(Json{{"groupid", toStd(g)}, {"name", toStd(g)}, {"gone", false}});
        for (const Json& t : v.tiers) tiers.push_back(t);
        // "locked" tells the client that a group's store (kind 2) cannot change its audience, the
        // same rule visibilityWrite() enforces.
        return SealedReply::success(Json{
            {"vis", v.vis}, {"accounts", accounts}, {"groups", groups}, {"tiers", tiers}, {"locked", s->kind == 2}});
    }
    if (path == QLatin1String("/shop/oplog/list")) {
        if (!my.can(QStringLiteral("settings")) && !my.can(QStringLiteral("staff")))
            return smp::failure(QStringLiteral("shop.no_permission"), QStringLiteral("You cannot read the log"));
        const QList<LogEntry> all = oplog.value(merchantid);
        const QString before = smp::text(body, "before"), actor = smp::text(body, "actor_sn");
        // 50 entries when no limit is sent, and between 1 and 100 otherwise: 0 becomes 1 and 500
        // becomes 100.
        const qint64 limit = std::clamp<qint64>(smp::number(body, "limit", 50), 1, 100);
        // Paging goes by position: entries are skipped up to and including the one named by
        // "before", and the page starts after it. An id that is not in the log gives an empty page
        // with no more to come. The cursor is matched before the actor filter, so it may be any
        // entry.
        bool started = before.isEmpty();
        Json logs = Json::array();
        bool more = false;
        for (const LogEntry& e : all) {
            if (!started) {
                started = e.logid == before;
                continue;
            }
            // Seeded entries of the owner have no number and get the present owner's here, before
            // filtering, so that a filter on the owner finds them too.
            const QString actorSn = e.actorSn.isEmpty() ? ownerOf(*s) : e.actorSn;
            if (!actor.isEmpty() && actorSn != actor) continue;
            // Checked only when a further matching entry turns up. With a limit of 2 and exactly
            // two matches, "more" stays false; a third match sets it.
            if (qint64(logs.size()) == limit) {
                more = true;
                break;
            }
            logs.push_back(Json{{"logid", toStd(e.logid)},
                                {"actor_sn", toStd(actorSn)},
                                {"actor_name", toStd(e.actorName)},
                                {"action", e.action},
                                {"create_ms", e.createMs}});
        }
        return SealedReply::success(Json{{"logs", logs}, {"more", more}});
    }
    if (path == QLatin1String("/shop/staff/leave")) {
        // The store would be left without an owner; a transfer is the way out.
        if (my.owner)
            return smp::failure(QStringLiteral("shop.owner_cannot_leave"), QStringLiteral("An owner cannot leave"));
        staff.removeIf([&](const Staff& o) { return o.merchantid == merchantid && o.userid == sn; });
        log(merchantid, sn, logStaff);
        return SealedReply::success(Json::object());
    }
    // The exact paths above have been dealt with, so these prefixes catch only what is left, such
    // as invite, update and remove for staff. A new read under one of the prefixes must come
    // before this line.
    if (path.startsWith(QLatin1String("/shop/staff/"))) return staffWrite(path, body, sn, *s, my);
    if (path.startsWith(QLatin1String("/shop/role/"))) return roleWrite(path, body, sn, *s, my);
    if (path.startsWith(QLatin1String("/shop/location/"))) return locationWrite(path, body, sn, *s, my);
    if (path.startsWith(QLatin1String("/shop/section/"))) return sectionWrite(path, body, sn, *s, my);
    if (path.startsWith(QLatin1String("/shop/hours/"))) return hoursWrite(path, body, sn, *s, my);
    if (path == QLatin1String("/shop/visibility/save")) return visibilityWrite(body, sn, *s, my);
    return storeWrite(path, body, sn, *s, my);
}

namespace shop_manage_peer_detail {

// States that refuse writes. 0 is a closed store. The two states a manager can set, 1 for open and
// 2 for paused, are not locked, so a paused store can still be edited.
bool locked(const ShopManagePeer::Store& s) {
    return s.state == 0 || s.state == 3 || s.state == 4;
}

SealedReply lockedReply() {
    return failure(QStringLiteral("shop.locked"), QStringLiteral("This store is locked"));
}
// Also used when the record to be saved is gone: either way the client holds an outdated copy and
// has to load it anew.
SealedReply conflict() {
    return failure(QStringLiteral("shop.conflict"), QStringLiteral("Another manager saved this meanwhile"));
}
SealedReply denied() {
    return failure(QStringLiteral("shop.no_permission"), QStringLiteral("You may not do this"));
}

// Names: the store's main language required, at most max code points, no control characters.
bool namesOk(const Json& name, const QString& lang, int max) {
    if (!name.is_object()) return false;
    for (const char* l : {"zh", "en", "ms"}) {
        const QString t = text(name, l).trimmed();
        if (t.toUcs4().size() > max) return false;
        for (const QChar c : t)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    }
    return !text(name, toStd(lang).c_str()).trimmed().isEmpty();
}

// A week's or a day's segments: at most four, each valid, none overlapping.
bool segsOk(QList<std::pair<qint64, qint64>> segs) {
    if (segs.size() > 4) return false;
    std::sort(segs.begin(), segs.end());
    for (qsizetype i = 0; i < segs.size(); ++i) {
        const auto [s, e] = segs[i];
        if (s < 0 || s > 1439 || e < s + 1 || e > s + 1440) return false;
        if (i > 0 && s < segs[i - 1].second) return false;
    }
    return true;
}

}  // namespace shop_manage_peer_detail

// Invite, update and remove. Removal is settled first, as it needs neither roles nor a scope. The
// other two share the checks on place, rights and roles before they part.
SealedReply ShopManagePeer::staffWrite(const QString& path, const Json& body, const QString& sn, Store& s,
                                       const Standing& my) {
    const QString merchantid = s.merchantid;
    if (smp::locked(s)) return smp::lockedReply();
    // An invitation names an account number typed by a person, so it is trimmed; the other calls
    // name a member already listed.
    const QString who =
        path == QLatin1String("/shop/staff/invite") ? smp::text(body, "sn").trimmed() : smp::text(body, "userid");
    Staff* held = member(merchantid, who);
    if (path == QLatin1String("/shop/staff/remove")) {
        if (!held) return smp::failure(QStringLiteral("shop.not_found"), QStringLiteral("No such member"));
        // Staff rights for the whole store or at the member's own place will do. A store-wide
        // member can therefore be removed only with store-wide rights.
        if (!my.can(QStringLiteral("staff")) &&
            !(smp::realId(held->locationid) && my.canAt(held->locationid, QStringLiteral("staff"))))
            return smp::denied();
        // held points into this list and is stale after the removal; the lambda compares against
        // the copied number instead.
        staff.removeIf([&](const Staff& o) { return o.merchantid == merchantid && o.userid == who; });
        log(merchantid, sn, logStaff);
        return SealedReply::success(Json::object());
    }
    const QString locationid =
        smp::realId(smp::text(body, "locationid")) ? smp::text(body, "locationid") : QStringLiteral("0");
    if (smp::realId(locationid) && !location(merchantid, locationid))
        return smp::failure(QStringLiteral("shop.not_found"), QStringLiteral("No such place"));
    // Handing on staff rights at a scope takes "staff" there.
    if (!(smp::realId(locationid) ? my.canAt(locationid, QStringLiteral("staff")) : my.can(QStringLiteral("staff"))))
        return smp::denied();
    const QStringList roleids = smp::strs(body.value("roles", Json::array()));
    // Each code of each role is tested, so nobody can hand on more than they may grant. If one
    // code fails, the whole call is refused and the message names that code.
    for (const QString& id : roleids) {
        const Role* r = role(merchantid, id);
        if (!r) return smp::failure(QStringLiteral("shop.role_gone"), QStringLiteral("A role no longer exists"));
        for (const QString& code : r->perms)
            if (!my.grants(locationid, code))
                return smp::failure(QStringLiteral("shop.perm_denied"), QStringLiteral("You may not grant ") + code);
    }
    if (path == QLatin1String("/shop/staff/invite")) {
        // One to 20 digits without a leading zero. The test for empty comes before at(0), which
        // needs at least one character.
        if (!(who.size() <= 20 && !who.isEmpty() && who.at(0) != QLatin1Char('0') &&
              std::all_of(who.begin(), who.end(), [](QChar c) { return c.isDigit(); })))
            return smp::failure(QStringLiteral("shop.bad_sn"), QStringLiteral("That is no account number"));
        if (accountExists && !accountExists(who))
            return smp::failure(QStringLiteral("shop.user_not_found"), QStringLiteral("No such account"));
        // held covers open invitations too, so the same person cannot be invited twice. The owner
        // has no staff row and is checked separately.
        if (held || who == ownerOf(s))
            return smp::failure(QStringLiteral("shop.staff_exists"), QStringLiteral("Already in this store"));
        // Open invitations take up a place in the quota. A staffMax of 0 means there is no limit.
        const qint64 count =
            std::count_if(staff.begin(), staff.end(), [&](const Staff& o) { return o.merchantid == merchantid; });
        if (s.staffMax > 0 && count >= s.staffMax)
            return smp::failure(QStringLiteral("shop.staff_full"),
                                QStringLiteral("The store has all the staff it may have"));
        addStaff(merchantid, who, nameOf ? nameOf(who) : who, locationid, roleids, 1);
        // addStaff() does not take an inviter, so it is filled in on the row just added, fetched
        // anew because the append may have moved the list.
        if (Staff* added = member(merchantid, who)) added->inviterSn = sn;
        log(merchantid, sn, logStaff);
        return SealedReply::success(Json{{"userid", toStd(who)}});
    }
    if (!held) return smp::failure(QStringLiteral("shop.not_found"), QStringLiteral("No such member"));
    // Moving a member also takes "staff" where the member works now.
    if (!my.can(QStringLiteral("staff")) && !my.canAt(held->locationid, QStringLiteral("staff"))) return smp::denied();
    // Place and roles are replaced as a whole; an update that sends no roles leaves the member
    // with none. The state is kept, so an open invitation stays open.
    held->locationid = locationid;
    held->roles = roleids;
    log(merchantid, sn, logStaff);
    return SealedReply::success(Json::object());
}

// Deletes, creates or changes a role. Roles apply to the whole store, so it takes "staff"
// store-wide, even from someone who manages staff at one place.
SealedReply ShopManagePeer::roleWrite(const QString& path, const Json& body, const QString& sn, Store& s,
                                      const Standing& my) {
    const QString merchantid = s.merchantid;
    if (smp::locked(s)) return smp::lockedReply();
    if (!my.can(QStringLiteral("staff"))) return smp::denied();
    const QString roleid = smp::text(body, "roleid");
    const QString version = smp::text(body, "version");
    if (path == QLatin1String("/shop/role/delete")) {
        Role* r = role(merchantid, roleid);
        // A role that does not exist and an outdated version give the same answer. The versions
        // are compared as text, so 3 and "3" both match.
        if (!r || version != QString::number(r->version)) return smp::conflict();
        if (!r->preset.isEmpty())
            return smp::failure(QStringLiteral("shop.role_preset"), QStringLiteral("A preset role stays"));
        // Open invitations count as use, since accepting one would otherwise bring in a member
        // with a deleted role.
        if (std::any_of(staff.begin(), staff.end(),
                        [&](const Staff& m) { return m.merchantid == merchantid && m.roles.contains(roleid); }))
            return smp::failure(QStringLiteral("shop.role_in_use"), QStringLiteral("Someone still has this role"));
        // The record stays with state 0, so its id is not reused and its seq still counts when the
        // next role is numbered.
        r->state = 0;
        r->version += 1;
        log(merchantid, sn, logRoles);
        return SealedReply::success(Json::object());
    }
    const QStringList perms = smp::strs(body.value("perms", Json::array()));
    // The codes are tested at store scope even for a role meant for one place, because the role
    // itself is not tied to any.
    for (const QString& code : perms)
        if (!my.grants(QStringLiteral("0"), code))
            return smp::failure(QStringLiteral("shop.perm_denied"), QStringLiteral("You may not grant ") + code);
    const bool fresh = !smp::realId(roleid);
    Role* r = fresh ? nullptr : role(merchantid, roleid);
    if (!fresh && (!r || version != QString::number(r->version))) return smp::conflict();
    // A missing name and an explicit null both end up as null here. The branches below ask
    // body.contains() again, since leaving the name out keeps it and sending null resets it.
    const Json name = body.contains("name") ? body["name"] : Json();
    if (fresh) {
        // Deleted roles do not count toward the limit.
        const qint64 count = std::count_if(roles.begin(), roles.end(),
                                           [&](const Role& o) { return o.merchantid == merchantid && o.state != 0; });
        if (count >= kRolesMax)
            return smp::failure(QStringLiteral("shop.role_full"), QStringLiteral("A store has at most 30 roles"));
        if (!smp::namesOk(name, s.lang, 32))
            return smp::failure(QStringLiteral("shop.bad_name"), QStringLiteral("The role needs a name"));
        // Created with an empty name first, as addRole() takes only one text; the three trimmed
        // names follow through the pointer fetched after the append.
        const QString id = addRole(merchantid, QString(), perms);
        Role* made = role(merchantid, id);
        made->names = Json{{"zh", toStd(smp::text(name, "zh").trimmed())},
                           {"en", toStd(smp::text(name, "en").trimmed())},
                           {"ms", toStd(smp::text(name, "ms").trimmed())}};
        log(merchantid, sn, logRoles);
        return SealedReply::success(Json{{"roleid", toStd(id)}, {"version", "1"}});
    }
    if (body.contains("name") && name.is_null()) {
        // Back to the preset's own name.
        if (r->preset.isEmpty())
            return smp::failure(QStringLiteral("shop.bad_name"),
                                QStringLiteral("Only a preset role has a name to go back to"));
        for (const smp::Preset& p : smp::kPresets)
            if (r->preset == QLatin1String(p.preset))
                r->names = smp::labels(QString::fromUtf8(p.zh), QString::fromLatin1(p.en), QString::fromLatin1(p.ms));
        r->customName = false;
    } else if (body.contains("name")) {
        if (!smp::namesOk(name, s.lang, 32))
            return smp::failure(QStringLiteral("shop.bad_name"), QStringLiteral("The role needs a name"));
        r->names = Json{{"zh", toStd(smp::text(name, "zh").trimmed())},
                        {"en", toStd(smp::text(name, "en").trimmed())},
                        {"ms", toStd(smp::text(name, "ms").trimmed())}};
        // For a preset role a name of its own is marked, so the client knows it can be reset. A
        // role without a preset has no other name and stays unmarked.
        r->customName = !r->preset.isEmpty();
    }
    // The codes are replaced and not merged: a save that only renames the role must send its codes
    // again, or it ends up with none.
    r->perms = perms;
    r->version += 1;
    log(merchantid, sn, logRoles);
    return SealedReply::success(Json{{"roleid", toStd(r->roleid)}, {"version", toStd(QString::number(r->version))}});
}

// Sorts, deletes, creates or changes places. Sorting, deleting and creating concern the store as a
// whole and take store-wide "settings"; for changing a place, "settings" at that place is enough.
SealedReply ShopManagePeer::locationWrite(const QString& path, const Json& body, const QString& sn, Store& s,
                                          const Standing& my) {
    const QString merchantid = s.merchantid;
    if (smp::locked(s)) return smp::lockedReply();
    QList<Json>& places = locations[merchantid];
    if (path == QLatin1String("/shop/location/sort")) {
        if (!my.can(QStringLiteral("settings"))) return smp::denied();
        const QStringList ids = smp::strs(body.value("ids", Json::array()));
        QStringList active;
        for (const Json& l : places)
            if (smp::number(l, "state", 1) != 0) active << smp::text(l, "locationid");
        QStringList sortedIds = ids, sortedActive = active;
        sortedIds.sort();
        sortedActive.sort();
        // The order must name each live place exactly once. Comparing sorted copies catches
        // missing, unknown and repeated ids together.
        if (sortedIds != sortedActive)
            return smp::failure(QStringLiteral("shop.bad_order"), QStringLiteral("The order names other places"));
        // Numbers start at 1: with the order 3, 1, 2 place 3 gets seq 1, place 1 gets 2 and place
        // 2 gets 3. A deleted place is not in the list, so indexOf() gives -1 and its seq becomes
        // 0. Versions stay as they are, so sorting does not disturb an open edit.
        for (Json& l : places) l["seq"] = ids.indexOf(smp::text(l, "locationid")) + 1;
        log(merchantid, sn, logPlaces);
        return SealedReply::success(Json::object());
    }
    const QString locationid = smp::text(body, "locationid");
    const QString version = smp::text(body, "version");
    if (path == QLatin1String("/shop/location/delete")) {
        if (!my.can(QStringLiteral("settings"))) return smp::denied();
        Json* l = location(merchantid, locationid);
        if (!l || version != QString::number(smp::number(*l, "version", 1))) return smp::conflict();
        qint64 active = 0;
        // The comparison adds 1 for each live place, the one to be deleted included, so a count of
        // 1 means it is the last.
        for (const Json& o : places) active += smp::number(o, "state", 1) != 0;
        if (active <= 1)
            return smp::failure(QStringLiteral("shop.last_location"), QStringLiteral("A store keeps one place"));
        (*l)["state"] = 0;
        (*l)["version"] = smp::number(*l, "version", 1) + 1;
        log(merchantid, sn, logPlaces);
        return SealedReply::success(Json::object());
    }
    const bool fresh = !smp::realId(locationid);
    if (fresh ? !my.can(QStringLiteral("settings")) : !my.canAt(locationid, QStringLiteral("settings")))
        return smp::denied();
    Json* held = fresh ? nullptr : location(merchantid, locationid);
    if (!fresh && (!held || version != QString::number(smp::number(*held, "version", 1)))) return smp::conflict();
    // The name is required for a change as well as for a new place, even if only another field is
    // different.
    if (!smp::namesOk(body.value("name", Json()), s.lang, 64))
        return smp::failure(QStringLiteral("shop.bad_name"), QStringLiteral("The place needs a name"));
    // Starts from the stored record and lays the sent fields over it, so whatever the client
    // leaves out is kept. The three keys skipped below belong to the request and not to the place.
    Json record = fresh ? Json::object() : *held;
    for (auto it = body.begin(); it != body.end(); ++it)
        if (it.key() != "merchantid" && it.key() != "version" && it.key() != "platform") record[it.key()] = it.value();
    if (fresh) {
        // Set after the merge, so the empty or "0" id, the seq, the state and the version a client
        // may have sent for a new place do not win.
        record["locationid"] = toStd(nextId());
        qint64 top = 0;
        // Deleted places are included, which puts the new one after everything in the list.
        for (const Json& o : places) top = std::max(top, smp::number(o, "seq"));
        record["seq"] = top + 1;
        record["state"] = 1;
        record["version"] = 1;
        places.append(record);
    } else {
        // Counted up from the held record and not from the merged one, before that record is
        // overwritten.
        record["version"] = smp::number(*held, "version", 1) + 1;
        *held = record;
    }
    log(merchantid, sn, logPlaces);
    return SealedReply::success(Json{{"locationid", record["locationid"]},
                                     {"version", toStd(QString::number(smp::number(record, "version", 1)))}});
}

// Sorts, deletes, creates or changes sections, all with store-wide "product". Sections carry no
// version, so the last save wins and there is no conflict reply.
SealedReply ShopManagePeer::sectionWrite(const QString& path, const Json& body, const QString& sn, Store& s,
                                         const Standing& my) {
    const QString merchantid = s.merchantid;
    if (smp::locked(s)) return smp::lockedReply();
    if (!my.can(QStringLiteral("product"))) return smp::denied();
    QList<Json>& list = sections[merchantid];
    // Finds live sections only, so a deleted one can be neither changed nor used as a parent. The
    // pointer must not be kept across an append to the list.
    const auto find = [&](const QString& id) -> Json* {
        for (Json& sec : list)
            if (smp::text(sec, "sectionid") == id && smp::number(sec, "state", 1) != 0) return &sec;
        return nullptr;
    };
    if (path == QLatin1String("/shop/section/sort")) {
        const QString parentid =
            smp::realId(smp::text(body, "parentid")) ? smp::text(body, "parentid") : QStringLiteral("0");
        const QStringList ids = smp::strs(body.value("ids", Json::array()));
        // Sorting covers the children of one parent. With the seeded data and no parent given, the
        // ids have to be 501 and 502; naming 503 as well is refused, since it hangs under 501.
        QStringList under;
        for (const Json& sec : list)
            if (smp::number(sec, "state", 1) != 0 && smp::text(sec, "parentid") == parentid)
                under << smp::text(sec, "sectionid");
        QStringList a = ids, b = under;
        a.sort();
        b.sort();
        if (a != b)
            return smp::failure(QStringLiteral("shop.bad_order"), QStringLiteral("The order names other sections"));
        // Only the named sections get a new number, from 1 up. The same seq can therefore occur
        // under different parents, and it orders a section only among its siblings.
        for (Json& sec : list)
            if (ids.contains(smp::text(sec, "sectionid"))) sec["seq"] = ids.indexOf(smp::text(sec, "sectionid")) + 1;
        log(merchantid, sn, logSections);
        return SealedReply::success(Json::object());
    }
    const QString sectionid = smp::text(body, "sectionid");
    if (path == QLatin1String("/shop/section/delete")) {
        Json* sec = find(sectionid);
        if (!sec) return smp::failure(QStringLiteral("shop.not_found"), QStringLiteral("No such section"));
        (*sec)["state"] = 0;
        // Children go along with their parent, as they would otherwise hang under a section that
        // no longer shows. One pass is enough because there are only two levels.
        for (Json& child : list)
            if (smp::text(child, "parentid") == sectionid) child["state"] = 0;
        log(merchantid, sn, logSections);
        return SealedReply::success(Json::object());
    }
    const QString parentid =
        smp::realId(smp::text(body, "parentid")) ? smp::text(body, "parentid") : QStringLiteral("0");
    // Two levels: a parent is a top-level section.
    if (smp::realId(parentid)) {
        // The parent must be live and have no parent itself: 501 is accepted, 503 is refused
        // because it already sits under 501.
        const Json* parent = find(parentid);
        if (!parent || smp::realId(smp::text(*parent, "parentid")))
            return smp::failure(QStringLiteral("shop.bad_parent"), QStringLiteral("Sections have two levels"));
    }
    if (!smp::namesOk(body.value("name", Json()), s.lang, 32))
        return smp::failure(QStringLiteral("shop.bad_name"), QStringLiteral("The section needs a name"));
    // Reading with [] on a const object needs the key to exist, and namesOk() has just made sure
    // of that by turning a missing name down.
    const Json name = body["name"];
    const Json trimmed{{"zh", toStd(smp::text(name, "zh").trimmed())},
                       {"en", toStd(smp::text(name, "en").trimmed())},
                       {"ms", toStd(smp::text(name, "ms").trimmed())}};
    if (!smp::realId(sectionid)) {
        const QString id = nextId();
        qint64 top = 0;
        // The highest seq over all sections, whatever their parent or state, so the new one lands
        // last among its siblings even if the numbers leave gaps.
        for (const Json& o : list) top = std::max(top, smp::number(o, "seq"));
        list.append(Json{{"sectionid", toStd(id)},
                         {"parentid", toStd(parentid)},
                         {"name", trimmed},
                         {"state", 1},
                         {"seq", top + 1}});
        log(merchantid, sn, logSections);
        return SealedReply::success(Json{{"sectionid", toStd(id)}});
    }
    Json* sec = find(sectionid);
    if (!sec) return smp::failure(QStringLiteral("shop.not_found"), QStringLiteral("No such section"));
    (*sec)["name"] = trimmed;
    (*sec)["parentid"] = toStd(parentid);
    log(merchantid, sn, logSections);
    return SealedReply::success(Json{{"sectionid", toStd(sectionid)}});
}

// Saves the week and the dated exceptions of the store or one place, or sets a rest. All input is
// checked before the record is stored, so a refused save leaves the old hours as they were.
SealedReply ShopManagePeer::hoursWrite(const QString& path, const Json& body, const QString& sn, Store& s,
                                       const Standing& my) {
    const QString merchantid = s.merchantid;
    if (smp::locked(s)) return smp::lockedReply();
    const QString locationid =
        smp::realId(smp::text(body, "locationid")) ? smp::text(body, "locationid") : QStringLiteral("0");
    if (!(smp::realId(locationid) ? my.canAt(locationid, QStringLiteral("settings"))
                                  : my.can(QStringLiteral("settings"))))
        return smp::denied();
    if (smp::realId(locationid) && !location(merchantid, locationid))
        return smp::failure(QStringLiteral("shop.not_found"), QStringLiteral("No such place"));
    const QString key = merchantid + QLatin1Char(':') + locationid;
    Json current = hours.value(key, Json());
    // "0" stands for no record yet and matches what hours/get reports for a place that follows the
    // store. The first save turns it into "1".
    const QString currentVersion = current.is_null() ? QStringLiteral("0") : smp::text(current, "version");
    if (current.is_null()) current = Json{{"week", Json::array()}, {"exc", Json::array()}, {"follow", true}};
    // A rest needs no version and leaves an existing one alone, so it does not make another
    // manager's open edit of the week fail. Only a record created by it gets version "1".
    if (path == QLatin1String("/shop/hours/rest")) {
        current["rest_until_ms"] = smp::number(body, "until_ms");
        current["rest_note"] = toStd(smp::text(body, "note"));
        if (!hours.contains(key)) current["version"] = "1";
        hours.insert(key, current);
        log(merchantid, sn, logHours);
        return SealedReply::success(Json::object());
    }
    if (smp::text(body, "version") != currentVersion) return smp::conflict();
    const bool follow = body.value("follow", false) == true;
    if (follow && !smp::realId(locationid))
        return smp::failure(QStringLiteral("shop.bad_hours"), QStringLiteral("The store itself follows nobody"));
    const Json week = body.value("week", Json::array()), exc = body.value("exc", Json::array());
    // Segments are gathered by weekday first, because the limit of four and the overlap test apply
    // to a day and the client sends one flat list.
    QHash<qint64, QList<std::pair<qint64, qint64>>> days;
    for (const Json& seg : week) {
        const qint64 day = smp::number(seg, "d");
        if (day < 1 || day > 7)
            return smp::failure(QStringLiteral("shop.bad_hours"), QStringLiteral("A weekday is 1 to 7"));
        // A missing start or end reads as 0. If both are missing the segment is 0 to 0, which
        // segsOk() refuses because an end has to lie after its start.
        days[day].append({smp::number(seg, "s"), smp::number(seg, "e")});
    }
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        if (!smp::segsOk(*it))
            return smp::failure(QStringLiteral("shop.bad_hours"), QStringLiteral("Overlapping or too many segments"));
    // Sunday's night runs into Monday.
    for (qint64 day = 1; day <= 7; ++day) {
        // Day 1 looks back at day 7, so the week is treated as a ring. A segment from 1320 to 1560
        // on day 7 covers the first 120 minutes of day 1; one starting there at 60 is refused, one
        // starting at 120 is fine.
        const qint64 before = day == 1 ? 7 : day - 1;
        for (const auto& [ps, pe] : days.value(before))
            if (pe > 1440)
                for (const auto& [s0, e0] : days.value(day))
                    if (s0 < pe - 1440)
                        return smp::failure(QStringLiteral("shop.bad_hours"),
                                            QStringLiteral("The night before runs into this day"));
    }
    if (exc.is_array() && exc.size() > 60)
        return smp::failure(QStringLiteral("shop.bad_hours"), QStringLiteral("At most 60 dated exceptions"));
    // An exception without segments is valid, since segsOk() accepts an empty list. The date has
    // to exist in the calendar, so 30 February is refused.
    for (const Json& e : exc) {
        QList<std::pair<qint64, qint64>> segs;
        for (const Json& seg : e.value("seg", Json::array()))
            segs.append({smp::number(seg, "s"), smp::number(seg, "e")});
        if (!smp::segsOk(segs) || !QDate::fromString(smp::text(e, "date"), QStringLiteral("yyyy-MM-dd")).isValid())
            return smp::failure(QStringLiteral("shop.bad_hours"), QStringLiteral("A dated exception is not valid"));
    }
    // Only these fields are replaced in the copy, so a rest set earlier survives the save. When
    // following, week and exceptions are emptied, so no old times remain behind the flag.
    current["follow"] = follow;
    current["week"] = follow ? Json::array() : week;
    current["exc"] = follow ? Json::array() : exc;
    current["version"] = toStd(QString::number(currentVersion.toLongLong() + 1));
    hours.insert(key, current);
    log(merchantid, sn, logHours);
    return SealedReply::success(Json{{"version", current["version"]}});
}

// Saves who may see one target, named by scope and eid. The whole entry is replaced, so a list
// that is not sent ends up empty.
SealedReply ShopManagePeer::visibilityWrite(const Json& body, const QString& sn, Store& s, const Standing& my) {
    const QString merchantid = s.merchantid;
    if (smp::locked(s)) return smp::lockedReply();
    if (s.kind == 2)
        return smp::failure(QStringLiteral("shop.vis_locked"), QStringLiteral("A group's store follows its group"));
    const qint64 scope = smp::number(body, "scope");
    const QString eid = smp::text(body, "eid");
    // Scope 2 with a real id is a place, where "settings" at that place is enough. Any other
    // target takes "settings" for the whole store.
    const bool place = scope == 2 && smp::realId(eid);
    if (!(place ? my.canAt(eid, QStringLiteral("settings")) : my.can(QStringLiteral("settings")))) return smp::denied();
    Visibility v;
    v.vis = smp::number(body, "vis");
    v.accounts = smp::strs(body.value("accounts", Json::array()));
    v.groups = smp::strs(body.value("groups", Json::array()));
    for (const Json& t : body.value("tiers", Json::array())) v.tiers.append(t);
    if (v.accounts.size() > 1000 || v.groups.size() > 20 || v.tiers.size() > 20)
        return smp::failure(QStringLiteral("shop.vis_too_many"), QStringLiteral("Too many in the audience"));
    // All unknown accounts are gathered and not just the first, so the client can mark them in one
    // go. Without the accountExists callback none is refused.
    QStringList bad;
    for (const QString& a : v.accounts)
        if (accountExists && !accountExists(a)) bad << a;
    if (!bad.isEmpty()) {
        SealedReply refused =
            smp::failure(QStringLiteral("shop.vis_bad_account"), QStringLiteral("Some accounts cannot be found"));
        refused.map["value"] = Json{{"accounts", smp::texts(bad)}};
        return refused;
    }
    // With vis 0 the audience has no meaning, so the lists are dropped and do not come back if the
    // setting is switched on again later.
    if (v.vis == 0) v = Visibility{};
    // The key is put together exactly as in visibility/get; a change to one has to be made in the
    // other.
    visibility.insert(merchantid + QLatin1Char(':') + QString::number(scope) + QLatin1Char(':') + eid, v);
    log(merchantid, sn, logVisibility);
    return SealedReply::success(Json::object());
}

// Profile, state and transfer cancelling come first. Everything below the owner check also goes
// through stepUp(), so a call that should need no step-up has to stand above it.
SealedReply ShopManagePeer::storeWrite(const QString& path, const Json& body, const QString& sn, Store& s,
                                       const Standing& my) {
    const QString merchantid = s.merchantid;
    const QString version = smp::text(body, "version");
    if (path == QLatin1String("/shop/manage/save")) {
        if (!my.can(QStringLiteral("settings"))) return smp::denied();
        if (smp::locked(s)) return smp::lockedReply();
        if (version != QString::number(s.version)) return smp::conflict();
        // A save may change the main language and the name together, so the name is checked
        // against the language being sent and only otherwise against the stored one.
        if (body.contains("name") &&
            !smp::namesOk(body["name"], smp::text(body, "lang").isEmpty() ? s.lang : smp::text(body, "lang"), 64))
            return smp::failure(QStringLiteral("shop.bad_name"), QStringLiteral("The store needs a name"));
        // A locked currency may still be sent as long as it is the same, so a client can send the
        // full form back.
        if (body.contains("currency") && s.currencyLocked && smp::text(body, "currency") != s.currency)
            return smp::failure(QStringLiteral("shop.currency_locked"),
                                QStringLiteral("The currency can no longer change"));
        // All checks are done by now, so a refused save changes nothing. Only the keys sent are
        // taken over; a number that cannot be read falls back to the present value.
        if (body.contains("name")) s.name = body["name"];
        if (body.contains("intro")) s.intro = body["intro"];
        if (body.contains("logo")) s.logo = smp::text(body, "logo");
        if (body.contains("cover")) s.cover = smp::text(body, "cover");
        if (body.contains("lang")) s.lang = smp::text(body, "lang");
        if (body.contains("currency")) s.currency = smp::text(body, "currency");
        if (body.contains("country")) s.country = smp::text(body, "country");
        if (body.contains("tz")) s.tz = smp::text(body, "tz");
        if (body.contains("modes")) s.modes = smp::number(body, "modes", s.modes);
        if (body.contains("view_mode")) s.viewMode = smp::number(body, "view_mode", s.viewMode);
        if (body.contains("categories")) s.categories = smp::strs(body["categories"]);
        if (body.contains("lock_minutes")) s.lockMinutes = smp::number(body, "lock_minutes", s.lockMinutes);
        s.version += 1;
        log(merchantid, sn, logProfile);
        return SealedReply::success(Json{{"version", toStd(QString::number(s.version))}});
    }
    if (path == QLatin1String("/shop/manage/state")) {
        if (!my.can(QStringLiteral("settings"))) return smp::denied();
        if (smp::locked(s)) return smp::lockedReply();
        if (version != QString::number(s.version)) return smp::conflict();
        const qint64 state = smp::number(body, "state");
        // Closing has its own call with step-up, so state 0 cannot be reached from here.
        if (state != 1 && state != 2)
            return smp::failure(QStringLiteral("shop.bad_state"), QStringLiteral("Open or paused only"));
        s.state = state;
        s.version += 1;
        log(merchantid, sn, logState);
        return SealedReply::success(Json{{"version", toStd(QString::number(s.version))}});
    }
    if (path == QLatin1String("/shop/transfer/cancel")) {
        if (!my.owner) return smp::denied();
        if (!s.transfer)
            return smp::failure(QStringLiteral("shop.transfer_gone"), QStringLiteral("No transfer to cancel"));
        s.transfer.reset();
        log(merchantid, sn, logTransfer);
        return SealedReply::success(Json::object());
    }
    // The owner's own acts behind step-up verification.
    if (!my.owner) return smp::denied();
    if (path == QLatin1String("/shop/manage/close")) {
        // Narrower than locked(): a store in state 4 refuses other writes but may still be closed.
        if (s.state == 0 || s.state == 3) return smp::lockedReply();
        if (version != QString::number(s.version)) return smp::conflict();
        // The act is passed on as a function and runs only once the step-up is through. It holds
        // copies of the ids and looks the store up afresh, so it does not depend on the reference
        // s. The checks above run on each call that comes in, the one with the last step too.
        return stepUp(path, body, sn, [this, merchantid, sn] {
            Store* st = store(merchantid);
            st->state = 0;
            st->version += 1;
            log(merchantid, sn, logClose);
            return SealedReply::success(Json::object());
        });
    }
    if (path == QLatin1String("/shop/manage/entity")) {
        if (smp::locked(s)) return smp::lockedReply();
        if (version != QString::number(s.version)) return smp::conflict();
        const QString line = smp::text(body, "lineid");
        // The same single line that open() accepts.
        if (line != QLatin1String("8801"))
            return smp::failure(QStringLiteral("shop.entity_not_allowed"),
                                QStringLiteral("That entity cannot run a store"));
        return stepUp(path, body, sn, [this, merchantid, sn, line] {
            Store* st = store(merchantid);
            st->entityLine = line;
            st->entityType = 2;
            st->entityVerified = true;
            st->entityState = 1;
            st->entityLabelMask = QStringLiteral("Kopi Kita Sdn Bhd · 7788");
            st->version += 1;
            log(merchantid, sn, logEntity);
            return SealedReply::success(Json::object());
        });
    }
    if (path == QLatin1String("/shop/transfer/start")) {
        if (smp::locked(s)) return smp::lockedReply();
        // One transfer at a time: a second start would overwrite the recipient while the first may
        // already be looking at the offer.
        if (s.transfer)
            return smp::failure(QStringLiteral("shop.transfer_pending"),
                                QStringLiteral("A transfer is already waiting"));
        const QString to = smp::text(body, "to_sn").trimmed();
        if (to == sn)
            return smp::failure(QStringLiteral("shop.transfer_self"), QStringLiteral("You own this store already"));
        // The recipient must be named in any case, but whether the account exists is only asked
        // when the callback is set.
        if (to.isEmpty() || (accountExists && !accountExists(to)))
            return smp::failure(QStringLiteral("shop.user_not_found"), QStringLiteral("No such account"));
        const bool keep = body.value("keep_me", false) == true;
        return stepUp(path, body, sn, [this, merchantid, sn, to, keep] {
            Store* st = store(merchantid);
            // Three days from now: 72 hours are 259,200,000 ms. The reply carries the same value
            // that is stored.
            const qint64 expire = now() + 72LL * 3600 * 1000;
            st->transfer = Transfer{to, nameOf ? nameOf(to) : QString(), expire, keep};
            log(merchantid, sn, logTransfer);
            return SealedReply::success(Json{{"expire_ms", expire}});
        });
    }
    return smp::failure(QStringLiteral("shop.not_found"));
}

// The step-up plan first; its accepted last step applies the act, and a
// scripted drop takes effect without the reply ever being sent.
SealedReply ShopManagePeer::stepUp(const QString& path, const Json& body, const QString& sn,
                                   const std::function<SealedReply()>& apply) {
    // Without an authenticator peer the act runs at once, so tests that do not deal with step-up
    // get the result directly.
    if (!m_auth) return apply();
    // The lambda holds path and apply by reference, so it may run only while this call is still on
    // the stack.
    return m_auth->authenticatorStep(path, body, sn, [this, &path, &apply] {
        SealedReply done = apply();
        // Only a successful act uses up the scripted drop, and only once. The change has then been
        // made while the client hears nothing, which lets a test check what it does with an
        // unknown outcome.
        if (done.map.value("state", 0) == 1 && dropLastReply.contains(path)) {
            dropLastReply.remove(path);
            done.dropConnection = true;
        }
        return done;
    });
}

// Registers a handler for each path under the API prefix. The path is copied into the handler so
// answer() knows which call it serves, and this is kept as a raw pointer, so the peer has to
// outlive the api's use of the handlers.
void ShopManagePeer::install(TestPeer& api) {
    for (const QString& path : paths())
        api.onSealedCall(QStringLiteral("/api/v1") + path,
                         [this, path](const SealedCall& call) { return answer(path, call); });
}

}  // namespace zk::peer
