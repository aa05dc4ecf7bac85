/*
 * Builds the one console row that leads to a store's reviews, shown when shopMReviewVisible
 * accepts the viewer's standing; with an empty open callback the row's own open is left unset.
 */
#include "features/shop/review/ui/register_shop_review_rows.h"

#include "core/translator.h"
#include "features/shop/review/shop_reviewed.h"

namespace zk {

QList<ShopConsoleRow> shopManageC15bEntries(std::function<QCoro::Task<>(QString merchantid)> open) {
    ShopConsoleRow row;
    row.key = QStringLiteral("shop_manage_reviews");
    row.icon = AppIcon::feedback;
    row.title = zk::tr(QStringLiteral("shopv_ugc_manage"));
    row.visible = [](const ShopManage& store) { return shopMReviewVisible(store.my); };
    if (open) row.open = [open](const ShopManage& store) { return open(store.merchantid); };
    return {row};
}

}  // namespace zk
