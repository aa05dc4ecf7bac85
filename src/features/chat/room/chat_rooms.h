// The app's way into the chat room: the opener other areas call (pushing the
// room, or replacing the page on top), the key of the room shown now (the
// notifier stays quiet for it) and the draft flush of the life cycle.
#pragma once

#include "features/chat/room/chat_room_controller.h"
#include "routing/chat_room.h"

#include <QMap>
#include <QPointer>

#include <any>

namespace zk {

class ChatRooms : public QObject, public ChatRoomOpener {
    Q_OBJECT
public:
    // open: shows the route with the arguments (replace: instead of the page on top).
    using Open = std::function<void(const ChatRoomArgs& args, bool replace)>;
    explicit ChatRooms(Open open, QObject* parent = nullptr) : QObject(parent), m_open(std::move(open)) {}

    void openChat(const ChatRoomArgs& args, bool replaceCurrent) override;
    // The conversation key of the room open now; "" none.
    QString openKey() const;
    void flushDraft();
    void setLive(ChatRoomController* room) { m_live = room; }
    ChatRoomController* live() const { return m_live.data(); }

private:
    Open m_open;
    QPointer<ChatRoomController> m_live;
};

// The room's arguments from a page: ChatRoomArgs (the opener), a Json map
// (a push), else the query's "convtype", "id" and "name".
ChatRoomArgs chatRoomArgsOf(const std::any& arguments, const QMap<QString, QString>& query);

}  // namespace zk
