// What the server says about the user content under one target: per kind of
// content ("review", "comment", "note", "rant", "qa") whether it is shown,
// open or closed, what the account may do, the rating summary, the owner's
// part and the limits and switches of each kind. Immutable values; a change
// is a new copy.
#pragma once

#include "core/json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

enum class UgcAreaState { hidden, open, closed };

// Only the exact texts "open" and "closed"; anything else is hidden.
UgcAreaState ugcAreaStateOf(const Json& value);

struct UgcTag {
    QString id;
    QString name;
    int count = 0;

    // "count" when the key is there (even null), else "n".
    static UgcTag fromJson(const Json& m);
    bool operator==(const UgcTag&) const = default;
};

struct UgcMediaLimit {
    int maxCount = 0;
    qint64 maxBytes = 0;
    int maxSeconds = 0;

    static UgcMediaLimit fromJson(const Json& m);
    bool operator==(const UgcMediaLimit&) const = default;
};

struct UgcRating {
    QString avg;
    QString smoothed;  // "" when the server has none
    int n = 0;
    QList<int> dist = {0, 0, 0, 0, 0};  // element i counts the ratings of i + 1 stars
    QMap<QString, QString> dims;        // average per rating dimension
    QList<UgcTag> tags;

    static UgcRating fromJson(const Json& m);
    // smoothed when set, else avg.
    QString shown() const { return smoothed.isEmpty() ? avg : smoothed; }
    // shown as a number; 0 when it is not one.
    double value() const;
};

// Rights of the account over the target's content.
struct UgcOwnerView {
    enum Perm : int {
        owner = 1,
        switchKinds = 2,
        deleteOthers = 4,
        pinPosts = 8,
        openStats = 16,
        blockAuthors = 32,
    };

    int perms = 0;
    QMap<QString, bool> switches;  // per kind key the owner can switch

    static UgcOwnerView fromJson(const Json& m);
    bool can(Perm p) const { return (perms & p) != 0; }
};

struct UgcFormArea {
    UgcAreaState state = UgcAreaState::hidden;
    QString reason;
    bool canPost = false;
    QString postHint;  // server key of why the account may not post
    bool hostCheck = false;
    int count = 0;
    bool hasCount = false;  // "count" was in the map, even as null
    int mine = 0;
    QList<UgcTag> tags;

    static UgcFormArea fromJson(const Json& m);
    UgcFormArea copyWith(int newCount, std::optional<int> newMine = std::nullopt) const;
    // Open, and the account may post or the host decides.
    bool canEnter() const { return state == UgcAreaState::open && (canPost || hostCheck); }
};

struct UgcCaps {
    int textMin = 0;
    int textMax = 500;
    bool textRequired = false;
    int replyMode = 0;  // 0 no replies, 1 users reply, 2 only the owner answers, once per post
    int replyMax = 0;
    int anon = 0;  // 0 not offered; above 0 offered (the value picks the composer's hint)
    bool stars = false;
    QStringList dims;
    QMap<QString, UgcMediaLimit> media;  // "image", "video", "voice"
    int maxTags = 0;
    bool like = false;
    QString likeLabel = QStringLiteral("like");
    bool likeDown = false;
    QStringList sorts;
    QStringList filters;
    bool followup = false;
    int followupDays = 0;
    QMap<QString, UgcMediaLimit> followupMedia;
    int editMinutes = 0;
    bool deleteSelf = false;
    bool deleteOwner = false;
    bool deleteAppeal = false;
    bool pinOwner = false;
    int pinMax = 0;
    bool quote = false;
    bool ownerClosable = false;
    bool mention = false;
    int mentionMax = 0;
    bool emoji = true;
    bool links = false;
    bool editStars = false;
    bool isPublic = true;
    QString reasonDict;
    int who = 0;

    static UgcCaps fromJson(const Json& m);
    // The same limits with the follow-up's media in place of the post's.
    UgcCaps forFollowup() const;
    bool hasMedia() const { return !media.isEmpty(); }
    // Mentions are offered only when on and at least one is allowed.
    bool mentionsOffered() const { return mention && mentionMax > 0; }
};

struct UgcAreaData {
    int type = 0;
    QString target;
    QMap<QString, UgcFormArea> forms;
    std::optional<UgcRating> rating;
    std::optional<UgcOwnerView> owner;
    QMap<QString, UgcCaps> caps;
    QString mediaBase;

    static UgcAreaData fromJson(const Json& m);
    // The placeholder of a target the server sent nothing for.
    static UgcAreaData hiddenOf(int type, QString target);

    // The kind's form area, or the hidden default.
    UgcFormArea form(const QString& kind) const { return forms.value(kind); }
    // The kind's capabilities, or the defaults.
    UgcCaps capsOf(const QString& kind) const { return caps.value(kind); }
    UgcAreaData withForm(const QString& kind, UgcFormArea formArea) const;
    // The form's tags when it has any, else the rating's.
    QList<UgcTag> hotTags(const QString& kind) const;
    bool isOwner() const { return owner && owner->can(UgcOwnerView::owner); }
};

}  // namespace zk
