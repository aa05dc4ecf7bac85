// The group page: the loading logo until the group arrives, "group_disbanded"
// for a group that is gone, else three tabs (info, members, and requests for
// owners and admins) under a busy layer while an operation runs.
//
// Object names: "group_loading", "group_disbanded", "group_tabs"; info tab
// "group_header_name", "group_header_meta", "group_chat", "group_qr_row",
// "group_name_row", "group_notice_row", "group_remark_row",
// "group_nickname_row", "group_mute_switch", "group_mention_switch",
// "group_flag_<bit>", "group_leave", "group_disband"; members tab
// "group_invite", "group_remove_mode", "group_remove_cancel",
// "group_remove_confirm", "group_member_<sn>" (a checkbox
// "group_pick_<sn>" in removing mode), "group_load_more"; member sheet
// "group_set_admin", "group_unset_admin", "group_mute_member",
// "group_transfer", "group_kick", "group_mute_<minutes>"; requests tab
// "group_req_none", "group_req_<id>" with "group_req_accept_<id>",
// "group_req_reject_<id>", "group_req_revoke_<id>", "group_req_delete_<id>",
// "group_req_load_more", "group_req_clear"; "group_busy".
#pragma once

#include "core/clock.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QStackedWidget;
class QVBoxLayout;

namespace zk {

class AppTabStrip;
class GroupController;
struct GroupMember;
struct GroupRequest;

// A round picture of an account or a group (sn or id, avatar key, name, radius, group).
using GroupAvatarBuilder =
    std::function<QWidget*(const QString& sn, const QString& avatar, const QString& name, int radius, bool group, QWidget* parent)>;

struct GroupViewParts {
    GroupAvatarBuilder avatar;  // none: a plain circle
    TimeSource time;
};

class GroupView : public QWidget {
    Q_OBJECT
public:
    GroupView(GroupController& controller, GroupViewParts parts, QWidget* parent = nullptr);

    int tabIndex() const { return m_tab; }
    void selectTab(int index);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuild();
    void rebuildMembers();
    void rebuildRequests();
    QWidget* infoTab();
    QWidget* membersTab();
    QWidget* requestsTab();
    QWidget* memberRow(const GroupMember& m);
    QWidget* requestRow(const GroupRequest& r);
    QWidget* avatar(const QString& sn, const QString& key, const QString& name, int radius, bool group);

    GroupController& m_controller;
    GroupViewParts m_parts;
    QVBoxLayout* m_box;
    QWidget* m_content = nullptr;
    QWidget* m_busyLayer = nullptr;
    QPointer<QStackedWidget> m_stack;
    QPointer<AppTabStrip> m_strip;
    QPointer<QVBoxLayout> m_membersBox;
    QPointer<QVBoxLayout> m_requestsBox;
    QPointer<QWidget> m_membersList;
    QPointer<QWidget> m_requestsList;
    int m_tab = 0;
    int m_tabCount = 0;
};

// The group notice as a text to read (a bottom sheet's content).
QWidget* groupNoticeSheet(const QString& title, const QString& text);

}  // namespace zk
