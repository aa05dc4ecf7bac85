// The shop's window-phase parts: its row of the system page.
#pragma once

namespace zk {

struct SystemPageParts;

void registerShopUi(SystemPageParts& systemPage);

}  // namespace zk
