/*
 * Lays out, draws and hit-tests one review, either as a live widget or as a row of an item view.
 * UgcReviewPainter does the shared work: layout() turns a width and options into rectangles, and
 * paint() and hit() call it again with the same inputs instead of storing the result.
 * UgcReviewTile puts real child widgets on some of those rectangles and lets the painter draw the
 * rest, while UgcReviewDelegate builds a painter per call and has everything drawn. Whatever
 * changes a size in layout() has to be matched in paint(), because the two agree only through
 * equal fonts, widths, line limits and paddings.
 */
#include "services/content/ugc/ui/ugc_review_tile.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "services/content/ugc/ugc_media_grid.h"
#include "services/content/ugc/ugc_review_rules.h"
#include "services/content/ugc/ugc_rich_rules.h"
#include "services/content/ugc/ugc_texts.h"
#include "services/content/ugc/ui/ugc_media_glyphs.h"
#include "services/content/ugc/ui/ugc_review_parts.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextLayout>
#include <QToolButton>

#include <memory>

namespace zk {

namespace ugc_review_tile_detail {

// The key under which the painter asks the area for its caps.
const QString kReview = QStringLiteral("review");
constexpr int kMore = 28;
constexpr int kLikeH = 28;
// Inner padding of the follow-up and owner reply boxes; layout() and paint() both count on it.
constexpr int kBoxPad = 8;
// Height one painted voice message takes. placeMedia reserves it and paintMedia steps by it, so
// the rows fill exactly the reserved space.
constexpr int kVoiceRow = 36;

// A text laid out at a width, at most maxLines lines (0: all).
struct Laid {
    // QTextLayout can't be copied, so the result owns it through a pointer and can only be moved.
    std::unique_ptr<QTextLayout> layout;
    // Lines that got a width and a position. When cut is set the layout holds one line more, so
    // drawing has to loop up to this count and not over the whole layout.
    int lines = 0;
    int height = 0;
    bool cut = false;
};

// Joins the rich pieces into one string, remembers where links and mentions lie, then breaks the
// string into lines by hand so it can stop at maxLines. Measuring calls pass an empty colour,
// since only the line count and height matter there; drawing calls pass the real one and must
// repeat the same font, width and limit.
Laid layText(const QString& content, const QList<UgcRichSeg>& rich, const QFont& font, int width, int maxLines,
             const QColor& linkColor) {
    Laid out;
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const UgcRichPiece& piece : ugcRichPieces(content, rich)) {
        if (piece.seg) {
            QTextLayout::FormatRange r;
            // The start is taken before the piece is appended, so it is the piece's offset in the
            // joined text. With "Hi " already there and "@Ann" next, the range is start 3, length
            // 4.
            r.start = int(text.size());
            r.length = int(piece.text.size());
            r.format.setForeground(linkColor);
            if (!piece.seg->isMention()) r.format.setFontUnderline(true);
            formats << r;
        }
        text += piece.text;
    }
    // QTextLayout handles its text as one paragraph and breaks at LineSeparator, not at a newline.
    // One character replaces one, so the format offsets above stay right.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    out.layout = std::make_unique<QTextLayout>(text, font);
    out.layout->setFormats(formats);
    QTextOption opt;
    // Breaks inside a word when it is wider than the line, so a long link can't run out of the
    // tile.
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    out.layout->setTextOption(opt);
    const QFontMetrics fm(font);
    qreal y = 0;
    out.layout->beginLayout();
    for (;;) {
        QTextLine line = out.layout->createLine();
        if (!line.isValid()) break;
        if (maxLines > 0 && out.lines == maxLines) {
            out.cut = true;
            break;
        }
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        // The step is the font's line spacing, the same for each line, so the height is the line
        // count times that spacing, rounded up.
        y += fm.lineSpacing();
        ++out.lines;
    }
    out.layout->endLayout();
    out.height = int(std::ceil(y));
    return out;
}

// The painter has no widget to ask for a palette, so body text takes the application's.
QColor textColor() {
    return QApplication::palette().color(QPalette::Text);
}

int lineHeight(const QFont& f) {
    return QFontMetrics(f).height();
}

// Keeps the order of the media, so that grid cell i belongs to visual item i.
QList<QSize> sizesOf(const QList<UgcMedia>& visual) {
    QList<QSize> sizes;
    for (const UgcMedia& m : visual) sizes << QSize(m.w, m.h);
    return sizes;
}

// The grid of visual media at y and the voice rows under it.
int placeMedia(const QList<UgcMedia>& media, int x, int y, int width, QList<QRect>& cells) {
    // Appends one cell per visual item, in tile coordinates, and returns the whole height. Voice
    // messages get no cells, only height: two of them without pictures give 0 + 2 * 36 = 72, and
    // the gap is added only when a grid stands above them.
    const QList<UgcMedia> visual = ugcVisualMedia(media);
    int h = 0;
    if (!visual.isEmpty()) {
        const UgcMediaGrid grid = UgcMediaGrid::of(sizesOf(visual), width);
        for (const QRect& c : grid.cells) cells << c.translated(x, y);
        h = grid.size.height();
    }
    const int voices = int(ugcVoiceMedia(media).size());
    if (voices > 0) h += (h > 0 ? UgcMediaStrip::kVoiceGap : 0) + voices * kVoiceRow;
    return h;
}

// Expects the cells and the box that placeMedia led to for the same media. It filters the list
// again in the same way and pairs pictures with cells by index.
void paintMedia(QPainter& p, const QList<UgcMedia>& media, const QList<QRect>& cells, const QRect& box,
                const QString& base, const UgcReviewPaintPorts& ports) {
    const ThemeColor& theme = presentThemeColor();
    const QList<UgcMedia> visual = ugcVisualMedia(media);
    for (int i = 0; i < cells.size() && i < visual.size(); ++i) {
        const QRect& c = cells[i];
        QPainterPath clip;
        clip.addRoundedRect(c, UgcMediaCell::kRadius, UgcMediaCell::kRadius);
        p.save();
        // Clips fill, picture and play mark to the rounded corners; the save and restore around it
        // keep the clip from reaching the next cell.
        p.setClipPath(clip);
        p.fillRect(c, theme.fieldFill());
        const QString address = ugcCellAddress(visual[i], base);
        // Without a picture port, an address or a loaded image, the result is null and a glyph is
        // drawn on the fill instead.
        const QImage img = ports.picture && !address.isEmpty() ? ports.picture(address) : QImage();
        if (!img.isNull()) {
            // Fills the cell and crops the overhang evenly. A 400x200 picture in a 100x100 cell is
            // scaled to 200x100, and the source rectangle starts at x = (200 - 100) / 2 = 50.
            const QSize scaled = img.size().scaled(c.size(), Qt::KeepAspectRatioByExpanding);
            const QRect src((scaled.width() - c.width()) / 2, (scaled.height() - c.height()) / 2, c.width(),
                            c.height());
            p.drawImage(c, img.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), src);
        } else {
            paintUgcGlyph(p, visual[i].isVideo() ? UgcGlyph::videoCamera : UgcGlyph::picture, c, 24, theme.soft());
        }
        if (visual[i].isVideo()) paintUgcPlayMark(p, c, 28);
        p.restore();
    }
    const QList<UgcMedia> voices = ugcVoiceMedia(media);
    // The voice rows are counted up from the bottom of the box, so the grid's height isn't needed
    // here. bottom() is the last row inside the box, hence the + 1: a box from 50 with height 72
    // has bottom 121, and two rows start at 122 - 72 = 50.
    int y = box.bottom() + 1 - int(voices.size()) * kVoiceRow;
    for (const UgcMedia& v : voices) {
        // Two units are left free above and below, which separates neighbouring pills by four.
        const QRect row(box.left(), y + 2, std::min(box.width(), 220), kVoiceRow - 4);
        p.setPen(Qt::NoPen);
        p.setBrush(theme.fieldFill());
        p.drawRoundedRect(row, row.height() / 2.0, row.height() / 2.0);
        // The 40 units cut off at the right keep the wave clear of the seconds drawn there.
        paintUgcGlyph(p, UgcGlyph::wave, row.adjusted(8, 0, -40, 0), row.height() - 12, theme.primary());
        p.setPen(theme.soft());
        p.drawText(row.adjusted(0, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1\"").arg(v.sec));
        y += kVoiceRow;
    }
}

// Fills with the tone at alpha 40 of 255 and writes in the full tone. Pen, brush and font stay
// changed afterwards, so callers set their own before drawing on.
void paintBadge(QPainter& p, const QRect& r, const QString& text, const QColor& tone, const QFont& f) {
    QColor bg = tone;
    bg.setAlpha(40);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(r, 4, 4);
    p.setPen(tone);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, text);
}

// A thumb-up outline or fill, side units wide, in box.
void paintThumb(QPainter& p, const QRectF& box, bool filled, const QColor& c) {
    // All points are fractions of the box's height, and its width isn't used, so the shape scales
    // with the side. At side 16 the pen is 16 / 12 = 1.33 wide; below 14.4 the floor of 1.2 takes
    // over.
    const qreal s = box.height();
    const QPointF o(box.left(), box.top());
    QPainterPath hand;
    hand.moveTo(o + QPointF(0.32 * s, 0.42 * s));
    hand.lineTo(o + QPointF(0.52 * s, 0.08 * s));
    hand.quadTo(o + QPointF(0.64 * s, 0.10 * s), o + QPointF(0.60 * s, 0.36 * s));
    hand.lineTo(o + QPointF(0.90 * s, 0.36 * s));
    hand.quadTo(o + QPointF(0.98 * s, 0.42 * s), o + QPointF(0.92 * s, 0.56 * s));
    hand.lineTo(o + QPointF(0.82 * s, 0.88 * s));
    hand.lineTo(o + QPointF(0.32 * s, 0.88 * s));
    hand.closeSubpath();
    QPainterPath cuff;
    cuff.addRect(QRectF(o + QPointF(0.08 * s, 0.42 * s), QSizeF(0.16 * s, 0.46 * s)));
    p.setPen(QPen(c, std::max(1.2, s / 12)));
    p.setBrush(filled ? QBrush(c) : QBrush(Qt::NoBrush));
    p.drawPath(hand);
    p.drawPath(cuff);
}

}  // namespace ugc_review_tile_detail

// Takes its arguments by value and keeps them, so a painter doesn't follow later changes of the
// caller's post, area or font; a new one has to be made for those.
UgcReviewPainter::UgcReviewPainter(UgcPost post, UgcAreaData area, UgcReviewPaintPorts ports, QFont font)
    : m_post(std::move(post)), m_area(std::move(area)), m_ports(std::move(ports)), m_font(std::move(font)) {}

// Each part's font comes from here. layout() and paint() have to name the same size and weight for
// the same part, or the text won't fit its rectangle.
QFont UgcReviewPainter::sized(double points, bool bold) const {
    QFont f = KitTextScale::sized(m_font, points);
    if (bold) f.setWeight(QFont::DemiBold);
    return f;
}

QString UgcReviewPainter::likeText() const {
    return ugcReviewLikeText(m_area.capsOf(ugc_review_tile_detail::kReview), m_post.likes);
}

// Both labels in one string, which layout() uses to measure the room for the badges; paint() draws
// them as separate pills inside it.
QString UgcReviewPainter::badgeText() const {
    QStringList parts;
    const QString pinned = ugcPinnedKey(m_post.pinned);
    if (!pinned.isEmpty()) parts << zk::tr(pinned);
    if (m_post.featured) parts << zk::tr(QStringLiteral("ugc_featured"));
    return parts.join(QLatin1Char(' '));
}

// The edit time decides whether there is a mark; the count alone doesn't bring one.
QString UgcReviewPainter::editedText() const {
    return m_post.editedMs > 0 ? ugcEditedText(m_post.editCount) : QString();
}

QString UgcReviewPainter::dimLine() const {
    return ugcDimLine(m_post, m_area.capsOf(ugc_review_tile_detail::kReview));
}

QString UgcReviewPainter::specText() const {
    return m_post.attrs.value(QStringLiteral("spec"));
}

QString UgcReviewPainter::tagLine() const {
    return ugcTagLine(m_post.tags);
}

// Depends on the area alone, so it gives the same answer for the reviews of one area.
bool UgcReviewPainter::showsLike() const {
    return ugcReviewLikeShown(m_area);
}

bool UgcReviewPainter::showsReplyField() const {
    return ugcOwnerMayReply(m_post, m_area);
}

// Walks down the tile with y as the next free row. A part that is there takes its rectangle and
// moves y past itself plus kGap; a missing part leaves its rectangle null and takes no room, which
// is why paint() and hit() test isNull(). Coordinates start at the tile's own top left corner.
UgcReviewLayout UgcReviewPainter::layout(int width, const UgcReviewOptions& options) const {
    namespace d = ugc_review_tile_detail;
    UgcReviewLayout l;
    const int x = kPad;
    // Keeps a usable width in a very narrow tile; the right-hand parts then reach past its edge.
    // UgcReviewTile::optionsAt repeats this formula.
    const int w = std::max(40, width - 2 * kPad);
    int y = 10;
    l.avatar = QRect(x, y, kAvatar, kAvatar);
    l.more = QRect(x + w - d::kMore, y + (kAvatar - d::kMore) / 2, d::kMore, d::kMore);
    const QFont badgeFont = sized(11);
    // The right limit for the name; it moves left when badges take room beside the menu button.
    int right = l.more.left() - 4;
    const QString badges = badgeText();
    if (!badges.isEmpty()) {
        const int bw = QFontMetrics(badgeFont).horizontalAdvance(badges) + 12;
        l.badges = QRect(right - bw, y + (kAvatar - 18) / 2, bw, 18);
        right = l.badges.left() - 4;
    }
    // right() is the avatar's last column, so + 9 leaves a gap of 8. The floor of 10 keeps the
    // width positive when badges use up the row.
    l.name = QRect(l.avatar.right() + 9, y, std::max(10, right - l.avatar.right() - 9), kAvatar);
    y += kAvatar + kGap;

    const QFont small = sized(12);
    // At least 14, the side of the stars, so that small fonts don't make the row lower than they
    // are.
    const int row = std::max(d::lineHeight(small), 14);
    int rx = x;
    // A review without stars gets no star area, and its time moves to the left edge.
    if (m_post.stars > 0) {
        l.stars = QRect(rx, y + (row - 14) / 2, int(std::ceil(ugcStarsWidth(14))), 14);
        rx = l.stars.right() + 8;
    }
    const QString time = relativeTime(m_post.createTime());
    const int tw = QFontMetrics(small).horizontalAdvance(time);
    l.time = QRect(rx, y, std::min(tw, x + w - rx), row);
    rx = l.time.right() + 8;
    const QString edited = editedText();
    if (!edited.isEmpty()) l.edited = QRect(rx, y, QFontMetrics(small).horizontalAdvance(edited) + 2, row);
    y += row + kGap;

    if (!dimLine().isEmpty()) {
        l.dims = QRect(x, y, w, d::lineHeight(small));
        // bottom() is the last row inside the rectangle, so the first free one is bottom() + 1.
        // The other parts below follow the same pattern.
        y = l.dims.bottom() + 1 + kGap;
    }
    if (!specText().isEmpty()) {
        l.spec = QRect(x, y, w, d::lineHeight(small));
        y = l.spec.bottom() + 1 + kGap;
    }
    if (!m_post.content.isEmpty()) {
        const d::Laid laid =
            d::layText(m_post.content, m_post.rich, sized(14), w, options.unfolded ? 0 : kMaxLines, QColor());
        l.text = QRect(x, y, w, laid.height);
        l.textLines = laid.lines;
        y = l.text.bottom() + 1;
        // The toggle shows while the text is cut, and to fold an unfolded long text again.
        const bool longText =
            laid.cut || (options.unfolded && d::layText(m_post.content, m_post.rich, sized(14), w, kMaxLines, {}).cut);
        // True only while lines are hidden. An unfolded text is laid out without a limit and so is
        // never cut, which is why the toggle needs the second, limited measurement above: a text
        // over kMaxLines gives folded false but still gets its toggle.
        l.folded = laid.cut;
        if (longText) {
            const QFont f = sized(13);
            const QString label =
                zk::tr(options.unfolded ? QStringLiteral("ugc_collapse") : QStringLiteral("ugc_expand"));
            l.fold = QRect(x, y + 2, QFontMetrics(f).horizontalAdvance(label) + 4, d::lineHeight(f));
            y = l.fold.bottom() + 1;
        }
        y += kGap;
    }
    if (!m_post.tags.isEmpty()) {
        l.tags = QRect(x, y, w, d::lineHeight(small));
        y = l.tags.bottom() + 1 + kGap;
    }
    if (!m_post.media.isEmpty()) {
        int h = 0;
        // A height of 0 or more means a child widget shows the media: only the room is reserved
        // and cells stays empty, so hit() finds no media there. A negative height lets the painter
        // lay out its own grid.
        if (options.mediaHeight >= 0) {
            h = options.mediaHeight;
        } else {
            h = d::placeMedia(m_post.media, x, y, w, l.cells);
        }
        // With nothing to show, neither a rectangle nor a gap is added.
        if (h > 0) {
            l.media = QRect(x, y, w, h);
            y = l.media.bottom() + 1 + kGap;
        }
    }
    // The box is measured by walking by through heading, text and media, each followed by 4 units.
    // paint() walks the same steps, and the text has no toggle, so it stops at kMaxLines.
    if (m_post.followup) {
        const UgcPost& f = *m_post.followup;
        const int inner = w - 2 * d::kBoxPad;
        int by = y + d::kBoxPad;
        by += d::lineHeight(sized(12, true)) + 4;
        if (!f.content.isEmpty()) by += d::layText(f.content, f.rich, sized(13), inner, kMaxLines, {}).height + 4;
        if (!f.media.isEmpty()) {
            const int h = d::placeMedia(f.media, x + d::kBoxPad, by, inner, l.followupCells);
            if (h > 0) {
                l.followupMedia = QRect(x + d::kBoxPad, by, inner, h);
                by += h + 4;
            }
        }
        // Takes back the last 4-unit gap and adds the lower padding. With a heading of 16 and a
        // text of 40, by - y is 8 + 16 + 4 + 40 + 4 = 72, and the height 72 - 4 + 8 = 76.
        l.followup = QRect(x, y, w, by - y - 4 + d::kBoxPad);
        y = l.followup.bottom() + 1 + kGap;
    }
    if (m_post.ownerReply) {
        const UgcPost& r = *m_post.ownerReply;
        const int inner = w - 2 * d::kBoxPad;
        // 18 is the badge's height and 4 the gap under it; paint() starts the text at the sum, 22.
        int by = y + d::kBoxPad + 18 + 4;
        if (!r.content.isEmpty()) by += d::layText(r.content, r.rich, sized(13), inner, kMaxLines, {}).height;
        l.ownerReply = QRect(x, y, w, by - y + d::kBoxPad);
        y = l.ownerReply.bottom() + 1 + kGap;
    }
    // Needs both a height from the caller and a viewer who may reply; the height alone reserves
    // nothing.
    if (options.replyFieldHeight > 0 && showsReplyField()) {
        l.replyField = QRect(x, y, w, options.replyFieldHeight);
        y = l.replyField.bottom() + 1 + kGap;
    }
    if (showsLike()) {
        const QFont f = sized(13);
        // The 34 extra units hold the thumb and the margins: paint() starts the text at 26, which
        // leaves 8 to its right.
        const int lw = QFontMetrics(f).horizontalAdvance(likeText()) + 18 + 16;
        l.like = QRect(x + w - lw, y, lw, d::kLikeH);
        y = l.like.bottom() + 1;
    } else {
        // The part above already added a gap for a follower. Without the like row it is taken
        // back, so the bottom margin is 10 either way.
        y -= kGap;
    }
    l.height = y + 10;
    return l;
}

// Works out the layout for the rectangle's width, then shifts the origin so the tile's own
// coordinates can be used. The outer save and restore matter in a list, where the view's painter
// goes on to the next row.
void UgcReviewPainter::paint(QPainter& p, const QRect& rect, const UgcReviewOptions& options) const {
    namespace d = ugc_review_tile_detail;
    const ThemeColor& theme = presentThemeColor();
    const UgcReviewLayout l = layout(rect.width(), options);
    p.save();
    p.translate(rect.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    const QColor text = d::textColor();
    const QColor dim = theme.soft();

    // Avatar: the picture when it is in memory, else the initial.
    const bool account = !m_post.author.anon && !m_post.author.gone;
    // The port is asked only for an author who is neither anonymous nor gone; the others get the
    // question mark below.
    const QImage face = account && m_ports.avatar ? m_ports.avatar(m_post.author) : QImage();
    QPainterPath round;
    round.addEllipse(l.avatar);
    if (!face.isNull()) {
        p.save();
        p.setClipPath(round);
        p.drawImage(l.avatar, face.scaled(l.avatar.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        p.restore();
    } else {
        p.fillPath(round, theme.avatarBg());
        p.setPen(theme.onPrimary());
        p.setFont(sized(14, true));
        const QString name = ugcAuthorName(m_post.author);
        p.drawText(l.avatar, Qt::AlignCenter,
                   !account || name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper());
    }
    p.setFont(sized(13, true));
    p.setPen(dim);
    // Elided to the width that layout() left beside the badges and the menu button.
    p.drawText(l.name, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(ugcAuthorName(m_post.author), Qt::ElideRight, l.name.width()));
    if (!l.badges.isNull()) {
        // Pinned in the warning tone, featured in the primary one; drawn as one or two pills.
        const QFont bf = sized(11);
        const QString pinned = ugcPinnedKey(m_post.pinned);
        // Splits the room measured for the joined labels. With label widths 30 and 40 and a space
        // of 3, the room is 73 + 12 = 85; the pinned pill takes 30 + 8 = 38, the gap 4, and the
        // featured pill the remaining 42.
        int bx = l.badges.left();
        if (!pinned.isEmpty()) {
            const QString t = zk::tr(pinned);
            const int bw = QFontMetrics(bf).horizontalAdvance(t) + 8;
            d::paintBadge(p, QRect(bx, l.badges.top(), bw, l.badges.height()), t, theme.warnText(), bf);
            bx += bw + 4;
        }
        if (m_post.featured) {
            const QString t = zk::tr(QStringLiteral("ugc_featured"));
            d::paintBadge(p, QRect(bx, l.badges.top(), l.badges.right() - bx, l.badges.height()), t, theme.primary(),
                          bf);
        }
    }
    // The list draws the menu button, edited mark and like row itself. The widget turns controls
    // off, as real children stand in those places.
    if (options.controls) {
        AppIcons::icon(AppIcon::more, dim, 20).paint(&p, l.more);
    }
    if (!l.stars.isNull()) paintUgcStars(p, l.stars.topLeft(), 14, m_post.stars);
    const QFont small = sized(12);
    p.setFont(small);
    p.setPen(theme.onSurfaceFaint());
    p.drawText(l.time, Qt::AlignLeft | Qt::AlignVCenter, relativeTime(m_post.createTime()));
    if (!l.edited.isNull() && options.controls) {
        p.setPen(dim);
        p.drawText(l.edited, Qt::AlignLeft | Qt::AlignVCenter, editedText());
    }
    p.setPen(dim);
    if (!l.dims.isNull())
        p.drawText(l.dims, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(small).elidedText(dimLine(), Qt::ElideRight, l.dims.width()));
    if (!l.spec.isNull())
        p.drawText(l.spec, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(small).elidedText(specText(), Qt::ElideRight, l.spec.width()));
    if (!l.text.isNull()) {
        // Laid out again, now with the link colour. The arguments have to equal those in layout(),
        // or the lines would not match the reserved height.
        const d::Laid laid = d::layText(m_post.content, m_post.rich, sized(14), l.text.width(),
                                        options.unfolded ? 0 : kMaxLines, theme.primary());
        p.setPen(text);
        // Links and mentions keep the colour of their format range; the rest is drawn with the
        // pen.
        for (int i = 0; i < laid.lines; ++i) laid.layout->lineAt(i).draw(&p, l.text.topLeft());
    }
    if (!l.fold.isNull()) {
        p.setFont(sized(13));
        p.setPen(theme.primary());
        p.drawText(l.fold, Qt::AlignLeft | Qt::AlignVCenter,
                   zk::tr(options.unfolded ? QStringLiteral("ugc_collapse") : QStringLiteral("ugc_expand")));
    }
    if (!l.tags.isNull()) {
        p.setFont(small);
        p.setPen(dim);
        p.drawText(l.tags, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(small).elidedText(tagLine(), Qt::ElideRight, l.tags.width()));
    }
    // Skipped when a child widget shows the media. The follow-up's media below have no such widget
    // and are painted in both cases.
    if (!l.media.isNull() && options.mediaHeight < 0)
        d::paintMedia(p, m_post.media, l.cells, l.media, m_area.mediaBase, m_ports);
    if (!l.followup.isNull()) {
        const UgcPost& f = *m_post.followup;
        p.setPen(Qt::NoPen);
        p.setBrush(theme.fieldFill());
        p.drawRoundedRect(l.followup, 8, 8);
        const QRect inner = l.followup.adjusted(d::kBoxPad, d::kBoxPad, -d::kBoxPad, -d::kBoxPad);
        const QFont hf = sized(12, true);
        p.setFont(hf);
        p.setPen(dim);
        const QRect head(inner.left(), inner.top(), inner.width(), d::lineHeight(hf));
        p.drawText(head, Qt::AlignLeft | Qt::AlignVCenter, ugcFollowupHeading(f, m_post));
        // Same sum as in layout(): padding, heading, 4 units. Text that starts elsewhere would
        // leave the box or run into the media.
        int by = head.bottom() + 1 + 4;
        if (!f.content.isEmpty()) {
            const d::Laid laid = d::layText(f.content, f.rich, sized(13), inner.width(), kMaxLines, theme.primary());
            p.setPen(text);
            for (int i = 0; i < laid.lines; ++i) laid.layout->lineAt(i).draw(&p, QPointF(inner.left(), by));
        }
        if (!l.followupMedia.isNull())
            d::paintMedia(p, f.media, l.followupCells, l.followupMedia, m_area.mediaBase, m_ports);
    }
    if (!l.ownerReply.isNull()) {
        const UgcPost& r = *m_post.ownerReply;
        p.setPen(Qt::NoPen);
        p.setBrush(theme.fieldFill());
        p.drawRoundedRect(l.ownerReply, 8, 8);
        const QRect inner = l.ownerReply.adjusted(d::kBoxPad, d::kBoxPad, -d::kBoxPad, -d::kBoxPad);
        const QFont bf = sized(11);
        const QString badge = ugcOwnerBadge(m_ports.types, m_area.type, 3);
        d::paintBadge(p, QRect(inner.left(), inner.top(), QFontMetrics(bf).horizontalAdvance(badge) + 12, 18), badge,
                      theme.primary(), bf);
        if (!r.content.isEmpty()) {
            const d::Laid laid = d::layText(r.content, r.rich, sized(13), inner.width(), kMaxLines, theme.primary());
            p.setPen(text);
            for (int i = 0; i < laid.lines; ++i)
                laid.layout->lineAt(i).draw(&p, QPointF(inner.left(), inner.top() + 22));
        }
    }
    if (!l.like.isNull() && options.controls) {
        const QColor c = m_post.liked ? theme.primary() : dim;
        // The thumb covers 4 to 20 from the left edge, ahead of the text at 26; in the 28-high
        // row, 6 above and below centres it.
        d::paintThumb(p, QRectF(l.like.left() + 4, l.like.top() + 6, 16, 16), m_post.liked, c);
        p.setFont(sized(13));
        p.setPen(c);
        p.drawText(l.like.adjusted(26, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, likeText());
    }
    p.restore();
}

// Takes a point in tile coordinates, with the width and options the tile was painted with. The
// first match wins. For media the index counts the cells, which hold visual items only, so a voice
// row is no hit; parts without a list give -1.
UgcReviewHit UgcReviewPainter::hit(const QPoint& point, int width, const UgcReviewOptions& options) const {
    const UgcReviewLayout l = layout(width, options);
    if (l.more.contains(point)) return {UgcReviewPart::more, -1};
    if (!l.like.isNull() && l.like.contains(point)) return {UgcReviewPart::like, -1};
    if (!l.edited.isNull() && l.edited.contains(point)) return {UgcReviewPart::edited, -1};
    if (!l.fold.isNull() && l.fold.contains(point)) return {UgcReviewPart::fold, -1};
    for (int i = 0; i < l.cells.size(); ++i)
        if (l.cells[i].contains(point)) return {UgcReviewPart::media, i};
    for (int i = 0; i < l.followupCells.size(); ++i)
        if (l.followupCells[i].contains(point)) return {UgcReviewPart::followupMedia, i};
    return {};
}

// ---- the widget ----

UgcReviewTile::UgcReviewTile(UgcReviewTileArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_painter(m_args.post, m_args.area, m_args.paint, font()) {
    // Refers into m_args, since args has been moved from by now; the reference holds as long as
    // the tile.
    const UgcPost& post = m_args.post;
    const QString id = post.postid;
    setObjectName(QStringLiteral("ugc-review-") + id);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Tells the parent layout to ask heightForWidth(), as wrapped text makes the height depend on
    // the width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (!m_painter.specText().isEmpty()) setProperty("ugc-spec", m_painter.specText());
    // The avatar and the follow-up's pictures are painted; they show once they arrive.
    if (m_args.paint.onArrived) m_args.paint.onArrived(this, [this] { update(); });
    const ThemeColor& theme = presentThemeColor();

    m_more = new QToolButton(this);
    m_more->setObjectName(QStringLiteral("ugc-more-") + id);
    m_more->setToolTip(zk::tr(QStringLiteral("ugc_menu_title")));
    m_more->setAccessibleName(m_more->toolTip());
    m_more->setAutoRaise(true);
    m_more->setIcon(AppIcons::icon(AppIcon::more, theme.soft(), 20));
    m_more->setCursor(Qt::PointingHandCursor);
    connect(m_more, &QToolButton::clicked, this, [this] {
        if (m_args.onMenu) m_args.onMenu();
    });

    // The button exists only where layout() gives a like rectangle; the other methods test m_like
    // for null before using it.
    if (m_painter.showsLike()) {
        m_like = new QPushButton(plainButtonText(m_painter.likeText()), this);
        m_like->setObjectName(QStringLiteral("ugc-like-") + id);
        m_like->setFlat(true);
        m_like->setCheckable(false);
        m_like->setCursor(Qt::PointingHandCursor);
        m_like->setProperty("liked", post.liked);
        m_like->setFont(KitTextScale::sized(font(), 13));
        const QColor c = post.liked ? theme.primary() : theme.soft();
        QPalette pal = m_like->palette();
        pal.setColor(QPalette::ButtonText, c);
        m_like->setPalette(pal);
        // The 22px of left padding keep the text clear of the thumb, and the transparent
        // background lets it show: paintEvent() draws it on the tile, beneath the button.
        m_like->setStyleSheet(
            QStringLiteral("QPushButton{border:none;background:transparent;color:%1;padding-left:22px;"
                           "text-align:left;}")
                .arg(c.name(QColor::HexArgb)));
        connect(m_like, &QPushButton::clicked, this, [this] {
            if (m_args.onLike) m_args.onLike();
        });
    }
    if (post.editedMs > 0) {
        std::function<void()> open;
        // The mark becomes tappable only for the viewer's own post and when a history callback is
        // set; otherwise it gets an empty function.
        if (post.mine && m_args.openHistory) open = [this] { m_args.openHistory(m_args.post); };
        m_edited = new UgcEditedMark(post.editCount, std::move(open), this);
        m_edited->setObjectName(QStringLiteral("ugc-edited-") + id);
    }
    if (!post.media.isEmpty()) {
        m_strip = new UgcMediaStrip(post.media, m_args.area.mediaBase, m_args.media, this);
        // An empty strip is dropped again. With m_strip null, optionsAt() passes -1 and the
        // painter handles the media itself.
        if (m_strip->isEmptyStrip()) {
            delete m_strip;
            m_strip = nullptr;
        }
    }
    // Without a repository there is nothing to send through, so no field is made and optionsAt()
    // reserves no height for it.
    if (m_painter.showsReplyField() && m_args.repo) {
        UgcOwnerReplyArgs reply;
        reply.type = m_args.area.type;
        reply.target = m_args.area.target;
        reply.review = post;
        reply.maxLength = ugcOwnerReplyMax(m_args.area.capsOf(QStringLiteral("review")).replyMax);
        reply.repo = m_args.repo;
        reply.onReplied = m_args.onOwnerReply;
        reply.toastFailure = &ugcToastFailure;
        m_field = new UgcOwnerReplyField(std::move(reply), this);
    }
    if (post.followup) {
        // Draws nothing itself: it lies over the painted follow-up box and carries its heading as
        // a property. Mouse events pass through to the tile. No member keeps it, so place() finds
        // it by this object name, and the two spellings have to agree.
        auto* f = new QWidget(this);
        f->setObjectName(QStringLiteral("ugc-followup-") + id);
        f->setAttribute(Qt::WA_TransparentForMouseEvents);
        f->setProperty("heading", ugcFollowupHeading(*post.followup, post));
    }
    if (post.ownerReply) {
        // The same arrangement for the painted owner reply, named after the reply's id and not the
        // review's.
        auto* r = new QWidget(this);
        r->setObjectName(QStringLiteral("ugc-owner-reply-") + post.ownerReply->postid);
        r->setAttribute(Qt::WA_TransparentForMouseEvents);
        r->setProperty("badge", ugcOwnerBadge(m_args.paint.types, m_args.area.type, 3));
    }
}

// Measuring, placing, painting and hit-testing all take their options from here, so they agree on
// each rectangle. The children's heights are asked anew each time, the strip's at the same inner
// width that layout() will give it.
UgcReviewOptions UgcReviewTile::optionsAt(int width) const {
    UgcReviewOptions o = m_options;
    o.controls = false;
    const int inner = std::max(40, width - 2 * UgcReviewPainter::kPad);
    o.mediaHeight = m_strip ? m_strip->heightForWidth(inner) : -1;
    o.replyFieldHeight = m_field ? m_field->sizeHint().height() : 0;
    return o;
}

int UgcReviewTile::heightForWidth(int w) const {
    return m_painter.heightFor(w, optionsAt(w));
}

QSize UgcReviewTile::sizeHint() const {
    return QSize(360, heightForWidth(360));
}

QSize UgcReviewTile::minimumSizeHint() const {
    // Uses the current width once there is one, so the minimum height follows the wrapping; before
    // the first layout it assumes 360.
    return QSize(200, heightForWidth(width() > 0 ? width() : 360));
}

// Moves the children onto the rectangles for the current width. It doesn't change the tile's own
// size, so calling it from resizeEvent() causes no further resize.
void UgcReviewTile::place() {
    const UgcReviewLayout l = m_painter.layout(width(), optionsAt(width()));
    m_more->setGeometry(l.more);
    if (m_like) m_like->setGeometry(l.like);
    if (m_edited) m_edited->setGeometry(l.edited);
    if (m_strip) m_strip->setGeometry(l.media);
    if (m_field) m_field->setGeometry(l.replyField);
    if (auto* f = findChild<QWidget*>(QStringLiteral("ugc-followup-") + m_args.post.postid)) f->setGeometry(l.followup);
    if (m_args.post.ownerReply)
        if (auto* r = findChild<QWidget*>(QStringLiteral("ugc-owner-reply-") + m_args.post.ownerReply->postid))
            r->setGeometry(l.ownerReply);
}

// Runs before the children paint, so they appear on top of what is drawn here.
void UgcReviewTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_painter.paint(p, rect(), optionsAt(width()));
    if (m_like) {
        // The thumb sits in the button's left padding.
        const ThemeColor& theme = presentThemeColor();
        p.setRenderHint(QPainter::Antialiasing);
        const QRect g = m_like->geometry();
        ugc_review_tile_detail::paintThumb(p, QRectF(g.left() + 3, g.top() + (g.height() - 16) / 2.0, 16, 16),
                                           m_args.post.liked, m_args.post.liked ? theme.primary() : theme.soft());
    }
}

void UgcReviewTile::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

// Only the fold toggle is handled, as it is painted and has no widget. Other points go to the base
// class, which ignores the event and so lets the parent have it; the buttons receive their own
// clicks.
void UgcReviewTile::mouseReleaseEvent(QMouseEvent* e) {
    const UgcReviewHit h = m_painter.hit(e->position().toPoint(), width(), optionsAt(width()));
    if (h.part == UgcReviewPart::fold) {
        m_options.unfolded = !m_options.unfolded;
        // Asks the parent layout for a new height. place() is still called at once, because the
        // children below the text move even before the tile is resized.
        updateGeometry();
        place();
        update();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

bool UgcReviewTile::event(QEvent* e) {
    // The base class goes first, so that its handling of the event is finished before anything is
    // measured.
    const bool done = QWidget::event(e);
    // Polished, the children measure with their final fonts: the layout asks the height again.
    if (e->type() == QEvent::Polish || e->type() == QEvent::Show) {
        updateGeometry();
        place();
    }
    return done;
}

void UgcReviewTile::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::LanguageChange) {
        // The painter keeps its own font, so a font change needs a new one. m_options stays as it
        // is, and an unfolded text remains unfolded.
        m_painter = UgcReviewPainter(m_args.post, m_args.area, m_args.paint, font());
        updateGeometry();
        place();
        update();
    }
}

// ---- the delegate ----

UgcReviewDelegate::UgcReviewDelegate(Source source, Taps taps, UgcReviewPaintPorts ports, QObject* parent)
    : QStyledItemDelegate(parent), m_source(std::move(source)), m_taps(std::move(taps)), m_ports(std::move(ports)) {}

std::optional<UgcReviewPainter> UgcReviewDelegate::painterOf(const QStyleOptionViewItem& option,
                                                             const QModelIndex& index) const {
    // Both callbacks may be unset or return null, and then there is no painter. The post and area
    // are copied into it, so the pointers are needed only during this call.
    const UgcPost* post = m_source.post ? m_source.post(index) : nullptr;
    const UgcAreaData* area = m_source.area ? m_source.area() : nullptr;
    if (!post || !area) return std::nullopt;
    return UgcReviewPainter(*post, *area, m_ports, option.font);
}

UgcReviewOptions UgcReviewDelegate::optionsOf(const QModelIndex& index) const {
    UgcReviewOptions o;
    // The delegate keeps no fold state of its own; the source answers for each index. The
    // remaining options keep their defaults.
    o.unfolded = m_source.unfolded && m_source.unfolded(index);
    return o;
}

void UgcReviewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (const auto tile = painterOf(option, index)) tile->paint(*painter, option.rect, optionsOf(index));
}

QSize UgcReviewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // A view may ask before the row has a width; 360 stands in then. Without a post the height is
    // 0.
    const int w = option.rect.width() > 0 ? option.rect.width() : 360;
    const auto tile = painterOf(option, index);
    return QSize(w, tile ? tile->heightFor(w, optionsOf(index)) : 0);
}

// Reacts to the release only, and returns false for a point outside the known parts, which leaves
// the event to the view. A tap on the toggle is reported like any other part and doesn't flip
// anything here.
bool UgcReviewDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const auto tile = painterOf(option, index);
    if (!tile) return false;
    const auto* me = static_cast<QMouseEvent*>(event);
    // Moves the point from view to tile coordinates: a release at (50, 230) in a row starting at
    // (0, 200) is tested as (50, 30). Width and options equal those used in paint(), so the hit
    // areas lie where the parts were drawn.
    const UgcReviewHit h =
        tile->hit(me->position().toPoint() - option.rect.topLeft(), option.rect.width(), optionsOf(index));
    if (h.part == UgcReviewPart::none) return false;
    if (m_taps.onTap) m_taps.onTap(index, h);
    return true;
}

}  // namespace zk
