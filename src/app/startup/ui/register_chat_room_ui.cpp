#include "app/startup/ui/register_chat_room_ui.h"

#include "core/clock.h"
#include "core/net/app_lifecycle.h"
#include "core/registry.h"
#include "features/chat_room/im_room_engine.h"
#include "features/chat_room/ui/register_chat_room_page.h"
#include "layout/shell_controller.h"
#include "repositories/im/im_repository.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/chat_float/chat_float_service.h"
#include "services/im/im_burn.h"
#include "services/im/im_open.h"
#include "services/im/im_outbox.h"
#include "services/im/im_receipts.h"
#include "services/im/im_sender.h"
#include "services/im/im_service.h"
#include "services/im/im_store.h"
#include "widgets/ui/app_icons.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zk {

ChatRooms* registerChatRoomUi(Registry& reg, ChatRoomUiDeps deps) {
    ImService* service = reg.tryFind<ImService>();
    ImStore* store = reg.tryFind<ImStore>();
    ImRepository* repository = reg.tryFind<ImRepository>();
    if (!service || !store || !repository) return nullptr;
    const TimeSource* time = reg.tryFind<TimeSource>();
    ImRoomEngineParts parts;
    parts.service = service;
    parts.store = store;
    parts.repository = repository;
    parts.opener = service->findChild<ImOpen*>();
    parts.burn = service->findChild<ImBurn*>();
    parts.sender = service->findChild<ImSender*>();
    parts.outbox = service->findChild<ImOutbox*>();
    parts.receipts = service->findChild<ImReceipts*>();
    parts.clock = time ? time->clock : &Clock::system();
    auto* engine = reg.put(std::make_unique<ImRoomEngine>(parts), {}, true);

    auto* rooms = reg.put(std::make_unique<ChatRooms>([](const ChatRoomArgs& args, bool replace) {
        if (replace) {
            replaceRoute(RouteId::imChat, {}, args);
        } else {
            openRoute(RouteId::imChat, {}, args);
        }
    }), {}, true);
    reg.bind<ChatRoomOpener>(rooms, {}, true);
    if (deps.lifecycle) deps.lifecycle->hooks().flushSteps << [rooms] { rooms->flushDraft(); };

    auto room = std::make_shared<ChatRoomDeps>();
    room->engine = engine;
    room->shell = deps.shells ? &deps.shells->im : nullptr;
    room->kinds = deps.kinds;
    if (time) room->time = *time;
    room->floatIcon = AppIcons::themed(AppIcon::chatBubble);
    room->openProfile = [](bool group, const QString& id) {
        if (group) {
            openRoute(RouteId::imGroup, {}, Json{{"id", id.toStdString()}});
        } else {
            openRoute(RouteId::imFriend, {}, Json{{"sn", id.toStdString()}});
        }
    };
    room->back = [] { safeBack(routePath(RouteId::imList)); };
    room->minimize = [](int type, const QString& id, const QString& name) {
        if (ChatFloatService* bubble = tryFind<ChatFloatService>()) bubble->minimize(type, id, name);
    };
    room->copyText = [](const QString& text) {
        if (QClipboard* board = QGuiApplication::clipboard()) board->setText(text);
    };
    registerChatRoomPage(room, rooms);
    return rooms;
}

}  // namespace zk
