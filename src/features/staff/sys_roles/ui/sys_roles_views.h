// The roles page ("/admin/sys/roles") and one role's allow-list page.
#pragma once

#include "features/staff/sys_roles/sys_roles_controller.h"
#include "features/staff/sys_roles/ui/ip_range_editor.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace zk {

class SaveAction;

class SysRolesView : public QWidget {
    Q_OBJECT
public:
    explicit SysRolesView(SysRolesController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    // Held by reference, so the controller must outlive the view.
    SysRolesController& m_controller;
    QVBoxLayout* m_body = nullptr;
};

class RoleIpsView : public QWidget {
    Q_OBJECT
public:
    // readClipboard: the editor's paste source (none: the system clipboard).
    RoleIpsView(RoleIpsController& controller, std::function<std::optional<QString>()> readClipboard,
                QWidget* parent = nullptr);
    IpRangeEditor* editor() const { return m_editor; }

private:
    void rebuildEditor();
    void refresh();

    RoleIpsController& m_controller;
    std::function<std::optional<QString>()> m_readClipboard;
    Rx<QString> m_title;
    SaveAction* m_save = nullptr;
    QWidget* m_progress = nullptr;
    QVBoxLayout* m_editorBox = nullptr;
    QVBoxLayout* m_notices = nullptr;
    // A QPointer turns null when the editor is destroyed elsewhere, for instance by its parent
    // widget, so editor() can return null and callers must check it.
    QPointer<IpRangeEditor> m_editor;
    // Starts at the largest quint64, 2^64 - 1, which a counter rising from zero does not reach in
    // practice, so the initial value matches no real generation.
    quint64 m_editorGeneration = ~quint64(0);
};

}  // namespace zk
