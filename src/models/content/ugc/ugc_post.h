// Single posts and the lists they arrive in: a post with its author, media,
// marked ranges and quote; a page of posts; a page of blocked or muted users;
// a post's edit history; mention candidates; a target's statistics. Built
// from server replies by readers that never throw.
#pragma once

#include "core/json.h"
#include "models/content/ugc/ugc_area.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace zk {

// The kind key of a form number: 3 and 7 are reviews, 4 notes, 5 and 6
// questions and answers, everything else (1 comment, 2 reply) comments.
QString ugcKindOfForm(int form);

struct UgcAuthor {
    QString userid;
    QString sn;
    QString name;
    QString avatar;
    bool anon = false;
    bool gone = false;
    QString account;  // for anonymous posts, a label the viewer may see

    static UgcAuthor fromJson(const Json& m);
    bool operator==(const UgcAuthor&) const = default;
};

struct UgcMedia {
    QString kind;  // "image", "video" or "voice"
    QString key;
    QString url;    // display address when the server gives one; never sent
    QString thumb;  // key or address of the preview
    int w = 0;
    int h = 0;
    int sec = 0;
    qint64 bytes = 0;
    QList<int> wave;  // loudness levels 0..255 of a voice clip

    static UgcMedia fromJson(const Json& m);
    // What a request carries: "kind", "key", then the set ones of "thumb",
    // "w", "h", "sec", "bytes", "wave".
    Json toRequest() const;
    bool isImage() const { return kind == QLatin1String("image"); }
    bool isVideo() const { return kind == QLatin1String("video"); }
    bool isVoice() const { return kind == QLatin1String("voice"); }
    bool operator==(const UgcMedia&) const = default;
};

// A marked range of a post's content, counted in code points.
struct UgcRichSeg {
    QString t;  // "mention" or "link"
    int at = -1;
    int len = 0;
    QString uid;
    QString url;

    static UgcRichSeg fromJson(const Json& m);
    bool isMention() const { return t == QLatin1String("mention"); }
    bool operator==(const UgcRichSeg&) const = default;
};

size_t qHash(const UgcRichSeg& seg, size_t seed = 0) noexcept;

// Only the mention segments, each as "t", "at", "len", "uid".
Json ugcMentionSegments(const QList<UgcRichSeg>& rich);

struct UgcQuote {
    QString postid;
    QString name;
    QString text;
    bool anon = false;
    bool gone = false;
    bool deleted = false;
    bool muted = false;  // the viewer muted the quoted author

    static UgcQuote fromJson(const Json& m);
    UgcAuthor author() const;
};

// What UgcPost::copyWith changes; an unset member keeps the old value.
struct UgcPostChange;

struct UgcPost {
    QString postid;
    int type = 0;
    QString target;
    int form = 1;
    QString root;     // "" for a top post
    QString replyTo;  // "" when the post answers none
    QString replyName;
    UgcAuthor author;
    bool byOwner = false;
    QString content;
    QList<UgcMedia> media;
    int stars = 0;            // 0..5
    QMap<QString, int> dims;  // 0..5 per rating dimension
    QList<UgcTag> tags;
    QMap<QString, QString> attrs;
    int likes = 0;
    int dislikes = 0;
    bool liked = false;
    int vote = 0;  // -1..1, the account's vote on a note
    int replies = 0;
    QList<UgcPost> preview;
    int pinned = 0;  // 0 no, 1 by the owner, 2 by operations staff
    bool featured = false;
    std::shared_ptr<const UgcPost> followup;
    std::shared_ptr<const UgcPost> ownerReply;
    std::optional<UgcQuote> quote;
    QList<UgcRichSeg> rich;
    int editCount = 0;
    qint64 editedMs = 0;
    qint64 createMs = 0;
    bool deleted = false;
    bool mine = false;
    int state = 0;  // 2: waits for review

    static constexpr int kPendingState = 2;

    static UgcPost fromJson(const Json& m);
    QString kind() const { return ugcKindOfForm(form); }
    bool pending() const { return state == kPendingState; }

    UgcPost copyWith(const UgcPostChange& change) const;
    // The copy shown after the author edited it: text, media and ranges of
    // newer; its stars and edit time when set; the larger edit count, or one more.
    UgcPost edited(const UgcPost& newer) const;
    // None before the epoch's first millisecond.
    std::optional<QDateTime> createTime() const;
};

struct UgcPostChange {
    std::optional<QString> content;
    std::optional<bool> deleted;
    std::optional<int> dislikes;
    std::optional<UgcPost> followup;
    std::optional<bool> liked;
    std::optional<int> likes;
    std::optional<QList<UgcMedia>> media;
    std::optional<UgcPost> ownerReply;
    std::optional<int> replies;
    std::optional<int> vote;
};

struct UgcPage {
    QList<UgcPost> items;
    QString cursor;  // "" at the end
    QString sort;
    std::optional<UgcAreaData> area;

    static UgcPage fromJson(const Json& m);
};

enum class UgcRelKind { block, mute };

struct UgcRelItem {
    QString userid;
    QString sn;
    QString name;
    QString avatar;
    bool gone = false;
    QString ref;  // how a gone account is named

    static UgcRelItem fromJson(const Json& m);
    // "ref:" and the ref for a gone account, else the userid.
    QString id() const;
    UgcAuthor author() const;
};

struct UgcRelPage {
    QList<UgcRelItem> items;
    QString cursor;

    static UgcRelPage fromJson(const Json& m);
};

struct UgcHistoryEntry {
    QString content;
    int stars = 0;
    qint64 editMs = 0;

    static UgcHistoryEntry fromJson(const Json& m);
};

struct UgcMentionCandidate {
    QString userid;
    QString sn;
    QString name;
    QString avatar;

    static UgcMentionCandidate fromJson(const Json& m);
    UgcAuthor author() const;
};

struct UgcStatDist {
    QString id;
    QString name;
    int count = 0;

    static UgcStatDist fromJson(const Json& m);
};

struct UgcStatPoint {
    qint64 dayMs = 0;
    std::optional<qint64> posts;
    QString avg;
    QString smoothed;

    static UgcStatPoint fromJson(const Json& m);
    // smoothed when set, else avg, as a number; none when it is not one.
    std::optional<double> score() const;
};

struct UgcStats {
    QList<UgcStatPoint> series;
    // An absent total stays none, apart from a reported 0.
    std::optional<qint64> comments;
    std::optional<qint64> reviews;
    std::optional<qint64> followups;
    std::optional<qint64> notes;
    std::optional<qint64> rants;
    std::optional<UgcRating> rating;
    QList<UgcStatDist> tags;
    QList<UgcStatDist> rantReasons;
    std::optional<qint64> windowPosts;
    std::optional<qint64> windowReviews;
    std::optional<qint64> windowRants;

    static UgcStats fromJson(const Json& m);
};

}  // namespace zk
