#include "peer/shop_ops_peer.h"

#include "peer/admin_peer.h"
#include "peer/auth_peer.h"

namespace zk::peer {

namespace shop_ops_peer_detail {

constexpr const char* kPaths[] = {
    "/admin/shop/ops/home",           "/admin/shop/qr_pending/list",  "/admin/shop/qr_pending/detail",
    "/admin/shop/qr_pending/claim",   "/admin/shop/qr_pending/file",  "/admin/shop/qr_pending/verdict",
    "/admin/shop/risk/list",          "/admin/shop/risk/close",
};

constexpr int kPageSize = 20;
constexpr qint64 kHourMs = 3600000;

SealedReply failure(const char* key, const QString& message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), message);
}

QString text(const Json& body, const char* key) { return jsonText(body.value(key, Json())); }

qint64 number(const Json& body, const char* key) { return text(body, key).toLongLong(); }

Json withoutStep(Json body) {
    body.erase("stepname");
    body.erase("stepvalue");
    return body;
}

Json textList(const QStringList& items) {
    Json out = Json::array();
    for (const QString& s : items) out.push_back(toStd(s));
    return out;
}

// The section a path belongs to; "" for the summary, which every staff member gets.
QString sectionOf(const QString& path) {
    if (path.startsWith(QLatin1String("/admin/shop/qr_pending/"))) return QStringLiteral("qr");
    if (path.startsWith(QLatin1String("/admin/shop/risk/"))) return QStringLiteral("risk");
    return {};
}

Json claimRow(const ShopOpsPeer::Claim& c) {
    Json row{{"merchantid", toStd(c.merchantid)},
             {"payid", toStd(c.payid)},
             {"orderid", toStd(c.orderid)},
             {"no", toStd(c.no)},
             {"store_name", toStd(c.storeName)},
             {"currency", toStd(c.currency)},
             {"state", c.state},
             {"result", c.result},
             {"due_ms", c.dueMs},
             {"create_ms", c.createMs},
             {"due", Json{{"fiat", toStd(c.currency)}, {"amount", toStd(c.payable)}, {"decimals", 2}}}};
    if (!c.assignee.isEmpty()) row["assignee"] = toStd(c.assignee);
    return row;
}

Json caseRow(const ShopOpsPeer::RiskCase& c) {
    Json row{{"caseid", toStd(c.caseid)}, {"subject_kind", c.subjectKind}, {"subject", toStd(c.subject)},
             {"store_name", toStd(c.storeName)}, {"kind", c.kind}, {"detail", c.detail},
             {"state", c.state}, {"note", toStd(c.note)}, {"create_ms", c.createMs}};
    if (!c.handlerSn.isEmpty()) row["handler_sn"] = toStd(c.handlerSn);
    return row;
}

}  // namespace shop_ops_peer_detail

ShopOpsPeer::ShopOpsPeer(AdminPeer* staff, AuthPeer* auth, std::function<qint64()> nowMs)
    : m_staff(staff), m_auth(auth), m_now(std::move(nowMs)) {}

QStringList ShopOpsPeer::allSections() { return {QStringLiteral("orders"), QStringLiteral("qr"), QStringLiteral("risk")}; }

QStringList ShopOpsPeer::allActs() {
    return {QStringLiteral("qr_claim"), QStringLiteral("qr_verdict"), QStringLiteral("risk_close"),
            QStringLiteral("addr_view"), QStringLiteral("invoice_view")};
}

void ShopOpsPeer::grant(const QString& sn, QStringList sections, QStringList acts) {
    m_grants.insert(sn, Grant{QSet<QString>(sections.begin(), sections.end()), QSet<QString>(acts.begin(), acts.end())});
}

void ShopOpsPeer::seed() {
    namespace d = shop_ops_peer_detail;
    const qint64 now = m_now();
    claims.clear();
    cases.clear();
    // Overdue, with both proofs; due later, a reference only; held by a colleague; closed.
    claims << Claim{QStringLiteral("3001"), QStringLiteral("5001"), QStringLiteral("7001"), QStringLiteral("QR-7001"),
                    QStringLiteral("Ann's Teas"), QStringLiteral("MYR"), QStringLiteral("4590"), 1, 0, {},
                    now - d::kHourMs, now - 5 * d::kHourMs, QStringLiteral("TX-88213"), QStringLiteral("shot-5001"),
                    2, 1};
    claims << Claim{QStringLiteral("3001"), QStringLiteral("5002"), QStringLiteral("7002"), QStringLiteral("QR-7002"),
                    QStringLiteral("Ann's Teas"), QStringLiteral("MYR"), QStringLiteral("1200"), 1, 0, {},
                    now + 20 * d::kHourMs, now - d::kHourMs, QStringLiteral("TX-88214"), {}, 1, 0};
    claims << Claim{QStringLiteral("3002"), QStringLiteral("5003"), QStringLiteral("7003"), {},
                    QStringLiteral("Bayu Books"), QStringLiteral("MYR"), QStringLiteral("9900"), 2, 0,
                    QString::fromLatin1(kOtherStaff), now + 2 * d::kHourMs, now - 3 * d::kHourMs, {},
                    QStringLiteral("shot-5003"), 1, 0};
    claims << Claim{QStringLiteral("3002"), QStringLiteral("5004"), QStringLiteral("7004"), QStringLiteral("QR-7004"),
                    QStringLiteral("Bayu Books"), QStringLiteral("MYR"), QStringLiteral("300"), 3, 1,
                    QString::fromLatin1(kOtherStaff), 0, now - 48 * d::kHourMs, QStringLiteral("TX-80001"), {}, 1, 0};
    cases << RiskCase{QStringLiteral("9001"), 1, QStringLiteral("3001"), QStringLiteral("Ann's Teas"), 1,
                      Json{{"refunds_7d", 14}}, 1, {}, {}, now - 2 * d::kHourMs};
    cases << RiskCase{QStringLiteral("9002"), 2, QStringLiteral("100000000000000077"), {}, 3,
                      Json{{"claims_30d", 6}}, 1, {}, {}, now - 6 * d::kHourMs};
    cases << RiskCase{QStringLiteral("9003"), 1, QStringLiteral("3002"), QStringLiteral("Bayu Books"), 4, Json::object(), 2,
                      QString::fromLatin1(kOtherStaff), QStringLiteral("checked"), now - 72 * d::kHourMs};
}

ShopOpsPeer::Claim* ShopOpsPeer::claim(const QString& merchantid, const QString& payid) {
    for (Claim& c : claims) {
        if (c.merchantid == merchantid && c.payid == payid) return &c;
    }
    return nullptr;
}

ShopOpsPeer::RiskCase* ShopOpsPeer::riskCase(const QString& caseid) {
    for (RiskCase& c : cases) {
        if (c.caseid == caseid) return &c;
    }
    return nullptr;
}

QByteArray ShopOpsPeer::screenshot() {
    // A 2 x 2 picture, a real PNG.
    static const QByteArray png = QByteArray::fromHex(
        "89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a73000000114944415478"
        "9c63b8a6a101440c60f21a0020360499aa32756e0000000049454e44ae426082");
    return png;
}

bool ShopOpsPeer::can(const QString& sn, const char* act) const {
    return m_grants.value(sn).acts.contains(QString::fromLatin1(act));
}

SealedReply ShopOpsPeer::stepped(const QString& path, const Json& body, const QString& sn,
                                 const std::function<SealedReply()>& apply) {
    if (!m_auth) return apply();
    return m_auth->authenticatorStep(path, body, sn, apply);
}

SealedReply ShopOpsPeer::home(const QString& sn) const {
    namespace d = shop_ops_peer_detail;
    const Grant g = m_grants.value(sn);
    int open = 0;
    for (const Claim& c : claims) open += c.state != 3 ? 1 : 0;
    int risky = 0;
    for (const RiskCase& c : cases) risky += c.state == 1 ? 1 : 0;
    Json backlog = Json::object();
    if (g.sections.contains(QStringLiteral("qr"))) backlog["qr_pending"] = open;
    if (g.sections.contains(QStringLiteral("risk"))) backlog["risk"] = risky;
    QStringList sections(g.sections.begin(), g.sections.end());
    QStringList acts(g.acts.begin(), g.acts.end());
    sections.sort();
    acts.sort();
    return SealedReply::success(Json{{"sections", d::textList(sections)}, {"acts", d::textList(acts)}, {"backlog", backlog}});
}

SealedReply ShopOpsPeer::qr(const QString& path, const Json& body, const QString& sn) {
    namespace d = shop_ops_peer_detail;
    if (path == QLatin1String("/admin/shop/qr_pending/list")) {
        const qint64 state = d::number(body, "state");
        Json list = Json::array();
        for (const Claim& c : claims) {
            if ((state == 3) == (c.state == 3)) list.push_back(d::claimRow(c));
        }
        return SealedReply::success(list);
    }
    Claim* c = claim(d::text(body, "merchantid"), d::text(body, "payid"));
    if (!c) return d::failure("shop.not_found", QStringLiteral("no such claim"));
    const bool holder = c->assignee == sn;
    if (path == QLatin1String("/admin/shop/qr_pending/detail")) {
        Json row = d::claimRow(*c);
        row["payable"] = toStd(c->payable);
        row["order_state"] = c->state == 3 ? 30 : 20;
        row["method"] = 5;
        row["pay_state"] = c->state == 3 ? 3 : 2;
        row["claim_ms"] = c->createMs;
        row["claim_n"] = c->claimN;
        row["deny_n"] = c->denyN;
        row["store_confirmed"] = false;
        row["has_ref"] = !c->ref.isEmpty();
        row["has_shot"] = !c->shot.isEmpty();
        // Only the holder sees the buyer's proof.
        row["ref"] = holder ? toStd(c->ref) : "";
        row["shot"] = holder ? toStd(c->shot) : "";
        return SealedReply::success(row);
    }
    if (path == QLatin1String("/admin/shop/qr_pending/file")) {
        if (!holder || c->shot.isEmpty() || d::text(body, "key") != c->shot)
            return d::failure("shop.not_found", QStringLiteral("no such file"));
        SealedReply reply = SealedReply::success(Json::object());
        reply.blobs << screenshot();
        return reply;
    }
    if (path == QLatin1String("/admin/shop/qr_pending/claim")) {
        if (!can(sn, "qr_claim")) return d::failure("shop.forbidden", QStringLiteral("not allowed"));
        if (c->state == 3) return d::failure("shop.conflict", QStringLiteral("the claim is closed"));
        if (!c->assignee.isEmpty() && !holder)
            return d::failure("shop.conflict", QStringLiteral("another operator has taken this claim"));
        c->assignee = sn;
        c->state = 2;
        return SealedReply::success(Json::object());
    }
    // The verdict.
    if (!can(sn, "qr_verdict")) return d::failure("shop.forbidden", QStringLiteral("not allowed"));
    const qint64 result = d::number(body, "result");
    if (c->state == 3 || !holder) return d::failure("shop.conflict", QStringLiteral("claim it first"));
    if (result < 1 || result > 2) return d::failure("shop.bad_param", QStringLiteral("no such result"));
    return SealedReply::success(Json::object());
}

SealedReply ShopOpsPeer::risk(const QString& path, const Json& raw, const Json& body, const QString& sn) {
    namespace d = shop_ops_peer_detail;
    if (path == QLatin1String("/admin/shop/risk/list")) {
        if (d::text(body, "what") == QLatin1String("orders"))
            return SealedReply::success(Json{{"items", Json::array()}});
        const qint64 state = d::number(body, "state");
        const qint64 kind = d::number(body, "kind");
        const qint64 from = d::number(body, "cursor");
        Json items = Json::array();
        qint64 index = 0;
        QString next;
        for (const RiskCase& c : cases) {
            if ((state > 0 && c.state != state) || (kind > 0 && c.kind != kind)) continue;
            if (index++ < from) continue;
            if (items.size() == size_t(d::kPageSize)) {
                next = QString::number(index - 1);
                break;
            }
            items.push_back(d::caseRow(c));
        }
        Json page{{"items", items}};
        if (!next.isEmpty()) page["cursor"] = toStd(next);
        return SealedReply::success(page);
    }
    if (!can(sn, "risk_close")) return d::failure("shop.forbidden", QStringLiteral("not allowed"));
    RiskCase* c = riskCase(d::text(body, "caseid"));
    if (!c) return d::failure("shop.not_found", QStringLiteral("no such case"));
    const qint64 state = d::number(body, "state");
    if (state != 2 && state != 3) return d::failure("shop.bad_param", QStringLiteral("no such state"));
    const QString caseid = c->caseid;
    return stepped(path, raw, sn, [this, caseid, state, note = d::text(body, "note"), sn] {
        RiskCase* open = riskCase(caseid);
        if (m_closedFirst.remove(caseid)) {
            open->state = 3;
            open->handlerSn = QString::fromLatin1(kOtherStaff);
        }
        if (open->state != 1) return d::failure("shop.conflict", QStringLiteral("another operator closed this case"));
        open->state = int(state);
        open->note = note;
        open->handlerSn = sn;
        return SealedReply::success(Json::object());
    });
}

SealedReply ShopOpsPeer::answer(const QString& path, const Json& raw, const PeerSession& session) {
    namespace d = shop_ops_peer_detail;
    bodies[path] << raw;
    if (session.guest())
        return SealedReply::failure(ResponseCode::noAuth, QStringLiteral("auth.no_auth"), QStringLiteral("not signed in"));
    // One staff check, the one every staff peer asks.
    if (!m_staff || !m_staff->isStaff(session.sn)) return d::failure("system.permission_denied", QStringLiteral("staff only"));
    const QString section = d::sectionOf(path);
    if (section.isEmpty()) return home(session.sn);
    if (!m_grants.value(session.sn).sections.contains(section))
        return d::failure("system.permission_denied", QStringLiteral("this section is not granted"));
    const Json body = d::withoutStep(raw);
    if (section == QLatin1String("risk")) return risk(path, raw, body, session.sn);
    if (path == QLatin1String("/admin/shop/qr_pending/verdict")) {
        // Refusals before the verification, the verdict itself after it.
        SealedReply check = qr(path, body, session.sn);
        if (check.map.value("state", 0) != 1) return check;
        return stepped(path, raw, session.sn, [this, body] {
            Claim* c = claim(d::text(body, "merchantid"), d::text(body, "payid"));
            c->state = 3;
            c->result = int(d::number(body, "result"));
            return SealedReply::success(Json::object());
        });
    }
    return qr(path, body, session.sn);
}

void ShopOpsPeer::install(TestPeer& api) {
    for (const char* p : shop_ops_peer_detail::kPaths) {
        const QString path = QString::fromLatin1(p);
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            return answer(path, call.body.is_object() ? call.body : Json::object(), call.session);
        });
    }
}

}  // namespace zk::peer
