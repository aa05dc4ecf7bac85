// The sign-in page: the account, the agreement, "login", then "or" and the
// button that opens the more sign-in options sheet; below them an optional
// footer another area lends (the guest's way into the shop).
#pragma once

#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace zk {

class LoginController;

class LoginView : public QWidget {
    Q_OBJECT
public:
    using Footer = std::function<QWidget*(QWidget* parent)>;
    explicit LoginView(LoginController& controller, const Footer& footer = {}, QWidget* parent = nullptr);
    QPushButton* loginButton() const { return m_login; }
    QPushButton* moreButton() const { return m_more; }

private:
    QPushButton* m_login = nullptr;
    QPushButton* m_more = nullptr;
};

// A button of the signed-out pages (put it in with addCentred).
QPushButton* guideButton(const QString& key, const QString& objectName, const QString& variant, QWidget* parent);
// Adds w centred in a box of that width, which w fills.
void addCentred(QVBoxLayout* col, QWidget* w, int width = 300);

}  // namespace zk
