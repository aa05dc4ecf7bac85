// The splash page's controller: finishes local start-up (database, media
// caches) while the page shows for at least a second, then hands over to the
// start-up decision.
#pragma once

#include "core/rx.h"
#include "layout/root_layout_controller.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <vector>

namespace zk {

// What local start-up asks of the media pipeline; it fills these when it starts.
struct LocalStartupHooks {
    std::function<QCoro::Task<>()> legacyStorageCleanup;               // once-per-install clean-ups
    std::function<void(std::function<QString()>)> setMediaCurrentSn;   // whose media caches are in use
    std::function<void()> markMediaCachesReady;
    std::function<void()> scheduleMediaMaintenance;
};

// What the splash is built with (the composition root's).
struct SplashDeps {
    LocalStartupHooks localStartup;
    // Further local steps (the notices' stored copies), awaited in order after the media caches.
    std::vector<std::function<QCoro::Task<>()>> localSteps;
    // Lets the window draw its first frame (the start-up withholds it).
    std::function<void()> firstFrameRelease;
    // Shortest time the splash shows.
    std::chrono::milliseconds minimumShow{1000};
};

class SplashController : public RootLayoutController {
    Q_OBJECT
public:
    // loading: local start-up runs; ready: it is done (or was done before this
    // page opened) and the start-up decision moves on; failed: see bootError.
    enum class Phase { loading, ready, failed };

    explicit SplashController(SplashDeps deps = {}, QObject* parent = nullptr);

    const Rx<Phase>& phase() const { return m_phase; }
    // Why start-up failed; empty unless failed.
    const Rx<QString>& bootError() const { return m_bootError; }
    // The failure is the app lock's store, which cannot be read now.
    const Rx<bool>& lockUnavailable() const { return m_lockUnavailable; }

    void onReady() override;
    // The retry of a failed start-up.
    void retry();
    // Local start-up and the start-up decision.
    QCoro::Task<> boot();

    // Opens the local database and the media caches, then registers StorageService.
    QCoro::Task<> initServices();

private:
    SplashDeps m_deps;
    Rx<Phase> m_phase{Phase::loading};
    Rx<QString> m_bootError;
    Rx<bool> m_lockUnavailable{false};
};

}  // namespace zk
