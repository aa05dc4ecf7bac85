// "/admin/sys/users": the staff accounts page by page under a search by
// serial number, and the create action in the bar.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace zk {

class AdminPagedListView;
class SysUsersController;

class SysUsersView : public QWidget {
    Q_OBJECT
public:
    explicit SysUsersView(SysUsersController& controller, QWidget* parent = nullptr);
    AdminPagedListView* list() const { return m_list; }
    QLineEdit* searchInput() const { return m_input; }

private:
    SysUsersController& m_controller;
    AdminPagedListView* m_list = nullptr;
    QLineEdit* m_input = nullptr;
};

}  // namespace zk
