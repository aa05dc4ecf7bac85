/*
 * Builds the JSON bodies for the cloning endpoints, posts them through an injected poster and
 * parses the answers into records. Lookups go through read, which posts silently and throws on
 * failure, so the parsing after it only runs on a successful answer. start, cancel and retry
 * bypass read and pass the poster's Result on, while abandon may hand its post over to the step-up
 * function. The body builders leave out "platform"; it is added at the last moment, in read or
 * just before a direct post, so a new call that skips read has to add it itself.
 */
#include "repositories/shop/clone/shop_clone_api.h"

#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_read.h"
#include "platform/host_facts.h"
#include "repositories/shop/common/shop_repository.h"

namespace zk {

namespace shop_clone_api_detail {

// Bodies are built outside the coroutines: g++ 12 cannot keep a braced JSON
// list alive across a suspension.
Json jobBody(const QString& jobid) {
    Json j = Json::object();
    j["jobid"] = toStd(jobid);
    return j;
}

// The cursor is sent even when it is empty, so "after" is present in the body of the first page
// too.
Json listBody(const QString& cursor) {
    Json j = Json::object();
    j["after"] = toStd(cursor);
    j["limit"] = ShopCloneApi::kListLimit;
    return j;
}

// Extends jobBody, so the job id is written the same way as in the other job calls. level goes out
// as a number, while the id and the cursor go out as strings.
Json issuesBody(const QString& jobid, const QString& cursor, qint64 level) {
    Json j = jobBody(jobid);
    j["level"] = level;
    j["after"] = toStd(cursor);
    j["limit"] = ShopCloneApi::kIssueLimit;
    return j;
}

Json abandonBody(const QString& jobid, const QString& version) {
    Json j = jobBody(jobid);
    j["version"] = toStd(version);
    return j;
}

Json industryBody(const QString& industryid, const QString& currency) {
    Json j = Json::object();
    j["industryid"] = toStd(industryid);
    j["currency"] = toStd(currency);
    return j;
}

// T needs a static fromJson that takes a Json. Rows keep the order in which they arrived, and next
// is the cursor a caller hands back to get the following page.
template <typename T>
ShopClonePage<T> pageOf(const Json& value) {
    const Json& m = shop_read::map(value);
    ShopClonePage<T> page;
    for (const Json& e : shop_read::list(shop_read::at(m, "items"))) page.items.append(T::fromJson(e));
    page.next = shop_read::str(shop_read::at(m, "next"));
    return page;
}

}  // namespace shop_clone_api_detail

// The poster captures the raw pointer, so copies of the client all post through the same
// repository. Leaving stepUp empty makes abandon post directly.
ShopCloneApi ShopCloneApi::over(ShopRepository* repository, StepUp stepUp) {
    return ShopCloneApi(
        [repository](QString path, Json body, bool silent) {
            return repository->call(std::move(path), std::move(body), silent);
        },
        std::move(stepUp));
}

// The id that does not belong to the kind is replaced by "0", whatever the caller passed. For
// example, kind 2 with merchantid "15" and industryid "7" gives a source of merchantid "0" and
// industryid "7"; kind 1 with the same arguments gives "15" and "0".
Json ShopCloneApi::treeBody(qint64 kind, const QString& merchantid, const QString& industryid, const QString& keyword,
                            const QString& cursor) {
    Json source = Json::object();
    source["kind"] = kind;
    source["merchantid"] = kind == 2 ? std::string("0") : toStd(merchantid);
    source["industryid"] = kind == 2 ? toStd(industryid) : std::string("0");
    Json j = Json::object();
    j["source"] = std::move(source);
    j["keyword"] = toStd(keyword);
    j["after"] = toStd(cursor);
    j["limit"] = kTreeLimit;
    return j;
}

// Looks only at the value and not at whether the call succeeded, so a caller that needs to know
// that tests the Result separately.
QString ShopCloneApi::jobIdOf(const Result& started) {
    const std::optional<Json> value = started.value();
    if (!value || !value->is_object()) return {};
    return shop_read::str(shop_read::at(*value, "jobid"));
}

// path and body are taken by value so that they live in the coroutine frame and stay valid across
// the suspension.
QCoro::Task<Json> ShopCloneApi::read(QString path, Json body) {
    const Result r = co_await m_post(std::move(path), withHostPlatform(body), true);
    // Before the success test: a switched-off shop is never an ordinary failure.
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!r.isSuccess()) throw ShopManageError(r);
    // A success without a value becomes a null Json, which the callers pass on to their fromJson.
    co_return r.value().value_or(Json());
}

QCoro::Task<ShopCloneSources> ShopCloneApi::sources() {
    const Json value = co_await read(QStringLiteral("/shop/clone/sources"), Json::object());
    co_return ShopCloneSources::fromJson(value);
}

QCoro::Task<ShopCloneTree> ShopCloneApi::sourceTree(qint64 kind, QString merchantid, QString industryid,
                                                    QString keyword, QString cursor) {
    Json body = treeBody(kind, merchantid, industryid, keyword, cursor);
    const Json value = co_await read(QStringLiteral("/shop/clone/source_tree"), std::move(body));
    co_return ShopCloneTree::fromJson(value);
}

QCoro::Task<ShopCloneCheck> ShopCloneApi::check(ShopCloneOpts opts) {
    Json body = opts.toJson();
    const Json value = co_await read(QStringLiteral("/shop/clone/check"), std::move(body));
    co_return ShopCloneCheck::fromJson(value);
}

// This is not a coroutine: the body is complete before the poster's task is returned, so nothing
// refers to opts or idem afterwards. check sends the same options through toJson without the key.
QCoro::Task<Result> ShopCloneApi::start(ShopCloneOpts opts, QString idem) {
    return m_post(QStringLiteral("/shop/clone/start"), withHostPlatform(opts.toJson(idem)), false);
}

QCoro::Task<ShopCloneJob> ShopCloneApi::status(QString jobid) {
    namespace d = shop_clone_api_detail;
    const Json value = co_await read(QStringLiteral("/shop/clone/status"), d::jobBody(jobid));
    co_return ShopCloneJob::fromJson(value);
}

QCoro::Task<ShopClonePage<ShopCloneJob>> ShopCloneApi::list(QString cursor) {
    namespace d = shop_clone_api_detail;
    const Json value = co_await read(QStringLiteral("/shop/clone/list"), d::listBody(cursor));
    co_return d::pageOf<ShopCloneJob>(value);
}

// Since read is bypassed, "feature.off" comes back here as an ordinary failed Result and not as
// ShopFeatureOffError. The same holds for start and retry.
QCoro::Task<Result> ShopCloneApi::cancel(QString jobid) {
    return m_post(QStringLiteral("/shop/clone/cancel"), withHostPlatform(shop_clone_api_detail::jobBody(jobid)), false);
}

QCoro::Task<Result> ShopCloneApi::retry(QString jobid) {
    return m_post(QStringLiteral("/shop/clone/retry"), withHostPlatform(shop_clone_api_detail::jobBody(jobid)), false);
}

QCoro::Task<std::optional<Result>> ShopCloneApi::abandon(QString jobid, QString version) {
    namespace d = shop_clone_api_detail;
    // The dialog posts the body again itself, so it carries "platform" from the start.
    Json body = withHostPlatform(d::abandonBody(jobid, version));
    // Without a step-up function the returned optional is engaged even for a failed post; an empty
    // one can only come from m_stepUp.
    if (!m_stepUp) {
        const Result r = co_await m_post(QStringLiteral("/shop/clone/abandon"), std::move(body), false);
        co_return r;
    }
    co_return co_await m_stepUp(QStringLiteral("/shop/clone/abandon"), std::move(body));
}

QCoro::Task<ShopClonePage<ShopCloneIssue>> ShopCloneApi::issues(QString jobid, QString cursor, qint64 level) {
    namespace d = shop_clone_api_detail;
    const Json value = co_await read(QStringLiteral("/shop/clone/issues"), d::issuesBody(jobid, cursor, level));
    co_return d::pageOf<ShopCloneIssue>(value);
}

// Goes through read although its path lies outside "/shop/clone", so callers handle the same two
// exceptions as for the clone lookups.
QCoro::Task<ShopIndustryView> ShopCloneApi::industry(QString industryid, QString currency) {
    namespace d = shop_clone_api_detail;
    const Json value = co_await read(QStringLiteral("/shop/industry/get"), d::industryBody(industryid, currency));
    co_return ShopIndustryView::fromJson(value);
}

}  // namespace zk
