// What the UGC moderators' console reads and sends: a post as moderators see
// it, a content type's ceiling and current settings, an emergency takedown
// job and its reply, typed id lists, and the request bodies. Readers never
// throw: odd values read as 0, "" or empty maps.
#pragma once

#include "core/json.h"
#include "models/content/ugc/ugc_post.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace zk {

// The canonical form of a typed post or object id: 1 to 40 ASCII digits and
// nothing else, leading zeros dropped, at most 18446744073709551615; none
// for anything else, all zeros included. Callers trim first.
std::optional<QString> adminUgcNormId(const QString& text);

// An integer from a JSON value: a number truncated toward zero, anything
// else read from its text as a decimal integer, 0 when that fails.
qint64 adminUgcNum(const Json& value);

// Bits of AdminUgcItem::flags.
namespace AdminUgcFlag {
inline constexpr int soft = 0x1;
inline constexpr int media = 0x2;
inline constexpr int misleading = 0x4;
inline constexpr int risk = 0x10;
// Soft, media or risk: a published post may be passed from sampling.
inline constexpr int samplePass = soft | media | risk;
}  // namespace AdminUgcFlag

struct AdminUgcItem {
    UgcPost post;
    QString typeName;
    QString typeLabel;
    QString mediaBase;
    QString sourceRef;  // what brought the post to moderation
    QString sourceSub;
    double weight = 0;
    qint64 flags = 0;
    qint64 reports = 0;

    static AdminUgcItem fromJson(const Json& m);
};

struct AdminUgcType {
    int code = 0;
    QString name;
    QString label;
    QString domain;
    QString mode = QStringLiteral("on");  // "on", "off" or "readonly"
    // Form key ("comment", "review", ...) to its settings map, in received order.
    Json ceiling = Json::object();
    Json current = Json::object();
    QList<int> roles;

    static AdminUgcType fromJson(const Json& m);
    // The form keys of both sides, each once: comment, review, note, qa, rant, then the others by text.
    QStringList forms() const;
    // The current setting of a form along a dotted path; null when the form is
    // missing or the path runs past a leaf.
    Json currentCap(const QString& form, const QString& path) const;
};

struct AdminUgcJob {
    qint64 state = 0;
    qint64 doneN = 0;
    qint64 failN = 0;
    qint64 updateMs = 0;

    static AdminUgcJob fromJson(const Json& m);
};

struct AdminUgcQueuePage {
    QList<AdminUgcItem> items;
    QString cursor;  // "": no further page
};

// "kind", then "type" and "form" when above 0, "cursor" when set, "limit" 20.
Json adminUgcQueueBody(const QString& cursor, int form, bool sample, int type);
// A queue reply; each item gets the reply's "media_base" unless it carries its own.
AdminUgcQueuePage adminUgcQueuePage(const Json& value);
// "type", "target", "postid" of a post, the start of every decision's body.
Json adminUgcPostRef(const UgcPost& post);

// The body of an emergency takedown: "mode", then the mode's own keys, then the trimmed "reason".
Json adminUgcEmergencyBody(const QString& mode, const QStringList& postIds, const QString& reason, const QString& sn,
                           const QString& target, int type, bool withReplies);

inline constexpr int kAdminUgcMaxPostIds = 100;
inline constexpr int kAdminUgcMaxReason = 500;

// A typed list of post ids, split at white space, commas and semicolons
// (their full-width and ideographic forms too).
struct AdminUgcPostIds {
    QStringList ids;  // normalised, each once, in order of first appearance
    int bad = 0;      // 1-based position of the first invalid piece; 0 when all are valid

    static AdminUgcPostIds parse(const QString& text);
    bool ok() const { return bad == 0 && !ids.isEmpty() && ids.size() <= kAdminUgcMaxPostIds; }
};

// Code points of the reason after trimming; a reason is fine at 1 to 500.
int adminUgcReasonLength(const QString& reason);
inline bool adminUgcReasonOk(const QString& reason) {
    const int n = adminUgcReasonLength(reason);
    return n >= 1 && n <= kAdminUgcMaxReason;
}

struct AdminUgcEmergencyResult {
    QString jobId;  // "": no job runs on
    qint64 done = 0;
    qint64 failed = 0;
    bool mediaLater = false;
    bool finished = false;

    static AdminUgcEmergencyResult fromJson(const Json& m);
};

}  // namespace zk
