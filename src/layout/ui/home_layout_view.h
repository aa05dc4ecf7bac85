// The "/home" shell: the outlet over the home bar (with its centre button) and
// the side drawer. The home bar, its centre button and the first tab come from
// the home shell through setParts; until then the bar's slot stays empty and
// the first tab is "/home/dashboard".
#pragma once

#include <QWidget>

#include <functional>

namespace zk {

class DrawerWidget;
class HomeLayoutController;
class ShellOutlet;

class HomeLayoutView : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        // The home bar's items, split around centre (the centre button, or null).
        std::function<QWidget*(QWidget* parent, QWidget* centre)> bar;
        std::function<QWidget*(QWidget* parent)> centreFab;  // null when the plan has no centre cell
        std::function<QString()> firstTab;                   // first tab route of the desktop plan
    };
    static void setParts(Parts parts);
    // The child "/home" shows first (asked on every build).
    static QString firstTabRoute();

    explicit HomeLayoutView(HomeLayoutController& controller, QWidget* parent = nullptr);
    ShellOutlet* outlet() const { return m_outlet; }
    DrawerWidget* drawer() const { return m_drawer; }

private:
    ShellOutlet* m_outlet;
    DrawerWidget* m_drawer;
};

}  // namespace zk
