// The group list: three tabs (the user's groups with a search field, the
// invitations with a count badge, the user's applications with paging).
//
// Object names: "group_list_tabs", "group_search"; "group_none",
// "group_row_<id>"; "group_no_invites", "group_invite_<id>" with
// "group_invite_reject_<id>" and "group_invite_accept_<id>";
// "group_no_applies", "group_apply_<id>" with "group_apply_state_<id>" and
// "group_apply_cancel_<id>", "group_applies_more".
#pragma once

#include "features/chat/groups/ui/group_view.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace zk {

class GroupListController;

class GroupListView : public QWidget {
    Q_OBJECT
public:
    GroupListView(GroupListController& controller, GroupViewParts parts, QWidget* parent = nullptr);
    void selectTab(int index);

private:
    void rebuildMine();
    void rebuildInvites();
    void rebuildApplies();
    QWidget* icon();

    GroupListController& m_controller;
    GroupViewParts m_parts;
    QPointer<QVBoxLayout> m_mine;
    QPointer<QVBoxLayout> m_invites;
    QPointer<QVBoxLayout> m_applies;
    int m_tab = 0;
};

}  // namespace zk
