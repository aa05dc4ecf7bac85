/*
 * Posts a merchant order call and picks, from a fixed list of paths, whether the transport may
 * toast the reply.
 */
#include "repositories/shop/morder/shop_morder_repository.h"

namespace zk {

const QStringList& ShopMOrderRepository::toastPaths() {
    static const QStringList paths{
        QStringLiteral("/shop/m/order/address"), QStringLiteral("/shop/m/order/accept"),
        QStringLiteral("/shop/m/order/reject"),  QStringLiteral("/shop/m/pay/confirm"),
        QStringLiteral("/shop/m/pay/deny"),      QStringLiteral("/shop/m/fulfil/ship"),
        QStringLiteral("/shop/m/fulfil/delivered"), QStringLiteral("/shop/m/fulfil/close_unpicked")};
    return paths;
}

QCoro::Task<Result> ShopMOrderRepository::call(QString path, Json body) {
    // The match is exact, so an unlisted path goes silent. It must be made before path is moved
    // into post.
    const bool silent = !toastPaths().contains(path);
    co_return co_await post(std::move(path), std::move(body), silent);
}

}  // namespace zk
