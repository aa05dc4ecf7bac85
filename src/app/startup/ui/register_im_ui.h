// The IM engine's parts of the "/im" shell (the tabs' counts, the chat
// title's avatar and support title) and the IM pages the window phase builds
// (the conversation list).
#pragma once

#include "app/startup/ui/qr_share_ports.h"
#include "core/clock.h"

namespace zk {

class AppLifecycle;
class AuthService;
class ChatDeleteScope;
class ChatRoomOpener;
class ImNotifier;
class KitSession;
class Registry;
class AppsService;
class AvatarCache;
class SecureClipboard;
class ShellSlot;
class ImCounts;
struct ImServices;
struct ShellParts;

// Throughout: a missing engine part is a start-up error naming it (StartupPartMissing).
struct ImShellDeps {
    const ImCounts* counts = nullptr;  // none: the tabs show no counts
    const ImServices* im = nullptr;    // required: the engine and its parts
    AvatarCache* avatars = nullptr;    // none: letters only
    AppsService* apps = nullptr;       // the support accounts; none: no badges
    const ShellSlot* shell = nullptr;  // the "/im" shell
    TimeSource time;
    ChatRoomOpener* rooms = nullptr;    // the chat room's opener; none: chats do not open
    ChatDeleteScope* scopes = nullptr;  // the clear's scope sheet; none: a clear asks nothing and does nothing
};

void fillImShellParts(ShellParts& parts, ImShellDeps deps);
// The conversation list ("/im/list").
void registerImPages(ImShellDeps deps);

// The contact pages ("/im/contacts", "/im/friend", "/im/add-friend") over the
// engine and the process's pinyin cache; an open friend page saves its remark
// when the app goes to the background, before the chat draft's step.
void registerContactsUi(Registry& reg, ImShellDeps deps, AppLifecycle* lifecycle, const KitSession* session,
                        QrSharePorts qrShare);

// The IM pages of their own inside the "/im" shell, over the engine start-up built.
struct ImPagesDeps {
    const ImServices* im = nullptr;  // required
    const ShellSlot* shell = nullptr;
    AuthService* auth = nullptr;            // the backup's account; none: no account
    SecureClipboard* clipboard = nullptr;   // the backup's key copy; none: not copied
    AppLifecycle* lifecycle = nullptr;      // the pairing's camera pauses with the app; none: it does not
    ImNotifier* notifier = nullptr;         // the settings' alert switches; none: not shown
};
// The chat backup ("/im/backup").
void registerImBackupPage(const ImPagesDeps& deps);
// The device pairing page ("/im/device-pair"): the camera and image picker of the host.
void registerImDevicePairPage(const ImPagesDeps& deps);
// The IM settings page ("/im/settings", the shell's third tab) over the engine's parts.
void registerImSettingsPage(const ImPagesDeps& deps);

}  // namespace zk
