// The window's part of the system pages (area syspages).
#pragma once

#include "features/system/pages/ui/register_system_pages.h"

namespace zk {

class LanguagePicker;
class Locales;
class Registry;
class RootNavigator;
struct SystemPageParts;

// The system pages' routes over the services init built (deps) and the app's
// SystemPageParts, before the route tree is first read; the system page's bar
// goes to deps.shell.
void registerSyspagesPages(SystemPageParts& parts, SystemPagesDeps deps);

// The kit's language picker: its pages open above every shell of nav.
LanguagePicker* registerSyspagesUi(Registry& reg, Locales& locales, RootNavigator& nav);

}  // namespace zk
