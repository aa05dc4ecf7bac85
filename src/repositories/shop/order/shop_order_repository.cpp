/*
 * Posts a buyer's order or payment call with the host's platform added, letting the transport
 * toast only for listed paths.
 */
#include "repositories/shop/order/shop_order_repository.h"

#include "platform/host_facts.h"

namespace zk {

const QStringList& ShopOrderRepository::toastPaths() {
    static const QStringList paths{
        QStringLiteral("/shop/pay/crypto/quote"),      QStringLiteral("/shop/pay/crypto/submit"),
        QStringLiteral("/shop/pay/qr/view"),           QStringLiteral("/shop/pay/claim"),
        QStringLiteral("/shop/order/cancel"),          QStringLiteral("/shop/order/confirm_receipt"),
        QStringLiteral("/shop/order/extend_receipt"),  QStringLiteral("/shop/order/rebuy"),
        QStringLiteral("/shop/order/contact"),         QStringLiteral("/shop/order/invoice/apply")};
    return paths;
}

QCoro::Task<Result> ShopOrderRepository::call(QString path, Json body, bool quiet) {
    // quiet can only silence a call: false still leaves an unlisted path silent. The lookup has to
    // come before path is moved away.
    const bool silent = quiet || !toastPaths().contains(path);
    co_return co_await post(std::move(path), withHostPlatform(body), silent);
}

}  // namespace zk
