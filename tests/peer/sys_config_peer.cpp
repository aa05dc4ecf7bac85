/*
 * Answers the configuration calls from items held in memory. install routes sealed calls to
 * answer, which logs the body, turns away callers without the right, serves the reads itself and
 * hands a write to save or rollback. Both writes change the item first, then call record to add
 * history and raise the version, then reply with detail. detail and save share m_markers: a read
 * fills it and a save checks against it, so a marker must come from an earlier reply. The dev page
 * bypasses these checks through otherAdminSaves, which also ends in record.
 */
#include "peer/sys_config_peer.h"

#include "core/json_doc/json_doc.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"

#include <QUrlQuery>

namespace zk::peer {

namespace sys_config_peer_detail {

// install registers these under "/api/v1" and answer compares them without that prefix. answer
// treats a path it does not name as a rollback, so a path added here needs its own branch there.
const QStringList kPaths = {QStringLiteral("/admin/sys/config/list"), QStringLiteral("/admin/sys/config/get"),
                            QStringLiteral("/admin/sys/config/history"), QStringLiteral("/admin/sys/config/save"),
                            QStringLiteral("/admin/sys/config/rollback")};

SealedReply failure(const char* key, const QString& message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), message);
}

QString text(const Json& body, const char* key) { return jsonText(body.value(key, Json())); }

// Works on a copy: the body log and the authenticator step still see the step fields, while the
// write does not.
Json withoutStep(Json body) {
    body.erase("stepname");
    body.erase("stepvalue");
    return body;
}

// Null when the text does not parse, with the reason dropped; save calls the parser itself because
// it reports the error.
std::unique_ptr<JNode> docOf(const QString& value) { return parseJsonDocument(value, {}, nullptr); }

// Cuts the 6 characters before the number and the closing one: in a marker with number 12, 9
// characters long, mid(6, 2) gives "12". Callers first check that the text is a keep marker.
QString tokenOf(const QString& marker) { return marker.mid(6, marker.size() - 7); }

// The leaves a change touched, when both sides are documents.
QStringList touched(const QString& format, const QString& before, const QString& after) {
    // Other formats have no leaves, so their history entries carry no paths even when the value
    // changed.
    if (format != QLatin1String("json")) return {};
    const auto a = docOf(before), b = docOf(after);
    // Without two documents to compare, a changed text is reported as one empty pointer, meaning
    // the whole value.
    if (!a || !b) return before == after ? QStringList() : QStringList{QString()};
    QStringList out;
    for (const JsonChange& c : diffJson(*a, *b)) out << c.path;
    return out;
}

}  // namespace sys_config_peer_detail

SysConfigPeer::SysConfigPeer(AdminPeer* staff, AuthPeer* auth, std::function<qint64()> nowMs)
    : m_staff(staff), m_auth(auth), m_now(std::move(nowMs)) {}

// Gives the item a first history entry dated one day (86,400,000 ms) back, so its starting value
// can be rolled back to. Names must be unique, because item() returns the first match and history
// is keyed by name.
void SysConfigPeer::addItem(Item item) {
    Entry e;
    e.id = QString::number(++m_nextEntry);
    e.operatorSn = kOtherAdmin;
    e.created = m_now() - 86'400'000;
    e.value = item.value;
    e.secretPaths = item.secretPaths;
    history[item.name] = {e};
    // Moved last, since the lines above still read the item's name and value.
    items << std::move(item);
}

void SysConfigPeer::seed() {
    // The returned pointer points into items and is good only until the next append, so flags are
    // set on it in the same statement.
    const auto add = [this](const char* sort, const char* name, const char* format, const QString& value,
                            const char* remarks, QStringList secrets = {}) {
        Item i;
        i.sort = QString::fromLatin1(sort);
        i.name = QString::fromLatin1(name);
        i.format = QString::fromLatin1(format);
        i.value = value;
        i.remarks = QString::fromLatin1(remarks);
        i.secretPaths = std::move(secrets);
        addItem(i);
        return &items.last();
    };
    // The first read of this item after seeding issues markers 1, 2 and 3, in the order of these
    // three pointers; a second read in a row issues 4, 5 and 6.
    add("gateway", "GatewayConfig", "json",
        QStringLiteral(R"({"host":"api.zemko.test","port":443,"tls":{"cert":"/etc/zk/cert.pem","key":"tls-key-1"},)"
                       R"("upstreams":[{"name":"a","token":"up-a-1"},{"name":"b","token":"up-b-1"}],)"
                       R"("retry":{"max":3,"backoff":1.5},"regions":["eu","ap"],"debug":false,"proxy":null})"),
        "Gateway hosts, TLS and upstream tokens", {"/tls/key", "/upstreams/0/token", "/upstreams/1/token"});
    add("gateway", "GatewayTimeoutMs", "int", QStringLiteral("3000"), "Upstream timeout in milliseconds");
    add("gateway", "GatewayRateScale", "float", QStringLiteral("1.25"), "Rate limit scale");
    add("gateway", "GatewayOpen", "bool", QStringLiteral("1"), "Whether the gateway accepts traffic");
    add("security", "KMSServerConfig", "json", QStringLiteral(R"({"endpoint":"kms.zemko.test","keyid":"k-7"})"),
        "Key service")->readonly = true;
    add("security", "TokenKeyRing", "json", QStringLiteral(R"({"current":"ring-2","keys":["ring-secret-1","ring-secret-2"]})"),
        "Session token signing keys", {"/keys/0", "/keys/1"})->readonly = true;
    add("security", "SessionSigningKey", "secret", QStringLiteral("signing-secret-1"), "Signs session cookies");
    add("security", "WebhookSecret", "secret", QString(), "Shared secret of outgoing webhooks");
    add("security", kSuspectItem, "json", QStringLiteral(R"({"maxDaily":5000,"block":["x1"]})"), "Fraud screening rules");
    add("schedule", "MaintenanceDate", "date", QStringLiteral("2031-04-07"), "Next maintenance window");
    add("schedule", "NightlyJobTime", "time", QStringLiteral("02:30:00"), "Start of the nightly jobs");
    add("schedule", "ReportRetryJitter", "float", QStringLiteral(".5"), "Seconds of jitter between report retries");
    add("messaging", "WelcomeText", "text", QStringLiteral("Welcome to Zem Ko"), "Greeting of new accounts");
    add("messaging", "SmsTemplates", "json", QStringLiteral("   "), "Message templates (none yet)");
    add("messaging", "PushChannels", "json", QStringLiteral(R"({"ios":1,"ios":2})"), "Push channels (written by hand)");
    add("messaging", "SupportEmail", "text", QString(), "Support mailbox");
    // sealed and state are only reported by listItem; the refusals of a write look at readonly and
    // at the suspect name.
    add("ledger", "LedgerLimits", "json", QStringLiteral(R"({"perTx":"1000.00","perDay":"20000.00"})"),
        "Ledger limits")->sealed = true;
    add("ledger", "LegacyBridge", "text", QStringLiteral("bridge-v1"), "The old ledger bridge")->state = 0;
    // Numbers are kept as text and never converted, so this spelling comes back exactly as stored.
    add("ledger", "LedgerShardCount", "int", QStringLiteral("0x10"), "Number of ledger shards");
    add("ledger", "FeeTable", "json",
        QStringLiteral(R"({"tiers":[{"upTo":100,"fee":"0.50"},{"upTo":1000,"fee":"1.00"},{"upTo":null,"fee":"2.50"}]})"),
        "Fees by amount");
}

// The pointer leads into items and must not be kept across an addItem. Null when no name matches
// exactly.
SysConfigPeer::Item* SysConfigPeer::item(const QString& name) {
    for (Item& i : items) {
        if (i.name == name) return &i;
    }
    return nullptr;
}

// Leaves the value out. The size counts the stored text with its real secrets, so in a detail
// reply it can differ from the length of the masked value.
Json SysConfigPeer::listItem(const Item& i) const {
    return Json{{"name", toStd(i.name)},     {"sort", toStd(i.sort)},       {"remarks", toStd(i.remarks)},
                {"format", toStd(i.format)}, {"sealed", i.sealed},          {"readonly", i.readonly},
                {"size", i.value.size()},    {"state", i.state}};
}

// Masks a copy, so the stored value stays whole; only the marker table and counter change. Markers
// from earlier reads stay valid, as nothing removes them.
Json SysConfigPeer::detail(Item& i) {
    namespace d = sys_config_peer_detail;
    Json out = listItem(i);
    auto marker = [&](const QString& path) {
        // One counter serves all items, so a number is never issued twice, and filing it under the
        // item's name makes a marker from another item unknown.
        const QString token = QString::number(m_nextMarker++);
        m_markers[i.name].insert(token, path);
        return QStringLiteral("\u00abkeep:") + token + QStringLiteral("\u00bb");
    };
    QString value = i.value;
    Json secrets = Json::array();
    if (i.format == QLatin1String("secret")) {
        if (!value.isEmpty()) value = marker(QString());
    } else if (const auto doc = d::docOf(i.value); doc && i.format == QLatin1String("json")) {
        for (const QString& p : i.secretPaths) {
            JNode* n = doc->at(p);
            if (!n) continue;
            // Listed even when the leaf is empty or not a string; only a non-empty string gets a
            // marker.
            secrets.push_back(Json{{"path", toStd(p)}});
            if (n->kind == JKind::string && !n->text.isEmpty()) n->text = marker(p);
        }
        value = doc->render();
    }
    out["value"] = toStd(value);
    out["version"] = toStd(QString::number(i.version));
    out["secrets"] = secrets;
    out["suspect"] = false;
    return out;
}

// Call this after the new value and secretPaths are in place, since the entry copies them, and
// before detail, which reports the raised version. A save that changes nothing still adds an entry
// with no paths and moves the version.
void SysConfigPeer::record(Item& i, int action, const QString& before, qint64 operatorSn) {
    Entry e;
    e.id = QString::number(++m_nextEntry);
    e.action = action;
    e.paths = sys_config_peer_detail::touched(i.format, before, i.value);
    e.operatorSn = operatorSn;
    e.created = m_now();
    e.value = i.value;
    e.secretPaths = i.secretPaths;
    history[i.name].prepend(e);
    ++i.version;
    ++writes;
}

// Skips the read-only, suspect, version and authenticator checks, so it can change items that save
// refuses. Returns false, with nothing changed, for an unknown name or a json text that is neither
// blank nor parseable.
bool SysConfigPeer::otherAdminSaves(const QString& name, const std::optional<QString>& value) {
    namespace d = sys_config_peer_detail;
    Item* i = item(name);
    if (!i) return false;
    const QString before = i->value;
    if (value && i->format == QLatin1String("json")) {
        const auto doc = d::docOf(*value);
        if (!doc && !value->trimmed().isEmpty()) return false;
        const auto old = d::docOf(before);
        QStringList kept;
        // The stored secret wins over whatever the new text has at its path. Saving
        // {"tls":{"key":"x"}} as GatewayConfig keeps the old TLS key, and secretPaths shrinks from
        // three pointers to one because the upstream tokens are gone.
        for (const QString& p : std::as_const(i->secretPaths)) {
            JNode* n = doc ? doc->at(p) : nullptr;
            const JNode* was = old ? old->at(p) : nullptr;
            if (!n || n->kind != JKind::string || !was) continue;
            n->text = was->text;
            kept << p;
        }
        i->secretPaths = kept;
        i->value = doc ? doc->render() : *value;
    } else if (value) {
        i->value = *value;
    }
    record(*i, 1, before, kOtherAdmin);
    return true;
}

// Takes the body with its step fields, which the authenticator step is given along with the write
// to run.
SealedReply SysConfigPeer::stepped(const QString& path, const Json& body, const QString& sn,
                                   const std::function<SealedReply()>& apply) {
    if (!m_auth) return apply();
    return m_auth->authenticatorStep(path, body, sn, apply);
}

// Expects the caller's right to be checked already. Each refusal returns before the item is
// touched, so a failed save leaves value, version and history alone. The reply carries the new
// version and fresh markers, so the client can save again without another read.
SealedReply SysConfigPeer::save(const Json& body, qint64 operatorSn) {
    namespace d = sys_config_peer_detail;
    Item* i = item(d::text(body, "name"));
    if (!i) return d::failure("sysadmin.config_not_found", QStringLiteral("no such item"));
    if (i->readonly) return d::failure("sysadmin.config_readonly", QStringLiteral("this item is read-only"));
    if (i->name == QLatin1String(kSuspectItem)) return d::failure("sysadmin.config_suspect", QString());
    // Two clients read version 1; the first save makes it 2, and the second, still sending 1, is
    // refused instead of overwriting it.
    if (d::text(body, "version") != QString::number(i->version))
        return d::failure("sysadmin.config_stale", QStringLiteral("the item was changed meanwhile"));
    const QString value = d::text(body, "value");
    const QHash<QString, QString> issued = m_markers.value(i->name);
    // The number must be known for this item and stand at the pointer it was issued for. If
    // upstream 0 is removed, the marker of /upstreams/1/token arrives at /upstreams/0/token and is
    // refused.
    const auto markerAt = [&](const QString& text, const QString& path) {
        const auto it = issued.constFind(d::tokenOf(text));
        return it != issued.constEnd() && *it == path;
    };
    const QString before = i->value;
    if (i->format == QLatin1String("secret")) {
        // A valid marker leaves the value as it is, yet the save is still recorded and moves the
        // version.
        if (isKeepMarker(value)) {
            if (!markerAt(value, QString())) return d::failure("sysadmin.config_marker", QStringLiteral("unknown keep marker"));
        } else {
            i->value = value;  // empty clears, anything else replaces
        }
    } else if (i->format == QLatin1String("json") && !value.trimmed().isEmpty()) {
        JsonError error;
        const auto doc = parseJsonDocument(value, {}, &error);
        if (!doc) return d::failure("sysadmin.config_bad_value", error.text());
        const auto old = d::docOf(before);
        bool bad = false;
        forEachJsonNode(*doc, [&](JNode& n) {
            // The walk goes on after a bad marker, so the flag makes the remaining nodes do
            // nothing.
            if (bad || !n.kept()) return;
            const QString path = n.pointer();
            const JNode* was = old ? old->at(path) : nullptr;
            if (!markerAt(n.text, path) || !was) {
                bad = true;
                return;
            }
            // Puts the real secret back before the document is rendered; otherwise the marker text
            // itself would be stored.
            n.text = was->text;
        });
        if (bad) return d::failure("sysadmin.config_marker", QStringLiteral("a keep marker was moved or altered"));
        QStringList kept;
        for (const QString& p : std::as_const(i->secretPaths)) {
            // A pointer stays secret while its leaf is a string, newly typed text included. A leaf
            // that was removed or became another kind drops off the list.
            if (const JNode* n = doc->at(p); n && n->kind == JKind::string) kept << p;
        }
        i->secretPaths = kept;
        i->value = doc->render();
    } else {
        i->value = value;
        // Blank text has no leaves for the old pointers to refer to.
        if (i->format == QLatin1String("json")) i->secretPaths.clear();
    }
    record(*i, 1, before, operatorSn);
    return SealedReply::success(detail(*i));
}

SealedReply SysConfigPeer::rollback(const Json& body, qint64 operatorSn) {
    namespace d = sys_config_peer_detail;
    Item* i = item(d::text(body, "name"));
    if (!i) return d::failure("sysadmin.config_not_found", QStringLiteral("no such item"));
    if (i->readonly) return d::failure("sysadmin.config_readonly", QStringLiteral("this item is read-only"));
    if (i->name == QLatin1String(kSuspectItem)) return d::failure("sysadmin.config_suspect", QString());
    if (d::text(body, "version") != QString::number(i->version))
        return d::failure("sysadmin.config_stale", QStringLiteral("the item was changed meanwhile"));
    const QString id = d::text(body, "id");
    // value() returns a copy of the list, so the prepend in record does not disturb the entry
    // being read.
    for (const Entry& e : history.value(i->name)) {
        if (e.id != id) continue;
        const QString before = i->value;
        i->value = e.value;
        // Restored together with the value, because detail masks by these pointers and the current
        // ones may not fit the older document.
        i->secretPaths = e.secretPaths;
        // Adds a new entry instead of cutting history back, so a rollback can itself be rolled
        // back.
        record(*i, 2, before, operatorSn);
        return SealedReply::success(detail(*i));
    }
    return d::failure("sysadmin.config_no_entry", QStringLiteral("no such history entry"));
}

SealedReply SysConfigPeer::answer(const QString& path, const Json& raw, const PeerSession& session) {
    namespace d = sys_config_peer_detail;
    // Logged before the permission check, so refused calls are counted too, with their step
    // fields.
    bodies[path] << raw;
    if (auto refusal = staffRefusal(m_staff, session, StaffRight::sysadmin)) return *refusal;
    const Json body = d::withoutStep(raw);
    const qint64 operatorSn = session.sn.toLongLong();
    if (path == QLatin1String("/admin/sys/config/list")) {
        Json list = Json::array();
        for (const Item& i : items) list.push_back(listItem(i));
        return SealedReply::success(list);
    }
    Item* i = item(d::text(body, "name"));
    if (path == QLatin1String("/admin/sys/config/get")) {
        if (!i) return d::failure("sysadmin.config_not_found", QStringLiteral("no such item"));
        return SealedReply::success(detail(*i));
    }
    if (path == QLatin1String("/admin/sys/config/history")) {
        if (!i) return d::failure("sysadmin.config_not_found", QStringLiteral("no such item"));
        Json list = Json::array();
        // Sends which leaves changed, by whom and when, but not the stored values, which hold real
        // secrets.
        for (const Entry& e : history.value(i->name)) {
            Json paths = Json::array();
            for (const QString& p : e.paths) paths.push_back(toStd(p));
            list.push_back(Json{{"id", toStd(e.id)}, {"action", e.action}, {"paths", paths},
                                {"operator", e.operatorSn}, {"created", e.created}});
        }
        return SealedReply::success(list);
    }
    // Whatever is not a save here is a rollback, as the reads have returned above. The lambda
    // below holds its own copy of the body, so it does not depend on this call's locals.
    const bool isSave = path == QLatin1String("/admin/sys/config/save");
    // Refusals come before the verification; the write itself after it.
    const auto write = [this, isSave, body, operatorSn] {
        return isSave ? save(body, operatorSn) : rollback(body, operatorSn);
    };
    // These tests must match refusals in both save and rollback: write runs here without the
    // authenticator step, so a case they accept would be written without a code. A bad value,
    // marker or entry id is found only after the step.
    if (!i || i->readonly || i->name == QLatin1String(kSuspectItem) ||
        d::text(body, "version") != QString::number(i->version)) {
        return write();
    }
    return stepped(path, raw, session.sn, write);
}

// The handlers keep a pointer to this object, so it must outlive their use by the server. A body
// that is not an object becomes an empty one, which the field lookups in answer need.
void SysConfigPeer::install(TestPeer& api) {
    for (const QString& path : sys_config_peer_detail::kPaths) {
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            return answer(path, call.body.is_object() ? call.body : Json::object(), call.session);
        });
    }
}

void installSysConfigDevPage(TestPeer& peer, SysConfigPeer& config) {
    peer.on(QStringLiteral("/dev/sysconfig"), [&config](const PeerRequest& r) {
        const QUrlQuery q(r.query);
        const QString name = q.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded).trimmed();
        QString result;
        if (!name.isEmpty()) {
            // Tells an absent value from an empty one: "?name=WelcomeText" saves the stored text
            // again, while "&value=" added to it stores an empty text.
            const std::optional<QString> value = q.hasQueryItem(QStringLiteral("value"))
                                                     ? std::optional(q.queryItemValue(QStringLiteral("value"), QUrl::FullyDecoded))
                                                     : std::nullopt;
            const SysConfigPeer::Item* i = config.otherAdminSaves(name, value) ? config.item(name) : nullptr;
            result = i ? QStringLiteral("saved by another administrator; version now %1").arg(i->version)
                       : QStringLiteral("no item %1, or a json value that does not parse").arg(name);
        }
        QString html = QStringLiteral("<html><body><h3>Another system administrator</h3>");
        // The message repeats the name from the query, so it is escaped before it goes into the
        // page.
        if (!result.isEmpty()) html += QStringLiteral("<p>%1</p>").arg(result.toHtmlEscaped());
        html += QStringLiteral("<form action='/dev/sysconfig'>item <input name=name value='GatewayConfig'> "
                               "<input type=submit value='Save it unchanged'></form>"
                               "<form action='/dev/sysconfig'>item <input name=name value='GatewayTimeoutMs'> "
                               "new value <input name=value value='4000'> <input type=submit value='Save'></form>"
                               "</body></html>");
        return PeerReply::bytes(html.toUtf8(), "text/html; charset=utf-8");
    });
}

}  // namespace zk::peer
