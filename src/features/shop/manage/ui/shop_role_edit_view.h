// The role editor's body over its controller: the read-only notice, the name
// card (the preset's name with the rename button, or the three-language fields
// with, for a preset role, the way back to the preset's name), the count and
// card of permissions, and an own role's delete button with its in-use line.
// While it holds unsaved edits the window's back asks first. The page around
// it carries the title and the save button.
//
// Object names: "shop_role_edit", "shop_role_readonly", "shop_role_preset_name",
// "shop_role_rename", "shop_role_name_<lang>" (the inputs), "shop_role_reset_name",
// "shop_role_perms_n", "shop_role_perms", "shop_perm_<code>", "shop_role_delete",
// "shop_role_in_use".
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopRoleEditController;

class ShopRoleEditView : public QWidget {
    Q_OBJECT
public:
    explicit ShopRoleEditView(ShopRoleEditController& controller, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* body();

    ShopRoleEditController& m_c;
    QVBoxLayout* m_column = nullptr;
    bool m_pending = false;
};

}  // namespace zk
