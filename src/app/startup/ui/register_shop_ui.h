// The shop's window-phase parts: its row of the system page.
#pragma once

#include <functional>

namespace zk {

struct SystemPageParts;
class ShopServices;
struct TimeSource;

void registerShopUi(SystemPageParts& systemPage);

// The search page and the shop home; signedIn picks the home's scanner route.
void registerShopSearchUi(ShopServices& shop, const TimeSource& time, std::function<bool()> signedIn);

}  // namespace zk
