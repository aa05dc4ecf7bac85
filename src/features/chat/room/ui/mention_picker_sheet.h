// The "@" picker of a group chat, a bottom sheet over the room: a search
// field and the rows of the room's mention picker (the mention of all while
// the query is empty, then the members but the user), each with a checkbox
// that writes or takes out the mention in the input. It follows the members
// and the picks while open; closing it keeps what was written. It opens at
// 0.6 of the window's height and a drag on its head takes it up to 0.9.
//
// Object names: "chat_mention_picker", "chat_mention_search", rows
// "chat_mention_all" and "chat_mention_<sn>" with their "..._check" boxes,
// "chat_mention_empty" when nobody matches.
#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QVBoxLayout;

namespace zk {

class ChatRoomController;
struct GroupMember;

// A member's round picture (radius 18); none: the first letter of the name.
using MentionAvatar = std::function<QWidget*(const GroupMember& member, const QString& name)>;

class MentionPickerSheet : public QWidget {
    Q_OBJECT
public:
    MentionPickerSheet(ChatRoomController& controller, MentionAvatar avatar = {}, QWidget* parent = nullptr);

    // Shows the sheet until the user closes it.
    static QCoro::Task<> open(ChatRoomController& controller, MentionAvatar avatar = {});

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void rebuild();
    int windowHeight() const;

    int m_dragFrom = -1;   // the press's global y; -1: no drag
    int m_dragHeight = 0;  // the height when the drag began

    QPointer<ChatRoomController> m_c;
    MentionAvatar m_avatar;
    QString m_query;
    QVBoxLayout* m_box = nullptr;
    QPointer<QWidget> m_body;
};

}  // namespace zk
