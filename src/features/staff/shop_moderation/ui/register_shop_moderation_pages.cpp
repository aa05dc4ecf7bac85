/*
 * Registers the store moderation page and supplies the callbacks its list controller needs: the
 * filter sheet, the store detail, the confirm dialog and the official store sheet. The route's
 * binding builds the controller with these callbacks, and the page then looks it up in the
 * registry. Each callback returns a task whose result tells the list whether to load again or
 * which filter to use. Where there is no navigator, dialog host or overlay entry, the answer is a
 * plain false.
 */
#include "features/staff/shop_moderation/ui/register_shop_moderation_pages.h"

#include "core/controller/base_binding.h"
#include "core/ready_task.h"
#include "core/snackbar_util.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/controller/dialogs.h"
#include "features/staff/shop_moderation/shop_official_controller.h"
#include "features/staff/shop_moderation/shop_store_mod_controller.h"
#include "features/staff/shop_moderation/ui/shop_official_sheet.h"
#include "models/shop/common/shop_hours.h"
#include "features/staff/shop_moderation/ui/shop_store_mod_views.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/overlay/overlay_answer.h"

#include <QVBoxLayout>

namespace zk {

namespace register_shop_moderation_pages_detail {

// Shows the filter sheet with four groups: kind, state, sample and visibility. Each choice hands
// update() a copy of the draft with one field changed, so the other groups keep their values.
QCoro::Task<std::optional<ShopStoreFilter>> pickFilter(ShopStoreFilter present) {
    auto* context = dynamic_cast<QWidget*>(rootNavigator());
    AppFilterBuilder<ShopStoreFilter> builder = [](QWidget*, const ShopStoreFilter& draft,
                                                   std::function<void(ShopStoreFilter)> update) -> QList<QWidget*> {
        QList<QWidget*> groups;
        AppFilterChoice<qint64>::Args kind;
        kind.title = zk::tr(QStringLiteral("shopm_kind"));
        kind.options.append({0, zk::tr(QStringLiteral("shopm_all"))});
        for (qint64 k = 1; k <= 3; ++k) kind.options.append({k, zk::tr(shopStaffKindKey(k))});
        kind.keyPrefix = QStringLiteral("shop_store_kind_");
        kind.first = true;
        kind.value = draft.kind;
        // The draft is captured by value because the choice is made after the builder has
        // returned, when its reference may no longer hold.
        kind.onSelect = [draft, update](qint64 v) { update(draft.copy(v)); };
        groups << new AppFilterChoice<qint64>(std::move(kind));

        AppFilterChoice<qint64>::Args state;
        state.title = zk::tr(QStringLiteral("shopm_state"));
        // "All" is -1 here and not 0 as for the kind, because 0 is itself one of the states
        // offered.
        state.options.append({-1, zk::tr(QStringLiteral("shopm_all"))});
        for (qint64 s = 0; s <= 4; ++s) state.options.append({s, zk::tr(QStringLiteral("shopm_state_") + QString::number(s))});
        state.keyPrefix = QStringLiteral("shop_store_state_");
        state.value = draft.state;
        // copy() takes its fields by position: kind, restricted, sample, state. The empty braces
        // skip the first three, so choosing state 2 changes the state alone.
        state.onSelect = [draft, update](qint64 v) { update(draft.copy({}, {}, {}, v)); };
        groups << new AppFilterChoice<qint64>(std::move(state));

        AppFilterChoice<qint64>::Args sample;
        sample.title = zk::tr(QStringLiteral("shopm_sample"));
        sample.options.append({0, zk::tr(QStringLiteral("shopm_sample_off"))});
        // A size above 0 makes the list stop after one page: with 20 chosen, load() drops the
        // cursor and no next page is offered.
        for (qint64 n : {10, 20, 50})
            sample.options.append({n, zk::trCount(QStringLiteral("shopm_sample_n"), n)});
        sample.keyPrefix = QStringLiteral("shop_store_sample_");
        sample.value = draft.sample;
        sample.onSelect = [draft, update](qint64 v) { update(draft.copy({}, {}, v)); };
        groups << new AppFilterChoice<qint64>(std::move(sample));

        AppFilterChoice<bool>::Args vis;
        vis.title = zk::tr(QStringLiteral("shopm_vis_mode"));
        vis.options = {{false, zk::tr(QStringLiteral("shopm_all"))}, {true, zk::tr(shopStaffRestrictedKey())}};
        vis.keyPrefix = QStringLiteral("shop_store_vis_");
        vis.value = draft.restricted;
        vis.onSelect = [draft, update](bool v) { update(draft.copy({}, v)); };
        groups << new AppFilterChoice<bool>(std::move(vis));
        return groups;
    };
    return showAppFilterSheet<ShopStoreFilter>(context, std::move(builder), QStringLiteral("shop_store_filter"),
                                               ShopStoreFilter{}, present, zk::tr(QStringLiteral("shopm_filter")));
}

// Pushes one store's detail; true when it was banned or let back meanwhile.
QCoro::Task<bool> openStore(std::shared_ptr<ShopStoreAdminApi> api, QString merchantid, ShopStoreDetailParts parts) {
    RootNavigator* nav = rootNavigator();
    // Checked before anything is created, so there is no controller or page to free on this way
    // out.
    if (!nav) return readyTask(false);
    // Shared by the callback and the final answer, so the value can still be read once the page
    // and its controller are gone.
    auto changed = std::make_shared<bool>(false);
    ShopStoreModDetailDeps deps;
    deps.api = std::move(api);
    deps.merchantid = std::move(merchantid);
    deps.toast = [](QString text, MessageType kind) { SnackbarUtil::say(text, kind); };
    deps.onChanged = [changed] { *changed = true; };
    // Created without a parent; the connection to the page's destroyed signal below is what ends
    // it.
    auto* controller = new ShopStoreModDetailController(std::move(deps));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("shop_store_detail_page"));
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    // Starts the first load before the view is built, so the view meets a controller that is
    // already set up.
    controller->onInit();
    box->addWidget(new ShopStoreModDetailView(controller, std::move(parts), page));
    QObject::connect(page, &QObject::destroyed, controller, [controller] {
        controller->onClose();
        controller->deleteLater();
    });
    // What the route itself answers is ignored. The flag is read when the page has ended, not when
    // it is pushed, so a ban made in between is seen.
    return mapTask(nav->pushPlain(QStringLiteral("shop_store_detail"), {}, page, {}), [changed](std::any) { return *changed; });
}

QCoro::Task<bool> confirm(ConfirmDialogArgs args) {
    Dialogs* dialogs = windowDialogs();
    // Without a dialog host the question counts as declined, so nothing goes ahead unconfirmed.
    if (!dialogs) return readyTask(false);
    return dialogs->confirmDialog(std::move(args));
}

QCoro::Task<bool> openOfficial(std::shared_ptr<ShopModerationPagesDeps> pages, std::shared_ptr<ShopStoreAdminApi> api) {
    ShopOfficialDeps deps;
    deps.api = std::move(api);
    deps.pickCategory = pages->pickCategory;
    deps.categoryName = pages->categoryName;
    deps.deviceTz = shopDeviceTz();
    OverlayEntry* entry = ShopOfficialSheet::present(new ShopOfficialController(std::move(deps)));
    if (!entry) return readyTask(false);
    // The sheet answers the new store's id only when it made one.
    return mapTask(overlayEntryAnswer(entry), [](std::any result) { return std::any_cast<QString>(&result) != nullptr; });
}

}  // namespace register_shop_moderation_pages_detail

// The lambdas below each hold the shared deps, which keeps them alive for as long as the page
// stays registered.
void registerShopModerationPages(std::shared_ptr<ShopModerationPagesDeps> deps) {
    namespace d = register_shop_moderation_pages_detail;
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A list controller already in this scope is kept, along with its rows, filter and
        // keyword, and no second one is bound.
        if (routeScopeHolds<ShopStoreModListController>(registry, {})) return;
        BaseBinding<ShopStoreModListController>(
            [deps] {
                ShopStoreModListDeps list;
                // With no client the list still opens: its load ends in the failed state and
                // canOfficial() is false.
                list.api = deps->storeApi ? deps->storeApi() : nullptr;
                list.pickFilter = d::pickFilter;
                list.openStore = [deps](ShopStoreModListController* l, QString merchantid) {
                    // The detail uses the list's own client, while its parts are asked for anew at
                    // each opening.
                    return d::openStore(l->api(), std::move(merchantid),
                                        deps->detailParts ? deps->detailParts() : ShopStoreDetailParts{});
                };
                // Without an index client indexCard stays empty, and the list controller then
                // creates no card.
                if (std::shared_ptr<ShopIndexAdminApi> index = deps->indexApi ? deps->indexApi() : nullptr)
                    list.indexCard = ShopIndexCardDeps{std::move(index), d::confirm};
                list.createOfficial = [deps](std::shared_ptr<ShopStoreAdminApi> api) {
                    return d::openOfficial(deps, std::move(api));
                };
                return std::make_unique<ShopStoreModListController>(std::move(list));
            },
            DepMode::create)
            .apply(registry);
    }});
    spec.page = [deps](const RoutePage& page, QWidget* parent) -> QWidget* {
        // find() relies on the binding above having run for this registry, so the binding and the
        // page have to name the same controller type.
        return new ShopStoreModListView(&page.registry->find<ShopStoreModListController>(), deps->rowTile, parent);
    };
    AppPages::setPage(RouteId::adminShopStore, std::move(spec));
}

}  // namespace zk
