// The "/guide" shell of the signed-out pages: a top bar with the drawer button,
// then a scrolling column of the logo and the shell's title, the outlet, and
// the links to sign in, register and reset the password.
#pragma once

#include "widgets/ui/drawer_widget.h"

#include <QWidget>

namespace zk {

class GuideLayoutController;
class ShellOutlet;
class TitleWidget;

class GuideLayoutView : public QWidget {
    Q_OBJECT
public:
    // myQrCode opens the user's QR code page from the drawer (no entry without it).
    GuideLayoutView(GuideLayoutController& controller, const DrawerWidget::MyQrCode& myQrCode,
                    QWidget* parent = nullptr);
    ShellOutlet* outlet() const { return m_outlet; }
    DrawerWidget* drawer() const { return m_drawer; }
    TitleWidget* heading() const { return m_heading; }

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    ShellOutlet* m_outlet;
    DrawerWidget* m_drawer;
    TitleWidget* m_heading;
};

}  // namespace zk
