// The chat room in the running app: its engine view over the IM engine, the
// "/im/chat" page, the opener other areas call, the open room for the
// notifier and the draft flush when the app leaves the foreground.
#pragma once

namespace zk {

class AppLifecycle;
class AvatarCache;
class ChatRooms;
class ImKindHooks;
class Registry;
struct ShellSlots;

struct ChatRoomUiDeps {
    ShellSlots* shells = nullptr;
    AppLifecycle* lifecycle = nullptr;  // none: no draft flush on pause
    const ImKindHooks* kinds = nullptr;
    AvatarCache* avatars = nullptr;  // none: the card picker shows letters
};

// Null when the IM engine is not registered (the opener then stays unset).
ChatRooms* registerChatRoomUi(Registry& reg, ChatRoomUiDeps deps);

}  // namespace zk
