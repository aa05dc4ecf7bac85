/*
 * Wires the staff library page to its route and supplies the sheets, dialogs and pages its panes
 * ask for through ShopLibraryDeps. Registration does two things: it fills the shared slot other
 * consoles use to open a clone job, and it sets a page spec whose binding makes the controller and
 * whose page builder then finds it in the registry. One client is made with each controller and
 * passed on to the entry editor and the job page. The filter sheets work on a draft: each control
 * copies it with one field replaced and hands the copy to update.
 */
#include "features/staff/shop_library/ui/register_shop_library_pages.h"

#include "core/controller/base_binding.h"
#include "core/controller/dialogs.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "features/staff/shop_library/shop_lib_clone_job_controller.h"
#include "features/staff/shop_library/shop_library_controller.h"
#include "features/staff/shop_library/ui/shop_lib_clone_job_view.h"
#include "features/staff/shop_library/ui/shop_library_views.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "services/shop/kit/shop_category_repo.h"
#include "services/staff/shop_admin/shop_library_pages.h"
#include "widgets/dict_service.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zk {

namespace register_shop_library_pages_detail {

// Returns the dictionary picker's own task without awaiting it, so the answer, or none, reaches
// the caller unchanged.
QCoro::Task<std::optional<QString>> pickCategory(QString present) {
    return pickDictItem(nullptr, QStringLiteral("shop_category"), zk::tr(QStringLiteral("shoplib_f_category")), {},
                        std::move(present));
}

// Builds the sheet for both catalogue panes; submissions decides the object names, the starting
// filter and whether a source can be chosen. The dictionary is held as a bare pointer, so it must
// outlive the sheet.
QCoro::Task<std::optional<AdminCatalogFilter>> pickCatalogFilter(const DictService* dicts, bool submissions,
                                                                 AdminCatalogFilter present,
                                                                 ShopLibraryDeps::ChooseCategory choose) {
    // The cast gives null when there is no navigator or when it is not itself a widget.
    auto* context = dynamic_cast<QWidget*>(rootNavigator());
    const QString pre = submissions ? QStringLiteral("shoplib_submit") : QStringLiteral("shoplib_catalog");
    // Everything is captured by value because the builder is moved into the sheet and runs apart
    // from this function's locals.
    AppFilterBuilder<AdminCatalogFilter> builder = [dicts, submissions, pre, choose](QWidget*, const AdminCatalogFilter& draft,
                                                                             std::function<void(AdminCatalogFilter)> update) {
        QList<QWidget*> groups;
        AppFilterChoice<qint64>::Args state;
        state.title = zk::tr(QStringLiteral("shoplib_f_state"));
        state.options.append({0, zk::tr(QStringLiteral("shopm_all"))});
        // Zero stands for no restriction; the others take their text from numbered keys, so s = 3
        // reads "shoplib_state_3". A further state needs both a higher bound here and its text.
        for (qint64 s = 1; s <= 5; ++s) state.options.append({s, zk::tr(QStringLiteral("shoplib_state_") + QString::number(s))});
        state.keyPrefix = pre + QStringLiteral("_state_");
        state.first = true;
        state.value = draft.state;
        // The fields of copy go by position: state, tier, source, category. A nullopt holds the
        // place of a field this control does not set, as the tier's handler does for the state.
        state.onSelect = [draft, update](qint64 v) { update(draft.copy(v)); };
        groups << new AppFilterChoice<qint64>(std::move(state));

        AppFilterChoice<qint64>::Args tier;
        tier.title = zk::tr(QStringLiteral("shoplib_f_tier"));
        tier.options = {{0, zk::tr(QStringLiteral("shopm_all"))},
                        {1, zk::tr(QStringLiteral("shoplib_tier_1"))},
                        {2, zk::tr(QStringLiteral("shoplib_tier_2"))}};
        tier.keyPrefix = pre + QStringLiteral("_tier_");
        tier.value = draft.tier;
        tier.onSelect = [draft, update](qint64 v) { update(draft.copy(std::nullopt, v)); };
        groups << new AppFilterChoice<qint64>(std::move(tier));

        // The submissions' source is fixed, so its sheet offers no choice of it.
        if (!submissions) {
            AppFilterChoice<qint64>::Args source;
            source.title = zk::tr(QStringLiteral("shoplib_f_source"));
            source.options = {{0, zk::tr(QStringLiteral("shopm_all"))},
                              {1, zk::tr(QStringLiteral("shoplib_source_1"))},
                              {2, zk::tr(QStringLiteral("shoplib_source_2"))}};
            source.keyPrefix = pre + QStringLiteral("_source_");
            source.value = draft.source;
            source.onSelect = [draft, update](qint64 v) { update(draft.copy(std::nullopt, std::nullopt, v)); };
            groups << new AppFilterChoice<qint64>(std::move(source));
        }

        const bool chosen = !draft.category.isEmpty();
        // An empty category means all of them; otherwise the stored key is turned into a name
        // through the dictionary.
        const QString label = chosen ? shopCategoryName(dicts, draft.category) : zk::tr(QStringLiteral("shopadm_all_categories"));
        auto* chip = new AppFilterChip(label, chosen, {});
        chip->setObjectName(pre + QStringLiteral("_category"));
        // The category picker answers later, and the chip may be destroyed by then. The guard
        // turns null in that case and the late choice is dropped instead of reaching a sheet that
        // has moved on.
        QPointer<QWidget> guard = chip;
        QObject::connect(chip, &QAbstractButton::clicked, chip, [guard, draft, update, choose] {
            // Calling an empty std::function throws, so without a chooser the click does nothing.
            if (!choose) return;
            choose(draft.category, [guard, draft, update](QString picked) {
                // The choice is laid over the draft this chip was built with, so state, tier and
                // source stay as they were when it was drawn.
                if (guard) update(draft.copy(std::nullopt, std::nullopt, std::nullopt, picked));
            });
        });
        AppFilterGroupArgs cat;
        cat.title = zk::tr(QStringLiteral("shoplib_f_category"));
        cat.summary = zk::tr(QStringLiteral("shoplib_f_category_hint"));
        cat.child = chip;
        groups << new AppFilterGroup(std::move(cat));
        return groups;
    };
    // Reset goes to the pane's own starting filter rather than a blank one, since the two panes
    // start differently.
    return showAppFilterSheet<AdminCatalogFilter>(context, std::move(builder), pre + QStringLiteral("_filter"),
                                                  ShopLibCatalogPane::startFilter(submissions), present,
                                                  zk::tr(QStringLiteral("shoplib_filter")));
}

// The same draft scheme as the catalogue's sheet, but with nothing to capture: its groups depend
// on the draft alone.
QCoro::Task<std::optional<AdminCloneFilter>> pickCloneFilter(AdminCloneFilter present) {
    auto* context = dynamic_cast<QWidget*>(rootNavigator());
    AppFilterBuilder<AdminCloneFilter> builder = [](QWidget*, const AdminCloneFilter& draft,
                                                    std::function<void(AdminCloneFilter)> update) {
        QList<QWidget*> groups;
        AppFilterChoice<bool>::Args stuck;
        stuck.title = zk::tr(QStringLiteral("shoplib_f_stuck"));
        stuck.options = {{false, zk::tr(QStringLiteral("shopm_all"))}, {true, zk::tr(QStringLiteral("shoplib_stuck_only"))}};
        stuck.keyPrefix = QStringLiteral("shoplib_clone_stuck_");
        stuck.first = true;
        stuck.value = draft.stuck;
        // Stuck is the fourth field of this filter's copy, hence the three placeholders before it.
        stuck.onSelect = [draft, update](bool v) { update(draft.copy(std::nullopt, std::nullopt, std::nullopt, v)); };
        groups << new AppFilterChoice<bool>(std::move(stuck));

        AppFilterChoice<qint64>::Args state;
        state.title = zk::tr(QStringLiteral("shoplib_f_state"));
        state.options.append({0, zk::tr(QStringLiteral("shopm_all"))});
        // The clone states have their own range and texts, "shopcln_state_1" to "shopcln_state_7",
        // apart from the five catalogue states.
        for (qint64 s = 1; s <= 7; ++s) state.options.append({s, zk::tr(QStringLiteral("shopcln_state_") + QString::number(s))});
        state.keyPrefix = QStringLiteral("shoplib_clone_state_");
        state.value = draft.state;
        state.onSelect = [draft, update](qint64 v) { update(draft.copy(v)); };
        groups << new AppFilterChoice<qint64>(std::move(state));
        return groups;
    };
    AdminCloneFilter reset;
    reset.userSn = present.userSn;  // the search field's text stays
    return showAppFilterSheet<AdminCloneFilter>(context, std::move(builder), QStringLiteral("shoplib_clone_filter"), reset,
                                                present, zk::tr(QStringLiteral("shoplib_filter")));
}

QCoro::Task<bool> confirmCancel();

// Drops the changed flag, for callers whose slot expects a task without a result.
QCoro::Task<> openJobFor(std::shared_ptr<ShopLibraryAdminApi> api, QString jobid) {
    return mapTask(openShopLibCloneJob(std::move(api), std::move(jobid)), [](bool) {});
}

// Only asks; the job's controller receives this function as a dependency and acts on the answer.
QCoro::Task<bool> confirmCancel() {
    ConfirmDialogArgs a;
    a.title = zk::tr(QStringLiteral("shoplib_clone_cancel_title"));
    a.content = zk::tr(QStringLiteral("shoplib_clone_cancel_body"));
    a.confirmText = zk::tr(QStringLiteral("shoplib_clone_cancel"));
    a.danger = true;
    return confirmDialog(std::move(a));
}

}  // namespace register_shop_library_pages_detail

// Builds the controller and its page by hand, outside the route bindings, and pushes them. The
// task ends when the pushed page is left.
QCoro::Task<bool> openShopLibCloneJob(std::shared_ptr<ShopLibraryAdminApi> api, QString jobid) {
    RootNavigator* nav = rootNavigator();
    // Without a navigator or a client nothing is opened, and the answer is the same as for a visit
    // that changed nothing.
    if (!nav || !api) return readyTask(false);
    // Shared because this function returns while the page is still open: onChanged sets the flag
    // during the visit and the mapping below reads it afterwards.
    auto changed = std::make_shared<bool>(false);
    ShopLibCloneJobDeps deps;
    deps.api = std::move(api);
    deps.jobid = std::move(jobid);
    deps.confirmCancel = register_shop_library_pages_detail::confirmCancel;
    deps.onChanged = [changed] { *changed = true; };
    auto* controller = new ShopLibCloneJobController(std::move(deps));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("shoplib_clone_detail_page"));
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    // The controller is started before its view exists, so the view's first drawing meets an
    // initialised controller.
    controller->onInit();
    box->addWidget(new ShopLibCloneJobView(controller, page));
    // The controller has no parent, so the page's end is what frees it. Qt emits destroyed before
    // it deletes the children, and the view is one of them; deleteLater keeps the controller alive
    // while the view is torn down.
    QObject::connect(page, &QObject::destroyed, controller, [controller] {
        controller->onClose();
        controller->deleteLater();
    });
    // Whatever value the page is popped with is ignored; the flag alone is the result.
    return mapTask(nav->pushPlain(QStringLiteral("shoplib_clone_detail"), {}, page, {}),
                   [changed](std::any) { return *changed; });
}

void registerShopLibraryPages(std::shared_ptr<ShopLibraryPagesDeps> deps) {
    namespace d = register_shop_library_pages_detail;
    if (deps->pages) {
        ShopLibraryPages* pages = deps->pages;
        // Another console's client is borrowed, not owned; none: the library's own.
        pages->openCloneJob = [deps](QString jobid, ShopLibraryAdminApi* api) -> QCoro::Task<> {
            // The empty deleter lets a borrowed client pass as a shared one without being freed,
            // so its owner must keep it until the job page has gone. With neither a borrowed
            // client nor a factory the pointer is null and no page opens.
            std::shared_ptr<ShopLibraryAdminApi> use =
                api ? std::shared_ptr<ShopLibraryAdminApi>(api, [](ShopLibraryAdminApi*) {}) : (deps->api ? deps->api() : nullptr);
            return d::openJobFor(std::move(use), std::move(jobid));
        };
    }
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // When the scope already holds the controller, the binding leaves it alone; another one
        // would lose the panes' rows, filters and paging.
        if (routeScopeHolds<ShopLibraryController>(registry, {})) return;
        // The category picks here and in the entry editor offer only a held tree, and
        // staff need not have passed any page that loads it.
        if (deps->dicts && !deps->dicts->tree(QStringLiteral("shop_category"))) startDictLoad(QStringLiteral("shop_category"));
        BaseBinding<ShopLibraryController>(
            [deps] {
                ShopLibraryDeps lib;
                // Called once per controller, so all pages opened from this visit work over the
                // same client.
                lib.api = deps->api ? deps->api() : nullptr;
                if (deps->mediaPorts) lib.mediaPorts = deps->mediaPorts();
                const DictService* dicts = deps->dicts;
                lib.pickCatalogFilter = [dicts](bool submissions, AdminCatalogFilter present, ShopLibraryDeps::ChooseCategory choose) {
                    return d::pickCatalogFilter(dicts, submissions, std::move(present), std::move(choose));
                };
                lib.pickCategory = d::pickCategory;
                lib.pickCloneFilter = d::pickCloneFilter;
                // A copy of its own, because lib is moved into the controller below while the
                // functions stored in it still need the client.
                std::shared_ptr<ShopLibraryAdminApi> api = lib.api;
                ShopLibraryPages* pages = deps->pages;
                // Checked when the controller is made: an editor missing now leaves openCatalog
                // empty for this visit, and the rows do not open.
                if (pages && pages->openCatalogEditor) {
                    lib.openCatalog = [pages, api](QString catalogid) {
                        // The editor gets a bare pointer; the shared copy captured by this
                        // function keeps the client alive as long as the controller holds its
                        // dependencies.
                        return pages->openCatalogEditor(std::move(catalogid), api.get(), {}, QString(), false);
                    };
                }
                if (pages && pages->openIndustryTemplate) {
                    lib.openIndustry = [pages](QString industryid) { return pages->openIndustryTemplate(std::move(industryid)); };
                }
                if (pages && pages->openIndustryImport) lib.openImport = [pages] { return pages->openIndustryImport(); };
                // Set without a condition, unlike the editors, since the job page belongs to this
                // area and handles a null client itself.
                lib.openJob = [api](QString jobid) { return openShopLibCloneJob(api, std::move(jobid)); };
                return std::make_unique<ShopLibraryController>(std::move(lib));
            },
            DepMode::create)
            .apply(registry);
    }});
    // Relies on the binding above having run for the same registry, as it takes the controller
    // from there and does not make one.
    spec.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new ShopLibraryView(&page.registry->find<ShopLibraryController>(), parent);
    };
    AppPages::setPage(RouteId::adminShopLibrary, std::move(spec));
}

}  // namespace zk
