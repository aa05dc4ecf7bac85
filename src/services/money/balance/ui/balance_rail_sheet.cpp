/*
 * Asks the user to pick one of two rails in a form sheet and returns the choice. Each tile
 * finishes the sheet with its own BalanceRail, and the coroutine waiting on the sheet unpacks that
 * value. Any ending without a BalanceRail gives nullopt, which callers must treat as no decision.
 */
#include "services/money/balance/ui/balance_rail_sheet.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace zk {

namespace balance_rail_sheet_detail {

// key serves twice, as the title's translation key and as the row's object name, so renaming it
// changes both.
QWidget* railTile(AppIcon glyph, const QString& key, const QString& descKey, std::function<void()> onTap) {
    auto* icon = new QLabel;
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(AppIcons::pixmap(glyph, presentThemeColor().primary(), 24));
    AppRecordRowArgs args;
    args.leading = icon;
    args.titleText = tr(key);
    args.subtitleText = tr(descKey);
    args.subtitleLines = 2;
    args.onTap = std::move(onTap);
    auto* row = new AppRecordRow(std::move(args));
    row->setObjectName(key);
    return row;
}

}  // namespace balance_rail_sheet_detail

QCoro::Task<std::optional<BalanceRail>> showBalanceRailSheet(OverlayHost* host) {
    namespace d = balance_rail_sheet_detail;
    // A null host means the default one, which may itself be missing, hence the second null test
    // below.
    if (!host) host = OverlayHost::of();
    // No window on screen to ask in: no answer, never a rail picked for the user.
    if (!host || !host->central() || !host->central()->isVisible()) co_return std::nullopt;
    auto* tiles = new QWidget;
    auto* col = new QVBoxLayout(tiles);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    AppFormSheetArgs args;
    args.title = tr(QStringLiteral("balance_choose_rail"));
    args.children = {tiles};
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("balance_rail_sheet"));
    // The tiles' callbacks need the sheet, so it is made first and the tiles are added to its
    // content afterwards. The QPointer turns null when the sheet is deleted, so a late tap does
    // nothing.
    const QPointer<AppFormSheet> guard(sheet);
    col->addWidget(d::railTile(AppIcon::accountBalance, QStringLiteral("balance_rail_balance"),
                               QStringLiteral("balance_rail_balance_desc"), [guard] {
                                   if (guard) guard->finish(BalanceRail::balance);
                               }));
    col->addWidget(d::railTile(AppIcon::toll, QStringLiteral("balance_rail_crypto"),
                               QStringLiteral("balance_rail_crypto_desc"), [guard] {
                                   if (guard) guard->finish(BalanceRail::crypto);
                               }));
    auto opening = AppFormSheet::open(sheet, host);
    const std::any answer = co_await opening;
    std::optional<BalanceRail> chosen;
    // The pointer form of any_cast yields null for an empty or differently typed answer, where the
    // value form would throw.
    if (const auto* rail = std::any_cast<BalanceRail>(&answer)) chosen = *rail;
    co_return chosen;
}

}  // namespace zk
