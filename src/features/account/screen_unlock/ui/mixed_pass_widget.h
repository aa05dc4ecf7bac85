// The password form of the lock screen. Creating asks for a password that
// meets the password rules and its confirmation; checking asks for one field
// and hands it to the lock screen's controller.
//
// Both fields are the kit's password fields; a new password must keep the
// password rules, an entered one only be non-empty.
//
// Object names: "mixed_pass_widget", the inputs "mixed_pass_input" and
// "mixed_pass_confirm" (create), "mixed_pass_submit", "mixed_pass_wipe"
// (verify); each field's eye button is "password_toggle".
#pragma once

#include "features/account/screen_unlock/screen_unlock.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "widgets/text_controller.h"

#include <QString>
#include <QWidget>

#include <memory>

class QPushButton;

namespace zk {

class PasswordController;
class PasswordWidget;

class MixedPassWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 32;

    explicit MixedPassWidget(UnlockController& unlock, QWidget* parent = nullptr);
    ~MixedPassWidget() override;

    // The first error a field shows now; "" when none.
    QString errorText() const;
    void submit();

private:
    void onOutcome(const UnlockController::EntryOutcome& outcome);

    UnlockController& m_unlock;
    std::shared_ptr<ScreenUnlock> m_request;
    bool m_create = false;
    std::unique_ptr<TextController> m_passwordText = std::make_unique<TextController>();
    PasswordController* m_pwdCtl = nullptr;
    PasswordController* m_confirmCtl = nullptr;
    PasswordWidget* m_input = nullptr;
    PasswordWidget* m_confirm = nullptr;
    QPushButton* m_submit = nullptr;
};

}  // namespace zk
