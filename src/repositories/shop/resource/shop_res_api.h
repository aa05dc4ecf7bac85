// The client of a store's bookable resources, their groups and schedules.
// Reads are silent and end in records or throw (ShopFeatureOffError for
// "feature.off", ShopManageError for any other failure). Plain writes hand
// back the Result and leave a failure to the transport's toast. Versioned
// writes (the saves) are silent and show a failure themselves unless it is
// "shop.conflict", which the asking page resolves. Every body carries the
// host's "platform".
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/common/shop_hours.h"
#include "models/shop/resource/shop_resource.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopRepository;

class ShopResApi {
public:
    // Posts below "/api/v1"; silent true: the transport shows nothing.
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;
    // Shows a versioned write's failure; by default the transport's toast rule and the snackbar.
    using Show = std::function<void(const Result&)>;

    explicit ShopResApi(Post post, Show show = {});
    // Over the shop's poster, which adds "platform"; repository must outlive the client.
    static ShopResApi over(ShopRepository* repository, Show show = {});

    // kind 0: every kind; no locationid: every location.
    QCoro::Task<QList<ShopResource>> resources(QString merchantid, qint64 kind,
                                               std::optional<QString> locationid = std::nullopt);
    QCoro::Task<QList<ShopResGroup>> groups(QString merchantid, qint64 kind,
                                            std::optional<QString> locationid = std::nullopt);
    // Both lists of one location and kind at once, each by seq; the first failure fails it.
    QCoro::Task<ShopResBundle> bundle(QString merchantid, QString locationid, qint64 kind);
    // The resource's own schedule, with its own version.
    QCoro::Task<ShopHours> sched(QString merchantid, QString resourceid);

    // Versioned. seats and userid count only as the kind allows (kind 2: 1 seat, its user).
    // A success's value holds the saved "resourceid" (savedId).
    QCoro::Task<Result> saveResource(QString merchantid, ShopResource resource, Json attrs, ShopLabels name,
                                     QString rgid, qint64 seats, qint64 state, QString userid);
    QCoro::Task<Result> deleteResource(QString merchantid, ShopResource resource);
    // ids in their new order.
    QCoro::Task<Result> sortResources(QString merchantid, QString locationid, QString rgid, QStringList ids);
    // Versioned.
    QCoro::Task<Result> saveGroup(QString merchantid, ShopResGroup group, qint64 alloc, ShopLabels name, qint64 state);
    QCoro::Task<Result> deleteGroup(QString merchantid, ShopResGroup group);
    QCoro::Task<Result> sortGroups(QString merchantid, QString locationid, qint64 kind, QStringList ids);
    // Versioned, with the schedule's own version; following sends no week and no exceptions.
    QCoro::Task<Result> saveSched(QString merchantid, QString resourceid, QString version, ShopHours hours,
                                  bool follow);

    // The "resourceid" of a save's answer; "0" when it names none.
    static QString savedId(const Result& result);

    // The request bodies, as sent (before "platform" is added).
    static Json listBody(const QString& merchantid, qint64 kind, const std::optional<QString>& locationid,
                         bool withRgid);
    static Json saveResourceBody(const QString& merchantid, const ShopResource& resource, const Json& attrs,
                                 const ShopLabels& name, const QString& rgid, qint64 seats, qint64 state,
                                 const QString& userid);
    static Json saveGroupBody(const QString& merchantid, const ShopResGroup& group, qint64 alloc,
                              const ShopLabels& name, qint64 state);
    static Json saveSchedBody(const QString& merchantid, const QString& resourceid, const QString& version,
                              const ShopHours& hours, bool follow);

private:
    QCoro::Task<Json> read(QString path, Json body);
    QCoro::Task<Result> write(QString path, Json body);
    QCoro::Task<Result> writeVersioned(QString path, Json body);

    Post m_post;
    Show m_show;
};

}  // namespace zk
