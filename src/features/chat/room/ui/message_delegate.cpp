/*
 * Measures, paints and hit-tests the rows of the message list: bubbles, centred notes and the day
 * dividers above them. layoutOf decides what a row shows and how high it is, and sizeHint, paint,
 * linkAt and mediaRect start from its result. paint and contentOrigin then walk down the row with
 * the same steps, so a height or gap changed in one of the three has to change in the others. Text
 * sizes, row heights, times and links are cached by the const methods; dropMeasures empties the
 * two caches that hold sizes, which the event filter does when language, font or style changes.
 */
#include "features/chat/room/ui/message_delegate.h"

#include "core/translator.h"
#include "features/chat/room/chat_room_actions.h"
#include "features/chat/room/chat_room_rules.h"
#include "features/chat/room/ui/media_bubbles.h"
#include "features/chat/room/ui/message_list_model.h"
#include "features/chat/room/chat_room_controller.h"  // the kind hooks
#include "themes/themes.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace zk {

namespace message_delegate_detail {

// The text laid out in lines no wider than width; the size it takes.
QSizeF layoutText(QTextLayout& layout, qreal width) {
    layout.beginLayout();
    qreal height = 0;
    qreal widest = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        // The width the line really uses, not the one offered, so a short text gets a narrow
        // bubble.
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {widest, height};
}

QSize measure(const QString& text, const QFont& font, int width) {
    if (text.isEmpty()) return {};
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // toSize rounds to the nearest pixel, so 120.4 would become 120, and laying the text out again
    // at that width could wrap its last word. The extra pixel keeps the line breaks of the
    // measurement when the bubble is drawn at the measured width.
    return layoutText(layout, width).toSize() + QSize(1, 1);
}

// Wraps by the same rule as measure and cursorAt, so lines break where they were measured and
// clicked. Of box only the width and the top left corner count; nothing is clipped to its height.
// The colour is the painter's pen, and links are (start, length) pairs to underline.
void drawText(QPainter* p, const QString& text, const QFont& font, const QRect& box,
              const QList<std::pair<int, int>>& links = {}) {
    if (text.isEmpty()) return;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    for (const auto& [start, length] : links) {
        QTextLayout::FormatRange range;
        range.start = start;
        range.length = length;
        range.format.setFontUnderline(true);
        formats.append(range);
    }
    if (!formats.isEmpty()) layout.setFormats(formats);
    layoutText(layout, box.width());
    layout.draw(p, box.topLeft());
}

// The position in text under a point of its box, -1 off the text.
int cursorAt(const QString& text, const QFont& font, int width, const QPoint& at) {
    if (text.isEmpty() || at.x() < 0 || at.y() < 0) return -1;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layoutText(layout, width);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (at.y() < line.y() || at.y() >= line.y() + line.height()) continue;
        // Right of the line's end there is no text, so a click beside a link that closes a short
        // line does not hit it.
        if (at.x() > line.naturalTextWidth()) return -1;
        // CursorOnCharacter gives the character under the point; the default would give the
        // nearest gap between two, and the right half of a character would count as the next one.
        const int c = line.xToCursor(at.x(), QTextLine::CursorOnCharacter);
        return c < line.textStart() + line.textLength() ? c : -1;
    }
    return -1;
}

QFont smaller(QFont f) {
    // 10 points become 8.2, while 7 would become 5.74 and is held at 6.
    f.setPointSizeF(std::max(6.0, f.pointSizeF() * 0.82));
    return f;
}

}  // namespace message_delegate_detail

MessageDelegate::MessageDelegate(const MessageListModel& model, MessageDelegateParts parts, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_parts(std::move(parts)) {
    // Seen before the list itself lays out again for the same event.
    if (parent) parent->installEventFilter(this);
}

// Row heights are cached without their font, so they must go when it changes. Stamps, minutes and
// links stay, as they hold times and text positions rather than sizes.
void MessageDelegate::dropMeasures() {
    m_heights.clear();
    m_sizes.clear();
}

bool MessageDelegate::eventFilter(QObject* watched, QEvent* event) {
    // The base filter serves editors; the list's own events only pass by.
    if (watched != parent()) return QStyledItemDelegate::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    // Translated labels, dividers and notes, or the text's metrics, change.
    if (type == QEvent::LanguageChange || type == QEvent::FontChange || type == QEvent::StyleChange) dropMeasures();
    // False lets the list handle the event itself; true would swallow it.
    return false;
}

namespace message_delegate_detail {

// Times that differ only in their seconds (and fraction digits, of one count)
// fall on the same local day and minute: zones are whole minutes apart. The
// key of such a time, its sender's reading included; "" for other forms.
QString minuteKey(const ChatMessage& m) {
    const QString t = m.createtime.trimmed();
    // The shortest form accepted runs from the year to the seconds, 19 characters.
    if (t.size() < 19) return {};
    const auto digit = [&t](qsizetype i) { return t.at(i).isDigit() && t.at(i).unicode() < 128; };
    for (const qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
        if (!digit(i)) return {};
    if (t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-') || t.at(13) != QLatin1Char(':') ||
        t.at(16) != QLatin1Char(':') || (t.at(10) != QLatin1Char(' ') && t.at(10) != QLatin1Char('T')))
        return {};
    // A seconds value of 60 or more could carry into the next minute, so it gets no key and is
    // parsed in full.
    if (t.at(17).unicode() > '5') return {};
    qsizetype end = 19;
    if (end < t.size() && t.at(end) == QLatin1Char('.'))
        for (++end; end < t.size() && digit(end);) ++end;
    const bool own = m.fromsn == QLatin1String(ChatMessage::kMe);
    // Holds the time up to its minute, the length of the fraction with its dot, and whatever
    // follows. On the same day, 10:20:33.5Z and 10:20:47.9Z both end in "10:20|2|Z" and share a
    // key, while 10:20:33Z ends in "10:20|0|Z".
    return (own ? QStringLiteral("L") : QStringLiteral("S")) + t.left(16) + QLatin1Char('|') +
           QString::number(end - 19) + QLatin1Char('|') + t.mid(end);
}

}  // namespace message_delegate_detail

QSize MessageDelegate::sized(const QString& text, const QFont& font, int width) const {
    if (text.isEmpty()) return {};
    // The separators keep the parts from running together: without them the text "a1" at width 20
    // and "a" at width 120 would share a key.
    const QString key = text + QChar(0x1f) + QString::number(width) + QChar(0x1f) + font.key();
    if (const auto it = m_sizes.constFind(key); it != m_sizes.constEnd()) return *it;
    // Bounded: a few texts per row of a long room.
    if (m_sizes.size() >= 32768) m_sizes.clear();
    const QSize size = message_delegate_detail::measure(text, font, width);
    m_sizes.insert(key, size);
    return size;
}

// Looks in two caches before parsing: by message id, valid while the revision is the same, then by
// minute, shared between messages. Treat the returned reference as good only until the next call,
// which may insert into m_stamps; metaOf copies the clock out at once.
const MessageDelegate::Stamp& MessageDelegate::stampOf(int row) const {
    const ChatMessage& m = m_model.at(row);
    const quint64 revision = m_model.revisionAt(row);
    const auto it = m_stamps.constFind(m.id);
    if (it != m_stamps.constEnd() && it->revision == revision) return *it;
    const QString key = message_delegate_detail::minuteKey(m);
    Stamp stamp;
    // An empty key means a form minuteKey does not vouch for; it is neither looked up nor stored.
    if (const auto known = key.isEmpty() ? m_minutes.constEnd() : m_minutes.constFind(key); known != m_minutes.constEnd()) {
        stamp = *known;
    } else {
        // A time that cannot be read leaves no day and an empty clock, so the row gets no divider
        // of its own.
        const std::optional<QDateTime> at = bubbleTimeOf(m);
        stamp.day = at ? std::optional<QDate>(at->date()) : std::nullopt;
        stamp.clock = at ? at->toString(QStringLiteral("HH:mm")) : QString();
        // Bounded: a room rarely spans more minutes than this in one sitting.
        if (!key.isEmpty()) {
            if (m_minutes.size() >= 4096) m_minutes.clear();
            m_minutes.insert(key, stamp);
        }
    }
    // Set on the copy, after the minute cache was filled: the revision belongs to this message,
    // the day and clock to the whole minute.
    stamp.revision = revision;
    return *m_stamps.insert(m.id, std::move(stamp));
}

// The day's text for the first row and for a row whose day differs from the one above, else empty.
// With days Monday, Monday, Tuesday, rows 0 and 2 get one. A row above without a readable time
// counts as different.
QString MessageDelegate::dividerOf(int row) const {
    const std::optional<QDate> day = dayOf(row);
    if (!day) return {};
    if (row > 0) {
        const std::optional<QDate> above = dayOf(row - 1);
        if (above && *above == *day) return {};
    }
    return QLocale().toString(*day, QLocale::ShortFormat);
}

QString MessageDelegate::metaOf(int row, bool own) const {
    const ChatMessage& m = m_model.at(row);
    QString meta = stampOf(row).clock;
    if (!own) return meta;
    // A recall asked for and not yet confirmed says so in place of the send state.
    if (m_parts.recalling && m_parts.recalling(m.id)) return meta + QStringLiteral("  ") + zk::tr(QStringLiteral("chat_recalling"));
    return meta + QStringLiteral("  ") + sendStateMark(m);
}

// Works out the row's texts and sizes for the given width and font, without a position. The
// callbacks in m_parts are optional and tested before use; without isOwn, a row counts as someone
// else's.
MessageDelegate::Layout MessageDelegate::layoutOf(const QModelIndex& index, int width, const QFont& font) const {
    namespace d = message_delegate_detail;
    const ChatMessage& m = m_model.at(index.row());
    Layout l;
    l.own = m_parts.isOwn && m_parts.isOwn(m);
    l.divider = dividerOf(index.row());
    const QFont small = d::smaller(font);
    const int dividerH = l.divider.isEmpty() ? 0 : sized(l.divider, small, width).height() + kGap;
    // The state outranks the kind here: a recalled or burned message turns into a note whatever it
    // held, and its body is not read.
    if (m.kind == MsgKind::system || m.state == MsgState::recalled || m.state == MsgState::burned) {
        l.note = true;
        l.body = m.state == MsgState::recalled ? zk::tr(QStringLiteral("chat_recalled"))
                 : m.state == MsgState::burned ? zk::tr(QStringLiteral("chat_burned"))
                                               : (m_parts.bodyText ? m_parts.bodyText(m) : m.content);
        l.textSize = sized(l.body, small, std::max(40, width - 8 * kPad));
        l.height = dividerH + l.textSize.height() + 2 * kGap;
        return l;
    }
    // At width 400 a bubble may take 288; at width 100 the share would be 72, so 80 is used.
    const int maxBubble = std::max(80, int(width * 0.72));
    const int inner = maxBubble - 2 * kPad;
    l.body = m_parts.bodyText ? m_parts.bodyText(m) : m.content;
    if (!l.own && m_parts.senderLabel) l.sender = m_parts.senderLabel(m.fromsn);
    if (m_parts.quoteText) l.quote = m_parts.quoteText(m);
    l.meta = metaOf(index.row(), l.own);
    // A hook for the kind goes before the built-in media. Both clear the body and leave the links
    // empty, since the content is then a picture area of textSize.
    if (const ImKindBubble* hook = hookOf(m)) {
        l.media = true;
        l.body.clear();
        l.textSize = hook->size(m, l.own, font, inner);
    } else if (drawsMedia(m)) {
        l.media = true;
        l.body.clear();
        l.textSize = media_bubbles::contentSize(m, *m_parts.media, font, inner);
    } else {
        l.textSize = sized(l.body, font, inner);
        l.links = linksOf(m, l.body);
    }
    const QSize senderSize = sized(l.sender, small, inner);
    // The quote gives up kPad on its left for the bar, and the same kPad is added back when the
    // widest part is sought.
    const QSize quoteSize = sized(l.quote, small, inner - kPad);
    const QSize metaSize = sized(l.meta, small, inner);
    int contentW = std::max({l.textSize.width(), senderSize.width(), quoteSize.width() + kPad, metaSize.width()});
    l.bubbleWidth = std::min(maxBubble, contentW + 2 * kPad);
    // The sum of what paint steps over: padding, sender, quote with 4 for its own margins,
    // content, meta line and padding. A part left out here would be drawn past the bubble's
    // bottom.
    int h = kPad + l.textSize.height() + metaSize.height() + kPad;
    if (!l.sender.isEmpty()) h += senderSize.height() + 2;
    if (!l.quote.isEmpty()) h += quoteSize.height() + kGap + 4;
    // Room for the warning line under the meta line, which paint gives the same height.
    if (m.fromUnverified) h += metaSize.height();
    l.height = dividerH + h + kGap;
    return l;
}

QSize MessageDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The option may come without a width, and 400 is then assumed; the width is part of the cache
    // check, so a height found this way is not reused for another one.
    const int width = option.rect.width() > 0 ? option.rect.width() : 400;
    const ChatMessage& m = m_model.at(index.row());
    const quint64 revision = m_model.revisionAt(index.row());
    // The divider depends on the row above, so it can change while this message's revision does
    // not, for instance when an older message is inserted before it. It is therefore compared
    // along with revision and width.
    const QString divider = dividerOf(index.row());
    const auto it = m_heights.constFind(m.id);
    if (it != m_heights.constEnd() && it->revision == revision && it->width == width && it->divider == divider)
        return {width, it->height};
    const int h = layoutOf(index, width, option.font).height;
    m_heights.insert(m.id, Cached{revision, width, divider, h});
    return {width, h};
}

QRect MessageDelegate::bubbleRect(const QRect& rect, const QModelIndex& index) const {
    const Layout l = layoutOf(index, rect.width(), QFont());
    const int top = rect.top() + (l.divider.isEmpty() ? 0 : rect.height() - l.height + kGap);
    // A note has no bubble, so the whole row stands for it.
    if (l.note) return rect;
    const int x = l.own ? rect.right() - kPad - l.bubbleWidth : rect.left() + kPad;
    return QRect(x, top, l.bubbleWidth, rect.bottom() - top - kGap);
}

const ImKindBubble* MessageDelegate::hookOf(const ChatMessage& m) const {
    // What cannot be decrypted has nothing for a hook to draw and falls back to the text.
    return m_parts.kinds && !m.undecryptable ? m_parts.kinds->bubbleOf(m.kind) : nullptr;
}

QList<std::pair<int, int>> MessageDelegate::linksOf(const ChatMessage& m, const QString& body) const {
    // A live burn-after-reading text shows plain.
    if (!m_parts.kinds || m.kind != MsgKind::text || m.undecryptable || burnLocked(m) || body.isEmpty()) return {};
    // Keyed by the text alone, so equal messages share one entry.
    if (const auto it = m_links.constFind(body); it != m_links.constEnd()) return *it;
    if (m_links.size() >= 4096) m_links.clear();
    QList<std::pair<int, int>> out;
    // Kept in the order kinds returns them, which makes the index from linkAt valid for that list
    // too.
    for (const ImTextLink& link : m_parts.kinds->linksOf(body)) out.append({link.start, link.length});
    return *m_links.insert(body, std::move(out));
}

// The top left corner of the text or media inside the bubble, found by repeating paint's steps
// past divider, sender and quote.
QPoint MessageDelegate::contentOrigin(const QRect& rect, const Layout& l, const QFont& font) const {
    const QFont small = message_delegate_detail::smaller(font);
    int y = rect.top();
    if (!l.divider.isEmpty()) y += sized(l.divider, small, rect.width()).height() + kGap;
    const int x = l.own ? rect.right() - kPad - l.bubbleWidth : rect.left() + kPad;
    const int inner = l.bubbleWidth - 2 * kPad;
    int ty = y + kPad;
    if (!l.sender.isEmpty()) ty += sized(l.sender, small, inner).height() + 2;
    if (!l.quote.isEmpty()) ty += sized(l.quote, small, inner - kPad).height() + 4 + kGap;
    return {x + kPad, ty};
}

// The index of the link under a point given in the coordinates of option.rect, or -1 for notes,
// media, and points off a link.
int MessageDelegate::linkAt(const QStyleOptionViewItem& option, const QModelIndex& index, const QPoint& at) const {
    const Layout l = layoutOf(index, option.rect.width(), option.font);
    if (l.note || l.media || l.links.isEmpty()) return -1;
    const QPoint origin = contentOrigin(option.rect, l, option.font);
    // Laid out at the bubble's inner width, as paint does, not at the wider limit used for
    // measuring.
    const int c = message_delegate_detail::cursorAt(l.body, option.font, l.bubbleWidth - 2 * kPad, at - origin);
    for (int i = 0; c >= 0 && i < l.links.size(); ++i)
        if (c >= l.links[i].first && c < l.links[i].first + l.links[i].second) return i;
    return -1;
}

bool MessageDelegate::drawsMedia(const ChatMessage& m) const {
    // A media message still uploading has no content yet: its label shows
    // instead, but for a video, whose send bubble shows its preparation.
    return m_parts.media && !m.undecryptable && media_bubbles::handles(m.kind) &&
           (m.kind == MsgKind::video || !(m.content.isEmpty() && (m.pending || m.failed)));
}

// The area paint hands to the hook or the media painter; an empty rect when the row shows text or
// a note.
QRect MessageDelegate::mediaRect(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const Layout l = layoutOf(index, option.rect.width(), option.font);
    if (!l.media || l.note) return {};
    return QRect(contentOrigin(option.rect, l, option.font), l.textSize);
}

void MessageDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    namespace d = message_delegate_detail;
    const ThemeColor& theme = presentThemeColor();
    const ChatMessage& m = m_model.at(index.row());
    const QRect rect = option.rect;
    const Layout l = layoutOf(index, rect.width(), option.font);
    const QFont small = d::smaller(option.font);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    int y = rect.top();
    if (!l.divider.isEmpty()) {
        const QSize s = sized(l.divider, small, rect.width());
        p->setPen(theme.soft());
        p->setFont(small);
        p->drawText(QRect(rect.left(), y, rect.width(), s.height()), Qt::AlignCenter, l.divider);
        y += s.height() + kGap;
    }
    if (l.note) {
        p->setPen(theme.soft());
        // Centred by its measured width, with kGap above; the second kGap in the row's height is
        // left below.
        const QRect box(rect.left() + (rect.width() - l.textSize.width()) / 2, y + kGap, l.textSize.width(), l.textSize.height());
        d::drawText(p, l.body, small, box);
        // This early return needs its own restore to match the save above.
        p->restore();
        return;
    }
    const int x = l.own ? rect.right() - kPad - l.bubbleWidth : rect.left() + kPad;
    // QRect::bottom() is top + height - 1, hence the + 1: a row 50 high from 0 has its bottom at
    // 49, and the bubble gets 50 - kGap.
    const QRect bubble(x, y, l.bubbleWidth, rect.bottom() - y - kGap + 1);
    // Messages without an id are left out, or an empty highlight id would light up all of them.
    const bool flash = m_parts.highlightId && !m.id.isEmpty() && m_parts.highlightId() == m.id;
    QColor fill = l.own ? theme.primary() : theme.fieldFill();
    if (flash) fill = fill.darker(120);
    QPainterPath path;
    path.addRoundedRect(bubble, 12, 12);
    p->fillPath(path, fill);
    const QColor text = l.own ? theme.onPrimary() : option.palette.color(QPalette::Text);
    const QColor meta = l.own ? theme.metaOnMine() : theme.metaOnTheirs();
    int ty = bubble.top() + kPad;
    const int inner = bubble.width() - 2 * kPad;
    if (!l.sender.isEmpty()) {
        const QSize s = sized(l.sender, small, inner);
        p->setPen(theme.primary());
        d::drawText(p, l.sender, small, QRect(bubble.left() + kPad, ty, inner, s.height()));
        ty += s.height() + 2;
    }
    if (!l.quote.isEmpty()) {
        const QSize s = sized(l.quote, small, inner - kPad);
        const QRect q(bubble.left() + kPad, ty, inner, s.height() + 4);
        p->fillRect(QRect(q.left(), q.top(), 3, q.height()), meta);
        p->setPen(meta);
        d::drawText(p, l.quote, small, q.adjusted(kPad, 2, 0, 0));
        ty += q.height() + kGap;
    }
    if (const ImKindBubble* hook = l.media ? hookOf(m) : nullptr) {
        const ImBubbleColors colors{text, meta, theme.primary(), theme.fieldFill()};
        hook->paint(p, QRect(QPoint(bubble.left() + kPad, ty), l.textSize), m, l.own, option.font, colors);
    } else if (l.media) {
        // Without a hook, l.media means that drawsMedia held, and that includes m_parts.media
        // being set, so it can be dereferenced.
        const media_bubbles::Colors colors{text, meta, theme.primary(), theme.fieldFill()};
        media_bubbles::paint(p, QRect(QPoint(bubble.left() + kPad, ty), l.textSize), m, *m_parts.media, option.font, colors);
    } else {
        p->setPen(m.undecryptable ? meta : text);
        d::drawText(p, l.body, option.font, QRect(bubble.left() + kPad, ty, inner, l.textSize.height()), l.links);
    }
    ty += l.textSize.height();
    // Read by the peer: the ticks in green.
    const bool recalling = m_parts.recalling && m_parts.recalling(m.id);
    // Failure comes first, then the read colour, which an own message loses while it is pending or
    // being recalled.
    p->setPen(m.failed ? theme.dangerAction()
              : l.own && m.readByPeer && !m.pending && !recalling ? QColor(0xFF007800)
                                                                  : meta);
    p->setFont(small);
    const QSize ms = sized(l.meta, small, inner);
    p->drawText(QRect(bubble.left() + kPad, ty, inner, ms.height()), Qt::AlignRight | Qt::AlignVCenter, l.meta);
    if (m.fromUnverified) {
        p->setPen(theme.warnText());
        p->drawText(QRect(bubble.left() + kPad, ty + ms.height(), inner, ms.height()), Qt::AlignLeft,
                    zk::tr(QStringLiteral("chat_unverified")));
    }
    p->restore();
}

}  // namespace zk
