#include "features/staff/shop_ops/shop_ops_credit_controller.h"

#include "core/translator.h"
#include "models/staff/shop_ops/shop_ops_credit_records.h"

namespace zk {

ShopOpsCreditController::ShopOpsCreditController(ShopOpsCreditBlockDeps blockDeps, QObject* parent)
    : BaseController(parent), m_blockDeps(std::move(blockDeps)) {}

void ShopOpsCreditController::start() {
    if (std::exchange(m_started, true)) return;
    updateTitle(zk::tr(QStringLiteral("shopops_sec_credit")));
}

void ShopOpsCreditController::submit(const QString& typed) {
    const QString id = shopOpsCreditMerchant(typed);
    if (id == m_merchantid) return;
    m_merchantid = id;
    m_revision.set(m_revision.get() + 1);
}

}  // namespace zk
