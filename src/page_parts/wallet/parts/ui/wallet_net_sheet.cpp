/*
 * Builds the net picker from choice tiles and the badge that names the current net. Tapping a tile
 * finishes the sheet with that tile's net, and showWalletNetSheet hands this value to its caller
 * as a task. Nothing here stores or switches the net; the caller acts on the answer.
 */
#include "page_parts/wallet/parts/ui/wallet_net_sheet.h"

#include "core/translator.h"
#include "page_parts/wallet/parts/ui/wallet_choice_tile.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/overlay/overlay_answer.h"

#include <QPointer>

#include <any>
#include <memory>

namespace zk {

// Any value other than testnet gets the mainnet label.
QString walletNetLabel(WalletNet net) {
    return zk::tr(net == WalletNet::testnet ? QStringLiteral("wallet_net_testnet") : QStringLiteral("wallet_net_mainnet"));
}

AppFormSheet* walletNetSheet(WalletNet net, std::optional<bool> testnetOpen) {
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("wallet_net_title"));
    // The tiles are made before the sheet, so their handlers share this holder, which is filled in
    // once the sheet exists. The QPointer inside turns null when the sheet is destroyed, and a
    // late tap then does nothing.
    auto sheet = std::make_shared<QPointer<AppFormSheet>>();
    for (const WalletNet n : {WalletNet::mainnet, WalletNet::testnet}) {
        // The net being viewed stays pickable even once the server stops offering it.
        const bool enabled = n == WalletNet::mainnet || testnetOpen.value_or(false) || n == net;
        const QString wire = walletNetText(n);
        // For a testnet entry that cannot be picked, the text tells two cases apart: testnetOpen
        // none gives wallet_net_unknown, false gives wallet_net_unavailable. While the testnet is
        // being viewed it has its normal description in both cases.
        QString subtitle;
        if (enabled)
            subtitle = zk::tr(n == WalletNet::testnet ? QStringLiteral("wallet_net_testnet_desc") : QStringLiteral("wallet_net_mainnet_desc"));
        else
            subtitle = zk::tr(testnetOpen ? QStringLiteral("wallet_net_unavailable") : QStringLiteral("wallet_net_unknown"));
        WalletChoiceTileArgs tile;
        tile.title = walletNetLabel(n);
        tile.subtitle = walletTileSubtitle(subtitle);
        tile.subtitle->setObjectName(QStringLiteral("wallet_net_") + wire + QStringLiteral("_desc"));
        tile.selected = n == net;
        // This flag only dims the tile, which would still run an action; what blocks the pick is
        // leaving onTap empty below.
        tile.disabled = !enabled;
        tile.key = QStringLiteral("wallet_net_") + wire;
        if (enabled)
            tile.onTap = [sheet, n] {
                // The value must be a WalletNet, the type showWalletNetSheet asks for. The net
                // already viewed can be tapped as well, so the answer may equal the current net.
                if (*sheet) (*sheet)->finish(n);
            };
        args.children << new WalletChoiceTile(std::move(tile));
    }
    // The tiles must all be in args.children by now, since the arguments are moved into the sheet.
    auto* built = new AppFormSheet(std::move(args));
    *sheet = built;
    return built;
}

// Not a coroutine itself: the sheet is built and opened during the call, and the returned task
// only carries the answer.
QCoro::Task<std::optional<WalletNet>> showWalletNetSheet(WalletNet net, std::optional<bool> testnetOpen, OverlayHost* host) {
    return overlayAnswerAs<WalletNet>(AppFormSheet::open(walletNetSheet(net, testnetOpen), host));
}

AppBadge* walletNetBadge(WalletNet net) {
    auto* badge = new AppBadge(walletNetLabel(net), net == WalletNet::testnet ? BadgeTone::warn : BadgeTone::neutral,
                               AppIcon::swapHorizontal);
    badge->setObjectName(QStringLiteral("wallet_net_badge_") + walletNetText(net));
    return badge;
}

}  // namespace zk
