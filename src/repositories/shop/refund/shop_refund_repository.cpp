/*
 * Posts each after-sale call with the host's platform added to its body, silent unless its path
 * stands in one fixed list.
 */
#include "repositories/shop/refund/shop_refund_repository.h"

#include "platform/host_facts.h"

namespace zk {

const QStringList& ShopRefundRepository::loudPaths() {
    // Paths match whole and exactly, so a new user step missing from this list posts silent and
    // its failure gets no toast.
    static const QStringList paths{
        QStringLiteral("/shop/refund/apply"),         QStringLiteral("/shop/refund/cancel"),
        QStringLiteral("/shop/refund/reship_ack"),    QStringLiteral("/shop/refund/ack"),
        QStringLiteral("/shop/refund/nack"),          QStringLiteral("/shop/refund/ship_back"),
        QStringLiteral("/shop/refund/addr"),          QStringLiteral("/shop/dispute/open"),
        QStringLiteral("/shop/dispute/evidence"),     QStringLiteral("/shop/m/refund/agree"),
        QStringLiteral("/shop/m/refund/reject"),      QStringLiteral("/shop/m/refund/receive"),
        QStringLiteral("/shop/m/refund/reship"),      QStringLiteral("/shop/m/refund/proof"),
        QStringLiteral("/shop/m/dispute/evidence"),   QStringLiteral("/shop/m/refund/return_addr/set")};
    return paths;
}

QCoro::Task<Result> ShopRefundRepository::call(QString path, Json body) {
    // Decided before path is moved away, since a moved string can no longer be looked up.
    const bool silent = !loudPaths().contains(path);
    co_return co_await post(std::move(path), withHostPlatform(body), silent);
}

}  // namespace zk
