/*
 * Hands the user over to the support chat and falls back to the feedback page when that cannot
 * happen. onReady looks up the account, starts the blocked-account hint as a detached task, opens
 * the room and only then arms the timer. The timer and the empty-account case both end in giveUp,
 * which acts only while the support route is on top. The hint works on its own copies of the id
 * and the list source, so it does not depend on the controller staying alive.
 */
#include "features/system/support/support_controller.h"

#include "core/clock.h"
#include "core/router/router.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "routing/app_pages.h"
#include "routing/chat_room.h"
#include "routing/navigation.h"

#include <QDebug>
#include <QPointer>

namespace zk {

namespace support_controller_detail {

// chatRoom is the one member that gets no default, so onReady tests it before the call; the others
// can be called unchecked.
SupportDeps withDefaults(SupportDeps d) {
    if (!d.supportId) d.supportId = [] { return QString(); };
    if (!d.timers) d.timers = TimeSource::system().oneShot;
    if (!d.currentRoute) d.currentRoute = &currentRouteName;
    if (!d.replaceRoute) {
        d.replaceRoute = [](const QString& route) {
            if (Router* r = routeNotifier()) r->replace(route);
        };
    }
    if (!d.blockList) d.blockList = [] { return static_cast<ImBlockList*>(nullptr); };
    return d;
}

}  // namespace support_controller_detail

SupportController::SupportController(SupportDeps deps, QObject* parent)
    : BaseController(parent), m_deps(support_controller_detail::withDefaults(std::move(deps))) {}

void SupportController::onReady() {
    const QString id = m_deps.supportId();
    if (id.isEmpty()) {
        giveUp();
        return;
    }
    runDetached(hintIfBlocked(id, m_deps.blockList), QStringLiteral("support blocked hint"));
    ChatRoomOpener* room = m_deps.chatRoom ? m_deps.chatRoom() : nullptr;
    // The page changes route only if it is still on top, so a refused chat does not throw away a
    // page the user has since opened.
    if (!openChatRoomIn(room, ChatRoomArgs{1, id, zk::tr(QStringLiteral("apps_support")), QStringLiteral("apps_support")}, true)) {
        // No chat on this device (the user was told): the feedback page is the way left.
        if (m_deps.currentRoute() == routePath(RouteId::support)) m_deps.replaceRoute(routePath(RouteId::feedback));
        return;
    }
    QPointer<SupportController> self(this);
    m_giveUp = m_deps.timers(kGiveUpMs, [self] {
        if (self) self->giveUp();
    });
}

void SupportController::onClose() {
    // Dropped before the base class closes, so that giveUp cannot fire for a page already left.
    m_giveUp.reset();
    BaseController::onClose();
}

void SupportController::giveUp() {
    if (m_deps.currentRoute() != routePath(RouteId::support)) return;
    SnackbarUtil::say(zk::tr(QStringLiteral("apps_support_missing")), MessageType::info);
    m_deps.replaceRoute(routePath(RouteId::feedback));
}

QCoro::Task<bool> SupportController::supportBlocked(QString id, ImBlockListSource blockList) {
    ImBlockList* im = blockList ? blockList() : nullptr;
    if (id.isEmpty() || !im) co_return false;
    // An empty list counts as not loaded yet: a user who blocks nobody causes a load on each
    // visit, while a list with entries is used as it stands.
    if (im->blockedSns().isEmpty()) {
        try {
            auto load = im->loadBlocked();
            co_await load;
        } catch (const std::exception& e) {
            qDebug().noquote() << "support: loading the block list failed, no hint:" << e.what();
            co_return false;
        }
        // The engine may have gone while the list loaded.
        im = blockList();
        if (!im) co_return false;
    }
    co_return im->blockedSns().contains(id);
}

QCoro::Task<> SupportController::hintIfBlocked(QString id, ImBlockListSource blockList) {
    auto check = supportBlocked(id, std::move(blockList));
    const bool blocked = co_await check;
    if (!blocked) co_return;
    SnackbarUtil::say(zk::tr(QStringLiteral("im_support_blocked_hint")), MessageType::info);
}

}  // namespace zk
