// The wallet pages' small shared pieces over the kit's notice and badge: the
// notice box (an amount-carrying body stays selectable; an action without a
// callback is shown disabled), the software-vault warnings, the warning over
// recovery words, the testnet mark and the wrapping row of marks.
#pragma once

#include "models/wallet/common/wallet_config.h"

#include "widgets/ui/app_icons.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

class AppBadge;
class AppNotice;

struct WalletNoticeArgs {
    AppIcon icon = AppIcon::info;
    QString text;
    QString selectableText;  // replaces text when set
    QString title;
    bool warn = false;
    bool danger = false;
    QString actionLabel;
    QString actionKey;
    std::function<void()> onAction;  // none: the button is disabled
    bool busy = false;
    QString key;  // objectName
};
AppNotice* walletNotice(WalletNoticeArgs args);

// Nothing for a hardware vault; else the soft-vault notice, and the storage and keyring warnings when they apply.
QWidget* walletSoftNotices(bool hardware, std::optional<bool> persistent, bool keyringMissing);
// The warning over recovery words while the keys live in software; nothing unless show.
QWidget* walletSoftScreenWarn(bool show);
// The label size of the wallet pages' marks and badges, in points before the text scale.
inline constexpr qreal kWalletMarkPoints = 8;
AppBadge* walletTestnetMark(const QString& key);
// The marks after a token's title: a bridged token's bridge, a user-added token the server has not reviewed.
// Drawn smaller than the title they follow.
AppBadge* walletBridgeMark(const QString& bridge, const QString& key);
AppBadge* walletUnreviewedMark(const QString& key);
QList<QWidget*> walletBridgeMarks(const WalletToken& token, const QString& key);
QList<QWidget*> walletUnreviewedMarks(const WalletToken& token, const QString& key);
// A one-line title followed by its marks, 6 points apart; the title gives way first.
QWidget* walletMarkedTitle(QWidget* title, const QList<QWidget*>& marks);
QWidget* walletStatusWords(const QString& key, const QList<QWidget*>& children);

}  // namespace zk
