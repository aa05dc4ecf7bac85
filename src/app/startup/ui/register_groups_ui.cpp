#include "app/startup/ui/register_groups_ui.h"

#include "app/startup/ui/qr_share_ports.h"

#include "core/registry.h"
#include "core/router/route.h"
#include "core/router/router.h"
#include "features/chat_room/chat_rooms.h"
#include "features/chat_room/im_room_engine.h"
#include "features/groups/ui/register_group_pages.h"
#include "platform/image/file_picker.h"
#include "repositories/im/im_repository.h"
#include "routing/app_pages.h"
#include "routing/chat_room.h"
#include "routing/navigation.h"
#include "services/files/file_service.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "services/im/group_join.h"
#include "services/im/im_group_keys.h"
#include "services/im/im_service.h"
#include "services/im/ui/forward_picker.h"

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

void registerGroupsUi(Registry& reg, const ShellSlot* imShell, AvatarCache* avatars) {
    ImService* im = reg.tryFind<ImService>();
    ImRepository* repo = reg.tryFind<ImRepository>();
    if (!im || !repo) return;
    GroupPagesDeps deps;
    deps.repo = repo;
    deps.im = im;
    deps.groupKeys = reg.tryFind<ImGroupKeysService>();
    deps.shell = imShell;
    QPointer<ImService> guard(im);
    deps.avatars = ImAvatarPorts{avatars, [guard] { return guard ? guard->mySn() : QString(); }};
    if (const TimeSource* time = reg.tryFind<TimeSource>()) deps.time = *time;
    // The picker joins in the window phase, after the pages are set: found when used.
    Registry* at = &reg;
    deps.picker = [at] { return at->tryFind<FilePickSource>(); };
    deps.files = reg.tryFind<FileService>();
    deps.openChat = [](const ChatRoomArgs& args) { openChatRoomIn(tryFind<ChatRoomOpener>(), args); };
    deps.openChatInstead = [](const ChatRoomArgs& args, bool overList) {
        ChatRoomOpener* opener = tryFind<ChatRoomOpener>();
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
    // from the engine's one generator, registered after the group pages.
    deps.pickTarget = [guard]() -> QCoro::Task<std::optional<Conversation>> {
        if (!guard) co_return std::nullopt;
        co_return co_await ForwardPicker::show(guard->conversations().get().toList(), guard->friends().get());
    };
    deps.nextLocalId = [at] {
        ImRoomEngine* engine = at->tryFind<ImRoomEngine>();
        return engine ? engine->nextLocalId() : QString();
    };
    deps.qrShare = qrSharePortsOf(reg);
    registerGroupPages(std::move(deps));

    // The join by a group's code or card, for the scanner and the chat room's cards.
    GroupJoinDeps join;
    join.repo = repo;
    join.im = im;
    join.applied = [] { SnackbarUtil::say(zk::tr(QStringLiteral("group_applied")), MessageType::success); };
    join.showResult = [](const Result& r) { SnackbarUtil::show(r); };
    auto* joiner = reg.put(std::make_unique<GroupJoin>(std::move(join)), {}, true);
    reg.bind<GroupCardJoin>(joiner, {}, true);
}

}  // namespace zk
