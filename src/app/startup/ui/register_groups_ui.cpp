#include "app/startup/ui/register_groups_ui.h"

#include "app/startup/im_startup.h"
#include "app/startup/startup_part.h"
#include "app/startup/ui/window_parts.h"

#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/router/route.h"
#include "core/router/router.h"
#include "features/chat/room/chat_rooms.h"
#include "features/chat/room/im_room_engine.h"
#include "features/chat/groups/ui/register_group_pages.h"
#include "platform/image/file_picker.h"
#include "repositories/chat/im/im_repository.h"
#include "routing/app_pages.h"
#include "routing/chat_room.h"
#include "routing/navigation.h"
#include "services/files/file_service.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "services/chat/im/group_join.h"
#include "services/chat/im/im_group_keys.h"
#include "services/chat/im/im_service.h"
#include "services/chat/im/ui/forward_picker.h"

#include <QPointer>

namespace zk {

bool pageOfGroup(const RoutePage& page, const QString& groupId) {
    if (page.path == routePath(RouteId::imGroup)) return groupRouteArgs(page.arguments).first == groupId;
    if (page.path == routePath(RouteId::imChat)) {
        const ChatRoomArgs args = chatRoomArgsOf(page.arguments, page.query);
        return args.convtype == 2 && args.id == groupId;
    }
    return false;
}

GroupJoin* registerGroupsUi(Registry& reg, GroupsUiDeps groups) {
    const ImServices& engine = needPart(groups.im, "im");
    ImService* im = &needPart(engine.service, "im.service");
    ImRepository* repo = &needPart(engine.repository, "im.repository");
    GroupPagesDeps deps;
    deps.repo = repo;
    deps.im = im;
    deps.groupKeys = &needPart(engine.groupKeys, "im.groupKeys");
    deps.shell = groups.shell;
    QPointer<ImService> guard(im);
    deps.avatars = ImAvatarPorts{groups.avatars, [guard] { return guard ? guard->mySn() : QString(); }};
    deps.time = groups.time;
    // The picker joins with the window, after the pages are set: reached when used.
    deps.picker = [] { return windowFilePicker(); };
    deps.files = groups.files;
    ChatRoomOpener* opener = groups.rooms;
    deps.openChat = [opener](const ChatRoomArgs& args) { openChatRoomIn(opener, args); };
    deps.openChatInstead = [opener](const ChatRoomArgs& args, bool overList) {
        if (!overList) {
            openChatRoomIn(opener, args, true);
            return;
        }
        // A new group's chat sits on the conversation list, not on the spent form.
        if (currentRouteName() != routePath(RouteId::imList)) replaceRoute(RouteId::imList);
        openChatRoomIn(opener, args);
    };
    deps.closeGroupPages = [](const QString& groupId) {
        Router* router = rootRouter();
        if (!router) return;
        // Only the group's own pages on top go; another room stays where it is.
        router->backUntil([groupId](const RoutePage& p) { return !pageOfGroup(p, groupId); });
        if (router->top() && pageOfGroup(*router->top(), groupId)) replaceRoute(RouteId::imGroups);
    };
    // A group card goes to a chat picked on the shared sheet; its local id comes
    // from the engine's one generator.
    deps.pickTarget = keepCaptures([guard]() -> QCoro::Task<std::optional<Conversation>> {
        if (!guard) co_return std::nullopt;
        co_return co_await ForwardPicker::show(guard->conversations().get().toList(), guard->friends().get());
    });
    QPointer<ImRoomEngine> roomEngine(groups.engine);
    deps.nextLocalId = [roomEngine] { return roomEngine ? roomEngine->nextLocalId() : QString(); };
    deps.qrShare = std::move(groups.qrShare);
    registerGroupPages(std::move(deps));

    // The join by a group's code or card, for the scanner and the chat room's cards.
    GroupJoinDeps join;
    join.repo = repo;
    join.im = im;
    join.applied = [] { SnackbarUtil::say(zk::tr(QStringLiteral("group_applied")), MessageType::success); };
    join.showResult = [](const Result& r) { SnackbarUtil::show(r); };
    auto* joiner = reg.put(std::make_unique<GroupJoin>(std::move(join)), {}, true);
    reg.bind<GroupCardJoin>(joiner, {}, true);
    return joiner;
}

}  // namespace zk
