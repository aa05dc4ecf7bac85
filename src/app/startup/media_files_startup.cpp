#include "app/startup/media_files_startup.h"

#include "app/startup/platform_service.h"
#include "core/cache/resident_cache.h"
#include "core/media_cache/media_cache.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "locales/locales.h"
#include "platform/files/app_temp_files.h"
#include "platform/platform_pc.h"
#include "repositories/files/file_repository.h"
#include "services/auth/auth_service.h"
#include "services/auth/session_hooks.h"
#include "services/files/avatar_cache.h"
#include "services/files/file_service.h"
#include "services/files/image_saver.h"
#include "services/files/kit_media_ports.h"
#include "services/files/media_cache_disks.h"
#include "services/files/storage_usage_service.h"
#include "services/files/url_media_cache.h"

#include <QPointer>

namespace zk {

namespace media_files_startup_detail {

QString signedInSn() {
    auto* auth = tryFind<AuthService>();
    return auth && auth->loggedIn.get() ? auth->sn() : QString();
}

}  // namespace media_files_startup_detail

void registerMediaFileServices(HttpProvider* http) {
    using namespace media_files_startup_detail;
    auto& reg = Registry::instance();
    reg.put(std::make_unique<FileRepository>(http), {}, true);
    reg.put(std::make_unique<FileService>(), {}, true);

    Locales::setForLanguageHook(&ResidentCache::forLanguage);

    // Public pictures and avatars keep their copies in the media cache's
    // partitions; before the local database opens they load without the disk.
    auto* urlDisk = reg.put(std::make_unique<MediaCacheUrlDisk>(), {}, true);
    UrlMediaCache::setDiskLayer(urlDisk);
    auto* avatarDisk = reg.put(std::make_unique<MediaCacheAvatarDisk>(), {}, true);

    AvatarCacheHooks avatars;
    // The local database once the splash has opened it.
    const std::function<SqliteLocalDatabase*()> database = []() -> SqliteLocalDatabase* {
        return Registry::instance().isRegistered<StorageService>() ? &StorageService::db() : nullptr;
    };
    avatars.database = database;
    avatars.currentAccount = &signedInSn;
    avatars.files = [] { return tryFind<FileService>(); };
    avatars.disk = avatarDisk;
    avatars.mediaEnabled = [] { return MediaCaches::enabled(); };
    AvatarCache::setHooks(std::move(avatars));

    ImageSaverDeps saver;
    saver.save = [](QByteArray bytes, QString name) { return PlatformService::to().pf().saveImage(std::move(bytes), std::move(name)); };
    saver.toast = [](const QString& text, bool success) {
        SnackbarUtil::say(text, success ? MessageType::success : MessageType::error);
    };
    ImageSaverDeps defaults = ImageSaver::instance().deps();
    saver.capture = defaults.capture;  // the view side installs it (installImageCapture)
    saver.askSettings = defaults.askSettings;
    saver.openSettings = defaults.openSettings;
    ImageSaver::setDefaultDeps(std::move(saver));

    // The kit's media neighbours.
    const TimeSource* time = reg.tryFind<TimeSource>();  // the start-up's one, put first
    registerKitMediaPorts(time ? *time : TimeSource{});

    // Storage usage: the categories this build holds, and the wipe's "caches" step.
    // The app's temporary files, unless a test put its own folder first.
    if (!reg.isRegistered<AppTempFiles>()) reg.put(std::make_unique<AppTempFiles>(), {}, true);
    StorageCategories::to();  // other areas add their categories to this entry
    StorageUsageDeps usage;
    usage.database = database;
    usage.temp = [] { return tryFind<AppTempFiles>(); };
    usage.signOut = []() -> QCoro::Task<> {
        auto* auth = tryFind<AuthService>();
        if (auth && auth->loggedIn.get()) co_await auth->logout(std::nullopt);
    };
    auto* storage = reg.put(std::make_unique<StorageUsageService>(std::move(usage)), {}, true);

    auto& hooks = SessionHooks::instance();
    // An active session keeps what its own account cached; a reset forgets it all.
    hooks.addSessionReset(QStringLiteral("memory caches"), [](QString sn) {
        AvatarCache::forSession();
        if (sn.isEmpty()) {
            ResidentCache::forSession();
            UrlMediaCache::forSession();
        } else {
            ResidentCache::forAccount(sn);
            UrlMediaCache::forAccount(sn);
        }
    });
    // An account's removal: its avatars (key records and partition scope), then
    // everything the media cache holds for it.
    hooks.addClearAccount(QStringLiteral("avatar cache"), [](QString sn) { return AvatarCache::clearAccount(sn); });
    hooks.addClearAccount(QStringLiteral("media cache"),
                          [](QString sn) -> QCoro::Task<> { co_await MediaCaches::removeAccount(sn); });
    hooks.addWipeAccount(QStringLiteral("avatar cache"), [](QString sn) { return AvatarCache::clearAccount(sn); });
    // The wipe: every cache category and the memory layers, then the whole media cache.
    QPointer<StorageUsageService> storageGuard = storage;
    hooks.addWipeDevice(QStringLiteral("caches"), [storageGuard](QStringList, bool) -> QCoro::Task<> {
        ResidentCache::forSession();
        AvatarCache::forSession();
        if (storageGuard) {
            auto wipe = storageGuard->wipeCaches();
            co_await wipe;
        }
        const QList<UrlMediaCache*> caches = UrlMediaCache::all();
        for (UrlMediaCache* cache : caches) cache->clearMemory();
    });
    hooks.addWipeDevice(QStringLiteral("media cache"),
                        [](QStringList, bool) -> QCoro::Task<> { co_await MediaCacheCleanup::wipeAll(); });
}

}  // namespace zk
