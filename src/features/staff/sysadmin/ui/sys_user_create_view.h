// The staff account creation page.
#pragma once

#include "features/staff/sysadmin/sys_user_create_controller.h"

#include <QWidget>

#include <functional>

class QProgressBar;

namespace zk {

class AppFilterChip;
class SaveAction;
class SysUsersController;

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
    QWidget* m_unknown = nullptr;  // the notice of a creation without an answer
    QWidget* m_inputs = nullptr;
    QWidget* m_chipBox = nullptr;
    QWidget* m_passwordField = nullptr;
    QList<AppFilterChip*> m_chips;
};

}  // namespace zk
