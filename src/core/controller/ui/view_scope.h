// The widget through which a view attaches itself to its controller: attached
// while the scope exists, so the controller keeps its owned resources until the
// last view showing it is gone.
#pragma once

#include <QPointer>
#include <QWidget>

namespace zk {

class BaseController;

class ViewScope : public QWidget {
    Q_OBJECT
public:
    // Shows child (taking it over) and attaches controller.
    ViewScope(BaseController* controller, QWidget* child, QWidget* parent = nullptr);
    ~ViewScope() override;

    BaseController* controller() const { return m_controller; }
    // Detaches the old controller and attaches the new one.
    void setController(BaseController* controller);
    QWidget* child() const { return m_child; }

private:
    QPointer<BaseController> m_controller;
    QPointer<QWidget> m_child;
};

}  // namespace zk
