// Reviews written several at a time (one per ordered product or store), the
// answer item by item, and which targets of a source (an order) were reviewed.
// The source reference and sub-reference are texts the hosting feature picks.
#pragma once

#include "core/json.h"
#include "models/content/ugc/ugc_post.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct UgcBatchItem {
    int type = 0;  // 17 store, 19 product
    QString target;
    QString sourceSub;  // may be empty
    QString content;    // trimmed by the page
    int stars = 0;
    QMap<QString, int> dims;  // one per dimension key of the caps, 0 when not scored
    QList<UgcMedia> media;
    QStringList tags;  // picked tag ids
    bool anon = false;

    // "type", "target", "source_sub" (when set), "stars", "dims" (when any),
    // "content", "media" (always), "tags" (when any), "anon".
    Json toJson() const;
};

struct UgcBatchFailed {
    int index = 0;
    QString key;  // "ugc.not_saved" when the server gave none

    bool operator==(const UgcBatchFailed&) const = default;
};

struct UgcBatchResult {
    QStringList postids;           // one slot per item; "" where it was not saved
    QList<UgcBatchFailed> failed;  // at most one per index, by index

    static QString notSavedKey() { return QStringLiteral("ugc.not_saved"); }
    static UgcBatchResult fromJson(const Json& m, int count);
    bool saved(int i) const;
    // The key of slot i's failure, "" when it has none.
    QString failureKey(int i) const;
};

struct UgcReviewedItem {
    int type = 0;
    QString target;
    QString sourceSub;
    bool reviewed = false;

    bool operator==(const UgcReviewedItem&) const = default;
};

struct UgcReviewedResult {
    QStringList reviewed;  // source references fully reviewed, each once
    QMap<QString, QList<UgcReviewedItem>> items;
    std::optional<QStringList> pending;  // none when the server did not say

    static UgcReviewedResult fromJson(const Json& m);
    // Both sets joined (this one's first), other's entries over this one's;
    // pending only when both have it.
    UgcReviewedResult merge(const UgcReviewedResult& other) const;
};

}  // namespace zk
