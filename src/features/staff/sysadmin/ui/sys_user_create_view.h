// The staff account creation page, its password box and the handover sheet.
#pragma once

#include "features/staff/sysadmin/sys_user_create_controller.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace zk {

class InitialPassword;
class SaveAction;
class SysUsersController;

// The box of a first password: generated (shown, redrawn, copied) or typed
// with the rule marks. onCopy: the holder's copy through the clipboard guard.
class InitialPasswordField : public QWidget {
    Q_OBJECT
public:
    InitialPasswordField(InitialPassword& password, std::function<bool()> onCopy, QWidget* parent = nullptr);

private:
    void rebuild();
    InitialPassword& m_password;
    std::function<bool()> m_onCopy;
    QVBoxLayout* m_body = nullptr;
    QLineEdit* m_typed = nullptr;
    bool m_wasCustom = false;
};

class SysUserCreateView : public QWidget {
    Q_OBJECT
public:
    // names: the users list's role names (none: "#" and the id); onBack leaves the page.
    SysUserCreateView(SysUserCreateController& controller, const SysUsersController* names, std::function<void()> onBack,
                      QWidget* parent = nullptr);
    SaveAction* createAction() const { return m_save; }

private:
    void refresh();
    void labelChips();
    SysUserCreateController& m_controller;
    const SysUsersController* m_names;
    SaveAction* m_save = nullptr;
    QProgressBar* m_progress = nullptr;
    QList<QPushButton*> m_chips;
};

// The handover sheet; completes when its done button closed it, after the
// clipboard is cleared of its copies and the password is zero-filled.
QCoro::Task<> showHandover(SysHandover handover);

}  // namespace zk
