#include "app/startup/register_im_alerts.h"

#include "features/chat/room/chat_rooms.h"

#include "core/kv_box.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "platform/desktop_tray.h"
#include "platform/sound/event_sounds.h"
#include "routing/chat_room.h"
#include "services/display/screen_service.h"
#include "services/chat/im/im_alert_sound.h"
#include "services/chat/im/im_notifier.h"

#include <QGuiApplication>
#include <QPointer>
#include <QStandardPaths>

namespace zk {

ImNotifier* registerImNotifier(Registry& reg, ImAlertsDeps deps) {
    // The sound plays through the desktop's event-sound service, its theme in
    // the user's "sounds" data folder, where that service looks.
    const QString themesDir =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/sounds");
    auto* sound = reg.put(
        std::make_unique<ThemeAlertSound>(themesDir, canberraLoader(QGuiApplication::desktopFileName())), {}, true);
    ImNotifierDeps n;
    n.settings = &KvBox::defaultBox();
    n.time = deps.time;
    n.sound = sound;
    if (deps.screen) {
        QPointer<ScreenService> screen(deps.screen);
        n.setBadge = [screen](int total) {
            if (screen) screen->setBadge(total);
        };
    }
    if (deps.foreground) {
        const Rx<bool>* fg = &deps.foreground->value();
        n.inForeground = [fg] { return fg->get(); };
    }
    n.banner = [](const QString& title, const QString& text, std::function<void()> onTap) {
        BannerOptions options;
        options.onTap = std::move(onTap);
        SnackbarUtil::banner(text, title, std::move(options));
    };
    // No alert for the conversation the chat room shows.
    n.isOpen = [](const QString& convKey) {
        const ChatRooms* rooms = tryFind<ChatRooms>();
        return rooms && !convKey.isEmpty() && rooms->openKey() == convKey;
    };
    // The tap opens the room (or says the chat is unavailable without one).
    n.openChat = [](int convtype, const QString& id, const QString& name) {
        openChatRoomIn(tryFind<ChatRoomOpener>(), ChatRoomArgs{convtype, id, name});
    };
    auto* notifier = reg.put(std::make_unique<ImNotifier>(std::move(n)), {}, true);
    deps.counts->unread().changes(notifier, [notifier](const int& total) { notifier->unreadChanged(total); });
    return notifier;
}

}  // namespace zk
