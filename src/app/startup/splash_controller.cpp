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

void SplashController::onReady() {
    RootLayoutController::onReady();
    if (isRegistered<StorageService>()) return;
    if (auto& release = splash_detail::firstFrameRelease()) {
        auto once = std::move(release);
        release = nullptr;
        once();
    }
    boot();
}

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
    bootError.set(QString());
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
    } catch (const AppLockUnavailable& e) {
        if (!guard) co_return;
        lockUnavailable.set(true);
        bootError.set(QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        if (!guard) co_return;
        lockUnavailable.set(false);
        const QString text = QString::fromUtf8(e.what());
        bootError.set(text.isEmpty() ? zk::tr(QStringLiteral("startup_failed")) : text);
    }
}

}  // namespace zk
