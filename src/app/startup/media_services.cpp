#include "app/startup/media_services.h"

#include "app/startup/platform_service.h"
#include "app/startup/splash_controller.h"
#include "core/media_cache/media_cache.h"
#include "core/media_cache/media_maintenance.h"
#include "core/net/app_lifecycle.h"
#include "platform/db/legacy_storage_cleanup.h"
#include "platform/media/file_media_store.h"
#include "platform/media/media_cache_store.h"

namespace zk {

LocalStartupHooks mediaStartupHooks() {
    LocalStartupHooks hooks;
    hooks.legacyStorageCleanup = []() -> QCoro::Task<> {
        LegacyStorageCleanup::run(StorageService::db(), [] { return QDateTime::currentMSecsSinceEpoch(); });
        co_return;
    };
    hooks.setMediaCurrentSn = [](std::function<QString()> sn) { MediaCaches::currentSn() = std::move(sn); };
    hooks.markMediaCachesReady = [] {
        // The local database is open now; the store lives for the process.
        if (!MediaCaches::installed())
            MediaCaches::install(std::make_shared<MediaCacheStore>(StorageService::db(), sharedMediaStore()));
        MediaCaches::enabled() = true;
    };
    hooks.scheduleMediaMaintenance = [] { MediaMaintenance::schedule(); };
    return hooks;
}

void registerMediaServices(AppLifecycle* lifecycle) {
    if (lifecycle) {
        lifecycle->hooks().interruptMedia = [] { MediaMaintenance::interrupt(); };
        lifecycle->hooks().resumeMedia = [] { MediaMaintenance::resume(); };
    }
    // The session's removal and wipe steps of the media cache come with the
    // caches above it (registerMediaFileServices), in their order.
}

}  // namespace zk
