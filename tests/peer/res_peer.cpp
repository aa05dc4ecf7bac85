/*
 * Serves a shop's bookable resources, their groups and their schedules from Json rows held in
 * memory. Each call enters through answer(), which records it, checks session, store and rights,
 * and passes the body to one handler. Handlers check everything before they change a row; saves
 * and deletes must carry the version last read, and lists are ordered by a "seq" counted
 * separately for each place. Other methods change the same rows directly, to set up data or to act
 * as a second member of staff. The groups present from the start are added on first use, before
 * any other row.
 */
#include "peer/res_peer.h"

#include "core/net/response_code.h"
#include "peer/shop_merchant_peer.h"
#include "peer/shop_peer.h"

#include <QSet>

#include <algorithm>

namespace zk::peer {

namespace res_peer_detail {

// Missing, null and non-object input all read as empty text. Numbers go through dump(), so an id
// sent as 61 equals one sent as "61".
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// Integers as they are, texts parsed; the fallback for anything else.
qint64 number(const Json& map, const char* key, qint64 fallback) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return fallback;
    if (it->is_number_integer()) return it->get<qint64>();
    if (it->is_string()) {
        bool ok = false;
        // The whole text must be a number: "12" gives 12, while "12a" and an empty text give the
        // fallback.
        const qint64 v = toQString(it->get<std::string>()).toLongLong(&ok);
        return ok ? v : fallback;
    }
    return fallback;
}

// "0" stands for "none" in id fields, as in the rgid of an ungrouped resource, so it counts the
// same as an empty id.
bool realId(const QString& id) {
    return !id.isEmpty() && id != QLatin1String("0");
}

// Without a message the key is repeated as the message, so a refusal still carries some text.
SealedReply failure(const QString& key, const QString& message = {}) {
    return SealedReply::failure(ResponseCode::customError, key, message.isEmpty() ? key : message);
}

// A name in three languages: at least one text, none over 32 code points or holding a control character.
bool nameOk(const Json& name) {
    if (!name.is_object()) return false;
    bool any = false;
    for (const char* lang : {"zh", "en", "ms"}) {
        // Trimming comes first, so outer spaces don't count towards the limit and a text of spaces
        // alone counts as empty.
        const QString t = text(name, lang).trimmed();
        // Counting in UCS-4 makes a character outside the basic plane count once, where QString's
        // own size would count its two surrogates.
        if (t.toUcs4().size() > 32) return false;
        for (const QChar c : t)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
        any = any || !t.isEmpty();
    }
    return any;
}

// Gives seeded rows the same three-language shape as saved ones, with one text repeated.
Json labels(const QString& name) {
    return Json{{"zh", toStd(name)}, {"en", toStd(name)}, {"ms", toStd(name)}};
}

// The result has exactly these three keys: a missing language becomes an empty text and other keys
// of the request are dropped.
Json trimmedLabels(const Json& name) {
    Json out = Json::object();
    for (const char* lang : {"zh", "en", "ms"}) out[lang] = toStd(text(name, lang).trimmed());
    return out;
}

// Anything but an array gives an empty list, which both sort handlers refuse.
QStringList ids(const Json& body) {
    QStringList out;
    const auto it = body.find("ids");
    if (it == body.end() || !it->is_array()) return out;
    for (const Json& id : *it) out.append(id.is_string() ? toQString(id.get<std::string>()) : toQString(id.dump()));
    return out;
}

bool segOk(const Json& seg) {
    if (!seg.is_object()) return false;
    // A missing bound reads as -1 and fails. The end is measured from the start, so s 1320 with e
    // 1560 passes, while e equal to s does not.
    const qint64 s = number(seg, "s", -1), e = number(seg, "e", -1);
    return s >= 0 && s <= 1439 && e >= s + 1 && e <= s + 1440;
}

// The code that guards a resource kind.
QString codeOf(qint64 kind) {
    // Kinds other than 1 and 2 fall to "settings", including the 0 read from a request that names
    // no kind.
    if (kind == 1) return QStringLiteral("venue");
    if (kind == 2) return QStringLiteral("staff");
    return QStringLiteral("settings");
}

// "/shop/resource/sched/save" is caught by the first ending too. A new path that changes rows
// needs one of these endings, or answer() would treat it as a read and skip the check of write
// rights.
bool isWrite(const QString& path) {
    return path.endsWith(QLatin1String("/save")) || path.endsWith(QLatin1String("/delete")) ||
           path.endsWith(QLatin1String("/sort"));
}

// Groups of the owner's store the stock pools name.
struct Group {
    const char* rgid;
    const char* name;
    qint64 state;
    qint64 cap;
};
// seedOnce() places these in store "1001" at location "1" with kind 1. The third has state 2, so
// lists hold a group in each of the two states.
constexpr Group kGroups[] = {{"61", "Tables", 1, 4}, {"62", "Rooms", 1, 2}, {"63", "Old hall", 2, 9}};

}  // namespace res_peer_detail

namespace rpd = res_peer_detail;

// Both peers are used later without a null test, so they must be given and must outlive this one.
ResPeer::ResPeer(ShopPeer* market, ShopMerchantPeer* merchant) : m_market(market), m_merchant(merchant) {}

// install() registers what stands here and answer() picks the handler by comparing paths, so a new
// call needs an entry in both. The list is built once and the reference stays valid.
const QStringList& ResPeer::paths() {
    static const QStringList all = {
        QStringLiteral("/shop/resource/list"),      QStringLiteral("/shop/resource/save"),
        QStringLiteral("/shop/resource/delete"),    QStringLiteral("/shop/resource/sort"),
        QStringLiteral("/shop/resource/sched/get"), QStringLiteral("/shop/resource/sched/save"),
        QStringLiteral("/shop/resgroup/list"),      QStringLiteral("/shop/resgroup/save"),
        QStringLiteral("/shop/resgroup/delete"),    QStringLiteral("/shop/resgroup/sort"),
    };
    return all;
}

// Runs its body once, however often it is called. Every method that adds or serves rows calls it
// first, so the fixed groups hold seq 1 to 3 and the next kind 1 group at that place gets 4.
void ResPeer::seedOnce() {
    if (m_seeded) return;
    m_seeded = true;
    qint64 seq = 0;
    for (const rpd::Group& g : rpd::kGroups)
        m_groups.append(Json{{"merchantid", "1001"},
                             {"rgid", g.rgid},
                             {"kind", 1},
                             {"locationid", "1"},
                             {"name", rpd::labels(QString::fromLatin1(g.name))},
                             {"name_text", g.name},
                             {"alloc", 1},
                             {"attrs", Json{{"cap", g.cap}}},
                             {"state", g.state},
                             {"seq", ++seq},
                             {"version", 1}});
}

// Resources and groups draw from one counter, so an id handed out here is not given to a row of
// the other list.
QString ResPeer::nextId() {
    return QString::number(m_nextId++);
}

// Finds a row only within its own store. The pointer leads into the list, so it must not be used
// after a row is appended or removed.
Json* ResPeer::resourceOf(const QString& merchantid, const QString& resourceid) {
    for (Json& r : m_resources)
        if (rpd::text(r, "merchantid") == merchantid && rpd::text(r, "resourceid") == resourceid) return &r;
    return nullptr;
}

Json* ResPeer::groupOf(const QString& merchantid, const QString& rgid) {
    for (Json& g : m_groups)
        if (rpd::text(g, "merchantid") == merchantid && rpd::text(g, "rgid") == rgid) return &g;
    return nullptr;
}

// Gives the seq that puts a row last at its place: the highest one there plus 1, or 1 for an empty
// place. A gap left by a deletion is not filled. Resources are counted within their group; groups
// pass nullopt, which leaves rgid out of the comparison.
qint64 ResPeer::nextSeq(const QList<Json>& rows, const QString& merchantid, const QString& locationid, qint64 kind,
                        const std::optional<QString>& rgid) const {
    qint64 top = 0;
    for (const Json& r : rows)
        if (rpd::text(r, "merchantid") == merchantid && rpd::text(r, "locationid") == locationid &&
            rpd::number(r, "kind", 1) == kind && (!rgid || rpd::text(r, "rgid") == *rgid))
            top = std::max(top, rpd::number(r, "seq", 0));
    return top + 1;
}

std::optional<QString> ResPeer::staffName(const QString& merchantid, const QString& userid) const {
    // The owner is tested first, so no staff record is needed to find that name.
    if (userid == m_merchant->ownerSn) return ownerName;
    if (const ShopManagePeer::Staff* s = m_market->manage.member(merchantid, userid)) return s->name;
    return std::nullopt;
}

// Returns "0" when the person has no resource in the store. saveResource() relies on it to keep
// one staff resource per person.
QString ResPeer::boundResource(const QString& merchantid, const QString& userid) const {
    for (const Json& r : m_resources)
        if (rpd::text(r, "merchantid") == merchantid && rpd::number(r, "kind", 1) == 2 &&
            rpd::text(r, "userid") == userid)
            return rpd::text(r, "resourceid");
    return QStringLiteral("0");
}

// Builds the form clients see from a copy, so the stored row keeps its merchantid and its integer
// version. Staff names, the schedule flag and usage are looked up at each read and not stored in
// the row.
Json ResPeer::resourceJson(const Json& r) const {
    Json out = r;
    out.erase("merchantid");
    out["version"] = toStd(QString::number(rpd::number(r, "version", 1)));
    const QString id = rpd::text(r, "resourceid");
    if (rpd::number(r, "kind", 1) == 2) {
        const QString userid = rpd::text(r, "userid");
        out["staff_sn"] = toStd(userid);
        // Someone who is no longer found in the store gets an empty name rather than a failure.
        out["staff_name"] = toStd(staffName(rpd::text(r, "merchantid"), userid).value_or(QString()));
    }
    const auto sched = m_scheds.constFind(id);
    // A resource without a saved schedule counts as following the default hours, which agrees with
    // getSched().
    out["sched"] = Json{{"follow", sched == m_scheds.constEnd() || sched->value("follow", true)}};
    const auto used = inUse.value(id);
    out["in_use"] = Json{{"products", used.first}, {"stocks", used.second}};
    return out;
}

// The store id is read from g because it has just been erased from the copy.
Json ResPeer::groupJson(const Json& g) const {
    Json out = g;
    out.erase("merchantid");
    out["version"] = toStd(QString::number(rpd::number(g, "version", 1)));
    const QString merchantid = rpd::text(g, "merchantid"), rgid = rpd::text(g, "rgid");
    // Members are counted afresh at each read, so moving or deleting a resource needs no counter
    // to be kept in step.
    out["count"] = std::count_if(m_resources.begin(), m_resources.end(), [&](const Json& r) {
        return rpd::text(r, "merchantid") == merchantid && rpd::text(r, "rgid") == rgid;
    });
    return out;
}

// Staff are kept by the market's manage part, the same records that answer() asks for rights and
// saveResource() asks for eligibility.
void ResPeer::addStaff(const QString& merchantid, const QString& userid, const QString& name, const QString& locationid,
                       qint64 state) {
    m_market->manage.addStaff(merchantid, userid, name, locationid, {}, state);
}

// Appends a group with state 1 without the checks of saveGroup(), so the caller must pass a valid
// kind and location. The seq is worked out before the append, so the new row doesn't count itself.
QString ResPeer::addGroup(const QString& merchantid, const QString& locationid, qint64 kind, const QString& name,
                          qint64 alloc) {
    seedOnce();
    const QString rgid = nextId();
    m_groups.append(Json{{"merchantid", toStd(merchantid)},
                         {"rgid", toStd(rgid)},
                         {"kind", kind},
                         {"locationid", toStd(locationid)},
                         {"name", rpd::labels(name)},
                         {"name_text", ""},
                         {"alloc", alloc},
                         {"attrs", Json::object()},
                         {"state", 1},
                         {"seq", nextSeq(m_groups, merchantid, locationid, kind, std::nullopt)},
                         {"version", 1}});
    return rgid;
}

// Skips the checks of saveResource(): the caller must pass a group that fits the kind and
// location, and staff who have no resource yet. The userid is kept for kind 2 and becomes "0" for
// the rest.
QString ResPeer::addResource(const QString& merchantid, const QString& locationid, qint64 kind, const QString& name,
                             const QString& rgid, const QString& userid) {
    seedOnce();
    const QString id = nextId();
    m_resources.append(Json{{"merchantid", toStd(merchantid)},
                            {"resourceid", toStd(id)},
                            {"rgid", toStd(rgid)},
                            {"kind", kind},
                            {"locationid", toStd(locationid)},
                            {"name", rpd::labels(name)},
                            {"name_text", ""},
                            {"userid", toStd(kind == 2 ? userid : QStringLiteral("0"))},
                            {"seats", 1},
                            {"attrs", Json::object()},
                            {"state", 1},
                            {"seq", nextSeq(m_resources, merchantid, locationid, kind, rgid)},
                            {"version", 1}});
    return id;
}

// Plays a save by someone else between a client's read and its own save. If the client read
// version "1", the row now holds 2, and the client's save is refused with "shop.conflict".
bool ResPeer::otherStaffSavesResource(const QString& resourceid, const std::function<void(Json&)>& edit) {
    for (Json& r : m_resources) {
        if (rpd::text(r, "resourceid") != resourceid) continue;
        Json shown = resourceJson(r);
        edit(shown);
        // Only these keys are copied back, so an edit cannot change kind, location, staff member
        // or the looked-up fields. A key the edit erases keeps its stored value.
        for (const char* key : {"name", "name_text", "rgid", "seats", "state", "attrs", "seq"})
            if (shown.contains(key)) r[key] = shown[key];
        r["version"] = rpd::number(r, "version", 1) + 1;
        return true;
    }
    return false;
}

// Does for groups what otherStaffSavesResource() does for resources, with "alloc" among the keys
// that can change.
bool ResPeer::otherStaffSavesGroup(const QString& rgid, const std::function<void(Json&)>& edit) {
    for (Json& g : m_groups) {
        if (rpd::text(g, "rgid") != rgid) continue;
        Json shown = groupJson(g);
        edit(shown);
        for (const char* key : {"name", "name_text", "alloc", "state", "attrs", "seq"})
            if (shown.contains(key)) g[key] = shown[key];
        g["version"] = rpd::number(g, "version", 1) + 1;
        return true;
    }
    return false;
}

// Returns whether a row was removed. The schedule goes with it, so none is left under an id that
// no longer exists. No version or usage is checked here; deleteResource() does that before it
// calls this.
bool ResPeer::otherStaffDeletesResource(const QString& resourceid) {
    const auto before = m_resources.size();
    m_resources.removeIf([&](const Json& r) { return rpd::text(r, "resourceid") == resourceid; });
    m_scheds.remove(resourceid);
    return m_resources.size() != before;
}

// Adds its three resources at every call, so it is meant for one call per peer. The returned line
// describes them for display.
QStringList ResPeer::seedDemo() {
    seedOnce();
    const QString own = QStringLiteral("1001");
    const QString rooms = QStringLiteral("62");
    addResource(own, QStringLiteral("1"), 1, QStringLiteral("Room A"), rooms);
    addResource(own, QStringLiteral("1"), 1, QStringLiteral("Room B"), rooms);
    const QString me = addResource(own, QStringLiteral("1"), 2, ownerName, QStringLiteral("0"), m_merchant->ownerSn);
    return {QStringLiteral("shop resources: store ") + own +
            QStringLiteral(" keeps the rooms A and B in the group "
                           "\"Rooms\" at Bangsar, and its owner (") +
            ownerName + QStringLiteral(") as the bookable staff resource ") + me};
}

// Returns a copy in the form clients see, with the version as text, so changing it leaves the
// stored row alone.
std::optional<Json> ResPeer::resource(const QString& resourceid) const {
    for (const Json& r : m_resources)
        if (rpd::text(r, "resourceid") == resourceid) return resourceJson(r);
    return std::nullopt;
}

std::optional<Json> ResPeer::group(const QString& rgid) const {
    for (const Json& g : m_groups)
        if (rpd::text(g, "rgid") == rgid) return groupJson(g);
    return std::nullopt;
}

// Returns nullopt until a schedule has been saved, where getSched() fills in defaults. The version
// in here is still an integer.
std::optional<Json> ResPeer::schedule(const QString& resourceid) const {
    const auto it = m_scheds.constFind(resourceid);
    if (it == m_scheds.constEnd()) return std::nullopt;
    return *it;
}

// An empty filter, or kind 0, lets everything through. An rgid of "0" is not empty and so picks
// just the ungrouped resources.
SealedReply ResPeer::listResources(const Json& body) const {
    const QString merchantid = rpd::text(body, "merchantid"), locationid = rpd::text(body, "locationid"),
                  rgid = rpd::text(body, "rgid");
    const qint64 kind = rpd::number(body, "kind", 0);
    QList<const Json*> rows;
    for (const Json& r : m_resources)
        if (rpd::text(r, "merchantid") == merchantid &&
            (locationid.isEmpty() || rpd::text(r, "locationid") == locationid) &&
            (rgid.isEmpty() || rpd::text(r, "rgid") == rgid) && (kind == 0 || rpd::number(r, "kind", 1) == kind))
            rows.append(&r);
    // Seq starts again at 1 in each group, so a list across groups holds equal numbers. The stable
    // sort keeps those in stored order, which makes the answer repeatable.
    std::stable_sort(rows.begin(), rows.end(), [](const Json* a, const Json* b) {
        return rpd::number(*a, "seq", 0) < rpd::number(*b, "seq", 0);
    });
    Json list = Json::array();
    for (const Json* r : rows) list.push_back(resourceJson(*r));
    return SealedReply::success(Json{{"resources", list}});
}

// Filters as listResources() does, but by place and kind only. The pointers stay valid because the
// list isn't changed while they are in use.
SealedReply ResPeer::listGroups(const Json& body) const {
    const QString merchantid = rpd::text(body, "merchantid"), locationid = rpd::text(body, "locationid");
    const qint64 kind = rpd::number(body, "kind", 0);
    QList<const Json*> rows;
    for (const Json& g : m_groups)
        if (rpd::text(g, "merchantid") == merchantid &&
            (locationid.isEmpty() || rpd::text(g, "locationid") == locationid) &&
            (kind == 0 || rpd::number(g, "kind", 1) == kind))
            rows.append(&g);
    std::stable_sort(rows.begin(), rows.end(), [](const Json* a, const Json* b) {
        return rpd::number(*a, "seq", 0) < rpd::number(*b, "seq", 0);
    });
    Json list = Json::array();
    for (const Json* g : rows) list.push_back(groupJson(*g));
    return SealedReply::success(Json{{"groups", list}});
}

// Creates a resource when the id is empty or "0", otherwise updates the stored one. Every refusal
// comes before the first write, so a refused save leaves the row and its version untouched.
SealedReply ResPeer::saveResource(const Json& body) {
    const QString merchantid = rpd::text(body, "merchantid"), resourceid = rpd::text(body, "resourceid");
    const bool fresh = !rpd::realId(resourceid);
    Json* stored = fresh ? nullptr : resourceOf(merchantid, resourceid);
    if (!fresh && !stored) return rpd::failure(QStringLiteral("shop.not_found"));
    // Versions are compared as text, so 3 and "3" both match a stored 3. A request without a
    // version reads as empty and is refused as a conflict.
    if (stored && rpd::text(body, "version") != QString::number(rpd::number(*stored, "version", 1)))
        return rpd::failure(QStringLiteral("shop.conflict"), QStringLiteral("Someone else saved this resource"));
    // Kind, location and the staff member of a saved resource stay as stored.
    const qint64 kind = stored ? rpd::number(*stored, "kind", 1) : rpd::number(body, "kind", 0);
    const QString locationid = stored ? rpd::text(*stored, "locationid") : rpd::text(body, "locationid");
    // A new resource that names no kind reads as 0 and is refused here.
    if (kind < 1 || kind > 4 || !rpd::realId(locationid)) return rpd::failure(QStringLiteral("shop.bad_param"));
    if (!rpd::nameOk(body.value("name", Json()))) return rpd::failure(QStringLiteral("shop.bad_name"));
    // A staff resource has one seat whatever the request says. Other kinds must send a number,
    // since a missing one reads as 0 and fails the range.
    const qint64 seats = kind == 2 ? 1 : rpd::number(body, "seats", 0);
    if (seats < 1 || seats > 9999) return rpd::failure(QStringLiteral("shop.bad_seats"));
    const qint64 state = rpd::number(body, "state", 0);
    if (state != 1 && state != 2) return rpd::failure(QStringLiteral("shop.bad_param"));
    // Leaving rgid out means "no group", so an update without it takes the resource out of its
    // group.
    const QString rgid = rpd::text(body, "rgid").isEmpty() ? QStringLiteral("0") : rpd::text(body, "rgid");
    if (rpd::realId(rgid)) {
        // The group must share store, kind and location. The seeded "61" takes a kind 1 resource
        // at location "1" and refuses a kind 2 one. The group's state is not looked at.
        const Json* g = groupOf(merchantid, rgid);
        if (!g || rpd::number(*g, "kind", 1) != kind || rpd::text(*g, "locationid") != locationid)
            return rpd::failure(QStringLiteral("shop.bad_group"));
    }
    QString userid = QStringLiteral("0");
    if (kind == 2) {
        userid = stored ? rpd::text(*stored, "userid") : rpd::text(body, "userid");
        // The owner qualifies without a staff record, but where a record exists it decides. It
        // must not be in state 1, and a record tied to a location fits resources at that location
        // only.
        bool eligible = userid == m_merchant->ownerSn && rpd::realId(userid);
        if (const ShopManagePeer::Staff* s = m_market->manage.member(merchantid, userid))
            eligible = s->state != 1 && (!rpd::realId(s->locationid) || s->locationid == locationid);
        if (!eligible) return rpd::failure(QStringLiteral("shop.bad_staff"));
        // The person's existing resource is accepted when it is the one being saved, so staff
        // resources can be saved again. For a new one the ids can't match, so any existing binding
        // refuses it.
        const QString bound = boundResource(merchantid, userid);
        if (rpd::realId(bound) && bound != resourceid) return rpd::failure(QStringLiteral("shop.staff_bound"));
    }
    const Json attrs = body.value("attrs", Json::object());
    // A new row starts at version 1. An "attrs" that isn't an object becomes an empty one here,
    // while an update keeps the stored value.
    if (fresh) {
        const QString id = nextId();
        m_resources.append(Json{{"merchantid", toStd(merchantid)},
                                {"resourceid", toStd(id)},
                                {"rgid", toStd(rgid)},
                                {"kind", kind},
                                {"locationid", toStd(locationid)},
                                {"name", rpd::trimmedLabels(body["name"])},
                                {"name_text", ""},
                                {"userid", toStd(userid)},
                                {"seats", seats},
                                {"attrs", attrs.is_object() ? attrs : Json::object()},
                                {"state", state},
                                {"seq", nextSeq(m_resources, merchantid, locationid, kind, rgid)},
                                {"version", 1}});
        return SealedReply::success(Json{{"resourceid", toStd(id)}, {"version", "1"}});
    }
    Json& r = *stored;
    // The position changes only when the group does, so an ordinary save doesn't disturb a sorted
    // list.
    if (rpd::text(r, "rgid") != rgid) {
        // The seq must be found before rgid changes, or the row would count itself in the new
        // group. With seq 5 moving to a group whose highest is 2 it gets 3; in the other order it
        // would get 6.
        r["seq"] = nextSeq(m_resources, merchantid, locationid, kind, rgid);
        r["rgid"] = toStd(rgid);
    }
    r["name"] = rpd::trimmedLabels(body["name"]);
    r["seats"] = seats;
    r["state"] = state;
    // A request without "attrs" has read as an empty object by now, so it clears the stored ones.
    if (attrs.is_object()) r["attrs"] = attrs;
    const qint64 version = rpd::number(r, "version", 1) + 1;
    r["version"] = version;
    return SealedReply::success(Json{{"resourceid", toStd(resourceid)}, {"version", toStd(QString::number(version))}});
}

// Checks in the order missing, outdated, in use. A client with an old version hears of the
// conflict first, before any usage counts.
SealedReply ResPeer::deleteResource(const Json& body) {
    const QString merchantid = rpd::text(body, "merchantid"), resourceid = rpd::text(body, "resourceid");
    Json* stored = resourceOf(merchantid, resourceid);
    if (!stored) return rpd::failure(QStringLiteral("shop.not_found"));
    if (rpd::text(body, "version") != QString::number(rpd::number(*stored, "version", 1)))
        return rpd::failure(QStringLiteral("shop.conflict"), QStringLiteral("Someone else saved this resource"));
    // An id without an entry gives two zeros and so doesn't block the deletion.
    const auto used = inUse.value(resourceid);
    if (used.first > 0 || used.second > 0) {
        SealedReply r =
            rpd::failure(QStringLiteral("shop.res_in_use"), QStringLiteral("Products or stock still use it"));
        // The counts travel with the refusal so that the client can say how many products and
        // stocks are in the way.
        r.map["value"] = Json{{"args", Json{{"products", used.first}, {"stocks", used.second}}}};
        return r;
    }
    // Shares the removal with the scripted deletion, so the schedule is dropped here as well.
    otherStaffDeletesResource(resourceid);
    return SealedReply::success(Json::object());
}

// Takes the full new order of one place, meaning one location and group. An rgid left out means
// the ungrouped resources, as in saveResource().
SealedReply ResPeer::sortResources(const Json& body) {
    const QString merchantid = rpd::text(body, "merchantid"), locationid = rpd::text(body, "locationid");
    const QString rgid = rpd::text(body, "rgid").isEmpty() ? QStringLiteral("0") : rpd::text(body, "rgid");
    const QStringList order = rpd::ids(body);
    // One kind's whole list at that place, each once; anything else changes nothing.
    QList<Json*> rows;
    for (const QString& id : order) {
        Json* r = resourceOf(merchantid, id);
        // A repeated id resolves to the same pointer, which is how contains() finds duplicates.
        if (!r || rpd::text(*r, "locationid") != locationid || rpd::text(*r, "rgid") != rgid || rows.contains(r))
            return rpd::failure(QStringLiteral("shop.bad_sort"));
        rows.append(r);
    }
    // Must come before first(), which needs a list that isn't empty.
    if (rows.isEmpty()) return rpd::failure(QStringLiteral("shop.bad_sort"));
    // The request's own kind is not read; the first resource sets it for the whole list.
    const qint64 kind = rpd::number(*rows.first(), "kind", 1);
    const auto all = std::count_if(m_resources.begin(), m_resources.end(), [&](const Json& r) {
        return rpd::text(r, "merchantid") == merchantid && rpd::text(r, "locationid") == locationid &&
               rpd::text(r, "rgid") == rgid && rpd::number(r, "kind", 1) == kind;
    });
    // The rows are distinct and lie in one place, so equal counts mean a complete list once the
    // kinds agree. The kinds need their own test: with two of kind 1 stored, sending one of kind 1
    // and one of kind 2 also gives 2 and 2.
    if (all != rows.size() ||
        std::any_of(rows.begin(), rows.end(), [&](const Json* r) { return rpd::number(*r, "kind", 1) != kind; }))
        return rpd::failure(QStringLiteral("shop.bad_sort"));
    // Numbers run from 1 without gaps. Versions are not raised, so a client can still save a
    // resource it read before the sort.
    qint64 seq = 0;
    for (Json* r : rows) (*r)["seq"] = ++seq;
    return SealedReply::success(Json::object());
}

// Follows the pattern of saveResource(): an empty or "0" id creates, otherwise the version must
// match, and all checks come before the first write.
SealedReply ResPeer::saveGroup(const Json& body) {
    const QString merchantid = rpd::text(body, "merchantid"), rgid = rpd::text(body, "rgid");
    const bool fresh = !rpd::realId(rgid);
    Json* stored = fresh ? nullptr : groupOf(merchantid, rgid);
    if (!fresh && !stored) return rpd::failure(QStringLiteral("shop.not_found"));
    if (stored && rpd::text(body, "version") != QString::number(rpd::number(*stored, "version", 1)))
        return rpd::failure(QStringLiteral("shop.conflict"), QStringLiteral("Someone else saved this group"));
    // Kind and location of a saved group stay as stored, because its members were accepted by
    // comparison with them.
    const qint64 kind = stored ? rpd::number(*stored, "kind", 1) : rpd::number(body, "kind", 0);
    const QString locationid = stored ? rpd::text(*stored, "locationid") : rpd::text(body, "locationid");
    if (kind < 1 || kind > 4 || !rpd::realId(locationid)) return rpd::failure(QStringLiteral("shop.bad_param"));
    if (!rpd::nameOk(body.value("name", Json()))) return rpd::failure(QStringLiteral("shop.bad_name"));
    // Both values must be sent with each save, as a missing one reads as 0 and is refused.
    const qint64 alloc = rpd::number(body, "alloc", 0), state = rpd::number(body, "state", 0);
    if (alloc < 1 || alloc > 3 || (state != 1 && state != 2)) return rpd::failure(QStringLiteral("shop.bad_param"));
    const Json attrs = body.value("attrs", Json::object());
    if (fresh) {
        const QString id = nextId();
        // Groups have no parent group, so nullopt numbers them across the whole location and kind.
        m_groups.append(Json{{"merchantid", toStd(merchantid)},
                             {"rgid", toStd(id)},
                             {"kind", kind},
                             {"locationid", toStd(locationid)},
                             {"name", rpd::trimmedLabels(body["name"])},
                             {"name_text", ""},
                             {"alloc", alloc},
                             {"attrs", attrs.is_object() ? attrs : Json::object()},
                             {"state", state},
                             {"seq", nextSeq(m_groups, merchantid, locationid, kind, std::nullopt)},
                             {"version", 1}});
        return SealedReply::success(Json{{"rgid", toStd(id)}, {"version", "1"}});
    }
    Json& g = *stored;
    g["name"] = rpd::trimmedLabels(body["name"]);
    // A name of the three languages replaces a plain one.
    g["name_text"] = "";
    g["alloc"] = alloc;
    g["state"] = state;
    if (attrs.is_object()) g["attrs"] = attrs;
    const qint64 version = rpd::number(g, "version", 1) + 1;
    g["version"] = version;
    return SealedReply::success(Json{{"rgid", toStd(rgid)}, {"version", toStd(QString::number(version))}});
}

// Members don't block the deletion: they are released first, then the group row is removed.
SealedReply ResPeer::deleteGroup(const Json& body) {
    const QString merchantid = rpd::text(body, "merchantid"), rgid = rpd::text(body, "rgid");
    Json* stored = groupOf(merchantid, rgid);
    if (!stored) return rpd::failure(QStringLiteral("shop.not_found"));
    if (rpd::text(body, "version") != QString::number(rpd::number(*stored, "version", 1)))
        return rpd::failure(QStringLiteral("shop.conflict"), QStringLiteral("Someone else saved this group"));
    // Its members stay, without a group, after the ungrouped ones.
    for (Json& r : m_resources) {
        if (rpd::text(r, "merchantid") != merchantid || rpd::text(r, "rgid") != rgid) continue;
        // Found before rgid becomes "0", so the row doesn't count itself. Each released row counts
        // for the next: with 2 as the highest ungrouped seq, two members of one kind and location
        // get 3 and 4, in stored order. Their versions stay the same.
        r["seq"] = nextSeq(m_resources, merchantid, rpd::text(r, "locationid"), rpd::number(r, "kind", 1),
                           QStringLiteral("0"));
        r["rgid"] = "0";
    }
    m_groups.removeIf(
        [&](const Json& g) { return rpd::text(g, "merchantid") == merchantid && rpd::text(g, "rgid") == rgid; });
    return SealedReply::success(Json::object());
}

// Unlike sortResources(), the kind comes from the request. A missing one reads as 0, and a saved
// group has a kind from 1 to 4, so the rows don't match and the sort is refused.
SealedReply ResPeer::sortGroups(const Json& body) {
    const QString merchantid = rpd::text(body, "merchantid"), locationid = rpd::text(body, "locationid");
    const qint64 kind = rpd::number(body, "kind", 0);
    const QStringList order = rpd::ids(body);
    QList<Json*> rows;
    for (const QString& id : order) {
        Json* g = groupOf(merchantid, id);
        if (!g || rpd::text(*g, "locationid") != locationid || rpd::number(*g, "kind", 1) != kind || rows.contains(g))
            return rpd::failure(QStringLiteral("shop.bad_sort"));
        rows.append(g);
    }
    const auto all = std::count_if(m_groups.begin(), m_groups.end(), [&](const Json& g) {
        return rpd::text(g, "merchantid") == merchantid && rpd::text(g, "locationid") == locationid &&
               rpd::number(g, "kind", 1) == kind;
    });
    // The rows are distinct and match place and kind by now, so equal counts prove that no group
    // was left out.
    if (rows.isEmpty() || all != rows.size()) return rpd::failure(QStringLiteral("shop.bad_sort"));
    qint64 seq = 0;
    for (Json* g : rows) (*g)["seq"] = ++seq;
    return SealedReply::success(Json::object());
}

SealedReply ResPeer::getSched(const Json& body) const {
    const QString merchantid = rpd::text(body, "merchantid"), resourceid = rpd::text(body, "resourceid");
    // Searches by itself because resourceOf() is not const and this method is.
    const auto r = std::find_if(m_resources.begin(), m_resources.end(), [&](const Json& x) {
        return rpd::text(x, "merchantid") == merchantid && rpd::text(x, "resourceid") == resourceid;
    });
    if (r == m_resources.end()) return rpd::failure(QStringLiteral("shop.not_found"));
    // The zone comes from the resource's location and isn't stored with the schedule, so it is
    // looked up at each read.
    const QString tz = m_market->stock.zoneOf(merchantid, rpd::text(*r, "locationid"));
    // Without a saved schedule the answer follows the default hours at version 0, and "0" is what
    // the first save must send back.
    Json s = m_scheds.value(resourceid,
                            Json{{"follow", true}, {"week", Json::array()}, {"exc", Json::array()}, {"version", 0}});
    return SealedReply::success(Json{{"week", s["week"]},
                                     {"exc", s["exc"]},
                                     {"follow", s["follow"]},
                                     {"tz", toStd(tz)},
                                     {"version", toStd(QString::number(rpd::number(s, "version", 0)))}});
}

// Replaces the whole schedule. It has its own version, apart from the resource's, so saving one
// doesn't outdate the other.
SealedReply ResPeer::saveSched(const Json& body) {
    const QString merchantid = rpd::text(body, "merchantid"), resourceid = rpd::text(body, "resourceid");
    if (!resourceOf(merchantid, resourceid)) return rpd::failure(QStringLiteral("shop.not_found"));
    // Nothing saved reads as version 0: a first save sent with "0" stores 1, and a second one sent
    // with "0" is a conflict.
    const qint64 version = rpd::number(m_scheds.value(resourceid, Json::object()), "version", 0);
    if (rpd::text(body, "version") != QString::number(version))
        return rpd::failure(QStringLiteral("shop.conflict"), QStringLiteral("Someone else saved this schedule"));
    const Json follow = body.value("follow", Json());
    // A missing value is null and is refused, as are 0, 1 and "true", so a client must state its
    // choice.
    if (!follow.is_boolean()) return rpd::failure(QStringLiteral("shop.bad_param"));
    const Json week = body.value("week", Json::array()), exc = body.value("exc", Json::array());
    if (!week.is_array() || !exc.is_array()) return rpd::failure(QStringLiteral("shop.bad_hours"));
    // Weekly segments need a day "d" from 1 to 7; a missing day reads as 0 and fails. Overlaps
    // between segments are not tested.
    for (const Json& seg : week)
        if (!rpd::segOk(seg) || rpd::number(seg, "d", 0) < 1 || rpd::number(seg, "d", 0) > 7)
            return rpd::failure(QStringLiteral("shop.bad_hours"));
    for (const Json& e : exc) {
        // The date must be there, but its format isn't checked. A missing or empty "seg" passes,
        // so an exception can be a date without hours.
        if (!e.is_object() || rpd::text(e, "date").isEmpty() || !e.value("seg", Json::array()).is_array())
            return rpd::failure(QStringLiteral("shop.bad_hours"));
        for (const Json& seg : e.value("seg", Json::array()))
            if (!rpd::segOk(seg)) return rpd::failure(QStringLiteral("shop.bad_hours"));
    }
    const bool follows = follow.get<bool>();
    // Following the default hours discards the resource's own. Switching back later needs the
    // hours sent again, since the earlier ones are gone.
    m_scheds.insert(resourceid, Json{{"follow", follows},
                                     {"week", follows ? Json::array() : week},
                                     {"exc", follows ? Json::array() : exc},
                                     {"version", version + 1}});
    return SealedReply::success(Json{{"version", toStd(QString::number(version + 1))}});
}

// Gives the person's resource id and whether its state is 1. Someone without a resource gets "0"
// and false. Seeding is done here because this can be called before any request has arrived.
std::pair<QString, bool> ResPeer::bindingOf(const QString& merchantid, const QString& userid) {
    seedOnce();
    const QString bound = boundResource(merchantid, userid);
    for (const Json& r : m_resources)
        if (rpd::text(r, "resourceid") == bound) return {bound, rpd::number(r, "state", 1) == 1};
    return {bound, false};
}

// Finds the kind and location whose rights a write needs, before any handler runs. For a saved row
// both come from storage, so naming another kind or location in the request doesn't change which
// right is asked. Nullopt means that no such row was found.
std::optional<std::pair<qint64, QString>> ResPeer::writtenAt(const QString& path, const Json& body) {
    const QString merchantid = rpd::text(body, "merchantid");
    const auto of = [](const Json* row) -> std::optional<std::pair<qint64, QString>> {
        if (!row) return std::nullopt;
        return std::make_pair(rpd::number(*row, "kind", 1), rpd::text(*row, "locationid"));
    };
    // Gives a value only for a request that creates something, where the sent kind and location
    // are all there is to go by.
    const auto fresh = [&](const char* id) -> std::optional<std::pair<qint64, QString>> {
        if (rpd::realId(rpd::text(body, id))) return std::nullopt;
        return std::make_pair(rpd::number(body, "kind", 0), rpd::text(body, "locationid"));
    };
    if (path == QLatin1String("/shop/resource/save")) {
        if (const auto made = fresh("resourceid")) return made;
        return of(resourceOf(merchantid, rpd::text(body, "resourceid")));
    }
    if (path == QLatin1String("/shop/resource/delete") || path == QLatin1String("/shop/resource/sched/save"))
        return of(resourceOf(merchantid, rpd::text(body, "resourceid")));
    // The kind comes from the first resource and the location from the request. sortResources()
    // then refuses rows of another kind or location, so this one right covers each row it
    // renumbers.
    if (path == QLatin1String("/shop/resource/sort")) {
        const QStringList order = rpd::ids(body);
        if (order.isEmpty()) return std::nullopt;
        const auto first = of(resourceOf(merchantid, order.first()));
        if (!first) return std::nullopt;
        return std::make_pair(first->first, rpd::text(body, "locationid"));
    }
    if (path == QLatin1String("/shop/resgroup/save")) {
        if (const auto made = fresh("rgid")) return made;
        return of(groupOf(merchantid, rpd::text(body, "rgid")));
    }
    if (path == QLatin1String("/shop/resgroup/delete")) return of(groupOf(merchantid, rpd::text(body, "rgid")));
    // Taking both from the request is enough, because sortGroups() refuses a group that differs in
    // either.
    if (path == QLatin1String("/shop/resgroup/sort"))
        return std::make_pair(rpd::number(body, "kind", 0), rpd::text(body, "locationid"));
    return std::nullopt;
}

// The gate for every call. Counting and recording come first, so refused calls show up too; then
// come the feature switch, sign-in, store, staff membership, a scripted failure and write rights.
SealedReply ResPeer::answer(const QString& path, const SealedCall& call) {
    m_posts[path] += 1;
    // Handlers call value() and find() on the body, which need an object, so anything else is
    // replaced by an empty one.
    const Json body = call.body.is_object() ? call.body : Json::object();
    const bool write = rpd::isWrite(path);
    if (write) writeBodies << body;
    if (m_market->featureOff) return rpd::failure(QStringLiteral("feature.off"));
    if (call.session.guest()) return rpd::failure(QStringLiteral("shop.login_required"));
    const QString merchantid = rpd::text(body, "merchantid");
    const auto& stores = m_market->stores();
    if (std::none_of(stores.begin(), stores.end(),
                     [&](const ShopPeer::Store& s) { return s.merchantid == merchantid; }))
        return rpd::failure(QStringLiteral("shop.not_found"));
    // Staff of the store read; a write needs the kind's code at the resource's place or store-wide.
    const QString sn = call.session.sn;
    if (!m_market->manage.worksFor(merchantid, sn)) return rpd::failure(QStringLiteral("shop.no_permission"));
    // take() removes the entry, so one scripted failure hits one call. A call refused further up
    // doesn't use it up.
    if (failNext.contains(path)) return rpd::failure(failNext.take(path), QStringLiteral("Scripted failure"));
    // Must run before writtenAt(), or a first write to a seeded group such as "61" would not find
    // its row.
    seedOnce();
    if (write) {
        const std::optional<std::pair<qint64, QString>> at = writtenAt(path, body);
        // When the row is unknown, the "settings" right at some location is enough to go on, and
        // the handler then refuses with the precise reason. Without it the caller hears
        // "shop.no_permission".
        const bool allowed = at ? m_market->manage.may(merchantid, sn, rpd::codeOf(at->first), at->second)
                                : m_market->manage.maySomewhere(merchantid, sn, QStringLiteral("settings"));
        if (!allowed) return rpd::failure(QStringLiteral("shop.no_permission"));
    }
    if (path == QLatin1String("/shop/resource/list")) return listResources(body);
    if (path == QLatin1String("/shop/resource/save")) return saveResource(body);
    if (path == QLatin1String("/shop/resource/delete")) return deleteResource(body);
    if (path == QLatin1String("/shop/resource/sort")) return sortResources(body);
    if (path == QLatin1String("/shop/resource/sched/get")) return getSched(body);
    if (path == QLatin1String("/shop/resource/sched/save")) return saveSched(body);
    if (path == QLatin1String("/shop/resgroup/list")) return listGroups(body);
    if (path == QLatin1String("/shop/resgroup/save")) return saveGroup(body);
    if (path == QLatin1String("/shop/resgroup/delete")) return deleteGroup(body);
    if (path == QLatin1String("/shop/resgroup/sort")) return sortGroups(body);
    return rpd::failure(QStringLiteral("shop.not_found"));
}

// The prefix is used for registration only; answer() and its counters work with the path without
// it.
void ResPeer::install(TestPeer& api) {
    for (const QString& path : paths())
        api.onSealedCall(QStringLiteral("/api/v1") + path,
                         [this, path](const SealedCall& call) { return answer(path, call); });
}

}  // namespace zk::peer
