// The UGC moderators' calls below "/api/v1/admin/ugc/" over UgcPeer, for staff
// with one of the roles 1, 2, 10 and 13 (the evidence and takedowns by author:
// 1 and 13 only). The content types hold each form's ceiling and current
// settings; the review queue is what UgcPeer held back (a review word, a new
// author's first post), the sample queue posts drawn from the published ones.
// Judgements, pins and features change what users read through UgcPeer; a
// post decided meanwhile is "ugc.already_handled", a purged or missing one
// "ugc.gone". Emergency takedowns by ids, target or author start jobs that
// move on the peer's clock; while one runs the pending counts carry
// "ugc_emergency".
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace zk::peer {

class AdminPeer;
class UgcPeer;

class AdminUgcPeer {
public:
    // Whether these roles moderate content (the console and the takedowns).
    static bool moderates(const QList<int>& roles);
    struct Type {
        int code = 0;
        QString name, label, domain;
        QString mode = QStringLiteral("on");
        Json ceiling = Json::object();
        Json current = Json::object();
        QList<int> roles;
    };
    struct Log {
        int action = 0;  // 1 approve, 2 reject, 3 remove, 4 restore, 5 purge, 8 pin, 9 feature, 10 takedown
        qint64 atMs = 0;
        QString operatorSn, reason;
    };
    // How a job ends: finished, after a round of retrying failed posts, or left for manual handling.
    enum class JobEnd { finish, retryThenFinish, manual };
    struct Job {
        QString jobid, ownerSn;
        QStringList postids;  // taken down one every kStepMs from startMs
        qint64 startMs = 0;
        JobEnd end = JobEnd::finish;
        int failN = 0;
    };
    static constexpr qint64 kStepMs = 5'000;
    static constexpr qint64 kRetryMs = 30'000;

    AdminUgcPeer(UgcPeer* ugc, AdminPeer* staff);

    QList<Type> types;
    // Words that hold a post for review (besides wordLevel's review level, 3).
    QStringList holdWords{QStringLiteral("giveaway")};
    std::function<int(const QString& text)> wordLevel;
    bool holdFirstPosts = true;  // an author's first post waits for review
    QSet<QString> sampled;       // published posts drawn for the sample queue
    QHash<QString, int> flags;   // post id -> flag bits
    QHash<QString, QString> sources;  // post id -> why it came to moderation
    QHash<QString, QList<Log>> logs;
    QList<Job> jobs;
    int quota = 20;            // takedowns left; at 0 "ugc.emergency_quota"
    bool busyOnce = false;     // the next evidence read answers "system.busy"
    JobEnd nextJobEnd = JobEnd::finish;
    // Every request body by path.
    QHash<QString, QList<Json>> bodies;

    void install(TestPeer& api);
    // What install does besides the routes: UgcPeer's hold-back and the pending count.
    void hook();
    SealedReply answer(const QString& path, const Json& body, const QString& sn);
    // Comments, reviews, notes and questions with their settings; a few posts drawn for sampling.
    void seedDemo();
    // The job's state, counts and last update at the peer's time (taking its posts down as it goes).
    Json jobJson(Job& job);
    int runningJobs();

private:
    const Type* typeOf(int code) const;
    Json itemJson(const QString& postid) const;
    SealedReply queue(const Json& body) const;
    SealedReply judge(const Json& body, const QString& sn);
    SealedReply pinOrFeature(bool pin, const Json& body, const QString& sn);
    SealedReply evidence(const Json& body);
    SealedReply emergency(const Json& body, const QString& sn);
    bool holdsWord(const QString& content) const;
    void takeDown(const QString& postid, const QString& sn, const QString& reason);

    UgcPeer* m_ugc;
    AdminPeer* m_staff;
    qint64 m_nextJob = 7000;
    QString m_reason;  // the running takedown's reason, logged with each post
};

}  // namespace zk::peer
