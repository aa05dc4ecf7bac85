/*
 * Fills three route entries, for the method list, adding a bank and adding a QR code, all built
 * alike. A binding puts the page's controller into the route's registry, and the page builder then
 * finds it there and hands it to the view by reference. The binding therefore has to run before
 * the builder.
 */
#include "features/money/balance/paymethod/ui/register_pay_method_pages.h"

#include "core/controller/base_binding.h"
#include "core/util/int_range.h"
#include "features/money/balance/paymethod/pm_add_bank_controller.h"
#include "features/money/balance/paymethod/pm_add_qr_controller.h"
#include "features/money/balance/paymethod/pm_list_controller.h"
#include "features/money/balance/paymethod/ui/pm_add_bank_view.h"
#include "features/money/balance/paymethod/ui/pm_add_qr_view.h"
#include "features/money/balance/paymethod/ui/pm_list_view.h"
#include "routing/app_pages.h"
#include "services/money/balance/pay_method_kind.h"
#include "services/money/balance/ui/balance_entry_tile.h"
#include "services/money/balance/ui/pay_method_icon.h"
#include "routing/route_binding.h"

namespace zk {

// The closures that use deps each hold a shared pointer to it, so it lives as long as the stored
// route entries do, whatever the caller does with its own copy.
void registerPayMethodPages(std::shared_ptr<const PayMethodPageDeps> deps) {
    PageSpec list;
    list.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // When the scope already holds the controller, the binding leaves it alone, so applying it
        // again neither replaces the controller nor loses its state.
        if (routeScopeHolds<PmListController>(registry, {})) return;
        // The pointer form of any_cast gives null for a missing or differently typed argument
        // instead of throwing. Only the exact string "bank" turns on the cards-only mode; "Bank"
        // or no argument opens the full list.
        const auto* arg = std::any_cast<QString>(&page.arguments);
        const bool bankOnly = arg && *arg == QLatin1String("bank");
        BaseBinding<PmListController>([deps, bankOnly] { return std::make_unique<PmListController>(*deps, bankOnly); },
                                      DepMode::create)
            .apply(registry);
    }});
    list.page = [deps](const RoutePage& page, QWidget* parent) -> QWidget* {
        PmListParts parts;
        parts.icon = [](const BalancePayMethod& m) -> QWidget* {
            // Created without a parent, because the row that asks for the icon adopts it through
            // its layout.
            return new PayMethodIcon(m.bank() ? PayMethodKind::bank(m.logo(), m.bankName) : PayMethodKind::qr(saturatedInt(m.qrKind)));
        };
        parts.time = &balanceEntryTime;
        // The dictionary getter is optional; the view accepts null and then skips the
        // subscription.
        return new PmListView(page.registry->find<PmListController>(), deps->dict ? deps->dict() : nullptr,
                              std::move(parts), parent);
    };
    AppPages::setPage(RouteId::balanceMethods, std::move(list));

    PageSpec bank;
    bank.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<PmAddBankController>(registry, {})) return;
        // The holder is read from the arguments now and captured by value, so the factory does not
        // depend on page still existing when it runs.
        const QString holder = pmHolderOf(page.arguments);
        BaseBinding<PmAddBankController>(
            [deps, holder] { return std::make_unique<PmAddBankController>(*deps, &pickBalanceBank, holder); },
            DepMode::create)
            .apply(registry);
    }});
    bank.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new PmAddBankView(page.registry->find<PmAddBankController>(), parent);
    };
    AppPages::setPage(RouteId::balanceMethodsBank, std::move(bank));

    PageSpec qr;
    qr.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<PmAddQrController>(registry, {})) return;
        const QString holder = pmHolderOf(page.arguments);
        BaseBinding<PmAddQrController>([deps, holder] { return std::make_unique<PmAddQrController>(*deps, holder); },
                                       DepMode::create)
            .apply(registry);
    }});
    qr.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new PmAddQrView(page.registry->find<PmAddQrController>(), parent);
    };
    AppPages::setPage(RouteId::balanceMethodsQr, std::move(qr));
}

}  // namespace zk
