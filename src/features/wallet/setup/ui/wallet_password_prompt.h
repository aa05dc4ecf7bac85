// The wallet password prompt: one password field, the lock-out countdown in
// its error slot, the unlock estimate and a confirm button. The typed text
// leaves the field before the caller's check runs; the guard empties it after
// two minutes idle (a sheet then closes with false) and when the app hides.
//
// Object names: "wallet_password_prompt", the field "wallet_pw_input", the
// button "wallet_pw_ok", "wallet_pw_estimate".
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

class AppFormSheet;
class AppInlineSpinner;
class OverlayHost;
class PasswordWidget;

// The lock-out wait (else the last error) under a password field, and the unlock estimate.
void walletShowUnlockState(const WalletUnlockGuard& guard, PasswordWidget* field, QLabel* estimate, const QString& error);

struct WalletPasswordPromptArgs {
    QString title;
    QString subtitle;
    QString actionLabel;  // empty: "confirm"
    // The caller's check of the typed text: none accepts, a text is the error to show.
    std::function<QCoro::Task<std::optional<QString>>(QString password)> onSubmit;
    bool danger = false;
    WalletUnlockGuard::StatusReader status;
    TimeSource time;
    AppLifecycle* lifecycle = nullptr;
};

class WalletPasswordPrompt : public QWidget {
    Q_OBJECT
public:
    // asSheet: the button is left for the sheet's footer (button()) and an accepted check closes the sheet.
    WalletPasswordPrompt(WalletPasswordPromptArgs args, bool asSheet, QWidget* parent = nullptr);
    ~WalletPasswordPrompt() override;

    QPushButton* button() const { return m_button; }
    PasswordWidget* field() const { return m_field; }
    WalletUnlockGuard& guard() const { return m_step->guard(); }
    TextController& text() const { return m_password.text(); }
    bool busy() const;
    const QString& error() const;
    void setSheet(AppFormSheet* sheet) { m_sheet = sheet; }

    void submit();

private:
    void render();

    WalletPasswordPromptArgs m_args;
    bool m_asSheet;
    PasswordController m_password;
    WalletPasswordStep* m_step = nullptr;
    PasswordWidget* m_field = nullptr;
    QLabel* m_estimate = nullptr;
    QPushButton* m_button = nullptr;
    AppInlineSpinner* m_spinner = nullptr;
    QPointer<AppFormSheet> m_sheet;
};

// Opens the prompt as a form sheet on host (the registered one when null):
// true once a check accepted, false when the sheet was dismissed or closed by
// the idle timeout.
QCoro::Task<bool> showWalletPasswordSheet(WalletPasswordPromptArgs args, OverlayHost* host = nullptr);

}  // namespace zk
