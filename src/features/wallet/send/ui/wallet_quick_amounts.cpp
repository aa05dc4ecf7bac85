/*
 * Builds the tiles that fill in a preset amount and the button that starts a scan. The tiles keep
 * no selection of their own: a tap goes out through pick, the caller changes the amount, and that
 * change builds the tiles again with the match selected. args.amount has to outlive the returned
 * widget.
 */
#include "features/wallet/send/ui/wallet_quick_amounts.h"

#include "core/text/amount_format.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "page_parts/wallet/parts/ui/wallet_choice_tile.h"
#include "themes/theme_color.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/layout_clear.h"

#include <QGridLayout>
#include <QToolButton>
#include <QWidget>

namespace zk {

QWidget* walletQuickAmounts(WalletQuickAmountsArgs args) {
    // Null means no row at all, so a caller checks the result before adding it.
    if (args.presets.isEmpty() || !args.amount) return nullptr;
    auto* box = new QWidget;
    box->setObjectName(args.name);
    // Two to a row: a selected tile's check mark leaves a narrower one no room for its amount.
    auto* row = new QGridLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->setColumnStretch(0, 1);
    row->setColumnStretch(1, 1);
    // Built again when the amount changes, so the tile of the typed amount shows selected.
    const auto fill = [args, row] {
        // A tap can lead back here through pick while the tapped tile's handler still runs, so the
        // old tiles go later.
        clearLayoutLater(row);
        for (int i = 0; i < args.presets.size(); ++i) {
            const QString text = AmountFormat::trimmed(args.presets[i], saturatedInt(args.token.decimals));
            WalletChoiceTileArgs tile;
            tile.title = args.token.symbol;
            tile.subtitle = walletTileSubtitle(text + QLatin1Char(' ') + args.token.symbol);
            // Compared as text: 1500000 at 6 decimals is "1.5", which a typed "1.50" does not
            // select.
            tile.selected = args.amount->get().trimmed() == text;
            tile.key = args.keyPrefix + QString::number(i);
            const auto blocked = args.blocked;
            const auto pick = args.pick;
            tile.onTap = [blocked, pick, text] {
                if (blocked && blocked()) return;
                if (pick) pick(text);
            };
            // Index 3 lands in row 1, column 1.
            row->addWidget(new WalletChoiceTile(std::move(tile)), i / 2, i % 2);
        }
    };
    fill();
    args.amount->changes(box, [fill](const QString&) { fill(); });
    return box;
}

QToolButton* walletScanButton(const QString& name) {
    auto* scan = new QToolButton;
    scan->setObjectName(name);
    scan->setToolTip(zk::tr(QStringLiteral("scan")));
    scan->setIcon(AppIcons::icon(AppIcon::qrCode, presentThemeColor().primary(), 20));
    scan->setAutoRaise(true);
    return scan;
}

}  // namespace zk
