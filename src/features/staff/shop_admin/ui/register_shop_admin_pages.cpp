/*
 * Ties three admin routes to their controllers and views, and opens the category page that a list
 * row leads to. A route's binding puts a controller factory into the route's registry, and its
 * page function finds the controller there and builds the view on it. The two list routes share
 * one function template and differ in controller type and in templateMode, which picks what a row
 * opens. The closures capture the shared deps and so keep them alive.
 */
#include "features/staff/shop_admin/ui/register_shop_admin_pages.h"

#include "core/controller/base_binding.h"
#include "core/snackbar_util.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "features/staff/shop_admin/ui/open_shop_template_pages.h"
#include "features/staff/shop_admin/ui/shop_admin_list_view.h"
#include "features/staff/shop_admin/ui/shop_caps_admin_view.h"
#include "features/staff/shop_admin/ui/shop_category_meta_view.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QHash>
#include <QPointer>
#include <QVBoxLayout>

namespace zk {

namespace register_shop_admin_pages_detail {

template <typename List>
void listPage(RouteId route, bool templateMode, std::shared_ptr<ShopAdminPagesDeps> deps) {
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[deps, templateMode](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A scope that already has its controller is left as it is, so binding the route again
        // does not apply a second one.
        if (routeScopeHolds<List>(registry, {})) return;
        BaseBinding<List>(
            [deps, templateMode] {
                ShopAdminListDeps list;
                list.dict = deps->dict;
                // The factory is called when the controller is built, not when the routes are
                // registered, so the API need not exist at registration. Without a factory the api
                // is null, and the openers of the template and pack pages answer false for a null
                // one.
                list.api = deps->api ? deps->api() : nullptr;
                list.templateMode = templateMode;
                // A handler given in deps wins. When the one for this mode is empty, the matching
                // built-in opener below takes its place; the other mode's handler is not
                // consulted.
                list.open = templateMode ? deps->openTemplate : deps->openCategory;
                if (!templateMode && !list.open)
                    list.open = [deps](ShopAdminListController* l, ShopAdminNode node) {
                        return openShopCategoryMeta(deps, l, std::move(node));
                    };
                if (templateMode && !list.open)
                    list.open = [deps](ShopAdminListController* l, ShopAdminNode node) {
                        return openShopTemplate(deps, l->api(), node.id, node.path.isEmpty() ? node.name : node.path);
                    };
                list.toast = [](QString text, MessageType kind) { SnackbarUtil::say(text, kind); };
                return std::make_unique<List>(std::move(list));
            },
            DepMode::create)
            .apply(registry);
    }});
    spec.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        // The view gets a plain pointer to an object held through the registry, so the binding
        // above has to run before the page is built.
        return new ShopAdminListView(&page.registry->find<List>(), parent);
    };
    AppPages::setPage(route, std::move(spec));
}

}  // namespace register_shop_admin_pages_detail

QCoro::Task<bool> openShopCategoryMeta(std::shared_ptr<ShopAdminPagesDeps> deps, ShopAdminListController* list,
                                       ShopAdminNode node) {
    RootNavigator* nav = rootNavigator();
    if (!nav || !list) return readyTask(false);
    const ShopMetaList& metas = list->metas();
    const QList<ShopAdminNode>& nodes = list->nodes();
    const auto effective = shopAdminEffectiveStatus(nodes, [&metas](const QString& id) { return metas.metaOf(id).status; });
    // This lambda holds its own copy of metas, while the one above refers to the list's. It can
    // therefore be kept longer than this call without depending on the list.
    const ShopCatBannedOf banned = [metas](const QString& id) { return metas.metaOf(id).banned; };
    ShopCategoryMetaDeps meta;
    meta.node = node;
    meta.meta = metas.metaOf(node.id);
    meta.bans = metas.bansOf(node.id);
    meta.api = list->api();
    meta.scope.scope = list->scope();
    meta.scope.outsideCount = shopScopeOutsideShown(nodes, node.id, effective, banned);
    meta.scope.blocked = shopScopeRootBlocked(node, effective, shopAdminAncestors(nodes), banned);
    QPointer<ShopAdminListController> shownList = list;
    // A new scope reaches the list as soon as it is reported, not with the page's answer. The list
    // may be gone by then, in which case the scope is dropped.
    meta.scope.onScope = [shownList](ShopMallScope scope) {
        if (shownList) shownList->takeScope(std::move(scope));
    };
    meta.ask = deps->ask;
    meta.toast = [](QString text, MessageType kind) { SnackbarUtil::say(text, kind); };
    // Without a handler pickCountry stays empty. The title is translated when the picker opens, so
    // it follows the language in use at that moment.
    if (deps->pickCountry)
        meta.pickCountry = [pick = deps->pickCountry] { return pick(zk::tr(QStringLiteral("shop_ban_pick"))); };
    const QString id = node.id;
    const QString name = node.path.isEmpty() ? node.name : node.path;
    std::shared_ptr<ShopAdminApi> api = list->api();
    // A snapshot of the category names, shared by the closures, so the pack page can name
    // categories without reaching back to the list. A node without a path goes in under its name,
    // and an id that is not in the table gives an empty string.
    auto names = std::make_shared<QHash<QString, QString>>();
    for (const ShopAdminNode& n : nodes) names->insert(n.id, n.path.isEmpty() ? n.name : n.path);
    meta.openPack = [deps, api, id, name, names] {
        return openShopCapPack(deps, api, id, name, [names](QString other) { return names->value(other); });
    };
    meta.openTemplate = [deps, api, id, name] { return openShopTemplate(deps, api, id, name); };
    auto* controller = new ShopCategoryMetaController(std::move(meta));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("shop_meta_page"));
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    controller->onInit();
    box->addWidget(new ShopCategoryMetaView(controller, page));
    QPointer<QWidget> shown = page;
    controller->setDone([nav, shown](bool wrote) {
        if (shown && shown->isVisible()) nav->pop(std::any(wrote));
    });
    QPointer<ShopCategoryMetaController> edit = controller;
    // Unlike the template and pack pages, this one holds a back just for unsaved edits. A clean
    // back after a save therefore closes without an answer, and the map step at the end consults
    // changed() for that case.
    new AppBackGuard(page, [edit] { return edit && edit->dirty(); }, [edit] {
        if (edit) edit->launch(edit->leave());
    });
    QObject::connect(page, &QObject::destroyed, controller, [controller] {
        // done is emptied before onClose(), as in push(), so closing cannot pop a page that is
        // already destroyed.
        controller->setDone({});
        controller->onClose();
        controller->deleteLater();
    });
    // Popped by the back gesture while unchanged: a save made on the visit still counts.
    return mapTask(nav->pushPlain(QStringLiteral("shop_meta"), {}, page, {}),
                   [edit](std::any answer) { return overlayResultIsTrue(answer) || (edit && edit->changed()); });
}

void registerShopAdminPages(std::shared_ptr<ShopAdminPagesDeps> deps) {
    register_shop_admin_pages_detail::listPage<ShopAdminListController>(RouteId::adminShopCategory, false, deps);
    register_shop_admin_pages_detail::listPage<ShopTemplateListController>(RouteId::adminShopTemplate, true, deps);
    PageSpec caps;
    caps.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<ShopCapsAdminController>(registry, {})) return;
        BaseBinding<ShopCapsAdminController>(
            [deps] {
                ShopCapsAdminDeps d;
                // The capability page has an API factory of its own, called when the controller is
                // built; without it the controller gets a null api.
                d.api = deps->capsApi ? deps->capsApi() : nullptr;
                d.pickRule = deps->pickCapRule;
                return std::make_unique<ShopCapsAdminController>(std::move(d));
            },
            DepMode::create)
            .apply(registry);
    }});
    caps.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new ShopCapsAdminView(&page.registry->find<ShopCapsAdminController>(), parent);
    };
    AppPages::setPage(RouteId::adminShopCaps, std::move(caps));
}

}  // namespace zk
