// The page of one account in the user administration, drawn again from its
// controller on every change, and the push that answers whether it changed
// something.
#pragma once

#include "features/staff/sysadmin/sys_user_detail_controller.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace zk {

class SysUserDetailView : public QWidget {
    Q_OBJECT
public:
    // onBack: leaving the page (the app bar's back).
    SysUserDetailView(SysUserDetailController& controller, std::function<void()> onBack, QWidget* parent = nullptr);

private:
    void rebuild();

    SysUserDetailController& m_controller;
    QWidget* m_progress = nullptr;
    QVBoxLayout* m_body = nullptr;
};

// Pushes the detail of the account sn shown with record; true when something was
// changed there (the list then reloads). Without a window: false.
QCoro::Task<bool> pushSysUserDetail(qint64 sn, SysUser record, SysUserDetailPorts ports);

}  // namespace zk
