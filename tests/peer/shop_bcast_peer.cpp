/*
 * Keeps broadcasts as JSON records and answers the staff calls that edit, submit, send, stop and
 * recall them. A record goes from draft (1) to waiting (2) by submit, to approved (3) by the flow
 * executor, and through sending (4) to finished (6) or paused (5) by tick. No timer runs here:
 * tick is called when a staff call arrives, on approval and on resuming, and compares m_now with
 * the stored times. Save and the steps in act raise "ver", which save and submit compare with the
 * caller's. The buyers list serves as the audience of every broadcast, whatever source and filters
 * it names.
 */
#include "peer/shop_bcast_peer.h"

#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/shop_notice_peer.h"
#include "peer/shop_peer.h"

#include <QRegularExpression>

#include <algorithm>

namespace zk::peer {

namespace shop_bcast_peer_detail {

// Install registers each of these under "/api/v1". A path added here without a branch in answer
// falls through to act, which looks the broadcast up first and answers "system.not_found" only if
// it exists.
constexpr const char* kPaths[] = {
    "/admin/shop/bcast/meta",   "/admin/shop/bcast/list",   "/admin/shop/bcast/get",    "/admin/shop/bcast/estimate",
    "/admin/shop/bcast/estimate_poll", "/admin/shop/bcast/save", "/admin/shop/bcast/submit", "/admin/shop/bcast/pause",
    "/admin/shop/bcast/void",   "/admin/shop/bcast/resume", "/admin/shop/bcast/recall", "/admin/shop/bcast/retry",
    "/admin/shop/bcast/confirm_over",
};

// The action names metaFor reports on. They are compared as strings with the entries of denied, so
// both must be spelled alike.
constexpr const char* kCan[] = {"save", "submit", "pause", "resume", "confirm_over", "retry", "recall", "void", "withdraw"};

constexpr qint64 kHourMs = 3'600'000;

SealedReply failure(const char* key, const QString& message = {}) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key),
                                message.isEmpty() ? QString::fromLatin1(key) : message);
}

// The args name the language, field and rule that failed, such as "en_US", "t" and "domain", so
// the caller can place the error at one input.
SealedReply textFailure(const char* key, const QString& lang, const char* field, const char* rule) {
    SealedReply r = failure(key, QStringLiteral("The text was refused."));
    r.map["value"] = Json{{"args", {{"lang", toStd(lang)}, {"field", field}, {"rule", rule}}}};
    return r;
}

QString text(const Json& body, const char* key) {
    if (!body.is_object()) return {};
    const auto it = body.find(key);
    return it == body.end() ? QString() : jsonText(*it);
}

// Accepts a number or its text, so 12 and "12" are the same. A missing field and text that is no
// number both give 0, which callers cannot tell from a real 0.
qint64 number(const Json& body, const char* key) {
    if (!body.is_object()) return 0;
    const auto it = body.find(key);
    if (it == body.end()) return 0;
    if (it->is_number()) return it->get<qint64>();
    return jsonText(*it).toLongLong();
}

Json names(std::initializer_list<std::pair<int, const char*>> entries) {
    Json out = Json::array();
    for (const auto& [v, label] : entries) out.push_back(Json{{"v", v}, {"label", label}});
    return out;
}

Json units(qint64 total, qint64 done, qint64 failed) {
    return Json{{"total", total}, {"done", done}, {"failed", failed}, {"running", 0}, {"canceled", 0}};
}

// One spaced line: what the server keeps of a text.
QString tidy(const QString& s) {
    static const QRegularExpression spaces(QStringLiteral(" {2,}"));
    // Turns "  Big   sale " into "Big sale". The pattern matches plain spaces only, so tabs and
    // line breaks inside the text stay.
    QString t = s.trimmed();
    t.replace(spaces, QStringLiteral(" "));
    return t;
}

// Returns the name of the broken rule and sets *key to the failure's key. When nothing is broken
// it returns null and leaves *key as it was. The domain test comes first, so a text with both a
// link and a phone number is reported as "domain".
const char* refusedRule(const QString& s, const char** key) {
    // A digit, at least six digits, spaces or hyphens, then a digit: eight characters at the
    // least. "012-3456" matches, while a bare "1234567" is one short.
    static const QRegularExpression phone(QStringLiteral("[0-9][0-9 -]{6,}[0-9]"));
    if (s.contains(QLatin1String("www.")) || s.contains(QLatin1String("http"))) {
        *key = "shop.bcast_bad_text";
        return "domain";
    }
    if (phone.match(s).hasMatch()) {
        *key = "shop.bcast_sensitive";
        return "phone";
    }
    return nullptr;
}

}  // namespace shop_bcast_peer_detail

// Reads the clock while building the first record, so nowMs must be callable already. The executor
// left with the flow peer captures this, so it must not be run once this object is gone.
ShopBcastPeer::ShopBcastPeer(AdminPeer* staff, AuthPeer* auth, std::function<qint64()> nowMs, FlowPeer* flow,
                             ShopNoticePeer* notices)
    : m_staff(staff), m_auth(auth), m_now(std::move(nowMs)), m_flow(flow), m_notices(notices) {
    namespace d = shop_bcast_peer_detail;
    // A null default leaves "def" out of the parameter altogether.
    const auto spec = [](const char* name, const char* kind, const char* label, int min, int max, Json def = Json()) {
        Json s{{"name", name}, {"kind", kind}, {"label", label}, {"min", min}, {"max", max}};
        if (!def.is_null()) s["def"] = def;
        return s;
    };
    // Not only shown to the page: estimate accepts just the source names listed here,
    // estimate_poll compares with "min_audience", and confirm_over takes "max_audience" as its
    // upper bound. Changing these values changes those answers.
    meta = Json{
        {"sources",
         {{{"name", "all"}, {"label", "Every buyer"}, {"params", Json::array()}},
          {{"name", "buyers"}, {"label", "Buyers who ordered"}, {"params", {spec("days", "days", "Ordered within", 1, 365, 90)}}},
          {{"name", "store_buyers"}, {"label", "Buyers of stores"}, {"params", {spec("stores", "merchants", "Stores", 1, 5)}}}}},
        {"filters",
         {{{"name", "lang"}, {"label", "App language"}, {"params", {spec("langs", "langs", "", 1, 0)}}},
          {{"name", "country"}, {"label", "Country"}, {"params", {spec("countries", "countries", "", 1, 10)}}},
          {{"name", "follows"}, {"label", "Follow stores"}, {"params", {spec("stores", "merchants", "", 1, 0)}}},
          {{"name", "active"}, {"label", "Active lately"}, {"params", {spec("days", "days", "Active within", 1, 90, 30)}}},
          {{"name", "orders"}, {"label", "Orders at least"}, {"params", {spec("n", "int", "Orders", 1, 1000, 1)}}},
          {{"name", "not_muted"}, {"label", "Not muting broadcasts"}, {"mandatory", true}, {"params", Json::array()}}}},
        {"lands",
         {{{"kind", "shop_home"}, {"label", "Shop home"}, {"need_ref", false}},
          {{"kind", "shop_store"}, {"label", "Store page"}, {"need_ref", true}},
          {{"kind", "shop_category"}, {"label", "Category"}, {"need_ref", true}},
          {{"kind", "shop_product"}, {"label", "Product"}, {"need_ref", true}}}},
        {"langs", {"en_US", "zh_CN", "ms_MY"}},
        {"limits",
         {{"title_max", 40}, {"body_max", 300}, {"max_live_days", 7}, {"min_audience", 1}, {"max_audience", 100000},
          {"merchants_max", 5}}},
        {"enums",
         {{"state", d::names({{1, "Draft"}, {2, "Waiting for approval"}, {3, "Approved"}, {4, "Sending"}, {5, "Paused"},
                              {6, "Finished"}, {7, "Recalled"}, {8, "Voided"}})},
          {"pause_reason", d::names({{1, "Paused by staff"}, {2, "Over the recipient cap"}, {3, "Landing target gone"}})},
          {"end_reason", d::names({{1, "Sent"}, {2, "Recalled"}, {3, "Voided"}, {4, "Expired"}})},
          {"param_kind",
           {{{"v", "langs"}, {"label", "Languages"}}, {{"v", "countries"}, {"label", "Countries"}},
            {{"v", "merchants"}, {"label", "Stores"}}, {{"v", "days"}, {"label", "Days"}}, {{"v", "int"}, {"label", "Number"}}}}}},
        {"enabled", true}};
    const qint64 now = m_now();
    // The one the flow desk's request reviews: filed at version 3, saved again since.
    add(Json{{"bcastid", kDeskId}, {"state", 2}, {"ver", 4}, {"def_lang", "zh_CN"},
             {"texts", {{"zh_CN", {{"t", "周末特卖"}, {"b", "全场八折，仅限本周末。"}}},
                        {"en_US", {{"t", "Weekend sale"}, {"b", "20% off everything, this weekend only."}}},
                        {"ms_MY", {{"t", "Jualan hujung minggu"}, {"b", "Diskaun 20% untuk semua."}}}}},
             {"land", {{"kind", "shop_store"}, {"ref", "88"}, {"label", "Aina Bakery"}}},
             {"audience", {{"src", {{"name", "all"}, {"params", Json::object()}}}, {"filters", Json::array()}}},
             {"audience_text", "Buyers in Kuala Lumpur who ordered in the last 90 days"}, {"estimate", 1520},
             {"all", true}, {"need_super", true}, {"send_at_ms", now + 48 * d::kHourMs},
             {"expire_at_ms", now + 120 * d::kHourMs}, {"creator_name", "Nurul"}});
    if (m_flow) {
        // Returns false for an unknown id or a broadcast no longer waiting, so one voided in the
        // meantime is not approved. The tick right after lets a broadcast whose send time has
        // already passed start sending at once instead of at the next staff call.
        m_flow->executors[QStringLiteral("shop_bcast")] = [this](FlowPeer::Instance& inst) {
            const QString id = d::text(inst.data.value("bcast", Json::object()), "bcastid");
            auto it = bcasts.find(id);
            if (it == bcasts.end() || d::number(*it, "state") != 2) return false;
            (*it)["state"] = 3;
            tick();
            return true;
        };
    }
}

// Lays the record over a full set of defaults, so the other methods find every field they read.
// Adding an id that is already there replaces its record.
Json& ShopBcastPeer::add(Json record) {
    namespace d = shop_bcast_peer_detail;
    Json base{{"bcastid", ""}, {"state", 1}, {"ver", 1}, {"pause_reason", 0}, {"end_reason", 0}, {"texts", Json::object()},
              {"def_lang", ""}, {"land", {{"kind", "shop_home"}, {"ref", ""}, {"label", ""}}},
              {"audience", {{"filters", Json::array()}}}, {"audience_text", ""}, {"estimate", 0}, {"all", false},
              {"need_super", false}, {"expired", false}, {"cap", 0}, {"reach_n", 0}, {"insert_n", 0},
              {"skip_n", Json::object()}, {"push_ok_n", 0}, {"push_fail_n", 0}, {"read_n", 0}, {"units", d::units(0, 0, 0)},
              {"instid", ""}, {"creator_name", ""}, {"send_at_ms", 0}, {"expire_at_ms", 0}, {"done_time_ms", 0}};
    // Top-level fields are replaced whole, not merged: a given "audience" drops the default one,
    // its empty "filters" included.
    for (auto it = record.begin(); it != record.end(); ++it) base[it.key()] = *it;
    const QString id = d::text(base, "bcastid");
    bcasts.insert(id, base);
    return bcasts[id];
}

void ShopBcastPeer::seedDemo(const QString& creatorName) {
    namespace d = shop_bcast_peer_detail;
    // All times are offsets from this moment, so the demo keeps its shape whatever the clock says.
    const qint64 now = m_now();
    const std::string who = toStd(creatorName);
    const Json audience{{"src", {{"name", "buyers"}, {"params", {{"days", 90}}}}},
                        {"filters", {{{"name", "country"}, {"params", {{"countries", {"MY"}}}}}}}};
    add(Json{{"bcastid", "9002"}, {"state", 1}, {"ver", 2}, {"def_lang", "en_US"},
             {"texts", {{"en_US", {{"t", "New teas this week"}, {"b", "Three new teas from the highlands."}}},
                        {"ms_MY", {{"t", "Teh baharu minggu ini"}, {"b", "Tiga teh baharu dari tanah tinggi."}}}}},
             {"land", {{"kind", "shop_home"}, {"ref", ""}, {"label", ""}}}, {"audience", audience},
             {"audience_text", "Buyers who ordered in the last 90 days, in Malaysia"}, {"estimate", 320},
             {"send_at_ms", now + 24 * d::kHourMs}, {"expire_at_ms", now + 72 * d::kHourMs}, {"creator_name", who}});
    // Stopped over its cap, so it takes confirm_over and not resume: a new cap must lie above 5000
    // and at most at 100000. The counts agree with each other: 4980 inserted and 14 + 6 skipped
    // make the 5000 reached, and 4700 + 280 pushes make the 4980.
    add(Json{{"bcastid", "9003"}, {"state", 5}, {"ver", 3}, {"pause_reason", 2}, {"def_lang", "en_US"},
             {"texts", {{"en_US", {{"t", "Free delivery today"}, {"b", "Orders over RM 30 ship free until midnight."}}}}},
             {"land", {{"kind", "shop_store"}, {"ref", "88"}, {"label", "Aina Bakery"}}}, {"audience", audience},
             {"audience_text", "Buyers who ordered in the last 90 days, in Malaysia"}, {"estimate", 5400}, {"cap", 5000},
             {"reach_n", 5000}, {"insert_n", 4980}, {"skip_n", {{"muted", 14}, {"dup", 6}}}, {"push_ok_n", 4700},
             {"push_fail_n", 280}, {"read_n", 1210}, {"units", d::units(54, 50, 1)}, {"instid", "7990"},
             {"send_at_ms", now - 2 * d::kHourMs}, {"expire_at_ms", now + 22 * d::kHourMs}, {"creator_name", who}});
    // Finished with two failed units, so retry and recall both still accept it.
    add(Json{{"bcastid", "9004"}, {"state", 6}, {"ver", 3}, {"end_reason", 1}, {"def_lang", "zh_CN"},
             {"texts", {{"zh_CN", {{"t", "新年快乐"}, {"b", "感谢一年来的支持。"}}}, {"en_US", {{"t", "Happy new year"}, {"b", "Thank you for a great year."}}}}},
             {"land", {{"kind", "shop_home"}, {"ref", ""}, {"label", ""}}},
             {"audience", {{"src", {{"name", "all"}, {"params", Json::object()}}}, {"filters", Json::array()}}},
             {"audience_text", "Every buyer"}, {"estimate", 18000}, {"all", true}, {"reach_n", 18000}, {"insert_n", 17950},
             {"skip_n", {{"muted", 40}, {"acct", 10}}}, {"push_ok_n", 17000}, {"push_fail_n", 950}, {"read_n", 9200},
             {"units", d::units(180, 178, 2)}, {"instid", "7991"}, {"send_at_ms", now - 72 * d::kHourMs},
             {"expire_at_ms", now - 24 * d::kHourMs}, {"done_time_ms", now - 71 * d::kHourMs}, {"creator_name", who}});
}

// Works on a copy of meta, so one person's rights do not leak into another's answer. A staff
// number with no entry in denied may do everything. Only this answer is shaped by denied; act does
// not read it.
Json ShopBcastPeer::metaFor(const QString& sn) const {
    Json m = meta;
    Json can = Json::object();
    const QStringList lacks = denied.value(sn);
    for (const char* k : shop_bcast_peer_detail::kCan) can[k] = !lacks.contains(QString::fromLatin1(k));
    m["can"] = std::move(can);
    return m;
}

Json ShopBcastPeer::listItem(const Json& b) const {
    const Json texts = b.value("texts", Json::object());
    const std::string def = b.value("def_lang", std::string());
    // The title in the default language, or else the first text the record holds; with no texts at
    // all it stays empty.
    std::string title;
    if (texts.contains(def)) {
        title = texts[def].value("t", std::string());
    } else if (!texts.empty()) {
        title = texts.begin()->value("t", std::string());
    }
    Json item{{"title", title}};
    for (const char* k : {"bcastid", "state", "pause_reason", "end_reason", "send_at_ms", "estimate", "insert_n", "push_ok_n",
                          "read_n", "creator_name", "expired"}) {
        // A field the record lacks is sent as null, so every row has the same keys.
        item[k] = b.value(k, Json());
    }
    return item;
}

// Reaches buyers in list order until upTo have been reached in total, counting earlier runs. With
// buyers A, B, C and a cap of 2, A and B get the notice; after the cap is raised to 3 the next run
// passes over both and notifies C alone.
void ShopBcastPeer::deliver(Json& b, qint64 upTo) {
    namespace d = shop_bcast_peer_detail;
    const QString id = d::text(b, "bcastid");
    QStringList& reached = m_reached[id];
    const Json texts = b.value("texts", Json::object());
    const std::string def = b.value("def_lang", std::string());
    const Json text = texts.contains(def) ? texts[def] : (texts.empty() ? Json::object() : *texts.begin());
    for (const QString& sn : buyers) {
        if (reached.size() >= upTo) break;
        if (reached.contains(sn)) continue;
        // Marked before the notice peer is checked, so the counts come out the same when there is
        // none.
        reached.append(sn);
        if (!m_notices) continue;
        ShopNoticePeer::Notice n;
        n.cat = QStringLiteral("bcast");
        n.key = QStringLiteral("shop_bcast");
        n.title = d::text(text, "t");
        n.body = d::text(text, "b");
        n.atMs = m_now();
        const Json land = b.value("land", Json::object());
        n.land = Json{{"kind", land.value("kind", std::string("shop_home"))}};
        // The "ref" is left out when empty, as for the shop home, instead of being sent as "".
        if (!d::text(land, "ref").isEmpty()) n.land["ref"] = toStd(d::text(land, "ref"));
        n.unsub = QStringLiteral("bcast");
        n.srcid = id;
        m_notices->add(sn, std::move(n));
    }
    // Set from the reached list and not added up, so a repeated run cannot count a buyer twice.
    // Numbers a record was seeded with are replaced here.
    b["reach_n"] = reached.size();
    b["insert_n"] = reached.size();
    b["push_ok_n"] = reached.size();
    // Units that failed before stay failed until retried.
    const qint64 failed = d::number(b.value("units", Json::object()), "failed");
    // One unit for each 50 buyers, rounded up and at least one, plus the units that failed
    // earlier. For 120 buyers and 1 failed unit: 169 / 50 gives 3, so 4 in total, 3 done and 1
    // failed.
    const qint64 total = std::max<qint64>(1, (static_cast<qint64>(buyers.size()) + 49) / 50) + failed;
    b["units"] = d::units(total, total - failed, failed);
}

// Takes every broadcast as far as the clock allows. An approved one whose send time has come
// starts sending, and one that has been sending for sendMs is delivered. With sendMs at 0 both
// happen in the same pass.
void ShopBcastPeer::tick() {
    namespace d = shop_bcast_peer_detail;
    const qint64 now = m_now();
    for (Json& b : bcasts) {
        const QString id = d::text(b, "bcastid");
        const qint64 state = d::number(b, "state");
        if (state == 3 && now >= d::number(b, "send_at_ms")) {
            b["state"] = 4;
            m_sendFrom.insert(id, now);
        }
        // The state is read again because the lines above may just have changed it. A sending
        // record without an entry in m_sendFrom has no start time and is left alone.
        if (d::number(b, "state") != 4 || !m_sendFrom.contains(id) || now < m_sendFrom.value(id) + sendMs) continue;
        m_sendFrom.remove(id);
        const qint64 cap = d::number(b, "cap");
        const qint64 audience = buyers.size();
        // A cap of 0 means none. With a cap of 2 and 3 buyers, two are reached, the broadcast
        // pauses with reason 2 and the estimate becomes 3, which leaves it ready for confirm_over.
        if (cap > 0 && audience > cap) {
            deliver(b, cap);
            b["state"] = 5;
            b["pause_reason"] = 2;
            b["estimate"] = audience;
        } else {
            deliver(b, audience);
            b["state"] = 6;
            b["end_reason"] = 1;
            b["done_time_ms"] = now;
        }
    }
}

SealedReply ShopBcastPeer::answer(const QString& path, const Json& raw, const QString& sn) {
    namespace d = shop_bcast_peer_detail;
    // Anything but an object is treated as empty, because value() throws on other JSON types.
    const Json body = raw.is_object() ? raw : Json::object();
    // Recorded before the staff check, so refused calls are found in bodies too.
    bodies[path].append(body);
    PeerSession session;
    session.sn = sn;
    if (auto refusal = staffRefusal(m_staff, session)) return *refusal;
    // Comes after the refusal, so an outsider's call moves nothing, and before the dispatch, so
    // every answer below shows the states as of now.
    tick();
    if (path == QLatin1String("/admin/shop/store/list")) return storeList(body);
    if (path == QLatin1String("/admin/shop/bcast/meta")) return SealedReply::success(metaFor(sn));
    if (path == QLatin1String("/admin/shop/bcast/get")) {
        const auto it = bcasts.constFind(d::text(body, "bcastid"));
        return it == bcasts.constEnd() ? d::failure("shop.not_found", QStringLiteral("No such broadcast.")) : SealedReply::success(*it);
    }
    if (path == QLatin1String("/admin/shop/bcast/list")) {
        QList<qint64> states;
        // An entry that is no number becomes 0, a state no broadcast is given here, so it matches
        // nothing but still counts as a filter. An empty list means every state.
        for (const Json& s : body.value("states", Json::array())) states.append(s.is_number() ? s.get<qint64>() : 0);
        const qint64 before = d::text(body, "before").toLongLong();
        // A missing limit reads as 0 and is raised to 1, so the page is never empty while rows
        // match and rows[limit - 1] below exists whenever there is more.
        const qint64 limit = std::clamp<qint64>(d::number(body, "limit"), 1, 100);
        // Pointers into bcasts, good because nothing is added or removed before the page is built.
        QList<const Json*> rows;
        for (const Json& b : bcasts) {
            const qint64 id = d::text(b, "bcastid").toLongLong();
            if (before > 0 && id >= before) continue;
            if (!states.isEmpty() && !states.contains(d::number(b, "state"))) continue;
            rows.append(&b);
        }
        std::sort(rows.begin(), rows.end(),
                  [](const Json* a, const Json* b) { return d::text(*a, "bcastid").toLongLong() > d::text(*b, "bcastid").toLongLong(); });
        Json items = Json::array();
        for (qsizetype i = 0; i < rows.size() && i < limit; ++i) items.push_back(listItem(*rows[i]));
        const bool more = rows.size() > limit;
        // The last id shown is the next call's "before", which is exclusive. With ids 9, 8, 7 and
        // a limit of 2 the page is 9, 8 and next is "8", and the following call gives 7 with an
        // empty next.
        return SealedReply::success(Json{{"items", items}, {"next", more ? toStd(d::text(*rows[limit - 1], "bcastid")) : ""}});
    }
    if (path == QLatin1String("/admin/shop/bcast/estimate")) {
        const Json audience = body.value("audience", Json::object());
        const Json src = audience.value("src", Json::object());
        bool known = false;
        for (const Json& def : meta.value("sources", Json::array())) known = known || def.value("name", Json()) == src.value("name", Json());
        if (!src.is_object() || !known) return d::failure("shop.bcast_bad_audience", QStringLiteral("Pick an audience."));
        const QString job = QString::number(++m_nextJob);
        // An estimate is answered as pending first and its number is only had by polling. The
        // entry counts the polls made so far.
        m_polls.insert(job, 0);
        return SealedReply::success(Json{{"pending", true}, {"jobid", toStd(job)}, {"est_key", "est-" + toStd(job)},
                                         {"n", nullptr}});
    }
    if (path == QLatin1String("/admin/shop/bcast/estimate_poll")) {
        const QString job = d::text(body, "jobid");
        if (!m_polls.contains(job)) return d::failure("shop.not_found", QStringLiteral("No such estimate."));
        const int polls = ++m_polls[job];
        // With pendingPolls at 2, the first two polls are pending and the third gives the number.
        // The job is kept, so later polls answer again with the buyers of that moment.
        if (polls <= pendingPolls) {
            return SealedReply::success(Json{{"pending", true}, {"jobid", toStd(job)}, {"est_key", "est-" + toStd(job)}});
        }
        const qint64 n = buyers.size();
        const qint64 min = meta["limits"].value("min_audience", 0);
        return SealedReply::success(Json{{"pending", false}, {"n", n}, {"exact", true}, {"under_min", n < min}});
    }
    if (path == QLatin1String("/admin/shop/bcast/save")) return save(body, sn);
    if (path == QLatin1String("/admin/shop/bcast/submit")) return submit(body, sn);
    // Without an AuthPeer the step is applied at once.
    const auto stepped = [&](const std::function<SealedReply()>& apply) {
        return m_auth ? m_auth->authenticatorStep(path, body, sn, apply) : apply();
    };
    // Pausing and voiding go straight through; resume, recall, retry and confirm_over pass the
    // authenticator first. The lambda below holds copies of path and body, so it does not depend
    // on this call's variables.
    if (path == QLatin1String("/admin/shop/bcast/pause") || path == QLatin1String("/admin/shop/bcast/void")) return act(path, body);
    return stepped([this, path, body] { return act(path, body); });
}

// Creates a draft when no id is given and otherwise changes an existing one. All checks on the
// state, version and texts come before the first field is written, so a refused text leaves the
// draft's content as it was.
SealedReply ShopBcastPeer::save(const Json& body, const QString& sn) {
    namespace d = shop_bcast_peer_detail;
    const QString id = d::text(body, "bcastid");
    Json* existing = nullptr;
    if (!id.isEmpty()) {
        auto it = bcasts.find(id);
        if (it == bcasts.end()) return d::failure("shop.not_found", QStringLiteral("No such broadcast."));
        if (d::number(*it, "state") != 1) return d::failure("shop.bcast_bad_state", QStringLiteral("Only a draft can change."));
        // Raises the stored version so the caller's no longer fits: stored 2 and sent 2 becomes 3
        // against 2, a conflict, and the next save must send 3. Only a save of an existing draft
        // uses the flag up.
        if (conflictNext) {  // another staff member's save lands first
            conflictNext = false;
            (*it)["ver"] = d::number(*it, "ver") + 1;
        }
        if (d::number(body, "ver") != d::number(*it, "ver")) {
            return d::failure("shop.conflict", QStringLiteral("Someone else changed this broadcast. Reload it."));
        }
        existing = &*it;
    }
    Json texts = Json::object();
    const Json given = body.value("texts", Json::object());
    for (auto it = given.begin(); it != given.end(); ++it) {
        const QString lang = QString::fromStdString(it.key());
        for (const char* field : {"t", "b"}) {
            const char* key = nullptr;
            if (const char* rule = d::refusedRule(d::text(*it, field), &key)) return d::textFailure(key, lang, field, rule);
        }
        texts[it.key()] = Json{{"t", toStd(d::tidy(d::text(*it, "t")))}, {"b", toStd(d::tidy(d::text(*it, "b")))}};
    }
    // A new record starts at version 0, so the increment below gives 1, while an existing one at 2
    // goes to 3.
    Json& b = existing ? *existing : add(Json{{"bcastid", toStd(QString::number(++m_nextId))}, {"ver", 0},
                                              {"creator_name", toStd(QStringLiteral("Staff ") + sn.right(4))}});
    b["ver"] = d::number(b, "ver") + 1;
    // The texts are replaced as a whole, so a language missing from the request is dropped from
    // the draft.
    b["texts"] = texts;
    b["def_lang"] = body.value("def_lang", Json(""));
    const Json land = body.value("land", Json::object());
    const QString ref = d::text(land, "ref");
    // A ref of "0" counts as no target and is stored as "". The label is cleared because the
    // request's own is not taken over.
    b["land"] = Json{{"kind", land.value("kind", Json(""))}, {"ref", ref == QLatin1String("0") ? "" : toStd(ref)}, {"label", ""}};
    const Json audience = body.value("audience", Json::object());
    b["audience"] = audience;
    const bool all = d::text(audience.value("src", Json::object()), "name") == QLatin1String("all");
    b["all"] = all;
    // Only the "all" source sets this; submit hands it on to the flow request.
    b["need_super"] = all;
    b["estimate"] = buyers.size();
    b["audience_text"] = all ? "Every buyer" : "The buyers of the chosen audience";
    b["send_at_ms"] = body.value("send_at_ms", Json(0));
    b["expire_at_ms"] = body.value("expire_at_ms", Json(0));
    // The draft is already stored at this point; only the answer lacks the id, and only once, as
    // the exchange resets the flag.
    if (std::exchange(saveWithoutId, false)) return SealedReply::success(Json::object());
    // Answers the texts as kept after tidying, and the new version, which the next save or submit
    // has to send.
    return SealedReply::success(Json{{"bcastid", b["bcastid"]}, {"ver", b["ver"]}, {"texts", b["texts"]}});
}

// Moves a draft to waiting and opens a flow request for it. The version stays the same, and
// without a flow peer "instid" is empty.
SealedReply ShopBcastPeer::submit(const Json& body, const QString& sn) {
    namespace d = shop_bcast_peer_detail;
    auto it = bcasts.find(d::text(body, "bcastid"));
    if (it == bcasts.end()) return d::failure("shop.not_found", QStringLiteral("No such broadcast."));
    if (d::number(*it, "state") != 1) return d::failure("shop.bcast_bad_state", QStringLiteral("Only a draft can be submitted."));
    if (d::number(body, "ver") != d::number(*it, "ver")) {
        return d::failure("shop.conflict", QStringLiteral("Someone else changed this broadcast. Reload it."));
    }
    (*it)["state"] = 2;
    QString inst;
    if (m_flow) {
        const Json texts = it->value("texts", Json::object());
        const std::string def = it->value("def_lang", std::string());
        const QString title = texts.contains(def) ? d::text(texts[def], "t") : QString();
        inst = m_flow->addInstance(QStringLiteral("shop_bcast"), QStringLiteral("Broadcast: ") + title, 0, sn);
        if (FlowPeer::Instance* i = m_flow->instance(inst)) {
            // The executor set up in the constructor finds the broadcast again through "bcast" and
            // "bcastid", so these names must change in both places together.
            i->data = Json{{"bcast", {{"bcastid", (*it)["bcastid"]}, {"estimate", (*it)["estimate"]},
                                      {"need_super", (*it)["need_super"]}, {"ver", (*it)["ver"]}}}};
        }
    }
    (*it)["instid"] = toStd(inst);
    return SealedReply::success(Json{{"instid", toStd(inst)}});
}

// Applies one step named by the last part of the path, so "/admin/shop/bcast/void" runs "void".
// Each step checks the state before it writes, and a refusal returns before the version is raised
// at the end.
SealedReply ShopBcastPeer::act(const QString& path, const Json& body) {
    namespace d = shop_bcast_peer_detail;
    auto it = bcasts.find(d::text(body, "bcastid"));
    if (it == bcasts.end()) return d::failure("shop.not_found", QStringLiteral("No such broadcast."));
    Json& b = *it;
    const qint64 state = d::number(b, "state");
    const qint64 pause = d::number(b, "pause_reason");
    const auto bad = [] { return d::failure("shop.bcast_bad_state", QStringLiteral("Not in this state.")); };
    const QString what = path.section(QLatin1Char('/'), -1);
    if (what == QLatin1String("pause")) {
        if (state != 4) return bad();
        b["state"] = 5;
        b["pause_reason"] = 1;
    } else if (what == QLatin1String("void")) {
        // Covers drafts and waiting broadcasts only; from approval on, recall is the way to end
        // one.
        if (state != 1 && state != 2) return bad();
        b["state"] = 8;
        b["end_reason"] = 3;
    } else if (what == QLatin1String("resume")) {
        // Reason 2, over the cap, is not accepted: with the same cap the next tick would only
        // pause it again, so that case goes through confirm_over.
        if (state != 5 || (pause != 1 && pause != 3)) return bad();
        b["state"] = 4;
        b["pause_reason"] = 0;
        // Sending starts over from now, so the whole of sendMs has to pass again. The tick
        // finishes it within this call when sendMs is 0.
        m_sendFrom.insert(d::text(b, "bcastid"), m_now());
        tick();
    } else if (what == QLatin1String("recall")) {
        // Approved, sending, paused and finished broadcasts can be recalled. Only the record
        // changes; notices already handed to the notice peer are not touched here.
        if (state < 3 || state > 6) return bad();
        b["state"] = 7;
        b["pause_reason"] = 0;
        b["end_reason"] = 2;
    } else if (what == QLatin1String("retry")) {
        Json u = b.value("units", Json::object());
        if (state < 4 || state > 6 || d::number(u, "failed") < 1) return bad();
        // Failed units count as done at once: 50 done and 1 failed become 51 and 0. The state
        // stays, and a second retry is refused as nothing is failed any more.
        u["done"] = d::number(u, "done") + d::number(u, "failed");
        u["failed"] = 0;
        b["units"] = u;
    } else if (what == QLatin1String("confirm_over")) {
        if (state != 5 || pause != 2) return bad();
        const qint64 cap = d::number(body, "cap");
        // The new cap must be strictly higher than the present one, or the broadcast would stop at
        // the same place.
        if (cap <= d::number(b, "cap") || cap > meta["limits"].value("max_audience", 0)) {
            return d::failure("shop.bcast_bad_cap", QStringLiteral("That cap is not allowed."));
        }
        b["cap"] = cap;
        b["state"] = 4;
        b["pause_reason"] = 0;
        m_sendFrom.insert(d::text(b, "bcastid"), m_now());
        // May pause it again at once, with reason 2, when sendMs is 0 and the buyers still
        // outnumber the new cap.
        tick();
    } else {
        return d::failure("system.not_found");
    }
    b["ver"] = d::number(b, "ver") + 1;
    return SealedReply::success(Json::object());
}

void ShopBcastPeer::listStoresOf(const ShopPeer* market) {
    // Keeps the market pointer and builds the rows at each call, so later changes to the stores
    // show up; the market must live as long as this is used. A null market gives an empty list.
    storeRows = [market] {
        QList<Json> rows;
        if (!market) return rows;
        for (const ShopPeer::Store& s : market->stores()) {
            rows.append(Json{{"merchantid", toStd(s.merchantid)}, {"name", toStd(s.name)}, {"kind", 1}, {"owner_sn", ""},
                             {"state", s.state}, {"vis", 1}, {"country", toStd(s.country)}, {"create_ms", 0}});
        }
        return rows;
    };
}

// Pages through the stores in ascending id order, the opposite of the broadcast list, with "after"
// as the exclusive lower bound.
SealedReply ShopBcastPeer::storeList(const Json& body) const {
    namespace d = shop_bcast_peer_detail;
    QList<Json> rows = storeRows ? storeRows() : QList<Json>{};
    const auto id = [](const Json& r) { return QString::fromStdString(r.value("merchantid", std::string())); };
    std::sort(rows.begin(), rows.end(), [&](const Json& a, const Json& b) {
        const QString x = id(a), y = id(b);
        return x.size() != y.size() ? x.size() < y.size() : x < y;  // numeric ids in number order
    });
    const QString keyword = d::text(body, "keyword").trimmed();
    const QString after = d::text(body, "after");
    const qint64 limit = std::clamp<qint64>(d::number(body, "limit"), 1, 100);
    Json page = Json::array();
    QString last;
    bool more = false;
    for (const Json& r : rows) {
        const QString m = id(r);
        // The same length-then-text order as the sort; the two must agree or pages would skip or
        // repeat stores. After "88", both "9" and "88" are passed over and "100" is kept.
        if (!after.isEmpty() && (m.size() < after.size() || (m.size() == after.size() && m <= after))) continue;
        if (!keyword.isEmpty() && !m.contains(keyword, Qt::CaseInsensitive) &&
            !QString::fromStdString(r.value("name", std::string())).contains(keyword, Qt::CaseInsensitive))
            continue;
        // A further matching row proves there is more without being sent. With matches 5, 7, 9 and
        // a limit of 2 the page is 5, 7, the 9 sets the flag and next is "7".
        if (qint64(page.size()) == limit) {
            more = true;
            break;
        }
        page.push_back(r);
        last = m;
    }
    Json value{{"stores", page}, {"can_official", false}};
    // The last page has no "next" at all, unlike the broadcast list, which sends an empty one.
    if (more) value["next"] = toStd(last);
    return SealedReply::success(value);
}

void ShopBcastPeer::install(TestPeer& api) {
    for (const char* path : shop_bcast_peer_detail::kPaths) {
        const QString p = QString::fromLatin1(path);
        api.onSealedCall(QStringLiteral("/api/v1") + p,
                         [this, p](const SealedCall& call) { return answer(p, call.body, call.session.sn); });
    }
    // Read once here, so servesStores has to be set before install; changing it later neither adds
    // nor removes the store list.
    if (!servesStores) return;
    const QString stores = QStringLiteral("/admin/shop/store/list");
    api.onSealedCall(QStringLiteral("/api/v1") + stores,
                     [this, stores](const SealedCall& call) { return answer(stores, call.body, call.session.sn); });
}

}  // namespace zk::peer
