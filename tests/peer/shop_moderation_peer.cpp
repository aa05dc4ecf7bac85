/*
 * Serves the staff side of the demo market by joining two sources: the stores held by ShopPeer and
 * this peer's own Extra records, both keyed by merchant id. Requests enter through answer, which
 * records the body, checks for staff, sends reads straight to list, detail or status, and checks
 * managers before the two manager-only writes. Writes go through write, behind the authenticator
 * step when an AuthPeer is there. The rebuild has no timer: status and write work out its progress
 * from the start time and the clock.
 */
#include "peer/shop_moderation_peer.h"

#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/catalog_peer.h"
#include "peer/flow_peer.h"
#include "peer/shop_library_admin_peer.h"
#include "peer/shop_peer.h"

#include <algorithm>

namespace zk::peer {

namespace shop_moderation_peer_detail {

// These are relative to "/api/v1", which install puts in front, and answer and write compare
// against the same short text. write takes a path it does not recognise for the index rebuild, so
// a path added here needs its own branch before that point.
constexpr const char* kPaths[] = {
    "/admin/shop/store/list",     "/admin/shop/store/detail",  "/admin/shop/store/ban", "/admin/shop/store/unban",
    "/admin/shop/official/create", "/admin/shop/index/status", "/admin/shop/index/rebuild",
};

// Only a ban is checked against this list, and the match is exact, case included.
constexpr const char* kReasons[] = {"fraud", "prohibited", "complaint", "counterfeit", "other"};

// A merchant id may arrive as a string or a number: 1001 is read as "1001" through its JSON text.
QString text(const Json& body, const char* key) {
    if (!body.is_object() || !body.contains(key)) return {};
    const Json& v = body[key];
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
}

// Only a JSON integer counts. A number sent as a string, such as "20", gives the fallback.
qint64 number(const Json& body, const char* key, qint64 fallback) {
    if (!body.is_object() || !body.contains(key) || !body[key].is_number_integer()) return fallback;
    return body[key].get<qint64>();
}

SealedReply failure(const char* key, const char* message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(message));
}

// Numeric ids in number order.
bool idLess(const QString& a, const QString& b) { return a.size() != b.size() ? a.size() < b.size() : a < b; }

}  // namespace shop_moderation_peer_detail

ShopModerationPeer::ShopModerationPeer(ShopPeer* market, AdminPeer* staff, AuthPeer* auth, std::function<qint64()> nowMs)
    : m_market(market), m_staff(staff), m_auth(auth), m_now(std::move(nowMs)) {}

// Call this after the market has its stores, since it walks them in their present order. The
// position decides the values: stores 0 and 1 get kind 1, store 2 gets kind 2, and so on in
// threes, each created one day after the one before. A ban reason or language already recorded is
// kept.
void ShopModerationPeer::seedDemo(const QString& sn) {
    managers.insert(sn);
    const qint64 day = 86'400'000;
    qint64 i = 0;
    for (const ShopPeer::Store& s : m_market->stores()) {
        Extra& e = m_extra[s.merchantid];
        e.ownerSn = QString::number(100000000000000100LL + i);
        e.kind = i % 3 == 2 ? 2 : 1;
        e.createMs = 1'700'000'000'000LL + i * day;
        ++i;
    }
    // The record is made even when the market has no such store. It then shows nowhere, because
    // rows and details start from the market's stores.
    m_extra[QStringLiteral("1007")].vis = 1;  // seen only by its audience
}

// The stage handed to addInstance is the index of the last node in the "shop_catalog" definition:
// three nodes give 2. Without such a definition it stays 0. Fewer than two catalogue entries give
// fewer ids.
QStringList ShopModerationPeer::fileCatalogReviews(FlowPeer& flow, const QString& submitter, const QString& sn,
                                                   ShopLibraryAdminPeer* library) {
    QStringList ids;
    const QList<CatalogPeer::Entry>& entries = m_market->catalog.entries();
    int review = 0;
    for (const Json& def : flow.defs)
        if (def.value("biztype", std::string()) == "shop_catalog") review = static_cast<int>(def.at("nodes").size()) - 1;
    for (int i = 0; i < 2 && i < entries.size(); ++i) {
        const CatalogPeer::Entry& e = entries[i];
        // The two reviews have different filers: the first entry is the submitter's, the second is
        // sn's own.
        const QString by = i == 0 ? submitter : sn;
        const QString title = QString::fromStdString(e.title.value("en", e.title.value("zh", std::string())));
        const QString id = flow.addInstance(QStringLiteral("shop_catalog"), QStringLiteral("Catalogue entry: ") + title, review, by);
        // addInstance gives back only the id, so the instance is looked up again to set its view
        // and data.
        if (FlowPeer::Instance* inst = flow.instance(id)) {
            inst->view = QStringLiteral("shop_catalog_detail");
            // The same version goes out twice, as a string in "ref" and inside the subject: entry
            // 7 at version 2 has the subject "catalog:7:2".
            inst->data = Json{{"ref", Json{{"catalogid", toStd(e.catalogid)}, {"ver", std::to_string(e.ver)}}},
                              {"subject", toStd(QStringLiteral("catalog:%1:%2").arg(e.catalogid).arg(e.ver))}};
        }
        if (library) library->submitters.insert(e.catalogid, by);
        ids << id;
    }
    return ids;
}

// A store without a record reads as the defaults, kind 1, vis 0 and language "en", and reading
// does not create one.
ShopModerationPeer::Extra ShopModerationPeer::extraOf(const QString& merchantid) const {
    return m_extra.value(merchantid);
}

// Gives a null value for an id the market does not hold. list passes only ids it has just taken
// from the market, so it reads the row's fields without a check.
Json ShopModerationPeer::rowOf(const QString& merchantid) const {
    for (const ShopPeer::Store& s : m_market->stores()) {
        if (s.merchantid != merchantid) continue;
        const Extra e = extraOf(merchantid);
        return Json{{"merchantid", toStd(s.merchantid)}, {"kind", e.kind},        {"name", toStd(s.name)},
                    {"owner_sn", toStd(e.ownerSn)},      {"state", s.state},      {"vis", e.vis},
                    {"country", toStd(s.country)},       {"create_ms", e.createMs}};
    }
    return Json();
}

SealedReply ShopModerationPeer::list(const Json& body, const QString& sn) const {
    namespace d = shop_moderation_peer_detail;
    QStringList ids;
    for (const ShopPeer::Store& s : m_market->stores()) ids.append(s.merchantid);
    // Number order is what makes "after" work as a page mark. A shorter id sorts first, so "999"
    // comes before "1001", which plain text order would reverse.
    std::sort(ids.begin(), ids.end(), d::idLess);
    const qint64 kind = d::number(body, "kind", 0), state = d::number(body, "state", -1);
    const qint64 sample = d::number(body, "sample", 0);
    const bool restricted = body.value("restricted", false) == Json(true);
    const QString keyword = d::text(body, "keyword").trimmed(), after = d::text(body, "after");
    // A positive sample replaces the limit and is not capped. Otherwise the limit is held to 1 to
    // 100: 500 becomes 100 and 0 becomes 1.
    const qint64 limit = sample > 0 ? sample : std::clamp<qint64>(d::number(body, "limit", 50), 1, 100);
    Json page = Json::array();
    QString last;
    bool more = false;
    for (const QString& id : ids) {
        // The comparison is strict, so the store named by "after" is not repeated on the next
        // page. A sample ignores the mark and starts from the first store.
        if (sample <= 0 && !after.isEmpty() && !d::idLess(after, id)) continue;
        const Json row = rowOf(id);
        if (kind != 0 && row["kind"].get<qint64>() != kind) continue;
        if (state != -1 && row["state"].get<qint64>() != state) continue;
        if (restricted && row["vis"].get<qint64>() != 1) continue;
        if (!keyword.isEmpty() && !id.contains(keyword, Qt::CaseInsensitive) &&
            !QString::fromStdString(row["name"].get<std::string>()).contains(keyword, Qt::CaseInsensitive))
            continue;
        // The flag is set only when a further match turns up after the page is full. With a limit
        // of 2 and exactly two matches the loop runs out first, and no "next" is sent.
        if (qint64(page.size()) == limit) {
            more = true;
            break;
        }
        page.push_back(row);
        last = id;
    }
    Json value{{"stores", page}, {"can_official", managers.contains(sn)}};
    if (more) value["next"] = toStd(last);
    return SealedReply::success(value);
}

// Most of the answer is put together from the store and its Extra record. The pay method and the
// staff count are fixed values, and the one place repeats the store's own location.
SealedReply ShopModerationPeer::detail(const Json& body) const {
    namespace d = shop_moderation_peer_detail;
    const QString id = d::text(body, "merchantid");
    const ShopPeer::Store* s = nullptr;
    for (const ShopPeer::Store& each : m_market->stores())
        if (each.merchantid == id) s = &each;
    if (!s) return d::failure("shop.not_found", "No such store.");
    const Extra e = extraOf(id);
    const std::string name = toStd(s->name);
    Json place{{"country", toStd(s->country)}, {"region1", toStd(s->region)}, {"address", toStd(s->locName)},
               {"lat", toStd(s->lat)},         {"lon", toStd(s->lon)}};
    Json locations = Json::array();
    locations.push_back(Json{{"locationid", toStd(s->locationid)},
                             {"name", Json{{"zh", toStd(s->locName)}, {"en", toStd(s->locName)}, {"ms", toStd(s->locName)}}},
                             {"place", place},
                             {"tz", toStd(s->tz)},
                             {"state", 1}});
    Json pays = Json::array();
    pays.push_back(Json{{"pmid", "1"}, {"locationid", "0"}, {"method", 1}, {"asset", toStd(s->currency)}, {"state", 1}});
    Json licenses = Json::array(), jobs = Json::array();
    // Store 1001 alone carries a licence and a clone job. Others answer with empty arrays, and
    // "clone_count" follows the size of the job array.
    if (id == QLatin1String("1001")) {
        licenses.push_back(Json{{"licid", "1"}, {"kind", "food"}, {"licno_mask", "****1234"}, {"state", 2}, {"expire_ms", 0}});
        jobs.push_back(Json{{"jobid", "71"},
                            {"src_merchantid", "1002"},
                            {"source", Json{{"merchantid", "1002"}, {"name", "Mamak 24 Jam"}}},
                            {"target", Json{{"merchantid", "1001"}, {"name", name}}},
                            {"state", 3},
                            {"user_sn", toStd(e.ownerSn)},
                            {"create_ms", e.createMs}});
    }
    Json value{{"merchantid", toStd(id)},
               {"kind", e.kind},
               {"name", Json{{"zh", name}, {"en", name}, {"ms", name}}},
               {"lang", toStd(e.lang)},
               {"currency", toStd(s->currency)},
               {"country", toStd(s->country)},
               {"tz", toStd(s->tz)},
               {"vis", e.vis},
               {"state", s->state},
               {"state_reason", toStd(e.reason)},
               {"clonable", id == QLatin1String("1001")},
               {"clone_count", jobs.size()},
               {"locations", locations},
               {"visibility", Json{{"vis", e.vis}, {"accounts", Json::array()}, {"groups", Json::array()}, {"tiers", Json::array()}}},
               {"staff_count", 3},
               {"owner_sn", toStd(e.ownerSn)},
               {"paymethods", pays},
               {"licenses", licenses},
               {"kinds", Json::array({Json{{"code", "food"}, {"name", "Food handling"}}})},
               {"clone_jobs", jobs}};
    return SealedReply::success(value);
}

// answer calls this after its staff and manager checks, directly or as the step handed to the
// authenticator, so nothing here looks at who is asking.
SealedReply ShopModerationPeer::write(const QString& path, const Json& body) {
    namespace d = shop_moderation_peer_detail;
    const QString id = d::text(body, "merchantid");
    if (path == QLatin1String("/admin/shop/store/ban") || path == QLatin1String("/admin/shop/store/unban")) {
        const bool ban = path.endsWith(QLatin1String("/ban"));
        const QString reason = d::text(body, "reason");
        // The reason is checked before the store, so an unknown reason for an unknown store
        // answers "system.param_error". An unban needs no reason.
        if (ban && std::none_of(std::begin(d::kReasons), std::end(d::kReasons),
                                [&](const char* r) { return reason == QLatin1String(r); }))
            return d::failure("system.param_error", "Unknown reason.");
        // The market is changed first because its result tells whether the store exists. Writing
        // to m_extra before that would leave a record for an unknown id.
        if (!m_market->setStoreState(id, ban ? 3 : 1)) return d::failure("shop.not_found", "No such store.");
        // An unban empties the reason, so detail no longer reports the old ban in "state_reason".
        m_extra[id].reason = ban ? reason : QString();
        return SealedReply::success(Json::object());
    }
    if (path == QLatin1String("/admin/shop/official/create")) {
        const QString owner = d::text(body, "owner_sn");
        bool ok = false;
        const qint64 n = owner.toLongLong(&ok);
        // Owners run from 1 to 49999. "00042" parses as 42 but is refused for its leading zero,
        // which keeps one spelling for each owner.
        if (!ok || n < 1 || n >= 50000 || owner.startsWith(QLatin1Char('0')))
            return d::failure("shop.official_owner", "The owner cannot hold an official store.");
        const Json name = body.value("name", Json::object());
        const QString lang = d::text(body, "lang");
        // The title is taken in the requested language, or "zh" when none is named, and falls back
        // to "en". The temporary string behind c_str() lives until the end of this statement, so
        // the pointer must not be kept in a variable.
        QString title = d::text(name, lang.isEmpty() ? "zh" : toStd(lang).c_str());
        if (title.isEmpty()) title = d::text(name, "en");
        if (title.isEmpty()) return d::failure("system.param_error", "A name is needed.");
        const Json loc = body.value("location", Json());
        ShopPeer::Store s;
        // The id is taken only after the checks have passed, so a refused creation uses none up.
        // The first one is 5001.
        s.merchantid = QString::number(m_nextStore++);
        s.locationid = QStringLiteral("1");
        s.name = title;
        s.locName = title;
        s.country = d::text(body, "country");
        s.tz = d::text(body, "tz");
        s.currency = d::text(body, "currency");
        s.lat = d::text(loc, "lat");
        s.lon = d::text(loc, "lon");
        // The market holds the store, while its kind, owner, creation time and language live in
        // the record filled next. Without that record the new store would list as kind 1 with no
        // owner.
        m_market->addStore(s);
        Extra& e = m_extra[s.merchantid];
        e.kind = 3;
        e.ownerSn = owner;
        e.createMs = m_now();
        e.lang = lang.isEmpty() ? QStringLiteral("zh") : lang;
        return SealedReply::success(Json{{"merchantid", toStd(s.merchantid)}});
    }
    // The index rebuild; one at a time.
    if (m_rebuildFrom >= 0 && m_now() < m_rebuildFrom + 10 * rebuildStepMs)
        return d::failure("shop.rebuild_running", "A rebuild is running.");
    // The start time is not cleared when a rebuild ends; the clock alone decides. With a step of
    // 1000, a rebuild begun at 5000 blocks another up to 14999 and lets one start at 15000.
    m_rebuildFrom = m_now();
    return SealedReply::success(Json::object());
}

SealedReply ShopModerationPeer::status(const QString& sn) const {
    const qint64 now = m_now();
    qint64 live = 0;
    // Banned stores, state 3, are left out of the count.
    for (const ShopPeer::Store& s : m_market->stores()) live += s.state == 3 ? 0 : 1;
    const qint64 products = m_market->products().size();
    Json value{{"stores", std::to_string(live)},
               {"products", std::to_string(products)},
               {"tombstones", "2"},
               {"backlog", "3"},
               {"oldest_ms", now - 90'000},
               {"agg_dirty", "1"},
               {"reconcile_ms", now - 3'600'000},
               {"fixed", "4"},
               {"can_rebuild", managers.contains(sn)}};
    if (m_rebuildFrom >= 0) {
        // Whole tenths only: 2500 ms at 1000 ms a step is 2 steps, so 40 products report 8 done.
        // From 10 steps on, the "rebuild" block is left out. A step length of zero or less counts
        // as finished, which also keeps the division from a zero divisor.
        const qint64 steps = rebuildStepMs > 0 ? (now - m_rebuildFrom) / rebuildStepMs : 10;
        if (steps < 10)
            value["rebuild"] = Json{{"done", std::to_string(products * steps / 10)},
                                    {"total", std::to_string(products)},
                                    {"start_ms", m_rebuildFrom}};
    }
    return SealedReply::success(value);
}

// The body is recorded before any check, so a test also finds the refused requests in bodies. A
// body that is not an object is recorded and handled as an empty one.
SealedReply ShopModerationPeer::answer(const QString& path, const Json& raw, const QString& sn) {
    const Json body = raw.is_object() ? raw : Json::object();
    bodies[path].append(body);
    PeerSession session;
    session.sn = sn;
    if (auto refusal = staffRefusal(m_staff, session)) return *refusal;
    if (path == QLatin1String("/admin/shop/store/list")) return list(body, sn);
    if (path == QLatin1String("/admin/shop/store/detail")) return detail(body);
    if (path == QLatin1String("/admin/shop/index/status")) return status(sn);
    // Ban and unban are open to staff who pass the check above; only these two paths ask for a
    // manager.
    const bool managed = path == QLatin1String("/admin/shop/official/create") || path == QLatin1String("/admin/shop/index/rebuild");
    if (managed && !managers.contains(sn))
        return shop_moderation_peer_detail::failure("system.permission_denied", "Not allowed.");
    // Path and body are copied into the closure, so it does not depend on this call's arguments
    // still being there when it runs. The peer itself must still exist.
    const auto apply = [this, path, body] { return write(path, body); };
    return m_auth ? m_auth->authenticatorStep(path, body, sn, apply) : apply();
}

void ShopModerationPeer::install(TestPeer& api) {
    // Each handler keeps its own copy of the path but only a pointer to this peer, so the peer
    // must live as long as the api can call it.
    for (const char* path : shop_moderation_peer_detail::kPaths) {
        const QString p = QString::fromLatin1(path);
        api.onSealedCall(QStringLiteral("/api/v1") + p,
                         [this, p](const SealedCall& call) { return answer(p, call.body, call.session.sn); });
    }
}

}  // namespace zk::peer
