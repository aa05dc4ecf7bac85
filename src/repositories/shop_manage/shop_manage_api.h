// The store console's client: a store's locations and staff, what opening a
// store allows, and saving the store's own settings. Reads are silent and end
// in records or throw (ShopFeatureOffError for "feature.off",
// ShopManageError for any other failure); the save hands back the Result and
// shows a failure itself unless it is "shop.conflict". Every body carries
// the host's "platform".
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/shop_manage.h"
#include "models/shop/shop_place.h"
#include "models/shop/shop_staff.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class ShopRepository;

class ShopManageApi {
public:
    // Posts below "/api/v1"; silent true: the transport shows nothing.
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;
    // Shows a failed save; by default the transport's toast rule and the snackbar.
    using Show = std::function<void(const Result&)>;

    explicit ShopManageApi(Post post, Show show = {});
    // Over the shop's poster, which adds "platform"; repository must outlive the client.
    static ShopManageApi over(ShopRepository* repository, Show show = {});

    // In the server's order.
    QCoro::Task<QList<ShopLocation>> locations(QString merchantid);
    // locationid only when a real id: the members of that location.
    QCoro::Task<ShopStaffList> staff(QString merchantid, QString locationid = {});
    QCoro::Task<ShopOpenCheck> openCheck();
    // body: "merchantid", "version" and the changed fields.
    QCoro::Task<Result> saveManage(Json body);

    static Json staffBody(const QString& merchantid, const QString& locationid);

private:
    QCoro::Task<Json> read(QString path, Json body);

    Post m_post;
    Show m_show;
};

}  // namespace zk
