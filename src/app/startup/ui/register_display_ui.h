// The window phase of the display area: the theme applier, the scopes around
// the page area (text size, content width), the sweep of screen holds when
// pages leave and the privacy mask over the window.
#pragma once

#include "app/startup/register_display.h"
#include "layout/ui/root_window.h"

namespace zk {

class KitPorts;
class Locales;
class Router;
class ScreenHost;
class Themes;

// Applies the present skin, language and text size to the application (first
// in the window phase), and gives the kit the text size (KitPorts::textScale).
void registerThemeApplier(Themes& themes, Locales& locales, TextScaleService* textScale, KitPorts& kit);
// What wraps the window's page area: the text scale scope around the content width scope.
RootWindow::AreaWrapper displayScopes(const DisplayServices& display);
// Holds that pages took end with the page (router's removed pages); the mask
// covers the window while the shell asks for privacy or a hold wants it.
// shell: none on a host without a desktop shell.
// A change of language, skin or text size builds the window's pages anew.
void redrawPagesOnChange(RootWindow& window, Themes& themes, Locales& locales, TextScaleService* textScale);

void registerDisplayUi(const DisplayServices& display, Router* router, RootWindow* window, ScreenHost& screenHost,
                       DesktopShellService* shell);

}  // namespace zk
