// The chat room page: the typing line, the message list (a model over the
// controller's messages drawn by one delegate, no widget per message) or the
// empty-chat note, the reply bar and the input with its send button. The list
// stays anchored at its newest end: an append keeps the bottom in view, an
// older page keeps the rows shown in place, and coming within 200 px of the
// oldest end asks for the next older page.
#pragma once

#include "models/chat/im/chat_message.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace zk {

class ChatRoomController;
class MediaBubbles;
class MessageDelegate;
class MessageListModel;
class RowListView;

class ChatRoomView : public QWidget {
    Q_OBJECT
public:
    ChatRoomView(ChatRoomController& controller, QWidget* parent = nullptr);
    ~ChatRoomView() override;

    RowListView* list() const { return m_list; }
    MessageListModel& model() const { return *m_model; }
    MediaBubbles* mediaBubbles() const { return m_media.get(); }
    ChatRoomController& controller() const { return m_c; }
    // Acts on a tap at a point of the list's viewport (media bubbles, quotes).
    void tapAt(const QPoint& at);
    // A long press at a point of the list's viewport: the message menu of the
    // bubble under it; false when the point is on no bubble.
    bool longPressAt(const QPoint& at);
    static constexpr int kLongPressMs = 500;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMediaInput(class QHBoxLayout* inputRow);
    void showAttachMenu();
    void updateSendSlot();
    void showMenu(const QPoint& at);
    void keepAnchorBeforeInsert(int first);
    void restoreAnchorAfterInsert();
    void scrollToNewest();
    void placeTyping();

    ChatRoomController& m_c;
    MessageListModel* m_model = nullptr;
    MessageDelegate* m_delegate = nullptr;
    RowListView* m_list = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_typing = nullptr;
    QWidget* m_typingHost = nullptr;
    QLabel* m_more = nullptr;
    QWidget* m_replyBar = nullptr;
    QLabel* m_replyText = nullptr;
    QLineEdit* m_input = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_send = nullptr;
    std::unique_ptr<MediaBubbles> m_media;
    QToolButton* m_attach = nullptr;
    QToolButton* m_mic = nullptr;
    QLabel* m_recordStrip = nullptr;
    QProgressBar* m_upload = nullptr;
    QTimer* m_holdTimer = nullptr;
    QTimer* m_longPress = nullptr;
    QPoint m_listPressAt;
    bool m_longPressed = false;
    QPoint m_micPressAt;
    bool m_micHeld = false;
    // The scroll position before rows go in at the top or the bottom.
    bool m_wasAtBottom = true;
    bool m_followNewest = true;  // the newest end was in view at the last scroll
    bool m_prepending = false;
    int m_oldMax = 0;
    int m_oldValue = 0;
};

}  // namespace zk
