/*
 * Posts the requests for the app catalogue, the user's chosen apps, the public list and the user's
 * own web apps. Requests with a typed answer pass their Result to Reply::of with a static-style
 * reader of this class, and those readers only forward to apps_reply, where the parsing lives.
 * Creating, updating, deleting and uploading an icon return the bare Result. Every request carries
 * a JSON object, an empty one where there is nothing to say.
 */
#include "repositories/home/apps/apps_repository.h"

namespace zk {

namespace apps_repository_detail {

// Starting from an explicit array makes an empty selection go out as [] and not as null. Order and
// duplicates are kept: 3, 1, 3 is sent as [3,1,3].
Json idList(const QList<qint64>& ids) {
    Json list = Json::array();
    for (qint64 id : ids) list.push_back(id);
    return list;
}

// Shared by appCreate and appUpdate so that both send the same fields. Each key is written even
// when its text is empty, and there is no id key, which appUpdate relies on.
Json appBody(QString name, QString url, QString remark, QString icon) {
    Json body = Json::object();
    body["name"] = name.toStdString();
    body["url"] = url.toStdString();
    body["remark"] = remark.toStdString();
    body["icon"] = icon.toStdString();
    // A user's own web apps are private.
    body["public"] = false;
    return body;
}

}  // namespace apps_repository_detail

// This and the next three readers take a bare JSON list and return a container directly, so they
// have no way to say "no value". The readers after them take the optional reply value and can
// answer nullopt, which is the form Reply::of is given below.
QStringList AppsRepository::readSupports(const Json& list) { return apps_reply::readSupports(list); }
QList<ServiceSort> AppsRepository::readSorts(const Json& list) { return apps_reply::readSorts(list); }
QList<PublicApp> AppsRepository::readPublicApps(const Json& list) { return apps_reply::readPublicApps(list); }
QList<MiniApp> AppsRepository::readMiniApps(const Json& list) { return apps_reply::readMiniApps(list); }
std::optional<AppsCatalogValue> AppsRepository::readCatalog(const std::optional<Json>& value) {
    return apps_reply::readCatalog(value);
}
// Serves both mineGet and mineSet, so a change to this reader affects the two answers alike.
std::optional<AppsMineValue> AppsRepository::readMine(const std::optional<Json>& value) {
    return apps_reply::readMine(value);
}
std::optional<AppsOpenValue> AppsRepository::readOpen(const std::optional<Json>& value) {
    return apps_reply::readOpen(value);
}
std::optional<AppScore> AppsRepository::readScore(const std::optional<Json>& value) {
    return apps_reply::readScore(value);
}
std::optional<PublicAppsPage> AppsRepository::readPublicPage(const std::optional<Json>& value) {
    return apps_reply::readPublicPage(value);
}
std::optional<PublicTopValue> AppsRepository::readPublicTop(const std::optional<Json>& value) {
    return apps_reply::readPublicTop(value);
}
std::optional<QList<MiniApp>> AppsRepository::readAppList(const std::optional<Json>& value) {
    return apps_reply::readAppList(value);
}
// appIconUpload does not run this reader, as it returns a plain Result. A caller that wants the
// typed record has to apply it to the reply value.
std::optional<AppIconUpload> AppsRepository::readIconUpload(const std::optional<Json>& value) {
    return apps_reply::readIconUpload(value);
}

QCoro::Task<Reply<AppsCatalogValue>> AppsRepository::catalog(QString version) {
    Json body = Json::object();
    body["version"] = version.toStdString();
    // The only request here that passes true for the silent flag.
    Result r = co_await post(QStringLiteral("/apps/catalog"), std::move(body), true);
    Reply<AppsCatalogValue> reply = Reply<AppsCatalogValue>::of(std::move(r), &AppsRepository::readCatalog);
    co_return reply;
}

QCoro::Task<Reply<AppsMineValue>> AppsRepository::mineGet() {
    // An explicit empty object, since a default Json would be null.
    Result r = co_await post(QStringLiteral("/apps/mine/get"), Json::object());
    Reply<AppsMineValue> reply = Reply<AppsMineValue>::of(std::move(r), &AppsRepository::readMine);
    co_return reply;
}

// Sends the full list in one request, not a difference from the earlier choice, so the caller
// passes every id it wants in the selection. The answer has the same type as that of mineGet.
QCoro::Task<Reply<AppsMineValue>> AppsRepository::mineSet(QList<qint64> ids) {
    Json body = Json::object();
    body["ids"] = apps_repository_detail::idList(ids);
    Result r = co_await post(QStringLiteral("/apps/mine/set"), std::move(body));
    Reply<AppsMineValue> reply = Reply<AppsMineValue>::of(std::move(r), &AppsRepository::readMine);
    co_return reply;
}

QCoro::Task<Reply<AppsOpenValue>> AppsRepository::appOpen(qint64 id) {
    Json body = Json::object();
    body["id"] = id;
    Result r = co_await post(QStringLiteral("/apps/app/open"), std::move(body));
    Reply<AppsOpenValue> reply = Reply<AppsOpenValue>::of(std::move(r), &AppsRepository::readOpen);
    co_return reply;
}

QCoro::Task<Reply<AppScore>> AppsRepository::appScore(qint64 id, int score) {
    Json body = Json::object();
    body["id"] = id;
    // The score is forwarded as given; no range is checked on this side.
    body["score"] = score;
    Result r = co_await post(QStringLiteral("/apps/app/score"), std::move(body));
    Reply<AppScore> reply = Reply<AppScore>::of(std::move(r), &AppsRepository::readScore);
    co_return reply;
}

// All four keys are sent on each call, also when q is empty or categoryId is 0. The page size is
// the class constant and not an argument, so page numbers mean the same to all callers.
QCoro::Task<Reply<PublicAppsPage>> AppsRepository::publicList(QString q, qint64 categoryId, int page) {
    Json body = Json::object();
    body["q"] = q.toStdString();
    body["categoryid"] = categoryId;
    body["page"] = page;
    body["size"] = kPublicPageSize;
    Result r = co_await post(QStringLiteral("/apps/public/list"), std::move(body));
    Reply<PublicAppsPage> reply = Reply<PublicAppsPage>::of(std::move(r), &AppsRepository::readPublicPage);
    co_return reply;
}

QCoro::Task<Reply<PublicTopValue>> AppsRepository::publicTop() {
    Result r = co_await post(QStringLiteral("/apps/public/top"), Json::object());
    Reply<PublicTopValue> reply = Reply<PublicTopValue>::of(std::move(r), &AppsRepository::readPublicTop);
    co_return reply;
}

QCoro::Task<Reply<QList<MiniApp>>> AppsRepository::appMine() {
    Result r = co_await post(QStringLiteral("/apps/app/mine"), Json::object());
    Reply<QList<MiniApp>> reply = Reply<QList<MiniApp>>::of(std::move(r), &AppsRepository::readAppList);
    co_return reply;
}

// Name and address are not validated here; empty texts are sent as they are. Moving the parameters
// is fine because the coroutine owns them and does not read them again.
QCoro::Task<Result> AppsRepository::appCreate(QString name, QString url, QString remark, QString icon) {
    Json body = apps_repository_detail::appBody(std::move(name), std::move(url), std::move(remark), std::move(icon));
    Result r = co_await post(QStringLiteral("/apps/app/create"), std::move(body));
    co_return r;
}

QCoro::Task<Result> AppsRepository::appUpdate(qint64 id, QString name, QString url, QString remark, QString icon) {
    Json body = Json::object();
    body["id"] = id;
    // update merges the shared fields into the object and would overwrite keys of the same name;
    // the id survives because appBody has none. For id 7 with an empty remark the body has id 7,
    // remark "" and the other fields, so the caller must pass unchanged fields again or they go
    // out empty.
    body.update(apps_repository_detail::appBody(std::move(name), std::move(url), std::move(remark), std::move(icon)));
    Result r = co_await post(QStringLiteral("/apps/app/update"), std::move(body));
    co_return r;
}

QCoro::Task<Result> AppsRepository::appDelete(qint64 id) {
    Json body = Json::object();
    body["id"] = id;
    Result r = co_await post(QStringLiteral("/apps/app/delete"), std::move(body));
    co_return r;
}

// The image travels beside the JSON body as a list with one blob, not inside it. Empty bytes still
// make a list of one, so a check for an empty image belongs to the caller.
QCoro::Task<Result> AppsRepository::appIconUpload(QByteArray bytes) {
    QList<QByteArray> blobs;
    blobs << std::move(bytes);
    // The false is the default kind of call, neither hidden nor special; it is spelled out only to
    // reach the blob parameter behind it.
    Result r = co_await post(QStringLiteral("/apps/app/icon/upload"), Json::object(), false, std::move(blobs));
    co_return r;
}

}  // namespace zk
