// The group pages of the "/im" shell over the IM engine start-up built:
// "/im/groups" and "/im/group", and the join by a group's code or card.
#pragma once

#include "app/startup/ui/qr_share_ports.h"
#include "core/clock.h"

#include <QString>

namespace zk {

class AvatarCache;
class ChatRoomOpener;
class FileService;
class GroupJoin;
class ImRoomEngine;
class Registry;
class ShellSlot;
struct ImServices;
struct RoutePage;

struct GroupsUiDeps {
    const ImServices* im = nullptr;  // required: the engine, its repository and group keys
    const ShellSlot* shell = nullptr;  // the "/im" shell
    AvatarCache* avatars = nullptr;
    FileService* files = nullptr;       // the group avatar's upload; none: not changed
    TimeSource time;
    ChatRoomOpener* rooms = nullptr;    // none: chats do not open
    ImRoomEngine* engine = nullptr;     // the local ids of sent cards
    QrSharePorts qrShare;
};

// Whether a page of the stack belongs to a group: its page or its chat room.
bool pageOfGroup(const RoutePage& page, const QString& groupId);

// Answers the join the scanner and the chat room's cards use; throws
// StartupPartMissing naming a missing engine part.
GroupJoin* registerGroupsUi(Registry& reg, GroupsUiDeps deps);

}  // namespace zk
