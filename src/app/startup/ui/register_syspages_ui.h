// The window's part of the system pages (area syspages).
#pragma once

namespace zk {

class Registry;
class RootNavigator;
class ShellSlot;

// The system pages' routes over the services init registered and the app's
// SystemPageParts (AppExtensions), before the route tree is first read; the
// system page's bar goes to mainShell. Without the app's extensions (a bare
// registry) the routes keep the fallback page.
void registerSyspagesPages(Registry& reg, const ShellSlot* mainShell);

// The kit's language picker: its pages open above every shell of nav.
void registerSyspagesUi(Registry& reg, RootNavigator& nav);

}  // namespace zk
