/*
 * Sends the bcast calls of the staff console and ends them in four ways. get() and meta() give a
 * Reply; the other reads go through read(), which throws; save() and submit() go through send(),
 * which tells a callback of the failure and gives nullopt; the remaining writes give a
 * WriteOutcome, either from a direct post in act() or from the step-up function in stepWrite().
 * Reads are posted silently, direct writes are not.
 */
#include "repositories/staff/admin/admin_shop_bcast_api.h"

#include "core/net/not_known.h"

namespace zk {

namespace admin_shop_bcast_detail {

// A missing value, null, an array or a scalar gives nullopt before fromJson is reached, so T's
// parser sees objects only.
template <typename T>
std::optional<T> readMap(const std::optional<Json>& value) {
    if (!value || !value->is_object()) return std::nullopt;
    return T::fromJson(*value);
}

Json idBody(const QString& bcastid) {
    Json body = Json::object();
    body["bcastid"] = toStd(bcastid);
    return body;
}

}  // namespace admin_shop_bcast_detail

// Asks the same endpoint as detail(), but a failure comes back inside the Reply where detail()
// throws.
QCoro::Task<Reply<BcastDetail>> AdminShopBcastApi::get(QString bcastid) {
    Json body{{"bcastid", bcastid.toStdString()}};
    auto call = post(QStringLiteral("/admin/shop/bcast/get"), std::move(body), true);
    Result r = co_await call;
    Reply<BcastDetail> reply = Reply<BcastDetail>::of(std::move(r), &admin_shop_bcast_detail::readMap<BcastDetail>);
    co_return reply;
}

QCoro::Task<Reply<BcastMeta>> AdminShopBcastApi::meta() {
    auto call = post(QStringLiteral("/admin/shop/bcast/meta"), Json::object(), true);
    Result r = co_await call;
    Reply<BcastMeta> reply = Reply<BcastMeta>::of(std::move(r), &admin_shop_bcast_detail::readMap<BcastMeta>);
    co_return reply;
}

QCoro::Task<Json> AdminShopBcastApi::read(QString path, Json body) {
    auto call = post(std::move(path), std::move(body), true);
    const Result r = co_await call;
    // Only the key and message go into the exception, so a catcher can branch on the key but
    // doesn't get the Result.
    if (!r.isSuccess()) throw AdminShopBcastError(r.key(), r.message());
    // Anything but an object reads as an empty one.
    co_return r.value() ? *r.value() : Json::object();
}

// nullopt means the call failed, and nothing else: a success whose value is missing or not an
// object still gives {}. Callers can therefore test the optional alone.
QCoro::Task<std::optional<Json>> AdminShopBcastApi::send(QString path, Json body, OnFail onFail) {
    auto call = post(std::move(path), std::move(body), false);
    const Result r = co_await call;
    if (!r.isSuccess()) {
        // Runs before the awaiting caller resumes with nullopt, so the callback's effects are
        // already in place by then. An empty callback is allowed.
        if (onFail) onFail(BcastFail::of(r));
        co_return std::nullopt;
    }
    co_return r.value() && r.value()->is_object() ? *r.value() : Json::object();
}

// Posts as send() does, but the failure travels in the outcome through failedWrite, not through a
// callback.
QCoro::Task<WriteOutcome<Json>> AdminShopBcastApi::act(QString path, Json body) {
    auto call = post(std::move(path), std::move(body), false);
    const Result r = co_await call;
    if (r.isSuccess()) co_return WriteOutcome<Json>::done(r.value() && r.value()->is_object() ? *r.value() : Json::object());
    co_return failedWrite<Json>(r);
}

QCoro::Task<WriteOutcome<Json>> AdminShopBcastApi::stepWrite(QString path, Json body) {
    // Without a step-up function nothing is posted and the outcome is left(), neither done nor a
    // failed write.
    if (!m_stepUp) co_return WriteOutcome<Json>::left();
    auto call = m_stepUp(std::move(path), std::move(body));
    WriteOutcome<Json> outcome = co_await call;
    co_return outcome;
}

QCoro::Task<BcastDetail> AdminShopBcastApi::detail(QString bcastid) {
    auto call = read(QStringLiteral("/admin/shop/bcast/get"), admin_shop_bcast_detail::idBody(bcastid));
    const Json value = co_await call;
    co_return BcastDetail::fromJson(value);
}

QCoro::Task<BcastMeta> AdminShopBcastApi::metadata() {
    auto call = read(QStringLiteral("/admin/shop/bcast/meta"), Json::object());
    const Json value = co_await call;
    co_return BcastMeta::fromJson(value);
}

QCoro::Task<BcastPage> AdminShopBcastApi::list(QString before, QList<qint64> states) {
    Json body = Json::object();
    // Empty filters are left out, not sent as [] or "": states 1 and 2 with no before post
    // {"states": [1, 2], "limit": 30}.
    if (!states.isEmpty()) {
        Json list = Json::array();
        for (qint64 s : states) list.push_back(s);
        body["states"] = std::move(list);
    }
    if (!before.isEmpty()) body["before"] = toStd(before);
    body["limit"] = 30;
    auto call = read(QStringLiteral("/admin/shop/bcast/list"), std::move(body));
    const Json value = co_await call;
    co_return BcastPage::fromJson(value);
}

QCoro::Task<BcastEstimate> AdminShopBcastApi::estimate(BcastAudience audience) {
    Json body = Json::object();
    body["audience"] = audience.toJson();
    auto call = read(QStringLiteral("/admin/shop/bcast/estimate"), std::move(body));
    const Json value = co_await call;
    co_return BcastEstimate::fromJson(value);
}

// Posts once per call; waiting and asking again is up to the caller.
QCoro::Task<BcastEstimate> AdminShopBcastApi::estimatePoll(QString jobId, QString estKey) {
    Json body = Json::object();
    body["jobid"] = toStd(jobId);
    body["est_key"] = toStd(estKey);
    auto call = read(QStringLiteral("/admin/shop/bcast/estimate_poll"), std::move(body));
    const Json value = co_await call;
    co_return BcastEstimate::fromJson(value);
}

QCoro::Task<std::optional<BcastSaved>> AdminShopBcastApi::save(BcastSaveReq req, OnFail onFail) {
    auto call = send(QStringLiteral("/admin/shop/bcast/save"), req.toJson(), std::move(onFail));
    const std::optional<Json> reply = co_await call;
    // By now send() has already called onFail, so the failure needs no second report here.
    if (!reply) co_return std::nullopt;
    co_return BcastSaved::fromJson(*reply);
}

QCoro::Task<std::optional<QString>> AdminShopBcastApi::submit(QString bcastid, qint64 ver, OnFail onFail) {
    Json body = admin_shop_bcast_detail::idBody(bcastid);
    body["ver"] = ver;
    auto call = send(QStringLiteral("/admin/shop/bcast/submit"), std::move(body), std::move(onFail));
    const std::optional<Json> reply = co_await call;
    if (!reply) co_return std::nullopt;
    // A missing "instid" gives null to bcastIdOf. Json's value() throws on anything but an object,
    // which send() rules out by replacing other values with {}.
    co_return bcastIdOf(reply->value("instid", Json()));
}

QCoro::Task<WriteOutcome<Json>> AdminShopBcastApi::pause(QString bcastid) {
    // Not coroutines (these five): each task holds its own path and body.
    return act(QStringLiteral("/admin/shop/bcast/pause"), admin_shop_bcast_detail::idBody(bcastid));
}

// Like pause, this is posted directly and needs no step-up function.
QCoro::Task<WriteOutcome<Json>> AdminShopBcastApi::voidIt(QString bcastid) {
    return act(QStringLiteral("/admin/shop/bcast/void"), admin_shop_bcast_detail::idBody(bcastid));
}

// Resume, recall, retry and confirmOver go through stepWrite, so each ends in left(), with nothing
// sent, when no step-up function is set.
QCoro::Task<WriteOutcome<Json>> AdminShopBcastApi::resume(QString bcastid) {
    return stepWrite(QStringLiteral("/admin/shop/bcast/resume"), admin_shop_bcast_detail::idBody(bcastid));
}

QCoro::Task<WriteOutcome<Json>> AdminShopBcastApi::recall(QString bcastid) {
    return stepWrite(QStringLiteral("/admin/shop/bcast/recall"), admin_shop_bcast_detail::idBody(bcastid));
}

QCoro::Task<WriteOutcome<Json>> AdminShopBcastApi::retry(QString bcastid) {
    return stepWrite(QStringLiteral("/admin/shop/bcast/retry"), admin_shop_bcast_detail::idBody(bcastid));
}

QCoro::Task<WriteOutcome<Json>> AdminShopBcastApi::confirmOver(QString bcastid, qint64 cap) {
    Json body = admin_shop_bcast_detail::idBody(bcastid);
    // The cap is sent as a JSON number exactly as the caller gave it, beside the id.
    body["cap"] = cap;
    auto call = stepWrite(QStringLiteral("/admin/shop/bcast/confirm_over"), std::move(body));
    WriteOutcome<Json> outcome = co_await call;
    co_return outcome;
}

}  // namespace zk
