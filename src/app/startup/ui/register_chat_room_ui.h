// The chat room in the running app: its engine view over the IM engine, the
// "/im/chat" page, the opener other areas call, the open room for the
// notifier and the draft flush when the app leaves the foreground.
#pragma once

#include "core/clock.h"

namespace zk {

class AppLifecycle;
class AppTempFiles;
class AppsService;
class AvatarCache;
class ChatDeleteScopeSheets;
class ChatFloatService;
class ChatRooms;
class ErrorReportService;
class ImageSaver;
class ImKindHooks;
class ImRoomEngine;
class Locales;
class LocationRepository;
class PositionSource;
class Registry;
class ScreenService;
class VideoPrepare;
struct ImServices;
struct ShellSlots;

struct ChatRoomUiDeps {
    const ImServices* im = nullptr;  // required: the engine, its store, repository and sending side
    ShellSlots* shells = nullptr;
    AppLifecycle* lifecycle = nullptr;  // none: no draft flush on pause
    const ImKindHooks* kinds = nullptr;
    AvatarCache* avatars = nullptr;  // none: the card picker shows letters
    TimeSource time;
    ScreenService* screen = nullptr;      // none: burn chats neither hold the screen nor see screenshots
    ChatFloatService* bubble = nullptr;   // the minimise to the chat bubble; none: it does nothing
    AppsService* apps = nullptr;          // the support accounts of the clear's scope; none: nobody is
    ImageSaver* saver = nullptr;          // the image viewer's save; none: not offered
    AppTempFiles* temp = nullptr;         // playable video copies; none: videos do not open
    ErrorReportService* reports = nullptr;  // video failures; none: only printed
    VideoPrepare* videoPrepare = nullptr;   // picked videos; none: sent as they are
    PositionSource* position = nullptr;     // the location message; none: no own position
    LocationRepository* places = nullptr;   // the place search; none: no search
    Locales* locales = nullptr;             // the place search's language
};

// What the chat room's step built, for the steps that open rooms or send cards.
struct ChatRoomUi {
    ChatRooms* rooms = nullptr;  // the opener other areas call
    ImRoomEngine* engine = nullptr;
    ChatDeleteScopeSheets* scopes = nullptr;  // the clear's scope sheets, also the conversation list's
};

// Throws StartupPartMissing naming a missing engine part.
ChatRoomUi registerChatRoomUi(Registry& reg, ChatRoomUiDeps deps);

}  // namespace zk
