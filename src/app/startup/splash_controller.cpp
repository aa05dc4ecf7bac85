/*
 * Drives the splash page from loading to ready or failed. onReady starts boot once the page is up,
 * and retry starts it again; boot runs the local start-up, waits out the minimum show time and
 * then lets the sign-in side decide where to land. A registered StorageService is the mark, read
 * throughout, that the database has been opened. The page can be destroyed during any wait, so
 * members are touched afterwards only behind a guard.
 */
#include "app/startup/splash_controller.h"
#include "core/registry.h"

#include "app/startup/auth_startup.h"
#include "app/startup/platform_service.h"
#include "core/net/session_gateway.h"
#include "core/translator.h"
#include "platform/platform_pc.h"

#include <QPointer>
#include <QTimer>

#include <utility>

#include <qcoro/qcorotimer.h>

namespace zk {

SplashController::SplashController(SplashDeps deps, QObject* parent)
    : RootLayoutController(parent), m_deps(std::move(deps)) {
    // Start-up may have finished before this page opened (a later visit).
    if (isRegistered<StorageService>()) m_phase.set(Phase::ready);
}

void SplashController::onReady() {
    RootLayoutController::onReady();
    if (isRegistered<StorageService>()) return;
    // The hook is cleared before it is called, so it runs at most once. It goes ahead of boot, so
    // the first frame does not wait for start-up.
    if (m_deps.firstFrameRelease) std::exchange(m_deps.firstFrameRelease, nullptr)();
    launch(boot());
}

void SplashController::retry() { launch(boot()); }

QCoro::Task<> SplashController::initServices() {
    // A copy: the hooks run after waits that may outlive this page.
    const LocalStartupHooks h = m_deps.localStartup;
    const std::vector<std::function<QCoro::Task<>()>> steps = m_deps.localSteps;
    PlatformPC& pf = PlatformService::to().pf();
    QPointer<PlatformPC> platform(&pf);
    co_await pf.initDb();
    // The app closed while the file was made: nothing is left to start.
    if (!platform) co_return;
    // Registered only after initDb has finished, as the rest of the page takes its presence for an
    // opened database.
    if (!isRegistered<StorageService>()) Registry::instance().put(std::make_unique<StorageService>(), {}, true);
    if (h.legacyStorageCleanup) {
        auto cleanup = h.legacyStorageCleanup();
        co_await cleanup;
    }
    if (h.setMediaCurrentSn) {
        h.setMediaCurrentSn([] {
            SessionGateway* s = tryFind<SessionGateway>();
            return s ? s->sn() : QString();
        });
    }
    if (h.markMediaCachesReady) h.markMediaCachesReady();
    if (h.scheduleMediaMaintenance) h.scheduleMediaMaintenance();
    // The steps run one after another in list order. One that throws stops those after it, and the
    // error ends up in boot().
    for (const auto& step : steps) {
        if (!step) continue;
        // The copied list also keeps each function object alive until its task is done; a
        // coroutine lambda reads its captures from there.
        auto run = step();
        co_await run;
    }
}

QCoro::Task<> SplashController::boot() {
    QPointer<SplashController> guard = this;
    m_bootError.set(QString());
    m_phase.set(isRegistered<StorageService>() ? Phase::ready : Phase::loading);
    try {
        // Local start-up and the minimum show time run side by side.
        auto delay = QCoro::sleepFor(m_deps.minimumShow);
        if (!isRegistered<StorageService>()) {
            auto local = initServices();
            co_await local;
        }
        // The delay has been running since before the local start-up: with a minimum of 1000 ms
        // and 700 ms of work, 300 ms are left here; after 1500 ms of work, none.
        co_await delay;
        if (!guard) co_return;
        // Looked up only now, so a landing that the local steps registered is found. Without one,
        // the signed-out start-up decides, kept in this frame until its task ends.
        AuthStartup* landing = tryFind<AuthStartup>();
        SignedOutStartup signedOut;
        auto decide = landing ? landing->startup() : signedOut.startup();
        co_await decide;
        if (guard) m_phase.set(Phase::ready);
    } catch (const AppLockUnavailable& e) {
        if (!guard) co_return;
        m_lockUnavailable.set(true);
        m_bootError.set(QString::fromUtf8(e.what()));
        // The phase is set last, so whatever reacts to it finds the flag and the text already in
        // place.
        m_phase.set(Phase::failed);
    } catch (const std::exception& e) {
        if (!guard) co_return;
        m_lockUnavailable.set(false);
        const QString text = QString::fromUtf8(e.what());
        // An exception without a text still gives the page something to show.
        m_bootError.set(text.isEmpty() ? zk::tr(QStringLiteral("startup_failed")) : text);
        m_phase.set(Phase::failed);
    }
}

}  // namespace zk
