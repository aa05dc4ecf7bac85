// The client of store cloning: the sources a user may clone from, a source's
// sections and products, the pre-check, the start with its idempotency key,
// a job's status, the user's jobs, cancel, retry, abandon, a job's report and
// an industry template in full. Reads are silent and end in a record or throw
// (ShopFeatureOffError for "feature.off", before anything else;
// ShopManageError for any other failure); start, cancel and retry hand back
// the Result, a failure shown by the transport's rule; abandon goes through
// the user's step-up and answers none when the user left it. Every body
// carries the host's "platform".
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/clone/shop_clone.h"
#include "models/shop/clone/shop_clone_opts.h"
#include "models/shop/clone/shop_industry.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopRepository;

class ShopCloneApi {
public:
    // Posts below "/api/v1"; silent true: the transport shows nothing.
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;
    // Posts body and runs the step-up dialog while the server asks for it; none when the user left.
    using StepUp = std::function<QCoro::Task<std::optional<Result>>(QString path, Json body)>;

    static constexpr int kTreeLimit = 100;
    static constexpr int kListLimit = 20;
    static constexpr int kIssueLimit = 50;

    explicit ShopCloneApi(Post post, StepUp stepUp = {}) : m_post(std::move(post)), m_stepUp(std::move(stepUp)) {}
    // Over the shop's poster, which adds "platform"; repository must outlive the client.
    static ShopCloneApi over(ShopRepository* repository, StepUp stepUp = {});

    QCoro::Task<ShopCloneSources> sources();
    // kind 2 sends "merchantid" "0" and the industry id, the others "industryid" "0".
    QCoro::Task<ShopCloneTree> sourceTree(qint64 kind, QString merchantid, QString industryid, QString keyword,
                                          QString cursor);
    QCoro::Task<ShopCloneCheck> check(ShopCloneOpts opts);
    QCoro::Task<Result> start(ShopCloneOpts opts, QString idem);
    QCoro::Task<ShopCloneJob> status(QString jobid);
    QCoro::Task<ShopClonePage<ShopCloneJob>> list(QString cursor);
    QCoro::Task<Result> cancel(QString jobid);
    QCoro::Task<Result> retry(QString jobid);
    // version: the target store's, as its console last read it.
    QCoro::Task<std::optional<Result>> abandon(QString jobid, QString version);
    // level 0: every level.
    QCoro::Task<ShopClonePage<ShopCloneIssue>> issues(QString jobid, QString cursor, qint64 level);
    QCoro::Task<ShopIndustryView> industry(QString industryid, QString currency);

    // The "jobid" a successful start answers; "" when the value names none.
    static QString jobIdOf(const Result& started);
    // The bodies as they are posted (before "platform").
    static Json treeBody(qint64 kind, const QString& merchantid, const QString& industryid, const QString& keyword,
                         const QString& cursor);

private:
    QCoro::Task<Json> read(QString path, Json body);

    Post m_post;
    StepUp m_stepUp;
};

}  // namespace zk
