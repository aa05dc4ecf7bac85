/*
 * Opens the shop's visibility page, its account list and the audience picker above every shell,
 * and hands the openers out through a ShopVisPages bag. Each opener follows one path: make a
 * controller, frame its view in a page, make the page the controller's parent, push it on the root
 * navigator and wait. The two pages that give an answer send it through closeWith, which pops with
 * a std::any that the waiting coroutine turns back into a typed result; an empty any means closed
 * without one. A shared Ctx supplies the shop services and the friend source, and the bag's
 * lambdas keep it alive.
 */
#include "app/startup/ui/register_shop_vis_ui.h"

#include "app/startup/app_extensions.h"
#include "core/controller/ui/view_scope.h"
#include "core/ready_task.h"
#include "core/snackbar_util.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/shop/manage/shop_vis_controller.h"
#include "features/shop/manage/shop_vis_pages.h"
#include "features/shop/manage/ui/shop_vis_view.h"
#include "page_parts/shop/widgets/shop_audience_picker.h"
#include "page_parts/shop/widgets/ui/shop_audience_picker_view.h"
#include "layout/ui/appbar_widget.h"
#include "repositories/chat/im/im_repository.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_console.h"
#include "services/shop/kit/ui/shop_edit_slots.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_shop_vis_ui_detail {

// State shared by the openers. They receive it as a raw pointer and go on using it after
// suspending, so the lambdas that hold the shared_ptr must stay in place while a page is open.
struct Ctx {
    ShopServices* shop = nullptr;
    std::unique_ptr<ShopImAudienceSource> friends;
};

// A page above every shell: the bar with the controller's title (and a trailing widget) over body.
QWidget* framed(BaseController* controller, QWidget* body, std::function<void()> back, QWidget* trailing = nullptr) {
    // The page is made without a parent; it is handed to the navigator when pushed. The bar takes
    // the address of the controller's title, so a later updateTitle can reach it, and the
    // controller must live as long as the bar.
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller->title();
    bar.backAction = std::move(back);
    bar.trailing = trailing;
    col->addWidget(new AppbarWidget(std::move(bar), page));
    col->addWidget(new ViewScope(controller, body, page), 1);
    return page;
}

// Shows the audience picker and returns the choice. Nullopt means there was no navigator or the
// user left without choosing; an empty list is a real answer and stays distinct from that.
QCoro::Task<std::optional<QList<ShopAudienceItem>>> openPicker(Ctx* ctx, ShopAudiencePickerArgs args) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return std::nullopt;
    // A source set by the caller wins; the shared friend source just fills the gap.
    if (!args.source) args.source = ctx->friends.get();
    ShopAudiencePickerPorts ports;
    ports.confirmLeave = [] {
        ConfirmDialogArgs a;
        a.title = zk::tr(QStringLiteral("shopm_aud_discard_title"));
        a.content = zk::tr(QStringLiteral("shopm_aud_discard_body"));
        a.confirmText = zk::tr(QStringLiteral("shopm_discard"));
        a.danger = true;
        return confirmDialog(std::move(a));
    };
    ports.toast = [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
    // Copied first, because args is moved into the controller on the next line.
    const QString title = args.title;
    auto* c = new ShopAudiencePickerController(std::move(args), std::move(ports));
    c->updateTitle(title);
    // The controller dies with its page, while the back handlers could still be called during
    // teardown; the QPointer turns such a call into nothing.
    QPointer<ShopAudiencePickerController> guard = c;
    QWidget* page = framed(c, new ShopAudiencePickerView(*c), [guard] {
        if (guard) guard->back();
    });
    c->setParent(page);
    page->setObjectName(QStringLiteral("shop_aud_page"));
    // Escape and the back keys ask before a changed choice goes, as the bar's back does.
    new AppBackGuard(
        page, [guard] { return guard && guard->changed(); },
        [guard] {
            if (guard) guard->back();
        });
    // An optional can't be popped as it is: a choice travels as an any holding the list, no choice
    // as an empty any. The cast after the wait relies on exactly this list type, so change both
    // together.
    QObject::connect(
        c, &ShopAudiencePickerController::closeWith, page,
        [nav](std::optional<QList<ShopAudienceItem>> chosen) { nav->pop(chosen ? std::any(*chosen) : std::any()); });
    // Started after closeWith is connected, so a signal sent from within start() already has its
    // receiver.
    c->start();
    const std::any answer = co_await nav->pushPlain(QStringLiteral("shop_audience"), {}, page, {});
    // The pointer form of any_cast gives null for an empty any, where the value form would throw.
    const auto* chosen = std::any_cast<QList<ShopAudienceItem>>(&answer);
    co_return chosen ? std::optional<QList<ShopAudienceItem>>(*chosen) : std::nullopt;
}

QCoro::Task<> openAccounts(QList<ShopVisAccount> accounts, QSet<QString> bad, std::function<void(QString)> remove) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    auto* c = new ShopVisAccountsController(std::move(accounts), std::move(bad), std::move(remove));
    // Keeps the count in the title in step with the list: when a removal leaves 11 accounts, the
    // text is built for 11.
    c->accounts().subscribe(c, [c](const QList<ShopVisAccount>& list) {
        c->updateTitle(
            zk::trCount(QStringLiteral("shopm_vis_accounts_all"), list.size()));
    });
    // Goes back without asking, since this page holds no unsaved choice: removals are passed on
    // through the remove callback. Nothing is popped as an answer.
    QWidget* page = framed(c, new ShopVisAccountsView(*c), [nav] { nav->pop(); });
    c->setParent(page);
    page->setObjectName(QStringLiteral("shop_vis_accounts_page"));
    co_await nav->pushPlain(QStringLiteral("shop_vis_accounts"), {}, page, {});
}

// Shows the visibility settings of a store, a location or a product, and returns true just when
// the page closed with a successful answer. The shop in ctx must be set; registerShopVisUi makes
// sure by not creating the openers without one.
QCoro::Task<bool> openVisibility(Ctx* ctx, ShopManage store, std::optional<ShopLocation> location, QString productid) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return false;
    ShopManageApi* api = &ctx->shop->manage();
    ShopVisDeps d;
    d.load = [api](QString mid, qint64 scope, QString eid) {
        return api->visibility(std::move(mid), scope, std::move(eid));
    };
    d.save = [api](ShopVisSave s) {
        return api->saveVisibility(s.merchantid, s.scope, s.eid, s.vis, s.accounts, s.groups, s.tiers);
    };
    // The visibility page opens the picker through the same ctx, so its friends and groups come
    // from the shared source. The limits on accounts and groups are set here, before the user
    // chooses.
    d.pickAudience = [ctx](QList<ShopAudienceItem> initial, QString title) {
        ShopAudiencePickerArgs a;
        a.mode = ShopAudienceMode::multi;
        a.contacts = true;
        a.initial = std::move(initial);
        a.title = std::move(title);
        a.maxContacts = ShopVisLimits::accounts;
        a.maxGroups = ShopVisLimits::groups;
        return openPicker(ctx, std::move(a));
    };
    d.pickTier = &openShopTierSheet;
    d.openAccounts = &openAccounts;
    d.confirmLeave = &shopConfirmLeave;
    d.toast = [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
    auto* c = new ShopVisibilityController(std::move(d), std::move(store), std::move(location), std::move(productid));
    c->updateTitle(zk::tr(QStringLiteral("shopm_row_visibility")));
    QPointer<ShopVisibilityController> guard = c;
    QWidget* page = framed(
        c, new ShopVisibilityView(*c),
        [guard] {
            if (guard) guard->back();
        },
        shopVisSaveButton(*c));
    c->setParent(page);
    page->setObjectName(QStringLiteral("shop_vis_page"));
    // Leaving is questioned just when there is something to lose: the state is dirty and the user
    // may edit. An unchanged or read-only page closes at once.
    new AppBackGuard(
        page, [guard] { return guard && guard->state().get().dirty && guard->canEdit(); },
        [guard] {
            if (guard) guard->back();
        });
    QObject::connect(c, &ShopVisibilityController::closeWith, page,
                     [nav](std::optional<bool> saved) { nav->pop(saved ? std::any(*saved) : std::any()); });
    c->start();
    const std::any answer = co_await nav->pushPlain(QStringLiteral("shop_visibility"), {}, page, {});
    // Three endings fold into one bool: an empty any gives a null pointer and so false, a stored
    // false gives false, a stored true gives true.
    const bool* saved = std::any_cast<bool>(&answer);
    co_return saved&&* saved;
}

}  // namespace register_shop_vis_ui_detail

// The bag is returned even without a shop, but then its openers are empty and must be tested
// before use.
ShopVisPages& registerShopVisUi(AppExtensions& extensions, ShopVisUiDeps deps) {
    namespace d = register_shop_vis_ui_detail;
    ShopVisPages& pages = extensions.keep(std::make_unique<ShopVisPages>());
    if (!deps.shop) return pages;
    // The pages' source lives as long as the points that open them.
    auto ctx = std::make_shared<d::Ctx>();
    ctx->shop = deps.shop;
    ImRepository* im = deps.im;
    // Without a chat repository both calls answer at once with an error result, so the picker
    // still gets a reply and doesn't wait forever.
    ctx->friends = std::make_unique<ShopImAudienceSource>(
        [im](QString since) { return im ? im->friendList(std::move(since)) : readyTask(Result::fromError({})); },
        [im] { return im ? im->myGroups() : readyTask(Result::fromError({})); });
    pages.visibility = [ctx](ShopManage store, std::optional<ShopLocation> location, QString productid) {
        return d::openVisibility(ctx.get(), std::move(store), std::move(location), std::move(productid));
    };
    pages.audience = [ctx](ShopAudiencePickerArgs args) { return d::openPicker(ctx.get(), std::move(args)); };
    // The product editor's visibility row opens the product's page.
    if (deps.slots)
        deps.slots->openVisibility = [ctx](const ShopManage& store, QString productid) {
            // The editor has no use for the saved flag, so mapTask drops the bool. The store
            // arrives by reference and is copied into the coroutine's by-value parameter, so it
            // survives the wait.
            return mapTask(d::openVisibility(ctx.get(), store, std::nullopt, std::move(productid)), [](bool) {});
        };
    return pages;
}

}  // namespace zk
