// The device key page ("/staff/device_key").
#pragma once

#include "features/staff/sys_roles/staff_key_controller.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class QVBoxLayout;

namespace zk {

class StaffKeyView : public QWidget {
    Q_OBJECT
public:
    explicit StaffKeyView(StaffKeyController& controller, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    // Held as a reference, so the controller has to outlive this view.
    StaffKeyController& m_controller;
    Rx<QString> m_title;
    // Null until it is assigned, so nothing may use it before the page's layout has been built.
    QVBoxLayout* m_body = nullptr;
    bool m_loaded = false;
};

}  // namespace zk
