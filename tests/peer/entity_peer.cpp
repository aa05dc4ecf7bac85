/*
 * Keeps each account's entity lines and open applications in memory and answers the five entity
 * calls from them. A sealed call enters answer(), which brings the account up to date with
 * advance() and then branches by path; successful replies carry a fresh summary(), save for the
 * first step of a cancel. An application goes from a saved draft (state 1) to review (2), and
 * conclude() either folds it into a line or leaves it open as rejected (4). No timer runs: an
 * overdue review ends when the account is next read through a method that calls advance().
 * References into an account's lists are held across these steps, so the order of appends and
 * removals matters.
 */
#include "peer/entity_peer.h"

#include "peer/auth_peer.h"
#include "peer/file_peer.h"

namespace zk::peer {

namespace entity_peer_detail {

// answer() handles a path it does not recognise as a discard, so a path added here needs its own
// branch there.
const QStringList kPaths = {QStringLiteral("/user/entity/get"), QStringLiteral("/user/entity/save"),
                            QStringLiteral("/user/entity/commit"), QStringLiteral("/user/entity/discard"),
                            QStringLiteral("/user/entity/cancel")};

// Reads ids leniently: a number is dumped as text, so 701 and "701" name the same line. A missing
// field, a null or a body that is not an object gives an empty string.
QString text(const Json& body, const char* key) {
    const auto it = body.is_object() ? body.find(key) : body.end();
    if (it == body.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// State and code are the same for each refusal made here; only the key tells them apart.
SealedReply failure(const char* key, const char* message) {
    SealedReply r;
    r.map = Json{{"state", -1}, {"code", 1000}, {"key", key}, {"message", message}};
    return r;
}

// Keeps the first character and, from three characters on, the last, with at least two stars.
// "20250001" becomes "2******1", "ABC" becomes "A**C", and both "AB" and "A" become "A**", so a
// short value does not show its length.
QString mask(const QString& s) {
    if (s.isEmpty()) return {};
    return s.left(1) + QString(qMax(2, int(s.size()) - 2), QLatin1Char('*')) + (s.size() > 2 ? s.right(1) : QString());
}

QString kindName(int etype) {
    switch (etype) {
    case 2: return QStringLiteral("Sole proprietor");
    case 3: return QStringLiteral("Company");
    case 4: return QStringLiteral("Association");
    default: return QStringLiteral("Entity");
    }
}

// Anything but an array gives an empty list, which ownFiles() then refuses.
QStringList keysOf(const Json& list) {
    QStringList out;
    if (!list.is_array()) return out;
    for (const Json& k : list) out << (k.is_string() ? toQString(k.get<std::string>()) : toQString(k.dump()));
    return out;
}

}  // namespace entity_peer_detail

EntityPeer::EntityPeer(AuthPeer* auth, const FilePeer* files, std::function<qint64()> nowMs)
    : m_auth(auth), m_files(files), m_now(std::move(nowMs)) {}

// Fills in only what the caller left empty. The id counter is shared with applications and starts
// at 700, so the first line or application of a fresh peer gets "701". A caller passing its own id
// must keep it unique within the account, as lookups go by it.
QString EntityPeer::addLine(const QString& sn, Line line) {
    if (line.lineid.isEmpty()) line.lineid = QString::number(++m_nextId);
    if (line.etypeName.isEmpty()) line.etypeName = entity_peer_detail::kindName(line.etype);
    m_accounts[sn].lines.append(line);
    return line.lineid;
}

// addLine() takes its argument by value, so valid keeps an empty lineid and each copy made from it
// gets its own id. Two of the four lines are in state 1, so the summary counts 2 as used.
void EntityPeer::seedDemo(const QString& sn) {
    Line valid;
    valid.nameMask = QStringLiteral("Ki***s Sdn Bhd");
    valid.regnoMask = QStringLiteral("20**01");
    valid.expire = QStringLiteral("2030-12-31");
    valid.stores = 2;
    addLine(sn, valid);
    Line renewable = valid;
    renewable.nameMask = QStringLiteral("Ta***s Trading");
    renewable.expire = QStringLiteral("2027-01-15");
    renewable.canRenew = true;
    renewable.stores = 0;
    addLine(sn, renewable);
    Line lapsed = valid;
    lapsed.nameMask = QStringLiteral("Ol***d Works");
    lapsed.state = 2;
    lapsed.stores = -1;
    addLine(sn, lapsed);
    Line revoked = valid;
    revoked.nameMask = QStringLiteral("Go***e Ventures");
    revoked.state = 3;
    revoked.stores = 0;
    addLine(sn, revoked);
}

QList<EntityPeer::Line> EntityPeer::lines(const QString& sn) {
    Account& a = m_accounts[sn];
    advance(sn, a);
    return a.lines;
}

QList<EntityPeer::App> EntityPeer::open(const QString& sn) {
    Account& a = m_accounts[sn];
    advance(sn, a);
    return a.open;
}

// Lapsed, revoked and cancelled lines stay in the list but do not count towards the limit.
int EntityPeer::used(const Account& a) const {
    int n = 0;
    for (const Line& l : a.lines) n += l.state == 1 ? 1 : 0;
    return n;
}

// Ends reviews whose time is up. With reviewMs at 20000, a commit at 100000 is still open at
// 119999 and ends at 120000.
void EntityPeer::advance(const QString& sn, Account& a) {
    const qint64 now = m_now();
    // Runs from the back because conclude() removes a passed application, which shifts only the
    // entries after it; those have already been visited.
    for (int i = a.open.size() - 1; i >= 0; --i) {
        App& app = a.open[i];
        // A filed review waits for its reviewer.
        if (app.state != 2 || !app.reviewInstid.isEmpty() || now < app.committedMs + reviewMs) continue;
        // Stamped with the moment the review fell due, not the moment somebody looked, so the time
        // does not depend on when the account is read.
        app.updateMs = app.committedMs + reviewMs;
        const bool rejected = m_rejects.contains(app.entityid);
        // take() uses the scripted rejection up, so committing the same application again passes
        // unless another one is scripted.
        conclude(sn, a, i, !rejected, rejected ? m_rejects.take(app.entityid) : 0);
    }
}

// Shared end of timed and staff reviews. The account must be the stored one of sn, because
// addLine() finds it again by sn. After a pass the index no longer names this application.
void EntityPeer::conclude(const QString& sn, Account& a, int at, bool pass, int code) {
    App& app = a.open[at];
    // A leftover id would make advance() skip the next review of a rejected application if that
    // one were left to the timer.
    app.reviewInstid.clear();
    // A rejected application stays in the open list, where it can be saved, committed again or
    // discarded.
    if (!pass) {
        app.state = 4;
        app.rejectcode = code;
        app.step3 = QStringLiteral("rejected");
        return;
    }
    Line* line = nullptr;
    for (Line& l : a.lines)
        if (l.lineid == app.lineid) line = &l;
    // A lineid of "0" matches no generated id, so a line is made. A renewal finds its line and
    // keeps the id, masks and store count.
    if (!line) {
        Line made;
        made.etype = app.etype;
        made.doctype = app.doctype;
        made.country = app.country;
        made.nameMask = app.nameMask;
        made.regnoMask = app.regnoMask;
        made.regno = app.regno;
        addLine(sn, made);
        // Fetched after the append, which may move the list's elements; the new line is the last
        // one.
        line = &a.lines.last();
    }
    line->state = 1;
    line->canRenew = false;
    line->expire = app.expire;
    // Comes last because app refers to the element being removed.
    a.open.removeAt(at);
}

// Does not look at the clock or at scripted rejections. A second decision on the same application
// returns false, since the first took it out of state 2 or out of the list. Returning straight
// after conclude() matters, as the loop's reference may be gone.
bool EntityPeer::decide(const QString& sn, const QString& entityid, bool pass, int code) {
    Account& a = m_accounts[sn];
    for (int i = 0; i < a.open.size(); ++i) {
        App& app = a.open[i];
        if (app.entityid != entityid || app.state != 2) continue;
        app.updateMs = m_now();
        conclude(sn, a, i, pass, code);
        return true;
    }
    return false;
}

// Uses constFind so that asking about an unknown account does not create it, and hands out a copy
// that later changes leave alone.
std::optional<EntityPeer::App> EntityPeer::app(const QString& sn, const QString& entityid) const {
    const auto it = m_accounts.constFind(sn);
    if (it == m_accounts.constEnd()) return std::nullopt;
    for (const App& app : it->open)
        if (app.entityid == entityid) return app;
    return std::nullopt;
}

// Counts accounts, not entries: one with a valid line and an open application under the number
// adds 1. Lines count only while valid, applications in whatever state they are. Without the early
// return for an empty number, seeded lines that carry none would match one another.
int EntityPeer::regnoHolders(const QString& regno, const QString& sn) const {
    if (regno.isEmpty()) return 0;
    int n = 0;
    for (auto it = m_accounts.constBegin(); it != m_accounts.constEnd(); ++it) {
        if (it.key() == sn) continue;
        bool holds = false;
        for (const Line& l : it->lines) holds = holds || (l.state == 1 && l.regno == regno);
        for (const App& app : it->open) holds = holds || app.regno == regno;
        n += holds ? 1 : 0;
    }
    return n;
}

// Accepts 1 to max keys, and one bad key refuses the whole list. A repeated key counts each time.
// Without a file peer no list is accepted.
bool EntityPeer::ownFiles(const Json& list, const QString& sn, int max) const {
    const QStringList keys = entity_peer_detail::keysOf(list);
    if (!list.is_array() || keys.isEmpty() || keys.size() > max || !m_files) return false;
    for (const QString& k : keys) {
        const auto it = m_files->files().find(k);
        if (it == m_files->files().end() || !it->committed || it->sort != QLatin1String("entity") || it->owner != sn)
            return false;
    }
    return true;
}

Json EntityPeer::lineJson(const Line& l) {
    return Json{{"lineid", toStd(l.lineid)},     {"etype", l.etype},
                {"doctype", toStd(l.doctype)},   {"country", toStd(l.country)},
                {"etype_name", toStd(l.etypeName)}, {"name_mask", toStd(l.nameMask)},
                {"regno_mask", toStd(l.regnoMask)}, {"expire", toStd(l.expire)},
                {"expire_ms", 0},                {"state", l.state},
                {"can_renew", l.canRenew},       {"renew_from_ms", 0},
                {"stores", l.stores},
                {"badge", l.state == 1 ? Json{{"text_key", ""}, {"text", "Verified entity"}, {"tone", "success"}} : Json()}};
}

// While in review, step 3 shows "reviewing" over the stored step3, which may still say "rejected"
// from the round before.
Json EntityPeer::appJson(const App& a) const {
    const bool editable = a.state != 2;
    Json steps = Json::array({Json{{"step", 1}, {"status", "done"}}, Json{{"step", 2}, {"status", toStd(a.step2)}},
                              Json{{"step", 3}, {"status", toStd(a.state == 2 ? QStringLiteral("reviewing") : a.step3)}}});
    if (a.rejectcode > 0) steps[2]["rejectcode"] = a.rejectcode;
    return Json{{"entityid", toStd(a.entityid)}, {"lineid", toStd(a.lineid)},
                {"etype", a.etype},              {"etype_name", toStd(a.etypeName)},
                {"doctype", toStd(a.doctype)},   {"country", toStd(a.country)},
                {"name_mask", toStd(a.nameMask)}, {"regno_mask", toStd(a.regnoMask)},
                {"rep_mask", toStd(a.repMask)},   {"addr_mask", toStd(a.addrMask)},
                {"rep_self", a.repSelf},          {"expire", toStd(a.expire)},
                {"expire_ms", 0},                 {"files_n", int(a.files.size())},
                {"auth_files_n", int(a.authFiles.size())}, {"state", a.state},
                {"attempts", 1},                  {"rejectcode", a.rejectcode},
                {"renew", a.renew},               {"editable", editable},
                {"update_ms", a.updateMs},        {"steps", steps}};
}

// Calls advance() first, so a review that has just fallen due already shows as ended. With no
// kycOk hook set, the account counts as verified.
Json EntityPeer::summary(const QString& sn) {
    Account& a = m_accounts[sn];
    advance(sn, a);
    Json lines = Json::array(), open = Json::array();
    for (const Line& l : a.lines) lines.push_back(lineJson(l));
    for (const App& app : a.open) open.push_back(appJson(app));
    return Json{{"kyc_ok", kycOk ? kycOk(sn) : true},
                {"internal", false},
                {"files_max", filesMax},
                {"limit", {{"used", used(a)}, {"max", limitMax}}},
                {"lines", lines},
                {"open", open}};
}

// Makes or edits a draft. The checks come before the first change, so a refused save leaves the
// applications as they were, though its body is still recorded in saves. An entityid of "0" asks
// for a new application; a missing one reads as empty and is refused as gone.
SealedReply EntityPeer::save(const Json& body, const QString& sn, Account& a) {
    namespace d = entity_peer_detail;
    saves.append(body);
    if (kycOk && !kycOk(sn)) return d::failure("entity.kyc_required", "identity verification first");
    if (personBusy.contains(sn)) return d::failure("entity.person_busy", "another application is being handled");
    const QString entityid = d::text(body, "entityid");
    const QString lineid = d::text(body, "lineid");
    const int etype = body.value("etype", Json(0)).is_number_integer() ? body["etype"].get<int>() : 0;
    const QString doctype = d::text(body, "doctype"), country = d::text(body, "country");
    if (etype < 2 || etype > 99 || doctype.isEmpty() || country.isEmpty())
        return d::failure("entity.form_invalid", "kind, document type and country");
    // Only a missing field or a JSON true means the representative is the applicant; other values
    // call for an authorisation.
    const bool repSelf = body.value("rep_self", Json(true)) == Json(true);
    App* app = nullptr;
    for (App& o : a.open)
        if (o.entityid == entityid) app = &o;
    if (entityid != QLatin1String("0") && !app) return d::failure("entity.gone", "no such application");
    if (app && app->state == 2) return d::failure("entity.not_editable", "under review");
    // A new application must bring its details and files. An edit may leave them out and keeps
    // what was stored. Applications for new lines (lineid "0") do not block each other.
    if (!app) {
        for (const App& o : a.open)
            if (lineid != QLatin1String("0") && o.lineid == lineid)
                return d::failure("entity.line_busy", "the line has an application");
        for (const char* k : {"name", "regno", "rep", "addr"})
            if (d::text(body, k).trimmed().isEmpty()) return d::failure("entity.form_invalid", "details missing");
        if (!body.contains("files")) return d::failure("entity.files_invalid", "documents missing");
    }
    if (body.contains("files") && !ownFiles(body["files"], sn, filesMax))
        return d::failure("entity.files_invalid", "documents are not yours");
    // An empty auth_files counts as not sent, so an edit can rely on the authorisations already
    // stored.
    const bool authGiven = body.contains("auth_files") && !body["auth_files"].empty();
    if (!repSelf && authGiven && !ownFiles(body["auth_files"], sn, 2))
        return d::failure("entity.files_invalid", "authorisations are not yours");
    if (!repSelf && !authGiven && (!app || app->authFiles.isEmpty()))
        return d::failure("entity.files_invalid", "authorisation missing");
    if (!app) {
        App made;
        made.entityid = QString::number(++m_nextId);
        made.lineid = lineid;
        // Marked as a renewal only when the line is valid now. An application on a lapsed line is
        // not, yet conclude() still brings that same line back.
        for (const Line& l : a.lines)
            if (l.lineid == lineid) made.renew = l.state == 1;
        made.regnoMask = d::mask(d::text(body, "regno"));
        for (const Line& l : a.lines)
            if (l.lineid == lineid) made.regno = l.regno;
        a.open.append(made);
        // Taken after the append, since growing the list may move its elements.
        app = &a.open.last();
    }
    app->etype = etype;
    app->etypeName = d::kindName(etype);
    app->doctype = doctype;
    app->country = country;
    if (body.contains("name")) app->nameMask = d::mask(app->name = d::text(body, "name"));
    if (body.contains("rep")) app->repMask = d::mask(app->rep = d::text(body, "rep"));
    if (body.contains("addr")) app->addrMask = d::mask(app->addr = d::text(body, "addr"));
    if (body.contains("regno")) app->regno = d::text(body, "regno");
    app->repSelf = repSelf ? 1 : 0;
    app->expire = d::text(body, "expire");
    if (body.contains("files")) app->files = d::keysOf(body["files"]);
    // Switching back to self drops the stored authorisations, so a later switch to a
    // representative must send them again.
    if (repSelf) app->authFiles.clear();
    else if (authGiven) app->authFiles = d::keysOf(body["auth_files"]);
    // Puts a rejected application back to draft, so it needs a new commit; step2 at "done" is what
    // that commit checks.
    app->state = 1;
    app->step2 = QStringLiteral("done");
    app->step3 = QStringLiteral("todo");
    app->updateMs = m_now();
    Json value = summary(sn);
    value["saved"] = toStd(app->entityid);
    return SealedReply::success(value);
}

// Takes two calls. The first, without "stepname", scripts the trading password step and returns
// the plan with the line untouched. The second passes the answer to AuthPeer and cancels only on a
// state of 1 or more. The line is checked on both, so it must still be valid and free at the
// second.
SealedReply EntityPeer::cancel(const Json& body, const QString& sn, Account& a) {
    namespace d = entity_peer_detail;
    const QString full = QStringLiteral("/user/entity/cancel");
    const QString lineid = d::text(body, "lineid");
    Line* line = nullptr;
    for (Line& l : a.lines)
        if (l.lineid == lineid) line = &l;
    if (!line || line->state != 1) return d::failure("entity.gone", "no valid line");
    for (const App& o : a.open)
        if (o.lineid == lineid) return d::failure("entity.line_busy", "the line has an application");
    if (!body.contains("stepname")) {
        AuthPeer::PlanScript script;
        script.plan = Json{{"sn", toStd(sn)}, {"tradenonce", AuthPeer::kTradeNonce}};
        script.toDo = {QStringLiteral("tradingpwd")};
        script.accepted.insert(QStringLiteral("tradingpwd"),
                               AuthPeer::tradingAnswer(QString::fromLatin1(AuthPeer::kDemoTradingPassword)));
        m_auth->scriptPlan(full, script);
        SealedReply r;
        r.map = *m_auth->answer(full, body);
        return r;
    }
    const Json answered = *m_auth->answer(full, body);
    if (answered.value("state", -1) < 1) {
        SealedReply r;
        r.map = answered;
        return r;
    }
    // The cancelled line stays listed but no longer counts as used.
    line->state = 4;
    line->canRenew = false;
    return SealedReply::success(summary(sn));
}

SealedReply EntityPeer::answer(const QString& path, const SealedCall& call) {
    namespace d = entity_peer_detail;
    // Counted before the sign-in check, so posts() includes refused guest calls.
    ++m_posts[path];
    if (call.session.guest())
        return SealedReply::failure(ResponseCode::noAuth, QStringLiteral("auth.no_auth"), QStringLiteral("not signed in"));
    const QString sn = call.session.sn;
    Account& a = m_accounts[sn];
    advance(sn, a);
    // Gives the handlers an object in every case, as value() throws on other JSON types.
    const Json body = call.body.is_object() ? call.body : Json::object();
    if (path == QLatin1String("/user/entity/get")) return SealedReply::success(summary(sn));
    if (path == QLatin1String("/user/entity/save")) return save(body, sn, a);
    if (path == QLatin1String("/user/entity/cancel")) return cancel(body, sn, a);
    const QString entityid = d::text(body, "entityid");
    int at = -1;
    for (int i = 0; i < a.open.size(); ++i)
        if (a.open[i].entityid == entityid) at = i;
    if (at < 0) return d::failure("entity.gone", "no such application");
    App& app = a.open[at];
    if (path == QLatin1String("/user/entity/commit")) {
        // A rejected application may be committed again without a save, because its step2 is still
        // "done".
        if (app.state == 2 || app.step2 != QLatin1String("done")) return d::failure("entity.not_ready", "documents first");
        app.state = 2;
        app.rejectcode = 0;
        app.committedMs = app.updateMs = app.submitMs = m_now();
        ++app.attempts;
        // State and times are set first so the hook sees the application as committed. The hook
        // must not decide or remove it, since app is still used to store the id. An empty id
        // leaves the review to the timer.
        if (fileReview) app.reviewInstid = fileReview(sn, app);
        return SealedReply::success(summary(sn));
    }
    // "/user/entity/discard"
    if (app.state == 2) return d::failure("entity.not_editable", "under review");
    a.open.removeAt(at);
    return SealedReply::success(summary(sn));
}

// Handlers are registered under the full path, while answer() gets the short one. They capture
// this, so the peer must outlive the calls api passes on.
void EntityPeer::install(TestPeer& api) {
    for (const QString& path : entity_peer_detail::kPaths)
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) { return answer(path, call); });
}

}  // namespace zk::peer
