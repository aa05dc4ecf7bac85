/*
 * Connects shop reviews to the rest of the app: it adds two review target types, then fills the
 * order, storefront and console hooks that open review screens. The helpers build the pieces, and
 * registerShopC15b binds them into closures that run much later, when a user opens a page or taps
 * an action. One ShopReviewed state is shared by the order action, its prepare step and the
 * caller. The closures hold raw pointers to extensions.ugc and the shop services, so both must
 * outlive the hooks filled here.
 */
#include "app/startup/ui/register_shop_c15b.h"

#include "app/startup/ui/register_ugc_pages_ui.h"
#include "app/startup/ui/register_ugc_review_ui.h"

#include "app/startup/app_extensions.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/shop/review/shop_reviewed.h"
#include "features/shop/review/ui/register_shop_review_rows.h"
#include "features/shop/review/ui/shop_ugc_block.h"
#include "routing/app_pages.h"
#include "routing/guards.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "services/shop/kit/ui/shop_storefront_parts.h"
#include "services/shop/store/ui/shop_store_logo.h"
#include "services/shop/order/shop_order_actions.h"
#include "services/shop/order/shop_order_api.h"
#include "services/content/ugc/ugc_loaders.h"
#include "services/content/ugc/ugc_owner_controls.h"
#include "services/content/ugc/ugc_services.h"
#include "services/content/ugc/ugc_texts.h"
#include "services/content/ugc/ui/ugc_owner_tiles.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QPointer>
#include <QVariantMap>
#include <QVBoxLayout>

namespace zk {

namespace register_shop_c15b_detail {

// Works in two steps: the outer function copies what it needs out of the order detail, and the
// factory it returns builds the widget later from that copy, so the detail need not live until
// then. With no shop both functions stay empty.
ShopReviewPictures picturesOf(ShopServices* shop) {
    ShopReviewPictures p;
    if (!shop) return p;
    p.storeLogo = [shop](const ShopOrderDetail& detail) -> std::function<QWidget*(QWidget*)> {
        ShopStoreLogoArgs a;
        a.name = detail.order.store.name;
        a.logo = detail.order.store.logo;
        a.merchantid = detail.order.merchantid;
        a.size = 48;
        a.ports = shop->mediaPorts();
        return [a](QWidget* parent) -> QWidget* { return new ShopStoreLogo(a, parent); };
    };
    p.line = [shop](const ShopOrderDetail& detail, const ShopOrderLine* line,
                    const QString& title) -> std::function<QWidget*(QWidget*)> {
        ShopMediaImageArgs a;
        // A null line leaves the media unset, and the picture then has just the title to go by.
        if (line) a.media = line->cover;
        a.name = title;
        a.size = 48;
        a.merchantid = detail.order.merchantid;
        a.radius = 8;
        a.ports = shop->mediaPorts();
        return [a](QWidget* parent) -> QWidget* { return new ShopMediaImage(a, parent); };
    };
    return p;
}

// What the review action needs after registration has returned. It is held by shared_ptr, so a
// review still suspended keeps it alive.
struct Reach {
    UgcServices* ugc = nullptr;
    UgcReviewUiDeps review;
    ShopReviewPictures pictures;
    std::shared_ptr<ShopReviewed> reviewed;
};

// Loads the order afresh, works out what is left to review, opens the compose page and then
// reports back through onDone. A failed load ends it early, without onDone.
QCoro::Task<> review(std::shared_ptr<const Reach> reach, ShopOrderActionCtx ctx) {
    // Taken before the first suspension: the card's bar may go while the detail loads.
    QPointer<QWidget> context(ctx.context);
    ShopOrderDetail detail;
    try {
        // Thrown inside the try so that a missing client ends in the same message as a failed
        // load.
        if (!ctx.api) throw std::runtime_error("no order client");
        detail = co_await ctx.api->detail(ctx.card.merchantid, ctx.card.orderid);
    } catch (const std::exception&) {
        SnackbarUtil::say(zk::tr(QStringLiteral("sys_load_failed")), MessageType::warn);
        co_return;
    }
    if (!detail.review) {
        SnackbarUtil::say(zk::tr(QStringLiteral("shopo_review_unavailable")), MessageType::warn);
    } else {
        // The server's review data is reduced by the shared reviewed state. If nothing remains,
        // the user sees the same message as for an order without review data.
        const ShopOrderReview left = shopReviewLeft(*reach->reviewed, *detail.review);
        if (left.items.isEmpty()) {
            SnackbarUtil::say(zk::tr(QStringLiteral("shopo_review_unavailable")), MessageType::warn);
        } else {
            // Stops if there was a context and it was destroyed during the load. A context that
            // was null from the start passes, and the compose page is then opened with null.
            if (ctx.context && !context) co_return;
            QList<UgcComposeItem> items = shopReviewComposeItems(detail, left, reach->pictures);
            co_await openUgcReviewCompose(*reach->ugc, reach->review, context, std::move(items), left.sourceRef);
        }
    }
    // Also reached after the "unavailable" messages, so the caller hears back even when nothing
    // was composed.
    if (ctx.onDone) co_await ctx.onDone();
}

// Gives runDetached a plain Task<> to run, since the showSheet callback below is not a coroutine
// and cannot wait itself.
QCoro::Task<> showUntilClosed(QWidget* sheet) { co_await showSheet(sheet); }

// The ports shared by the review block, the store's tools header and the console's review page.
// They read ugc when called, so a type registered later is still found by typeKnown.
ShopUgcDeps blockDeps(UgcServices* ugc, UrlMediaCaches* caches) {
    ShopUgcDeps d;
    d.typeKnown = [ugc](int type) { return ugc->types.of(type).has_value(); };
    d.area = [ugc, caches](UgcAreaArgs args, QWidget* parent) -> UgcArea* {
        // Without a repository there is no area, so callers have to accept null.
        if (!ugc->repository) return nullptr;
        return new UgcArea(std::move(args), ugcAreaDepsOf(*ugc), appUgcAreaParts(*ugc, caches), parent);
    };
    d.rantButton = [ugc](const UgcAreaData& area, std::function<void(const UgcFormArea&)> onRanted,
                         QWidget* parent) -> QWidget* {
        auto* control = new UgcRantControl(
            area, &pickUgcRantReason, [onRanted](const UgcFormArea& rant, int) { onRanted(rant); },
            UgcControlPorts{ugc->repository.get(), &ugcToastFailure, {}});
        auto* button = new UgcRantButton(control, ugc->time, parent);
        // The control is created first because the button needs it, then becomes the button's
        // child so that it is deleted with it. The switch tile below follows the same pattern.
        control->setParent(button);
        return button;
    };
    d.switchTile = [ugc](int type, const QString& target, const QString& kind, bool value,
                         std::function<void(std::optional<UgcAreaData>)> onSwitched, QWidget* parent) -> QWidget* {
        UgcSwitchControl::Args a{type, target, kind, value, std::move(onSwitched)};
        auto* control = new UgcSwitchControl(std::move(a), UgcControlPorts{ugc->repository.get(), &ugcToastFailure, {}});
        auto* tile = new UgcSwitchTile(control, ugc->time, parent);
        control->setParent(tile);
        return tile;
    };
    d.showSheet = [](QWidget* sheet) { runDetached(showUntilClosed(sheet), QStringLiteral("shop ugc switches")); };
    d.loggedIn = [] { return loggedInNow(); };
    d.back = [] { safeBack(routePath(RouteId::shopMine)); };
    return d;
}

QCoro::Task<> openReviews(ShopUgcDeps deps, QString merchantid) {
    RootNavigator* nav = rootNavigator();
    // Checked before the page is built, so no parentless widget is left behind when there is no
    // navigator.
    if (!nav) co_return;
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("shop_mreview_page"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ShopMReviewView(std::move(merchantid), std::move(deps), holder));
    co_await nav->pushPlain(QStringLiteral("shop_mreview"), {}, holder, {});
}

}  // namespace register_shop_c15b_detail

std::shared_ptr<ShopReviewed> registerShopC15b(AppExtensions& extensions, ShopStorefrontParts& storefront,
                                               ShopC15bDeps deps) {
    namespace d = register_shop_c15b_detail;
    UgcServices* ugc = &extensions.ugc;
    // The product type has no open callback. The store type below has one: target "m1" opens the
    // shopStore route with merchantid "m1".
    ugc->types.add(UgcTypeSpec{19, QStringLiteral("shop_product"), QStringLiteral("shopv_ugc_type_product"),
                               QStringLiteral("shopv_owner_badge"), {}});
    ugc->types.add(UgcTypeSpec{17, QStringLiteral("shop_store"), QStringLiteral("shopv_ugc_type_store"),
                               QStringLiteral("shopv_owner_badge"), [](QObject*, const QString& target) {
                                   openRoute(RouteId::shopStore, {}, QVariantMap{{QStringLiteral("merchantid"), target}});
                               }});

    // One state for all users of it: review() subtracts it, hideWhen asks it, reviewPrepare
    // updates it through its loader, and the caller gets it back.
    auto reviewed = std::make_shared<ShopReviewed>(deps.accountSn);
    auto reach = std::make_shared<d::Reach>(d::Reach{ugc, deps.review, d::picturesOf(deps.shop), reviewed});

    ShopOrderPoints& points = extensions.shopOrders;
    points.review = [reach] {
        ShopOrderAction action;
        // A function rather than a fixed text, so the label is translated when it is asked for.
        action.label = [] { return zk::tr(QStringLiteral("shopo_act_review")); };
        action.run = [reach](ShopOrderActionCtx ctx) { return d::review(reach, std::move(ctx)); };
        action.primary = true;
        const std::shared_ptr<ShopReviewed> state = reach->reviewed;
        // Hides the action on a card whose review is already recorded as done, without loading the
        // order again.
        action.hideWhen = [state](const ShopOrderCard& card) { return state->isDone(card); };
        return action;
    };
    points.reviewPrepare = [reach](std::optional<QString> tab, QList<ShopOrderCard> cards) {
        UgcServices* ugc = reach->ugc;
        ShopReviewedLoad load = [ugc](QStringList refs) {
            return loadUgcReviewed(ugc->repository.get(), &ugc->shapeDiag, std::move(refs));
        };
        return shopReviewPrepare(reach->reviewed.get(), std::move(load), std::move(tab), std::move(cards));
    };

    const ShopUgcDeps block = d::blockDeps(ugc, deps.review.caches);
    storefront.reviewBlock = [block](int type, QString target, const Rx<int>* revision, QWidget* parent) -> QWidget* {
        // Without a revision the block starts at 0 and is never refreshed from here. With one it
        // starts at the current value and setRefresh passes on later ticks.
        auto* widget = new ShopUgcBlock(ShopUgcBlock::Args{type, std::move(target), revision ? revision->get() : 0, 3, {}},
                                        block, parent);
        if (revision) {
            QPointer<ShopUgcBlock> guard(widget);
            revision->changes(widget, [guard](const int& tick) {
                if (guard) guard->setRefresh(tick);
            });
        }
        return widget;
    };
    // The store's review tab, headed by the tools (a visitor's rant button, the owner's count and switches).
    const UgcReviewUiDeps listDeps = deps.review;
    storefront.reviewsTab = [ugc, listDeps, block](int type, QString target, const Rx<int>* revision,
                                                   QWidget* parent) -> QWidget* {
        // Takes its own copy of target, so it has to be built before target is moved into the list
        // body below.
        auto* header = new ShopUgcToolsHeader(type, target, block, {});
        QPointer<ShopUgcToolsHeader> tools(header);
        UgcReviewListBody* body = ugcReviewsTab(
            *ugc, listDeps, type, std::move(target), revision, header,
            [tools](const UgcAreaData& area) {
                if (tools) tools->setArea(area);
            },
            parent);
        // Header and list refer to each other: the list reports its area to the header, and the
        // header asks the list to reload. Both links are QPointers, so either side may be
        // destroyed first.
        QPointer<UgcReviewListBody> list(body);
        header->setOnReload([list] {
            if (list) list->reload();
        });
        return body;
    };
    // The console rows are found by type among the window bags. If they are not there yet, the
    // reviews row is silently not added, which is why the order of registration matters.
    for (const std::unique_ptr<ExtensionBag>& bag : extensions.windowBags)
        if (auto* rows = dynamic_cast<ShopConsoleRows*>(bag.get())) {
            rows->c15b = [block] {
                return shopManageC15bEntries([block](QString merchantid) { return d::openReviews(block, std::move(merchantid)); });
            };
        }
    return reviewed;
}

}  // namespace zk
