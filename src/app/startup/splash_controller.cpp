#include "app/startup/splash_controller.h"
#include "core/registry.h"

#include "app/startup/auth_startup.h"
#include "app/startup/platform_service.h"
#include "core/net/session_gateway.h"
#include "core/translator.h"
#include "platform/platform_pc.h"

#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

namespace zk {

namespace splash_detail {
struct SplashFirstFrameReleaseSlot {
    std::function<void()> value;
};
std::function<void()>& firstFrameRelease() { return findOrPut<SplashFirstFrameReleaseSlot>().value; }
struct SplashHooksSlot {
    LocalStartupHooks value;
};
LocalStartupHooks& hooks() { return findOrPut<SplashHooksSlot>().value; }
struct SplashMinimumShowSlot {
    std::chrono::milliseconds value{1000};
};
std::chrono::milliseconds& minimumShow() { return findOrPut<SplashMinimumShowSlot>().value; }
}  // namespace splash_detail

void SplashController::setFirstFrameRelease(std::function<void()> release) {
    splash_detail::firstFrameRelease() = std::move(release);
}

void SplashController::setLocalStartupHooks(LocalStartupHooks hooks) { splash_detail::hooks() = std::move(hooks); }

void SplashController::setMinimumShow(std::chrono::milliseconds ms) { splash_detail::minimumShow() = ms; }

SplashController::SplashController(QObject* parent) : RootLayoutController(parent) {
    // Start-up may have finished before this page opened (a later visit).
    if (isRegistered<StorageService>()) m_phase.set(Phase::ready);
}

void SplashController::onReady() {
    RootLayoutController::onReady();
    if (isRegistered<StorageService>()) return;
    if (auto& release = splash_detail::firstFrameRelease()) {
        auto once = std::move(release);
        release = nullptr;
        once();
    }
    launch(boot());
}

void SplashController::retry() { launch(boot()); }

QCoro::Task<> SplashController::initServices() {
    PlatformPC& pf = PlatformService::to().pf();
    co_await pf.initDb();
    if (!isRegistered<StorageService>()) Registry::instance().put(std::make_unique<StorageService>(), {}, true);
    const LocalStartupHooks& h = splash_detail::hooks();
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
}

QCoro::Task<> SplashController::boot() {
    QPointer<SplashController> guard = this;
    m_bootError.set(QString());
    m_phase.set(isRegistered<StorageService>() ? Phase::ready : Phase::loading);
    try {
        // Local start-up and the minimum show time run side by side.
        auto delay = QCoro::sleepFor(splash_detail::minimumShow());
        if (!isRegistered<StorageService>()) {
            auto local = initServices();
            co_await local;
        }
        co_await delay;
        if (!guard) co_return;
        AuthStartup* landing = tryFind<AuthStartup>();
        SignedOutStartup signedOut;
        auto decide = landing ? landing->startup() : signedOut.startup();
        co_await decide;
        if (guard) m_phase.set(Phase::ready);
    } catch (const AppLockUnavailable& e) {
        if (!guard) co_return;
        m_lockUnavailable.set(true);
        m_bootError.set(QString::fromUtf8(e.what()));
        m_phase.set(Phase::failed);
    } catch (const std::exception& e) {
        if (!guard) co_return;
        m_lockUnavailable.set(false);
        const QString text = QString::fromUtf8(e.what());
        m_bootError.set(text.isEmpty() ? zk::tr(QStringLiteral("startup_failed")) : text);
        m_phase.set(Phase::failed);
    }
}

}  // namespace zk
