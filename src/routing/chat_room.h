// What pages outside the chat need of the IM side: opening a conversation in
// the chat room and the user's block list. The IM engine and the chat room
// register these when they come; until then nothing can open a chat (the user
// is told so instead of landing on an empty page) and nobody counts as blocked.
#pragma once

#include "core/rx.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace zk {

struct ChatRoomArgs {
    int convtype = 1;  // 2 is a group, anything else a direct chat
    QString id;        // the peer's sn for a direct chat, the group id for a group
    QString name;      // the title shown until the chat loads its own
    QString nameKey{};  // a translation key the title follows across language changes; "": none
};

class ChatRoomOpener {
public:
    virtual ~ChatRoomOpener() = default;
    // Shows the conversation; replaceCurrent replaces the page on top instead of pushing.
    virtual void openChat(const ChatRoomArgs& args, bool replaceCurrent) = 0;
};

// How far a conversation's history is cleared: 0 this side, 1 both sides;
// none when the user backs out. The chat screens register it with their sheets.
class ChatDeleteScope {
public:
    virtual ~ChatDeleteScope() = default;
    virtual QCoro::Task<std::optional<int>> confirm(bool direct, QString peerSn) = 0;
};

class ImBlockList {
public:
    virtual ~ImBlockList() = default;
    // The serial numbers of the blocked contacts held now (empty until loaded).
    virtual QStringList blockedSns() const = 0;
    // Loads the list from the server; throws when that fails.
    virtual QCoro::Task<> loadBlocked() = 0;
};

// Opens the chat through opener; false, after the toast "chat_unavailable",
// when there is none (the IM side has not come).
bool openChatRoomIn(ChatRoomOpener* opener, const ChatRoomArgs& args, bool replaceCurrent = false);

// The chat room while the IM side has one; null until then.
using ChatRoomSource = std::function<ChatRoomOpener*()>;

// The IM engine's counts shown outside the chat pages: the unread total
// (muted conversations left out) behind the home bar's Chats dot and the
// conversations tab, and the pending friend requests plus group invitations
// behind the contacts tab. The composition root owns one; the IM engine
// writes it, the shells read it. Both stay 0 while the engine is not running.
class ImCounts {
public:
    const Rx<int>& unread() const { return m_unread; }
    const Rx<int>& requests() const { return m_requests; }
    // The IM engine's writes.
    void setUnread(int n) { m_unread.set(n); }
    void setRequests(int n) { m_requests.set(n); }

private:
    Rx<int> m_unread{0};
    Rx<int> m_requests{0};
};

}  // namespace zk
