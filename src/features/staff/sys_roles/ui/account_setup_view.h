// The first-login set-up page ("/account_setup"): it cannot be left backwards, only by
// finishing the set-up or by logging out.
#pragma once

#include "features/staff/sys_roles/account_setup_controller.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace zk {

class VerifyCodeController;

class AccountSetupView : public QWidget {
    Q_OBJECT
public:
    explicit AccountSetupView(AccountSetupController& controller, QWidget* parent = nullptr);

private:
    QWidget* passwordStep();
    QWidget* totpStep();
    void rebuildSecret();
    void refresh();

    AccountSetupController& m_controller;
    VerifyCodeController* m_codes = nullptr;
    QVBoxLayout* m_deadline = nullptr;
    QVBoxLayout* m_steps = nullptr;
    QStackedWidget* m_stack = nullptr;
    QVBoxLayout* m_marks = nullptr;
    QPushButton* m_next = nullptr;
    QVBoxLayout* m_secret = nullptr;
    QVBoxLayout* m_lock = nullptr;
    QPushButton* m_finish = nullptr;
    QList<QWidget*> m_pwdFields;
    QToolButton* m_eye = nullptr;
    QString m_shownUrl;
    bool m_secretBuilt = false;
};

}  // namespace zk
