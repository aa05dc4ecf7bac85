// The wallet pages' small shared pieces over the kit's notice and badge: the
// notice box (an amount-carrying body stays selectable; an action without a
// callback is shown disabled), the software-vault warnings, the warning over
// recovery words, the testnet mark and the wrapping row of marks.
#pragma once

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
AppBadge* walletTestnetMark(const QString& key);
QWidget* walletStatusWords(const QString& key, const QList<QWidget*>& children);

}  // namespace zk
