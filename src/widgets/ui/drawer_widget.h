// The side drawer of the home and guide shells: a panel with rounded right
// corners over a dimmed scrim, covering the shell it is made in. It has two
// faces that follow the registered KitSession's signed-in flag: the user's
// (avatar, name, serial number, the full menu and log-out) and the guest's
// (logo, hint, a short menu and log-in). Every entry closes the drawer before
// it navigates. It opens only by call, not by dragging.
//
// Object names: "drawer_panel", "drawer_me_header", "drawer_guest_header",
// "drawer_name", "drawer_sn", the entries "drawer_my_qrcode",
// "drawer_authenticator", "drawer_system", "drawer_user_settings", and the
// bottom entry "drawer_logout" or "drawer_login".
#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class DrawerWidget : public QWidget {
    Q_OBJECT
public:
    // Opens the user's QR code page from the given widget's window; the entry
    // is left out while no area provides it.
    using MyQrCode = std::function<void(QWidget* context)>;

    static constexpr int kMaxWidth = 320;

    // Covers host (its parent) while open.
    explicit DrawerWidget(QWidget* host, MyQrCode myQrCode = {});

    // 0.84 × the window width, at most 320.
    static int widthOf(int windowWidth);

    bool isOpen() const { return m_open; }
    // Opening refreshes the profile of a signed-in user without a name.
    void open();
    void close();
    QWidget* panel() const { return m_panel; }

    // Closes the drawer, then opens route as a new page.
    void go(const QString& route);
    // Asks before logging out; a dismissed dialog keeps the drawer and the session.
    void logout();
    // Puts sn on the clipboard and says so; an empty sn does nothing.
    static void copySn(const QString& sn);

    // Opens the drawer of the nearest shell around from; false when none.
    static bool openNearest(const QWidget* from);
    // The first open drawer shown inside root, or null.
    static DrawerWidget* openDrawerIn(const QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    static QCoro::Task<> logoutTask(QPointer<DrawerWidget> guard);
    void rebuild();
    void place();
    QWidget* meHeader(QWidget* parent);
    QWidget* guestHeader(QWidget* parent);

    QWidget* m_panel;
    QWidget* m_content = nullptr;
    MyQrCode m_myQrCode;
    bool m_open = false;
};

}  // namespace zk
