/*
 * Fills the route table with the specs of the balance home and the transfer page. Each spec pairs
 * a binding, which puts a controller into the registry, with a builder, which looks that
 * controller up and wraps a view around it, so the binding has to run first. The closures share
 * ownership of the deps, which therefore live as long as the stored specs. Both views draw through
 * the same set of widget factories, made afresh for each view.
 */
#include "features/money/balance/ui/register_balance_pages.h"

#include "core/controller/base_binding.h"
#include "core/translator.h"
#include "features/money/balance/balance_home_controller.h"
#include "features/money/balance/balance_transfer_controller.h"
#include "features/money/balance/ui/balance_home_view.h"
#include "features/money/balance/ui/balance_transfer_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "services/money/balance/ui/balance_amount_input.h"
#include "services/money/balance/ui/balance_entry_tile.h"
#include "services/money/balance/ui/balance_send_sheet.h"
#include "services/money/balance/ui/balance_tiles.h"
#include "widgets/ui/catalog_grid.h"

namespace zk {

namespace register_balance_pages_detail {

// The avatar factories capture the ports by value, because the view calls them after this function
// and its argument are gone.
BalancePageParts partsOf(const ImAvatarPorts& avatars) {
    BalancePageParts parts;
    parts.assetTile = [](const BalanceAsset& a, const std::optional<BalanceAccount>& account, bool masked,
                         std::function<void()> onTap) -> QWidget* {
        return makeBalanceAssetTile(a, account, masked, std::move(onTap));
    };
    parts.actionGrid = [](const QList<BalanceAction>& actions) -> QWidget* { return makeBalanceActionGrid(actions); };
    parts.entryTile = [](const BalanceEntry& e, const std::optional<BalanceAsset>& asset, bool masked,
                         std::function<void()> onTap) -> QWidget* {
        // An entry whose asset is not known still gets a tile, drawn with a placeholder made from
        // e.asset.
        return new BalanceEntryTile(e, asset.value_or(BalanceAsset::placeholder(e.asset)), masked, std::move(onTap));
    };
    parts.peerTile = [avatars](const BalancePeer& peer, QWidget* trailing) {
        return makeTransferPeerTile(peer, avatars, trailing);
    };
    parts.friendAvatar = [avatars](const Friend& f) -> QWidget* {
        ImAvatarSpec spec;
        spec.sn = f.sn;
        spec.avatar = f.avatar;
        spec.remark = f.remark;
        spec.name = f.name;
        spec.radius = 20;
        return new ImAvatar(avatars, spec);
    };
    // Translates one argument struct into another, field by field. A field added to the amount
    // field's arguments reaches the input only if it is copied here too.
    parts.amountField = [](BalanceAmountFieldArgs a) -> QWidget* {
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
    parts.resultPanel = balanceResultPanelMaker(avatars);
    parts.assetTitle = &balanceAssetTitle;
    return parts;
}

}  // namespace register_balance_pages_detail

void registerBalancePages(std::shared_ptr<const BalancePagesUiDeps> deps) {
    namespace d = register_balance_pages_detail;
    {
        PageSpec spec;
        spec.bindings.push_back(bindController<BalanceHomeController>(
            [deps] { return std::make_unique<BalanceHomeController>(deps->page); }, DepMode::create));
        spec.page = [deps](const RoutePage&, QWidget* parent) -> QWidget* {
            return new BalanceHomeView(find<BalanceHomeController>(), d::partsOf(deps->avatars), parent);
        };
        AppPages::setPage(RouteId::balance, std::move(spec));
    }
    {
        PageSpec spec;
        // The arguments fix the payee when they name one.
        spec.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
            // When the scope already holds a transfer controller the binding stops here, so the
            // arguments are not read again and no second controller is registered.
            Registry& registry = routeRegistry(page);
            if (routeScopeHolds<BalanceTransferController>(registry, {})) return;
            std::optional<BalanceTransferArgs> args;
            // The pointer form of any_cast gives null for an empty or differently typed value
            // instead of throwing. Such a visit leaves args empty.
            if (const auto* given = std::any_cast<BalanceTransferArgs>(&page.arguments)) args = *given;
            // The shared deps are const, so the default confirm sheet goes into a copy made for
            // this visit. A confirm step that was supplied is kept.
            BalancePageDeps pageDeps = deps->page;
            if (!pageDeps.confirm) {
                const ImAvatarPorts avatars = deps->avatars;
                pageDeps.confirm = [avatars](BalanceSendFlow& flow, QPointer<QObject> owner) {
                    return showBalanceSendConfirmSheet(flow, std::move(owner), avatars);
                };
            }
            BaseBinding<BalanceTransferController>(
                [pageDeps, args] { return std::make_unique<BalanceTransferController>(pageDeps, args); },
                DepMode::create)
                .apply(registry);
        }});
        spec.page = [deps](const RoutePage&, QWidget* parent) -> QWidget* {
            return new BalanceTransferView(find<BalanceTransferController>(), d::partsOf(deps->avatars), parent);
        };
        AppPages::setPage(RouteId::balanceTransfer, std::move(spec));
    }
}

}  // namespace zk
