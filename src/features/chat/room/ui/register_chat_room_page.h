// The chat room's route ("/im/chat").
#pragma once

#include "features/chat/room/chat_room_sheets.h"
#include "features/chat/room/chat_rooms.h"
#include "features/chat/room/ui/mention_picker_sheet.h"

#include <memory>

namespace zk {

// The room's sheets and viewers, built by its views (ChatRoomDeps::sheets);
// the mention picker's rows show mentionAvatar's pictures.
ChatRoomSheets chatRoomSheets(MentionAvatar mentionAvatar = {});

// Sets the page of "/im/chat": a controller per visit over deps.
void registerChatRoomPage(std::shared_ptr<const ChatRoomDeps> deps, ChatRooms* rooms);

}  // namespace zk
