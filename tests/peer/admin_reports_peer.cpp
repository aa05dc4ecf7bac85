/*
 * Collects users' reports and lets staff decide them one target at a time. install() wraps the
 * "/report" path so that accepted reports land in open; queue() groups them by target for the
 * staff, and answer() resolves a group by taking all its reports out and noting one decision. What
 * a target type shows and how it is hidden comes from the callbacks in targets, and rolesFor
 * narrows who may decide it. Both are read at each call, so they can be filled before or after
 * install().
 */
#include "peer/admin_reports_peer.h"

#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/news_peer.h"

#include <QSet>

#include <algorithm>

namespace zk::peer {

namespace admin_reports_peer_detail {

// An integer is turned into its decimal text, so a targetid sent as 42 is filed as "42".
QString textAt(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end()) return {};
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    if (it->is_number_integer()) return QString::number(it->get<qint64>());
    return {};
}

// An integer, or a text of one (the shop sends its reason codes as texts); 0 otherwise.
qint64 intAt(const Json& body, const char* key, qint64 fallback = 0) {
    const auto it = body.find(key);
    if (it == body.end()) return fallback;
    if (it->is_number_integer()) return it->get<qint64>();
    if (it->is_number()) return static_cast<qint64>(it->get<double>());
    if (it->is_string()) {
        bool ok = false;
        const qint64 v = QString::fromStdString(it->get<std::string>()).toLongLong(&ok);
        // The whole text must be a number: "7" gives 7, while "7a" or an empty text gives the
        // fallback.
        return ok ? v : fallback;
    }
    return fallback;
}

std::string s(const QString& v) { return v.toStdString(); }

SealedReply refuse(const char* key, const char* message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(message));
}

bool succeeded(const SealedReply& reply) {
    const auto it = reply.map.find("state");
    return it != reply.map.end() && it->is_number() && it->get<double>() >= 1;
}

}  // namespace admin_reports_peer_detail

// Holding one of the listed roles is enough. A type without an entry in rolesFor is open to all
// staff.
void AdminReportsPeer::useShopRoles() {
    rolesFor.insert(19, {AdminPeer::kSuperRole, kShopReviewRole});
    rolesFor.insert(21, {AdminPeer::kSuperRole, kShopReviewRole});
}

// Registers how articles, target type 1, are previewed and hidden. Both callbacks keep the raw
// news pointer and search its articles at each call, so news must outlive this object's use of
// them.
void AdminReportsPeer::useNews(NewsPeer* news) {
    Target t;
    t.describe = [news](const QString& id) {
        for (const NewsPeer::Article& a : news->articles) {
            if (a.newsid == id) return Json{{"preview", a.title.toStdString()}};
        }
        // With no such article nothing is merged into the group, and queue() keeps its empty
        // preview.
        return Json::object();
    };
    t.hide = [news](const QString& id) {
        for (NewsPeer::Article& a : news->articles) {
            if (a.newsid != id) continue;
            a.state = 4;  // hidden: out of the feed and the author page
            return true;
        }
        return false;
    };
    targets.insert(1, std::move(t));
}

void AdminReportsPeer::file(Report report) { open.append(std::move(report)); }

// Staff membership comes first, then the type's roles. For type 19 after useShopRoles(), roles
// {10} fail and {1} pass; an entry with an empty role list would let nobody decide.
bool AdminReportsPeer::mayDecide(const QString& sn, qint64 targettype) const {
    if (!m_staff || !m_staff->isStaff(sn)) return false;
    const auto it = rolesFor.constFind(targettype);
    if (it == rolesFor.constEnd()) return true;
    const QList<int> held = m_staff->rolesOf(sn);
    return std::any_of(it->begin(), it->end(), [&](int role) { return held.contains(role); });
}

// Builds one page of groups, ordered by each target's first report. A page is counted in groups
// and not in reports: with 45 targets and size 20, page 3 holds the last 5.
Json AdminReportsPeer::queue(const QString& sn, qint64 page, qint64 size) const {
    namespace d = admin_reports_peer_detail;
    QStringList order;
    // The pointers lead into open, which must not change while they are in use; this method only
    // reads it.
    QHash<QString, QList<const Report*>> byTarget;
    for (const Report& r : open) {
        // The type is part of the key because ids of different types may be equal: "1:77" and
        // "2:77" are two groups.
        const QString key = QString::number(r.targettype) + QLatin1Char(':') + r.targetid;
        if (!byTarget.contains(key)) order << key;
        byTarget[key].append(&r);
    }
    Json out = Json::array();
    for (qint64 i = (page - 1) * size; i < std::min<qint64>(order.size(), page * size); ++i) {
        const QList<const Report*>& list = byTarget[order[int(i)]];
        const Report& first = *list.first();
        Json g{{"targettype", first.targettype}, {"targetid", d::s(first.targetid)}, {"count", list.size()}};
        Json reasons = Json::array(), details = Json::array(), evidence = Json::array();
        QSet<qint64> seen;
        for (const Report* r : list) {
            // Reasons are listed once each in the order they first came, while details and
            // evidence keep an entry per report that has one. Reports with reasons 5, 1, 5 give
            // [5, 1] and a count of 3.
            if (!seen.contains(r->reason)) reasons.push_back(r->reason);
            seen.insert(r->reason);
            if (!r->detail.isEmpty()) details.push_back(d::s(r->detail));
            if (!r->evidence.isEmpty()) evidence.push_back(d::s(r->evidence));
        }
        g["reasons"] = reasons;
        g["details"] = details;
        g["evidence"] = evidence;
        g["preview"] = "";
        const auto t = targets.constFind(first.targettype);
        if (t != targets.constEnd() && t->describe) {
            const Json more = t->describe(first.targetid);
            if (more.is_object()) {
                // Fields from describe() overwrite those already set, so a callback can replace
                // the empty preview or any other field of the group.
                for (auto it = more.begin(); it != more.end(); ++it) g[it.key()] = it.value();
            }
        }
        // A group this admin may not decide comes without what its reporters wrote.
        if (!mayDecide(sn, first.targettype)) {
            // This has to come after the merge, or the preview from describe() would be back in
            // the group. The count and the reasons stay visible.
            g["can_handle"] = false;
            g["details"] = Json::array();
            g["evidence"] = Json::array();
            g["preview"] = "";
        }
        out.push_back(std::move(g));
    }
    return out;
}

// Serves the queue and the decisions. The body is recorded before the staff check, so refused
// calls are kept in bodies too.
SealedReply AdminReportsPeer::answer(const QString& path, const Json& raw, const PeerSession& session) {
    namespace d = admin_reports_peer_detail;
    const Json body = raw.is_object() ? raw : Json::object();
    bodies[path].append(body);
    if (auto refusal = staffRefusal(m_staff, session)) return *refusal;
    if (path == QLatin1String("/admin/report/queue")) {
        const qint64 page = std::max<qint64>(1, d::intAt(body, "page", 1));
        const qint64 size = std::clamp<qint64>(d::intAt(body, "size", 20), 1, 100);
        return SealedReply::success(queue(session.sn, page, size));
    }
    const auto type = body.find("targettype");
    const auto id = body.find("targetid");
    const auto upheld = body.find("upheld");
    const auto result = body.find("result");
    // Types are strict here, unlike in intAt(): a targettype sent as the text "1" or a numeric
    // targetid is refused.
    if (type == body.end() || !type->is_number_integer() || id == body.end() || !id->is_string() ||
        upheld == body.end() || !upheld->is_boolean() || result == body.end() || !result->is_string())
        return d::refuse("system.bad_param", "targettype, targetid, upheld and result are needed.");
    const qint64 targettype = type->get<qint64>();
    const QString targetid = QString::fromStdString(id->get<std::string>());
    // Checked again although queue() marks such groups, since a client can send a decision for any
    // target. It comes before the authenticator step, so no code is asked for a decision that
    // would be refused anyway.
    if (!mayDecide(session.sn, targettype)) return d::refuse("system.permission_denied", "Not your reports to decide.");
    // Holds copies of all it needs from the request, so it does not depend on body when it runs.
    // Nothing is taken from open until then.
    const auto decide = [this, targettype, targetid, session, upheld = upheld->get<bool>(),
                         result = QString::fromStdString(result->get<std::string>())]() -> SealedReply {
        const auto before = open.size();
        open.removeIf([&](const Report& r) { return r.targettype == targettype && r.targetid == targetid; });
        const int taken = int(before - open.size());
        // Finding nothing to take means the group was decided before, or never reported. This
        // keeps a repeated request from adding a second decision or hiding the target again.
        if (taken == 0) return admin_reports_peer_detail::refuse("news.already_handled", "These reports were decided already.");
        // One decision stands for the whole group: two reports on an article give a single entry
        // with a count of 2.
        decisions.append({targettype, targetid, upheld, result, session.sn, taken});
        const auto t = targets.constFind(targettype);
        // The target is hidden only when the reports are upheld. A type without a hide callback
        // still has its decision recorded.
        if (upheld && t != targets.constEnd() && t->hide) t->hide(targetid);
        return SealedReply::success(Json::object());
    };
    // Without an AuthPeer the decision is made at once; with one, authenticatorStep() is handed
    // decide along with the request as it came in.
    if (!m_auth) return decide();
    return m_auth->authenticatorStep(path, raw, session.sn, decide);
}

void AdminReportsPeer::install(TestPeer& api) {
    namespace d = admin_reports_peer_detail;
    for (const char* path : {"/admin/report/queue", "/admin/report/resolve"}) {
        const QString p = QString::fromLatin1(path);
        api.onSealedCall(QStringLiteral("/api/v1") + p,
                         [this, p](const SealedCall& call) { return answer(p, call.body, call.session); });
    }
    const QString report = QStringLiteral("/api/v1/report");
    // The handler found now is the one wrapped, so a peer serving "/report" must be installed
    // before this one; otherwise a plain success is answered.
    api.onSealedCall(report, [this, next = api.sealedHandlerOf(report)](const SealedCall& call) {
        SealedReply reply = next ? next(call) : SealedReply::success(Json::object());
        const Json& body = call.body.is_object() ? call.body : Json::object();
        // A report is filed only if the wrapped handler accepted it and it names a target, so
        // refused reports never reach the queue.
        if (d::succeeded(reply) && !d::textAt(body, "targetid").isEmpty()) {
            file({d::intAt(body, "targettype"), d::textAt(body, "targetid"), d::intAt(body, "reason"),
                  d::textAt(body, "detail"), d::textAt(body, "evidenceurl"), call.session.sn});
        }
        return reply;
    });
}

// Files sample reports for the ids given and returns a line of text on each target. An empty id
// skips its part, and value() gives an empty text when newsids has fewer than two entries.
QStringList AdminReportsPeer::seedDemo(const QStringList& newsids, const QString& postid, const QString& productid) {
    const QString a = QStringLiteral("100000000000000042"), b = QStringLiteral("100000000000000043");
    const QString first = newsids.value(0), second = newsids.value(1);
    QStringList lines;
    if (!first.isEmpty()) {
        // Two reporters on one article make a single group with a count of 2 and reasons [5, 1].
        // queue() hands the evidence links on exactly as they are filed here.
        file({1, first, 5, QStringLiteral("The figures in the second paragraph are made up."),
              QStringLiteral("javascript:alert(document.cookie)"), a});
        file({1, first, 1, QStringLiteral("Advertising in disguise."), QStringLiteral("file:///etc/passwd"), b});
        lines << QStringLiteral("reports: news %1 reported twice (a \"javascript:\" and a \"file:\" link)").arg(first);
    }
    if (!second.isEmpty()) {
        file({1, second, 6, QStringLiteral("Copied from our site without leave."),
              QStringLiteral("https://example.com/original-article"), a});
        lines << QStringLiteral("reports: news %1 with an https link").arg(second);
    }
    if (!postid.isEmpty()) {
        file({2, postid, 8, QStringLiteral("[sn:1024] I only quoted the store's own notice."), {}, b});
        lines << QStringLiteral("reports: an appeal on post %1").arg(postid);
    }
    if (!productid.isEmpty()) {
        // The limit to shop reviewers applies once useShopRoles() has been called; until then any
        // staff account may decide type 19.
        file({19, productid, 7, QStringLiteral("The picture shows another product."), {}, a});
        lines << QStringLiteral("reports: product %1, decided by shop reviewers only (role %2)")
                     .arg(productid)
                     .arg(kShopReviewRole);
    }
    return lines;
}

}  // namespace zk::peer
