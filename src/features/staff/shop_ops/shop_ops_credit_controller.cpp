#include "features/staff/shop_ops/shop_ops_credit_controller.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "models/staff/shop_ops/shop_ops_credit_records.h"
#include "core/text/search_query.h"

namespace zk {

ShopOpsCreditController::ShopOpsCreditController(ShopOpsCreditBlockDeps blockDeps, QObject* parent)
    : BaseController(parent), m_blockDeps(std::move(blockDeps)) {}

void ShopOpsCreditController::start() {
    if (std::exchange(m_started, true)) return;
    updateTitle(zk::tr(QStringLiteral("shopops_sec_credit")));
}

void ShopOpsCreditController::submit(const QString& typed) {
    // The box keeps what was typed: what is no store id is refused, never read as another store.
    if (const std::optional<QString> error = idSearchError(typed, kMaxDigits)) {
        SnackbarUtil::say(*error, MessageType::warn);
        return;
    }
    const QString id = shopOpsCreditMerchant(typed);
    if (id == m_merchantid) return;
    m_merchantid = id;
    m_revision.set(m_revision.get() + 1);
}

}  // namespace zk
