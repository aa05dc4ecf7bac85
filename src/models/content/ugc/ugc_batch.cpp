/*
 * Builds the request body for reviews sent together and turns the reply into results addressed by
 * each item's position in the request. UgcBatchResult::fromJson sets up what saved and failureKey
 * rely on: one postids slot per item and a non-empty key for each failure. UgcReviewedResult is
 * parsed on its own path, and its merge joins two such answers into one.
 */
#include "models/content/ugc/ugc_batch.h"

#include "models/content/ugc/ugc_read.h"

#include <QSet>

#include <algorithm>

namespace zk {

namespace ugc_batch_detail {

namespace rd = ugc_read;

void addOnce(QStringList& set, const QString& s) {
    if (!set.contains(s)) set.append(s);
}

// The text form of each element, each once, in the order of first appearance.
QStringList textSet(const Json& v) {
    QStringList out;
    QSet<QString> seen;
    for (const Json& e : v) {
        QString s = rd::str(e);
        if (!seen.contains(s)) {
            // The insert has to come before the move below, which leaves s with unspecified
            // content.
            seen.insert(s);
            out.append(std::move(s));
        }
    }
    return out;
}

}  // namespace ugc_batch_detail

Json UgcBatchItem::toJson() const {
    Json j = Json::object();
    j["type"] = type;
    j["target"] = toStd(target);
    if (!sourceSub.isEmpty()) j["source_sub"] = toStd(sourceSub);
    j["stars"] = stars;
    if (!dims.isEmpty()) {
        Json d = Json::object();
        for (auto it = dims.constBegin(); it != dims.constEnd(); ++it) d[toStd(it.key())] = it.value();
        j["dims"] = std::move(d);
    }
    j["content"] = toStd(content);
    Json m = Json::array();
    for (const UgcMedia& x : media) m.push_back(x.toRequest());
    j["media"] = std::move(m);
    if (!tags.isEmpty()) {
        Json t = Json::array();
        for (const QString& s : tags) t.push_back(toStd(s));
        j["tags"] = std::move(t);
    }
    j["anon"] = anon;
    return j;
}

// Fills every slot even when the reply is short. With count 3, postids ["11", "0"] and one failure
// {index 2, key "x"}, the slots become "11", "", "" and failed becomes {1, "ugc.not_saved"}, {2,
// "x"}.
UgcBatchResult UgcBatchResult::fromJson(const Json& m, int count) {
    namespace rd = ugc_read;
    UgcBatchResult r;
    const int n = std::max(count, 0);
    const Json& ids = rd::list(rd::at(m, "postids"));
    for (int i = 0; i < n; ++i) {
        QString id;
        if (static_cast<std::size_t>(i) < ids.size()) {
            const Json& e = ids[static_cast<std::size_t>(i)];
            id = rd::str(e);
            if (id == QLatin1String("0")) id.clear();
        }
        r.postids.append(id);
    }
    QList<bool> has(n, false);
    for (const Json& e : rd::list(rd::at(m, "failed"))) {
        const Json& f = rd::map(e);
        const qint64 index = rd::integer(f, "index", -1);
        // The range is checked in 64 bits before the index is narrowed to int, so 4294967296
        // cannot turn into 0. For a repeated index the first entry wins.
        if (index < 0 || index >= n || has[index]) continue;
        QString key = rd::str(f, "key");
        if (key.isEmpty()) key = notSavedKey();
        has[index] = true;
        r.failed.append({static_cast<int>(index), key});
    }
    for (int i = 0; i < n; ++i) {
        if (r.postids[i].isEmpty() && !has[i]) r.failed.append({i, notSavedKey()});
    }
    // Reported failures keep the reply's order and the filled-in ones come after them, so the list
    // needs sorting to be by index.
    std::stable_sort(r.failed.begin(), r.failed.end(),
                     [](const UgcBatchFailed& a, const UgcBatchFailed& b) { return a.index < b.index; });
    return r;
}

// An id alone is not enough: a slot that has both an id and a failure entry counts as not saved.
// This works because fromJson leaves no failure with an empty key.
bool UgcBatchResult::saved(int i) const {
    if (i < 0 || i >= postids.size()) return false;
    return !postids[i].isEmpty() && failureKey(i).isEmpty();
}

QString UgcBatchResult::failureKey(int i) const {
    for (const UgcBatchFailed& f : failed)
        if (f.index == i) return f.key;
    return {};
}

UgcReviewedResult UgcReviewedResult::fromJson(const Json& m) {
    namespace rd = ugc_read;
    namespace d = ugc_batch_detail;
    UgcReviewedResult r;
    r.reviewed = d::textSet(rd::list(rd::at(m, "reviewed")));
    const Json& items = rd::map(m, "items");
    for (auto it = items.begin(); it != items.end(); ++it) {
        QList<UgcReviewedItem> list;
        for (const Json& e : rd::list(it.value())) {
            if (!e.is_object()) continue;
            const Json& type = rd::at(e, "type");
            const QString target = rd::str(e, "target");
            if (!type.is_number() || target.isEmpty()) continue;
            UgcReviewedItem item;
            item.type = rd::int32(type);
            item.target = target;
            item.sourceSub = rd::str(e, "source_sub");
            const Json& reviewed = rd::at(e, "reviewed");
            // Stricter than rd::boolean: the number 1 or the text "true" counts as not reviewed
            // here.
            item.reviewed = reviewed.is_boolean() && reviewed.get<bool>();
            list.append(item);
        }
        r.items.insert(toQString(it.key()), list);
    }
    const Json& pending = rd::at(m, "pending");
    if (pending.is_array()) r.pending = d::textSet(pending);
    return r;
}

UgcReviewedResult UgcReviewedResult::merge(const UgcReviewedResult& other) const {
    namespace d = ugc_batch_detail;
    UgcReviewedResult r = *this;
    for (const QString& s : other.reviewed) d::addOnce(r.reviewed, s);
    // A source found in both takes other's whole list; the two lists are not joined.
    for (auto it = other.items.constBegin(); it != other.items.constEnd(); ++it) r.items.insert(it.key(), it.value());
    // If one side did not say, the joined set would be incomplete, so it becomes none. A
    // default-constructed result has no pending either, so merging onto one loses the other's
    // pending.
    if (pending && other.pending) {
        for (const QString& s : *other.pending) d::addOnce(*r.pending, s);
    } else {
        r.pending.reset();
    }
    return r;
}

}  // namespace zk
