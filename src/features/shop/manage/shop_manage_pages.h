// The pages behind the console's own rows, each filled by the area that builds
// it: the store profile, the locations (all of them, or the user's own), the
// opening hours, the menu sections, who may see the store and the staff.
// Each completes when its page closes; the console then reloads the store.
#pragma once

#include "core/extension_point.h"
#include "models/shop/common/shop_manage.h"

#include <qcoro/qcorotask.h>

namespace zk {

struct ShopManagePages : ExtensionBag {
    using Page = QCoro::Task<>(ShopManage store);

    ShopManagePages() : ExtensionBag(QStringLiteral("shopManagePages")) {}

    Ext<Page> profile{this, "profile"};
    Ext<Page> locations{this, "locations"};
    Ext<Page> hours{this, "hours"};
    Ext<Page> sections{this, "sections"};
    Ext<Page> visibility{this, "visibility"};
    // The staff of the whole store.
    Ext<Page> staff{this, "staff"};
};

}  // namespace zk
