/*
 * Builds the broadcast pages and wires each controller to the app around it. Each builder makes a
 * bare holder widget, fills a ports struct with callbacks such as navigation, dialogs and toasts,
 * creates the controller, puts the view over it into the holder and then hands the controller to
 * the holder. The builders call one another through these ports: the list opens the detail and the
 * editor, the detail opens the editor, and the editor opens the store picker. The shared deps
 * object is copied into the callbacks, so it lives as long as a page that may still push another.
 */
#include "features/staff/shop_bcast/ui/register_shop_bcast_pages.h"

#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/ready_task.h"
#include "core/controller/dialogs.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/staff/shop_bcast/shop_bcast_detail_controller.h"
#include "features/staff/shop_bcast/shop_bcast_edit_controller.h"
#include "features/staff/shop_bcast/shop_bcast_store_pick_controller.h"
#include "features/staff/shop_bcast/ui/shop_bcast_store_pick_view.h"
#include "repositories/staff/shop_admin/shop_store_admin_api.h"
#include "features/staff/shop_bcast/ui/shop_bcast_edit_view.h"
#include "routing/navigation.h"
#include "services/staff/shop_bcast/ui/bcast_param_widgets.h"
#include "widgets/ui/date_time_wheel_sheet.h"
#include "routing/root_navigator.h"
#include "features/staff/shop_bcast/shop_bcast_list_controller.h"
#include "features/staff/shop_bcast/ui/shop_bcast_detail_view.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "features/staff/shop_bcast/ui/shop_bcast_list_view.h"
#include "features/staff/shop_bcast/ui/shop_bcast_parts.h"

#include <QVBoxLayout>
#include <QWidget>

namespace zk {

namespace shop_bcast_pages_detail {

// The holder the navigator shows; the controller lives in it.
QWidget* holder(const char* name) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    return page;
}

// The confirm port shared by the editor and the detail page. The question carries translation
// keys, looked up only when it is asked, and it is shown in the danger style whatever it is about.
QCoro::Task<bool> ask(ShopBcastQuestion q) {
    ConfirmDialogArgs a;
    a.title = zk::tr(q.titleKey);
    a.content = zk::tr(q.textKey);
    a.confirmText = zk::tr(q.okKey);
    a.danger = true;
    return confirmDialog(std::move(a));
}

}  // namespace shop_bcast_pages_detail

QWidget* shopBcastListPage(std::shared_ptr<const ShopBcastPagesDeps> deps) {
    namespace d = shop_bcast_pages_detail;
    QWidget* page = d::holder("bcast_list_page");
    ShopBcastListPorts ports;
    ports.api = deps->api;
    ports.link = deps->link;
    ports.afterFrame = [](std::function<void()> run) { BaseController::afterFrame(std::move(run)); };
    // The pushed page's task goes back to the controller, and deps is captured by value because
    // the callback runs after this function has returned.
    ports.openDetail = [deps](QString id, BcastMeta meta) {
        return pushShopBcastPage(QStringLiteral("shop_bcast_detail"), shopBcastDetailPage(deps, std::move(id), std::move(meta)));
    };
    ports.openEditor = [deps](BcastMeta meta) {
        return pushShopBcastPage(QStringLiteral("shop_bcast_edit"), shopBcastEditPage(deps, std::move(meta), std::nullopt, false));
    };
    auto* c = new ShopBcastListController(std::move(ports));
    page->layout()->addWidget(new ShopBcastListView(*c, page));
    c->setParent(page);  // after the view, so it goes after it
    c->start();
    return page;
}

QWidget* shopBcastEditPage(std::shared_ptr<const ShopBcastPagesDeps> deps, BcastMeta meta,
                           std::optional<BcastDetail> detail, bool copy) {
    namespace d = shop_bcast_pages_detail;
    QWidget* page = d::holder("bcast_edit_page");
    ShopBcastEditPorts ports;
    ports.api = deps->api;
    ports.time = deps->time;
    ports.pollMs = 3000;
    ports.uiLocale = presentLanguageCode();
    ports.confirm = &shop_bcast_pages_detail::ask;
    ports.toast = [](QString key) { SnackbarUtil::say(zk::tr(key), MessageType::success); };
    // The pop carries the submitted flag as a std::any holding a bool, so whoever reads the result
    // must cast to exactly bool.
    ports.close = [](bool submitted) {
        if (RootNavigator* nav = rootNavigator()) nav->pop(std::any(submitted));
    };
    ports.wheel = [](WheelSheetArgs args) { return showDateTimeWheel(std::move(args)); };
    ports.pickStores = [deps](QString title, bool multiple, int max, QList<BcastPickedStore> values) {
        return pickBcastStores(deps, std::move(title), multiple, max, std::move(values));
    };
    auto* c = new ShopBcastEditController(std::move(ports), std::move(meta), std::move(detail), copy);
    // The view gets a reference to the controller, so the controller must exist first but be
    // parented last: QObject deletes children in the order they were added, and the view has to go
    // while its controller is still alive.
    page->layout()->addWidget(new ShopBcastEditView(*c, &bcastParamWidgets, page));
    c->setParent(page);
    return page;
}

QCoro::Task<std::optional<QList<BcastPickedStore>>> pickBcastStores(std::shared_ptr<const ShopBcastPagesDeps> deps, QString title,
                                                                    bool multiple, int max, QList<BcastPickedStore> values) {
    namespace d = shop_bcast_pages_detail;
    QWidget* page = d::holder("bcast_store_pick_page");
    // Shared by the close port and the final mapping. It starts as an empty optional, so a page
    // left without a call to close yields no answer, which differs from an empty list handed to
    // close.
    auto result = std::make_shared<std::optional<QList<BcastPickedStore>>>();
    // Two levels of pointer let the list port, copied or not, fill in one client that later
    // searches reuse.
    auto client = std::make_shared<std::shared_ptr<ShopStoreAdminApi>>();
    ShopBcastStorePickPorts ports;
    // The picker's own client, made on its first search.
    ports.list = [client, deps](QString keyword) {
        if (!*client) *client = deps->storeApi ? deps->storeApi() : std::make_shared<ShopStoreAdminApi>(nullptr);
        return (*client)->list(ShopStoreFilter{}, std::move(keyword));
    };
    ports.close = [result](std::optional<QList<BcastPickedStore>> picked) {
        *result = std::move(picked);
        // The answer is stored above before the pop, since the pop itself carries nothing and the
        // awaiting side reads result once the page is gone.
        if (RootNavigator* nav = rootNavigator()) nav->pop({});
    };
    auto* c = new ShopBcastStorePickController(std::move(ports), std::move(title), std::move(values), multiple, max);
    page->layout()->addWidget(new ShopBcastStorePickView(*c, page));
    c->setParent(page);
    c->start();
    return mapTask(pushShopBcastPage(QStringLiteral("shop_bcast_store_pick"), page), [result] { return *result; });
}

QWidget* shopBcastDetailPage(std::shared_ptr<const ShopBcastPagesDeps> deps, QString bcastid, BcastMeta meta) {
    namespace d = shop_bcast_pages_detail;
    QWidget* page = d::holder("bcast_detail_page");
    ShopBcastDetailPorts ports;
    ports.api = deps->api;
    ports.confirm = &shop_bcast_pages_detail::ask;
    ports.overCap = [](BcastDetail detail, qint64 max) { return ShopBcastOverSheet::ask(detail, max); };
    // The inner meta hides the page's own parameter: the editor opens with the meta the controller
    // hands over, not the one this page was built with.
    ports.openEditor = [deps](BcastMeta meta, BcastDetail detail, bool copy) {
        return pushShopBcastPage(QStringLiteral("shop_bcast_edit"), shopBcastEditPage(deps, std::move(meta), std::move(detail), copy));
    };
    ports.openFlow = deps->openFlow;
    ports.toast = [](QString key) { SnackbarUtil::say(zk::tr(key), MessageType::success); };
    auto* c = new ShopBcastDetailController(std::move(ports), std::move(bcastid), std::move(meta));
    page->layout()->addWidget(new ShopBcastDetailView(*c, page));
    c->setParent(page);
    c->start();
    return page;
}

}  // namespace zk
