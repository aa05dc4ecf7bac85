/*
 * Passes room openings to the callback given at construction, and answers for the live room
 * through a weak pointer, so a destroyed room reads as none.
 */
#include "features/chat/room/chat_rooms.h"

namespace zk {

void ChatRooms::openChat(const ChatRoomArgs& args, bool replaceCurrent) {
    if (m_open) m_open(args, replaceCurrent);
}

QString ChatRooms::openKey() const {
    return m_live && !m_live->isClosed() && !m_live->convId().isEmpty() ? m_live->convKey() : QString();
}

void ChatRooms::flushDraft() {
    if (m_live && !m_live->isClosed()) m_live->flushDraft();
}

ChatRoomArgs chatRoomArgsOf(const std::any& arguments, const QMap<QString, QString>& query) {
    if (const auto* a = std::any_cast<ChatRoomArgs>(&arguments)) return *a;
    if (const auto* j = std::any_cast<Json>(&arguments)) return ChatRoomController::argsOf(*j);
    ChatRoomArgs a;
    // Only the exact text "2" gives type 2; a missing value, "1" and "7" all give 1.
    a.convtype = query.value(QStringLiteral("convtype")) == QLatin1String("2") ? 2 : 1;
    a.id = query.value(QStringLiteral("id"));
    a.name = query.value(QStringLiteral("name"));
    return a;
}

}  // namespace zk
