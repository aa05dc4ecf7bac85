/*
 * Reads, stores and checks a product's sale limit, and answers what the stock section asks about
 * SKUs and quantity steps. The limit lives as JSON inside the sale map while its scope is also
 * held in limitScope, so reading can fall back on that field when no readable limit is stored.
 * Changes go through shopSetSaleLimit, which keeps the two in step.
 */
#include "features/shop/stock/shop_stock_edit_slots.h"

#include "core/translator.h"
#include "services/shop/stock/shop_stock_texts.h"

#include <algorithm>

namespace zk {

ShopSaleLimit shopSaleLimitOf(const ShopProductEdit& product) {
    if (product.sale.is_object()) {
        const auto it = product.sale.find("limit");
        if (it != product.sale.end())
            if (std::optional<ShopSaleLimit> stored = ShopSaleLimit::maybe(*it)) return *stored;
    }
    // Reached when sale is no object, has no "limit" entry, or holds one that does not parse. Only
    // a remembered "sku" is carried over; another value leaves the default scope.
    ShopSaleLimit fresh;
    if (product.limitScope == QLatin1String("sku")) fresh.scope = QStringLiteral("sku");
    return fresh;
}

void shopSetSaleLimit(ShopProductEdit& product, const ShopSaleLimit& limit) {
    if (!product.sale.is_object()) product.sale = Json::object();
    product.sale["limit"] = limit.toJsonOrNull();
    // Kept outside the JSON because toJsonOrNull may store no limit at all, and the scope would go
    // with it.
    product.limitScope = limit.scope;
}

std::optional<QString> shopLimitError(const ShopProductEdit& product) {
    if (!product.sale.is_object()) return std::nullopt;
    const auto it = product.sale.find("limit");
    if (it == product.sale.end()) return std::nullopt;
    const std::optional<ShopSaleLimit> limit = ShopSaleLimit::maybe(*it);
    // An unreadable entry counts as no error, in line with shopSaleLimitOf, which reads it as a
    // fresh limit.
    if (!limit) return std::nullopt;
    if (const auto found = limit->error()) return found->second;
    return std::nullopt;
}

bool shopStockPerSku(const ShopProductEdit& product) {
    if (!product.capOn(QStringLiteral("specs"))) return false;
    return std::any_of(product.specs.cbegin(), product.specs.cend(),
                       [](const ShopSpecDim& dim) { return !dim.values.isEmpty(); });
}

QString shopStockSectionText(const ShopProductEdit& product) {
    return product.skus.isEmpty() ? QString() : shopSkuStockText(product.skus.first());
}

QString shopQtyStepOf(const ShopProductEdit& product) { return ShopQtyUnit::of(product.qty.scale); }

QString shopStockCheckText(const QString& key) {
    static const char* const keys[] = {
        "shopstk_err_limit_bad",     "shopstk_err_limit_order_day", "shopstk_err_limit_day_total",
        "shopstk_err_limit_order_total", "shopstk_err_pick_pool",   "shopstk_err_factor",
        "shopstk_err_reset_n",       "shopstk_err_reset_days",      "shopstk_err_slot_week",
        "shopstk_err_slot_cap",      "shopstk_err_slot_cap_required", "shopstk_err_slot_rgid",
        "shopstk_err_slot_ahead",    "shopstk_err_slot_cutoff",     "shopstk_err_exc_too_many",
        "shopstk_err_exc_dup",       "shopstk_err_exc_overlap",     "shopstk_err_field",
    };
    // A key missing from the list above reaches the screen untranslated.
    for (const char* known : keys)
        if (key == QLatin1String(known)) return zk::tr(QString::fromLatin1(known));
    return key;
}

}  // namespace zk
