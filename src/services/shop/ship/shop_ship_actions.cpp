/*
 * Asks through the window's dialogs before something is removed, on the server in one case and
 * through the caller's callback in the other; both coroutines end with false on a no.
 */
#include "services/shop/ship/shop_ship_actions.h"

#include "core/translator.h"
#include "repositories/shop/ship/shop_ship_api.h"

namespace zk {

QCoro::Task<bool> shopShipDelete(Dialogs* dialogs, ShopShipApi* api, ShopManage manage, ShopShipTpl tpl) {
    if (!dialogs || !api) co_return false;
    ConfirmDialogArgs args;
    args.title = tr(QStringLiteral("shopship_delete_title"));
    // The name is copied here because tpl itself is moved into the request later.
    args.content = tpl.name;
    args.confirmText = tr(QStringLiteral("delete"));
    args.danger = true;
    const bool yes = co_await dialogs->confirmDialog(std::move(args));
    if (!yes) co_return false;
    // The server decides whether a template in use may go; a refusal is the transport's toast.
    const Result r = co_await api->remove(manage.merchantid, std::move(tpl));
    co_return r.state() >= 1;
}

QCoro::Task<bool> shopConfirmRemove(Dialogs* dialogs, QString text, std::function<void()> action) {
    if (!dialogs) co_return false;
    ConfirmDialogArgs args;
    args.title = tr(QStringLiteral("shopship_remove_title"));
    args.content = std::move(text);
    args.confirmText = tr(QStringLiteral("delete"));
    args.danger = true;
    const bool yes = co_await dialogs->confirmDialog(std::move(args));
    if (!yes) co_return false;
    // Calling an empty std::function throws, so an empty action is skipped; the yes still gives
    // true.
    if (action) action();
    co_return true;
}

}  // namespace zk
