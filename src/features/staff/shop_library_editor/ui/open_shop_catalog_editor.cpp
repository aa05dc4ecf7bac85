/*
 * Opens the editor as a page and answers whether the visit wrote anything. The ports' functions
 * and the entry to open are gathered into the controller's dependencies; the controller is then
 * started, drawn by its view and pushed on the root navigator. The page's life decides the
 * controller's: when the page is destroyed, the controller is cut off and deleted. The answer
 * comes from the controller's done call, or from its changed flag when the page was popped another
 * way.
 */
#include "features/staff/shop_library_editor/ui/open_shop_catalog_editor.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "features/staff/shop_library_editor/ui/shop_catalog_edit_view.h"
#include "models/shop/common/shop_product_edit.h"
#include "page_parts/shop/editing/ui/shop_product_desc_page.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/kit/ui/shop_console.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zk {


QCoro::Task<bool> openShopCatalogEditor(std::shared_ptr<const ShopCatalogEditorPorts> ports, ShopCatalogEditorOpen open) {
    RootNavigator* nav = rootNavigator();
    // Checked before anything is built, so a refused open leaves no page or controller behind.
    if (!nav || !open.api) return readyTask(false);
    ShopCatalogEditDeps deps;
    deps.catalogid = open.catalogid;
    deps.api = open.api;
    deps.readOnly = open.readOnly;
    deps.audit = std::move(open.audit);
    deps.auditNote = open.auditNote;
    if (ports) {
        deps.loadTemplate = ports->loadTemplate;
        deps.askDirty = ports->askDirty;
        deps.confirm = ports->confirm;
        deps.confirmLeave = ports->confirmLeave;
        deps.editSkuRefs = ports->editSkuRefs;
        deps.translate = ports->translate;
        deps.uiLang = ports->uiLang;
        deps.needsTranslation = ports->needsTranslation;
    }
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("shoplib_cat_editor"));
    // Callbacks can run after the page is gone, so they watch it through a weak pointer instead of
    // holding it.
    QPointer<QWidget> shownPage = page;
    if (ports && ports->pickCategory)
        deps.pickCategory = [ports, shownPage](QString current) {
            return ports->pickCategory(shownPage.data(), std::move(current));
        };
    std::shared_ptr<ShopLibraryAdminApi> api = open.api;
    deps.editDesc = [ports](QString lang, QList<ShopDescBlock> blocks, QMap<QString, ShopMedia> media) {
        ShopDescPageArgs args;
        args.merchantid = QStringLiteral("0");
        args.lang = std::move(lang);
        args.blocks = std::move(blocks);
        args.limits = ShopProductLimits();
        args.media = std::move(media);
        ShopDescPageParts parts;
        parts.confirmLeave = [] { return shopConfirmLeave(); };
        return ShopProductDescPage::open(std::move(args), std::move(parts));
    };
    // Has no parent; the destroyed handler below is what frees it.
    auto* controller = new ShopCatalogEditController(std::move(deps));
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    controller->onInit();
    box->addWidget(new ShopCatalogEditView(controller, ports, page));
    // The visibility check keeps a late result from popping a different page.
    controller->setDone([nav, shownPage](bool wrote) {
        if (shownPage && shownPage->isVisible()) nav->pop(std::any(wrote));
    });
    QPointer<ShopCatalogEditController> edit = controller;
    // Back is held up by unsaved edits alone; leave() then asks before closing.
    new AppBackGuard(page, [edit] { return edit && edit->dirty() && !edit->readOnly(); }, [edit] {
        if (edit) edit->launch(edit->leave());
    });
    // The done callback is cleared first, so nothing still running can pop a page during the
    // shutdown.
    QObject::connect(page, &QObject::destroyed, controller, [controller] {
        controller->setDone({});
        controller->onClose();
        controller->deleteLater();
    });
    // Popped by the back gesture while unchanged: the visit's writes still count.
    return mapTask(nav->pushPlain(QStringLiteral("shoplib_cat_editor"), {}, page, {}), [edit](std::any answer) {
        return overlayResultIsTrue(answer) || (edit && edit->changed());
    });
}

}  // namespace zk
