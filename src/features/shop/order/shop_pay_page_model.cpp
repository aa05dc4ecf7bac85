/*
 * Finds a payment part by its key; the pointer returned is into the model's own lists.
 */
#include "features/shop/order/shop_pay_page_model.h"

namespace zk {

const ShopPayPart* shopPayPartOf(const ShopPayPageModel& model, const QString& key) {
    for (const ShopPayBlock& b : model.blocks)
        for (const ShopPayPart& p : b.parts)
            if (p.key == key) return &p;
    return nullptr;
}

}  // namespace zk
