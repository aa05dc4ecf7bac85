// The pages of creating a group and of finding one by its id.
//
// Object names: creation "group_new_page", "group_new_name",
// "group_new_search", "group_new_list", "group_new_create" (with
// "group_new_spinner" while creating); search "group_find_page",
// "group_find_query", "group_find_search", "group_find_none",
// "group_find_card", "group_find_open", "group_find_greeting",
// "group_find_apply".
#pragma once

#include "core/rx.h"
#include "features/chat/groups/ui/group_view.h"
#include "models/chat/im/contact_records.h"

#include <QPointer>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace zk {

class GroupFindController;
class GroupNewController;

// A checkbox list of friends over a chosen set the caller owns (friends, chosen, toggle).
using FriendPickBuilder =
    std::function<QWidget*(QList<Friend> friends, const Rx<QStringList>& chosen, std::function<void(const QString&)> toggle)>;

class GroupNewView : public QWidget {
    Q_OBJECT
public:
    GroupNewView(GroupNewController& controller, FriendPickBuilder picker, TimeSource time = {}, QWidget* parent = nullptr);

private:
    void rebuildList();
    void syncButton();

    GroupNewController& m_controller;
    FriendPickBuilder m_picker;
    TimeSource m_time;
    QVBoxLayout* m_listBox = nullptr;
    QPushButton* m_create = nullptr;
    QPointer<QWidget> m_spinner;
};

class GroupFindView : public QWidget {
    Q_OBJECT
public:
    GroupFindView(GroupFindController& controller, GroupViewParts parts, QWidget* parent = nullptr);

private:
    void rebuildResult();

    GroupFindController& m_controller;
    GroupViewParts m_parts;
    QVBoxLayout* m_result = nullptr;
    QPushButton* m_search = nullptr;
    QPointer<QPushButton> m_apply;
};

}  // namespace zk
