/*
 * Registers the product moderation list's route and builds what that list can open: a filter
 * sheet, a product's detail and the catalogue editor. The route binding creates the list
 * controller with callbacks into the detail namespace, and the page then looks that controller up
 * in the same registry, so the binding has to be applied first. The list passes an API client into
 * the opening callbacks, and the detail and the audit close go on using it. What a pushed detail
 * changed comes back through shared values that outlive its page.
 */
#include "features/staff/shop_moderation/ui/register_shop_product_mod_pages.h"

#include "core/controller/base_binding.h"
#include "core/ready_task.h"
#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/shop_moderation/shop_product_mod_controller.h"
#include "features/staff/shop_moderation/shop_product_mod_rules.h"
#include "features/staff/shop_moderation/ui/shop_product_mod_views.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "services/shop/kit/shop_category_repo.h"
#include "services/staff/shop_admin/shop_library_pages.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/app_select_sheet.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zk {

namespace register_shop_product_mod_pages_detail {

// Every group is built from the draft it is given, and a tap answers with a copy of that draft in
// which one field is replaced. Empty arguments to copy keep their fields, so choosing a sample of
// 20 leaves tab, category and queue as they were.
QCoro::Task<std::optional<AdminProductFilter>> pickFilter(const DictService* dicts, AdminProductFilter present) {
    auto* context = dynamic_cast<QWidget*>(rootNavigator());
    AppFilterBuilder<AdminProductFilter> builder = [dicts](QWidget* sheet, const AdminProductFilter& draft,
                                                           std::function<void(AdminProductFilter)> update) -> QList<QWidget*> {
        QList<QWidget*> groups;
        AppFilterChoice<QString>::Args tab;
        tab.title = zk::tr(QStringLiteral("shopadm_f_state"));
        for (const QString& t : adminProductTabs()) tab.options.append({t, zk::tr(QStringLiteral("shopadm_tab_") + t)});
        tab.keyPrefix = QStringLiteral("shopadm_tab_");
        tab.first = true;
        tab.value = draft.tab;
        // The callback holds the draft it was built with, so picks in two groups add up only when
        // the groups are built again from the updated draft.
        tab.onSelect = [draft, update](QString v) { update(draft.copy({}, {}, v)); };
        groups << new AppFilterChoice<QString>(std::move(tab));

        AppFilterChoiceFrame::Args category;
        category.title = zk::tr(QStringLiteral("shopadm_f_category"));
        // A single tile whose caption is the present choice: the category's name, or the text for
        // all categories while the id is empty. It shows as selected only when a category is set.
        category.options = {{QStringLiteral("shopadm_category"),
                             draft.category.isEmpty() ? zk::tr(QStringLiteral("shopadm_all_categories"))
                                                      : shopCategoryName(dicts, draft.category)}};
        category.selected = [set = !draft.category.isEmpty()](int) { return set; };
        QPointer<QWidget> where = sheet;
        // The kit's tap is void(): the picked id lands in the draft when the picker answers.
        category.tap = [where, draft, update](int) {
            if (!where) return;
            // The sheet is the connection's context, so an answer that arrives after the sheet is
            // gone is dropped. An answer without an id leaves the draft as it is.
            QCoro::connect(pickDictItem(where, QStringLiteral("shop_category"), zk::tr(QStringLiteral("shopadm_f_category")), {},
                                        draft.category),
                           where.data(), [draft, update](std::optional<QString> id) {
                               if (id) update(draft.copy({}, {}, {}, *id));
                           });
        };
        groups << new AppFilterChoiceFrame(std::move(category));

        AppFilterChoice<qint64>::Args sample;
        sample.title = zk::tr(QStringLiteral("shopadm_f_sample"));
        // Zero is the choice for no sampling; the others carry their own number, so the 20 tile
        // puts 20 in the draft.
        sample.options.append({0, zk::tr(QStringLiteral("shopm_sample_off"))});
        for (qint64 n : {10, 20, 50})
            sample.options.append({n, zk::trCount(QStringLiteral("shopm_sample_n"), n)});
        sample.keyPrefix = QStringLiteral("shopadm_sample_");
        sample.value = draft.sample;
        sample.onSelect = [draft, update](qint64 v) { update(draft.copy({}, {}, {}, {}, v)); };
        groups << new AppFilterChoice<qint64>(std::move(sample));

        AppFilterChoice<bool>::Args queue;
        queue.title = zk::tr(QStringLiteral("shopadm_f_queue"));
        queue.options = {{false, zk::tr(QStringLiteral("shopm_all"))}, {true, zk::tr(QStringLiteral("shopadm_queue_only"))}};
        queue.keyPrefix = QStringLiteral("shopadm_queue_");
        queue.value = draft.queue;
        queue.onSelect = [draft, update](bool v) { update(draft.copy({}, {}, {}, {}, {}, v)); };
        groups << new AppFilterChoice<bool>(std::move(queue));
        return groups;
    };
    // Reset returns tab, category, sample and queue to their defaults but keeps the store. The
    // sheet has no group for the store, so one dropped here could not be picked again from it.
    const AdminProductFilter reset = AdminProductFilter{}.copy(present.merchantid, present.merchantName);
    return showAppFilterSheet<AdminProductFilter>(context, std::move(builder), QStringLiteral("shopadm_filter"), reset,
                                                  present);
}

// The row ids are the bare reason codes, so the answer can be used as a code directly; only the
// shown text goes through the translation key built from it.
QCoro::Task<std::optional<QString>> pickReason(std::optional<QString> present) {
    std::vector<AppSelectRowView> rows;
    for (const QString& r : shopProductBanReasons()) rows.push_back({r, zk::tr(QStringLiteral("shopadm_reason_") + r)});
    AppSelectSheetArgs args;
    args.title = zk::tr(QStringLiteral("shopadm_reason"));
    args.keyPrefix = QStringLiteral("shopadm_reason_");
    args.source = [rows] { return rows; };
    args.selectedId = present;
    return AppSelectSheet::open(std::move(args));
}

// The select sheet works with text ids, so revision numbers become text on the way in and numbers
// again on the way out: with present 7 the row "7" is marked, and picking the row "5" answers 5.
// No id stays no answer instead of turning into revision 0.
QCoro::Task<std::optional<qint64>> pickRev(QList<AdminProductRev> revs, qint64 liveRev, qint64 present) {
    std::vector<AppSelectRowView> rows;
    // The live revision only shapes the row's label. The marked row is the present one, which may
    // be a different revision.
    for (const AdminProductRev& r : revs)
        rows.push_back({QString::number(r.rev), shopAdmRevLabel(r, liveRev), shopAdmRevSecondary(r)});
    AppSelectSheetArgs args;
    args.title = zk::tr(QStringLiteral("shopadm_rev"));
    args.keyPrefix = QStringLiteral("shopadm_rev_");
    args.source = [rows] { return rows; };
    args.selectedId = QString::number(present);
    return mapTask(AppSelectSheet::open(std::move(args)), [](std::optional<QString> id) -> std::optional<qint64> {
        if (!id) return std::nullopt;
        return id->toLongLong();
    });
}

// Pushes one product's detail; ends with what it changed or the store to keep to.
QCoro::Task<ShopProductModReturn> openProduct(ShopMediaPorts ports, std::shared_ptr<ShopProductAdminApi> api,
                                              AdminProductRow row) {
    RootNavigator* nav = rootNavigator();
    // This check comes before the controller is created, because the controller is freed only
    // through the page, and without a navigator no page would be made.
    if (!nav) return readyTask(ShopProductModReturn{});
    auto* controller =
        new ShopProductModDetailController(ShopProductModDetailDeps{std::move(api), row.merchantid, row.productid, row.auditItem,
                                                                    pickReason, pickRev});
    // Written by the page's callbacks and read when the push ends, when the controller can no
    // longer be relied on; hence a shared value and not a read from the controller.
    auto back = std::make_shared<std::optional<AdminProductFilter>>();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("shopadm_detail_page"));
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    // Initialised before the view is built, so the view's constructor already meets a started
    // controller.
    controller->onInit();
    ShopProductModDetailViewParts parts;
    parts.ports = ports;
    // The store filter is stored before the pop, since the pop is what ends the push whose result
    // reads it.
    parts.onlyStore = [controller, back] {
        *back = controller->storeFilter();
        if (RootNavigator* n = rootNavigator()) n->pop();
    };
    box->addWidget(new ShopProductModDetailView(controller, std::move(parts), page));
    // What the page answers is read while the controller lives, before the page goes.
    auto changed = std::make_shared<bool>(false);
    // The flag is copied only when the shown state changes, so a change in the controller that
    // should reach the list has to be followed by a change of shown.
    controller->shown().changes(page, [controller, changed](const int&) { *changed = controller->changed(); });
    // The controller has no parent, so the page's end is what closes and frees it. As the
    // connection's context it also drops this callback if it should go first.
    QObject::connect(page, &QObject::destroyed, controller, [controller] {
        controller->onClose();
        controller->deleteLater();
    });
    return mapTask(nav->pushPlain(QStringLiteral("shopadm_detail"), {}, page, {}),
                   [changed, back](std::any) { return ShopProductModReturn{*changed, *back}; });
}

// The library's catalogue editor for a queued entry, with the audit close on the list's client.
QCoro::Task<bool> openCatalog(ShopLibraryPages* library, std::shared_ptr<ShopProductAdminApi> api, AdminProductRow row) {
    // With no library, or one whose editor is not set, the answer is false at once and nothing
    // opens.
    if (!library || !library->openCatalogEditor) return readyTask(false);
    ShopLibraryAuditClose close;
    QString note;
    if (row.auditItem) {
        // The audit item is copied because the close runs later, after this row is gone. A row
        // without an audit item passes on an empty close and an empty note.
        const AdminAuditItem item = *row.auditItem;
        close = [api, item](int result) { return api->auditDone(item.auditid, result); };
        note = zk::tr(QStringLiteral("shopadm_queue_from"),
                      {{QStringLiteral("src"), zk::tr(QStringLiteral("shopadm_queue_") + QString::number(item.source))},
                       {QStringLiteral("t"), localTimeText(item.createMs)}});
    }
    return library->openCatalogEditor(row.catalogId, nullptr, std::move(close), std::move(note), false);
}

}  // namespace register_shop_product_mod_pages_detail

// The deps are shared by the binding, the page and the list's callbacks, which run long after this
// call has returned.
void registerShopProductModPages(std::shared_ptr<ShopProductModPagesDeps> deps) {
    namespace d = register_shop_product_mod_pages_detail;
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A scope that already holds the list controller keeps it, and with it the client and the
        // state of the list.
        if (routeScopeHolds<ShopProductModListController>(registry, {})) return;
        BaseBinding<ShopProductModListController>(
            [deps] {
                ShopProductModListDeps list;
                // The client is made together with the controller, so it is one for each list and
                // not one for each request. Without a factory the controller gets null.
                list.api = deps->api ? deps->api() : nullptr;
                const DictService* dicts = deps->dicts;
                list.pickFilter = [dicts](AdminProductFilter present) { return d::pickFilter(dicts, std::move(present)); };
                list.openProduct = [deps](std::shared_ptr<ShopProductAdminApi> api, AdminProductRow row) {
                    // The ports are asked for at each opening, not captured at registration, and
                    // default to empty ones when no factory is set.
                    return d::openProduct(deps->ports ? deps->ports() : ShopMediaPorts{}, std::move(api), std::move(row));
                };
                list.openCatalog = [deps](std::shared_ptr<ShopProductAdminApi> api, AdminProductRow row) {
                    return d::openCatalog(deps->library, std::move(api), std::move(row));
                };
                return std::make_unique<ShopProductModListController>(std::move(list));
            },
            DepMode::create)
            .apply(registry);
    }});
    spec.page = [deps](const RoutePage& page, QWidget* parent) -> QWidget* {
        // The lookup relies on the binding above having put the controller into this page's
        // registry.
        return new ShopProductModListView(&page.registry->find<ShopProductModListController>(),
                                          deps->ports ? deps->ports() : ShopMediaPorts{}, parent);
    };
    AppPages::setPage(RouteId::adminShopProduct, std::move(spec));
}

}  // namespace zk
