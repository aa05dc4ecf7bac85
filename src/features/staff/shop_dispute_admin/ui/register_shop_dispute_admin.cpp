/*
 * Connects the dispute queue's route to its controller and view. The route's binding builds the
 * queue controller and gives it callbacks for the client, the filter sheet and the dispute page.
 * When a row is opened, the queue waits on the task from openDispute(), which ends when the pushed
 * page does, and then reloads. The callbacks capture the shared deps by value, which keeps them
 * alive after registration returns.
 */
#include "features/staff/shop_dispute_admin/ui/register_shop_dispute_admin.h"

#include "core/controller/base_binding.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "features/staff/shop_dispute_admin/shop_dispute_judge_controller.h"
#include "features/staff/shop_dispute_admin/shop_dispute_page_controller.h"
#include "features/staff/shop_dispute_admin/shop_dispute_queue_controller.h"
#include "features/staff/shop_dispute_admin/ui/shop_dispute_judge_sheet.h"
#include "features/staff/shop_dispute_admin/ui/shop_dispute_page_view.h"
#include "features/staff/shop_dispute_admin/ui/shop_dispute_queue_view.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zk {

namespace register_shop_dispute_admin_detail {

// True when the sheet closed after the dispute changed; the sheet takes the controller.
QCoro::Task<bool> judgeSheet(ShopDisputeJudgeController* controller) { return openShopDisputeJudgeSheet(controller); }

// Asks whose disputes to list. The queue controller compares the answer with its present flag, so
// nothing here changes the queue itself.
QCoro::Task<std::optional<bool>> mineFilter(bool mine) {
    AppFilterBuilder<bool> build = [](QWidget*, const bool& draft, std::function<void(bool)> update) {
        AppFilterChoice<bool>::Args a;
        a.title = zk::tr(QStringLiteral("admin_shopd_filter_who"));
        a.options = {{false, zk::tr(QStringLiteral("admin_shopd_filter_all"))},
                     {true, zk::tr(QStringLiteral("admin_shopd_filter_mine"))}};
        a.keyPrefix = QStringLiteral("admin_shopd_filter_mine_");
        a.first = true;
        a.value = draft;
        // update is copied into the callback because the builder's parameter is gone by the time
        // an option is chosen.
        a.onSelect = [update](bool on) { update(on); };
        QList<QWidget*> groups{new AppFilterChoice<bool>(std::move(a))};
        return groups;
    };
    // No context: the app window's overlay.
    return showAppFilterSheet<bool>(nullptr, std::move(build), QStringLiteral("admin_shopd_filter"), false, mine);
}

// Pushes the dispute page above the shells; done when it closes.
QCoro::Task<> openDispute(std::shared_ptr<ShopDisputeAdminPagesDeps> deps, ShopDisputeQueueItem row,
                          std::shared_ptr<AdminShopDisputeApi> api) {
    RootNavigator* nav = rootNavigator();
    // Without a navigator the task is already done, so the waiting queue goes straight on to its
    // reload.
    if (!nav) return readyTask();
    // confirm is left unset, so the claim's question goes through the window's dialogs.
    ShopDisputePageDeps pageDeps;
    pageDeps.api = std::move(api);
    pageDeps.judge = &judgeSheet;
    pageDeps.openReview = deps->openReview;
    // The holder is the parent of the controller and, through its layout, of the view, so deleting
    // it takes both along.
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("admin_shopd_dispute"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* controller = new ShopDisputePageController(std::move(pageDeps), std::move(row), holder);
    // The navigator is looked up when the callback runs, not captured, so one that is gone by then
    // is simply skipped.
    column->addWidget(new ShopDisputePageView(controller, [] {
        if (RootNavigator* n = rootNavigator()) n->pop();
    }));
    // No binding creates this controller, so its onInit() and onClose() are called by hand.
    // onInit() starts the first load.
    controller->onInit();
    // The holder may already be deleted, and the controller with it, when the push ends. The
    // guarded pointer then skips onClose().
    QPointer<ShopDisputePageController> c = controller;
    return mapTask(nav->pushPlain(QStringLiteral("admin_shopd_dispute"), {}, holder, {}), [c](std::any) {
        if (c) c->onClose();
    });
}

}  // namespace register_shop_dispute_admin_detail

void registerShopDisputeAdminPage(std::shared_ptr<ShopDisputeAdminPagesDeps> deps) {
    namespace d = register_shop_dispute_admin_detail;
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // If the binding is applied again within the same scope, the present controller stays,
        // with its tab, rows and cursor.
        if (routeScopeHolds<ShopDisputeQueueController>(registry, {})) return;
        BaseBinding<ShopDisputeQueueController>(
            [deps] {
                ShopDisputeQueueDeps queue;
                queue.makeApi = deps->makeApi;
                queue.open = [deps](ShopDisputeQueueItem row, std::shared_ptr<AdminShopDisputeApi> api) {
                    return d::openDispute(deps, std::move(row), std::move(api));
                };
                queue.filter = &d::mineFilter;
                return std::make_unique<ShopDisputeQueueController>(std::move(queue));
            },
            DepMode::create)
            .apply(registry);
    }});
    // The binding above must have run before the page is built, since the view takes its
    // controller from the same registry.
    spec.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new ShopDisputeQueueView(&page.registry->find<ShopDisputeQueueController>(), parent);
    };
    AppPages::setPage(RouteId::adminShopDispute, std::move(spec));
}

}  // namespace zk
