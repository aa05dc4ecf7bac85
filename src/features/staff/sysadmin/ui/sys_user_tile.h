// How the account administration shows an account: its round avatar, its
// status badges and the list's row with the role badges.
#pragma once

#include "models/staff/admin/sys_user.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace zk {

class SysUsersController;

class UserAvatar : public QWidget {
    Q_OBJECT
public:
    UserAvatar(const SysUser& user, int size, QWidget* parent = nullptr);
    // The letter shown ("" for the super administrator's shield).
    const QString& letter() const { return m_letter; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 m_state;
    bool m_super;
    QString m_letter;
};

// Super administrator, banned, frozen, set-up pending or expired, in this order.
QList<QWidget*> userStatusBadges(const SysUser& user, QWidget* parent = nullptr);

// One row of the list; its role badges follow the controller's role names.
QWidget* userTile(const SysUser& user, const SysUsersController& controller, std::function<void()> onTap,
                  QWidget* parent = nullptr);

}  // namespace zk
