// Paints the chat room's rows: bubbles on the own or the other side with the
// sender in groups, the quoted message, the text measured with QTextLayout
// (links that another area opens underlined),
// the time and the send state; system lines and recalled or burned messages
// as centred notes; a day divider above the first message of each day.
// Heights are cached per message id, revision and width, and dropped when
// the list (the delegate's parent) changes language, font or style.
#pragma once

#include "models/chat/im/chat_message.h"

#include <QDate>
#include <QHash>
#include <QStyledItemDelegate>

#include <functional>
#include <utility>

namespace zk {

class ImKindHooks;
struct ImKindBubble;
class MediaBubbles;
class MessageListModel;

struct MessageDelegateParts {
    std::function<bool(const ChatMessage&)> isOwn;
    std::function<QString(const ChatMessage&)> bodyText;   // what a bubble reads for the message
    std::function<QString(const QString& sn)> senderLabel;  // groups only; none: no sender line
    std::function<QString(const ChatMessage&)> quoteText;   // the replied-to line; "" none
    std::function<QString()> highlightId;
    // Whether the recall of the message waits for the server; none: never.
    std::function<bool(const QString& id)> recalling;
    // Draws the media kinds' contents; none: their bodyText.
    MediaBubbles* media = nullptr;
    // The contents other areas draw for their kinds (transfer cards); none: their bodyText.
    const ImKindHooks* kinds = nullptr;
};

class MessageDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kPad = 10;
    static constexpr int kGap = 6;

    MessageDelegate(const MessageListModel& model, MessageDelegateParts parts, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The day divider's text above row, "" when it continues the day above.
    QString dividerOf(int row) const;
    // The bubble's rectangle of a row drawn in rect (hit tests of the menu).
    QRect bubbleRect(const QRect& rect, const QModelIndex& index) const;
    int cachedHeights() const { return int(m_heights.size()); }
    // Forgets every measure: rows lay out again when next asked.
    void dropMeasures();
    // Where a row's media content is drawn (hit tests of taps); empty when it has none.
    QRect mediaRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The index of the text link under a point (of the kind hooks' links of the row's text); -1 for none.
    int linkAt(const QStyleOptionViewItem& option, const QModelIndex& index, const QPoint& at) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Layout {
        QString sender;
        QString quote;
        QString body;
        QString meta;
        bool own = false;
        bool note = false;  // a centred line (system, recalled, burned)
        bool media = false;  // textSize is the media content's
        QString divider;
        QList<std::pair<int, int>> links;  // start and length inside body
        QSize textSize;
        int bubbleWidth = 0;
        int height = 0;
    };
    Layout layoutOf(const QModelIndex& index, int width, const QFont& font) const;
    QString metaOf(int row, bool own) const;
    // A text's laid-out size, by text, width and font: a row's measure and
    // every paint of it ask for the same texts (times, dividers, names, bodies).
    QSize sized(const QString& text, const QFont& font, int width) const;
    mutable QHash<QString, QSize> m_sizes;
    bool drawsMedia(const ChatMessage& m) const;
    // The links of a text, read once per text.
    QList<std::pair<int, int>> linksOf(const ChatMessage& m, const QString& body) const;
    mutable QHash<QString, QList<std::pair<int, int>>> m_links;
    // Where the content (text or media) of a laid-out row starts.
    QPoint contentOrigin(const QRect& rect, const Layout& l, const QFont& font) const;
    const ImKindBubble* hookOf(const ChatMessage& m) const;

    const MessageListModel& m_model;
    MessageDelegateParts m_parts;
    struct Cached {
        quint64 revision = 0;
        int width = 0;
        QString divider;
        int height = 0;
    };
    mutable QHash<QString, Cached> m_heights;
    // The local day and clock of each row's time, by id and revision: reading
    // a time is costly (zone look-ups) and every measure and paint of a row
    // asks for its divider and its clock.
    struct Stamp {
        quint64 revision = 0;
        std::optional<QDate> day;
        QString clock;  // "HH:mm", "" without a time
    };
    const Stamp& stampOf(int row) const;
    std::optional<QDate> dayOf(int row) const { return stampOf(row).day; }
    mutable QHash<QString, Stamp> m_stamps;
    mutable QHash<QString, Stamp> m_minutes;  // by minute key (see stampOf)
};

}  // namespace zk
