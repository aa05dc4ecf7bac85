// The sheet that changes the wallet password: the present password (with the
// vault's lock-out countdown and unlock estimate), then the new one twice
// under the password rules. The present password leaves its field before the
// check runs; the guard empties it after two minutes idle (the sheet then
// closes) and when the app hides. The caller's check answers the text to show,
// or none once the vault holds the new key (the sheet then closes).
//
// Object names: "wallet_change_password", the fields "wallet_pw_old",
// "wallet_pw_new", "wallet_pw_new_confirm", the button "wallet_pw_submit",
// "wallet_pw_estimate".
#pragma once

#include "features/wallet/setup/wallet_password_step.h"
#include "widgets/password_controller.h"
#include "widgets/ui/app_form_sheet.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace zk {

class OverlayHost;
class PasswordWidget;

struct WalletChangePasswordArgs {
    std::function<QCoro::Task<std::optional<QString>>(QString oldPassword, QString newPassword)> onSubmit;
    WalletUnlockGuard::StatusReader status;
    TimeSource time;
    AppLifecycle* lifecycle = nullptr;
};

class WalletChangePasswordSheet : public QWidget {
    Q_OBJECT
public:
    explicit WalletChangePasswordSheet(WalletChangePasswordArgs args, QWidget* parent = nullptr);
    ~WalletChangePasswordSheet() override;

    WalletUnlockGuard& guard() const;
    bool busy() const;
    const QString& error() const;
    void setSheet(AppFormSheet* sheet);

private:
    void submit(QString newPassword);
    void render();

    WalletChangePasswordArgs m_args;
    PasswordController m_old;
    WalletPasswordStep* m_step = nullptr;
    PasswordWidget* m_oldField = nullptr;
    QLabel* m_estimate = nullptr;
    QPointer<QPushButton> m_button;
    QPointer<AppFormSheet> m_sheet;
};

// Opens the sheet on host (the registered one when null); true once the password was changed.
QCoro::Task<bool> showWalletChangePasswordSheet(WalletChangePasswordArgs args, OverlayHost* host = nullptr);

}  // namespace zk
