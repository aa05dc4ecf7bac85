// The group routes: "/im/groups" (the list), "/im/group" (one group, {"id", "name"}),
// "/im/group-new" (creation) and "/im/group-find" (search by id).
#pragma once

#include "services/chat/im/ui/qr_share.h"
#include "core/clock.h"
#include "features/chat/groups/group_card_share.h"
#include "features/chat/groups/group_controller.h"
#include "features/chat/groups/group_entry_controllers.h"
#include "features/chat/groups/group_list_controller.h"
#include "models/chat/im/conversation.h"
#include "services/chat/im/im_sender.h"
#include "services/chat/im/ui/im_avatar.h"

namespace zk {

class FilePickSource;
class FileService;

struct GroupPagesDeps {
    ImRepository* repo = nullptr;  // required
    ImService* im = nullptr;       // required
    ImGroupKeys* groupKeys = nullptr;
    const ShellSlot* shell = nullptr;
    ImAvatarPorts avatars;
    TimeSource time;
    // The picker and the upload of a group picture; found when used (the window phase binds the picker).
    std::function<FilePickSource*()> picker;
    FileService* files = nullptr;
    std::function<void(const ChatRoomArgs&)> openChat;
    // Shows a chat in place of the creation or search page (overList: on the conversation list).
    std::function<void(const ChatRoomArgs&, bool overList)> openChatInstead;
    // Closes a left group's page and chat room, and nothing else.
    std::function<void(const QString& groupId)> closeGroupPages;
    // The chat a group card goes to (none when dismissed) and the local id of the sent copy.
    std::function<QCoro::Task<std::optional<Conversation>>()> pickTarget;
    std::function<QString()> nextLocalId;
    // The save and send-to-chat entries under the group's QR card.
    QrSharePorts qrShare;
};

// The group id and name of a "/im/group" route's arguments ("" when absent).
std::pair<QString, QString> groupRouteArgs(const std::any& arguments);

void registerGroupPages(GroupPagesDeps deps);

}  // namespace zk
