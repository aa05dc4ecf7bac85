/*
 * Builds the full pages for a template, for the import and for the role presets, with the dialogs
 * they ask through. An opener makes a controller, wires it into a page and pushes that page; the
 * controller's callbacks pop it with a std::any, and mapTask turns that into the opener's result.
 * The type put into the any must match the any_cast exactly, or the visit counts as unanswered.
 * Back goes to the controller's leave, and destroying the page closes and deletes the controller,
 * so callbacks that may run late hold QPointers.
 */
#include "features/staff/shop_industry/ui/open_shop_industry_pages.h"

#include "core/controller/dialogs.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "features/staff/shop_industry/ui/open_shop_industry_parts.h"
#include "core/net/app_lifecycle.h"
#include "page_parts/staff/shop_catalog_pick/ui/shop_catalog_pick_page.h"
#include "widgets/ui/app_select_field.h"
#include "features/staff/shop_industry/ui/shop_industry_edit_view.h"
#include "features/staff/shop_industry/ui/shop_industry_import_view.h"
#include "features/staff/shop_industry/ui/shop_industry_roles_view.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/visibility_gate.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace open_shop_industry_pages_detail {

// Save, discard, or none when the sheet is dismissed.
QCoro::Task<std::optional<ShopLibDirty>> askDirty() {
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("shoplib_ind_dirty"));
    auto* col = new QVBoxLayout(sheet);
    col->setContentsMargins(16, 8, 16, 16);
    auto* title = new QLabel(zk::tr(QStringLiteral("shoplib_ind_dirty_title")), sheet);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-weight:600;font-size:16px"));
    col->addWidget(title);
    auto* body = new QLabel(zk::tr(QStringLiteral("shoplib_ind_dirty_body")), sheet);
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    col->addWidget(body);
    // The key ends both the translation key and the object name, so "save" gives
    // shoplib_ind_dirty_save for the two of them.
    for (const auto& [key, answer] : {std::pair{"save", ShopLibDirty::save}, {"discard", ShopLibDirty::discard}}) {
        auto* b = new QPushButton(zk::tr(QStringLiteral("shoplib_ind_dirty_") + QLatin1String(key)), sheet);
        b->setObjectName(QStringLiteral("shoplib_ind_dirty_") + QLatin1String(key));
        // A plain copy, because a lambda cannot capture a structured binding before C++20.
        const ShopLibDirty a = answer;
        // The any must hold a ShopLibDirty, the type sheetAnswer is asked for below; cancel closes
        // the sheet with no value.
        QObject::connect(b, &QPushButton::clicked, sheet, [sheet, a] { closeOverlay(sheet, std::any(a)); });
        col->addWidget(b);
    }
    auto* cancel = new QPushButton(zk::tr(QStringLiteral("cancel")), sheet);
    cancel->setObjectName(QStringLiteral("shoplib_ind_dirty_cancel"));
    QObject::connect(cancel, &QPushButton::clicked, sheet, [sheet] { closeOverlay(sheet); });
    col->addWidget(cancel);
    return sheetAnswer<ShopLibDirty>(sheet);
}

QCoro::Task<bool> confirmLeave() {
    ConfirmDialogArgs a;
    a.title = zk::tr(QStringLiteral("sys_discard_title"));
    a.content = zk::tr(QStringLiteral("sys_discard_desc"));
    a.danger = true;
    return confirmDialog(std::move(a));
}

// A preset product from the catalogue or one of its own.
QCoro::Task<std::optional<QString>> chooseProductKind() {
    AppSelectOptions<QString> options;
    options.push_back({QStringLiteral("catalog"), zk::tr(QStringLiteral("shoplib_prod_from_catalog"))});
    options.push_back({QStringLiteral("doc"), zk::tr(QStringLiteral("shoplib_prod_embedded"))});
    // The picked option is cut down to its value, "catalog" or "doc"; a dismissed picker gives
    // none.
    return mapTask(pickSelectOption<QString>(dynamic_cast<QWidget*>(rootNavigator()), QStringLiteral("shoplib_prod_add_"),
                                             std::move(options), zk::tr(QStringLiteral("shoplib_prod_add")), std::nullopt),
                   [](std::optional<AppSelectOption<QString>> picked) {
                       return picked ? std::optional<QString>(picked->value) : std::optional<QString>();
                   });
}

QCoro::Task<bool> confirmStart(QString merchantid) {
    ConfirmDialogArgs a;
    a.title = zk::tr(QStringLiteral("shoplib_import_confirm_title"));
    a.content = zk::tr(QStringLiteral("shoplib_import_confirm_body"), {{QStringLiteral("id"), merchantid}});
    a.confirmText = zk::tr(QStringLiteral("shoplib_import_start"));
    return confirmDialog(std::move(a));
}

QCoro::Task<bool> confirmDelete() {
    ConfirmDialogArgs a;
    a.title = zk::tr(QStringLiteral("shoplib_ind_delete_title"));
    a.content = zk::tr(QStringLiteral("shoplib_ind_delete_body"));
    a.confirmText = zk::tr(QStringLiteral("shoplib_ind_delete_ok"));
    a.danger = true;
    return confirmDialog(std::move(a));
}

// The role presets page; the new version once they were saved.
QCoro::Task<std::optional<QString>> openRoles(std::shared_ptr<ShopLibraryAdminApi> api, AdminIndustryDetail detail) {
    RootNavigator* nav = rootNavigator();
    // Without a navigator or a client the answer is none at once, the same as leaving without a
    // save.
    if (!nav || !api) return readyTask(std::optional<QString>());
    ShopIndustryRolesDeps deps;
    deps.detail = std::move(detail);
    deps.api = std::move(api);
    deps.confirmLeave = &confirmLeave;
    // It has no parent, so the destroyed handler below is what deletes it. done is still empty
    // here because it needs the page, which is built next.
    auto* controller = new ShopIndustryRolesController(std::move(deps));
    QPointer<ShopIndustryRolesController> edit = controller;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("shoplib_roles_page"));
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    controller->onInit();
    box->addWidget(new ShopIndustryRolesView(controller, page));
    QPointer<QWidget> shown = page;
    controller->setDone([nav, shown](std::optional<QString> version) {
        // A save can finish when the page is already covered or popped. Popping then could take
        // away another page, so the answer is dropped unless this page is visible.
        if (shown && shown->isVisible()) nav->pop(std::any(std::move(version)));
    });
    new AppBackGuard(
        page, [] { return true; },
        [edit] {
            // leave is a coroutine that may wait for the discard question, so it is run through
            // launch.
            if (edit) edit->launch(edit->leave());
        });
    // done is cleared first, so nothing that onClose sets off can reach the navigator through it.
    // The controller is also the context object: if it goes first, the connection goes with it and
    // the raw pointer is not used.
    QObject::connect(page, &QObject::destroyed, controller, [controller] {
        controller->setDone({});
        controller->onClose();
        controller->deleteLater();
    });
    return mapTask(nav->pushPlain(QStringLiteral("shoplib_industry_roles"), {}, page, {}), [](std::any answer) {
        // A pop without a value leaves the any empty and the cast null, which gives none. An empty
        // version is different: the roles may have been written but no answer came.
        if (const auto* version = std::any_cast<std::optional<QString>>(&answer)) return *version;
        return std::optional<QString>();
    });
}

}  // namespace open_shop_industry_pages_detail

QCoro::Task<bool> openShopIndustryTemplate(std::shared_ptr<ShopLibraryAdminApi> api, QString industryid) {
    // Empty ports carry no clock, so this page gets no import, no category pick and no catalogue
    // view.
    return openShopIndustryTemplate(std::move(api), std::move(industryid), ShopIndustryPagePorts{});
}

QCoro::Task<std::optional<QString>> openShopIndustryImport(std::shared_ptr<ShopLibraryAdminApi> api,
                                                            ShopIndustryPagePorts ports) {
    namespace d = open_shop_industry_pages_detail;
    RootNavigator* nav = rootNavigator();
    // The import cannot run without a clock, so a missing one ends the visit before anything is
    // built. The life cycle is optional and tested further down.
    if (!nav || !api || !ports.time) return readyTask(std::optional<QString>());
    ShopIndustryImportDeps deps;
    deps.api = std::move(api);
    deps.time = *ports.time;
    deps.confirmStart = &d::confirmStart;
    auto* controller = new ShopIndustryImportController(std::move(deps));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("shoplib_import_page"));
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    QPointer<ShopIndustryImportController> importer = controller;
    controller->onInit();
    // Another page pushed over this one hides the gate; a sheet or dialog does not.
    auto* view = new ShopIndustryImportView(controller);
    box->addWidget(new VisibilityGate(
        view, [importer] { if (importer) importer->setCovered(true); },
        [importer] { if (importer) importer->setCovered(false); }, page));
    if (ports.lifecycle)
        QObject::connect(ports.lifecycle, &AppLifecycle::stateChanged, controller, [controller](AppLifecycle::State s) {
            // Inactive still counts as in front; every other state but resumed makes the
            // controller inactive.
            controller->setActive(s == AppLifecycle::State::resumed || s == AppLifecycle::State::inactive);
        });
    QPointer<QWidget> shown = page;
    controller->setDone([nav, shown](bool started) {
        // A started job answers "" and no job answers none, so the opener can tell a template
        // whose id is not known here from no template at all.
        if (shown && shown->isVisible()) nav->pop(std::any(started ? std::optional<QString>(QString()) : std::optional<QString>()));
    });
    controller->setOpenTemplate([nav, shown](QString id) {
        // This wraps the id in the same optional<QString> as done above, so the one cast below
        // reads both answers.
        if (shown && shown->isVisible()) nav->pop(std::any(std::optional<QString>(std::move(id))));
    });
    // Back goes through the controller, which answers whether a job was started.
    new AppBackGuard(
        page, [] { return true; },
        [importer] {
            if (importer) importer->leave();
        });
    QObject::connect(page, &QObject::destroyed, controller, [controller] {
        // Both callbacks capture the navigator, so both are emptied before the controller closes.
        controller->setDone({});
        controller->setOpenTemplate({});
        controller->onClose();
        controller->deleteLater();
    });
    return mapTask(nav->pushPlain(QStringLiteral("shoplib_industry_import"), {}, page, {}), [importer](std::any answer) {
        if (const auto* got = std::any_cast<std::optional<QString>>(&answer)) return *got;
        // Popped without an answer: a job started on the visit still made a template.
        if (importer && !importer->jobid().isEmpty()) return std::optional<QString>(QString());
        // Also reached when the controller is already deleted, as its job id can no longer be
        // read.
        return std::optional<QString>();
    });
}

QCoro::Task<bool> openShopIndustryTemplate(std::shared_ptr<ShopLibraryAdminApi> api, QString industryid,
                                           ShopIndustryPagePorts ports) {
    namespace d = open_shop_industry_pages_detail;
    RootNavigator* nav = rootNavigator();
    if (!nav || !api) return readyTask(false);
    ShopIndustryEditDeps deps;
    deps.industryid = std::move(industryid);
    deps.api = std::move(api);
    deps.askDirty = &d::askDirty;
    deps.confirmLeave = &d::confirmLeave;
    deps.confirmDelete = &d::confirmDelete;
    ShopIndustryProdPorts products;
    products.chooseKind = &d::chooseProductKind;
    // The client is taken from deps.api because the api parameter was moved from above and is now
    // null. For the same reason the lambdas that capture deps.api must be made before deps is
    // moved into the controller.
    products.pickCatalog = [api = deps.api] { return pickShopCatalogEntry(api); };
    products.pickCategory = ports.pickCategory;
    products.categoryName = ports.categoryName;
    products.viewCatalog = ports.viewCatalog;
    // caps and products are held by value and copied for each part opened, so a part's page can
    // take its copies over without emptying this callback.
    deps.openPart = [caps = ports.caps, products](ShopIndustryEditController* editor, QString part) {
        return openShopIndustryPart(editor, std::move(part), caps, products);
    };
    deps.pickCategory = ports.pickCategory;
    deps.categoryName = ports.categoryName;
    // Without a clock openImport stays empty, as the import would end at once. The lambda copies
    // ports but not the objects behind its time and lifecycle pointers, so those must outlive this
    // page.
    if (ports.time)
        deps.openImport = [api = deps.api, ports] { return openShopIndustryImport(api, ports); };
    // The detail arrives by value and moves into the roles page, which edits its own copy and
    // answers just the version.
    deps.openRoles = [api = deps.api](AdminIndustryDetail detail) { return d::openRoles(api, std::move(detail)); };
    auto* controller = new ShopIndustryEditController(std::move(deps));
    QPointer<ShopIndustryEditController> edit = controller;

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("shoplib_ind_page"));
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    controller->onInit();
    box->addWidget(new ShopIndustryEditView(controller, page));
    QPointer<QWidget> shown = page;
    controller->setDone([nav, shown](bool wrote) {
        // The any holds a plain bool here, unlike the optional strings of the other pages, to
        // match the cast below.
        if (shown && shown->isVisible()) nav->pop(std::any(wrote));
    });
    // Back always goes through the controller: it asks when there are unsaved edits.
    new AppBackGuard(
        page, [] { return true; },
        [edit] {
            if (edit) edit->launch(edit->leave());
        });
    QObject::connect(page, &QObject::destroyed, controller, [controller] {
        controller->setDone({});
        controller->onClose();
        controller->deleteLater();
    });
    return mapTask(nav->pushPlain(QStringLiteral("shoplib_industry"), {}, page, {}), [edit](std::any answer) {
        if (const bool* wrote = std::any_cast<bool>(&answer)) return *wrote;
        // With no answer, what the controller recorded as saved decides; if it is already gone the
        // result is false.
        return edit && edit->saved();
    });
}

}  // namespace zk
