/*
 * Simulates two staff back ends for tests: a circuit breaker that halts balance operations per
 * asset, and an error tracker that groups client reports into issues by fingerprint. Sealed calls
 * enter through install(), which routes them to answer(); there the body is recorded, rights are
 * checked, and reads are answered at once while writes first pass the authenticator step if an
 * AuthPeer was given. Both peers keep their state in plain members that the handlers change in
 * place. The breaker also feeds the ledger through the haltOf hook, and the tracker is fed by the
 * app peer's onReport hook. The injected clock supplies the current time in seconds.
 */
#include "peer/sys_ops_peer.h"

#include "peer/admin_peer.h"
#include "peer/app_peer.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace zk::peer {

namespace sys_ops_peer_detail {

// Paths without the "/api/v1" prefix: install() adds it when registering, while answer() compares
// and records the bare form.
const QString kGet = QStringLiteral("/admin/balance/breaker/get");
const QString kSet = QStringLiteral("/admin/balance/breaker/set");

SealedReply failure(const char* key, const QString& message = {}) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), message);
}

QString text(const Json& body, const char* key) { return jsonText(body.value(key, Json())); }

// Halts with these reasons cannot be lifted through resumeAs(), whatever rights the caller has.
bool maintenance(const QString& reason) {
    return reason == QLatin1String("MAC_INVALID") || reason == QLatin1String("CACHE_INVALID");
}

// The pattern is anchored at both ends and takes 2 to 16 characters, so "BTC" passes while "btc",
// "B" and "BTC-X" fail. The lower-case "all" would fail it too and is therefore admitted by name.
bool scopeOk(const QString& scope) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z][A-Z0-9]{1,15}")));
    return scope == QLatin1String("all") || re.match(scope).hasMatch();
}

}  // namespace sys_ops_peer_detail

// Either pointer may be null: without staff nobody has the setting or request right, and without
// auth a write runs with no authenticator step. The clock must be callable, since it is invoked
// unchecked.
BreakerPeer::BreakerPeer(AdminPeer* staff, AuthPeer* auth, std::function<qint64()> nowSeconds)
    : m_staff(staff), m_auth(auth), m_now(std::move(nowSeconds)) {}

// The three halts cover the different ways a resume can go. BTC is refused for its maintenance
// reason, USDT is automatic and already has the colleague's request waiting for someone else to
// confirm, and TRX is not automatic, so one caller with the setting right lifts it.
void BreakerPeer::seed() {
    const qint64 now = m_now();
    enableAt = now - 30 * 86400;
    halts.insert(QStringLiteral("BTC"), Halt{QStringLiteral("BTC"), QStringLiteral("auto"), QStringLiteral("MAC_INVALID"), now - 7200, {}});
    halts.insert(QStringLiteral("USDT"), Halt{QStringLiteral("USDT"), QStringLiteral("auto"), QStringLiteral("R3/R17"), now - 5400, {}});
    halts.insert(QStringLiteral("TRX"), Halt{QStringLiteral("TRX"), QStringLiteral("cli"), QString(), now - 3600, {}});
    pending << Pending{QStringLiteral("USDT"), QString::fromLatin1(kColleague), now - 1800, now - 1800 + kRequestSeconds};
}

bool BreakerPeer::canSet(const QString& sn) const {
    return m_staff && AdminPeer::grants(m_staff->rolesOf(sn), StaffRight::sysadmin);
}

// The setting right includes the request right; the extra role only lets its holder file a resume,
// not confirm one.
bool BreakerPeer::canRequest(const QString& sn) const {
    return canSet(sn) || (m_staff && m_staff->rolesOf(sn).contains(kRequestRole));
}

// A request is already gone in the second it expires: with expiresAt 1000 it survives at 999 and
// is dropped at 1000. Nothing runs on a timer, so code that reads pending has to call this first.
void BreakerPeer::dropExpired() {
    const qint64 now = m_now();
    pending.removeIf([now](const Pending& p) { return p.expiresAt <= now; });
}

// An empty result lets the operation through. With the breaker disabled the halts stay stored but
// have no effect, and they apply again once it is enabled. A halt on "all" stops each asset, and
// the text still names the asset asked about.
QString BreakerPeer::haltOf(const QString& asset) const {
    if (!enable) return {};
    for (const QString& scope : {QStringLiteral("all"), asset}) {
        if (halts.contains(scope))
            return QStringLiteral("Balance operations of %1 are halted by the circuit breaker").arg(asset);
    }
    return {};
}

// Built for one viewer: "mine", "can_set" and "can_request" depend on sn. It lists pending as it
// stands, so answer() drops expired requests beforehand.
Json BreakerPeer::snapshot(const QString& sn) const {
    Json hs = Json::array(), assets = Json::array(), ps = Json::array();
    for (const Halt& h : halts) {
        hs.push_back(Json{{"scope", toStd(h.scope)}, {"source", toStd(h.source)}, {"reason", toStd(h.reason)},
                          {"at", h.at}, {"operator", toStd(h.operatorSn)}, {"operator_name_unavailable", false}});
        // "all" is not an asset; it is reported by "halt_all" instead.
        if (h.scope != QLatin1String("all")) assets.push_back(toStd(h.scope));
    }
    for (const Pending& p : pending) {
        ps.push_back(Json{{"at", p.at}, {"expires_at", p.expiresAt}, {"scope", toStd(p.scope)},
                          {"requester", toStd(p.requester)}, {"mine", p.requester == sn}});
    }
    return Json{{"halts", hs},
                {"pending", ps},
                {"enable", enable},
                {"halt_all", halts.contains(QStringLiteral("all"))},
                {"halt_assets", assets},
                {"source", toStd(enableSource)},
                {"enable_info", Json{{"source", toStd(enableSource)}, {"reason", toStd(enableReason)}, {"at", enableAt},
                                     {"operator", toStd(enableOperator)}}},
                {"can_set", canSet(sn)},
                {"can_request", canRequest(sn)}};
}

// Returns an empty string once the halt is lifted, else the error key, and a newly filed request
// also comes back as a key. An automatic halt takes two calls by different people: the first files
// a request, the second confirms it. The two flags are passed in rather than looked up so that the
// dev page can act with just one of them.
QString BreakerPeer::resumeAs(const QString& sn, const QString& scope, bool mayRequest, bool maySet, const QString& reason) {
    dropExpired();
    const auto it = halts.constFind(scope);
    if (it == halts.constEnd()) return QStringLiteral("balance.breaker_not_halted");
    // Tested before the rights and before any request is filed, so a maintenance halt such as the
    // seeded BTC never gets a pending entry here.
    if (sys_ops_peer_detail::maintenance(it->reason)) return QStringLiteral("balance.breaker_maintenance");
    // A halt from any other source, such as "manual" or "cli", needs no second person: the setting
    // right lifts it in one call.
    if (it->source != QLatin1String("auto")) {
        if (!maySet) return QStringLiteral("system.permission_denied");
        halts.remove(scope);
        return {};
    }
    const auto req = std::find_if(pending.begin(), pending.end(), [&](const Pending& p) { return p.scope == scope; });
    // The first call on an automatic halt files the request even when the caller has the setting
    // right. The halt stays in force, and the pending key tells the caller that a confirmation is
    // still due.
    if (req == pending.end()) {
        if (!mayRequest) return QStringLiteral("balance.breaker_need_request");
        const qint64 now = m_now();
        pending << Pending{scope, sn, now, now + kRequestSeconds};
        Q_UNUSED(reason);
        return QStringLiteral("balance.breaker_resume_pending");
    }
    // Nobody confirms their own request.
    if (req->requester == sn) return QStringLiteral("balance.breaker_resume_same");
    // A second person with only the request right ends here, and the request stays pending for
    // someone who has the setting right.
    if (!maySet) return QStringLiteral("balance.breaker_confirm_super");
    pending.erase(req);
    halts.remove(scope);
    return {};
}

// Checks run from form to rights: scope and action, then the reason, then permission. A malformed
// call therefore gets its own error even from a caller who could not have made the change. Scope
// "enable" is the master switch and takes open or close; other scopes take halt or resume.
SealedReply BreakerPeer::set(const Json& body, const QString& sn) {
    namespace d = sys_ops_peer_detail;
    const QString scope = d::text(body, "scope"), action = d::text(body, "action"), reason = d::text(body, "reason").trimmed();
    const bool isEnable = scope == QLatin1String("enable");
    const bool actionOk = isEnable ? (action == QLatin1String("open") || action == QLatin1String("close"))
                                   : (action == QLatin1String("halt") || action == QLatin1String("resume"));
    if ((!isEnable && !d::scopeOk(scope)) || !actionOk) return d::failure("balance.bad_request", QStringLiteral("bad scope or action"));
    // The length is counted in code points, not UTF-16 units, so an emoji outside the basic plane
    // counts as one of the 200. The reason was trimmed above, so blanks alone count as empty.
    if (reason.isEmpty() || reason.toUcs4().size() > 200) return d::failure("balance.breaker_reason", QStringLiteral("a reason is needed"));
    const qint64 now = m_now();
    // A backfill enters a change under a time the caller gives, and needs the setting right for
    // resume as well.
    if (body.value("backfill", false) == true) {
        if (!canSet(sn)) return d::failure("system.permission_denied", QStringLiteral("permission denied"));
        const Json atJson = body.value("backfill_at", Json());
        // A missing or non-integer time becomes -1, which the range check below then refuses on
        // any present-day clock. The accepted window runs from 30 days back (30 * 86400 = 2592000
        // s) to 60 s ahead, both ends included.
        const qint64 at = atJson.is_number_integer() ? atJson.get<qint64>() : -1;
        if (at < now - 2'592'000 || at > now + 60)
            return d::failure("balance.breaker_backfill_range", QStringLiteral("the time is out of range"));
        backfills << Backfill{scope, action, reason, sn, at};
        if (isEnable) {
            enable = action == QLatin1String("open");
            enableReason = reason;
            enableAt = at;
            enableOperator = sn;
        } else if (action == QLatin1String("halt")) {
            Halt& h = halts[scope];
            // operator[] has just created the entry if there was none, which shows as an empty
            // scope; only then is the source set to "manual". An existing halt keeps its source,
            // so an automatic one remains automatic and still follows the two-person path in
            // resumeAs().
            if (h.scope.isEmpty()) h = Halt{scope, QStringLiteral("manual"), {}, 0, {}};
            h.reason = reason;
            h.at = at;
            h.operatorSn = sn;
        } else {
            halts.remove(scope);
        }
        return SealedReply::success(Json::object());
    }
    // Has to come before the canSet() check below, because a caller with only the request right
    // may still file a resume.
    if (action == QLatin1String("resume")) {
        const QString key = resumeAs(sn, scope, canRequest(sn), canSet(sn), reason);
        if (key.isEmpty()) return SealedReply::success(Json::object());
        return SealedReply::failure(ResponseCode::customError, key, QString());
    }
    if (!canSet(sn)) return d::failure("system.permission_denied", QStringLiteral("permission denied"));
    if (isEnable) {
        enable = action == QLatin1String("open");
        enableSource = QStringLiteral("db");
        enableReason = reason;
        enableAt = now;
        enableOperator = sn;
        return SealedReply::success(Json::object());
    }
    // A second halt is refused instead of overwriting, so the first reason, time and operator are
    // kept.
    if (halts.contains(scope)) return d::failure("balance.breaker_halted_already", QStringLiteral("already halted"));
    halts.insert(scope, Halt{scope, QStringLiteral("manual"), reason, now, sn});
    return SealedReply::success(Json::object());
}

SealedReply BreakerPeer::answer(const QString& path, const Json& raw, const PeerSession& session) {
    namespace d = sys_ops_peer_detail;
    // Recorded before any check and with the step fields still in it, so a test can also inspect
    // calls that were refused.
    bodies[path] << raw;
    if (auto refusal = staffRefusal(m_staff, session, StaffRight::staff)) return *refusal;
    // Applies to reading too: a staff member without the request right does not get the snapshot.
    if (!canRequest(session.sn)) return d::failure("system.permission_denied", QStringLiteral("permission denied"));
    dropExpired();
    if (path == d::kGet) return SealedReply::success(snapshot(session.sn));
    Json body = raw;
    // set() gets the body without the authenticator fields, while authenticatorStep() below is
    // handed the raw one that still has them.
    body.erase("stepname");
    body.erase("stepvalue");
    const QString sn = session.sn;
    if (!m_auth) return set(body, sn);
    // The lambda holds copies of body and sn, so it does not depend on this call's local
    // variables.
    return m_auth->authenticatorStep(path, raw, sn, [this, body, sn] { return set(body, sn); });
}

// The handlers and the ledger hook capture this, so the peer must outlive both. A body that is not
// an object becomes an empty one, which set() then answers with "balance.bad_request".
void BreakerPeer::install(TestPeer& api, BalancePeer* ledger) {
    for (const QString& path : {sys_ops_peer_detail::kGet, sys_ops_peer_detail::kSet}) {
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            return answer(path, call.body.is_object() ? call.body : Json::object(), call.session);
        });
    }
    if (ledger) ledger->haltOf = [this](const QString& asset) { return haltOf(asset); };
}

// Plays the colleague in a browser, so that one tester can go through both halves of the
// two-person resume. The handler keeps a reference to breaker, which must outlive the peer.
void installBreakerDevPage(TestPeer& peer, BreakerPeer& breaker) {
    peer.on(QStringLiteral("/dev/breaker"), [&breaker](const PeerRequest& r) {
        const QUrlQuery q(r.query);
        const QString act = q.queryItemValue(QStringLiteral("act"));
        const QString scope = q.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded).trimmed().toUpper();
        QString result;
        if (!scope.isEmpty() && (act == QLatin1String("request") || act == QLatin1String("confirm"))) {
            // Filing takes the request right only; confirming the setting right.
            const bool confirm = act == QLatin1String("confirm");
            // Each button passes exactly one right. "confirm" therefore cannot file: with no
            // request waiting it yields "balance.breaker_need_request". "request" cannot confirm:
            // on a manual halt it yields "system.permission_denied".
            const QString key = breaker.resumeAs(QString::fromLatin1(BreakerPeer::kColleague), scope, !confirm, confirm,
                                                 QStringLiteral("checked by a second operator"));
            result = key.isEmpty() ? QStringLiteral("%1 resumed").arg(scope) : QStringLiteral("%1: %2").arg(scope, key);
        }
        QString html = QStringLiteral("<html><body><h3>The second breaker operator</h3>");
        // The result can echo the scope typed into the query, so it is escaped before it goes into
        // the page.
        if (!result.isEmpty()) html += QStringLiteral("<p>%1</p>").arg(result.toHtmlEscaped());
        html += QStringLiteral("<ul>");
        // The multi-argument arg() substitutes in a single pass, so a "%1" inside a reason is
        // shown as it is and not replaced.
        for (const BreakerPeer::Halt& h : breaker.halts)
            html += QStringLiteral("<li>%1 (%2) %3</li>").arg(h.scope, h.source, h.reason.toHtmlEscaped());
        html += QStringLiteral("</ul><form action='/dev/breaker'>scope <input name=scope value='MYR'> "
                               "<button name=act value=request>File a resume request</button> "
                               "<button name=act value=confirm>Confirm the pending request</button></form>"
                               "</body></html>");
        return PeerReply::bytes(html.toUtf8(), "text/html; charset=utf-8");
    });
}

namespace errors_peer_detail {

const QString kList = QStringLiteral("/admin/errors/list");
const QString kDetail = QStringLiteral("/admin/errors/detail");
const QString kState = QStringLiteral("/admin/errors/state");

QString text(const Json& body, const char* key) { return jsonText(body.value(key, Json())); }

// Lenient by design of the loop: a value that is not an array gives an empty list, and entries
// that are not strings are skipped.
QStringList texts(const Json& body, const char* key) {
    QStringList out;
    const Json v = body.value(key, Json::array());
    if (v.is_array())
        for (const Json& e : v)
            if (e.is_string()) out << QString::fromStdString(e.get<std::string>());
    return out;
}

// Missing and non-numeric values read as 0, so callers cannot tell them from a real 0. A fraction
// is cut off.
qint64 number(const Json& body, const char* key) {
    const Json v = body.value(key, Json());
    return v.is_number() ? v.get<qint64>() : 0;
}

// QMap iterates in key order, so the rows come out sorted by name, not by count: {"2.4.0": 3,
// "2.3.9": 8} lists 2.3.9 first.
Json counts(const QMap<QString, qint64>& m) {
    Json a = Json::array();
    for (auto it = m.begin(); it != m.end(); ++it) a.push_back(Json{{"v", toStd(it.key())}, {"n", it.value()}});
    return a;
}

Json strings(const QStringList& l) {
    Json a = Json::array();
    for (const QString& s : l) a.push_back(toStd(s));
    return a;
}

}  // namespace errors_peer_detail

ErrorsPeer::ErrorsPeer(AdminPeer* staff, AuthPeer* auth, std::function<qint64()> nowSeconds)
    : m_staff(staff), m_auth(auth), m_now(std::move(nowSeconds)) {}

// Points into issues, so the result is valid only until an issue is added or removed. Null if the
// fingerprint is unknown.
ErrorsPeer::Issue* ErrorsPeer::issue(const QString& fingerprint) {
    for (Issue& i : issues)
        if (i.fingerprint == fingerprint) return &i;
    return nullptr;
}

// Folds one report into the issue with its fingerprint, creating the issue on first sight.
// Message, area and code of the issue stay those of the first report; later ones only show theirs
// in the logs. A report without a fingerprint is dropped silently.
void ErrorsPeer::ingest(const Json& report, const QString& sn, const QString& platform) {
    namespace d = errors_peer_detail;
    if (!report.is_object()) return;
    const QString fp = d::text(report, "fingerprint");
    if (fp.isEmpty()) return;
    const qint64 now = m_now();
    Issue* i = issue(fp);
    if (!i) {
        Issue fresh;
        fresh.fingerprint = fp;
        fresh.message = d::text(report, "message");
        fresh.area = d::text(report, "area");
        fresh.code = d::text(report, "code");
        fresh.firstAt = now;
        issues << fresh;
        // Taken after the append, which may move the list's storage.
        i = &issues.last();
    }
    Log l;
    l.at = now;
    l.platform = platform;
    l.os = platform == QLatin1String("linux") ? QStringLiteral("Linux") : platform;
    l.model = QStringLiteral("Desktop");
    l.version = d::text(report, "appversion");
    l.build = d::number(report, "appbuild");
    l.area = d::text(report, "area");
    l.stage = d::text(report, "stage");
    l.code = d::text(report, "code");
    l.errtype = d::text(report, "errtype");
    l.message = d::text(report, "message");
    l.stack = d::text(report, "stack");
    l.crumbs = d::texts(report, "crumbs");
    // A report without a hit count, or with one below 1, still counts as one occurrence.
    l.hits = std::max<qint64>(1, d::number(report, "hits"));
    i->logs.prepend(l);
    // Newest first, at most 20 kept. The totals below go on counting, so reports can exceed the
    // number of logs.
    if (i->logs.size() > 20) i->logs.removeLast();
    ++i->reports;
    i->hits += l.hits;
    // Devices are counted by distinct sn; a report without one raises the totals but not the
    // device count.
    if (!sn.isEmpty() && !i->devices.contains(sn)) i->devices << sn;
    if (!i->platforms.contains(platform)) i->platforms << platform;
    i->lastAt = now;
    ++i->versions[l.version];
    ++i->platformCounts[platform];
    ++i->models[l.model];
    // A report from a build the fix should hold comes back as a regression.
    const qint64 fixedAt = i->fixedBuilds.value(platform, i->fixedBuild);
    // A platform's own fixed build takes precedence over the general one, and 0 means none was
    // given. With 241 as the fixed build, a report from 240 changes nothing and one from 241 sets
    // the flag. The state stays 2; only state() clears the flag.
    if (i->state == 2 && fixedAt > 0 && l.build >= fixedAt) i->regressed = true;
}

void ErrorsPeer::seed() {
    const qint64 now = m_now();
    const struct {
        const char* fp;
        const char* message;
        const char* area;
        const char* platform;
        const char* version;
        int build, reports, state;
        qint64 ago;
    } rows[] = {
        {"a1f0", "Null check operator used on a null value", "chat", "android", "2.4.0", 240, 31, 0, 3600},
        {"b2e1", "RangeError: index out of range", "wallet", "ios", "2.4.0", 240, 12, 1, 7200},
        {"c3d2", "Bad state: stream closed", "chat", "linux", "2.3.9", 239, 8, 0, 86400},
        {"d4c3", "FormatException: unexpected character", "shop", "windows", "2.3.9", 239, 5, 2, 2 * 86400},
        {"e5b4", "Socket closed before the handshake", "im", "macos", "2.4.0", 240, 19, 0, 3 * 86400},
        {"f6a5", "TypeError: undefined is not an object", "web", "web", "2.4.0", 240, 44, 3, 5 * 86400},
        {"a7f6", "Timeout after 30 s", "balance", "android", "2.3.8", 238, 3, 0, 9 * 86400},
        {"b8e7", "Unhandled exception in the picture cache", "media", "ios", "2.3.8", 238, 7, 0, 12 * 86400},
        {"c9d8", "Decode failed: truncated frame", "media", "linux", "2.3.7", 237, 2, 2, 18 * 86400},
        {"d0c9", "Assertion failed: view attached twice", "shop", "windows", "2.3.7", 237, 4, 0, 24 * 86400},
        {"e1ba", "Out of memory while laying out a list", "news", "android", "2.3.6", 236, 6, 1, 29 * 86400},
    };
    for (const auto& r : rows) {
        Issue i;
        i.fingerprint = QString::fromLatin1(r.fp);
        i.message = QString::fromLatin1(r.message);
        i.area = QString::fromLatin1(r.area);
        // Made from the fingerprint's first two characters: "a1f0" gives "EA1".
        i.code = QStringLiteral("E") + QString::fromLatin1(r.fp).left(2).toUpper();
        i.platforms = {QString::fromLatin1(r.platform)};
        i.reports = r.reports;
        i.hits = r.reports * 2;
        // At most nine devices an issue: 31 reports give nine, 2 reports give two. The numbers
        // restart at 100 for each issue, so issues share devices.
        for (int k = 0; k < std::min(r.reports, 9); ++k) i.devices << QStringLiteral("10000000000000%1").arg(k + 100);
        i.firstAt = now - r.ago - 86400;
        i.lastAt = now - r.ago;
        i.state = r.state;
        // One above the reported build, for example 240 for 239, so the seeded report predates the
        // fix and the issue is not a regression.
        if (r.state == 2) i.fixedBuild = r.build + 1;
        i.versions[QString::fromLatin1(r.version)] = r.reports;
        i.platformCounts[QString::fromLatin1(r.platform)] = r.reports;
        i.models[QStringLiteral("Pixel 8")] = r.reports;
        Log l;
        l.at = i.lastAt;
        l.platform = QString::fromLatin1(r.platform);
        l.os = QStringLiteral("14");
        l.brand = QStringLiteral("Google");
        l.model = QStringLiteral("Pixel 8");
        l.version = QString::fromLatin1(r.version);
        l.build = r.build;
        l.area = i.area;
        l.stage = QStringLiteral("runtime");
        l.code = i.code;
        l.errtype = QStringLiteral("StateError");
        l.message = i.message;
        l.stack = QStringLiteral("#0 main (app.cpp:12)\n#1 run (loop.cpp:40)");
        l.crumbs = {QStringLiteral("route /home"), QStringLiteral("tap open")};
        i.logs << l;
        issues << i;
    }
}

// Shared by the list and the detail reply; only the latter asks for the note. "devices" is a
// count, so the sns themselves are not sent.
Json ErrorsPeer::issueJson(const Issue& i, bool withNote) const {
    namespace d = errors_peer_detail;
    Json fixed = Json::object();
    for (auto it = i.fixedBuilds.begin(); it != i.fixedBuilds.end(); ++it) fixed[toStd(it.key())] = it.value();
    Json out{{"fingerprint", toStd(i.fingerprint)}, {"state", i.state}, {"message", toStd(i.message)},
             {"area", toStd(i.area)}, {"code", toStd(i.code)}, {"platforms", d::strings(i.platforms)},
             {"reports", i.reports}, {"hits", i.hits}, {"devices", i.devices.size()},
             {"first_at", i.firstAt}, {"last_at", i.lastAt}, {"fixed_build", i.fixedBuild},
             {"fixed_builds", fixed}, {"regressed", i.regressed}};
    if (withNote) out["note"] = toStd(i.note);
    return out;
}

// Different filters must all match, while within one filter a single match is enough. "to" is
// needed in practice: left out it reads as 0, and issues last seen after that are dropped.
SealedReply ErrorsPeer::list(const Json& body) const {
    namespace d = errors_peer_detail;
    const qint64 from = d::number(body, "from"), to = d::number(body, "to");
    const QString q = d::text(body, "q").trimmed();
    const QStringList platforms = d::texts(body, "platforms"), versions = d::texts(body, "versions"), areas = d::texts(body, "areas");
    QList<int> states;
    if (body.contains("states") && body["states"].is_array())
        for (const Json& e : body["states"])
            if (e.is_number_integer()) states << e.get<int>();
    const bool regressed = body.value("regressed", false) == true;
    QList<const Issue*> kept;
    QStringList allVersions, allAreas;
    for (const Issue& i : issues) {
        // Facets are gathered before any filter, so the choices offered do not shrink as the
        // caller narrows the list.
        for (auto it = i.versions.begin(); it != i.versions.end(); ++it)
            if (!allVersions.contains(it.key())) allVersions << it.key();
        if (!i.area.isEmpty() && !allAreas.contains(i.area)) allAreas << i.area;
        if (i.lastAt < from || i.lastAt > to) continue;
        // Message and area ignore case, but the fingerprint has to match as written: "A1F0" does
        // not find "a1f0".
        if (!q.isEmpty() && !i.message.contains(q, Qt::CaseInsensitive) && !i.fingerprint.contains(q) &&
            !i.area.contains(q, Qt::CaseInsensitive))
            continue;
        const auto any = [](const QStringList& wanted, const QStringList& has) {
            if (wanted.isEmpty()) return true;
            for (const QString& w : wanted)
                if (has.contains(w)) return true;
            return false;
        };
        if (!any(platforms, i.platforms) || !any(versions, i.versions.keys()) || !any(areas, {i.area})) continue;
        if (!states.isEmpty() && !states.contains(i.state)) continue;
        if (regressed && !i.regressed) continue;
        kept << &i;
    }
    const QString sort = d::text(body, "sort");
    // Any other sort value, or none, puts the latest seen first. The stable sort keeps issues with
    // equal values in stored order.
    std::stable_sort(kept.begin(), kept.end(), [&sort](const Issue* a, const Issue* b) {
        if (sort == QLatin1String("count")) return a->reports > b->reports;
        if (sort == QLatin1String("devices")) return a->devices.size() > b->devices.size();
        return a->lastAt > b->lastAt;
    });
    // The cursor is an offset written as text. An empty or unreadable one gives 0, the first page,
    // and a negative one is raised to 0.
    const int offset = std::max(0, d::text(body, "cursor").toInt());
    Json items = Json::array();
    for (int k = offset; k < kept.size() && k < offset + kPageSize; ++k) items.push_back(issueJson(*kept[k], false));
    // Empty on the last page. If the page size were 5 with 11 issues kept, the cursors returned
    // would be "5", "10" and then the empty one.
    const QString cursor = offset + kPageSize < kept.size() ? QString::number(offset + kPageSize) : QString();
    std::sort(allVersions.begin(), allVersions.end());
    std::sort(allAreas.begin(), allAreas.end());
    return SealedReply::success(Json{{"items", items}, {"cursor", toStd(cursor)},
                                     {"facets", Json{{"versions", d::strings(allVersions)}, {"areas", d::strings(allAreas)}}}});
}

SealedReply ErrorsPeer::detail(const Json& body) {
    namespace d = errors_peer_detail;
    Issue* i = issue(d::text(body, "fingerprint"));
    if (!i) return SealedReply::failure(ResponseCode::customError, QStringLiteral("errors.not_found"), QStringLiteral("no such issue"));
    Json logs = Json::array();
    for (const Log& l : i->logs)
        logs.push_back(Json{{"at", l.at}, {"platform", toStd(l.platform)}, {"os", toStd(l.os)}, {"brand", toStd(l.brand)},
                            {"model", toStd(l.model)}, {"version", toStd(l.version)}, {"build", l.build},
                            {"area", toStd(l.area)}, {"stage", toStd(l.stage)}, {"code", toStd(l.code)},
                            {"errtype", toStd(l.errtype)}, {"message", toStd(l.message)}, {"stack", toStd(l.stack)},
                            {"crumbs", d::strings(l.crumbs)}, {"hits", l.hits}});
    return SealedReply::success(Json{{"issue", issueJson(*i, true)}, {"versions", d::counts(i->versions)},
                                     {"platforms", d::counts(i->platformCounts)}, {"models", d::counts(i->models)}, {"logs", logs}});
}

// Replaces the whole decision rather than patching it: a missing note empties the old one, and a
// missing state reads as 0. The state is checked before anything is changed, so a refused call
// leaves the issue as it was.
SealedReply ErrorsPeer::state(const Json& body) {
    namespace d = errors_peer_detail;
    Issue* i = issue(d::text(body, "fingerprint"));
    if (!i) return SealedReply::failure(ResponseCode::customError, QStringLiteral("errors.not_found"), QStringLiteral("no such issue"));
    const qint64 state = d::number(body, "state");
    if (state < 0 || state > 3) return SealedReply::failure(ResponseCode::customError, QStringLiteral("param.invalid"), QStringLiteral("bad state"));
    i->state = static_cast<int>(state);
    // Fixed builds belong to state 2 alone; moving to another state discards both the general and
    // the per-platform ones.
    i->fixedBuild = state == 2 ? d::number(body, "fixed_build") : 0;
    i->fixedBuilds.clear();
    if (state == 2 && body.contains("fixed_builds") && body["fixed_builds"].is_object())
        for (auto it = body["fixed_builds"].begin(); it != body["fixed_builds"].end(); ++it)
            if (it.value().is_number_integer()) i->fixedBuilds.insert(QString::fromStdString(it.key()), it.value().get<qint64>());
    i->note = d::text(body, "note");
    // A new decision starts clean; the next report from a fixed build can raise the flag again.
    i->regressed = false;
    // Counts applied changes only; refused calls return earlier.
    ++writes;
    return SealedReply::success(Json::object());
}

SealedReply ErrorsPeer::answer(const QString& path, const Json& raw, const PeerSession& session) {
    namespace d = errors_peer_detail;
    bodies[path] << raw;
    // One check covers all three paths, so reading the issues takes the sysadmin right as well.
    if (auto refusal = staffRefusal(m_staff, session, StaffRight::sysadmin)) return *refusal;
    if (path == d::kList) return list(raw);
    if (path == d::kDetail) return detail(raw);
    // Whatever is neither list nor detail is handled as a state change, the only one of the three
    // that goes through the authenticator step.
    Json body = raw;
    body.erase("stepname");
    body.erase("stepvalue");
    if (!m_auth) return state(body);
    return m_auth->authenticatorStep(path, raw, session.sn, [this, body] { return state(body); });
}

void ErrorsPeer::install(TestPeer& api, AppPeer* app) {
    for (const QString& path : {errors_peer_detail::kList, errors_peer_detail::kDetail, errors_peer_detail::kState}) {
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            return answer(path, call.body.is_object() ? call.body : Json::object(), call.session);
        });
    }
    // Reports reach ingest() by this hook, not through answer(), so no staff right is needed to
    // send one. The hook captures this, so the tracker must outlive the app peer's use of it.
    if (app) app->onReport = [this](const Json& report, const QString& sn) { ingest(report, sn); };
}

}  // namespace zk::peer
