// What the chat shows and offers for message kinds that other areas own
// (wallet transfer cards, shop cards and links): the text of a preview or
// quote, the bubble's content drawn by the owner, what a burnt message's
// content leaves behind, and the transfer entry of a direct chat. Those areas
// add their hooks at start-up; a kind without one shows its content as plain
// text.
#pragma once

#include "models/im/chat_message.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QObject;
class QPainter;

namespace zk {

struct ImBubbleColors {
    QColor text;
    QColor muted;
    QColor accent;
    QColor fill;
};

// A bubble content the owner draws (the chat list paints rows, no widget per message).
struct ImKindBubble {
    // The content's size; depends only on the message, so a row's height never moves.
    std::function<QSize(const ChatMessage&, bool own, const QFont&, int maxWidth)> size;
    std::function<void(QPainter*, const QRect& box, const ChatMessage&, bool own, const QFont&, const ImBubbleColors&)> paint;
    // A tap on the content; anchor is a widget of the window (the sheet's host).
    std::function<void(const ChatMessage&, bool own, QObject* anchor)> tap;
    // Calls back (bound to ctx) whenever what the bubbles show may have changed.
    std::function<void(QObject* ctx, std::function<void()> changed)> watch;
};

// A transfer finished from a chat: its id and the card text to post ("" when no card can be posted).
struct ImTransferSent {
    QString txid;
    QString card;
};

struct ImTransferEntry {
    int kind = MsgKind::walletTransfer;
    std::function<bool()> on;  // whether a chat offers transfers now
    // Opens the transfer to the peer; sent runs once per finished transfer. False when nothing opened.
    std::function<bool(QString peerSn, QString peerName, std::function<void(ImTransferSent)> sent)> start;
};

class ImKindHooks {
public:
    using Text = std::function<QString(const ChatMessage&)>;
    using Forget = std::function<void(const QString& content)>;

    // One hook per kind; a second one for the same kind replaces it.
    void setText(int kind, Text text) { m_text.insert(kind, std::move(text)); }
    void setBubble(int kind, ImKindBubble bubble) { m_bubble.insert(kind, std::move(bubble)); }
    void setForget(int kind, Forget forget) { m_forget.insert(kind, std::move(forget)); }
    void setTransfer(ImTransferEntry entry) { m_transfer = std::move(entry); }

    bool has(int kind) const { return m_text.contains(kind); }
    QString textOf(const ChatMessage& message) const {
        const auto it = m_text.constFind(message.kind);
        return it != m_text.constEnd() && *it ? (*it)(message) : message.content;
    }
    // The drawn content of a kind; null without one.
    const ImKindBubble* bubbleOf(int kind) const {
        const auto it = m_bubble.constFind(kind);
        return it != m_bubble.constEnd() && it->size && it->paint ? &*it : nullptr;
    }
    QList<int> bubbleKinds() const { return m_bubble.keys(); }
    // A message of the kind burnt: what was kept of its content goes.
    void forget(int kind, const QString& content) const {
        const auto it = m_forget.constFind(kind);
        if (it != m_forget.constEnd() && *it) (*it)(content);
    }
    const std::optional<ImTransferEntry>& transfer() const { return m_transfer; }

private:
    QHash<int, Text> m_text;
    QHash<int, ImKindBubble> m_bubble;
    QHash<int, Forget> m_forget;
    std::optional<ImTransferEntry> m_transfer;
};

}  // namespace zk
