#include "app/startup/register_files.h"

#include "app/startup/platform_service.h"
#include "core/cache/resident_cache.h"
#include "core/media_cache/media_cache.h"
#include "core/media_cache/media_maintenance.h"
#include "core/net/app_lifecycle.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "platform/db/legacy_storage_cleanup.h"
#include "platform/files/app_temp_files.h"
#include "platform/media/file_media_store.h"
#include "platform/media/media_cache_store.h"
#include "platform/media/video_transcoder.h"
#include "platform/platform_pc.h"
#include "repositories/files/file_repository.h"
#include "services/account/auth/auth_service.h"
#include "services/account/auth/session_hooks.h"
#include "services/files/avatar_cache.h"
#include "services/files/file_service.h"
#include "services/files/image_saver.h"
#include "services/files/kit_media_ports.h"
#include "services/files/media_cache_disks.h"
#include "services/files/storage_usage_service.h"
#include "services/files/url_media_cache.h"
#include "services/media/backend_players.h"
#include "services/media/backend_voice_record_engine.h"
#include "services/media/host_block_media.h"
#include "services/media/video_prepare_service.h"
#include "services/media/voice_clip_downloads.h"
#include "widgets/app_voice_playback.h"
#include "widgets/block_media_services.h"
#include "widgets/video_player_port.h"
#include "widgets/voice_recorder_state.h"

#include <QDateTime>
#include <QPointer>

namespace zk {

namespace register_files_detail {

// The local database once the splash has opened it.
SqliteLocalDatabase* openDatabase() { return isRegistered<StorageService>() ? &StorageService::db() : nullptr; }

// The media upkeep pauses while the app is in the background, and stops for the wipe.
void followLifecycle(AppLifecycle* lifecycle, MediaMaintenance* maintenance) {
    QPointer<MediaMaintenance> upkeep(maintenance);
    MediaCaches::setInterruptMaintenance([upkeep] {
        if (upkeep) upkeep->interrupt(false);
    });
    if (!lifecycle) return;
    lifecycle->hooks().interruptMedia = [upkeep] {
        if (upkeep) upkeep->interrupt();
    };
    lifecycle->hooks().resumeMedia = [upkeep] {
        if (upkeep) upkeep->resume();
    };
}

// Video and voice: the host's video transcoder and the video preparation
// behind the kit's port, the media backend's players behind the kit's player
// source and the voice-note recorder.
void registerVideoAndVoice(Registry& reg, AppTempFiles* temp, const TimeSource& time, FilesServices& out) {
    // One transcoder for every preparation: the native side runs one job at a time.
    VideoPrepareService::Deps deps = VideoPrepareService::appDeps(temp, nullptr);
    deps.transcoder = std::make_shared<ChannelVideoTranscoder>(ChannelVideoTranscoder::Deps{{}, deps.deleteOutput});
    out.videoPrepare = reg.put(std::make_unique<VideoPrepareService>(std::move(deps)), {}, true);
    reg.bind<VideoPrepare>(out.videoPrepare, {}, true, out.videoPrepare);
    // Video views open the backend's players; the module loads with the first one.
    out.videoPlayers = reg.put<VideoPlayerSource>(std::make_unique<BackendVideoPlayers>(), {}, true);
    // Voice notes are recorded into the app's temporary files; the backend loads with the first recording.
    reg.put<VoiceRecordEngineSource>(
        std::make_unique<BackendVoiceRecordEngines>(BackendVoiceRecordEngine::appDeps(temp, time)), {}, true);
}

QCoro::Task<FetchResult> fetchOn(QPointer<FileService> files, QString url, DownloadCancel cancel, qint64 maxBytes) {
    if (!files) co_return FetchResult::of(FetchStatus::network);
    co_return co_await files->fetchUrl(std::move(url), std::move(cancel), maxBytes);
}

// The one voice-clip playback: posts' clips come from the media cache through
// the file service's downloads (needs both). A playing clip pauses when the
// app leaves the foreground.
void registerVoicePlayback(Registry& reg, AppLifecycle* lifecycle, FileService* fileService, UrlDiskLayer* disk,
                           FilesServices& out) {
    VoiceClipDownloads downloads;
    QPointer<FileService> files(fileService);
    downloads.fetch = [files](QString url, DownloadCancel cancel, qint64 maxBytes) {
        return fetchOn(files, std::move(url), std::move(cancel), maxBytes);
    };
    downloads.disk = disk;
    auto factory = [downloads]() -> std::unique_ptr<VoiceClipPlayer> {
        return std::make_unique<BackendVoiceClipPlayer>(
            [downloads](QString url) { return voiceClipBytes(downloads, std::move(url)); });
    };
    out.voicePlayback = reg.put(std::make_unique<AppVoicePlayback>(factory, lifecycle), {}, true);
}

// The block editor's media over the host: its file dialog and image
// compression, its video header reader and poster grabber. Each step runs as
// a coroutine of its own over copies, since a std::function may be copied.
QCoro::Task<QByteArray> compressOn(QPointer<PlatformPC> pf, QVariantMap options) {
    if (!pf) co_return QByteArray();
    auto compressing = pf->compressImage(std::move(options));
    co_return co_await compressing;
}

QCoro::Task<std::optional<PickedVideoMeta>> videoMetaOn(QPointer<PlatformPC> pf, QString path) {
    if (!pf) co_return std::nullopt;
    auto reading = pf->videoMeta(std::move(path));
    const std::optional<VideoMeta> meta = co_await reading;
    if (!meta) co_return std::nullopt;
    co_return PickedVideoMeta{meta->width, meta->height, meta->duration};
}

QCoro::Task<std::optional<QByteArray>> videoPosterOn(QPointer<PlatformPC> pf, QString path) {
    if (!pf) co_return std::nullopt;
    auto grabbing = pf->videoPoster(std::move(path));
    co_return co_await grabbing;
}

BlockMediaPlatform* registerBlockMedia(Registry& reg, PlatformPC* host, std::function<Dialogs*()> dialogs) {
    if (!host) return nullptr;
    QPointer<PlatformPC> pf(host);
    HostBlockMediaDeps deps;
    deps.picker = host;
    deps.compress = [pf](QVariantMap options) { return compressOn(pf, std::move(options)); };
    deps.videoMeta = [pf](QString path) { return videoMetaOn(pf, std::move(path)); };
    deps.videoPoster = [pf](QString path) { return videoPosterOn(pf, std::move(path)); };
    deps.dialogs = std::move(dialogs);
    deps.notifyFailure = [](const QString& message) { SnackbarUtil::say(message, MessageType::fail); };
    return reg.put(std::make_unique<HostBlockMedia>(std::move(deps)), {}, true);
}

// The steps below run as coroutines of their own, over copies: a step's
// function may be copied or dropped while it runs.
QCoro::Task<> clearAvatarsOf(QPointer<AvatarCache> avatars, QString sn) {
    if (avatars) co_await avatars->clearAccount(std::move(sn));
}

QCoro::Task<> wipeCaches(QPointer<ResidentCache> resident, QPointer<AvatarCache> avatars,
                         QPointer<UrlMediaCaches> urls, QPointer<StorageUsageService> storage) {
    if (resident) resident->sessionChanged();
    if (avatars) avatars->forSession();
    if (storage) {
        auto wipe = storage->wipeCaches();
        co_await wipe;
    }
    if (!urls) co_return;
    const QList<UrlMediaCache*> caches = urls->all();
    for (UrlMediaCache* cache : caches) cache->clearMemory();
}

QCoro::Task<> signOutOf(QPointer<AuthService> auth) {
    if (auth && auth->loggedIn().get()) co_await auth->logout(std::nullopt);
}

// An active session keeps what its own account cached; a reset forgets it
// all. An account's removal takes its avatars, then what the media cache holds
// for it; the wipe every cache category and the memory layers, then the whole
// media cache.
void addSessionSteps(SessionHooks& hooks, ResidentCache* residentCache, AvatarCache* avatarCache,
                     UrlMediaCaches* urlCaches, StorageUsageService* storageService) {
    QPointer<ResidentCache> resident(residentCache);
    QPointer<AvatarCache> avatars(avatarCache);
    QPointer<UrlMediaCaches> urls(urlCaches);
    QPointer<StorageUsageService> storage(storageService);
    hooks.addSessionReset(QStringLiteral("memory caches"), [resident, avatars, urls](QString sn) {
        if (avatars) avatars->forSession();
        if (sn.isEmpty()) {
            if (resident) resident->sessionChanged();
            if (urls) urls->forSession();
        } else {
            if (resident) resident->accountChanged(sn);
            if (urls) urls->forAccount(sn);
        }
    });
    const auto clearAvatars = [avatars](QString sn) { return clearAvatarsOf(avatars, std::move(sn)); };
    hooks.addClearAccount(QStringLiteral("avatar cache"), clearAvatars);
    hooks.addClearAccount(QStringLiteral("media cache"),
                          [](QString sn) -> QCoro::Task<> { co_await MediaCaches::removeAccount(sn); });
    hooks.addWipeAccount(QStringLiteral("avatar cache"), clearAvatars);
    hooks.addWipeDevice(QStringLiteral("caches"),
                        [resident, avatars, urls, storage](QStringList, bool) {
                            return wipeCaches(resident, avatars, urls, storage);
                        });
    hooks.addWipeDevice(QStringLiteral("media cache"),
                        [](QStringList, bool) -> QCoro::Task<> { co_await MediaCacheCleanup::wipeAll(); });
}

}  // namespace register_files_detail

FilesServices registerFiles(FilesDeps deps) {
    using namespace register_files_detail;
    Registry& reg = Registry::instance();
    const TimeSource time = deps.time ? *deps.time : TimeSource{};
    FilesServices out;
    out.maintenance = reg.put(std::make_unique<MediaMaintenance>(time), {}, true);
    followLifecycle(deps.lifecycle, out.maintenance);
    // Transcode outputs, playable copies and voice notes live among the app's temporary files.
    out.temp = deps.temp ? deps.temp : reg.put(std::make_unique<AppTempFiles>(), {}, true);
    registerVideoAndVoice(reg, out.temp, time, out);

    // The media cache's files; the cache takes them once the local database is open.
    out.mediaStore = reg.put(createMediaStore(), {}, true);
    auto* repository = out.repository = reg.put(std::make_unique<FileRepository>(deps.http), {}, true);
    out.files = reg.put(std::make_unique<FileService>(repository, time, deps.net), {}, true);

    // Public pictures and avatars keep their copies in the media cache's
    // partitions; before the local database opens they load without the disk.
    auto* urlDisk = reg.put(std::make_unique<MediaCacheUrlDisk>(), {}, true);
    out.urlCaches = reg.put(std::make_unique<UrlMediaCaches>(urlDisk, time, deps.net), {}, true);
    registerVoicePlayback(reg, deps.lifecycle, out.files, urlDisk, out);
    auto* avatarDisk = reg.put(std::make_unique<MediaCacheAvatarDisk>(), {}, true);

    QPointer<AuthService> auth(deps.auth);
    AvatarCacheHooks avatars;
    avatars.database = &openDatabase;
    avatars.currentAccount = [auth] { return auth && auth->loggedIn().get() ? auth->sn() : QString(); };
    avatars.files = out.files;
    avatars.disk = avatarDisk;
    avatars.mediaEnabled = [] { return MediaCaches::enabled(); };
    out.avatars = reg.put(std::make_unique<AvatarCache>(std::move(avatars)), {}, true);

    ImageSaverDeps saver;
    saver.save = [](QByteArray bytes, QString name) {
        return PlatformService::to().pf().saveImage(std::move(bytes), std::move(name));
    };
    saver.toast = [](const QString& text, bool success) {
        SnackbarUtil::say(text, success ? MessageType::success : MessageType::error);
    };
    // The capture and the settings question come with the window (registerFilesUi).
    saver.openSettings = []() -> QCoro::Task<bool> { co_return false; };
    out.imageSaver = reg.put(std::make_unique<ImageSaver>(std::move(saver)), {}, true);

    // The kit's media neighbours.
    registerKitMediaPorts(reg, {out.files, &out.urlCaches->bankLogos(), time, &out.urlCaches->walletIcons()});
    out.blockMedia = registerBlockMedia(reg, deps.host, std::move(deps.dialogs));

    // Storage usage: the categories this build holds, and the wipe's "caches" step.
    StorageCategories* categories = deps.storageCategories;
    StorageUsageDeps usage;
    usage.database = &openDatabase;
    AppTempFiles* temp = out.temp;
    usage.temp = [temp] { return temp; };
    usage.signOut = [auth] { return signOutOf(auth); };
    usage.categories = categories;
    usage.urlCaches = out.urlCaches;
    usage.avatars = out.avatars;
    out.storage = reg.put(std::make_unique<StorageUsageService>(std::move(usage)), {}, true);

    if (deps.session) addSessionSteps(*deps.session, deps.resident, out.avatars, out.urlCaches, out.storage);
    return out;
}

LocalStartupHooks mediaStartupHooks(FileMediaStore* store, MediaMaintenance* maintenance) {
    LocalStartupHooks hooks;
    hooks.legacyStorageCleanup = []() -> QCoro::Task<> {
        LegacyStorageCleanup::run(StorageService::db(), [] { return QDateTime::currentMSecsSinceEpoch(); });
        co_return;
    };
    hooks.setMediaCurrentSn = [](std::function<QString()> sn) { MediaCaches::currentSn() = std::move(sn); };
    hooks.markMediaCachesReady = [store] {
        // The local database is open now; the store lives for the process.
        if (!MediaCaches::installed() && store)
            MediaCaches::install(std::make_shared<MediaCacheStore>(StorageService::db(), *store));
        MediaCaches::enabled() = true;
    };
    hooks.scheduleMediaMaintenance = [upkeep = QPointer<MediaMaintenance>(maintenance)] {
        if (upkeep) upkeep->schedule();
    };
    return hooks;
}

}  // namespace zk
