/*
 * Draws the rows of a ConvListModel with a painter alone. sizeHint() picks a height by row kind,
 * paint() fetches the row from the model, and paintRow() draws it or passes it on to paintConv()
 * or paintEntry(). Text heights go through grown() both when a row is measured and when it is
 * painted, so a change to one side needs the same change on the other. Within a line, fixed parts
 * such as times, badges and icons are placed first, and the elided text gets the width that is
 * left.
 */
#include "services/chat/im/ui/conv_tile.h"

#include "core/translator.h"
#include "services/chat/im/im_display_rules.h"
#include "services/chat/im/ui/im_avatar.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/text_scale.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QPalette>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zk {

namespace conv_tile_detail {

// Size and weight are replaced, while family and other traits come from base. So a font made from
// p.font() after an earlier setFont() in the same row does not pile up sizes or weights.
QFont font(const QFont& base, int px, int weight) {
    QFont f = base;
    f.setPixelSize(KitTextScale::pixels(px));
    f.setWeight(QFont::Weight(weight));
    return f;
}

// A count on a rounded pill: white 11-point bold text, radius 10, inner space
// 6 by 1, at least 19 wide; answers the width taken, drawn right-aligned at right.
int pill(QPainter& p, const QFont& base, int right, int centreY, const QString& text, const QColor& bg) {
    const QFont f = font(base, 11, 700);
    const QFontMetrics fm(f);
    // The 12 is the inner space of 6 on both sides. A text 5 wide gives 17 and is widened to 19;
    // one 20 wide gives 32.
    const int w = std::max(19, fm.horizontalAdvance(text) + 12);
    const int h = fm.height() + 2;
    const QRectF box(right - w, centreY - h / 2.0, w, h);
    QPainterPath path;
    path.addRoundedRect(box, 10, 10);
    p.fillPath(path, bg);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, text);
    return w;
}

// The user's text size, never below the normal one: rows and text lines grow
// with it, and an avatar keeps its room at the smaller sizes.
double grow() { return std::max(1.0, KitTextScale::present()); }
// Rounded up so that a text line never loses a fraction of its height: at a scale of 1.15, 38
// becomes 43.7 and then 44. At 0.9 the scale counts as 1 and 38 stays 38.
int grown(int height) { return int(std::ceil(height * grow())); }

// The icon's size comes from the width of at alone, so at has to be square, as it is at the calls
// here. The device's pixel ratio is passed on to keep the icon sharp on dense screens; a painter
// without a device counts as ratio 1.
void drawIcon(QPainter& p, AppIcon icon, const QColor& color, const QRect& at) {
    p.drawPixmap(at, AppIcons::pixmap(icon, color, at.width(), p.device() ? p.device()->devicePixelRatioF() : 1.0));
}

}  // namespace conv_tile_detail

ConvTileDelegate::ConvTileDelegate(ImAvatarImages* images, std::function<TimeBasis()> basis, QObject* parent)
    : QStyledItemDelegate(parent), m_images(images), m_basis(std::move(basis)) {
    // Calling an empty std::function throws, so a missing basis is replaced here and timeText()
    // can call it unchecked.
    if (!m_basis) m_basis = [] { return TimeBasis::system(); };
}

// The basis is asked again on each call, so a repaint uses the time and zone of that moment, not
// those of construction.
QString ConvTileDelegate::timeText(const Conversation& c) const { return convTileTime(c.lastmsgtime, m_basis()); }

int ConvTileDelegate::timeWidth(const QFont& font, const QString& time, int room) {
    // The whole-pixel advance rounds down a fraction the eliding counts.
    return std::min(int(std::ceil(QFontMetricsF(font).horizontalAdvance(time))), room);
}

QSize ConvTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const ConvListModel*>(index.model());
    // A view may ask for a size before the option has a rect; 360 stands in for the width then.
    const int w = option.rect.width() > 0 ? option.rect.width() : 360;
    using namespace conv_tile_detail;
    if (!model) return {w, grown(kTileHeight)};
    using K = ChatListRow::Kind;
    switch (model->at(index.row()).kind) {
        case K::conv:
        case K::sysMsg:
        case K::archive:
            return {w, grown(kTileHeight)};
        case K::header:
            return {w, grown(38)};
        case K::hit:
            return {w, grown(56)};
        case K::empty:
            return {w, grown(kEmptyHeight)};
        case K::spinner:
            // Not grown with the text size, because the row holds only an arc of fixed size and no
            // text.
            return {w, 56};
        case K::note:
            return {w, grown(36)};
    }
    // Reached only by a kind that none of the cases above names, since each of them returns.
    return {w, grown(kTileHeight)};
}

void ConvTileDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const ConvListModel*>(index.model());
    // An invalid index, one from another kind of model, or one past the last row paints nothing.
    if (!model || index.row() >= model->rowCount()) return;
    // The base class's paint() is not called, so the style adds no selection or focus mark; of the
    // option only the rect and the hover state count.
    paintRow(*p, option.rect, model->at(index.row()), option.state & QStyle::State_MouseOver);
}

void ConvTileDelegate::paintRow(QPainter& p, const QRect& r, const ChatListRow& row, bool hovered) const {
    using namespace conv_tile_detail;
    using K = ChatListRow::Kind;
    const ThemeColor& theme = presentThemeColor();
    // The cases below change font, pen and brush state freely. They must leave by break, not
    // return, so that restore() at the end runs and the next row does not inherit this one's font
    // or clip.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(r);
    // Laid down before the row's content, so text and icons stay at full strength on top. Headers,
    // empty, spinner and note rows get no hover tint.
    if (hovered && (row.kind == K::conv || row.kind == K::sysMsg || row.kind == K::archive || row.kind == K::hit)) {
        QColor h = theme.onSurfaceFaint();
        h.setAlphaF(0.08);
        p.fillRect(r, h);
    }
    switch (row.kind) {
        case K::conv:
            paintConv(p, r, row);
            break;
        case K::sysMsg:
        case K::archive:
            paintEntry(p, r, row);
            break;
        case K::header: {
            QFont f = font(p.font(), 11, 700);
            f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
            p.setFont(f);
            p.setPen(theme.muted());
            // The larger inset at the top moves the text down towards the rows it heads: of a 38
            // high row, 38 - 16 - 6 = 16 are left for the line.
            p.drawText(r.adjusted(16, 16, -16, -6), Qt::AlignLeft | Qt::AlignVCenter, row.text.toUpper());
            break;
        }
        case K::hit: {
            QColor tint = theme.primary();
            tint.setAlphaF(theme.isDark() ? 0.22 : 0.12);
            const QRectF circle(r.left() + 16, r.center().y() - 18, 36, 36);
            const int line = grown(20);
            // Centres both lines and the gap of 1 as one block: at normal size (56 - 20 - 18 - 1)
            // / 2 = 8.
            const int top = r.top() + (r.height() - line - grown(18) - 1) / 2;
            paintImCircle(p, circle, tint);
            drawIcon(p, AppIcon::chatBubble, theme.primary(), QRect(int(circle.center().x()) - 8, int(circle.center().y()) - 8, 16, 16));
            const int x = r.left() + 16 + 36 + 16;
            const int w = r.right() - 16 - x;
            // Set before the metrics are taken from p.font() below, so the text is cut by the
            // widths it is drawn with.
            p.setFont(font(p.font(), 14, 500));
            p.setPen(QGuiApplication::palette().color(QPalette::WindowText));
            p.drawText(QRect(x, top, w, line), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(p.font()).elidedText(row.text, Qt::ElideRight, w));
            p.setFont(font(p.font(), 13, 400));
            p.setPen(theme.muted());
            // Folds line breaks and runs of spaces into single spaces, so a message of several
            // lines fits the one line here.
            const QString content = row.message.content.simplified();
            p.drawText(QRect(x, top + line + 1, w, grown(18)), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(p.font()).elidedText(content, Qt::ElideRight, w));
            break;
        }
        case K::empty: {
            // The row's key, not its text, picks the icon; a key other than these two gets the
            // forum icon.
            const AppIcon icon = row.key == QLatin1String("chat_archived_empty") ? AppIcon::archive
                                 : row.key == QLatin1String("chat_search_empty") ? AppIcon::searchOff
                                                                                  : AppIcon::forum;
            const int cx = r.center().x();
            drawIcon(p, icon, theme.onSurfaceFaint(), QRect(cx - 24, r.top() + 72, 48, 48));
            p.setFont(font(p.font(), 14, 400));
            p.setPen(theme.muted());
            // The icon ends at 72 + 48 = 120, so text from 132 on leaves a gap of 12. At normal
            // size a row of kEmptyHeight has 280 - 132 = 148 left for the wrapped lines.
            p.drawText(QRect(r.left() + 24, r.top() + 132, r.width() - 48, r.height() - 132), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                       row.text);
            break;
        }
        case K::spinner: {
            QPen pen(theme.primary(), 2.5);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            // Qt counts arc angles in sixteenths of a degree, and a negative span runs clockwise:
            // from twelve o'clock over 270 degrees, leaving the upper left quarter open.
            p.drawArc(QRectF(r.center().x() - 10, r.center().y() - 10, 20, 20), 90 * 16, -270 * 16);
            break;
        }
        case K::note:
            p.setFont(font(p.font(), 11, 400));
            p.setPen(theme.muted());
            p.drawText(r.adjusted(16, 0, -16, 0), Qt::AlignCenter, row.text);
            break;
    }
    p.restore();
}

// Works from the right edge inwards: the count or chevron first, then the title in what remains.
// The circle has the size and place of a conversation's avatar, so the two kinds of row line up.
void ConvTileDelegate::paintEntry(QPainter& p, const QRect& r, const ChatListRow& row) const {
    using namespace conv_tile_detail;
    const ThemeColor& theme = presentThemeColor();
    const bool sys = row.kind == ChatListRow::Kind::sysMsg;
    const QRectF circle(r.left() + 16, r.top() + (r.height() - 52) / 2, 52, 52);
    paintImCircle(p, circle, sys ? theme.avatarBg() : theme.fieldFill());
    drawIcon(p, sys ? AppIcon::campaign : AppIcon::archive, sys ? theme.primary() : theme.muted(),
             QRect(int(circle.center().x()) - 12, int(circle.center().y()) - 12, 24, 24));
    int right = r.right() - 16;
    // Only the archive row shows its text, as a count in a pill. Without a text, and for the
    // system message row whatever its text, a chevron takes that place.
    if (!sys && !row.text.isEmpty()) {
        right -= pill(p, p.font(), right, r.center().y(), row.text, theme.primary());
    } else {
        drawIcon(p, AppIcon::chevronRight, theme.muted(), QRect(right - 20, r.center().y() - 10, 20, 20));
        right -= 20;
    }
    // A QRectF's right() is left plus width, so the text starts 16 + 52 + 12 = 80 in, the same as
    // x0 in paintConv().
    const int x = int(circle.right()) + 12;
    // A very narrow row would give a negative width, hence the floor of 0.
    const int w = std::max(0, right - 8 - x);
    const QString title = zk::tr(sys ? QStringLiteral("sysmsg") : QStringLiteral("chat_archived"));
    p.setFont(font(p.font(), 16, 600));
    p.setPen(QGuiApplication::palette().color(QPalette::WindowText));
    if (sys) {
        const int titleH = grown(22);
        const int top = r.top() + (r.height() - titleH - 3 - grown(18)) / 2;
        p.drawText(QRect(x, top, w, titleH), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(p.font()).elidedText(title, Qt::ElideRight, w));
        p.setFont(font(p.font(), 13, 400));
        p.setPen(theme.muted());
        p.drawText(QRect(x, top + titleH + 3, w, grown(18)), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(p.font()).elidedText(zk::tr(QStringLiteral("sysmsg_entry_hint")), Qt::ElideRight, w));
    } else {
        p.drawText(QRect(x, r.top(), w, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(p.font()).elidedText(title, Qt::ElideRight, w));
    }
}

// Two lines beside the avatar, each laid out from the right: the time, then the badge, then the
// name above; the unread count, the bell, then the mark and text below. Each step shrinks the room
// of the next, so their order matters.
void ConvTileDelegate::paintConv(QPainter& p, const QRect& r, const ChatListRow& row) const {
    using namespace conv_tile_detail;
    const ThemeColor& theme = presentThemeColor();
    const Conversation& c = row.conv;
    const bool unread = c.unread > 0;
    const bool muted = c.hasFlag(ConvFlag::muted);
    // Has to come first: it covers the whole row, and later it would paint over the avatar and the
    // text.
    if (c.pinned()) p.fillRect(r, theme.tilePinned());

    ImAvatarSpec spec;
    spec.sn = c.id;
    spec.avatar = c.avatar;
    spec.remark = row.remark;
    spec.name = c.display();
    spec.radius = 26;
    spec.isGroup = c.convtype == 2;
    // m_images is a QPointer and turns null when the avatar object is deleted; the avatar is then
    // painted with a null picture.
    const QImage picture = m_images ? const_cast<ImAvatarImages*>(m_images.data())->picture(spec) : QImage();
    paintImAvatar(p, QRectF(r.left() + 16, r.top() + (r.height() - 52) / 2, 52, 52), spec, picture);

    const int x0 = r.left() + 16 + 52 + 12;
    // QRect's right() is left + width - 1, so a row 360 wide at 0 gives 359 - 16 - 80 = 263.
    const int W = std::max(0, r.right() - 16 - x0);
    // Title row.
    int x = x0;
    const int titleH = grown(22);
    const int previewH = grown(20);
    const int titleTop = r.top() + (r.height() - titleH - 3 - previewH) / 2;
    if (c.pinned()) {
        drawIcon(p, AppIcon::pushPin, theme.muted(), QRect(x, titleTop + (titleH - 12) / 2, 12, 12));
        // The pin's 12 and a gap of 4. Only the title moves over; the preview starts at x0 again.
        x += 16;
    }
    const QString time = timeText(c);
    const QFont timeFont = font(p.font(), 11, unread ? 600 : 400);
    // At most two fifths of the line, so a long date cannot push the name out: a W of 263 allows
    // 105.
    const int timeW = time.isEmpty() ? 0 : timeWidth(timeFont, time, int(W * 0.4));
    const int timeLeft = x0 + W - timeW;
    const QFont nameFont = font(p.font(), 16, unread ? 700 : 600);
    const QString name = c.display().isEmpty() ? c.id : c.display();
    // With W 263, a time 31 wide and no pin, timeLeft is 312 and the name gets 312 - 8 - 80 = 224.
    int nameRoom = std::max(0, timeLeft - (time.isEmpty() ? 0 : 8) - x);
    QString badge;
    int badgeW = 0;
    QFont badgeFont = font(p.font(), 11, 600);
    if (row.support) {
        badge = zk::tr(QStringLiteral("im_support_badge"));
        // Capped so that the name keeps the larger share: of 224 the badge gets at most 89, and
        // the name 224 - 89 - 6 = 129. With no room at all the width is 0 and the badge is not
        // drawn.
        badgeW = std::min(QFontMetrics(badgeFont).horizontalAdvance(badge) + 12, nameRoom * 2 / 5);
        nameRoom = std::max(0, nameRoom - badgeW - 6);
    }
    p.setFont(nameFont);
    p.setPen(QGuiApplication::palette().color(QPalette::WindowText));
    const QString shownName = QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, nameRoom);
    p.drawText(QRect(x, titleTop, nameRoom, titleH), Qt::AlignLeft | Qt::AlignVCenter, shownName);
    if (row.support && badgeW > 0) {
        // Measured on the name as shown, after eliding, so the badge stands right behind a short
        // name instead of at the end of the name's room.
        const int bx = x + QFontMetrics(nameFont).horizontalAdvance(shownName) + 6;
        const QRectF box(bx, titleTop + (titleH - grown(16)) / 2, badgeW, grown(16));
        QColor bg = theme.primary();
        bg.setAlphaF(0.15);
        QPainterPath path;
        path.addRoundedRect(box, 8, 8);
        p.fillPath(path, bg);
        p.setFont(badgeFont);
        p.setPen(theme.primary());
        // A full badge is its text plus 12, so cutting at badgeW - 8 leaves 4 spare and elides
        // only a badge that was capped.
        p.drawText(box, Qt::AlignCenter, QFontMetrics(badgeFont).elidedText(badge, Qt::ElideRight, badgeW - 8));
    }
    if (!time.isEmpty()) {
        p.setFont(timeFont);
        // An unread but muted conversation keeps the heavier weight, yet its time stays in the
        // quiet colour, like its badge below.
        p.setPen(unread && !muted ? theme.primary() : theme.muted());
        p.drawText(QRect(timeLeft, titleTop, timeW, titleH), Qt::AlignRight | Qt::AlignVCenter,
                   QFontMetrics(timeFont).elidedText(time, Qt::ElideRight, timeW));
    }
    // Preview row.
    const int previewTop = titleTop + titleH + 3;
    int right = x0 + W;
    if (unread) {
        right -= pill(p, p.font(), right, previewTop + previewH / 2, unreadBadgeText(c.unread),
                      muted ? theme.unreadMuted() : theme.primary());
        right -= 8;
    }
    if (muted) {
        drawIcon(p, AppIcon::notificationsOff, theme.muted(), QRect(right - 14, previewTop + (previewH - 14) / 2, 14, 14));
        // The bell's 14 and a gap of 4. It stands left of the unread pill, or at the edge when
        // there is none.
        right -= 18;
    }
    x = x0;
    QString mark;
    int markWeight = 600;
    // At most one mark is shown: a changed key goes before a mention, and a mention before a
    // draft.
    if (row.keyChanged) {
        mark = zk::tr(QStringLiteral("chat_key_changed_mark"));
    } else if (mentionsMe(c)) {
        mark = zk::tr(QStringLiteral("chat_at_me"));
        markWeight = 700;
    } else if (!c.draft.isEmpty()) {
        mark = zk::tr(QStringLiteral("chat_draft"));
    }
    if (!mark.isEmpty()) {
        const QFont mf = font(p.font(), 13, markWeight);
        // The 2 extra leave room for fractions lost in the whole-pixel advance; the cap keeps the
        // mark off the bell and the pill.
        const int mw = std::min(QFontMetrics(mf).horizontalAdvance(mark) + 2, std::max(0, right - x));
        p.setFont(mf);
        p.setPen(theme.dangerAction());
        p.drawText(QRect(x, previewTop, mw, previewH), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(mf).elidedText(mark, Qt::ElideRight, mw));
        x += mw + 4;
    }
    const QFont pf = font(p.font(), 13, 400);
    // Chosen apart from the mark: with both a mention and a draft, the mention's mark stands
    // before the draft's text.
    const QString text = (c.draft.isEmpty() ? c.shownPreview() : c.draft).simplified();
    p.setFont(pf);
    p.setPen(theme.muted());
    const int pw = std::max(0, right - x);
    p.drawText(QRect(x, previewTop, pw, previewH), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(pf).elidedText(text, Qt::ElideRight, pw));
}

}  // namespace zk
