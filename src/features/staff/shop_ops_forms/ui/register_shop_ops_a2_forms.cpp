/*
 * Hands the flow registries on to the configuration change form, which registers its own entries.
 */
#include "features/staff/shop_ops_forms/ui/register_shop_ops_a2_forms.h"

#include "features/staff/shop_ops_forms/ui/shop_config_change_form.h"

namespace zk {

void registerShopOpsA2Forms(FlowRegistries& flows) {
    registerShopConfigChangeForm(flows);
}

}  // namespace zk
