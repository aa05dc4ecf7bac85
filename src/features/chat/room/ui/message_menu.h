// The bottom sheets of the chat room's messages: the long-press menu with the
// actions the controller offers for a message, and the read statistics of an
// own group message (who read it, who has not).
//
// Object names: the menu "chat_message_menu", its rows "chat_menu_reply",
// "chat_menu_copy", "chat_menu_forward", "chat_menu_read_stat",
// "chat_menu_recall", "chat_menu_delete"; the statistics "chat_read_stat" with
// its tabs "chat_read_tabs" and lists "chat_unread_list", "chat_read_list".
#pragma once

#include "features/chat/room/chat_room_actions.h"
#include "models/chat/im/group_records.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QTabWidget;

namespace zk {

class MessageMenuSheet : public QWidget {
    Q_OBJECT
public:
    explicit MessageMenuSheet(const QList<MessageAction>& actions, QWidget* parent = nullptr);
    // Shows the menu over actions (the room asks only with some); the chosen action, none when dismissed.
    static QCoro::Task<std::optional<MessageAction>> open(QList<MessageAction> actions);
};

class ReadStatSheet : public QWidget {
    Q_OBJECT
public:
    explicit ReadStatSheet(const GroupReadStat& stat, QWidget* parent = nullptr);
    static QCoro::Task<> open(GroupReadStat stat);
    // Everyone counted has read it.
    static bool allRead(const GroupReadStat& stat) { return stat.total >= 1 && stat.read >= stat.total; }
    QTabWidget* tabs() const { return m_tabs; }

private:
    QTabWidget* m_tabs = nullptr;
};

}  // namespace zk
