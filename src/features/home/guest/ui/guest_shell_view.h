// The guest shell "/guest": where a user who has not signed in browses. Its
// first showing marks the device as last used by a guest. It shows the shop's
// home body (GuestShellParts::shopHome, asked with a signed-in test that
// answers no) under a bar with the sign-in entry; without that part it says
// the shop is on its way and offers the sign-in page.
//
// GuestBrowseButton, for the bottom of the login page: while the feature
// "shop_preview" is on, a text button into the guest landing; nothing otherwise.
//
// Object names: "guest_shell", "guest_sign_in", "guest_shop_home", "guest_browse".
#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;

namespace zk {

struct GuestShellParts;

class GuestShellView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSignInWidth = 300;
    explicit GuestShellView(const GuestShellParts* parts = nullptr, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_marked = false;
};

class GuestBrowseButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 300;
    explicit GuestBrowseButton(QWidget* parent = nullptr);
    // Null while the feature is off.
    QPushButton* button() const { return m_button; }

private:
    void rebuild();
    QPointer<QPushButton> m_button;
};

}  // namespace zk
