/*
 * Builds the requests for resources, groups and schedules, posts them and turns the answers into
 * records or Results. Public calls take one of three private routes: read parses nothing but
 * throws on a failure, write leaves showing to the transport, and writeVersioned decides itself
 * what m_show gets. Bodies come from plain functions that finish before the post starts, so no
 * reference to a caller's value has to last across a suspension. Saves and deletes send a version
 * handed in by the caller; the client remembers none from an earlier read.
 */
#include "repositories/shop/resource/shop_res_api.h"

#include "core/net/http_provider.h"
#include "core/snackbar_util.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_read.h"
#include "repositories/shop/common/shop_repository.h"

namespace zk {

namespace rd = shop_read;

namespace shop_res_api_detail {

// Bodies are built outside the coroutines: g++ 12 cannot keep a braced JSON
// list alive across a suspension.
Json idsJson(const QStringList& ids) {
    // Made an array up front, so an empty list sends [] and not null. The ids keep the caller's
    // order, which the sort calls rely on.
    Json out = Json::array();
    for (const QString& id : ids) out.push_back(toStd(id));
    return out;
}

Json pairBody(const QString& merchantid, const char* key, const QString& id) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    body[key] = toStd(id);
    return body;
}

Json deleteBody(const QString& merchantid, const char* key, const QString& id, const QString& version) {
    Json body = pairBody(merchantid, key, id);
    body["version"] = toStd(version);
    return body;
}

Json sortResourcesBody(const QString& merchantid, const QString& locationid, const QString& rgid,
                       const QStringList& ids) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    body["locationid"] = toStd(locationid);
    body["rgid"] = toStd(rgid);
    body["ids"] = idsJson(ids);
    return body;
}

Json sortGroupsBody(const QString& merchantid, const QString& locationid, qint64 kind, const QStringList& ids) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    body["locationid"] = toStd(locationid);
    body["kind"] = kind;
    body["ids"] = idsJson(ids);
    return body;
}

void showByToastRule(const Result& r) {
    if (shouldToast(r)) SnackbarUtil::show(r);
}

}  // namespace shop_res_api_detail

namespace d = shop_res_api_detail;

// An empty show falls back to the default, so m_show can be called without a test; calling an
// empty std::function would throw.
ShopResApi::ShopResApi(Post post, Show show)
    : m_post(std::move(post)), m_show(show ? std::move(show) : Show(&d::showByToastRule)) {}

ShopResApi ShopResApi::over(ShopRepository* repository, Show show) {
    return ShopResApi([repository](QString path, Json body,
                                   bool silent) { return repository->call(std::move(path), std::move(body), silent); },
                      std::move(show));
}

Json ShopResApi::listBody(const QString& merchantid, qint64 kind, const std::optional<QString>& locationid,
                          bool withRgid) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    // No location and an empty location id both send "", so the server cannot tell them apart.
    body["locationid"] = toStd(locationid.value_or(QString()));
    // The resource list sends an empty "rgid"; the group list leaves the key out.
    if (withRgid) body["rgid"] = "";
    // Kind 0 goes as null and another kind as its number: 0 sends "kind": null, 2 sends "kind": 2.
    body["kind"] = kind == 0 ? Json() : Json(kind);
    return body;
}

// Id, version, location and kind come from the resource record; the other fields come from the
// arguments, so rgid is the group chosen in the edit and not one read from the resource.
Json ShopResApi::saveResourceBody(const QString& merchantid, const ShopResource& resource, const Json& attrs,
                                  const ShopLabels& name, const QString& rgid, qint64 seats, qint64 state,
                                  const QString& userid) {
    // A staff resource has one seat and a user; other kinds have their seats and the user "0".
    // With seats 4 and userid "77", staff sends 1 and "77", another kind sends 4 and "0".
    const bool staff = resource.kind == ShopResKind::kStaff;
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    body["locationid"] = toStd(resource.locationid);
    body["resourceid"] = toStd(resource.resourceid);
    body["version"] = toStd(resource.version);
    body["rgid"] = toStd(rgid);
    body["kind"] = resource.kind;
    body["name"] = name.toJson();
    body["userid"] = staff ? toStd(userid) : "0";
    body["seats"] = staff ? 1 : seats;
    body["attrs"] = attrs.is_object() ? attrs : Json::object();
    body["state"] = state;
    return body;
}

Json ShopResApi::saveGroupBody(const QString& merchantid, const ShopResGroup& group, qint64 alloc,
                               const ShopLabels& name, qint64 state) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    body["locationid"] = toStd(group.locationid);
    body["rgid"] = toStd(group.rgid);
    body["version"] = toStd(group.version);
    body["kind"] = group.kind;
    body["name"] = name.toJson();
    body["alloc"] = alloc;
    // attrs has no edit argument: the group's own go back with the save, or {} when they are not
    // an object.
    body["attrs"] = group.attrs.is_object() ? group.attrs : Json::object();
    body["state"] = state;
    return body;
}

Json ShopResApi::saveSchedBody(const QString& merchantid, const QString& resourceid, const QString& version,
                               const ShopHours& hours, bool follow) {
    // When following, week and exc both go as [] whatever hours holds. Without exceptions exc is
    // [] as well, not null.
    Json exc = Json::array();
    if (!follow)
        for (const ShopExc& e : hours.exc) exc.push_back(e.toJson());
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    body["resourceid"] = toStd(resourceid);
    body["version"] = toStd(version);
    body["follow"] = follow;
    body["week"] = follow ? Json::array() : hours.weekJson();
    body["exc"] = std::move(exc);
    return body;
}

QString ShopResApi::savedId(const Result& result) {
    // A Result without a value is read as null, which names no id and so ends as "0";
    // {"resourceid": "15"} gives "15".
    const QString id = rd::str(rd::at(result.value().value_or(Json()), "resourceid"));
    return id.isEmpty() ? QStringLiteral("0") : id;
}

QCoro::Task<Json> ShopResApi::read(QString path, Json body) {
    auto sending = m_post(std::move(path), std::move(body), true);
    Result r = co_await sending;
    // Before the success test: a switched-off shop is never an ordinary failure.
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!r.isSuccess()) throw ShopManageError(std::move(r));
    co_return r.value().value_or(Json());
}

QCoro::Task<Result> ShopResApi::write(QString path, Json body) {
    auto sending = m_post(std::move(path), std::move(body), false);
    co_return co_await sending;
}

QCoro::Task<Result> ShopResApi::writeVersioned(QString path, Json body) {
    // Posted silent because a conflict must stay unshown, and a loud post would leave that choice
    // to the transport and could show other failures twice.
    auto sending = m_post(std::move(path), std::move(body), true);
    Result r = co_await sending;
    // A conflict is the asking page's to resolve.
    if (r.state() < 1 && r.key() != QLatin1String("shop.conflict")) m_show(r);
    // The failure is returned even after it was shown, so the caller tests the Result but need not
    // show it again.
    co_return r;
}

QCoro::Task<QList<ShopResource>> ShopResApi::resources(QString merchantid, qint64 kind,
                                                       std::optional<QString> locationid) {
    auto reading = read(QStringLiteral("/shop/resource/list"), listBody(merchantid, kind, locationid, true));
    const Json value = co_await reading;
    co_return rd::listOf<ShopResource>(rd::at(value, "resources"), &ShopResource::fromJson);
}

QCoro::Task<QList<ShopResGroup>> ShopResApi::groups(QString merchantid, qint64 kind,
                                                    std::optional<QString> locationid) {
    auto reading = read(QStringLiteral("/shop/resgroup/list"), listBody(merchantid, kind, locationid, false));
    const Json value = co_await reading;
    co_return rd::listOf<ShopResGroup>(rd::at(value, "groups"), &ShopResGroup::fromJson);
}

QCoro::Task<ShopResBundle> ShopResApi::bundle(QString merchantid, QString locationid, qint64 kind) {
    // Both go out before either is awaited; an unfinished one left behind ends on its own.
    auto groupsReading = groups(merchantid, kind, locationid);
    auto resourcesReading = resources(merchantid, kind, locationid);
    // Awaited in a fixed order: if both fail, the groups' failure is thrown, even when the
    // resources' came first, and the resources' outcome is then not looked at.
    QList<ShopResGroup> g = co_await groupsReading;
    QList<ShopResource> r = co_await resourcesReading;
    co_return ShopResBundle::of(std::move(g), std::move(r));
}

QCoro::Task<ShopHours> ShopResApi::sched(QString merchantid, QString resourceid) {
    auto reading = read(QStringLiteral("/shop/resource/sched/get"), d::pairBody(merchantid, "resourceid", resourceid));
    const Json value = co_await reading;
    co_return ShopHours::fromJson(value);
}

QCoro::Task<Result> ShopResApi::saveResource(QString merchantid, ShopResource resource, Json attrs, ShopLabels name,
                                             QString rgid, qint64 seats, qint64 state, QString userid) {
    // Not a coroutine itself: the body is complete before the task exists, so the references
    // saveResourceBody takes to these parameters need not outlive this call.
    return writeVersioned(QStringLiteral("/shop/resource/save"),
                          saveResourceBody(merchantid, resource, attrs, name, rgid, seats, state, userid));
}

QCoro::Task<Result> ShopResApi::deleteResource(QString merchantid, ShopResource resource) {
    // A plain write, so a version conflict on a delete is left to the transport like other
    // failures.
    return write(QStringLiteral("/shop/resource/delete"),
                 d::deleteBody(merchantid, "resourceid", resource.resourceid, resource.version));
}

QCoro::Task<Result> ShopResApi::sortResources(QString merchantid, QString locationid, QString rgid, QStringList ids) {
    return write(QStringLiteral("/shop/resource/sort"), d::sortResourcesBody(merchantid, locationid, rgid, ids));
}

QCoro::Task<Result> ShopResApi::saveGroup(QString merchantid, ShopResGroup group, qint64 alloc, ShopLabels name,
                                          qint64 state) {
    return writeVersioned(QStringLiteral("/shop/resgroup/save"), saveGroupBody(merchantid, group, alloc, name, state));
}

QCoro::Task<Result> ShopResApi::deleteGroup(QString merchantid, ShopResGroup group) {
    return write(QStringLiteral("/shop/resgroup/delete"), d::deleteBody(merchantid, "rgid", group.rgid, group.version));
}

QCoro::Task<Result> ShopResApi::sortGroups(QString merchantid, QString locationid, qint64 kind, QStringList ids) {
    return write(QStringLiteral("/shop/resgroup/sort"), d::sortGroupsBody(merchantid, locationid, kind, ids));
}

QCoro::Task<Result> ShopResApi::saveSched(QString merchantid, QString resourceid, QString version, ShopHours hours,
                                          bool follow) {
    // The version belongs to the schedule read by sched, not to the resource record, whose version
    // is a different one.
    return writeVersioned(QStringLiteral("/shop/resource/sched/save"),
                          saveSchedBody(merchantid, resourceid, version, hours, follow));
}

}  // namespace zk
