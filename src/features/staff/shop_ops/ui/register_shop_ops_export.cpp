/*
 * Returns a factory that keeps its own copy of the deps, so each call can build a new controller,
 * parent it to its view and start it.
 */
#include "features/staff/shop_ops/ui/register_shop_ops_export.h"

#include "features/staff/shop_ops/ui/shop_ops_export_view.h"

namespace zk {

std::function<QWidget*(QWidget* parent)> shopOpsExportPage(ShopOpsExportDeps deps) {
    return [deps](QWidget* parent) -> QWidget* {
        auto* c = new ShopOpsExportController(deps);
        auto* view = new ShopOpsExportView(*c, parent);
        c->setParent(view);
        c->start();
        return view;
    };
}

}  // namespace zk
