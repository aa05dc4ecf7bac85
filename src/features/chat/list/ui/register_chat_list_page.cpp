/*
 * Registers the conversation list's route: a binding that makes the controller, and a page builder
 * that finds that controller and puts the view, its row delegate and its avatar images together.
 */
#include "features/chat/list/ui/register_chat_list_page.h"

#include "core/controller/base_binding.h"
#include "features/chat/list/ui/chat_list_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "services/chat/im/ui/conv_tile.h"
#include "widgets/ui/app_icons.h"

namespace zk {

void registerChatListPage(ChatListPageDeps deps) {
    PageSpec spec;
    ChatListDeps list = deps.list;
    // Filled in on a copy, and only when the caller gave no icon of its own.
    if (!list.composeIcon) list.composeIcon = [] { return AppIcons::themed(AppIcon::editNote); };
    spec.bindings.push_back(
        bindController<ChatListController>([list] { return std::make_unique<ChatListController>(list); }));
    const ImAvatarPorts avatars = deps.avatars;
    const TimeSource time = deps.list.time;
    // The builder runs after this function has returned, so it holds the avatar ports and the time
    // source by value.
    spec.page = [avatars, time](const RoutePage&, QWidget* parent) -> QWidget* {
        ChatListViewParts parts;
        auto* images = new ImAvatarImages(avatars);
        auto* delegate = new ConvTileDelegate(images, [clock = time.clock] {
            TimeBasis basis = TimeBasis::system();
            // Row times follow the given clock, in the system's zone; without one they use the
            // system time.
            if (clock) basis.now = QDateTime::fromMSecsSinceEpoch(clock->nowMs(), basis.zone);
            return basis;
        });
        // The delegate needs the images when it is made, so they are parented to it afterwards.
        // The view takes over the delegate, and both go with it.
        images->setParent(delegate);
        parts.delegate = delegate;
        parts.time = time;
        auto* view = new ChatListView(find<ChatListController>(), std::move(parts), parent);
        QObject::connect(images, &ImAvatarImages::changed, view, [view] { view->update(); });
        return view;
    };
    AppPages::setPage(RouteId::imList, std::move(spec));
}

}  // namespace zk
