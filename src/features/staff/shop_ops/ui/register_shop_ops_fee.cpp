#include "features/staff/shop_ops/ui/register_shop_ops_fee.h"

namespace zk {

std::function<QWidget*(QWidget* parent)> shopOpsFeePage(ShopOpsFeeDeps deps, ShopOpsFeeCategoryName categoryName) {
    return [deps, categoryName](QWidget* parent) -> QWidget* {
        auto* c = new ShopOpsFeeController(deps);
        auto* view = new ShopOpsFeeView(*c, categoryName, parent);
        // The page owns its controller: closing it drops a reply still on its way.
        c->setParent(view);
        c->start();
        return view;
    };
}

}  // namespace zk
