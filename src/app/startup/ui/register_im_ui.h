// The IM engine's parts of the "/im" shell (the tabs' counts, the chat
// title's avatar and support title) and the IM pages the window phase builds
// (the conversation list).
#pragma once

namespace zk {

class AppLifecycle;
class KitSession;
class Registry;
class AppsService;
class AvatarCache;
class ImService;
class ImStore;
class ShellSlot;
class ImCounts;
struct ShellParts;

struct ImShellDeps {
    const ImCounts* counts = nullptr;  // none: the tabs show no counts
    ImService* im = nullptr;           // none: no IM pages, the bar's plain title
    ImStore* store = nullptr;          // the message search; none: no hits
    AvatarCache* avatars = nullptr;    // none: letters only
    AppsService* apps = nullptr;       // the support accounts; none: no badges
    const ShellSlot* shell = nullptr;  // the "/im" shell
};

void fillImShellParts(ShellParts& parts, ImShellDeps deps);
// The conversation list ("/im/list"); nothing without an IM engine.
void registerImPages(ImShellDeps deps);

// The contact pages ("/im/contacts", "/im/friend", "/im/add-friend") over the
// engine and the process's pinyin cache; an open friend page saves its remark
// when the app goes to the background, before the chat draft's step.
void registerContactsUi(Registry& reg, ImShellDeps deps, AppLifecycle* lifecycle, const KitSession* session);

// The IM pages of their own inside the "/im" shell (the chat backup), over the
// engine start-up built; a page whose engine parts are missing is not set.
void registerImBackupPage(Registry& reg, const ShellSlot* imShell);
// The device pairing page ("/im/device-pair"): the camera and image picker of the host.
void registerImDevicePairPage(Registry& reg, const ShellSlot* imShell);
// The IM settings page ("/im/settings", the shell's third tab) over the engine's parts.
void registerImSettingsPage(Registry& reg, const ShellSlot* imShell);

}  // namespace zk
