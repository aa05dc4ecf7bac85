/*
 * Builds one set of ports from dialog, snackbar, navigation and chat callbacks, moves it into the
 * order action registry held by the extensions, then has that registry adopt the order points. The
 * callbacks run long after this function returns and capture the shop and the chat opener as raw
 * pointers, so both must outlive the registry's use of them.
 */
#include "app/startup/ui/register_shop_order_actions_ui.h"

#include "app/startup/app_extensions.h"
#include "core/controller/dialogs.h"
#include "core/snackbar_util.h"
#include "routing/navigation.h"
#include "services/shop/kit/shop_services.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QPointer>

namespace zk {

void registerShopOrderActionsUi(AppExtensions& extensions, ShopServices* shop, ChatRoomOpener* rooms) {
    ShopOrderActionPorts ports;
    ports.confirm = [](QWidget*, QString title, QString text, QString ok, bool danger) -> QCoro::Task<bool> {
        ConfirmDialogArgs args;
        args.title = std::move(title);
        args.content = std::move(text);
        args.confirmText = std::move(ok);
        args.danger = danger;
        co_return co_await confirmDialog(std::move(args));
    };
    ports.toast = [](QString text, MessageType type) { SnackbarUtil::say(text, type); };
    ports.openPage = [](QWidget*, RouteId route, QMap<QString, QString> query) -> QCoro::Task<> {
        RouteQuery q;
        // QMap iterates in key order, so the route's query comes out sorted by key.
        for (auto it = query.cbegin(); it != query.cend(); ++it) q.append({it.key(), it.value()});
        try {
            co_await pushRoute(route, q);
        } catch (const std::exception&) {
            // no router yet: nothing opened
        }
    };
    // Clears the count to no value, which is not the same as zero. Without a shop the port stays
    // unset.
    if (shop) ports.forgetCartCount = [shop] { shop->cartCount().set(std::nullopt); };
    ports.chatRoom = [rooms] { return rooms; };
    extensions.shopOrderActions.setPorts(std::move(ports));
    extensions.shopOrderActions.adopt(extensions.shopOrders);
}

}  // namespace zk
