// The "@" picker of a group chat, a bottom sheet over the room: a search
// field and the rows of the room's mention picker (the mention of all while
// the query is empty, then the members but the user), each with a checkbox
// that writes or takes out the mention in the input. It follows the members
// and the picks while open; closing it keeps what was written.
//
// Object names: "chat_mention_picker", "chat_mention_search", rows
// "chat_mention_all" and "chat_mention_<sn>" with their "..._check" boxes,
// "chat_mention_empty" when nobody matches.
#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace zk {

class ChatRoomController;

class MentionPickerSheet : public QWidget {
    Q_OBJECT
public:
    MentionPickerSheet(ChatRoomController& controller, QWidget* parent = nullptr);

    // Shows the sheet until the user closes it.
    static QCoro::Task<> open(ChatRoomController& controller);

private:
    void rebuild();

    QPointer<ChatRoomController> m_c;
    QString m_query;
    QVBoxLayout* m_box = nullptr;
    QPointer<QWidget> m_body;
};

}  // namespace zk
