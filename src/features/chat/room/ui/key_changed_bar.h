// The chat room's notice that the peer's device keys changed: shown while the
// controller says so, its button and the whole notice open the peer's safety
// code, whose viewing clears it.
#pragma once

#include <QWidget>

namespace zk {

class ChatRoomController;

class KeyChangedBar : public QWidget {
    Q_OBJECT
public:
    explicit KeyChangedBar(ChatRoomController& controller, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ChatRoomController& m_c;
};

}  // namespace zk
