// The window's part of the balance reading pages: the asset page, entries,
// the monthly bill (also the Pay shell's bill tab) and the transaction page.
#pragma once

namespace zk {

class Registry;

// Before the route tree is first read. The step-up dialog is found when a
// page is visited, so it may be registered later. Without the balance
// repository (a bare registry) the routes keep their fallback page.
void registerBalanceReadUi(Registry& reg);

}  // namespace zk
