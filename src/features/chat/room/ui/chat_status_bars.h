// The status notices over the chat room's list, in a column that takes at most
// 40 % of the page's height and scrolls: the IM connection's state while it is
// not online (idle offers a reconnect, also on a tap anywhere on the notice),
// and the hint that most history cannot be opened here, with a close button and
// the way to a backup. Each notice is an AppNotice in its warn tone.
//
// Object names: "chat_status_bars"; "chat_offline_notice" with "im_reconnect";
// "chat_history_locked_notice" with "chat_history_close" and "im_history_restore".
#pragma once

#include "features/chat/room/chat_room_controller.h"

#include <QScrollArea>

#include <optional>

class QVBoxLayout;

namespace zk {

class AppNotice;
class ChatRoomController;

class ChatStatusBars : public QScrollArea {
    Q_OBJECT
public:
    static constexpr double kMaxShare = 0.4;

    struct ConnLook {
        QString textKey;
        bool reconnect = false;  // idle: the button and the tap
    };
    // What the connection notice says in a state; none online.
    static std::optional<ConnLook> connLookOf(ImConnState state);

    ChatStatusBars(ChatRoomController& controller, QWidget* page);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showConn(ImConnState state);
    void showHistory();
    void fit();

    ChatRoomController& m_c;
    QWidget* m_page = nullptr;
    QVBoxLayout* m_column = nullptr;
    AppNotice* m_conn = nullptr;
    AppNotice* m_history = nullptr;
};

}  // namespace zk
