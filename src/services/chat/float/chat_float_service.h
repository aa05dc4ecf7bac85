// The minimised chat: the chat room folds its conversation into a floating
// bubble and leaves the page; tapping the bubble opens the conversation again.
// The conversation is kept across restarts in the box "chat_float" (key
// "conv"), shown only while someone is signed in and off the sensitive routes,
// and dropped at session end, when a new login starts and when a web page is
// minimised (the bubble slot "chat").
#pragma once

#include "core/extension_point.h"
#include "routing/chat_room.h"
#include "core/json.h"
#include "core/rx.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class RxNotifier;

// A minimised conversation.
struct FloatConv {
    int convtype = 1;  // 2 is a group, anything else a direct chat
    QString id;        // for a direct chat the peer's sn
    QString name;      // the chat room's title when it was minimised

    bool isGroup() const { return convtype == 2; }
    // The IM engine's conversation key: "1:10023".
    QString key() const { return QString::number(convtype) + QLatin1Char(':') + id; }
    Json toJson() const;
    // A stored value: none when it is not a map or "convtype" is not a number.
    static std::optional<FloatConv> fromJson(const Json& j);
    friend bool operator==(const FloatConv&, const FloatConv&) = default;
};

// What the IM engine tells the bubble about a conversation. The engine
// fills ChatFloatParts::im; without it the bubble shows the title's letter and no count.
class ChatFloatIm {
public:
    virtual ~ChatFloatIm() = default;
    // The avatar's picture key of the listed conversation, else of the contact (direct chats).
    virtual QString avatarKey(const FloatConv& conv) const = 0;
    // The contact's remark; "" for groups and unknown contacts.
    virtual QString avatarRemark(const FloatConv& conv) const = 0;
    // The listed conversation's unread count; 0 when not listed.
    virtual int unread(const FloatConv& conv) const = 0;
    // Fires when the conversation list or the counts change.
    virtual RxNotifier* changed() const = 0;
};

// What other areas give the minimised chat (AppExtensions::chatFloat).
struct ChatFloatParts : ExtensionBag {
    ChatFloatParts() : ExtensionBag(QStringLiteral("chatFloat")) {}
    // The IM engine's view of the conversations.
    ExtRef<ChatFloatIm> im{this, "im"};
};

// The count shown on a badge: "" at 0 and below, the number below 100, "99+" from 100.
QString bubbleCountText(int count);

struct ChatFloatDeps {
    // The session's flag; the bubble shows only while it is true (null: always,
    // for tests of the rest).
    const Rx<bool>* signedIn = nullptr;
    // Raised while the route on top is one no bubble floats over; null: never.
    const Rx<bool>* bubbleBarred = nullptr;
    // Takes the bubbles' one slot as a chat is minimised: the other bubble (a
    // minimised web page) closes. Null: there is no other.
    std::function<void()> claimBubble;
    // What the IM engine fills in; null: nothing.
    const ChatFloatParts* parts = nullptr;
    // Where open() shows the conversation; null (or answering null): the chat is unavailable.
    ChatRoomSource chatRoom;
};

class ChatFloatService : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kBox = "chat_float";
    static constexpr const char* kKey = "conv";

    explicit ChatFloatService(ChatFloatDeps deps, QObject* parent = nullptr);
    // A chat bubble alone, over signedIn (see ChatFloatDeps).
    explicit ChatFloatService(const Rx<bool>* signedIn = nullptr, QObject* parent = nullptr);

    // Opens the box and restores a readable conversation (deleting one that is not).
    QCoro::Task<ChatFloatService*> init();

    const Rx<std::optional<FloatConv>>& conv() const { return m_conv; }
    // A conversation is held, someone is signed in and the route is not sensitive.
    const Rx<bool>& bubbleVisible() const { return m_visible; }

    // Called by the chat room; an empty id does nothing. Closes a web bubble.
    void minimize(int convtype, const QString& id, const QString& name);
    // Drops the conversation and its stored copy.
    void clear();
    // Opens the held conversation in the chat room; the bubble stays.
    void open();

    QString avatarKey() const;
    QString avatarRemark() const;
    int unread() const;
    // The IM engine's view; null while none is there.
    ChatFloatIm* im() const { return m_parts ? m_parts->im.get() : nullptr; }

private:
    void restore();
    void save();
    void recompute();

    const Rx<bool>* m_signedIn;
    const Rx<bool>* m_bubbleBarred;
    std::function<void()> m_claimBubble;
    const ChatFloatParts* m_parts;
    ChatRoomSource m_chatRoom;
    Rx<std::optional<FloatConv>> m_conv;
    Rx<bool> m_visible{false};
};

}  // namespace zk
