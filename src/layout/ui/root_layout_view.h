// The root layout: a frame without top bar whose body is the outlet of "/".
#pragma once

#include <QWidget>

namespace zk {

class RootLayoutController;
class ShellOutlet;

class RootLayoutView : public QWidget {
    Q_OBJECT
public:
    explicit RootLayoutView(RootLayoutController& controller, QWidget* parent = nullptr);
    ShellOutlet* outlet() const { return m_outlet; }

private:
    ShellOutlet* m_outlet;
};

}  // namespace zk
