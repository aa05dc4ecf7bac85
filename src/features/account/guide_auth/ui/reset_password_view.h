// The password reset page: the account, the new password twice and "next".
#pragma once

#include <QWidget>

class QPushButton;

namespace zk {

class ResetPasswordController;

class ResetPasswordView : public QWidget {
    Q_OBJECT
public:
    explicit ResetPasswordView(ResetPasswordController& controller, QWidget* parent = nullptr);
    QPushButton* nextButton() const { return m_next; }

private:
    QPushButton* m_next = nullptr;
};

}  // namespace zk
