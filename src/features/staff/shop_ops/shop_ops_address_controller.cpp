/*
 * Binds the shared sheet base to one reveal call: a view request passes the stored port and the
 * address slot to the base's reveal(), and forget() empties that slot.
 */
#include "features/staff/shop_ops/shop_ops_address_controller.h"

#include "core/uncaught_error.h"

namespace zk {

ShopOpsAddressController::ShopOpsAddressController(ShopOpsSheetDeps deps, Reveal reveal, QString merchantid,
                                                   QString orderid, QObject* parent)
    : ShopOpsSheet(std::move(deps), QStringLiteral("admin_shop_addr"), MessageType::info, std::move(merchantid),
                   std::move(orderid), parent),
      m_reveal(std::move(reveal)) {}

// Released here because a virtual call no longer reaches this class's forget() once this
// destructor has finished.
ShopOpsAddressController::~ShopOpsAddressController() { release(); }

QString ShopOpsAddressController::failTextKey(const QString& key) {
    if (key == QLatin1String("shop.forbidden")) return QStringLiteral("admin_shopaddr_forbidden");
    if (key == QLatin1String("shop.address_view_limit")) return QStringLiteral("admin_shopaddr_limit");
    return {};
}

QCoro::Task<> ShopOpsAddressController::view() {
    return reveal(m_reveal, m_address);
}

void ShopOpsAddressController::requestView() { runDetached(view(), QStringLiteral("address sheet")); }

}  // namespace zk
