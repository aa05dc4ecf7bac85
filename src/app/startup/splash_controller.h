// The splash page's controller: finishes local start-up (database, media
// caches) while the page shows for at least a second, then hands over to the
// start-up decision.
#pragma once

#include "core/rx.h"
#include "layout/root_layout_controller.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

namespace zk {

// What local start-up asks of the media pipeline; it fills these when it starts.
struct LocalStartupHooks {
    std::function<QCoro::Task<>()> legacyStorageCleanup;               // once-per-install clean-ups
    std::function<void(std::function<QString()>)> setMediaCurrentSn;   // whose media caches are in use
    std::function<void()> markMediaCachesReady;
    std::function<void()> scheduleMediaMaintenance;
};

class SplashController : public RootLayoutController {
    Q_OBJECT
public:
    using RootLayoutController::RootLayoutController;

    Rx<QString> bootError;
    Rx<bool> lockUnavailable{false};

    void onReady() override;
    QCoro::Task<> boot();

    // Opens the local database and the media caches, then registers StorageService.
    static QCoro::Task<> initServices();
    // Lets the window draw its first frame (the start-up withholds it).
    static void setFirstFrameRelease(std::function<void()> release);
    static void setLocalStartupHooks(LocalStartupHooks hooks);
    // Shortest time the splash shows (1 s; tests shorten it).
    static void setMinimumShow(std::chrono::milliseconds ms);
};

}  // namespace zk
