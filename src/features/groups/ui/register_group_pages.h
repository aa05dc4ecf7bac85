// The group routes: "/im/groups" (the list) and "/im/group" (one group, {"id", "name"}).
#pragma once

#include "core/clock.h"
#include "features/groups/group_controller.h"
#include "features/groups/group_list_controller.h"
#include "services/im/ui/im_avatar.h"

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
    // Closes a left group's page and chat room, and nothing else.
    std::function<void(const QString& groupId)> closeGroupPages;
};

// The group id and name of a "/im/group" route's arguments ("" when absent).
std::pair<QString, QString> groupRouteArgs(const std::any& arguments);

void registerGroupPages(GroupPagesDeps deps);

}  // namespace zk
