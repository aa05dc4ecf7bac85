// How a payer source is shown and picked: its name, icon and badges, the row
// of the chosen source (WalletSourceTile, a chevron when it can be tapped), the
// local wallet's logo and the sheet listing the sources as choice tiles, the
// current one (by key) selected, with optional connect and create buttons.
//
// Object names: "wallet_source_name" (the tile's name), "wallet_local_logo",
// "wallet_source_chevron"; in the sheet "wallet_src_" + the source's key for
// each entry, "wallet_src_add", "wallet_src_create_local", "app_sheet_close".
#pragma once

#include "models/wallet/common/wallet_source.h"

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class AppBadge;
class AppFormSheet;
class OverlayHost;

QString walletSourceName(const WalletSource& source);
// The local logo, or the wallet app's icon (its logo asset, else its initial).
QWidget* walletSourceIcon(const WalletSource& source, int size, const QString& asset = {});
// External: "external", connected or not, and for a one-chain address "contract"; none for the others.
QList<AppBadge*> walletSourceBadges(const WalletSource& source);
// The badges left to right, wrapped onto new lines, 6 apart both ways.
QWidget* walletBadgeWrap(const QList<AppBadge*>& badges);
QString walletSourceSheetTitle(bool payer = false);

// The account's own wallet: the product logo in a circle (on the avatar tint in dark skins).
class WalletLocalLogo : public QWidget {
    Q_OBJECT
public:
    explicit WalletLocalLogo(qreal size, QWidget* parent = nullptr);
    // The logo's margin on each side: 8 % of the size in dark skins, none in light ones.
    static qreal insetFor(qreal size, bool dark) { return dark ? 0.08 * size : 0; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    qreal m_size;
};

struct WalletSourceTileArgs {
    WalletSource source;
    bool compact = false;  // a 32 icon and no badges (send form, confirm sheet)
    std::function<void()> onTap;  // none: no chevron, no reaction
    QString asset;  // the external wallet app's logo asset
    QString key;    // objectName
};

class WalletSourceTile : public QAbstractButton {
    Q_OBJECT
public:
    explicit WalletSourceTile(WalletSourceTileArgs args, QWidget* parent = nullptr);
    const WalletSource& source() const { return m_source; }
    int iconSize() const { return m_iconSize; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    WalletSource m_source;
    int m_iconSize = 40;
};

// The sheet alone (tests look inside it); each entry closes it with its source.
AppFormSheet* walletSourceSheet(WalletSourcePick pick);
// Shows the sheet on host (the registered one when null) and waits for the pick.
QCoro::Task<std::optional<WalletSource>> showWalletSourceSheet(WalletSourcePick pick, OverlayHost* host = nullptr);

}  // namespace zk
