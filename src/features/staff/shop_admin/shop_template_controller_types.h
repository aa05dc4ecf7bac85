// What the template page and its editors hand each other.
#pragma once

#include "features/staff/shop_admin/shop_category_meta_controller.h"
#include "models/staff/shop_admin/shop_template_records.h"

#include <optional>

namespace zk {

// present: store this field in the edited place (or append it); absent: delete it.
struct ShopFieldEdit {
    std::optional<ShopAdminField> field;
};

}  // namespace zk
