/*
 * Turns a review post into a painted list row and tells which part of it a point falls on. build()
 * walks down the row, measuring texts and leaving a null rectangle or an empty text for optional
 * parts the post lacks. layoutOf() keeps the result by post id, and sizeHint(), paintPost() and
 * hitAt() take it from there, so they agree only when given the same width. The kept layouts are
 * the shared state: a post that changes under the same id needs forget() before its new texts
 * show.
 */
#include "page_parts/content/ugc/ui/ugc_review_row.h"

#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "services/content/ugc/ugc_media_grid.h"
#include "services/content/ugc/ugc_texts.h"
#include "themes/themes.h"
#include "widgets/ui/text_scale.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>
#include <QTimeZone>

#include <cmath>

namespace zk {

// ---- layout

namespace ugc_review_row_detail {

// The weight is set both ways, so a bold base comes back at normal weight unless bold is passed.
// build() and paintPost() must ask for the same sizes, since the rectangles are measured with
// these fonts.
QFont sized(const QFont& base, double points, bool bold = false) {
    QFont f = KitTextScale::sized(base, points);
    f.setBold(bold);
    return f;
}

// Lines of text wrapped at width; past maxLines the last one is elided.
QStringList wrap(const QString& text, const QFont& font, int width, int maxLines) {
    // Empty text or a width that is not positive gives no lines; build() then drops the review's
    // text block, while a follow-up or reply box keeps just its head.
    QStringList out;
    if (text.isEmpty() || width <= 0) return out;
    QTextLayout layout(text, font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // With maxLines 4, three lines come from the layout; the fourth takes all the text from
        // its start, so elidedText() can end it with an ellipsis if that is too wide. simplified()
        // turns line breaks in that rest into spaces, as it has to fit on one line.
        if (out.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart()).simplified();
            out << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        out << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return out;
}

QColor faint(const QPalette& pal) {
    QColor c = pal.color(QPalette::Text);
    c.setAlpha(presentThemeColor().isDark() ? 200 : 160);
    return c;
}

// The painter's pen gives the colour of unfilled stars, so the caller sets it first; its alpha is
// replaced by 70. A value of 3 fills cells 0 to 2, and anything from 5 up fills all five.
void paintStars(QPainter* p, QRect box, int value, int size) {
    static const QColor kOn(0xFF, 0xA0, 0x00);
    QColor off = p->pen().color();
    off.setAlpha(70);
    for (int k = 0; k < 5; ++k) {
        const QRectF cell(box.left() + k * (size + 2), box.top(), size, size);
        QPainterPath star;
        const QPointF c = cell.center();
        const double ro = size / 2.0, ri = ro * 0.45;
        for (int i = 0; i < 10; ++i) {
            // Ten points 36 degrees apart, beginning at the top, alternate between the outer and
            // the inner radius; for size 14 these are 7 and 3.15.
            const double a = -M_PI / 2 + i * M_PI / 5;
            const double r = i % 2 == 0 ? ro : ri;
            const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
            i == 0 ? star.moveTo(pt) : star.lineTo(pt);
        }
        star.closeSubpath();
        p->fillPath(star, k < value ? kOn : off);
    }
}

}  // namespace ugc_review_row_detail

// pictures is a bare pointer that the delegate does not delete, so the picture source has to
// outlive it. The same goes for whatever the area and avatar callbacks reach.
UgcReviewRowDelegate::UgcReviewRowDelegate(UgcReviewRowParts parts, QObject* parent)
    : QStyledItemDelegate(parent), m_parts(std::move(parts)) {}

// y is the top of the next part and moves on only when an optional part is present, so absent ones
// leave no gap. QRect::bottom() is top + height - 1, so adding 7 to it leaves 6 free pixels: the
// avatar spans 12 to 43 and the next line starts at 50.
UgcReviewRowLayout UgcReviewRowDelegate::build(const UgcPost& post, int width, const QFont& font) const {
    namespace d = ugc_review_row_detail;
    static const UgcAreaData kNoArea;
    const UgcAreaData* area = m_parts.area ? m_parts.area() : nullptr;
    if (!area) area = &kNoArea;
    const UgcCaps caps = area->capsOf(QStringLiteral("review"));
    const bool open = area->form(QStringLiteral("review")).state == UgcAreaState::open;
    const int pad = UgcReviewRowLayout::kPad;
    // Very narrow rows still get 40 pixels here, which keeps the wrap width positive even for the
    // boxes that take off another 20.
    const int inner = std::max(40, width - 2 * pad);
    const QFont f13 = d::sized(font, 13), f12 = d::sized(font, 12), f14 = d::sized(font, 14);
    const QFontMetrics m13(f13), m12(f12), m14(f14);

    UgcReviewRowLayout l;
    int y = pad;
    // Header: avatar, name, badge, more.
    l.avatar = QRect(pad, y, UgcReviewRowLayout::kAvatar, UgcReviewRowLayout::kAvatar);
    l.more = QRect(width - pad - 28, y + 2, 28, 28);
    l.nameText = ugcAuthorName(post.author);
    // One badge at most: pinned 2 wins over 1, and either wins over featured. Only the pinned ones
    // set badgeWarn, which paintPost() turns into the warning colour.
    if (post.pinned == 2) {
        l.badge = zk::tr(QStringLiteral("ugc_pinned_ops"));
        l.badgeWarn = true;
    } else if (post.pinned == 1) {
        l.badge = zk::tr(QStringLiteral("ugc_pinned"));
        l.badgeWarn = true;
    } else if (post.featured) {
        l.badge = zk::tr(QStringLiteral("ugc_featured"));
    }
    const int nameLeft = l.avatar.right() + 9;
    // The name gives up room for the badge. With badge text 40 wide, 56 is reserved and the name's
    // slot ends 64 before the dots' square; paintPost() puts a 52 wide badge up to 8 after the
    // slot, so it ends at least 4 before the square.
    const int badgeW = l.badge.isEmpty() ? 0 : m12.horizontalAdvance(l.badge) + 16;
    l.name = QRect(nameLeft, y, std::max(0, l.more.left() - 8 - badgeW - nameLeft), l.avatar.height());
    y = l.avatar.bottom() + 7;
    // Stars and time (and the edited mark).
    int x = pad;
    if (post.stars > 0) {
        // Five stars of 14 with a step of 16, as in paintStars(). A post without stars skips this
        // and its time starts at the left padding.
        l.stars = QRect(x, y, 5 * 16, 14);
        x = l.stars.right() + 9;
    }
    // The age is worked out once, at build time, so a kept layout goes on showing it until it is
    // forgotten or the width changes. m_parts.time must carry a clock.
    l.timeText = relativeTime(post.createTime(), TimeBasis{QDateTime::fromMSecsSinceEpoch(m_parts.time.clock->nowMs()),
                                                           QTimeZone::systemTimeZone()});
    if (post.editedMs > 0)
        l.timeText += QStringLiteral(" · ") + (post.editCount < 2 ? zk::tr(QStringLiteral("ugc_edited"))
                                                                  : zk::trCount(QStringLiteral("ugc_edited_n"), post.editCount));
    l.time = QRect(x, y - 1, std::max(0, width - pad - x), m12.height());
    y += std::max(14, m12.height()) + 6;
    // Dimensions, spec.
    QStringList dims;
    // The area's list sets both order and choice: a score whose key is not in caps.dims is not
    // shown.
    for (const QString& k : caps.dims)
        if (post.dims.contains(k)) dims << ugcDimLabel(k) + QLatin1Char(' ') + QString::number(post.dims.value(k));
    if (!dims.isEmpty()) {
        l.dimsText = dims.join(QStringLiteral(" · "));
        l.dims = QRect(pad, y, inner, m12.height());
        y = l.dims.bottom() + 5;
    }
    l.specText = post.attrs.value(QStringLiteral("spec"));
    if (!l.specText.isEmpty()) {
        l.spec = QRect(pad, y, inner, m12.height());
        y = l.spec.bottom() + 5;
    }
    // Text.
    l.textLines = d::wrap(post.content, f14, inner, UgcReviewRowLayout::kTextLines);
    if (!l.textLines.isEmpty()) {
        l.text = QRect(pad, y, inner, int(l.textLines.size()) * m14.lineSpacing());
        y = l.text.bottom() + 7;
    }
    // Tags.
    QStringList tags;
    for (const UgcTag& t : post.tags) tags << (t.name.isEmpty() ? t.id : t.name);
    if (!tags.isEmpty()) {
        l.tagsText = tags.join(QStringLiteral(" · "));
        l.tags = QRect(pad, y, inner, m13.height());
        y = l.tags.bottom() + 7;
    }
    // Pictures and videos.
    const QList<UgcMedia> visual = ugcVisualMedia(post.media);
    // Cells follow this list, not post.media, so cell i belongs to index i here. paintPost() gets
    // its list the same way, and a caller using the cellIndex from hitAt() has to do so too.
    if (!visual.isEmpty()) {
        QList<QSize> sizes;
        for (const UgcMedia& m : visual) sizes << QSize(m.w, m.h);
        const UgcMediaGrid grid = UgcMediaGrid::of(sizes, inner);
        l.media = QRect(QPoint(pad, y), grid.size);
        for (const QRect& c : grid.cells) l.cells << c.translated(pad, y);
        y = l.media.bottom() + 9;
    }
    // The author's follow-up.
    if (post.followup) {
        const UgcPost& f = *post.followup;
        // Whole days, rounded down: 47 hours give 1, 23 hours give 0. A time below 1 on either
        // post also gives 0, and 0 or less takes the same-day wording.
        const qint64 days = post.createMs >= 1 && f.createMs >= 1 ? (f.createMs - post.createMs) / 86'400'000 : 0;
        l.followupHead = days > 0 ? zk::trCount(QStringLiteral("ugc_followup_days"), days)
                                  : zk::tr(QStringLiteral("ugc_followup_same_day"));
        l.followupLines = d::wrap(f.content, f13, inner - 20, UgcReviewRowLayout::kTextLines);
        // These terms repeat the steps of the box lambda in paintPost(): 10 above, the head's
        // height and 4, the lines, 10 below. Change both together or the text leaves its box.
        const int h = 10 + m13.height() + 4 + int(l.followupLines.size()) * m13.lineSpacing() + 10;
        l.followup = QRect(pad, y, inner, h);
        y = l.followup.bottom() + 9;
    }
    // The owner's reply.
    if (post.ownerReply) {
        l.replyBadge = zk::tr(QStringLiteral("ugc_owner_reply_badge"));
        l.replyLines = d::wrap(post.ownerReply->content, f13, inner - 20, UgcReviewRowLayout::kTextLines);
        // The badge head steps by the size 12 height and 6 instead, again matching the lambda.
        const int h = 10 + m12.height() + 6 + int(l.replyLines.size()) * m13.lineSpacing() + 10;
        l.ownerReply = QRect(pad, y, inner, h);
        y = l.ownerReply.bottom() + 9;
    }
    // Like.
    if (open && caps.like) {
        l.likeText = ugcLikeText(caps);
        if (post.likes >= 1) l.likeText += QLatin1Char(' ') + compactCount(post.likes);
        // Of the 30, 24 lie left of the text (offset 4, icon 14, gap 6) and 6 right of it.
        const int w = m13.horizontalAdvance(l.likeText) + 30;
        l.like = QRect(width - pad - w, y, w, 28);
        y = l.like.bottom() + 1;
    }
    l.height = y + pad - 4;
    return l;
}

// Only the id and the width are compared, not the font or the post's contents, so a change to
// those needs forget() or forgetAll() first. The returned reference points into the hash: use it
// before the next call that may insert or remove a layout.
const UgcReviewRowLayout& UgcReviewRowDelegate::layoutOf(const UgcPost& post, int width, const QFont& font) const {
    auto it = m_layouts.find(post.postid);
    if (it == m_layouts.end() || it->width != width)
        it = m_layouts.insert(post.postid, Kept{width, build(post, width, font)});
    return it->layout;
}

QSize UgcReviewRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // When the option carries no width, 360 is assumed; a later call at the real width replaces
    // the layout kept for that guess.
    const int width = option.rect.width() > 0 ? option.rect.width() : 360;
    // The role holds a pointer, so the model must keep the post alive during the call. Null marks
    // a row that has only text.
    if (const auto* post = index.data(kPostRole).value<const UgcPost*>())
        return QSize(width, layoutOf(*post, width, option.font).height + 1);
    const QString text = index.data(kTextRole).toString();
    const QFontMetrics m(ugc_review_row_detail::sized(option.font, 12));
    return QSize(width, text.isEmpty() ? 24 : m.height() + 32);
}

void UgcReviewRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    namespace d = ugc_review_row_detail;
    p->save();
    if (const auto* post = index.data(kPostRole).value<const UgcPost*>()) {
        paintPost(p, option.rect, *post, option);
        // The divider under every review.
        QColor line = presentThemeColor().divider();
        p->fillRect(QRect(option.rect.left() + UgcReviewRowLayout::kPad, option.rect.bottom(),
                          option.rect.width() - 2 * UgcReviewRowLayout::kPad, 1),
                    line);
    } else {
        p->setPen(d::faint(option.palette));
        p->setFont(d::sized(option.font, 12));
        p->drawText(option.rect, Qt::AlignCenter, index.data(kTextRole).toString());
    }
    p->restore();
}

void UgcReviewRowDelegate::paintPost(QPainter* p, const QRect& r, const UgcPost& post,
                                     const QStyleOptionViewItem& option) const {
    namespace d = ugc_review_row_detail;
    const UgcReviewRowLayout& l = layoutOf(post, r.width(), option.font);
    const ThemeColor& theme = presentThemeColor();
    const QColor text = option.palette.color(QPalette::Text);
    const QColor faint = d::faint(option.palette);
    p->translate(r.topLeft());
    p->setRenderHint(QPainter::Antialiasing, true);

    // Avatar: the account's picture once it is in memory, else a round letter ("?" for anonymous and
    // gone accounts).
    const bool account = !post.author.anon && !post.author.gone;
    const QImage face = account && m_parts.avatar ? m_parts.avatar(post.author) : QImage();
    if (!face.isNull()) {
        QPainterPath round;
        round.addEllipse(QRectF(l.avatar));
        // The round clip lasts until the matching restore; left in place it would cut off the rest
        // of the row.
        p->save();
        p->setClipPath(round);
        p->drawImage(l.avatar, face.scaled(l.avatar.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        p->restore();
    } else {
        p->setPen(Qt::NoPen);
        p->setBrush(theme.avatarBg());
        p->drawEllipse(l.avatar);
        p->setPen(text);
        p->setFont(d::sized(option.font, 13, true));
        p->drawText(l.avatar, Qt::AlignCenter, account ? l.nameText.left(1).toUpper() : QStringLiteral("?"));
    }
    p->setFont(d::sized(option.font, 13));
    p->drawText(l.name, Qt::AlignVCenter | Qt::AlignLeft,
                QFontMetrics(p->font()).elidedText(l.nameText, Qt::ElideRight, l.name.width()));
    if (!l.badge.isEmpty()) {
        const QFont f12 = d::sized(option.font, 12);
        const int w = QFontMetrics(f12).horizontalAdvance(l.badge) + 12;
        // Must be worked out while the painter still has the size 13 font, since the badge follows
        // the name's width in that font. A name longer than its slot counts as the slot's width.
        const QRect b(
            l.name.left() + std::min(l.name.width(), QFontMetrics(p->font()).horizontalAdvance(l.nameText)) + 8,
            l.name.center().y() - 10, w, 20);
        QColor fg = l.badgeWarn ? theme.warnText() : theme.primary();
        QColor bg = fg;
        bg.setAlpha(40);
        p->setPen(Qt::NoPen);
        p->setBrush(bg);
        p->drawRoundedRect(b, 10, 10);
        p->setPen(fg);
        p->setFont(f12);
        p->drawText(b, Qt::AlignCenter, l.badge);
    }
    // More: three dots.
    p->setPen(Qt::NoPen);
    p->setBrush(faint);
    for (int k = -1; k <= 1; ++k) p->drawEllipse(QPointF(l.more.center().x() + k * 5.5, l.more.center().y()), 1.8, 1.8);

    if (!l.stars.isNull()) {
        // paintStars() takes the colour of the unfilled stars from this pen.
        p->setPen(faint);
        d::paintStars(p, l.stars, post.stars, 14);
    }
    p->setPen(faint);
    p->setFont(d::sized(option.font, 12));
    p->drawText(l.time, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(p->font()).elidedText(l.timeText, Qt::ElideRight, l.time.width()));
    if (!l.dimsText.isEmpty()) p->drawText(l.dims, Qt::AlignLeft | Qt::AlignVCenter, l.dimsText);
    if (!l.specText.isEmpty())
        p->drawText(l.spec, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(p->font()).elidedText(l.specText, Qt::ElideRight, l.spec.width()));
    if (!l.textLines.isEmpty()) {
        const QFont f14 = d::sized(option.font, 14);
        const QFontMetrics m(f14);
        p->setFont(f14);
        p->setPen(text);
        // drawText() with a point takes the baseline, hence the ascent added to the block's top.
        int y = l.text.top() + m.ascent();
        for (const QString& line : l.textLines) {
            p->drawText(l.text.left(), y, line);
            y += m.lineSpacing();
        }
    }
    if (!l.tagsText.isEmpty()) {
        p->setFont(d::sized(option.font, 13));
        p->setPen(theme.primary());
        p->drawText(l.tags, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(p->font()).elidedText(l.tagsText, Qt::ElideRight, l.tags.width()));
    }
    if (!l.cells.isEmpty()) {
        static const UgcAreaData kNoArea;
        const UgcAreaData* area = m_parts.area ? m_parts.area() : nullptr;
        const QString base = area ? area->mediaBase : kNoArea.mediaBase;
        const QList<UgcMedia> visual = ugcVisualMedia(post.media);
        // Bounded by both lists, because the cells come from a kept layout and may differ in
        // number from what the post holds now.
        for (int i = 0; i < l.cells.size() && i < visual.size(); ++i) {
            const QRect cell = l.cells[i];
            QPainterPath clip;
            clip.addRoundedRect(cell, 6, 6);
            p->save();
            p->setClipPath(clip);
            p->fillRect(cell, theme.fieldFill());
            const QImage image =
                m_parts.pictures ? m_parts.pictures->picture(ugcCellAddress(visual[i], base)) : QImage();
            if (!image.isNull()) {
                // Cover: the middle of the picture at the cell's shape.
                const QSizeF s = QSizeF(image.size()).scaled(cell.size(), Qt::KeepAspectRatioByExpanding);
                // s is only a size: the picture scaled until it covers the cell. src maps the
                // centred cell back to picture pixels. A 400x200 picture in a 100x100 cell gives s
                // 200x100, so src starts at 100,0 and is 200x200.
                const QRectF src((s.width() - cell.width()) / 2 * image.width() / s.width(),
                                 (s.height() - cell.height()) / 2 * image.height() / s.height(),
                                 cell.width() * image.width() / s.width(), cell.height() * image.height() / s.height());
                p->drawImage(QRectF(cell), image, src);
            }
            if (visual[i].isVideo()) {
                p->setPen(Qt::NoPen);
                p->setBrush(QColor(0, 0, 0, 120));
                const QPointF c = QRectF(cell).center();
                p->drawEllipse(c, 14, 14);
                QPainterPath tri;
                // The corners' x offsets -4, 8 and -4 add up to 0, which balances the triangle on
                // the disc's centre.
                tri.moveTo(c + QPointF(-4, -7));
                tri.lineTo(c + QPointF(8, 0));
                tri.lineTo(c + QPointF(-4, 7));
                tri.closeSubpath();
                p->fillPath(tri, Qt::white);
            }
            p->restore();
        }
    }
    auto box = [&](const QRect& b, const QString& head, bool badge, const QStringList& lines) {
        p->setPen(Qt::NoPen);
        p->setBrush(theme.fieldFill());
        p->drawRoundedRect(b, 8, 8);
        const QFont f13 = d::sized(option.font, 13);
        const QFontMetrics m(f13);
        int y = b.top() + 10;
        if (badge) {
            const QFont f12 = d::sized(option.font, 12);
            const int w = QFontMetrics(f12).horizontalAdvance(head) + 12;
            QColor bg = theme.primary();
            bg.setAlpha(40);
            p->setBrush(bg);
            p->drawRoundedRect(QRect(b.left() + 10, y - 2, w, QFontMetrics(f12).height() + 4), 9, 9);
            p->setPen(theme.primary());
            p->setFont(f12);
            p->drawText(QRect(b.left() + 10, y - 2, w, QFontMetrics(f12).height() + 4), Qt::AlignCenter, head);
            y += QFontMetrics(f12).height() + 6;
        } else {
            QFont fb = f13;
            fb.setWeight(QFont::DemiBold);
            p->setFont(fb);
            p->setPen(faint);
            p->drawText(b.left() + 10, y + m.ascent(), head);
            y += m.height() + 4;
        }
        p->setFont(f13);
        p->setPen(text);
        for (const QString& line : lines) {
            p->drawText(b.left() + 10, y + m.ascent(), line);
            y += m.lineSpacing();
        }
    };
    if (!l.followup.isNull()) box(l.followup, l.followupHead, false, l.followupLines);
    if (!l.ownerReply.isNull()) box(l.ownerReply, l.replyBadge, true, l.replyLines);
    if (!l.like.isNull()) {
        // Colour and fill follow the post at each paint, but the number beside them is in the kept
        // likeText, so a changed count needs forget() to show.
        const QColor c = post.liked ? theme.primary() : faint;
        p->setPen(QPen(c, 1.6));
        p->setBrush(post.liked ? c : Qt::transparent);
        // A thumb: a rounded box and its cuff.
        const QRect icon(l.like.left() + 4, l.like.center().y() - 7, 14, 14);
        p->drawRoundedRect(QRect(icon.left() + 4, icon.top() + 4, 10, 10), 2, 2);
        p->drawRect(QRect(icon.left(), icon.top() + 6, 3, 8));
        p->setPen(c);
        p->setFont(d::sized(option.font, 13));
        p->drawText(l.like.adjusted(24, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, l.likeText);
    }
}

// The width must be the painted row's, otherwise layoutOf() rebuilds and the rectangles no longer
// match the screen. cellIndex is written only for Hit::cell and keeps its old value otherwise.
UgcReviewRowDelegate::Hit UgcReviewRowDelegate::hitAt(const UgcPost& post, int width, const QFont& font, QPoint at,
                                                      int* cellIndex) const {
    const UgcReviewRowLayout& l = layoutOf(post, width, font);
    // The target reaches 6 past the 28 pixel square on each side, 40 in all, and is tested before
    // the other parts.
    if (l.more.adjusted(-6, -6, 6, 6).contains(at)) return Hit::more;
    if (!l.like.isNull() && l.like.contains(at)) return Hit::like;
    for (int i = 0; i < l.cells.size(); ++i)
        if (l.cells[i].contains(at)) {
            if (cellIndex) *cellIndex = i;
            return Hit::cell;
        }
    return Hit::none;
}

}  // namespace zk
