/*
 * Connects the chat room to its views. chatRoomSheets fills a table of functions that open the
 * sheets and viewers, and registerChatRoomPage gives the route a binding that puts a controller
 * into the route's registry and a builder that looks it up there for the view, so the binding has
 * to run first.
 */
#include "features/chat/room/ui/register_chat_room_page.h"

#include "core/controller/base_binding.h"
#include "features/chat/room/ui/chat_room_view.h"
#include "features/chat/room/ui/file_viewer.h"
#include "features/chat/room/ui/image_viewer.h"
#include "features/chat/room/ui/mention_picker_sheet.h"
#include "features/chat/room/ui/message_menu.h"
#include "features/chat/room/ui/video_page.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"

namespace zk {

ChatRoomSheets chatRoomSheets(MentionAvatar mentionAvatar) {
    ChatRoomSheets sheets;
    sheets.messageMenu = &MessageMenuSheet::open;
    sheets.readStat = &ReadStatSheet::open;
    // The avatar source is copied into the function, which is called after chatRoomSheets has
    // returned.
    sheets.mentionPicker = [mentionAvatar](ChatRoomController& room) { return MentionPickerSheet::open(room, mentionAvatar); };
    sheets.imageViewer = &ImageViewerView::open;
    sheets.videoPage = &VideoPageView::open;
    sheets.fileViewer = &FileViewerView::open;
    return sheets;
}

void registerChatRoomPage(std::shared_ptr<const ChatRoomDeps> deps, ChatRooms* rooms) {
    PageSpec entry;
    QPointer<ChatRooms> roomsGuard(rooms);
    // One controller per visit over the page's own arguments, released with the route.
    entry.bindings.push_back(RouteBinding{[deps, roomsGuard](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A scope that already holds a controller keeps it, so applying the binding again does not
        // replace a live room.
        if (routeScopeHolds<ChatRoomController>(registry, {})) return;
        const ChatRoomArgs args = chatRoomArgsOf(page.arguments, page.query);
        BaseBinding<ChatRoomController> binding(
            [deps, args, roomsGuard] {
                auto room = std::make_unique<ChatRoomController>(*deps, args);
                // If rooms is gone by now, the controller is still created, just not announced.
                // setLive gets a plain pointer; ownership leaves with the returned unique_ptr.
                if (roomsGuard) roomsGuard->setLive(room.get());
                return room;
            },
            DepMode::create);
        binding.apply(registry);
    }});
    entry.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new ChatRoomView(page.registry->find<ChatRoomController>(), parent);
    };
    AppPages::setPage(RouteId::imChat, std::move(entry));
}

}  // namespace zk
