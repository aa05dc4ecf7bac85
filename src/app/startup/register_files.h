// Start-up of the files area: the file repository and service, the avatar and
// URL caches over the media cache's partitions, the image saver, the storage
// usage of the storage page, the kit's media ports, the video preparation and
// players, the voice-note recorder and the one voice-clip playback, with their
// steps in the session's life and the life cycle's pauses of media upkeep.
#pragma once

#include "app/startup/splash_controller.h"
#include "core/clock.h"

#include <functional>

namespace zk {

class AppLifecycle;
class AppTempFiles;
class AppVoicePlayback;
class VideoPlayerSource;
class AuthService;
class BlockMediaPlatform;
class Dialogs;
class AvatarCache;
class FileMediaStore;
class FileRepository;
class FileService;
class HttpProvider;
class ImageSaver;
class PlatformPC;
class MediaMaintenance;
class NetHooks;
class ResidentCache;
class SessionHooks;
class StorageCategories;
class StorageUsageService;
class UrlMediaCaches;
class VideoPrepareService;

struct FilesDeps {
    HttpProvider* http = nullptr;
    // Where downloads and uploads make their HTTP clients (pinning applies); null: plain ones.
    NetHooks* net = nullptr;
    // The app's life cycle: media upkeep pauses in the background and a voice
    // clip stops; null: neither follows it.
    AppLifecycle* lifecycle = nullptr;
    const TimeSource* time = nullptr;
    // The session: whose caches are in use, and the storage page's sign-out.
    AuthService* auth = nullptr;
    SessionHooks* session = nullptr;
    // The memory cache of server data the session's turns empty; null: none.
    ResidentCache* resident = nullptr;
    // The storage page's categories other areas add to (AppExtensions's).
    StorageCategories* storageCategories = nullptr;
    // The app's temporary files; null: made here.
    AppTempFiles* temp = nullptr;
    // The host object: its file dialog and video probes are the block
    // editor's media; null: the editor has none.
    PlatformPC* host = nullptr;
    // The window's dialogs once the window phase has made them (the editor's cover question).
    std::function<Dialogs*()> dialogs{};
};

// What later areas and the window phase take of the files area.
struct FilesServices {
    AppTempFiles* temp = nullptr;
    FileMediaStore* mediaStore = nullptr;  // the media cache's files, once the database opens
    MediaMaintenance* maintenance = nullptr;  // the media cache's daily upkeep
    FileService* files = nullptr;
    FileRepository* repository = nullptr;  // the file service's own
    UrlMediaCaches* urlCaches = nullptr;
    AvatarCache* avatars = nullptr;
    ImageSaver* imageSaver = nullptr;
    StorageUsageService* storage = nullptr;
    VideoPrepareService* videoPrepare = nullptr;
    AppVoicePlayback* voicePlayback = nullptr;
    VideoPlayerSource* videoPlayers = nullptr;  // the backend's players of video views
    // The block editor's picking and media (KitPorts::blockMedia); null without a host.
    BlockMediaPlatform* blockMedia = nullptr;
};

// Registers the files area, after the transport and the session service.
FilesServices registerFiles(FilesDeps deps);

// What the splash runs of the media pipeline once the local database is open;
// the media cache keeps its files in store and maintenance tidies it.
LocalStartupHooks mediaStartupHooks(FileMediaStore* store, MediaMaintenance* maintenance);

}  // namespace zk
