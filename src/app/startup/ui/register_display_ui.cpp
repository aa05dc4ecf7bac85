#include "app/startup/ui/register_display_ui.h"

#include "core/router/router.h"
#include "locales/locales.h"
#include "platform/channels/screen_host.h"
#include "services/display/screen_service.h"
#include "services/display/ui/content_width_scope.h"
#include "services/display/ui/desktop_privacy_mask.h"
#include "services/display/ui/text_scale_scope.h"
#include "services/display/ui/theme_applier.h"
#include "themes/themes.h"
#include "services/display/text_scale_service.h"
#include "widgets/kit_ports.h"

#include <QApplication>

namespace zk {

void registerThemeApplier(Themes& themes, Locales& locales, TextScaleService* textScale, KitPorts& kit) {
    if (textScale) {
        textScale->level().subscribe(textScale, [&kit](const int& level) {
            kit.setTextScale(TextScaleService::factorOf(level));
        });
    }
    new ThemeApplier(themes, locales.present(), &kit.textScale(), qApp);
}

void redrawPagesOnChange(RootWindow& window, Themes& themes, Locales& locales, TextScaleService* textScale) {
    auto redraw = [w = &window] { w->redrawPages(); };
    themes.current().changes(&window, [redraw](const Skins&) { redraw(); });
    locales.present().changes(&window, [redraw](const QString&) { redraw(); });
    if (textScale) textScale->level().changes(&window, [redraw](const int&) { redraw(); });
}

RootWindow::AreaWrapper displayScopes(const DisplayServices& display) {
    return [display](QWidget* area, QWidget* parent) -> QWidget* {
        return new TextScaleScope(display.textScale, new ContentWidthScope(display.contentWidth, area), parent);
    };
}

void registerDisplayUi(const DisplayServices& display, Router* router, RootWindow* window, ScreenHost& screenHost,
                       DesktopShellService* shell) {
    auto* holds = new ScreenHoldObserver(display.screen, router);
    holds->follow(router, &Router::pageRemoved);
    new DesktopPrivacyMask(window->centralWidget(), &screenHost.maskRequested(), shell);
}

}  // namespace zk
