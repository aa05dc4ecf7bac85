// The one client of the store-management calls: a store as its managers see
// it, the user's stores, opening a store, staff and roles, places, menu
// sections, opening hours, visibility, transfers, the operation log and the
// binding of an operating entity. Its four ways of calling:
// - reads are silent and end in records or throw (ShopFeatureOffError for
//   "feature.off", ShopManageError for any other failure);
// - writes go through the transport's own toast and hand back the Result;
// - versioned saves are silent, show a failure by the toast rule themselves
//   and leave "shop.conflict" to the page, which merges and says so;
// - close, entity binding and transfer run the user's step-up verification
//   and may answer "shop.uncertain" when the last step's outcome never came.
// Bodies keep the key order the server documents; the shop's poster adds the
// host's "platform" to every one, and step-up bodies carry it before the
// dialog posts them again.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/common/shop_hours.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/common/shop_staff.h"
#include "models/shop/common/shop_values.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopRepository;

class ShopManageApi {
public:
    // Posts below "/api/v1"; silent true: the transport shows nothing.
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;
    // Shows a failed versioned save; by default the transport's toast rule and the snackbar.
    using Show = std::function<void(const Result&)>;
    // Runs a call that may need the user's step-up; none: cancelled or not started.
    using Verify = std::function<QCoro::Task<std::optional<Result>>(QString path, Json body)>;
    // One picture for the store's logo or cover; none when cancelled.
    using PickImage = std::function<QCoro::Task<std::optional<ShopImageFile>>()>;
    // The stored file's key; none on any failure.
    using UploadImage = std::function<QCoro::Task<std::optional<QString>>(ShopImageFile file)>;

    struct Functions {
        Post post;
        Verify verify;  // none: the step-up calls answer nothing
        PickImage pickImage;
        UploadImage uploadImage;
        Show show;
    };

    explicit ShopManageApi(Post post, Show show = {});
    explicit ShopManageApi(Functions functions);
    // Over the shop's poster, which adds "platform"; repository must outlive the client.
    static ShopManageApi over(ShopRepository* repository, Show show = {});
    static Post posterOf(ShopRepository* repository);

    // The three ways of posting besides reads, for the calls below and their callers.
    QCoro::Task<Result> write(QString path, Json body);
    QCoro::Task<Result> writeVersioned(QString path, Json body);
    QCoro::Task<std::optional<Result>> stepUp(QString path, Json body);

    // Reads.
    QCoro::Task<ShopManage> manage(QString merchantid);
    QCoro::Task<ShopMine> mine();
    QCoro::Task<ShopOpenCheck> openCheck();
    // locationid only when a real id: the members of that location.
    QCoro::Task<ShopStaffList> staff(QString merchantid, QString locationid = QStringLiteral("0"));
    QCoro::Task<QList<ShopRole>> roles(QString merchantid);
    QCoro::Task<QList<ShopPermDef>> permCatalog(QString merchantid);
    // In the server's order.
    QCoro::Task<QList<ShopLocation>> locations(QString merchantid);
    QCoro::Task<QList<ShopSection>> sections(QString merchantid);
    QCoro::Task<ShopHours> hours(QString merchantid, QString locationid);
    // scope: what eid names (the store, a location, a product).
    QCoro::Task<ShopVisibility> visibility(QString merchantid, qint64 scope, QString eid);
    // before: the logid of the last entry shown, "" for the first page; actorSn "" for everyone.
    QCoro::Task<ShopOplogPage> oplog(QString merchantid, QString actorSn, QString before);

    // Writes.
    QCoro::Task<Result> open(Json body);
    QCoro::Task<Result> leave(QString merchantid);
    QCoro::Task<Result> acceptInvite(QString merchantid);
    QCoro::Task<Result> declineInvite(QString merchantid);
    QCoro::Task<Result> acceptTransfer(QString merchantid);
    QCoro::Task<Result> declineTransfer(QString merchantid);
    QCoro::Task<Result> cancelTransfer(QString merchantid);
    QCoro::Task<Result> invite(QString merchantid, QString sn, QString locationid, QStringList roleids);
    QCoro::Task<Result> updateStaff(QString merchantid, QString userid, QString locationid, QStringList roleids);
    QCoro::Task<Result> removeStaff(QString merchantid, QString userid);
    QCoro::Task<Result> deleteRole(QString merchantid, QString roleid, QString version);
    QCoro::Task<Result> sortLocations(QString merchantid, QStringList locationids);
    QCoro::Task<Result> deleteLocation(QString merchantid, QString locationid, QString version);
    QCoro::Task<Result> saveSection(QString merchantid, QString sectionid, QString parentid, ShopLabels name);
    QCoro::Task<Result> sortSections(QString merchantid, QString parentid, QStringList sectionids);
    QCoro::Task<Result> deleteSection(QString merchantid, QString sectionid);
    QCoro::Task<Result> rest(QString merchantid, QString locationid, qint64 untilMs);
    QCoro::Task<Result> saveVisibility(QString merchantid, qint64 scope, QString eid, qint64 vis, QStringList accounts,
                                       QStringList groups, QList<ShopVisTier> tiers);

    // Versioned saves.
    // body: "merchantid", "version" and the fields the profile editor writes.
    QCoro::Task<Result> saveManage(Json body);
    // state: 1 open, 2 paused.
    QCoro::Task<Result> setState(QString merchantid, QString version, qint64 state);
    QCoro::Task<Result> saveLocation(Json body);
    // roleid "0": a new role. resetName sends a null name (back to the preset's).
    QCoro::Task<Result> saveRole(QString merchantid, QString roleid, QString version, QStringList perms,
                                 std::optional<ShopLabels> name, bool resetName);
    QCoro::Task<Result> saveHours(QString merchantid, QString locationid, QString version, ShopHours hours,
                                  bool follow);

    // Under the user's step-up.
    QCoro::Task<std::optional<Result>> close(QString merchantid, QString version);
    QCoro::Task<std::optional<Result>> bindEntity(QString merchantid, QString version, QString lineid);
    // A success's value may carry "expire_ms".
    QCoro::Task<std::optional<Result>> startTransfer(QString merchantid, QString toSn, bool keepMe);

    // The store's pictures.
    QCoro::Task<std::optional<ShopImageFile>> pickImage();
    QCoro::Task<std::optional<QString>> uploadImage(ShopImageFile file);

    // The bodies, in the server's key order, without "platform".
    static Json staffBody(const QString& merchantid, const QString& locationid);
    static Json roleBody(const QString& merchantid, const QString& roleid, const QString& version,
                         const QStringList& perms, const std::optional<ShopLabels>& name, bool resetName);
    static Json visibilityBody(const QString& merchantid, qint64 scope, const QString& eid, qint64 vis,
                               const QStringList& accounts, const QStringList& groups, const QList<ShopVisTier>& tiers);
    static Json hoursBody(const QString& merchantid, const QString& locationid, const QString& version,
                          const ShopHours& hours, bool follow);
    static Json oplogBody(const QString& merchantid, const QString& actorSn, const QString& before);

    static constexpr int kOplogPage = 50;

private:
    QCoro::Task<Json> read(QString path, Json body);

    Functions m_f;
};

}  // namespace zk
