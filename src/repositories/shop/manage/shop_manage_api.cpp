/*
 * Turns store-management requests into a path and a JSON body and sends them by one of four
 * routes, which differ in whether the transport may toast and in who deals with a failure. Small
 * free helpers build the bodies, putting the store's id first and appending further fields in
 * order. Reads wait for the reply, throw on failure and decode what a success carried, while the
 * other posting calls hand the Result back for the caller to judge. The one shared state is the
 * set of functions given at construction, which the calls use but do not replace.
 */
#include "repositories/shop/manage/shop_manage_api.h"

#include "core/net/http_provider.h"
#include "core/snackbar_util.h"
#include "models/shop/common/shop_perms.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_read.h"
#include "platform/host_facts.h"
#include "repositories/shop/common/shop_repository.h"

namespace zk {

namespace rd = shop_read;

namespace shop_manage_api_detail {

// Bodies are built outside the coroutines: g++ 12 cannot keep a braced JSON
// list alive across a suspension.
Json storeBody(const QString& merchantid) {
    // The other helpers start from this body and append to it, so the order of the assignments in
    // each one is the order in which its keys are added.
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    return body;
}

// The value goes out as a JSON string. Numbers and flags are therefore assigned by the callers
// themselves, as restBody does with "until_ms".
Json storeBody(const QString& merchantid, const char* key, const QString& value) {
    Json body = storeBody(merchantid);
    body[key] = toStd(value);
    return body;
}

Json texts(const QStringList& list) {
    // Starting from an array, not a default Json, makes an empty list go out as [] instead of
    // null. A list of "7" and "4" becomes ["7","4"].
    Json out = Json::array();
    for (const QString& s : list) out.push_back(toStd(s));
    return out;
}

// Shared by invite and updateStaff, which differ only in whoKey: "sn" for a person being invited,
// "userid" for a present member. The locationid goes out as given, without the shopIdOk test that
// staffBody applies.
Json staffWriteBody(const QString& merchantid, const char* whoKey, const QString& who, const QString& locationid,
                    const QStringList& roleids) {
    Json body = storeBody(merchantid, whoKey, who);
    body["locationid"] = toStd(locationid);
    body["roles"] = texts(roleids);
    return body;
}

// Used where one record inside the store is addressed together with the version the caller holds.
// Changes to the store itself put "version" straight into storeBody and need no second id.
Json versionedBody(const QString& merchantid, const char* idKey, const QString& id, const QString& version) {
    Json body = storeBody(merchantid, idKey, id);
    body["version"] = toStd(version);
    return body;
}

Json sectionBody(const QString& merchantid, const QString& sectionid, const QString& parentid, const ShopLabels& name) {
    Json body = storeBody(merchantid, "sectionid", sectionid);
    body["parentid"] = toStd(parentid);
    body["name"] = name.toJson();
    // The state is fixed here, so saving a section sends 1 whatever state the page last saw.
    body["state"] = 1;
    return body;
}

// An absent parentid leaves the key out, while an empty one is still sent as "". With no parent
// and the ids "7", "4" the body holds just "merchantid" and "ids":["7","4"]. The ids keep the
// caller's order, which is the whole point of the call.
Json sortBody(const QString& merchantid, const std::optional<QString>& parentid, const QStringList& ids) {
    Json body = storeBody(merchantid);
    if (parentid) body["parentid"] = toStd(*parentid);
    body["ids"] = texts(ids);
    return body;
}

Json restBody(const QString& merchantid, const QString& locationid, qint64 untilMs) {
    Json body = storeBody(merchantid, "locationid", locationid);
    body["until_ms"] = untilMs;
    // The key is sent although callers have no way to pass a note.
    body["note"] = "";
    return body;
}

// The state is passed on unchecked, so its range is the caller's duty.
Json stateBody(const QString& merchantid, const QString& version, qint64 state) {
    Json body = storeBody(merchantid, "version", version);
    body["state"] = state;
    return body;
}

Json transferBody(const QString& merchantid, const QString& toSn, bool keepMe) {
    // Spaces around a typed or pasted number are cut off here, so " 123 " is sent as "123". Spaces
    // inside it stay.
    Json body = storeBody(merchantid, "to_sn", toSn.trimmed());
    body["keep_me"] = keepMe;
    return body;
}

// Also the first part of visibilityBody, so reading and saving name their target with the same
// three keys.
Json visibilityReadBody(const QString& merchantid, qint64 scope, const QString& eid) {
    Json body = storeBody(merchantid);
    body["scope"] = scope;
    body["eid"] = toStd(eid);
    return body;
}

// The default for Show. The rule may decide against a toast, so a failure passed here is not
// certain to appear on screen.
void showByToastRule(const Result& r) {
    if (shouldToast(r)) SnackbarUtil::show(r);
}

// Stands in for an absent Verify so that stepUp can call it without a test. The call is not sent,
// and the caller sees the same empty answer as after a cancelled dialog.
QCoro::Task<std::optional<Result>> noVerify(QString, Json) {
    co_return std::nullopt;
}
// Like noVerify, this gives a finished task with nothing in it, so a client built without a picker
// acts as if the user had cancelled.
QCoro::Task<std::optional<ShopImageFile>> noPick() {
    co_return std::nullopt;
}
// An empty answer means a failed upload to the caller, which therefore needs no separate case for
// a client without an uploader.
QCoro::Task<std::optional<QString>> noUpload(ShopImageFile) {
    co_return std::nullopt;
}

}  // namespace shop_manage_api_detail

namespace d = shop_manage_api_detail;

// The braces fill Functions by position: post, verify, pickImage, uploadImage, show. The three
// empty ones get their defaults in the constructor below, so reordering the struct's fields means
// changing this line too.
ShopManageApi::ShopManageApi(Post post, Show show)
    : ShopManageApi(Functions{std::move(post), {}, {}, {}, std::move(show)}) {}

// After this every function except post is callable, which lets the methods call them without
// testing. The tests read m_f because the parameter has already been moved from. There is no
// default for post, so the caller must supply one.
ShopManageApi::ShopManageApi(Functions functions) : m_f(std::move(functions)) {
    if (!m_f.show) m_f.show = &d::showByToastRule;
    if (!m_f.verify) m_f.verify = &d::noVerify;
    if (!m_f.pickImage) m_f.pickImage = &d::noPick;
    if (!m_f.uploadImage) m_f.uploadImage = &d::noUpload;
}

// The closure keeps a bare pointer and does not own the repository. It is an ordinary lambda, not
// a coroutine: it hands on the task from call, so its capture is not needed once it has returned.
ShopManageApi::Post ShopManageApi::posterOf(ShopRepository* repository) {
    return [repository](QString path, Json body, bool silent) {
        return repository->call(std::move(path), std::move(body), silent);
    };
}

ShopManageApi ShopManageApi::over(ShopRepository* repository, Show show) {
    return ShopManageApi(posterOf(repository), std::move(show));
}

Json ShopManageApi::staffBody(const QString& merchantid, const QString& locationid) {
    Json body = d::storeBody(merchantid);
    // An id that fails shopIdOk is not an error here: the key is left out and the list is not
    // narrowed to a location.
    if (shopIdOk(locationid)) body["locationid"] = toStd(locationid);
    return body;
}

Json ShopManageApi::roleBody(const QString& merchantid, const QString& roleid, const QString& version,
                             const QStringList& perms, const std::optional<ShopLabels>& name, bool resetName) {
    // An id that fails shopIdOk goes out as "0", which stands for a new role. The "name" key then
    // has three forms: null for a reset, an object for a given name, and no key at all when
    // neither applies.
    Json body = d::versionedBody(merchantid, "roleid", shopIdOk(roleid) ? roleid : QStringLiteral("0"), version);
    // A reset wins over a name: the role goes back to its preset's name.
    if (resetName)
        body["name"] = nullptr;
    else if (name)
        body["name"] = name->toJson();
    // The permissions are put in the order shopPermsOrdered gives, so the body does not depend on
    // the order in which the page collected them.
    body["perms"] = d::texts(shopPermsOrdered(perms));
    body["state"] = 1;
    return body;
}

Json ShopManageApi::visibilityBody(const QString& merchantid, qint64 scope, const QString& eid, qint64 vis,
                                   const QStringList& accounts, const QStringList& groups,
                                   const QList<ShopVisTier>& tiers) {
    Json body = d::visibilityReadBody(merchantid, scope, eid);
    body["vis"] = vis;
    // Open to everyone: no audience is kept, whatever the page still holds.
    const bool open = vis == 0;
    // The three audience keys are sent in both cases. With vis 0 and two accounts still selected,
    // the body carries "accounts":[], "groups":[] and "tiers":[]; with another vis the two
    // accounts go out.
    body["accounts"] = open ? Json::array() : d::texts(accounts);
    body["groups"] = open ? Json::array() : d::texts(groups);
    Json list = Json::array();
    if (!open)
        for (const ShopVisTier& t : tiers) list.push_back(t.toJson());
    body["tiers"] = std::move(list);
    return body;
}

// When follow is true the hours argument is ignored. Hours with two exceptions then give "week":[]
// and "exc":[], while follow false sends the week and both exceptions.
Json ShopManageApi::hoursBody(const QString& merchantid, const QString& locationid, const QString& version,
                              const ShopHours& hours, bool follow) {
    Json body = d::storeBody(merchantid, "locationid", locationid);
    body["version"] = toStd(version);
    body["follow"] = follow;
    // Following the store: the location keeps no hours of its own.
    body["week"] = follow ? Json::array() : hours.weekJson();
    Json exc = Json::array();
    if (!follow)
        for (const ShopExc& e : hours.exc) exc.push_back(e.toJson());
    body["exc"] = std::move(exc);
    return body;
}

// Unlike staffBody, this keeps empty filters in the body: both "before" and "actor_sn" are sent as
// "" when unset. A page asks for at most kOplogPage entries, 50.
Json ShopManageApi::oplogBody(const QString& merchantid, const QString& actorSn, const QString& before) {
    Json body = d::storeBody(merchantid, "before", before);
    body["limit"] = kOplogPage;
    body["actor_sn"] = toStd(actorSn);
    body["action"] = 0;
    return body;
}

QCoro::Task<Json> ShopManageApi::read(QString path, Json body) {
    // Posted silently because the failure reaches the caller as an exception. The task is held in
    // a named local, so it lives in this frame until the wait is over.
    auto sending = m_f.post(std::move(path), std::move(body), true);
    Result r = co_await sending;
    // Before the success test: a switched-off shop is never an ordinary failure.
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!r.isSuccess()) throw ShopManageError(std::move(r));
    // A success without a value becomes a null Json, so the fromJson functions behind the reads
    // must accept null.
    co_return r.value().value_or(Json());
}

// An ordinary function that returns the poster's own task, so a failure comes back as a Result and
// is not turned into an exception.
QCoro::Task<Result> ShopManageApi::write(QString path, Json body) {
    // Not silent: the transport toasts by its own rule.
    return m_f.post(std::move(path), std::move(body), false);
}

QCoro::Task<Result> ShopManageApi::writeVersioned(QString path, Json body) {
    // Copied into the frame before the wait, so the code that runs after it uses only locals and
    // does not reach back into the client.
    const Show show = m_f.show;
    auto sending = m_f.post(std::move(path), std::move(body), true);
    Result r = co_await sending;
    // A conflict is the asking page's to resolve.
    if (!r.isSuccess() && r.key() != QLatin1String("shop.conflict")) show(r);
    // The Result is returned in every case. Any failure but "shop.conflict" has already been given
    // to show, so a caller that shows it again would double the message.
    co_return r;
}

// The one posting route that does not use m_f.post: sending is left to verify. The answer is
// passed back without being shown here, a conflict included.
QCoro::Task<std::optional<Result>> ShopManageApi::stepUp(QString path, Json body) {
    // The dialog posts the body again itself, so it carries "platform" already.
    return m_f.verify(std::move(path), withHostPlatform(body));
}

QCoro::Task<ShopManage> ShopManageApi::manage(QString merchantid) {
    // The reads below follow this pattern: start the call, wait, then decode. A failure leaves
    // through the exception from read, so fromJson runs only on a success's value.
    auto reading = read(QStringLiteral("/shop/manage/get"), d::storeBody(merchantid));
    const Json value = co_await reading;
    co_return ShopManage::fromJson(value);
}

QCoro::Task<ShopMine> ShopManageApi::mine() {
    // Sends an empty object because the call concerns the user and no single store.
    auto reading = read(QStringLiteral("/shop/mine/list"), Json::object());
    const Json value = co_await reading;
    co_return ShopMine::fromJson(value);
}

QCoro::Task<ShopOpenCheck> ShopManageApi::openCheck() {
    auto reading = read(QStringLiteral("/shop/open/check"), Json::object());
    const Json value = co_await reading;
    co_return ShopOpenCheck::fromJson(value);
}

QCoro::Task<ShopStaffList> ShopManageApi::staff(QString merchantid, QString locationid) {
    // The body comes from staffBody, so an unusable locationid asks for the store's staff as a
    // whole.
    auto reading = read(QStringLiteral("/shop/staff/list"), staffBody(merchantid, locationid));
    const Json value = co_await reading;
    co_return ShopStaffList::fromJson(value);
}

QCoro::Task<QList<ShopRole>> ShopManageApi::roles(QString merchantid) {
    auto reading = read(QStringLiteral("/shop/role/list"), d::storeBody(merchantid));
    const Json value = co_await reading;
    // Only the "roles" entry of the reply is used, with each element turned into a record by
    // ShopRole::fromJson. The other list reads work alike under their own keys.
    co_return rd::listOf<ShopRole>(rd::at(value, "roles"), &ShopRole::fromJson);
}

QCoro::Task<QList<ShopPermDef>> ShopManageApi::permCatalog(QString merchantid) {
    auto reading = read(QStringLiteral("/shop/perm/catalog"), d::storeBody(merchantid));
    const Json value = co_await reading;
    co_return rd::listOf<ShopPermDef>(rd::at(value, "perms"), &ShopPermDef::fromJson);
}

QCoro::Task<QList<ShopLocation>> ShopManageApi::locations(QString merchantid) {
    auto reading = read(QStringLiteral("/shop/location/list"), d::storeBody(merchantid));
    const Json value = co_await reading;
    co_return rd::listOf<ShopLocation>(rd::at(value, "locations"), &ShopLocation::fromJson);
}

QCoro::Task<QList<ShopSection>> ShopManageApi::sections(QString merchantid) {
    auto reading = read(QStringLiteral("/shop/section/list"), d::storeBody(merchantid));
    const Json value = co_await reading;
    co_return rd::listOf<ShopSection>(rd::at(value, "sections"), &ShopSection::fromJson);
}

QCoro::Task<ShopHours> ShopManageApi::hours(QString merchantid, QString locationid) {
    // The locationid is sent as given; there is no fallback as in staff.
    auto reading = read(QStringLiteral("/shop/hours/get"), d::storeBody(merchantid, "locationid", locationid));
    const Json value = co_await reading;
    co_return ShopHours::fromJson(value);
}

QCoro::Task<ShopVisibility> ShopManageApi::visibility(QString merchantid, qint64 scope, QString eid) {
    auto reading = read(QStringLiteral("/shop/visibility/get"), d::visibilityReadBody(merchantid, scope, eid));
    const Json value = co_await reading;
    co_return ShopVisibility::fromJson(value);
}

QCoro::Task<ShopOplogPage> ShopManageApi::oplog(QString merchantid, QString actorSn, QString before) {
    // Older entries are fetched by passing the last logid already shown as before; nothing about
    // the position is kept here between calls.
    auto reading = read(QStringLiteral("/shop/oplog/list"), oplogBody(merchantid, actorSn, before));
    const Json value = co_await reading;
    co_return ShopOplogPage::fromJson(value);
}

// The caller builds the whole body, and nothing is added or checked here.
QCoro::Task<Result> ShopManageApi::open(Json body) {
    return write(QStringLiteral("/shop/open"), std::move(body));
}

// The body names only the store and no user. The same holds for the answers to invitations and
// transfers below.
QCoro::Task<Result> ShopManageApi::leave(QString merchantid) {
    return write(QStringLiteral("/shop/staff/leave"), d::storeBody(merchantid));
}

QCoro::Task<Result> ShopManageApi::acceptInvite(QString merchantid) {
    return write(QStringLiteral("/shop/staff/accept"), d::storeBody(merchantid));
}

QCoro::Task<Result> ShopManageApi::declineInvite(QString merchantid) {
    return write(QStringLiteral("/shop/staff/decline"), d::storeBody(merchantid));
}

QCoro::Task<Result> ShopManageApi::acceptTransfer(QString merchantid) {
    return write(QStringLiteral("/shop/transfer/accept"), d::storeBody(merchantid));
}

QCoro::Task<Result> ShopManageApi::declineTransfer(QString merchantid) {
    return write(QStringLiteral("/shop/transfer/decline"), d::storeBody(merchantid));
}

QCoro::Task<Result> ShopManageApi::cancelTransfer(QString merchantid) {
    return write(QStringLiteral("/shop/transfer/cancel"), d::storeBody(merchantid));
}

// Only the sn is trimmed, since it may be typed by hand; the ids are sent unchanged.
QCoro::Task<Result> ShopManageApi::invite(QString merchantid, QString sn, QString locationid, QStringList roleids) {
    return write(QStringLiteral("/shop/staff/invite"),
                 d::staffWriteBody(merchantid, "sn", sn.trimmed(), locationid, roleids));
}

QCoro::Task<Result> ShopManageApi::updateStaff(QString merchantid, QString userid, QString locationid,
                                               QStringList roleids) {
    return write(QStringLiteral("/shop/staff/update"),
                 d::staffWriteBody(merchantid, "userid", userid, locationid, roleids));
}

QCoro::Task<Result> ShopManageApi::removeStaff(QString merchantid, QString userid) {
    return write(QStringLiteral("/shop/staff/remove"), d::storeBody(merchantid, "userid", userid));
}

QCoro::Task<Result> ShopManageApi::deleteRole(QString merchantid, QString roleid, QString version) {
    // The version travels in the body, yet the call takes the plain route. A "shop.conflict" is
    // therefore not held back for the page as it is in writeVersioned.
    return write(QStringLiteral("/shop/role/delete"), d::versionedBody(merchantid, "roleid", roleid, version));
}

QCoro::Task<Result> ShopManageApi::sortLocations(QString merchantid, QStringList locationids) {
    // Locations have no parent, and std::nullopt keeps "parentid" out of the body.
    return write(QStringLiteral("/shop/location/sort"), d::sortBody(merchantid, std::nullopt, locationids));
}

QCoro::Task<Result> ShopManageApi::deleteLocation(QString merchantid, QString locationid, QString version) {
    return write(QStringLiteral("/shop/location/delete"),
                 d::versionedBody(merchantid, "locationid", locationid, version));
}

QCoro::Task<Result> ShopManageApi::saveSection(QString merchantid, QString sectionid, QString parentid,
                                               ShopLabels name) {
    return write(QStringLiteral("/shop/section/save"), d::sectionBody(merchantid, sectionid, parentid, name));
}

QCoro::Task<Result> ShopManageApi::sortSections(QString merchantid, QString parentid, QStringList sectionids) {
    // The parentid becomes a filled optional even when it is empty, so the key is present in each
    // section sort.
    return write(QStringLiteral("/shop/section/sort"), d::sortBody(merchantid, parentid, sectionids));
}

QCoro::Task<Result> ShopManageApi::deleteSection(QString merchantid, QString sectionid) {
    return write(QStringLiteral("/shop/section/delete"), d::storeBody(merchantid, "sectionid", sectionid));
}

QCoro::Task<Result> ShopManageApi::rest(QString merchantid, QString locationid, qint64 untilMs) {
    return write(QStringLiteral("/shop/hours/rest"), d::restBody(merchantid, locationid, untilMs));
}

QCoro::Task<Result> ShopManageApi::saveVisibility(QString merchantid, qint64 scope, QString eid, qint64 vis,
                                                  QStringList accounts, QStringList groups, QList<ShopVisTier> tiers) {
    // This body has no version, so there is no conflict to leave to the page and the plain route
    // is enough.
    return write(QStringLiteral("/shop/visibility/save"),
                 visibilityBody(merchantid, scope, eid, vis, accounts, groups, tiers));
}

QCoro::Task<Result> ShopManageApi::saveManage(Json body) {
    // The body is forwarded untouched, so "merchantid" and "version" must already be in it.
    return writeVersioned(QStringLiteral("/shop/manage/save"), std::move(body));
}

QCoro::Task<Result> ShopManageApi::setState(QString merchantid, QString version, qint64 state) {
    return writeVersioned(QStringLiteral("/shop/manage/state"), d::stateBody(merchantid, version, state));
}

QCoro::Task<Result> ShopManageApi::saveLocation(Json body) {
    return writeVersioned(QStringLiteral("/shop/location/save"), std::move(body));
}

QCoro::Task<Result> ShopManageApi::saveRole(QString merchantid, QString roleid, QString version, QStringList perms,
                                            std::optional<ShopLabels> name, bool resetName) {
    return writeVersioned(QStringLiteral("/shop/role/save"),
                          roleBody(merchantid, roleid, version, perms, name, resetName));
}

QCoro::Task<Result> ShopManageApi::saveHours(QString merchantid, QString locationid, QString version, ShopHours hours,
                                             bool follow) {
    return writeVersioned(QStringLiteral("/shop/hours/save"),
                          hoursBody(merchantid, locationid, version, hours, follow));
}

QCoro::Task<std::optional<Result>> ShopManageApi::close(QString merchantid, QString version) {
    // Although a version is sent, a conflict comes back in the Result without a toast from this
    // class, so the caller has to handle it.
    return stepUp(QStringLiteral("/shop/manage/close"), d::storeBody(merchantid, "version", version));
}

QCoro::Task<std::optional<Result>> ShopManageApi::bindEntity(QString merchantid, QString version, QString lineid) {
    Json body = d::storeBody(merchantid, "version", version);
    body["lineid"] = toStd(lineid);
    return stepUp(QStringLiteral("/shop/manage/entity"), std::move(body));
}

QCoro::Task<std::optional<Result>> ShopManageApi::startTransfer(QString merchantid, QString toSn, bool keepMe) {
    // No version is sent, unlike the other two step-up calls.
    return stepUp(QStringLiteral("/shop/transfer/start"), d::transferBody(merchantid, toSn, keepMe));
}

// Goes straight to the given picker without any request; the chosen file is handed to uploadImage
// separately.
QCoro::Task<std::optional<ShopImageFile>> ShopManageApi::pickImage() {
    return m_f.pickImage();
}

QCoro::Task<std::optional<QString>> ShopManageApi::uploadImage(ShopImageFile file) {
    return m_f.uploadImage(std::move(file));
}

}  // namespace zk
