#include "features/staff/shop_ops/ui/register_shop_ops_config.h"

#include "features/staff/shop_ops/ui/shop_ops_config_view.h"

namespace zk {

std::function<QWidget*(QWidget* parent)> shopOpsConfigPage(ShopOpsConfigDeps deps) {
    return [deps](QWidget* parent) -> QWidget* {
        auto* c = new ShopOpsConfigController(deps);
        auto* view = new ShopOpsConfigView(*c, parent);
        // The page owns its controller: closing it drops a reply still on its way.
        c->setParent(view);
        c->start();
        return view;
    };
}

}  // namespace zk
