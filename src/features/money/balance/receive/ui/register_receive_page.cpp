/*
 * Ties the receive page's controller and view to the payReceive route. receiveViewParts() makes
 * the widget factories the view draws with, and registerReceivePage() stores a spec with two
 * closures: the binding builds the controller, and the page builder then finds it and wraps it in
 * a view. Both closures share ownership of deps, so it lives as long as the stored spec.
 */
#include "features/money/balance/receive/ui/register_receive_page.h"

#include "core/controller/base_binding.h"
#include "core/registry.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "services/money/balance/ui/balance_amount_input.h"
#include "services/money/balance/ui/balance_tiles.h"
#include "services/money/balance/ui/pay_method_icon.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_text_field.h"

namespace zk {

// The avatar ports are captured by value, so the caller's object may go away after the call. An
// empty cryptoPane is passed on empty.
ReceiveViewParts receiveViewParts(const ImAvatarPorts& avatars,
                                  std::function<QWidget*(const QString& account)> cryptoPane) {
    ReceiveViewParts parts;
    parts.kindIcon = [](const PayMethodKind& kind) -> QWidget* { return new PayMethodIcon(kind); };
    parts.amountField = [](BalanceAmountFieldArgs a) -> QWidget* {
        // The two argument structs are matched field by field, so a field added to
        // BalanceAmountFieldArgs has no effect until it is copied here too.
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
    parts.avatar = [avatars](const BalancePeer& peer) -> QWidget* {
        ImAvatarSpec spec;
        spec.sn = peer.sn;
        spec.avatar = peer.avatar;
        spec.name = peer.name;
        spec.radius = 20;
        return new ImAvatar(avatars, spec);
    };
    parts.peerTile = [avatars](const BalancePeer& peer) { return makeTransferPeerTile(peer, avatars); };
    parts.cryptoPane = std::move(cryptoPane);
    return parts;
}

void registerReceivePage(std::shared_ptr<const ReceivePageUiDeps> deps) {
    PageSpec spec;
    spec.bindings.push_back(bindController<BalanceReceiveController>(
        [deps] {
            // Works on a copy: the clock and sheet filled in below belong to this one controller,
            // and the shared deps stay unchanged.
            ReceivePageDeps page = deps->page;
            if (deps->currentTime) page.time = deps->currentTime();
            // A sheet opener supplied by the caller wins; this one is only the default.
            if (!page.showAmountSheet) {
                const ReceiveViewParts parts = deps->parts;
                page.showAmountSheet = [parts](BalanceReceiveController& c) {
                    AppFormSheet::present(makeReceiveAmountSheet(c, parts));
                };
            }
            auto c = std::make_unique<BalanceReceiveController>(std::move(page));
            if (deps->appStates) {
                // raw stays valid when the unique_ptr is returned, since only ownership moves. The
                // callback uses it directly, so appStates must stop calling once its context
                // object is destroyed.
                BalanceReceiveController* raw = c.get();
                deps->appStates(raw, [raw](BalanceReceiveController::AppState s) { raw->onAppState(s); });
            }
            return c;
        },
        DepMode::create));
    spec.page = [deps](const RoutePage&, QWidget* parent) -> QWidget* {
        // find() relies on the binding above having registered the controller first.
        return new BalanceReceiveView(find<BalanceReceiveController>(), deps->parts, parent);
    };
    AppPages::setPage(RouteId::payReceive, std::move(spec));
}

}  // namespace zk
