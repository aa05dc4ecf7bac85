// The group pages of the "/im" shell over the IM engine start-up built:
// "/im/groups" and "/im/group". Nothing without the engine.
#pragma once

#include <QString>

namespace zk {

class AvatarCache;
class Registry;
class ShellSlot;
struct RoutePage;

// Whether a page of the stack belongs to a group: its page or its chat room.
bool pageOfGroup(const RoutePage& page, const QString& groupId);

void registerGroupsUi(Registry& reg, const ShellSlot* imShell, AvatarCache* avatars);

}  // namespace zk
