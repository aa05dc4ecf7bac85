// What the chat shows and offers for message kinds that other areas own
// (wallet transfer cards, shop cards and links): the text of a preview or
// quote, the bubble's content drawn by the owner, what a burnt message's
// content leaves behind, the copy and forward of a message in the menu, the
// links the owner opens inside text messages, and the transfer entry of a
// direct chat. Those areas
// add their hooks at start-up; a kind without one shows its content as plain
// text.
#pragma once

#include "models/chat/im/chat_message.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <qcoro/qcorotask.h>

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

// The menu's copy of a kind's message; without one the kind offers no copy.
struct ImKindCopy {
    std::function<bool(const QString& content)> can;
    std::function<void(const QString& content)> copy;
};

// The menu's forward of a kind's message; without one the kind is forwarded as it is.
struct ImKindForward {
    std::function<bool(const QString& content)> can;
    // The content to send: none, the forward failed; "", it stops without a
    // message (the owner has said why).
    std::function<QCoro::Task<std::optional<QString>>(QString content)> body;
};

// A link inside a text message, in UTF-16 units of the text.
struct ImTextLink {
    int start = 0;
    int length = 0;
    bool operator==(const ImTextLink&) const = default;
};

// Links inside text messages that an area opens itself (drawn underlined).
struct ImTextLinks {
    std::function<QList<ImTextLink>(const QString& text)> spans;
    // Opens the link at index of spans(text).
    std::function<void(const QString& text, int index)> open;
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
    void setCopy(int kind, ImKindCopy copy) { m_copy.insert(kind, std::move(copy)); }
    void setForward(int kind, ImKindForward forward) { m_forward.insert(kind, std::move(forward)); }
    void setTextLinks(ImTextLinks links) { m_links = std::move(links); }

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
    // The copy and forward of a kind's message, null when its kind has none or refuses this content.
    const ImKindCopy* copyOf(const ChatMessage& message) const {
        const auto it = m_copy.constFind(message.kind);
        return it != m_copy.constEnd() && it->can && it->copy && it->can(message.content) ? &*it : nullptr;
    }
    bool ownsForward(int kind) const { return m_forward.contains(kind); }
    const ImKindForward* forwardOf(const ChatMessage& message) const {
        const auto it = m_forward.constFind(message.kind);
        return it != m_forward.constEnd() && it->can && it->body && it->can(message.content) ? &*it : nullptr;
    }
    // The links of a text; empty without an owner.
    QList<ImTextLink> linksOf(const QString& text) const {
        return m_links.spans ? m_links.spans(text) : QList<ImTextLink>();
    }
    void openLink(const QString& text, int index) const {
        if (m_links.open) m_links.open(text, index);
    }

private:
    QHash<int, Text> m_text;
    QHash<int, ImKindBubble> m_bubble;
    QHash<int, Forget> m_forget;
    std::optional<ImTransferEntry> m_transfer;
    QHash<int, ImKindCopy> m_copy;
    QHash<int, ImKindForward> m_forward;
    ImTextLinks m_links;
};

}  // namespace zk
