// The approval forms behind the console's configuration and export sections,
// registered at start-up right after the console's other forms.
#pragma once

namespace zk {

class FlowRegistries;

void registerShopOpsA2Forms(FlowRegistries& flows);

}  // namespace zk
