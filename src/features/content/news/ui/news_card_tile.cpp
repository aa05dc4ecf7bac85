/*
 * Works out the layout of one news card and paints it from the card, a width and the fonts of a
 * given widget. formOf() picks one of five layouts; height(), paint() and authorRect() each repeat
 * that layout's arithmetic, so a changed gap or ratio must be changed in all three, or rows get
 * the wrong height and taps miss the name. Pictures are asked for through a callback with a URL
 * and a box size, and a null one leaves a filled box. The fonts and text scale are taken at
 * construction, so a tile should be made afresh for each round of measuring or painting.
 */
#include "features/content/news/ui/news_card_tile.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/row_bands.h"
#include "widgets/ui/text_scale.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace zk {

namespace news_card_tile_detail {

constexpr int kGap = 12;    // title to pictures, pictures to meta, text to side thumbnail
constexpr int kRowGap = 4;  // between the three thumbnails of a row
constexpr int kMetaSpace = 10;
const QColor kHeat(0xff, 0x78, 0x00);

// The text broken into at most maxLines lines of width, the last one elided.
QStringList linesOf(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList out;
    // No lines come back for an empty text or a width of zero or less; titleHeight() still
    // reserves one line then.
    if (text.isEmpty() || width <= 0) return out;
    QTextLayout layout(text, font);
    layout.beginLayout();
    int start = 0;
    while (out.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        start = line.textStart();
        // The last allowed line takes all the remaining text, not just what the layout would put
        // on it, so the ellipsis appears exactly when something is cut off. With two lines, the
        // first is broken by the layout and the second is the whole rest, elided to the width.
        if (out.size() == maxLines - 1) {
            const QFontMetrics fm(font);
            out << fm.elidedText(text.mid(start).simplified(), Qt::ElideRight, width);
            break;
        }
        out << text.mid(start, line.textLength()).trimmed();
    }
    layout.endLayout();
    return out;
}

int lineHeight(const QFont& font) {
    // Rounded up so that a line is never lower than its share: a font height of 21 gives 26.25 and
    // thus 27.
    return int(std::ceil(QFontMetricsF(font).height() * 1.25));
}

QString authorText(const NewsAuthor& a) {
    if (a.official) return zk::tr(QStringLiteral("news_official"));
    // This may be empty, in which case the meta line starts with the time and authorRect() has no
    // area.
    return a.name.isEmpty() ? a.sn : a.name;
}

void flame(QPainter& p, const QRectF& box) {
    QPainterPath path;
    const double w = box.width(), h = box.height();
    // Two curves, from the top centre down the right side to the bottom centre and back up the
    // left. The points are fractions of the box, so the shape scales with the font.
    path.moveTo(box.left() + w * 0.5, box.top());
    path.cubicTo(box.left() + w * 0.95, box.top() + h * 0.35, box.left() + w, box.top() + h * 0.7, box.left() + w * 0.5,
                 box.bottom());
    path.cubicTo(box.left(), box.top() + h * 0.7, box.left() + w * 0.05, box.top() + h * 0.4, box.left() + w * 0.5,
                 box.top());
    p.setPen(Qt::NoPen);
    p.setBrush(kHeat);
    p.drawPath(path);
}

}  // namespace news_card_tile_detail

int NewsCardTile::thumbWidth(double available) {
    // std::clamp would pass a NaN through, and turning that into an int is undefined, so such
    // widths get a fixed value.
    if (!std::isfinite(available)) return 112;
    // 28 % of the row within limits: 320 gives 89.6 and so 104, 400 gives 112, 800 gives 224 and
    // so 200.
    return int(std::clamp(available * 0.28, 104.0, 200.0));
}

QStringList NewsCardTile::pictureUrls(const NewsCard& card, const NewsConfig& config) {
    // The cases are tested in the same order as in formOf(), so the URLs match the boxes paint()
    // draws. A video shows its cover even if it has thumbnails, and of two thumbnails only the
    // first is used.
    if (card.videosec >= 1) return {config.url(card.cover)};
    if (card.thumbs.size() >= 3)
        return {config.url(card.thumbs[0]), config.url(card.thumbs[1]), config.url(card.thumbs[2])};
    if (!card.thumbs.isEmpty()) return {config.url(card.thumbs[0])};
    return {};
}

NewsCardTile::NewsCardTile(const QWidget* style) {
    m_scale = KitTextScale::present();
    // Without a widget the tile falls back to black text and the default font.
    m_text = style ? style->palette().color(QPalette::WindowText) : QColor(Qt::black);
    m_title = style ? style->font() : QFont();
    m_title.setPointSizeF(KitTextScale::points(16));
    m_title.setWeight(QFont::DemiBold);
    m_meta = style ? style->font() : QFont();
    m_meta.setPointSizeF(KitTextScale::points(12));
}

NewsCardTile::Form NewsCardTile::formOf(const NewsCard& card) const {
    if (card.videosec >= 1) return Form::video;
    if (card.thumbs.isEmpty()) return Form::plain;
    if (card.thumbs.size() >= 3) return Form::row;
    // Large text stacks the picture under the title.
    return m_scale > 1.6 ? Form::stacked : Form::side;
}

int NewsCardTile::titleLines(const NewsCard& card) const {
    const int n = int(card.thumbs.size());
    // Cards with one or two thumbnails, drawn beside or under the title, may use three title
    // lines; the others get two.
    return card.videosec < 1 && (n == 1 || n == 2) ? 3 : 2;
}

int NewsCardTile::titleHeight(const NewsCard& card, int width) const {
    // Lines are counted with the same breaking that paintTitle() draws with, so the measured
    // height and the drawn text agree.
    const int lines = int(news_card_tile_detail::linesOf(card.title, m_title, width, titleLines(card)).size());
    return std::max(1, lines) * news_card_tile_detail::lineHeight(m_title);
}

int NewsCardTile::metaHeight() const {
    return QFontMetrics(m_meta).height() + 4;
}

int NewsCardTile::height(const NewsCard& card, int width) const {
    using namespace news_card_tile_detail;
    // For an inner width of 320: a video cover is 320 * 9 / 16 = 180 high; in a row each cell is
    // (320 - 8) / 3 = 104 wide and 78 high; a stacked picture is 213 high. The divisions drop
    // fractions, so the other methods must keep the same order of operations.
    const int inner = std::max(1, width - 2 * kPadX);
    int h = 0;
    switch (formOf(card)) {
        case Form::plain:
            h = titleHeight(card, inner) + kGap / 2 + metaHeight();
            break;
        case Form::video:
            h = titleHeight(card, inner) + kGap + inner * 9 / 16 + kGap + metaHeight();
            break;
        case Form::row: {
            const int cell = (inner - 2 * kRowGap) / 3;
            h = titleHeight(card, inner) + kGap + cell * 3 / 4 + kGap + metaHeight();
            break;
        }
        case Form::stacked:
            h = titleHeight(card, inner) + kGap + inner * 2 / 3 + kGap + metaHeight();
            break;
        case Form::side: {
            const int tw = thumbWidth(inner);
            const int text = titleHeight(card, inner - tw - kGap) + kGap / 2 + metaHeight();
            // The taller side decides. At an inner width of 320 the thumbnail is 104 by 69 and the
            // text gets 320 - 104 - 12 = 204; a short title beside it still leaves the row at 69
            // plus padding.
            h = std::max(text, tw * 2 / 3);
            break;
        }
    }
    return h + 2 * kPadY;
}

void NewsCardTile::paintTitle(QPainter& p, const QRect& box, const NewsCard& card, bool read) const {
    using namespace news_card_tile_detail;
    const ThemeColor& theme = presentThemeColor();
    p.setFont(m_title);
    p.setPen(read ? theme.muted() : m_text);
    const int lh = lineHeight(m_title);
    int y = box.top();
    for (const QString& line : linesOf(card.title, m_title, box.width(), titleLines(card))) {
        p.drawText(QRect(box.left(), y, box.width(), lh), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lh;
    }
}

void NewsCardTile::paintMeta(QPainter& p, const QPoint& at, int width, const NewsCard& card) const {
    using namespace news_card_tile_detail;
    const ThemeColor& theme = presentThemeColor();
    const QFontMetrics fm(m_meta);
    const int h = fm.height();
    int x = at.x();
    // x moves right past each part that is drawn. The time, heat and comments are begun only while
    // x is left of this edge, so on a narrow card the later ones drop out first.
    const int right = at.x() + width;
    p.setFont(m_meta);
    const QString author = authorText(card.author);
    if (card.author.official) {
        // The official author as a badge in the primary tone.
        const int w = fm.horizontalAdvance(author) + 12;
        QColor bg = theme.primary();
        bg.setAlphaF(0.14);
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        p.drawRoundedRect(QRect(x, at.y(), w, h + 2), 4, 4);
        p.setPen(theme.primary());
        p.drawText(QRect(x, at.y(), w, h + 2), Qt::AlignCenter, author);
        x += w + kMetaSpace;
    } else if (!author.isEmpty()) {
        // A long name may take half of the width, though at least 40, which leaves room for the
        // time and the counts. authorRect() uses the same limit.
        const QString shown = fm.elidedText(author, Qt::ElideRight, std::max(40, width / 2));
        p.setPen(theme.muted());
        p.drawText(QRect(x, at.y(), right - x, h + 2), Qt::AlignLeft | Qt::AlignVCenter, shown);
        x += fm.horizontalAdvance(shown) + 3;
        if (card.author.badge) {
            const int s = h;
            // The icon is made for the pixel ratio of the device being painted, so it stays sharp
            // on dense screens.
            p.drawPixmap(
                x, at.y() + 1,
                AppIcons::pixmap(AppIcon::verifiedUserFilled, theme.primary(), s, p.device()->devicePixelRatioF()));
            x += s;
        }
        x += kMetaSpace;
    }
    p.setPen(theme.muted());
    const QString when = relativeTime(card.publishedat);
    if (!when.isEmpty() && x < right) {
        p.drawText(QRect(x, at.y(), right - x, h + 2), Qt::AlignLeft | Qt::AlignVCenter, when);
        x += fm.horizontalAdvance(when) + kMetaSpace;
    }
    if (x < right) {
        flame(p, QRectF(x, at.y() + 2, h * 0.7, h - 2));
        x += int(h * 0.7) + 3;
        p.setPen(theme.muted());
        const QString heat = compactCount(card.heat);
        p.drawText(QRect(x, at.y(), right - x, h + 2), Qt::AlignLeft | Qt::AlignVCenter, heat);
        x += fm.horizontalAdvance(heat) + kMetaSpace;
    }
    // With no comments both the bubble and the number are left out.
    if (card.comments > 0 && x < right) {
        p.drawPixmap(x, at.y() + 1,
                     AppIcons::pixmap(AppIcon::chatBubble, theme.muted(), h, p.device()->devicePixelRatioF()));
        x += h + 3;
        p.drawText(QRect(x, at.y(), right - x, h + 2), Qt::AlignLeft | Qt::AlignVCenter, compactCount(card.comments));
    }
}

namespace news_card_tile_detail {

// The part of pixmap that fills box, centred (in the pixmap's device pixels).
QRectF cropOf(const QSize& box, const QPixmap& pixmap) {
    const QSizeF src = pixmap.deviceIndependentSize();
    // The larger of the two ratios fills the box and lets the other direction overflow. For a box
    // of 104 by 69 and a picture of 320 by 180 the ratios are 0.325 and 0.383; at 0.383 the box
    // shows 271.3 by 180 of it, starting 24.3 from the left. The pixmap must not be null, since
    // its size is the divisor.
    const double scale = std::max(box.width() / src.width(), box.height() / src.height());
    const QSizeF shown(box.width() / scale, box.height() / scale);
    const double dpr = pixmap.devicePixelRatio();
    return QRectF((src.width() - shown.width()) / 2 * dpr, (src.height() - shown.height()) / 2 * dpr,
                  shown.width() * dpr, shown.height() * dpr);
}

}  // namespace news_card_tile_detail

QPixmap NewsCardTile::fitPicture(const QImage& source, const QSize& box, qreal dpr) {
    if (source.isNull() || box.isEmpty()) return {};
    const QPixmap full = QPixmap::fromImage(source);
    // Made in device pixels: 104 by 69 at a ratio of 2 becomes 208 by 138. When paintPicture()
    // gets it for the same box, the crop is the whole pixmap and nothing is scaled again.
    QPixmap out(QSize(qRound(box.width() * dpr), qRound(box.height() * dpr)));
    // Set before the painter is opened, so that the draw below can use the box's logical
    // coordinates.
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    // The same draw paintPicture makes of the whole picture, so the pixels are the same.
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(QRectF(QPointF(0, 0), QSizeF(box)), full, news_card_tile_detail::cropOf(box, full));
    return out;
}

void NewsCardTile::paintPicture(QPainter& p, const QRect& box, const QPixmap& pixmap, int radius) {
    QPainterPath clip;
    clip.addRoundedRect(QRectF(box), radius, radius);
    // Cropped to fill the box.
    const QRectF from = pixmap.isNull() ? QRectF() : news_card_tile_detail::cropOf(box.size(), pixmap);
    // Through a rounded clip, or scaled, the box is drawn as a span a row, and from 96 spans
    // Qt splits them over its thread pool and waits for the parts (long on a busy machine).
    // So it goes in bands of at most 40 rows: the rounded clip only on the corners' rows,
    // where the sides are straight a plain rectangle.
    const int r = std::clamp(radius, 0, std::min(box.width(), box.height()) / 2);
    // Well under the 96 spans named above.
    constexpr int kBand = 40;
    const auto draw = [&](const QRect& rows, bool corner) {
        forEachRowBand(rows, kBand, [&](const QRect& band) {
            if (corner) {
                // The path replaces the clip of the band before, and the band then narrows it. In
                // the other order the path would wipe out the band.
                p.setClipPath(clip);
                p.setClipRect(band, Qt::IntersectClip);
            } else {
                p.setClipRect(band);
            }
            // The fill shows while the picture is on its way and through transparent parts of it.
            p.fillRect(band, presentThemeColor().fieldFill());
            // Each band draws the whole picture to the same place and lets the clip cut it, so the
            // bands join without seams.
            if (!pixmap.isNull()) p.drawPixmap(QRectF(box), pixmap, from);
        });
    };
    p.save();
    // Three strips cover the box: for a height of 69 and a radius of 8 they are 8, 53 and 8 rows.
    // Since r is at most half of the shorter side, the corner strips cannot overlap.
    draw(QRect(box.left(), box.top(), box.width(), r), true);
    draw(box.adjusted(0, r, 0, -r), false);
    // QRect::bottom() is the last row inside the box, hence the + 1.
    draw(QRect(box.left(), box.bottom() + 1 - r, box.width(), r), true);
    p.restore();
}

QRect NewsCardTile::authorRect(const QRect& rect, const NewsCard& card) const {
    using namespace news_card_tile_detail;
    const QString author = authorText(card.author);
    if (author.isEmpty()) return {};
    const QRect inner = rect.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    const QFontMetrics fm(m_meta);
    QPoint at;
    int width = inner.width();
    const Form form = formOf(card);
    if (form == Form::side) {
        width = inner.width() - thumbWidth(inner.width()) - kGap;
        // The meta line's origin, worked out as in paint(): below the title and half a gap, in the
        // narrower column beside the thumbnail.
        at = QPoint(inner.left(), inner.top() + titleHeight(card, width) + kGap / 2);
    } else {
        int y = inner.top() + titleHeight(card, inner.width());
        switch (form) {
            case Form::video: y += kGap + inner.width() * 9 / 16 + kGap; break;
            case Form::row: y += kGap + (inner.width() - 2 * kRowGap) / 3 * 3 / 4 + kGap; break;
            case Form::stacked: y += kGap + inner.width() * 2 / 3 + kGap; break;
            default: y += kGap / 2; break;
        }
        at = QPoint(inner.left(), y);
    }
    // The widths follow paintMeta(): 12 is the padding of the official badge, and the verified
    // mark adds its side, equal to the font height, and the 3 before it.
    const int w = card.author.official
                      ? fm.horizontalAdvance(author) + 12
                      : fm.horizontalAdvance(fm.elidedText(author, Qt::ElideRight, std::max(40, width / 2))) +
                            (card.author.badge ? fm.height() + 3 : 0);
    return QRect(at.x(), at.y(), w, fm.height() + 2);
}

void NewsCardTile::paint(QPainter& p, const QRect& rect, const NewsCard& card, const NewsConfig& config, bool read,
                         const Pictures& pictures) const {
    using namespace news_card_tile_detail;
    p.setRenderHint(QPainter::Antialiasing);
    const QRect inner = rect.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    const QStringList urls = pictureUrls(card, config);
    const auto picture = [&](int i, const QRect& box) {
        // Without a callback, or with fewer URLs than boxes, the null pixmap leaves just the
        // filled box.
        return pictures && i < urls.size() ? pictures(urls[i], box.size()) : QPixmap();
    };
    const Form form = formOf(card);
    if (form == Form::side) {
        const int tw = thumbWidth(inner.width());
        const QRect text(inner.left(), inner.top(), inner.width() - tw - kGap, inner.height());
        const int th = titleHeight(card, text.width());
        paintTitle(p, QRect(text.left(), text.top(), text.width(), th), card, read);
        paintMeta(p, QPoint(text.left(), text.top() + th + kGap / 2), text.width(), card);
        // The thumbnail is aligned to the right edge; QRect::right() is the last column inside, so
        // + 1 makes the box end exactly there.
        const QRect box(inner.right() - tw + 1, inner.top(), tw, tw * 2 / 3);
        paintPicture(p, box, picture(0, box), 8);
        return;
    }
    const int th = titleHeight(card, inner.width());
    paintTitle(p, QRect(inner.left(), inner.top(), inner.width(), th), card, read);
    int y = inner.top() + th;
    switch (form) {
        case Form::plain:
            y += kGap / 2;
            break;
        case Form::video: {
            y += kGap;
            const QRect cover(inner.left(), y, inner.width(), inner.width() * 9 / 16);
            paintPicture(p, cover, picture(0, cover), 10);
            // The play circle and the duration chip.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 115));
            p.drawEllipse(cover.center(), 24, 24);
            p.drawPixmap(cover.center() - QPoint(12, 12),
                         AppIcons::pixmap(AppIcon::play, Qt::white, 24, p.device()->devicePixelRatioF()));
            p.setFont(m_meta);
            const QString d = formatDuration(saturatedInt(card.videosec));
            const QFontMetrics fm(m_meta);
            // The chip sits 8 from the cover's right and bottom edges, with 5 of padding on each
            // side of the text.
            const QRect chip(cover.right() - 8 - fm.horizontalAdvance(d) - 10, cover.bottom() - 8 - fm.height() - 2,
                             fm.horizontalAdvance(d) + 10, fm.height() + 2);
            p.setBrush(QColor(0, 0, 0, 138));
            p.drawRoundedRect(chip, 4, 4);
            p.setPen(Qt::white);
            p.drawText(chip, Qt::AlignCenter, d);
            y += cover.height() + kGap;
            break;
        }
        case Form::row: {
            y += kGap;
            const int cell = (inner.width() - 2 * kRowGap) / 3;
            // formOf() gives this layout only for three thumbnails or more, so pictureUrls() has
            // all three URLs.
            for (int i = 0; i < 3; ++i) {
                const QRect box(inner.left() + i * (cell + kRowGap), y, cell, cell * 3 / 4);
                paintPicture(p, box, picture(i, box), 6);
            }
            y += cell * 3 / 4 + kGap;
            break;
        }
        case Form::stacked: {
            y += kGap;
            const QRect box(inner.left(), y, inner.width(), inner.width() * 2 / 3);
            paintPicture(p, box, picture(0, box), 8);
            y += box.height() + kGap;
            break;
        }
        // Already painted and returned above; the case is here so that the switch names each form.
        case Form::side:
            break;
    }
    paintMeta(p, QPoint(inner.left(), y), inner.width(), card);
}

int NewsCardTile::skeletonHeight(int width, bool thumb) const {
    const int inner = std::max(1, width - 2 * kPadX);
    // The bars and the spaces between them, 65 in all; paintSkeleton() places them at 0, 24 and
    // 54, the last one 11 high. A thumbnail of 104 by 69 is taller and then sets the height.
    const int bars = 16 + 8 + 16 + 14 + 11;
    return std::max(bars, thumb ? thumbWidth(inner) * 2 / 3 : 0) + 2 * kPadY;
}

void NewsCardTile::paintSkeleton(QPainter& p, const QRect& rect, bool thumb) const {
    using namespace news_card_tile_detail;
    p.setRenderHint(QPainter::Antialiasing);
    const QRect inner = rect.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    const int tw = thumb ? thumbWidth(inner.width()) : 0;
    // The bars get the width left beside the thumbnail, as the title does in a real card. The
    // second and third are capped at 180 and 120 so that they look like shorter lines, and shrink
    // with a narrow column.
    const int left = inner.width() - (thumb ? tw + kGap : 0);
    p.setPen(Qt::NoPen);
    p.setBrush(presentThemeColor().fieldFill());
    p.drawRoundedRect(QRect(inner.left(), inner.top(), left, 16), 4, 4);
    p.drawRoundedRect(QRect(inner.left(), inner.top() + 24, std::min(180, left), 16), 4, 4);
    p.drawRoundedRect(QRect(inner.left(), inner.top() + 54, std::min(120, left), 11), 4, 4);
    if (thumb) p.drawRoundedRect(QRect(inner.right() - tw + 1, inner.top(), tw, tw * 2 / 3), 8, 8);
}

}  // namespace zk
