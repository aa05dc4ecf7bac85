/*
 * Wires the broadcast list and detail pages together. Both builders follow the same path: a holder
 * widget with an empty layout is made, the controller gets its ports as callbacks, the view is
 * built on that controller, and start() runs last, once the view is in place. The ports hand the
 * controllers their API, navigation, dialogs and snackbars. Opening a broadcast from the list
 * pushes the page that the second builder makes.
 */
#include "features/staff/shop_bcast/ui/shop_bcast_pages.h"

#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/ready_task.h"
#include "core/controller/dialogs.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/staff/shop_bcast/shop_bcast_detail_controller.h"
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

}  // namespace shop_bcast_pages_detail

QWidget* shopBcastListPage(std::shared_ptr<const ShopBcastPagesDeps> deps) {
    namespace d = shop_bcast_pages_detail;
    QWidget* page = d::holder("bcast_list_page");
    ShopBcastListPorts ports;
    ports.api = deps->api;
    ports.link = deps->link;
    ports.afterFrame = [](std::function<void()> run) { BaseController::afterFrame(std::move(run)); };
    // Captures deps by shared pointer, so a detail page can still be built long after this
    // function has returned. The task handed back is the push itself, which ends when the detail
    // page is closed.
    ports.openDetail = [deps](QString id, BcastMeta meta) {
        return pushShopBcastPage(QStringLiteral("shop_bcast_detail"), shopBcastDetailPage(deps, std::move(id), std::move(meta)));
    };
    ports.openEditor = [](BcastMeta) { return readyTask(); };
    auto* c = new ShopBcastListController(std::move(ports));
    page->layout()->addWidget(new ShopBcastListView(*c, page));
    c->setParent(page);  // after the view, so it goes after it
    c->start();
    return page;
}

QWidget* shopBcastDetailPage(std::shared_ptr<const ShopBcastPagesDeps> deps, QString bcastid, BcastMeta meta) {
    namespace d = shop_bcast_pages_detail;
    QWidget* page = d::holder("bcast_detail_page");
    ShopBcastDetailPorts ports;
    ports.api = deps->api;
    // The three strings are translation keys, turned into text only when the dialog is asked for.
    // Confirmations asked through this port carry the danger look.
    ports.confirm = [](QString title, QString text, QString ok) {
        ConfirmDialogArgs a;
        a.title = zk::tr(title);
        a.content = zk::tr(text);
        a.confirmText = zk::tr(ok);
        a.danger = true;
        return confirmDialog(std::move(a));
    };
    ports.overCap = [](BcastDetail detail, qint64 max) { return ShopBcastOverSheet::ask(detail, max); };
    ports.openEditor = [](BcastMeta, BcastDetail, bool) { return readyTask(); };
    ports.openFlow = deps->openFlow;
    ports.toast = [](QString key) { SnackbarUtil::say(zk::tr(key), MessageType::success); };
    auto* c = new ShopBcastDetailController(std::move(ports), std::move(bcastid), std::move(meta));
    page->layout()->addWidget(new ShopBcastDetailView(*c, page));
    // Qt deletes children in the order they were added, so the view goes first and cannot outlive
    // the controller it was given by reference.
    c->setParent(page);
    c->start();
    return page;
}

}  // namespace zk
