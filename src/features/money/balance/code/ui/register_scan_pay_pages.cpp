/*
 * Registers the collect and pay-to routes. Each binding reads the resolved code from the route's
 * argument and creates its controller in the route's registry unless the scope already holds one;
 * each page then finds that controller and gives it to a view. partsOf supplies both views with
 * the same rows, fields and bars, so the two pages draw alike. Sheets and navigation are reached
 * through callbacks that the bindings and pages fill from deps.
 */
#include "features/money/balance/code/ui/register_scan_pay_pages.h"

#include "core/controller/base_binding.h"
#include "features/money/balance/code/collect_controller.h"
#include "features/money/balance/code/pay_to_controller.h"
#include "features/money/balance/code/ui/collect_view.h"
#include "features/money/balance/code/ui/pay_to_view.h"
#include "features/money/balance/receive/ui/off_platform_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "services/money/balance/ui/balance_payee_remark.h"
#include "services/money/balance/ui/balance_amount_input.h"
#include "services/money/balance/ui/balance_send_sheet.h"
#include "services/money/balance/ui/balance_tiles.h"
#include "services/money/balance/ui/pay_method_icon.h"
#include "services/money/balance/ui/pay_method_sheet.h"

#include <QLabel>

namespace zk {

namespace register_scan_pay_pages_detail {

// Gathers the widget makers both views take. The lambdas run after this call has returned, so
// those that draw avatars hold their own copy of the ports.
PayViewParts partsOf(const ImAvatarPorts& avatars) {
    PayViewParts parts;
    parts.balance.peerTile = [avatars](const BalancePeer& peer, QWidget* trailing) {
        return makeTransferPeerTile(peer, avatars, trailing);
    };
    parts.balance.payeeRemark = [](const QString& remark, const QString& key) { return makeBalancePayeeRemark(remark, key); };
    // Carries the view's argument struct over to the input's own, member by member. A member added
    // to the view's struct has no effect until it is also copied here.
    parts.balance.amountField = [](BalanceAmountFieldArgs a) -> QWidget* {
        BalanceAmountInputArgs args;
        args.controller = a.controller;
        args.decimals = a.decimals;
        args.label = a.label;
        args.error = a.error;
        args.enabled = a.enabled;
        args.onChanged = std::move(a.onChanged);
        args.key = a.key;
        return makeBalanceAmountInput(std::move(args));
    };
    parts.balance.resultPanel = balanceResultPanelMaker(avatars, QStringLiteral("balance_pay_done"));
    parts.kindIcon = [](const PayMethodKind& kind) -> QWidget* { return new PayMethodIcon(kind); };
    // The bar is made without a parent, so the view has to place it; anyUsable decides whether it
    // presents itself as having choices.
    parts.sourceBar = [](const QString& key, const std::optional<PaySource>& source, bool anyUsable,
                         std::function<void()> onTap) -> QWidget* {
        PayMethodBarArgs bar;
        bar.source = source;
        bar.keyPrefix = key;
        bar.hasChoices = anyUsable;
        bar.onTap = std::move(onTap);
        bar.framed = true;
        return new PayMethodBar(std::move(bar));
    };
    parts.optionTile = [](const BalancePayOption& option, std::function<void()> onTap) {
        return makeBalancePayOptionTile(option, std::move(onTap));
    };
    parts.offPlatformNotice = [] { return makeOffPlatformNotice(); };
    return parts;
}

// The pointer form of any_cast gives null where the reference form would throw, so an empty
// argument or one of another type becomes none. The type must match exactly: a QString where
// BalanceResolvedPaycode is wanted yields none, with no conversion tried.
template <typename T>
std::optional<T> argOf(const std::any& argument) {
    if (const auto* given = std::any_cast<T>(&argument)) return *given;
    return std::nullopt;
}

}  // namespace register_scan_pay_pages_detail

void registerScanPayPages(std::shared_ptr<const ScanPayPagesDeps> deps) {
    namespace d = register_scan_pay_pages_detail;
    {
        PageSpec spec;
        spec.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
            Registry& registry = routeRegistry(page);
            // Returns before the argument is read, so a controller the scope already holds keeps
            // its state and the code it was made with.
            if (routeScopeHolds<CollectController>(registry, {})) return;
            // Copied out of the page, which is only lent to this call, so the factory holds the
            // code itself. None is passed on as none, and the controller is still made.
            const auto code = d::argOf<BalanceResolvedPaycode>(page.arguments);
            BaseBinding<CollectController>(
                [deps, code] {
                    CollectDeps c{deps->page.api()};
                    c.code = code;
                    // time is a callback here, asked when the controller is made; if unset, the
                    // system's clock is used.
                    c.time = deps->time ? deps->time() : TimeSource::system();
                    c.walletOn = deps->walletOn;
                    c.askDanger = deps->askDanger;
                    c.networkOf = deps->networkOf;
                    c.failToast = deps->failToast;
                    c.logLine = deps->logLine;
                    return std::make_unique<CollectController>(std::move(c));
                },
                DepMode::create)
                .apply(registry);
        }});
        spec.page = [deps](const RoutePage& page, QWidget* parent) -> QWidget* {
            CollectViewNav nav;
            const BalancePageDeps& p = deps->page;
            // Although p is a reference, capturing it by value copies the whole BalancePageDeps,
            // so each handler stands on its own. An unset callback makes the tap do nothing.
            nav.back = [p] {
                if (p.back) p.back(RouteId::home);
            };
            nav.openTxn = [p](QString txnid) {
                if (p.replace) p.replace(RouteId::balanceTxn, std::move(txnid));
            };
            nav.openWallet = [p] {
                if (p.open) p.open(RouteId::mainWallet, {});
            };
            // Only looks the controller up, so the binding above must have run for this page
            // first.
            return new CollectView(page.registry->find<CollectController>(), d::partsOf(deps->avatars), std::move(nav),
                                   parent);
        };
        AppPages::setPage(RouteId::balanceCollect, std::move(spec));
    }
    {
        PageSpec spec;
        // Takes the same steps as the collect route but expects a BalanceResolvedReceive; the
        // collect page's BalanceResolvedPaycode would come out as none here.
        spec.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
            Registry& registry = routeRegistry(page);
            if (routeScopeHolds<PayToController>(registry, {})) return;
            const auto code = d::argOf<BalanceResolvedReceive>(page.arguments);
            BaseBinding<PayToController>(
                [deps, code] {
                    PayToDeps c{deps->page.api()};
                    c.code = code;
                    c.walletOn = deps->walletOn;
                    c.cryptoAssets = deps->cryptoAssets;
                    c.openCryptoTransfer = deps->openCryptoTransfer;
                    // Passed on as it is, so an unset replace reaches the controller empty,
                    // whereas nav.back below wraps its callback in a check.
                    c.sendNav = deps->page.replace;
                    c.logLine = deps->logLine;
                    const ImAvatarPorts avatars = deps->avatars;
                    // Bundles what the off-platform step needs. The lambda below keeps it by
                    // value, so it can be used again for each option opened.
                    OffPlatformDeps off;
                    off.copy = deps->copy;
                    off.done = deps->done;
                    off.peerTile = [avatars](const BalancePeer& peer) { return makeTransferPeerTile(peer, avatars); };
                    // The call inside is to the free function openOffPlatform, not to this member
                    // of the same name.
                    c.openOffPlatform = [off](BalancePayOption option, BalancePeer payee) {
                        return openOffPlatform(std::move(option), std::move(payee), off);
                    };
                    // The flow comes by reference and the owner as a QPointer, which turns null
                    // once the owner is destroyed.
                    c.showConfirm = [avatars](BalanceSendFlow& flow, QPointer<QObject> owner) {
                        return showBalanceSendConfirmSheet(flow, std::move(owner), avatars);
                    };
                    // Everything is read from the page when the picker opens, so it shows the
                    // sources and the choice of that moment. The page also supplies the payee and
                    // the key for crypto being off, which is a fixed text in the pay code and
                    // pending pickers.
                    c.pickMethod = [](PayToController& page) {
                        PayMethodSheetArgs args;
                        args.cryptoOffKey = page.cryptoOffKey();
                        args.current = page.chosenSource().get();
                        args.sources = page.sources();
                        args.payee = page.payee();
                        args.walletOn = page.walletOn();
                        return PayMethodSheet::show(std::move(args));
                    };
                    return std::make_unique<PayToController>(std::move(c));
                },
                DepMode::create)
                .apply(registry);
        }});
        spec.page = [deps](const RoutePage& page, QWidget* parent) -> QWidget* {
            PayToViewNav nav;
            const BalancePageDeps& p = deps->page;
            nav.back = [p] {
                if (p.back) p.back(RouteId::home);
            };
            return new PayToView(page.registry->find<PayToController>(), d::partsOf(deps->avatars), std::move(nav), parent);
        };
        AppPages::setPage(RouteId::balancePayTo, std::move(spec));
    }
}

}  // namespace zk
