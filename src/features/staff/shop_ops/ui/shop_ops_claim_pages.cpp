/*
 * Builds the console's claim, queue, risk and store history pages and pushes them on the root
 * navigator. Each builder makes an empty holder, a controller from a copy of the deps and a view
 * over that controller, then gives the controller to the holder and starts it. The deps travel as
 * a shared pointer, which the callbacks capture, so a page opened from another one is built from
 * the same deps. The queue opens claim pages this way and the risk page opens history pages.
 */
#include "features/staff/shop_ops/ui/shop_ops_claim_pages.h"

#include "core/ready_task.h"
#include "features/staff/shop_ops/shop_ops_claim_controller.h"
#include "features/staff/shop_ops/shop_ops_qr_controller.h"
#include "features/staff/shop_ops/shop_ops_qr_history_controller.h"
#include "features/staff/shop_ops/shop_ops_risk_close.h"
#include "features/staff/shop_ops/shop_ops_risk_controller.h"
#include "features/staff/shop_ops/ui/shop_ops_claim_sheets.h"
#include "features/staff/shop_ops/ui/shop_ops_claim_view.h"
#include "features/staff/shop_ops/ui/shop_ops_qr_history_view.h"
#include "features/staff/shop_ops/ui/shop_ops_qr_view.h"
#include "features/staff/shop_ops/ui/shop_ops_risk_sheets.h"
#include "features/staff/shop_ops/ui/shop_ops_risk_view.h"
#include "routing/root_navigator.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zk {

namespace shop_ops_claim_pages_detail {

// Works on a copy, as the shared deps are const and serve several pages. Without makeApi the api
// already in base is used.
ShopOpsClaimDeps pageDeps(const ShopOpsClaimPagesDeps& deps) {
    ShopOpsClaimDeps d = deps.base;
    if (deps.makeApi) d.api = deps.makeApi();
    return d;
}

// The holder the navigator shows; the controller lives in it.
QWidget* holder(const char* name) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    return page;
}

}  // namespace shop_ops_claim_pages_detail

// Takes page over in every case: without a navigator it is deleted here, so the caller must not
// touch it afterwards. The navigator's answer is dropped, which leaves a task that tells just when
// the page is done.
QCoro::Task<> pushShopOpsPage(const QString& name, QWidget* page) {
    RootNavigator* nav = rootNavigator();
    if (!nav || !page) {
        delete page;
        return readyTask();
    }
    return mapTask(nav->pushPlain(name, {}, page, {}), [](std::any) {});
}

QWidget* shopOpsClaimPage(std::shared_ptr<const ShopOpsClaimPagesDeps> deps, QString merchantid, QString payid) {
    namespace d = shop_ops_claim_pages_detail;
    QWidget* page = d::holder("shopops_claim_page");
    auto* c = new ShopOpsClaimController(d::pageDeps(*deps), &ShopOpsVerdictSheet::open, std::move(merchantid),
                                         std::move(payid));
    page->layout()->addWidget(new ShopOpsClaimView(*c, page));
    c->setParent(page);  // after the view, so it goes after it
    // Started last: the view subscribes to the controller's revision in its constructor, so
    // changes made by start() already reach it.
    c->start();
    return page;
}

QWidget* shopOpsQrPage(std::shared_ptr<const ShopOpsClaimPagesDeps> deps) {
    namespace d = shop_ops_claim_pages_detail;
    QWidget* page = d::holder("shopops_qr_page");
    // The lambda holds its own share of deps, so they stay alive for as long as the controller can
    // open a claim.
    auto open = [deps](AdminShopQrPending claim) {
        return pushShopOpsPage(QStringLiteral("shop_ops_claim"), shopOpsClaimPage(deps, claim.merchantid, claim.payid));
    };
    auto* c = new ShopOpsQrController(d::pageDeps(*deps), std::move(open));
    page->layout()->addWidget(new ShopOpsQrView(*c, page));
    // Qt deletes children in the order they were added, so the view goes first and never refers to
    // a deleted controller.
    c->setParent(page);
    c->start();
    return page;
}

QWidget* shopOpsQrHistoryPage(std::shared_ptr<const ShopOpsClaimPagesDeps> deps, QString merchantid) {
    namespace d = shop_ops_claim_pages_detail;
    QWidget* page = d::holder("shopops_qr_history_page");
    auto* c = new ShopOpsQrHistoryController(d::pageDeps(*deps), std::move(merchantid));
    page->layout()->addWidget(new ShopOpsQrHistoryView(*c, page));
    c->setParent(page);
    c->start();
    return page;
}

QWidget* shopOpsRiskPage(std::shared_ptr<const ShopOpsClaimPagesDeps> deps) {
    namespace d = shop_ops_claim_pages_detail;
    QWidget* page = d::holder("shopops_risk_page");
    // The filter port may be called when the page is already gone. The pointer is null then, and
    // the port answers with no filter instead of opening a sheet over a deleted widget.
    QPointer<QWidget> context(page);
    ShopOpsRiskController::Ports ports;
    ports.filter = [context](AdminShopRiskFilter current) -> QCoro::Task<std::optional<AdminShopRiskFilter>> {
        if (!context) return readyTask(std::optional<AdminShopRiskFilter>());
        return shopOpsRiskFilterSheet(context.data(), current);
    };
    ports.closeSheet = &ShopOpsRiskCloseSheet::open;
    ports.openOrder = deps->openOrder;
    ports.openHistory = [deps](QString merchantid) {
        return pushShopOpsPage(QStringLiteral("shop_ops_qr_history"), shopOpsQrHistoryPage(deps, std::move(merchantid)));
    };
    auto* c = new ShopOpsRiskController(d::pageDeps(*deps), std::move(ports));
    page->layout()->addWidget(new ShopOpsRiskView(*c, page));
    c->setParent(page);
    c->start();
    return page;
}

}  // namespace zk
