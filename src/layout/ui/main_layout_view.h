// The "/main" shell: the standard top bar bound to the shell's chrome, the
// outlet below it. Back asks the page's back guard first.
#pragma once

#include "layout/ui/root_window.h"

#include <QWidget>

namespace zk {

class AppbarWidget;
class MainLayoutController;
class ShellOutlet;

class MainLayoutView : public QWidget, public ShellBackHandler {
    Q_OBJECT
public:
    explicit MainLayoutView(MainLayoutController& controller, QWidget* parent = nullptr);
    ShellOutlet* outlet() const { return m_outlet; }
    AppbarWidget* appbar() const { return m_appbar; }
    // The bar's back action: the back guard, then safeBack towards "/home".
    void goBack();
    // With a back guard set, the back request goes through it.
    bool handleSystemBack() override;

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    MainLayoutController& m_controller;
    AppbarWidget* m_appbar;
    ShellOutlet* m_outlet;
};

}  // namespace zk
