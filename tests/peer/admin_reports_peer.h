// The user reports as staff decide them ("/api/v1/admin/report/queue",
// "/admin/report/resolve"), for staff of AdminPeer only. Every report users
// file through "/report" that the target's own handler took is kept, and the
// queue groups the open ones by target in the order they came: the count, the
// reasons, the reporters' details and evidence links, and the target's
// preview. Some target types are decided only by some roles: the others see
// such a group with "can_handle" false and are refused its decision. An
// upheld report hides its target (a news article leaves the feed); a second
// decision on a group is "news.already_handled". The decision asks for the
// authenticator step when an AuthPeer is given.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zk::peer {

class AdminPeer;
class AuthPeer;
class NewsPeer;

class AdminReportsPeer {
public:
    // The role that decides reports on shop products and catalogue entries (besides the super administrator).
    static constexpr int kShopReviewRole = 14;

    explicit AdminReportsPeer(AdminPeer* staff, AuthPeer* auth = nullptr) : m_staff(staff), m_auth(auth) {}

    struct Report {
        qint64 targettype = 0;
        QString targetid;
        qint64 reason = 0;
        QString detail, evidence;
        QString sn;  // who filed it
    };
    struct Decision {
        qint64 targettype = 0;
        QString targetid;
        bool upheld = false;
        QString result;
        QString sn;  // who decided
        int reports = 0;
    };
    // What the queue shows of a target and what an upheld report does to it.
    struct Target {
        // Fields merged into the target's group: "preview", and for a post "form", "type", "host_title", ...
        std::function<Json(const QString& id)> describe;
        // Takes the target out of sight; false when there is no such target.
        std::function<bool(const QString& id)> hide;
    };

    QList<Report> open;  // not decided yet, in the order they came
    QList<Decision> decisions;
    // Every request body by path (without "/api/v1").
    QHash<QString, QList<Json>> bodies;
    // Target type -> the roles that may decide it; a type not listed is every staff member's.
    QHash<qint64, QList<int>> rolesFor;
    QHash<qint64, Target> targets;

    AdminReportsPeer(const AdminReportsPeer&) = delete;
    AdminReportsPeer& operator=(const AdminReportsPeer&) = delete;

    // Products and catalogue entries to the shop reviewers.
    void useShopRoles();
    // News articles: their titles, and an upheld report takes the article out of the feed.
    void useNews(NewsPeer* news);
    void file(Report report);
    // Whether sn may decide reports on targets of this type.
    bool mayDecide(const QString& sn, qint64 targettype) const;
    Json queue(const QString& sn, qint64 page, qint64 size) const;

    SealedReply answer(const QString& path, const Json& body, const PeerSession& session);
    // After every handler of "/report": it takes what they took.
    void install(TestPeer& api);

    // The demo's reports: two on the first news article (one with a "javascript:" and one with a
    // "file:" link), one on a second article with an https link, an appeal on the post, and one on
    // the product, which only the shop reviewers decide. Lines to print.
    QStringList seedDemo(const QStringList& newsids, const QString& postid, const QString& productid);

private:
    AdminPeer* m_staff;
    AuthPeer* m_auth;
};

}  // namespace zk::peer
