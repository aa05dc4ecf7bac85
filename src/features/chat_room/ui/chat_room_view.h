// The chat room page: the typing line, the message list (a model over the
// controller's messages drawn by one delegate, no widget per message) or the
// empty-chat note, the reply bar and the input with its send button. The list
// stays anchored at its newest end: an append keeps the bottom in view, an
// older page keeps the rows shown in place, and coming within 200 px of the
// oldest end asks for the next older page.
#pragma once

#include "models/im/chat_message.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

namespace zk {

class ChatRoomController;
class MessageDelegate;
class MessageListModel;

class ChatRoomView : public QWidget {
    Q_OBJECT
public:
    ChatRoomView(ChatRoomController& controller, QWidget* parent = nullptr);
    ~ChatRoomView() override;

    QListView* list() const { return m_list; }
    MessageListModel& model() const { return *m_model; }

private:
    void showMenu(const QPoint& at);
    QCoro::Task<> runMenu(ChatMessage message);
    void keepAnchorBeforeInsert(int first);
    void restoreAnchorAfterInsert();
    void scrollToNewest();

    ChatRoomController& m_c;
    MessageListModel* m_model = nullptr;
    MessageDelegate* m_delegate = nullptr;
    QListView* m_list = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_typing = nullptr;
    QLabel* m_more = nullptr;
    QWidget* m_replyBar = nullptr;
    QLabel* m_replyText = nullptr;
    QLineEdit* m_input = nullptr;
    QPushButton* m_send = nullptr;
    // The scroll position before rows go in at the top or the bottom.
    bool m_wasAtBottom = true;
    bool m_prepending = false;
    int m_oldMax = 0;
    int m_oldValue = 0;
};

}  // namespace zk
