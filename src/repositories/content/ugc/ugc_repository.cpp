/*
 * Builds the JSON body of each user-content call, posts it and turns the reply into records. The
 * free functions make the bodies, and the repository's methods hand them with a path to call.
 * There isSilent picks the silent flag from the path, m_send does the posting, a failed result
 * becomes a thrown UgcFailure and a good one is reduced to a map. The methods then read that map
 * through the records' fromJson, so they handle missing fields but not failures. A repository made
 * by over sends through httpPost.
 */
#include "repositories/content/ugc/ugc_repository.h"

#include "core/net/http_provider.h"

#include <QPointer>
#include <QSet>

namespace zk {

namespace ugc_repository_detail {

// Bodies are built outside the coroutines: g++ 12 cannot keep a braced JSON
// list alive across a suspension.

Json texts(const QStringList& list) {
    Json a = Json::array();
    for (const QString& s : list) a.push_back(toStd(s));
    return a;
}

Json mediaOf(const QList<UgcMedia>& media) {
    Json a = Json::array();
    for (const UgcMedia& m : media) a.push_back(m.toRequest());
    return a;
}

// The common start of most bodies; callers add their own keys after these two. Both go even when
// the target is empty.
Json head(int type, const QString& target) {
    Json j = Json::object();
    j["type"] = type;
    j["target"] = toStd(target);
    return j;
}

Json postBody(const UgcPostRef& p) {
    Json j = head(p.type, p.target);
    j["postid"] = toStd(p.postid);
    return j;
}

// Leaves the key out for an empty value, so the server sees a missing key rather than "". Use it
// only where the two may mean the same.
void setIf(Json& j, const char* key, const QString& value) {
    if (!value.isEmpty()) j[key] = toStd(value);
}

Json areaBody(int type, const QStringList& slice) {
    Json j = Json::object();
    j["type"] = type;
    j["targets"] = texts(slice);
    return j;
}

// Form, target, limit and preview always travel; sort, filter and cursor only when set. A first
// page therefore has no "cursor" key at all.
Json listBody(const UgcListQuery& q) {
    Json j = head(q.type, q.target);
    j["form"] = toStd(q.form);
    setIf(j, "sort", q.sort);
    if (!q.filter.isEmpty()) j["filter"] = q.filter.toJson();
    setIf(j, "cursor", q.cursor);
    j["limit"] = q.limit;
    j["preview"] = q.preview;
    return j;
}

// The page size is fixed at ten here and does not follow UgcListQuery's limit.
Json repliesBody(const QString& after, const QString& root, const QString& target, int type) {
    Json j = head(type, target);
    j["root"] = toStd(root);
    setIf(j, "after", after);
    j["limit"] = 10;
    return j;
}

// The form is a number here, while listBody and switchBody send it as text. The test for "rich"
// looks at all segments, before the mentions are picked out, and "media" goes even as an empty
// array.
Json newPostBody(const UgcPostInput& in) {
    Json j = head(in.type, in.target);
    j["form"] = in.form;
    setIf(j, "reply_to", in.replyTo);
    setIf(j, "quote_id", in.quoteId);
    j["content"] = toStd(in.content);
    if (!in.rich.isEmpty()) j["rich"] = ugcMentionSegments(in.rich);
    j["media"] = mediaOf(in.media);
    if (!in.attrs.isEmpty()) {
        Json a = Json::object();
        // QMap iterates in ascending key order, so the attributes are added sorted by key, not in
        // the order the caller inserted them.
        for (auto it = in.attrs.constBegin(); it != in.attrs.constEnd(); ++it) a[toStd(it.key())] = toStd(it.value());
        j["attrs"] = std::move(a);
    }
    return j;
}

// Unlike a new post, an edit sends "rich" even when there are no segments.
Json editBody(const QString& content, const QString& postid, const QList<UgcRichSeg>& rich, const QString& target,
              int type) {
    // The braces fill UgcPostRef by position: postid, target, type. The first two are both
    // strings, so swapping them would still compile.
    Json j = postBody({postid, target, type});
    j["content"] = toStd(content);
    j["rich"] = ugcMentionSegments(rich);
    return j;
}

Json followupBody(const UgcFollowupInput& in) {
    Json j = head(in.type, in.target);
    j["root"] = toStd(in.root);
    j["content"] = toStd(in.content);
    if (!in.rich.isEmpty()) j["rich"] = ugcMentionSegments(in.rich);
    j["media"] = mediaOf(in.media);
    return j;
}

Json onBody(const UgcPostRef& p, bool on) {
    Json j = postBody(p);
    j["on"] = on;
    return j;
}

Json voteBody(const UgcPostRef& p, int vote) {
    Json j = postBody(p);
    j["vote"] = vote;
    return j;
}

// Names the post by its id alone, without the type and target that the other post calls carry. The
// targettype 2 marks the id as a post's; the news report uses 1 on the same path.
Json reportBody(const QString& detail, const QString& evidence, const QString& postid, int reason) {
    Json j = Json::object();
    j["targettype"] = 2;
    j["targetid"] = toStd(postid);
    j["reason"] = reason;
    j["detail"] = toStd(detail);
    j["evidenceurl"] = toStd(evidence);
    return j;
}

// Without a post id the type and target are dropped too, even if the caller filled them in.
Json addRelBody(const UgcPostRef& p) {
    return p.postid.isEmpty() ? Json::object() : postBody(p);
}

// Each of the two keys goes only when set; with both empty the body is an empty map.
Json delRelBody(const QString& ref, const QString& userid) {
    Json j = Json::object();
    setIf(j, "userid", userid);
    setIf(j, "ref", ref);
    return j;
}

Json cursorBody(const QString& cursor) {
    Json j = Json::object();
    setIf(j, "cursor", cursor);
    return j;
}

Json qBody(const QString& q) {
    Json j = Json::object();
    j["q"] = toStd(q);
    return j;
}

Json typeBody(int type) {
    Json j = Json::object();
    j["type"] = type;
    return j;
}

Json rantBody(int reason, const QString& target, int type) {
    Json j = head(type, target);
    j["reason"] = reason;
    return j;
}

Json switchBody(const QString& form, bool on, const QString& target, int type) {
    Json j = head(type, target);
    j["form"] = toStd(form);
    j["on"] = on;
    return j;
}

Json statsBody(int days, const QString& target) {
    // The statistics are the news articles' alone, whatever the page shows.
    Json j = head(1, target);
    j["days"] = days;
    return j;
}

Json batchBody(const QList<UgcBatchItem>& items, const QString& sourceRef) {
    Json j = Json::object();
    j["source_ref"] = toStd(sourceRef);
    Json a = Json::array();
    for (const UgcBatchItem& item : items) a.push_back(item.toJson());
    j["items"] = std::move(a);
    return j;
}

Json reviewedBody(const QStringList& refs) {
    Json j = Json::object();
    j["source_refs"] = texts(refs);
    return j;
}

// Reads the entries of "items" in order, skipping those that are not maps, so the result can be
// shorter than the array. A missing or wrongly typed "items" gives an empty list. T appears only
// in the return type and cannot be deduced, so callers must name it.
template <typename T, typename Fn>
QList<T> itemsOf(const Json& value, Fn fn) {
    QList<T> out;
    const auto it = value.find("items");
    if (it == value.end() || !it->is_array()) return out;
    for (const Json& e : *it)
        if (e.is_object()) out.append(fn(e));
    return out;
}

// Covers adding and removing only; the paths that list the relations are chosen in rels.
QString relPath(UgcRelKind kind, bool add) {
    if (kind == UgcRelKind::block) return add ? QStringLiteral("/ugc/block") : QStringLiteral("/ugc/unblock");
    return add ? QStringLiteral("/ugc/mute") : QStringLiteral("/ugc/unmute");
}

QCoro::Task<Result> httpPost(QPointer<HttpProvider> provider, QString path, Json body, bool silent) {
    // The QPointer turns null once the provider is destroyed, and the call then ends with an empty
    // Result instead of touching it. This is checked once, before the request starts, and not
    // again during the wait.
    if (!provider) co_return Result();
    co_return co_await provider->postApi(std::move(path), DataPacket(std::move(body)), silent);
}

}  // namespace ugc_repository_detail

UgcRepository UgcRepository::over(HttpProvider* provider) {
    // The lambda is not a coroutine itself: it passes its captured pointer by value into httpPost,
    // whose frame keeps a copy. A coroutine lambda would read the capture from the closure after
    // suspending, and so depend on the closure still existing.
    return UgcRepository([provider = QPointer<HttpProvider>(provider)](QString path, Json body, bool silent) {
        return ugc_repository_detail::httpPost(provider, std::move(path), std::move(body), silent);
    });
}

// Matches the whole path exactly, so a path not listed here lets the transport show its failure. A
// new silent read must be added to this set; "/ugc/post" is not covered by any shorter entry.
bool UgcRepository::isSilent(const QString& path) {
    static const QSet<QString> silent = {
        QStringLiteral("/ugc/area"),    QStringLiteral("/ugc/list"),      QStringLiteral("/ugc/replies"),
        QStringLiteral("/ugc/like"),    QStringLiteral("/ugc/note/vote"), QStringLiteral("/ugc/tags"),
        QStringLiteral("/ugc/history"), QStringLiteral("/ugc/reviewed"),  QStringLiteral("/ugc/mention/search"),
        QStringLiteral("/ugc/blocks"),  QStringLiteral("/ugc/mutes"),     QStringLiteral("/ugc/stats"),
    };
    return silent.contains(path);
}

QCoro::Task<Json> UgcRepository::call(QString path, Json body) {
    // Must be worked out before path is moved into the send below.
    const bool silent = isSilent(path);
    Result r = co_await m_send(std::move(path), std::move(body), silent);
    if (!r.isSuccess()) {
        // The key is taken out first because the order in which constructor arguments are
        // evaluated is not fixed: reading r.key() beside std::move(r) could read a result already
        // moved from.
        QString key = r.key();
        throw UgcFailure(std::move(key), silent, std::move(r));
    }
    const std::optional<Json>& value = r.value();
    // A success without a map still yields an empty map, so the methods can search the value
    // without checking its type.
    co_return value && value->is_object() ? *value : Json::object();
}

// Prepares one hidden entry per distinct target, then overwrites those the server answers. The
// result thus keeps the order and number of the distinct ids whatever the replies hold. With no
// targets nothing is posted. The loop uses this again for each slice, so the repository must live
// until the task ends.
QCoro::Task<QList<UgcAreaData>> UgcRepository::area(int type, QStringList targets) {
    namespace d = ugc_repository_detail;
    QStringList ids;
    QSet<QString> seen;
    for (const QString& t : targets) {
        if (seen.contains(t)) continue;
        seen.insert(t);
        ids.append(t);
    }
    QList<UgcAreaData> out;
    // Maps an id to its index in out. The indexes stay right because out does not grow or shrink
    // after this loop.
    QHash<QString, qsizetype> at;
    for (const QString& id : ids) {
        at.insert(id, out.size());
        out.append(UgcAreaData::hiddenOf(type, id));
    }
    // With 45 distinct ids, from takes 0, 20 and 40, and the calls carry 20, 20 and 5 ids, since
    // mid stops at the end of the list. An exception from call leaves the loop, and the areas
    // already read are lost with it.
    for (qsizetype from = 0; from < ids.size(); from += kAreaSlice) {
        const Json value = co_await call(QStringLiteral("/ugc/area"), d::areaBody(type, ids.mid(from, kAreaSlice)));
        const auto areas = value.find("areas");
        // A reply without an "areas" list is not a failure: the slice's entries stay hidden and
        // the next slice still goes.
        if (areas == value.end() || !areas->is_array()) continue;
        for (const Json& e : *areas) {
            if (!e.is_object()) continue;
            UgcAreaData a = UgcAreaData::fromJson(e);
            // An area for a target that was not asked for is dropped. If a target comes twice, the
            // later one wins.
            const auto slot = at.constFind(a.target);
            if (slot != at.constEnd()) out[*slot] = std::move(a);
        }
    }
    co_return out;
}

QCoro::Task<UgcPage> UgcRepository::list(UgcListQuery query) {
    const Json value = co_await call(QStringLiteral("/ugc/list"), ugc_repository_detail::listBody(query));
    co_return UgcPage::fromJson(value);
}

QCoro::Task<UgcPage> UgcRepository::replies(QString after, QString root, QString target, int type) {
    const Json value =
        co_await call(QStringLiteral("/ugc/replies"), ugc_repository_detail::repliesBody(after, root, target, type));
    co_return UgcPage::fromJson(value);
}

QCoro::Task<UgcPost> UgcRepository::post(UgcPostInput input) {
    const Json value = co_await call(QStringLiteral("/ugc/post"), ugc_repository_detail::newPostBody(input));
    co_return UgcPost::fromJson(value);
}

QCoro::Task<UgcPost> UgcRepository::edit(QString content, QString postid, QList<UgcRichSeg> rich, QString target,
                                         int type) {
    const Json value = co_await call(QStringLiteral("/ugc/edit"),
                                     ugc_repository_detail::editBody(content, postid, rich, target, type));
    co_return UgcPost::fromJson(value);
}

// The input names the review by root; it has no form, quote or attributes to send.
QCoro::Task<UgcPost> UgcRepository::followup(UgcFollowupInput input) {
    const Json value = co_await call(QStringLiteral("/ugc/followup"), ugc_repository_detail::followupBody(input));
    co_return UgcPost::fromJson(value);
}

QCoro::Task<Json> UgcRepository::remove(UgcPostRef post) {
    co_return co_await call(QStringLiteral("/ugc/delete"), ugc_repository_detail::postBody(post));
}

QCoro::Task<Json> UgcRepository::like(bool on, UgcPostRef post) {
    co_return co_await call(QStringLiteral("/ugc/like"), ugc_repository_detail::onBody(post, on));
}

QCoro::Task<Json> UgcRepository::noteVote(UgcPostRef post, int vote) {
    co_return co_await call(QStringLiteral("/ugc/note/vote"), ugc_repository_detail::voteBody(post, vote));
}

QCoro::Task<Json> UgcRepository::pin(bool on, UgcPostRef post) {
    co_return co_await call(QStringLiteral("/ugc/pin"), ugc_repository_detail::onBody(post, on));
}

QCoro::Task<Json> UgcRepository::report(QString detail, QString evidence, QString postid, int reason) {
    co_return co_await call(QStringLiteral("/report"),
                            ugc_repository_detail::reportBody(detail, evidence, postid, reason));
}

QCoro::Task<Json> UgcRepository::addRel(UgcRelKind kind, UgcPostRef post) {
    namespace d = ugc_repository_detail;
    co_return co_await call(d::relPath(kind, true), d::addRelBody(post));
}

QCoro::Task<Json> UgcRepository::delRel(UgcRelKind kind, QString ref, QString userid) {
    namespace d = ugc_repository_detail;
    co_return co_await call(d::relPath(kind, false), d::delRelBody(ref, userid));
}

// The list paths are the plural ones, and both are in isSilent's set.
QCoro::Task<UgcRelPage> UgcRepository::rels(UgcRelKind kind, QString cursor) {
    const QString path = kind == UgcRelKind::block ? QStringLiteral("/ugc/blocks") : QStringLiteral("/ugc/mutes");
    const Json value = co_await call(path, ugc_repository_detail::cursorBody(cursor));
    co_return UgcRelPage::fromJson(value);
}

QCoro::Task<QList<UgcMentionCandidate>> UgcRepository::mentionSearch(QString q) {
    namespace d = ugc_repository_detail;
    const Json value = co_await call(QStringLiteral("/ugc/mention/search"), d::qBody(q));
    co_return d::itemsOf<UgcMentionCandidate>(value, &UgcMentionCandidate::fromJson);
}

QCoro::Task<QList<UgcTag>> UgcRepository::tags(int type) {
    namespace d = ugc_repository_detail;
    const Json value = co_await call(QStringLiteral("/ugc/tags"), d::typeBody(type));
    co_return d::itemsOf<UgcTag>(value, &UgcTag::fromJson);
}

QCoro::Task<QList<UgcHistoryEntry>> UgcRepository::history(UgcPostRef post) {
    namespace d = ugc_repository_detail;
    const Json value = co_await call(QStringLiteral("/ugc/history"), d::postBody(post));
    co_return d::itemsOf<UgcHistoryEntry>(value, &UgcHistoryEntry::fromJson);
}

// An empty result does not mean failure, which throws; it means the reply had no usable count. A
// count of 0 is returned as 0, so callers must test for presence, not for a nonzero value.
QCoro::Task<std::optional<int>> UgcRepository::rant(int reason, QString target, int type) {
    const Json value =
        co_await call(QStringLiteral("/ugc/rant"), ugc_repository_detail::rantBody(reason, target, type));
    const auto it = value.find("count");
    if (it == value.end() || it->is_null()) co_return std::nullopt;
    bool ok = false;
    // Parses the count's text, so a value such as "1.5", or one too large for int, leaves ok false
    // and gives no count.
    const int n = jsonText(*it).toInt(&ok);
    co_return ok ? std::optional<int>(n) : std::nullopt;
}

// No value means the switch call succeeded but brought no area map, so the caller has to keep or
// reload what it holds.
QCoro::Task<std::optional<UgcAreaData>> UgcRepository::setSwitch(QString form, bool on, QString target, int type) {
    const Json value =
        co_await call(QStringLiteral("/ugc/target/switch"), ugc_repository_detail::switchBody(form, on, target, type));
    const auto it = value.find("area");
    if (it == value.end() || !it->is_object()) co_return std::nullopt;
    co_return UgcAreaData::fromJson(*it);
}

QCoro::Task<UgcStats> UgcRepository::stats(int days, QString target) {
    const Json value = co_await call(QStringLiteral("/ugc/stats"), ugc_repository_detail::statsBody(days, target));
    co_return UgcStats::fromJson(value);
}

QCoro::Task<UgcBatchResult> UgcRepository::postBatch(QList<UgcBatchItem> items, QString sourceRef) {
    // The number of items sent goes to the reader along with the reply, since the reply alone need
    // not tell it.
    const int count = static_cast<int>(items.size());
    const Json value =
        co_await call(QStringLiteral("/ugc/post/batch"), ugc_repository_detail::batchBody(items, sourceRef));
    co_return UgcBatchResult::fromJson(value, count);
}

// Sends the whole list in one call; unlike area, it does no slicing or removal of duplicates.
QCoro::Task<UgcReviewedResult> UgcRepository::reviewedItems(QStringList sourceRefs) {
    const Json value = co_await call(QStringLiteral("/ugc/reviewed"), ugc_repository_detail::reviewedBody(sourceRefs));
    co_return UgcReviewedResult::fromJson(value);
}

}  // namespace zk
