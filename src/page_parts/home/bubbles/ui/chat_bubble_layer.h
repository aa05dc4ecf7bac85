// The minimised chat's bubble over every page: a round 56 × 56 BubbleShell at
// the bubbles' shared position with the conversation's avatar (the title's
// letter until the IM engine gives a picture) and, at its top-left, the unread
// count. A tap opens the chat again, the close mark clears the bubble. The
// layer fills the page area and takes pointer events only on the bubble; it
// hides itself while a video plays full screen.
//
// Object names: "chat_bubble_layer", "chat_bubble", "chat_bubble_close",
// "chat_bubble_avatar", "chat_bubble_unread".
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace zk {

class BubbleShell;
class BubbleSlots;
class ChatFloatService;

class ChatBubbleLayer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 56;

    // service: may be null (nothing is drawn). slots: the bubbles' shared position.
    ChatBubbleLayer(ChatFloatService* service, BubbleSlots& slots, QWidget* parent = nullptr);

    BubbleShell* bubble() const { return m_bubble; }
    QLabel* unreadBadge() const { return m_unread; }
    // The letter drawn as the avatar ("" when none shows).
    QString avatarLetter() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    // Whoever shows the layer does not decide whether the bubble is due: the
    // layer checks again on the next turn.
    void showEvent(QShowEvent* e) override;

private:
    bool due() const;
    void sync();

    QPointer<ChatFloatService> m_service;
    BubbleShell* m_bubble = nullptr;
    class Avatar;
    class Badge;
    Avatar* m_avatar = nullptr;
    QLabel* m_unread = nullptr;
};

}  // namespace zk
