#include "peer/sys_ops_peer.h"

#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace zk::peer {

namespace sys_ops_peer_detail {

const QString kGet = QStringLiteral("/admin/balance/breaker/get");
const QString kSet = QStringLiteral("/admin/balance/breaker/set");

SealedReply failure(const char* key, const QString& message = {}) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), message);
}

QString text(const Json& body, const char* key) { return jsonText(body.value(key, Json())); }

bool maintenance(const QString& reason) {
    return reason == QLatin1String("MAC_INVALID") || reason == QLatin1String("CACHE_INVALID");
}

bool scopeOk(const QString& scope) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z][A-Z0-9]{1,15}")));
    return scope == QLatin1String("all") || re.match(scope).hasMatch();
}

}  // namespace sys_ops_peer_detail

BreakerPeer::BreakerPeer(AdminPeer* staff, AuthPeer* auth, std::function<qint64()> nowSeconds)
    : m_staff(staff), m_auth(auth), m_now(std::move(nowSeconds)) {}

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

bool BreakerPeer::canRequest(const QString& sn) const {
    return canSet(sn) || (m_staff && m_staff->rolesOf(sn).contains(kRequestRole));
}

void BreakerPeer::dropExpired() {
    const qint64 now = m_now();
    pending.removeIf([now](const Pending& p) { return p.expiresAt <= now; });
}

QString BreakerPeer::haltOf(const QString& asset) const {
    if (!enable) return {};
    for (const QString& scope : {QStringLiteral("all"), asset}) {
        if (halts.contains(scope))
            return QStringLiteral("Balance operations of %1 are halted by the circuit breaker").arg(asset);
    }
    return {};
}

Json BreakerPeer::snapshot(const QString& sn) const {
    Json hs = Json::array(), assets = Json::array(), ps = Json::array();
    for (const Halt& h : halts) {
        hs.push_back(Json{{"scope", toStd(h.scope)}, {"source", toStd(h.source)}, {"reason", toStd(h.reason)},
                          {"at", h.at}, {"operator", toStd(h.operatorSn)}, {"operator_name_unavailable", false}});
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

QString BreakerPeer::resumeAs(const QString& sn, const QString& scope, bool mayRequest, bool maySet, const QString& reason) {
    dropExpired();
    const auto it = halts.constFind(scope);
    if (it == halts.constEnd()) return QStringLiteral("balance.breaker_not_halted");
    if (sys_ops_peer_detail::maintenance(it->reason)) return QStringLiteral("balance.breaker_maintenance");
    if (it->source != QLatin1String("auto")) {
        if (!maySet) return QStringLiteral("system.permission_denied");
        halts.remove(scope);
        return {};
    }
    const auto req = std::find_if(pending.begin(), pending.end(), [&](const Pending& p) { return p.scope == scope; });
    if (req == pending.end()) {
        if (!mayRequest) return QStringLiteral("balance.breaker_need_request");
        const qint64 now = m_now();
        pending << Pending{scope, sn, now, now + kRequestSeconds};
        Q_UNUSED(reason);
        return QStringLiteral("balance.breaker_resume_pending");
    }
    // Nobody confirms their own request.
    if (req->requester == sn) return QStringLiteral("balance.breaker_resume_same");
    if (!maySet) return QStringLiteral("balance.breaker_confirm_super");
    pending.erase(req);
    halts.remove(scope);
    return {};
}

SealedReply BreakerPeer::set(const Json& body, const QString& sn) {
    namespace d = sys_ops_peer_detail;
    const QString scope = d::text(body, "scope"), action = d::text(body, "action"), reason = d::text(body, "reason").trimmed();
    const bool isEnable = scope == QLatin1String("enable");
    const bool actionOk = isEnable ? (action == QLatin1String("open") || action == QLatin1String("close"))
                                   : (action == QLatin1String("halt") || action == QLatin1String("resume"));
    if ((!isEnable && !d::scopeOk(scope)) || !actionOk) return d::failure("balance.bad_request", QStringLiteral("bad scope or action"));
    if (reason.isEmpty() || reason.toUcs4().size() > 200) return d::failure("balance.breaker_reason", QStringLiteral("a reason is needed"));
    const qint64 now = m_now();
    if (body.value("backfill", false) == true) {
        if (!canSet(sn)) return d::failure("system.permission_denied", QStringLiteral("permission denied"));
        const Json atJson = body.value("backfill_at", Json());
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
            if (h.scope.isEmpty()) h = Halt{scope, QStringLiteral("manual"), {}, 0, {}};
            h.reason = reason;
            h.at = at;
            h.operatorSn = sn;
        } else {
            halts.remove(scope);
        }
        return SealedReply::success(Json::object());
    }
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
    if (halts.contains(scope)) return d::failure("balance.breaker_halted_already", QStringLiteral("already halted"));
    halts.insert(scope, Halt{scope, QStringLiteral("manual"), reason, now, sn});
    return SealedReply::success(Json::object());
}

SealedReply BreakerPeer::answer(const QString& path, const Json& raw, const PeerSession& session) {
    namespace d = sys_ops_peer_detail;
    bodies[path] << raw;
    if (auto refusal = staffRefusal(m_staff, session, StaffRight::staff)) return *refusal;
    if (!canRequest(session.sn)) return d::failure("system.permission_denied", QStringLiteral("permission denied"));
    dropExpired();
    if (path == d::kGet) return SealedReply::success(snapshot(session.sn));
    Json body = raw;
    body.erase("stepname");
    body.erase("stepvalue");
    const QString sn = session.sn;
    if (!m_auth) return set(body, sn);
    return m_auth->authenticatorStep(path, raw, sn, [this, body, sn] { return set(body, sn); });
}

void BreakerPeer::install(TestPeer& api, BalancePeer* ledger) {
    for (const QString& path : {sys_ops_peer_detail::kGet, sys_ops_peer_detail::kSet}) {
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            return answer(path, call.body.is_object() ? call.body : Json::object(), call.session);
        });
    }
    if (ledger) ledger->haltOf = [this](const QString& asset) { return haltOf(asset); };
}

void installBreakerDevPage(TestPeer& peer, BreakerPeer& breaker) {
    peer.on(QStringLiteral("/dev/breaker"), [&breaker](const PeerRequest& r) {
        const QUrlQuery q(r.query);
        const QString act = q.queryItemValue(QStringLiteral("act"));
        const QString scope = q.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded).trimmed().toUpper();
        QString result;
        if (!scope.isEmpty() && (act == QLatin1String("request") || act == QLatin1String("confirm"))) {
            // Filing takes the request right only; confirming the setting right.
            const bool confirm = act == QLatin1String("confirm");
            const QString key = breaker.resumeAs(QString::fromLatin1(BreakerPeer::kColleague), scope, !confirm, confirm,
                                                 QStringLiteral("checked by a second operator"));
            result = key.isEmpty() ? QStringLiteral("%1 resumed").arg(scope) : QStringLiteral("%1: %2").arg(scope, key);
        }
        QString html = QStringLiteral("<html><body><h3>The second breaker operator</h3>");
        if (!result.isEmpty()) html += QStringLiteral("<p>%1</p>").arg(result.toHtmlEscaped());
        html += QStringLiteral("<ul>");
        for (const BreakerPeer::Halt& h : breaker.halts)
            html += QStringLiteral("<li>%1 (%2) %3</li>").arg(h.scope, h.source, h.reason.toHtmlEscaped());
        html += QStringLiteral("</ul><form action='/dev/breaker'>scope <input name=scope value='MYR'> "
                               "<button name=act value=request>File a resume request</button> "
                               "<button name=act value=confirm>Confirm the pending request</button></form>"
                               "</body></html>");
        return PeerReply::bytes(html.toUtf8(), "text/html; charset=utf-8");
    });
}

}  // namespace zk::peer
