// The one client of the server's user-content calls (below "/ugc/" and the
// shared "/report"). Each call builds its body in a fixed key order, posts it
// through the transport and reads the reply's value into the records; a
// failed call throws UgcFailure. Reads (and likes and note votes) go silently,
// the other writes let the transport show the failure. It keeps no cache and
// no per-account state.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/content/ugc/ugc_area.h"
#include "models/content/ugc/ugc_batch.h"
#include "models/content/ugc/ugc_filter.h"
#include "models/content/ugc/ugc_post.h"
#include "repositories/content/ugc/ugc_failure.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class HttpProvider;

struct UgcListQuery {
    QString form;  // the kind key
    QString target;
    int type = 0;
    QString cursor;
    UgcFilter filter;  // sent only when not empty
    int limit = 20;
    int preview = 2;  // reply previews per post
    QString sort;
};

struct UgcPostInput {
    QString content;
    int form = 1;  // a form number
    QString target;
    int type = 0;
    QMap<QString, QString> attrs;
    QList<UgcMedia> media;
    QString quoteId;
    QString replyTo;
    QList<UgcRichSeg> rich;  // only the mentions travel
};

struct UgcFollowupInput {
    QString content;
    QList<UgcMedia> media;
    QList<UgcRichSeg> rich;
    QString root;  // the review's post id
    QString target;
    int type = 0;
};

// One post under a target, for the calls that name one.
struct UgcPostRef {
    QString postid;
    QString target;
    int type = 0;
};

class UgcRepository {
public:
    // Posts one call below "/api/v1" and yields its result; never throws.
    using Send = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;

    explicit UgcRepository(Send send) : m_send(std::move(send)) {}
    // Over the app's transport, the body as the packet's plain part; the
    // provider must outlive the client.
    static UgcRepository over(HttpProvider* provider);

    // At most this many targets per "/ugc/area" call.
    static constexpr int kAreaSlice = 20;
    // Whether a path goes silently.
    static bool isSilent(const QString& path);

    // One entry per distinct id in order of first appearance; a target the
    // server leaves out stays hidden. Posted in slices, one after the other;
    // any failed slice fails the whole.
    QCoro::Task<QList<UgcAreaData>> area(int type, QStringList targets);
    QCoro::Task<UgcPage> list(UgcListQuery query);
    // Ten replies after the one with id after ("" for the first).
    QCoro::Task<UgcPage> replies(QString after, QString root, QString target, int type);
    QCoro::Task<UgcPost> post(UgcPostInput input);
    QCoro::Task<UgcPost> edit(QString content, QString postid, QList<UgcRichSeg> rich, QString target, int type);
    QCoro::Task<UgcPost> followup(UgcFollowupInput input);
    QCoro::Task<Json> remove(UgcPostRef post);
    QCoro::Task<Json> like(bool on, UgcPostRef post);
    QCoro::Task<Json> noteVote(UgcPostRef post, int vote);
    QCoro::Task<Json> pin(bool on, UgcPostRef post);
    QCoro::Task<Json> report(QString detail, QString evidence, QString postid, int reason);
    // Without a post id the body is empty (the server takes the author from elsewhere).
    QCoro::Task<Json> addRel(UgcRelKind kind, UgcPostRef post);
    QCoro::Task<Json> delRel(UgcRelKind kind, QString ref, QString userid);
    QCoro::Task<UgcRelPage> rels(UgcRelKind kind, QString cursor = {});
    QCoro::Task<QList<UgcMentionCandidate>> mentionSearch(QString q);
    QCoro::Task<QList<UgcTag>> tags(int type);
    QCoro::Task<QList<UgcHistoryEntry>> history(UgcPostRef post);
    // The new rant count; none when the reply names none. Reason 0 withdraws.
    QCoro::Task<std::optional<int>> rant(int reason, QString target, int type);
    // The fresh area when the reply holds one.
    QCoro::Task<std::optional<UgcAreaData>> setSwitch(QString form, bool on, QString target, int type);
    QCoro::Task<UgcStats> stats(int days, QString target);
    QCoro::Task<UgcBatchResult> postBatch(QList<UgcBatchItem> items, QString sourceRef);
    // At most 50 references per call; callers chunk and merge.
    QCoro::Task<UgcReviewedResult> reviewedItems(QStringList sourceRefs);

    // The reply's value as a map (an empty map for anything else); throws UgcFailure.
    QCoro::Task<Json> call(QString path, Json body);

private:
    Send m_send;
};

}  // namespace zk
