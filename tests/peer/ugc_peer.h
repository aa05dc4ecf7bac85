// User content of the test server, below "/api/v1/ugc/" and the shared
// "/report" (target type 2, a post; other target types go on to the handler
// installed before): areas per type and target with the state, capabilities,
// rating and owner view of each kind; posts in two-level threads with likes,
// note votes, pins, edits and their history, a follow-up held for review,
// owner replies, mentions and quotes; mutes and blocks per account; rants
// with reasons of the "ugc_rant_reason" dictionary; 90 days of statistics;
// batch reviews of the caller's delivered orders, one per line and store.
// Scripts: a sensitive word ("ugc.sensitive"), lost media ("ugc.media_lost"),
// a kind closed on the next post ("ugc.closed"), refused paths, latency, and
// an author who answers a new news comment after a delay.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zk::peer {

class DataPeer;

class UgcPeer {
public:
    static constexpr int kPageSize = 20;
    static constexpr int kReplyPage = 10;
    static constexpr int kNewsType = 1;
    static constexpr int kStoreType = 17;
    static constexpr int kProductType = 19;
    static constexpr const char* kReasonDict = "ugc_rant_reason";

    struct Account {
        QString sn;  // also the userid
        QString name;
        QString avatar;
    };
    struct Area {
        int type = 0;
        QString target;
        QString ownerSn;
        QMap<QString, QString> states;  // kind -> "open", "closed"; an absent kind is hidden
        QMap<QString, Json> caps;       // kind -> capabilities as the server sends them
    };
    struct Edit {
        QString content;
        int stars = 0;
        qint64 editMs = 0;
    };
    struct Post {
        QString postid;
        int type = 0;
        QString target;
        int form = 1;
        QString root, replyTo;
        QString authorSn;
        bool anon = false;
        QString content;
        Json media = Json::array();
        int stars = 0;
        Json dims = Json::object();
        QStringList tags;
        Json attrs = Json::object();
        QSet<QString> likers, dislikers;
        QHash<QString, int> votes;
        int pinned = 0;
        bool featured = false;
        QString followupId, ownerReplyId, quoteId;
        Json rich = Json::array();
        QList<Edit> history;
        qint64 createMs = 0, editedMs = 0;
        bool deleted = false;
        int state = 1;  // 2: held for review
        QString sourceRef, sourceSub;
    };
    struct Rel {
        QString ownerSn;  // who muted or blocked
        QString userid;
        qint64 atMs = 0;
    };
    // One line of a delivered order, as the batch checks it.
    struct OrderLine {
        QString merchantid, productid, lineid;
    };

    UgcPeer();
    ~UgcPeer();

    // Neighbours, all optional.
    std::function<qint64()> nowMs;  // the wall clock when unset
    // The accounts mentions are searched over and authors are named from
    // (besides the seeded authors).
    std::function<QList<Account>()> accounts;
    // One account by its sn, for names the list above does not hold.
    std::function<std::optional<Account>(const QString& sn)> lookup;
    // Whether a stored file key is usable; every key is when unset.
    std::function<bool(const QString& key)> mediaExists;
    // The bytes of a stored public file, served below the peer's "/dev/ugc/media/".
    std::function<std::optional<QByteArray>(const QString& key)> mediaBytes;
    // The media base the areas name, ending in "/"; "" for the peer's own "/dev/ugc/media/",
    // which is plain http: the app shows no pictures from there, only from an https host.
    QString mediaBase;
    // The seeded reviews' pictures by key, to be served below mediaBase.
    QHash<QString, QByteArray> seededPictures;
    // The lines of sn's delivered order that sourceRef names; none when it names none.
    std::function<std::optional<QList<OrderLine>>(const QString& sn, const QString& sourceRef)> deliveredLines;
    // Keeps a seeded author's account picture where the app's avatars come from (the file area's
    // avatar of that sn); gives its file key, which the author then carries. Unset: the seeded
    // authors have no picture.
    std::function<QString(const QString& sn, const QByteArray& png)> keepAvatar;
    // The owner of a target (stores and products: the merchant's owner).
    std::function<QString(int type, const QString& target)> ownerOf;

    // Scripts.
    QString sensitiveWord = QStringLiteral("forbidden");
    bool mediaLost = false;     // every post with media answers "ugc.media_lost"
    QSet<QString> closeOnPost;  // kinds closed when the next post of them comes ("ugc.closed")
    QSet<QString> refusePaths;  // paths answered "ugc.not_allowed"
    bool holdFollowups = true;  // follow-ups wait for review (state 2)
    // When it answers true for a new post or review, the post waits for review (state 2); the moderators'
    // peer sets it.
    std::function<bool(const Post&)> holdBack;
    int latencyMs = 0;
    int answerAfterMs = -1;  // >= 0: an author answers a new news comment after that long
    QString answererSn;      // the answering author; the first seeded one when ""

    QList<Post> posts;
    QHash<QString, Area> areas;  // by "type|target"
    QList<Rel> mutes, blocks;
    QHash<QString, int> rants;  // "type|target|sn" -> reason
    QList<Json> reports;
    QList<Account> authors;  // the seeded authors
    // What was asked, per path.
    int posted(const QString& path) const { return m_posts.value(path); }

    // The posts of a kind under a target as its area counts them for viewer: the
    // visible roots (not deleted, not held for another's review, not by an author the viewer muted).
    int count(int type, const QString& target, const QString& kind, const QString& viewer) const;
    // The area of a target, made with the defaults of its type on first use;
    // none for a type that carries no user content.
    Area* area(int type, const QString& target);
    // The reasons offered for rants (code, name per language).
    void putReasons(DataPeer& data) const;

    // Six authors (with pictures through keepAvatar); reviews with stars, tags and pictures on the
    // store and its products; threads under the news targets. The lines to print.
    QStringList seedDemo(const QString& store, const QStringList& products, const QStringList& newsTargets);
    // What a new account finds: two muted authors.
    void seedAccount(const QString& sn);

    void install(TestPeer& api);
    SealedReply answer(const QString& path, const SealedCall& call);

    // For the moderators' peer: a post by id (deleted ones too), and a post as staff read it (the
    // author's account named also for an anonymous post).
    Post* find(const QString& postid) { return post(postid); }
    Json staffJson(const Post& p) const;
    qint64 clock() const { return now(); }

private:
    qint64 now() const;
    std::optional<Account> accountOf(const QString& sn) const;
    Post* post(const QString& postid);
    const Post* post(const QString& postid) const;
    QString kindOf(int form) const;
    Json capsOf(const Area& a, const QString& kind) const;
    bool muted(const QString& viewer, const QString& author) const;
    bool blocked(const Area& a, const QString& author) const;
    bool visible(const Post& p, const QString& viewer) const;
    Json areaJson(const Area& a, const QString& viewer) const;
    Json postJson(const Post& p, const QString& viewer, int preview) const;
    Json authorJson(const Post& p, const QString& viewer) const;
    QString newId();
    // The content checks of a post; "" when it passes.
    QString refusal(const Area& a, const QString& kind, const QString& content, const Json& media, bool reply,
                    bool mayBeEmpty = false) const;
    // The posted files of media below the media base (keys, and thumbs that are keys).
    void serveMedia(const Json& media);
    // A drawn picture below "/dev/ugc/" (review photos).
    void servePicture(const QString& name, const QColor& colour, const QString& label, int w, int h);
    void scheduleAnswer(const QString& postid);

    SealedReply areaCall(const Json& body, const QString& sn);
    SealedReply list(const Json& body, const QString& sn);
    SealedReply replies(const Json& body, const QString& sn);
    SealedReply create(const Json& body, const QString& sn);
    SealedReply edit(const Json& body, const QString& sn);
    SealedReply followup(const Json& body, const QString& sn);
    SealedReply remove(const Json& body, const QString& sn);
    SealedReply like(const Json& body, const QString& sn);
    SealedReply vote(const Json& body, const QString& sn);
    SealedReply pin(const Json& body, const QString& sn);
    SealedReply report(const Json& body, const QString& sn);
    SealedReply addRel(bool block, const Json& body, const QString& sn);
    SealedReply delRel(bool block, const Json& body, const QString& sn);
    SealedReply rels(bool block, const Json& body, const QString& sn) const;
    SealedReply mentions(const Json& body, const QString& sn) const;
    SealedReply tags(const Json& body) const;
    SealedReply history(const Json& body) const;
    SealedReply rant(const Json& body, const QString& sn);
    SealedReply setSwitch(const Json& body, const QString& sn);
    SealedReply stats(const Json& body) const;
    SealedReply batch(const Json& body, const QString& sn);
    SealedReply reviewed(const Json& body, const QString& sn) const;

    QHash<QString, int> m_posts;
    qint64 m_nextId = 1000;
    QString mediaBaseShown() const;
    QString m_base;                      // the peer's address, for the seeded pictures
    std::unique_ptr<QObject> m_context;  // owns the scripted answers' timers
    TestPeer* m_api = nullptr;
};

}  // namespace zk::peer
