/*
 * Posts requests to the flow endpoints and turns the answers into records. Each typed call passes
 * its Result to Reply::of with one of the readers below, and each reader first rejects a value
 * that is missing or not an object, then takes its list from "items". The three staff work lists
 * share one private worker and differ only in their path. act and retry return the bare Result,
 * and act gets its body from flowActBody, a free function that other senders can use too.
 */
#include "repositories/flow/common/flow_repository.h"

#include "core/net/http_provider.h"
#include "models/common/json_read.h"
#include "models/flow/common/flow_read.h"

namespace zk {

namespace flow_repository_detail {

// Gives a reference, not a copy, so the readers use it only while the reply value they were handed
// is alive.
const Json& itemsOf(const Json& value) { return json_read::at(value, "items"); }

std::optional<QList<FlowZone>> readZones(const std::optional<Json>& value) {
    if (!value || !value->is_object()) return std::nullopt;
    return FlowZone::listFrom(itemsOf(*value));
}

std::optional<FlowPage> readPage(const std::optional<Json>& value) {
    if (!value || !value->is_object()) return std::nullopt;
    // The cursor is read from the same object as the items, so a page and the way to its successor
    // stay together. The caller hands next back as the cursor of the following call.
    return FlowPage{FlowItem::listFrom(itemsOf(*value)), flow_read::text(*value, "next")};
}

std::optional<FlowDetail> readDetail(const std::optional<Json>& value) {
    if (!value || !value->is_object()) return std::nullopt;
    return FlowDetail::fromMap(*value);
}

// An object without an id still yields a value, the empty text. A present value alone therefore
// does not prove that an instance id came back.
std::optional<QString> readInstid(const std::optional<Json>& value) {
    if (!value || !value->is_object()) return std::nullopt;
    return flow_read::text(*value, "instid");
}

// Has three outcomes for an object: null items give an empty list, items such as "x" give an empty
// list with malformed set, and a real list gives its records. A caller that looks only at the list
// cannot tell the first two apart.
std::optional<FlowStartable> readStartable(const std::optional<Json>& value) {
    if (!value || !value->is_object()) return std::nullopt;
    FlowStartable out;
    const Json& items = itemsOf(*value);
    // Must come before the list check, because null is not an array either and would be marked
    // malformed.
    if (items.is_null()) return out;
    if (!items.is_array()) {
        out.malformed = true;
        return out;
    }
    for (const Json& m : flow_read::objects(items)) out.items.append(FlowStartItem::fromMap(m));
    return out;
}

// Unlike readStartable, this reader has no flag for items of the wrong shape.
std::optional<FlowDefList> readDefs(const std::optional<Json>& value) {
    if (!value || !value->is_object()) return std::nullopt;
    FlowDefList out;
    for (const Json& m : flow_read::objects(itemsOf(*value))) out.defs.append(FlowDef::fromMap(m));
    // langs is optional: anything but a list leaves it empty and the definitions are still
    // returned. Each element adds one entry, in the order received and with duplicates kept.
    if (const Json& langs = json_read::at(*value, "langs"); langs.is_array()) {
        for (const Json& l : langs) out.langs.append(flow_read::textOf(l));
    }
    return out;
}

std::optional<QList<FlowBiz>> readBizs(const std::optional<Json>& value) {
    if (!value || !value->is_object()) return std::nullopt;
    QList<FlowBiz> out;
    for (const Json& m : flow_read::objects(itemsOf(*value))) out.append(FlowBiz::fromMap(m));
    return out;
}

std::optional<FlowUserPage> readUserPage(const std::optional<Json>& value) {
    if (!value || !value->is_object()) return std::nullopt;
    return FlowUserPage{UserApp::listFrom(itemsOf(*value)), flow_read::flag(*value, "more")};
}

}  // namespace flow_repository_detail

// With instid "i1", ver 3, action "reject", an empty comment, no data and code 2, the body holds
// instid, ver, action, comment "" and rejectcode 2. With code 0 the rejectcode key is absent.
Json flowActBody(const QString& instid, qint64 ver, const QString& action, const QString& comment,
                 const std::optional<Json>& data, int rejectCode) {
    Json body = Json::object();
    body["instid"] = instid.toStdString();
    body["ver"] = ver;
    body["action"] = action.toStdString();
    // Tests whether the optional is filled, not what it holds: a JSON null inside it is still sent
    // as "data": null.
    if (data) body["data"] = *data;
    body["comment"] = comment.toStdString();
    if (rejectCode > 0) body["rejectcode"] = rejectCode;
    return body;
}

QCoro::Task<Reply<QList<FlowZone>>> FlowRepository::zones(bool silent) {
    Result r = co_await post(QStringLiteral("/admin/flow/zones"), std::nullopt, silent);
    Reply<QList<FlowZone>> reply = Reply<QList<FlowZone>>::of(std::move(r), &flow_repository_detail::readZones);
    co_return reply;
}

QCoro::Task<Reply<FlowPage>> FlowRepository::list(QString path, QString cursor, QString zone, bool silent) {
    Json body = Json::object();
    body["cursor"] = cursor.toStdString();
    body["zone"] = zone.toStdString();
    Result r = co_await post(std::move(path), std::move(body), silent);
    Reply<FlowPage> reply = Reply<FlowPage>::of(std::move(r), &flow_repository_detail::readPage);
    co_return reply;
}

// Returns the task of list as it is, so the moved strings end up in that coroutine's frame and no
// second one is needed. mine and done work alike.
QCoro::Task<Reply<FlowPage>> FlowRepository::todo(QString cursor, QString zone, bool silent) {
    return list(QStringLiteral("/admin/flow/todo"), std::move(cursor), std::move(zone), silent);
}

QCoro::Task<Reply<FlowPage>> FlowRepository::mine(QString cursor, QString zone, bool silent) {
    return list(QStringLiteral("/admin/flow/mine"), std::move(cursor), std::move(zone), silent);
}

QCoro::Task<Reply<FlowPage>> FlowRepository::done(QString cursor, QString zone, bool silent) {
    return list(QStringLiteral("/admin/flow/done"), std::move(cursor), std::move(zone), silent);
}

QCoro::Task<Reply<FlowDetail>> FlowRepository::detail(QString instid, bool silent) {
    Json body = Json::object();
    body["instid"] = instid.toStdString();
    Result r = co_await post(QStringLiteral("/admin/flow/detail"), std::move(body), silent);
    Reply<FlowDetail> reply = Reply<FlowDetail>::of(std::move(r), &flow_repository_detail::readDetail);
    co_return reply;
}

QCoro::Task<Reply<QString>> FlowRepository::start(QString biztype, Json data, bool silent) {
    Json body = Json::object();
    body["biztype"] = biztype.toStdString();
    // The form data goes in whole and unchecked; a null is sent as null.
    body["data"] = std::move(data);
    Result r = co_await post(QStringLiteral("/admin/flow/start"), std::move(body), silent);
    Reply<QString> reply = Reply<QString>::of(std::move(r), &flow_repository_detail::readInstid);
    co_return reply;
}

// A filled reply is not enough to call this a success: the caller also has to look at malformed.
QCoro::Task<Reply<FlowStartable>> FlowRepository::startable(bool silent) {
    Result r = co_await post(QStringLiteral("/admin/flow/startable"), std::nullopt, silent);
    Reply<FlowStartable> reply = Reply<FlowStartable>::of(std::move(r), &flow_repository_detail::readStartable);
    co_return reply;
}

QCoro::Task<Result> FlowRepository::act(QString instid, qint64 ver, QString action, QString comment,
                                        std::optional<Json> data, int rejectCode, bool silent) {
    // flowActBody takes its arguments by reference but copies them into the body before post is
    // called, so none of those references reaches the returned task.
    return post(QStringLiteral("/admin/flow/act"), flowActBody(instid, ver, action, comment, data, rejectCode), silent);
}

QCoro::Task<Result> FlowRepository::retry(QString instid, bool silent) {
    return post(QStringLiteral("/admin/flow/retry"), Json{{"instid", instid.toStdString()}}, silent);
}

QCoro::Task<Reply<FlowDefList>> FlowRepository::defs(bool silent) {
    Json body = Json::object();
    body["biztype"] = std::string();  // every business type
    Result r = co_await post(QStringLiteral("/admin/flow/def/list"), std::move(body), silent);
    Reply<FlowDefList> reply = Reply<FlowDefList>::of(std::move(r), &flow_repository_detail::readDefs);
    co_return reply;
}

QCoro::Task<Reply<QList<FlowBiz>>> FlowRepository::bizList(bool silent) {
    Result r = co_await post(QStringLiteral("/admin/flow/biz/list"), std::nullopt, silent);
    Reply<QList<FlowBiz>> reply = Reply<QList<FlowBiz>>::of(std::move(r), &flow_repository_detail::readBizs);
    co_return reply;
}

// The page number is sent as given, with no lower bound checked here. At 20 a page, page 1 covers
// entries 1 to 20 and page 3 covers 41 to 60; more in the reply tells whether to ask for the next.
QCoro::Task<Reply<FlowUserPage>> FlowRepository::userMine(int page, bool silent) {
    Json body = Json::object();
    body["page"] = page;
    body["size"] = 20;
    Result r = co_await post(QStringLiteral("/user/flow/mine"), std::move(body), silent);
    Reply<FlowUserPage> reply = Reply<FlowUserPage>::of(std::move(r), &flow_repository_detail::readUserPage);
    co_return reply;
}

}  // namespace zk
