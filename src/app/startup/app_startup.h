// The composition root's first phase: every long-lived service that needs no
// window, registered once, permanent, in start-up order. The window's phase
// (app/startup/ui/app_composition.h) runs after it.
#pragma once

#include "app/startup/im_startup.h"
#include "app/startup/register_display.h"
#include "app/startup/register_files.h"
#include "app/startup/register_web.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class AppLifecycle;
class AppsService;
class HomeBarService;
class Locales;
class PlatformService;
class Themes;
class WindowForeground;
struct AppExtensions;
struct SessionArea;

// What the first phase built, for the window phase to hand on; the registry
// owns every one of them.
struct StartupServices {
    AppExtensions* extensions = nullptr;
    SessionArea* session = nullptr;
    PlatformService* platform = nullptr;
    AppLifecycle* lifecycle = nullptr;
    WindowForeground* foreground = nullptr;
    Locales* locales = nullptr;
    Themes* themes = nullptr;
    DisplayServices display;
    FilesServices files;
    WebServices web;
    AppsService* apps = nullptr;
    HomeBarService* homeBar = nullptr;
    ImServices im;
};

class AppStartup {
public:
    // The compiled-in pin list does not cover the https server: only the
    // pins-missing page may show.
    static bool tlsBlocked();
    // Registers every long-lived service, in order, and answers what the
    // window phase builds on. Throws on a failure that leaves the app unusable.
    static QCoro::Task<StartupServices> init();
    // Where transcode files of earlier runs are swept from.
    static QString transcodeTempDir();
};

}  // namespace zk
