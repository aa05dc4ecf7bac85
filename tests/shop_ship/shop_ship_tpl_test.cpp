#include "models/shop_ship/shop_ship_tpl.h"

#include <gtest/gtest.h>

namespace zk {

TEST(ShopShipTplReadTest, EmptyMapReadsAsDefaults) {
    const ShopShipTpl t = ShopShipTpl::fromJson(Json::object());
    EXPECT_EQ(t, ShopShipTpl{});
}

}  // namespace zk
