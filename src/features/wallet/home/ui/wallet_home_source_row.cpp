/*
 * Builds three pieces of the wallet home from the controller's state at the moment of the call:
 * the source column with its notices, a pending notice and a connect button. Nothing here watches
 * for changes, so the caller has to build them again when the state moves on. The first two return
 * null when they have nothing to show, which the caller must check. Handlers hold a guarded
 * pointer, so a click after the controller is gone does nothing.
 */
#include "features/wallet/home/ui/wallet_home_source_row.h"

#include "core/translator.h"
#include "features/wallet/home/wallet_controller.h"
#include "page_parts/wallet/parts/ui/wallet_ext_alerts.h"
#include "page_parts/wallet/parts/ui/wallet_notices.h"
#include "page_parts/wallet/parts/ui/wallet_source_tile.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

// Stacks the list error or the source card first, then the ext notices and alerts. Returns a
// widget without a parent, which the caller takes over, or null.
QWidget* walletHomeSourceRow(WalletController& controller) {
    QPointer<WalletController> c = &controller;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("wallet_source_row"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    const QList<WalletSource> sources = controller.sources();
    // A list error takes the place of the source card, even if some sources are known. With
    // neither an error nor a source, this part adds nothing.
    if (controller.showExtListError()) {
        AppErrorStateArgs args;
        args.message = zk::tr(QStringLiteral("wallet_ext_list_failed"));
        args.compact = true;
        args.onRetry = [c] {
            if (c) c->retryExtList();
        };
        auto* error = new AppErrorState(args);
        error->setObjectName(QStringLiteral("wallet_ext_list_failed"));
        col->addWidget(error);
    } else if (!sources.isEmpty()) {
        auto* card = new AppFormCard;
        card->setObjectName(QStringLiteral("wallet_source_card"));
        WalletSourceTileArgs tile;
        tile.source = controller.source().get();
        tile.asset = controller.sourceAsset(tile.source);
        tile.key = QStringLiteral("wallet_source");
        // The handler stays unset when the source cannot be tapped, so the tile has nothing to
        // call.
        if (controller.sourceTappable()) tile.onTap = [c] {
            if (c) c->pickSource();
        };
        card->addChild(new WalletSourceTile(std::move(tile)));
        col->addWidget(card);
    }
    if (controller.extVisible()) {
        const QString changed = controller.extChangedAddress().get();
        if (!changed.isEmpty()) {
            WalletNoticeArgs n;
            n.icon = AppIcon::warning;
            n.warn = true;
            n.text = zk::tr(QStringLiteral("wallet_ext_account_changed"));
            n.actionLabel = zk::tr(QStringLiteral("wallet_ext_bind_this"));
            // The address is captured by copy, so the button opens the connection for the address
            // this notice was built for, even if the controller has moved to another since.
            n.onAction = [c, changed] {
                if (c) c->openExtConnect(changed);
            };
            n.key = QStringLiteral("wallet_ext_account_changed");
            col->addWidget(walletNotice(std::move(n)));
        }
        if (!controller.extOrphan().get().isEmpty()) {
            WalletNoticeArgs n;
            n.icon = AppIcon::warning;
            n.warn = true;
            n.text = zk::tr(QStringLiteral("wallet_ext_pending_home"));
            n.actionLabel = zk::tr(QStringLiteral("wallet_ext_view_pending"));
            // The pending notice built further down uses the same texts, so the separate action
            // key is what tells the two buttons apart.
            n.actionKey = QStringLiteral("wallet_ext_view_unbound");
            n.onAction = [c] {
                if (c) c->openExtOrphan();
            };
            n.key = QStringLiteral("wallet_ext_pending_unbound");
            col->addWidget(walletNotice(std::move(n)));
        }
        if (!controller.extAlerts().get().isEmpty()) {
            WalletExtAlertsArgs a;
            a.alerts = controller.extAlerts().get();
            // This callback has to return a value, so it falls back to an empty string when the
            // controller is gone, where the others simply return.
            a.urlOf = [c](const ExtAlert& alert) { return c ? c->extAlertUrl(alert) : QString(); };
            a.onOpen = [c](QString url) {
                if (c) c->openExtAlert(url);
            };
            a.onDismiss = [c](ExtAlert alert) {
                if (c) c->dismissExtAlert(alert);
            };
            col->addWidget(walletExtAlerts(std::move(a)));
        }
    }
    // Reached with an empty column when, for example, there are no sources, no list error and the
    // ext part is hidden. The box has no parent and has not been handed out, so it is deleted on
    // the spot; returning it would leave an empty widget in the caller's layout.
    if (col->count() == 0) {
        delete box;
        return nullptr;
    }
    return box;
}

// Needs both an ext source and the pending flag; if either is missing there is no notice.
QWidget* walletHomeExtPendingNotice(WalletController& controller) {
    const std::optional<WalletSource> ext = controller.extSource();
    if (!ext || !controller.extPending().get()) return nullptr;
    QPointer<WalletController> c = &controller;
    WalletNoticeArgs n;
    n.icon = AppIcon::warning;
    n.warn = true;
    n.text = zk::tr(QStringLiteral("wallet_ext_pending_home"));
    n.actionLabel = zk::tr(QStringLiteral("wallet_ext_view_pending"));
    n.actionKey = QStringLiteral("wallet_ext_view_pending");
    // Copies the source out of the local optional, which ends with this function while the handler
    // lives on with the notice.
    n.onAction = [c, source = *ext] {
        if (c) c->openExtPending(source);
    };
    n.key = QStringLiteral("wallet_ext_pending_home");
    return walletNotice(std::move(n));
}

QWidget* walletHomeExtConnectButton(WalletController& controller) {
    QPointer<WalletController> c = &controller;
    auto* b = new QPushButton(AppIcons::themed(AppIcon::hub), zk::tr(QStringLiteral("wallet_ext_connect")));
    b->setObjectName(QStringLiteral("wallet_ext_connect"));
    b->setProperty("variant", QStringLiteral("outlined"));
    b->setMinimumHeight(40);
    // The button is also the connection's context, so the handler is dropped along with it. This
    // call passes no address, unlike the one from the account-changed notice.
    QObject::connect(b, &QPushButton::clicked, b, [c] {
        if (c) c->openExtConnect();
    });
    return b;
}

}  // namespace zk
