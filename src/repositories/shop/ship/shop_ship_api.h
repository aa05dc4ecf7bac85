// The client of the shipping template calls: a store's templates, saving and
// deleting one, and pricing a basket for a destination. Reads (list, simulate)
// are silent and throw ShopFeatureOffError for "feature.off" and
// ShopManageError for any other failure. A save is silent and shows a failure
// itself by the transport's toast rule, except "shop.conflict", which the
// editor resolves; a delete goes loud, so the transport shows its failures.
// Both answer the Result unchanged and never throw.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/ship/shop_ship_sim.h"
#include "models/shop/ship/shop_ship_tpl.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class ShopRepository;

class ShopShipApi {
public:
    // Posts below "/api/v1"; the body reaches the server with the host's "platform".
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;
    // Shows a failed save; by default the transport's toast rule and the snackbar.
    using Show = std::function<void(const Result&)>;

    explicit ShopShipApi(Post post, Show show = {});
    // Over the shop's poster, which adds "platform"; repository must outlive the client.
    static ShopShipApi over(ShopRepository* repository, Show show = {});

    QCoro::Task<ShopShipTplList> list(QString merchantid);
    // The template's toJson for the store, under its version.
    QCoro::Task<Result> save(QString merchantid, ShopShipTpl tpl);
    // {"merchantid", "tplid", "version"}; the wire's "delete".
    QCoro::Task<Result> remove(QString merchantid, ShopShipTpl tpl);
    // delivery 1 express, 2 local; dest as shopShipSimDest builds it.
    QCoro::Task<ShopShipSimResult> simulate(QString merchantid, int delivery, QList<ShopShipSimLine> lines, Json dest);

    // The list body, the delete body (for the peer and tests).
    static Json listBody(const QString& merchantid);
    static Json deleteBody(const QString& merchantid, const ShopShipTpl& tpl);

private:
    // The value of a successful read; throws for a failure.
    QCoro::Task<Json> read(QString path, Json body);

    Post m_post;
    Show m_show;
};

}  // namespace zk
