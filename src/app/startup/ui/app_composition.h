// The composition root: the one place the app is put together. The first
// phase registers the services (AppStartup::init), the second builds what
// needs a window (theme, scopes, dialogs, toasts, lock screen, router, window).
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class RootWindow;
struct StartupServices;

struct CompositionOptions {
    // A location from the command line ("/main/system"); the boot gate holds it
    // until the start-up decision takes it.
    QString deepLink;
    // Quit with code 0 once the splash has drawn its first frame (start-up benchmark).
    bool exitAfterFirstFrame = false;
};

// Runs both phases; on a failed first phase shows the start-up failure page
// instead and gives null.
QCoro::Task<RootWindow*> composeApp(CompositionOptions options);

// The window's phase over what the first phase built. Throws StartupPartMissing
// (app/startup/startup_part.h) naming a part it needs that is missing; composeApp
// then shows the start-up failure page.
RootWindow* composeWindow(const StartupServices& app, const CompositionOptions& options);

// Ends what composeApp built while the application object is still there: the
// window, the router (its pages leave, and whoever follows them reacts on a
// live event loop rather than starting timers from the application's own
// destructor), then every service in reverse order.
void closeComposition();

// Gives every window the app's icon. Its SVG loads Qt's SVG icon engine, so
// the composed window asks for it after its first frame.
void setAppIcon();

// The route of a location: "/main/system" as it is, "zemko://main/system" as
// "/main/system"; "" for anything else.
QString routeOfLocation(const QString& location);
// Hands a location from a later start to the rule of a start-up link
// (handed_location.h) and brings the window up.
void openLocation(const QString& location);

}  // namespace zk
