/*
 * Binds three staff balance pages to their routes and builds three more that are pushed on the
 * root navigator without one. Each route gets a binding that puts a controller into the route's
 * registry and a page function that finds it there, so the binding has to run before the page is
 * made. A pushed page gets a controller of its own, released when the page is destroyed. The
 * bindings and the returned opener share ownership of the deps, while the bank opener stored
 * inside the deps refers to them weakly.
 */
#include "features/staff/balance_admin/ui/register_balance_admin_pages.h"

#include "core/controller/base_binding.h"
#include "features/staff/balance_admin/account_query_controller.h"
#include "features/staff/balance_admin/bank_catalogue_controller.h"
#include "features/staff/balance_admin/ui/bank_catalogue_views.h"
#include "features/staff/balance_admin/recon_list_controller.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "widgets/ui/overlay/overlay_answer.h"

#include <QVBoxLayout>

namespace zk {

namespace register_balance_admin_pages_detail {

// The controller has no parent, so the page's destroyed signal is what releases it. Without a
// navigator the call ends before anything is allocated.
void pushDetail(QString runid, AdminBalanceApi api) {
    RootNavigator* nav = rootNavigator();
    if (!nav) return;
    auto* controller = new ReconDetailController(std::move(runid), std::move(api));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("bal_recon_detail_page"));
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    controller->onInit();
    box->addWidget(new ReconDetailView(*controller, [nav] { nav->pop(); }, page));
    // The controller outlives its view by one turn: closed first, freed later.
    QObject::connect(page, &QObject::destroyed, controller, [controller] {
        controller->onClose();
        controller->deleteLater();
    });
    showPlainPage(*nav, QStringLiteral("bal_recon_detail"), page);
}

// Not a coroutine itself: the page is built and pushed during the call, and the returned task only
// carries the answer. The deps are dereferenced unchecked, so they must not be null.
QCoro::Task<std::optional<bool>> openQrKind(std::shared_ptr<BalanceAdminDeps> deps, qint64 itemid, QString name) {
    RootNavigator* nav = rootNavigator();
    if (!nav) return overlayNoAnswer<std::optional<bool>>();
    auto* controller = new QrKindAttrController(*deps, itemid, std::move(name));
    // A result of false is popped as a filled any holding false, no result as an empty any, so the
    // two stay distinct.
    controller->onDone = [nav](std::optional<bool> result) { nav->pop(result ? std::any(*result) : std::any()); };
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("bal_qr_page"));
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    controller->onInit();
    box->addWidget(new QrKindAttrView(*controller, page));
    QObject::connect(page, &QObject::destroyed, controller, [controller] {
        // Emptied before onClose, so that nothing run while closing can pop the navigator again
        // for a page that is already going.
        controller->onDone = {};
        controller->onClose();
        controller->deleteLater();
    });
    // The page answers as an overlay entry does: the value it was closed with.
    return overlayAnswerAs<bool>(nav->pushPlain(QStringLiteral("bal_qr_kind_attr"), {}, page, {}));
}

QCoro::Task<> openBank(std::shared_ptr<BalanceAdminDeps> deps, std::optional<AdminBank> bank, AdminBalanceApi api,
                       QString country) {
    RootNavigator* nav = rootNavigator();
    // The deps are null here when the weak pointer in the stored opener could no longer be locked.
    if (!nav || !deps) return overlayNoAnswer();
    auto* controller = new BankEditController(*deps, std::move(bank), std::move(api), std::move(country));
    // The flag goes to the navigator with the pop; the task returned below has no value, so its
    // caller learns only that the page closed.
    controller->onDone = [nav](bool changed) { nav->pop(std::any(changed)); };
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("bal_bank_edit_page"));
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    controller->onInit();
    box->addWidget(new BankEditView(*controller, page));
    QObject::connect(page, &QObject::destroyed, controller, [controller] {
        controller->onDone = {};
        controller->onClose();
        controller->deleteLater();
    });
    return overlayClosed(nav->pushPlain(QStringLiteral("bal_bank_edit"), {}, page, {}));
}

}  // namespace register_balance_admin_pages_detail

// The deps must not be null. Openers already set in them are kept, and only empty ones get the
// pages above.
QrKindAttrOpener registerBalanceAdminPages(std::shared_ptr<BalanceAdminDeps> deps, BalanceAdminParts parts) {
    namespace d = register_balance_admin_pages_detail;
    if (!deps->openDetail) deps->openDetail = &d::pushDetail;
    if (!deps->openBank) {
        std::weak_ptr<BalanceAdminDeps> weak = deps;
        // Weak: the deps hold this opener themselves.
        deps->openBank = [weak](std::optional<AdminBank> bank, AdminBalanceApi api, QString country) {
            return d::openBank(weak.lock(), std::move(bank), std::move(api), std::move(country));
        };
    }

    PageSpec banks;
    banks.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A registry that already holds the controller keeps it, along with the state it has
        // gathered.
        if (routeScopeHolds<BankListController>(registry, {})) return;
        BaseBinding<BankListController>([deps] { return std::make_unique<BankListController>(*deps); },
                                        DepMode::create)
            .apply(registry);
    }});
    banks.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        // Relies on the binding above having registered the controller; the view stores a
        // reference to it, not ownership.
        return new BankListView(page.registry->find<BankListController>(), parent);
    };
    AppPages::setPage(RouteId::adminBalanceBanks, std::move(banks));

    PageSpec recon;
    recon.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<ReconListController>(registry, {})) return;
        BaseBinding<ReconListController>([deps] { return std::make_unique<ReconListController>(*deps); },
                                         DepMode::create)
            .apply(registry);
    }});
    recon.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new ReconListView(page.registry->find<ReconListController>(), parent);
    };
    AppPages::setPage(RouteId::adminBalanceRecon, std::move(recon));

    PageSpec account;
    account.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<AccountQueryController>(registry, {})) return;
        BaseBinding<AccountQueryController>([deps] { return std::make_unique<AccountQueryController>(*deps); },
                                            DepMode::create)
            .apply(registry);
    }});
    // The parts are captured by copy, because the page is built after this function has returned.
    account.page = [parts](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new AccountQueryView(page.registry->find<AccountQueryController>(), parts, parent);
    };
    AppPages::setPage(RouteId::adminBalanceAccount, std::move(account));
    // Shares ownership, so the deps live at least as long as the opener does.
    return [deps](qint64 itemid, QString name) { return d::openQrKind(deps, itemid, std::move(name)); };
}

}  // namespace zk
