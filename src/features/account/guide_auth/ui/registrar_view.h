// The registration page: the account, a password, the invitation code and "next".
#pragma once

#include <QWidget>

class QPushButton;

namespace zk {

class RegistrarController;

class RegistrarView : public QWidget {
    Q_OBJECT
public:
    explicit RegistrarView(RegistrarController& controller, QWidget* parent = nullptr);
    QPushButton* nextButton() const { return m_next; }

private:
    QPushButton* m_next = nullptr;
};

}  // namespace zk
