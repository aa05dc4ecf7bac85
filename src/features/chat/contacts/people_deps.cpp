/*
 * Gives the contact pages working hooks. withPeopleDefaults takes the dependencies by value, fills
 * certain empty hooks with ones built on the app's routing, snackbar, log and window dialogs,
 * keeps those the caller has set and returns the result.
 */
#include "features/chat/contacts/people_deps.h"

#include "core/snackbar_util.h"
#include "routing/navigation.h"

namespace zk {

PeopleDeps withPeopleDefaults(PeopleDeps deps) {
    if (!deps.open)
        deps.open = [](RouteId id, Json args) { openRoute(id, {}, std::move(args)); };
    if (!deps.openChat)
        deps.openChat = [](const ChatRoomArgs& args) { openRoute(RouteId::imChat, {}, args); };
    if (!deps.replaceWithChat)
        deps.replaceWithChat = [](const ChatRoomArgs& args) { replaceRoute(RouteId::imChat, {}, args); };
    if (!deps.closePage) deps.closePage = [] { safeBack(routePath(RouteId::imContacts)); };
    if (!deps.show) deps.show = [](const Result& r) { SnackbarUtil::show(r); };
    if (!deps.log) deps.log = [](const QString& line) { qInfo().noquote() << line; };
    if (!deps.confirm)
        deps.confirm = [](ConfirmDialogArgs args) -> QCoro::Task<bool> {
            Dialogs* dialogs = windowDialogs();
            // With no window dialogs there is nobody to ask, so the answer is false.
            if (!dialogs) co_return false;
            co_return co_await dialogs->confirmDialog(std::move(args));
        };
    // Hooks without a default, such as prompt and isSupport, can still be empty here, so test them
    // before a call.
    return deps;
}

}  // namespace zk
