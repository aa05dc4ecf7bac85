// Choosing friends: FriendPickList, a checkbox list of friends over a set of
// chosen sns the caller owns (each row follows the set; the list never
// changes it), and MemberPickSheet, the sheet of a group invitation around it
// (search, the friends not left out, a button that closes the sheet with the
// chosen sns as a QStringList in the order chosen).
//
// Object names: "friend_pick_<sn>" (the row's checkbox), "member_picker_empty",
// "member_picker_search", "member_picker_done".
#pragma once

#include "core/rx.h"
#include "models/chat/im/contact_records.h"
#include "services/chat/im/ui/im_avatar.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace zk {

class FriendPickList : public QScrollArea {
    Q_OBJECT
public:
    FriendPickList(QList<Friend> friends, const Rx<QStringList>& selected, std::function<void(const QString&)> onToggle,
                   ImAvatarPorts avatars = {}, QWidget* parent = nullptr);

private:
    void sync();
    const Rx<QStringList>& m_selected;
    QList<QPair<QString, QPointer<QWidget>>> m_boxes;
};

class MemberPickSheet : public QWidget {
    Q_OBJECT
public:
    MemberPickSheet(const Rx<QList<Friend>>& friends, QSet<QString> leaveOut, QString title, ImAvatarPorts avatars = {},
                    QWidget* parent = nullptr);

    // Friends in force, not left out, whose display name (lower case) or sn contains the trimmed, lower-cased query.
    static QList<Friend> candidates(const QList<Friend>& friends, const QSet<QString>& leaveOut, const QString& query);
    const Rx<QStringList>& picked() const { return m_picked; }
    void toggle(const QString& sn);

private:
    void rebuild();
    void syncButton();

    const Rx<QList<Friend>>& m_friends;
    QSet<QString> m_leaveOut;
    ImAvatarPorts m_avatars;
    Rx<QStringList> m_picked;
    QString m_query;
    QPushButton* m_done = nullptr;
    QVBoxLayout* m_box = nullptr;
    QPointer<QWidget> m_list;
};

}  // namespace zk
