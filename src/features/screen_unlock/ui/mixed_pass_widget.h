// The password form of the lock screen. Creating asks for a password that
// meets the password rules and its confirmation; checking asks for one field
// and hands it to the lock screen's controller.
//
// Object names: "mixed_pass_widget", "mixed_pass_input", "mixed_pass_confirm"
// (create), "mixed_pass_submit", "mixed_pass_error", "mixed_pass_wipe"
// (verify); each field's eye action is "password_toggle".
#pragma once

#include "features/screen_unlock/screen_unlock.h"
#include "features/screen_unlock/unlock_controller.h"

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zk {

class MixedPassWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 32;

    explicit MixedPassWidget(UnlockController& unlock, QWidget* parent = nullptr);
    ~MixedPassWidget() override;

    QString errorText() const;
    void submit();

private:
    QLineEdit* passwordField(const QString& placeholder, const QString& name);
    void showError(const QString& text);
    void onOutcome(const UnlockController::EntryOutcome& outcome);

    UnlockController& m_unlock;
    std::shared_ptr<ScreenUnlock> m_request;
    bool m_create = false;
    QLineEdit* m_input = nullptr;
    QLineEdit* m_confirm = nullptr;
    QPushButton* m_submit = nullptr;
    QLabel* m_error = nullptr;
};

}  // namespace zk
