/*
 * Builds the sheet that asks for the kind of wallet to add and turns the tapped tile into an
 * answer. Each available kind gets a tile; a tap finishes the sheet with the kind as a string, and
 * the show function hands that string to its awaiting caller. With no kind available, an empty
 * state takes the place of the tiles.
 */
#include "features/account/link/ui/wallet_login_add_sheet.h"

#include "core/translator.h"
#include "models/wallet/common/wallet_source.h"
#include "page_parts/wallet/parts/ui/wallet_choice_tile.h"
#include "page_parts/wallet/parts/ui/wallet_source_tile.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/overlay/overlay_answer.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <any>
#include <memory>

namespace zk {

namespace wallet_login_add_sheet_detail {

// The height limit follows the label's font: a line spacing of 17 gives 2 * 17 + 2 = 36 pixels. A
// subtitle that is not a label is returned unchanged.
QWidget* twoLines(const QString& text) {
    QWidget* sub = walletTileSubtitle(text);
    // At most two lines: the tile keeps its height on a narrow sheet.
    if (auto* label = qobject_cast<QLabel*>(sub)) {
        label->setWordWrap(true);
        label->setMaximumHeight(2 * label->fontMetrics().lineSpacing() + 2);
    }
    return sub;
}

}  // namespace wallet_login_add_sheet_detail

AppFormSheet* walletLoginAddSheet(bool local, bool external) {
    namespace d = wallet_login_add_sheet_detail;
    // The tiles are made before the sheet exists, so their handlers share this holder, which is
    // filled once the sheet is built. The guarded pointer turns null when the sheet is deleted,
    // and a late tap then does nothing.
    auto sheet = std::make_shared<QPointer<AppFormSheet>>();
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("wallet_login_add_list"));
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 16);
    col->setSpacing(0);
    if (!local && !external) {
        auto* none = new AppEmptyState(AppIcon::wallet, zk::tr(QStringLiteral("wallet_sign_no_source")));
        none->setObjectName(QStringLiteral("wallet_login_add_none"));
        col->addWidget(none);
    }
    // The description key is derived from the title key: "account_wallet_login_add_local" also
    // needs "account_wallet_login_add_local_desc" in the translations.
    const auto tile = [&](const QString& kind, const QString& key, QWidget* icon) {
        WalletChoiceTileArgs args;
        args.key = QStringLiteral("wallet-login-add-") + kind;
        args.title = zk::tr(key);
        args.subtitle = d::twoLines(zk::tr(key + QStringLiteral("_desc")));
        args.leading = icon;
        args.onTap = [sheet, kind] {
            // The answer must hold a QString, the type that the show function reads back.
            if (*sheet) (*sheet)->finish(std::any(kind));
        };
        col->addWidget(new WalletChoiceTile(std::move(args)));
    };
    if (local) tile(QStringLiteral("local"), QStringLiteral("account_wallet_login_add_local"), new WalletLocalLogo(32));
    if (local && external) col->addSpacing(8);
    if (external)
        tile(QStringLiteral("external"), QStringLiteral("account_wallet_login_add_external"),
             walletSourceIcon(WalletSource::walletConnect(), 32));
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("account_wallet_login_add"));
    args.children << list;
    auto* built = new AppFormSheet(std::move(args));
    built->setObjectName(QStringLiteral("wallet_login_add_sheet"));
    if (auto* close = built->titleRow()->closeButton()) close->setObjectName(QStringLiteral("app_sheet_close"));
    *sheet = built;
    return built;
}

QCoro::Task<std::optional<QString>> showWalletLoginAddSheet(bool local, bool external, OverlayHost* host) {
    return overlayAnswerAs<QString>(AppFormSheet::open(walletLoginAddSheet(local, external), host));
}

}  // namespace zk
