#include "app/startup/media_files_startup.h"

#include "app/startup/platform_service.h"
#include "core/cache/resident_cache.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "locales/locales.h"
#include "platform/platform_pc.h"
#include "repositories/files/file_repository.h"
#include "services/auth/auth_service.h"
#include "services/auth/session_hooks.h"
#include "services/files/avatar_cache.h"
#include "services/files/file_service.h"
#include "services/files/image_saver.h"
#include "services/files/url_media_cache.h"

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

    AvatarCacheHooks avatars;
    avatars.database = []() -> SqliteLocalDatabase* {
        return Registry::instance().isRegistered<StorageService>() ? &StorageService::db() : nullptr;
    };
    avatars.currentAccount = &signedInSn;
    avatars.files = [] { return tryFind<FileService>(); };
    avatars.mediaEnabled = [] { return false; };  // the avatar partition joins with the media cache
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
    hooks.addClearAccount(QStringLiteral("avatar cache"), [](QString sn) { return AvatarCache::clearAccount(sn); });
    hooks.addWipeAccount(QStringLiteral("avatar cache"), [](QString sn) { return AvatarCache::clearAccount(sn); });
    hooks.addWipeDevice(QStringLiteral("memory caches"), [](QStringList, bool) -> QCoro::Task<> {
        ResidentCache::forSession();
        AvatarCache::forSession();
        const QList<UrlMediaCache*> caches = UrlMediaCache::all();
        for (UrlMediaCache* cache : caches) co_await cache->clear();
    });
}

}  // namespace zk
