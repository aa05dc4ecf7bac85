/*
 * Lays out and draws product and store cards with QPainter, and works out beforehand how tall each
 * will be. Height and drawing are separate passes over the same card texts: the height methods add
 * up font heights and spacings, and the paint methods walk down a y position by those same
 * amounts, so a spacing changed in one pass must change in the other. The free functions draw
 * single parts such as wrapped titles, badges, covers and letter tiles. Fitted pictures are kept
 * in one cache per painter, shared by product covers and store logos.
 */
#include "services/shop/kit/ui/shop_card_painter.h"

#include "models/shop/common/shop_price_text.h"
#include "services/shop/kit/shop_card_pictures.h"
#include "services/shop/kit/shop_card_text.h"
#include "services/shop/kit/ui/shop_category_icon.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "themes/themes.h"
#include "widgets/badge_tone.h"
#include "widgets/ui/row_bands.h"
#include "widgets/ui/text_scale.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace zk {

namespace shop_card_painter_detail {

// Side inset of text, thumb and store cards. The large card does not use it, as its cover runs to
// the edges of the cell.
constexpr int kPad = 12;
// Separates badges in a row, and also the rows of the info block in thumb and large cards. Text
// and store cards put 2 between their lines instead.
constexpr int kGap = 4;

// Up to maxLines of text wrapped into rect's width, the last one elided; answers the height used.
int drawLines(QPainter& p, const QRect& rect, const QString& text, const QFont& font, int maxLines) {
    if (text.isEmpty() || rect.width() <= 0) return 0;
    const QFontMetrics fm(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    int start = 0;
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The line breaks only once it has a width, so textStart() and textLength() mean something
        // only after this call.
        line.setLineWidth(rect.width());
        start = line.textStart();
        if (i == maxLines - 1) {
            // The last allowed line takes all the remaining text, not just what would wrap onto
            // it, so the ellipsis appears when words are left over. simplified() turns line breaks
            // in that remainder into spaces.
            lines.append(fm.elidedText(text.mid(start).simplified(), Qt::ElideRight, rect.width()));
        } else {
            lines.append(text.mid(start, line.textLength()).trimmed());
        }
    }
    layout.endLayout();
    p.setFont(font);
    int y = rect.top();
    for (const QString& line : lines) {
        p.drawText(QRect(rect.left(), y, rect.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fm.height();
    }
    // The real number of lines counts, not maxLines, so the caller can move the next row up under
    // a short title.
    return int(lines.size()) * fm.height();
}

// How many of up to maxLines the text wraps into at width (as drawLines draws it).
int lineCount(const QString& text, const QFont& font, int width, int maxLines) {
    if (text.isEmpty() || width <= 0) return 0;
    QTextLayout layout(text, font);
    layout.beginLayout();
    int n = 0;
    while (n < maxLines) {
        // Wrapping has to match drawLines step for step. A count that differs would give a card a
        // height with a title line too many or too few.
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        ++n;
    }
    layout.endLayout();
    return n;
}

void drawLine(QPainter& p, const QRect& rect, const QString& text, const QFont& font, Qt::Alignment align = Qt::AlignLeft) {
    p.setFont(font);
    p.drawText(rect, align | Qt::AlignVCenter, QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width()));
}

void drawBadges(QPainter& p, const QRect& rect, const QList<ShopCardBadge>& badges, const QFont& font, const ThemeColor& tc) {
    // layBadges may return fewer boxes than there are badges, but it drops them only from the end,
    // so boxes[i] still belongs to badges[i].
    const QList<ShopCardBadgeBox> boxes = ShopCardPainter::layBadges(rect, badges, font);
    p.setFont(font);
    for (int i = 0; i < boxes.size(); ++i) {
        const BadgeColors colors = badgeColors(tc, badges[i].tone);
        p.setPen(Qt::NoPen);
        p.setBrush(colors.background);
        p.drawRoundedRect(boxes[i].box, 4, 4);
        p.setPen(colors.foreground);
        // The 6 on each side are the 12 that layBadges adds to the text width and takes off again
        // when eliding.
        p.drawText(boxes[i].box.adjusted(6, 0, -6, 0), Qt::AlignCenter, boxes[i].shown);
    }
    // The brush is reset but the pen keeps the last badge's foreground, so callers set their own
    // pen before the next text.
    p.setBrush(Qt::NoBrush);
}

// Rows per band: the raster engine splits a fill or a scaled picture from 96 rows on.
constexpr int kBandRows = 40;

// Where the picture goes to cover box, centred, in box's coordinates.
QRect coverTarget(const QRect& box, const QSize& image) {
    const QSize scaled = image.scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    // QRect::center() rounds down for even sizes, which the + 1 makes up for. A 160x80 picture in
    // an 80x80 box at 0,0 stays 160x80. The centre is 39, so x is 39 - 80 + 1 = -40 and y is 39 -
    // 40 + 1 = 0, which crops 40 from each side.
    return QRect(box.center().x() - scaled.width() / 2 + 1, box.center().y() - scaled.height() / 2 + 1,
                 scaled.width(), scaled.height());
}

// The picture scaled to cover a box of size and cropped to it: once per
// picture and size, in bands, and then copied as it is. Where it leaves the
// box uncovered the copy is clear, as the box's own background shows there.
QImage fitCover(const QImage& image, const QSize& size, qreal dpr) {
    // The buffer is counted in device pixels: 80x80 at a ratio of 2 becomes 160x160. Setting the
    // ratio before the painter opens lets the drawing below stay in the card's own units.
    QImage out(QSize(qRound(size.width() * dpr), qRound(size.height() * dpr)), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(dpr);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn over
    // it.
    out.fill(Qt::transparent);
    QPainter q(&out);
    q.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect box(QPoint(0, 0), size);
    const QRect target = coverTarget(box, image.size());
    paintInRowBands(q, box, kBandRows, [&](const QRect&) { q.drawImage(target, image); });
    return out;
}

// Whether box lands on whole device pixels unscaled but for the device's own
// ratio, so a picture fitted for it is copied pixel for pixel.
bool wholePixels(const QPainter& p, const QRect& box) {
    const QTransform& t = p.deviceTransform();
    const qreal dpr = p.device() ? p.device()->devicePixelRatio() : 1.0;
    // A rotated or sheared painter, or one with a zoom of its own, fails here, and drawCover then
    // scales the picture directly on each paint.
    if (t.type() > QTransform::TxScale || !qFuzzyCompare(t.m11(), dpr) || !qFuzzyCompare(t.m22(), dpr)) return false;
    // Fractional ratios make this depend on position: at 1.5 a box at y 4 lands on 6 and passes,
    // while one at y 3 lands on 4.5 and fails.
    const QPointF at = t.map(QPointF(box.topLeft()));
    return qFuzzyIsNull(at.x() - std::round(at.x())) && qFuzzyIsNull(at.y() - std::round(at.y()));
}

// The picture fitted to cover the square, or a letter tile of the name. Tall
// boxes go in bands of rows: through the rounded clip, or scaled, a box is
// drawn as a span a row, which Qt splits over its thread pool and waits for.
void drawCover(QPainter& p, const QRect& box, const QImage& image, const QString& name, const ThemeColor& tc, int radius,
               ShopCoverCache& fitted) {
    if (!image.isNull() && wholePixels(p, box)) {
        const qreal dpr = p.device() ? p.device()->devicePixelRatio() : 1.0;
        // cacheKey() identifies the picture's contents, so a replaced picture misses the cache.
        // Size and ratio are in the key because the kept copy is copied without any further
        // scaling.
        const ShopCoverKey key{image.cacheKey(), box.size(), dpr};
        QImage shown;
        if (const QImage* kept = fitted.object(key)) {
            // Copying a QImage shares its pixels, and the local handle keeps them alive even if
            // the cache later evicts its entry.
            shown = *kept;
        } else {
            shown = fitCover(image, box.size(), dpr);
            // A picture larger than the whole cache is not kept (insert drops it).
            fitted.insert(key, new QImage(shown), std::max<qsizetype>(1, shown.sizeInBytes() / 1024));
        }
        // The rounded clip only on the corners' rows; between them the sides are straight.
        QPainterPath clip;
        clip.addRoundedRect(box, radius, radius);
        // Limiting the radius to half the height keeps the top and bottom strips from overlapping
        // in a low box.
        const int r = std::clamp(radius, 0, box.height() / 2);
        const auto copy = [&](const QRect& band) {
            // The source rectangle of drawImage counts the picture's own pixels, hence the factor.
            // A band starting 8 below the top of the box reads from row 16 at a ratio of 2.
            const QRectF from = QRectF(band.translated(-box.topLeft()));
            p.drawImage(QRectF(band), shown, QRectF(from.topLeft() * dpr, from.size() * dpr));
        };
        for (const QRect& corner : {QRect(box.left(), box.top(), box.width(), r),
                                    QRect(box.left(), box.bottom() + 1 - r, box.width(), r)}) {
            // With a radius of 0 both strips are empty, and the straight part below covers the
            // whole box.
            if (corner.isEmpty()) continue;
            p.save();
            // Both clips intersect, so a clip set by the caller still holds, and the restore
            // removes them before the next strip.
            p.setClipRect(corner, Qt::IntersectClip);
            p.setClipPath(clip, Qt::IntersectClip);
            copy(corner);
            p.restore();
        }
        // What remains between the strips needs no rounded clip. An 80 high box with a radius of 8
        // leaves 64 rows.
        paintInRowBands(p, box.adjusted(0, r, 0, -r), kBandRows, copy);
        return;
    }
    // Reached without a picture, or when the box does not land on whole device pixels. A picture
    // drawn here is scaled anew on each paint and never enters the cache.
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    paintInRowBands(p, box, kBandRows, [&](const QRect&) {
        p.setClipPath(clip, Qt::IntersectClip);
        if (!image.isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(coverTarget(box, image.size()), image);
        } else {
            p.fillRect(box, tc.fieldFill());
        }
    });
    // From here on there is no picture, and the letter goes over the theme's fill just painted.
    if (!image.isNull()) return;
    p.save();
    p.setClipPath(clip, Qt::IntersectClip);
    const QString letter = ShopMediaImage::letterOf(name);
    QFont f = p.font();
    // A third of the box height, so an 80 high cover gets a 26 pixel letter. The floor of 10 keeps
    // it readable in small boxes.
    f.setPixelSize(std::max(10, box.height() / 3));
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(tc.soft());
    p.drawText(box, Qt::AlignCenter, letter.isEmpty() ? QStringLiteral("·") : letter);
    p.restore();
}

// Stands in for a missing store logo. Its background comes from the name, unlike the tile in
// drawCover, which takes the theme's field fill. The letter is two fifths of the height: 19 pixels
// in a 48 box.
void drawLetterTile(QPainter& p, const QRect& box, const QString& name) {
    QPainterPath clip;
    clip.addRoundedRect(box, 8, 8);
    p.save();
    p.setClipPath(clip);
    p.fillRect(box, QColor::fromRgb(ShopCategoryIcon::toneOf(name)));
    QFont f = p.font();
    f.setPixelSize(std::max(10, box.height() * 2 / 5));
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, ShopCategoryIcon::letterOf(name));
    p.restore();
}

QList<ShopPriceSpan> spansOf(const ShopCardPrice& price) {
    // A price that yields no spans becomes an empty list. The heights keep the price row even
    // then.
    return ShopPriceLook::spans(price.from, price.currency, false, price.ranged(), 14, price.list, 600)
        .value_or(QList<ShopPriceSpan>{});
}

}  // namespace shop_card_painter_detail

// Earlier badges take the width their text needs, and later ones get what is left. With 200 of
// width and texts needing 150 and 100, room is 196 and share 98. The first box is 150 wide and the
// next starts at 154. It asks for 98 but is cut to the 46 left before the edge, and its text is
// elided to 34.
QList<ShopCardBadgeBox> ShopCardPainter::layBadges(const QRect& rect, const QList<ShopCardBadge>& badges, const QFont& font) {
    namespace d = shop_card_painter_detail;
    QList<ShopCardBadgeBox> out;
    if (badges.isEmpty()) return out;
    const QFontMetricsF fm(font);
    const int room = rect.width() - d::kGap * (int(badges.size()) - 1);
    // The early return for an empty list also protects this division. The floor of 24 applies when
    // many badges share a narrow row.
    const int share = std::max(24, room / int(badges.size()));
    int x = rect.left();
    for (const ShopCardBadge& b : badges) {
        // Rounded up with a pixel to spare: a text a fraction wider than its
        // box would lose its last letters to the ellipsis.
        const int natural = int(std::ceil(fm.horizontalAdvance(b.text))) + 1 + 12;
        const int w = std::min(natural, std::max(share, room - (x - rect.left())));
        // A badge with fewer than 9 pixels left is dropped together with those after it. Stopping
        // here, instead of skipping one, keeps the boxes in step with the badges for drawBadges.
        if (x + 8 > rect.right()) break;
        const QRect box(x, rect.top(), std::min(w, rect.right() - x + 1), rect.height());
        out.append({box, fm.elidedText(b.text, Qt::ElideRight, box.width() - 12)});
        x += box.width() + d::kGap;
    }
    return out;
}

// Fonts and line heights are worked out once from base, so a later change of the widget's font
// needs a new painter. The badge height includes 4 beyond its text.
ShopCardPainter::ShopCardPainter(QFont base) : m_base(std::move(base)) {
    m_title = sized(14);
    m_small = sized(12);
    m_badge = sized(11);
    m_titleLine = QFontMetrics(m_title).height();
    m_smallLine = QFontMetrics(m_small).height();
    m_badgeHeight = QFontMetrics(m_badge).height() + 4;
    m_priceLine = QFontMetrics(sized(14, QFont::DemiBold)).height();
}

QFont ShopCardPainter::sized(double points, int weight) const {
    QFont f = KitTextScale::sized(m_base, points);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

// The tallest a product card can get in a mode, without looking at an item. With lines of 20 for
// title and price, 18 for badges and 16 for small text, info is 40 + 4 + 18 + 4 + 20 + 4 + 16 =
// 106. A thumb card is then 122 high, and a large one 170 wide is 170 + 8 + 106 + 8 = 292.
int ShopCardPainter::productHeight(ShopViewMode mode, int width) const {
    namespace d = shop_card_painter_detail;
    // The info block: two title lines, the badge row, the price, the meta line.
    const int info = 2 * m_titleLine + d::kGap + m_badgeHeight + d::kGap + m_priceLine + d::kGap + m_smallLine;
    switch (mode) {
        case ShopViewMode::text: return 8 + m_titleLine + 2 + m_badgeHeight + 2 + m_smallLine + 8;
        case ShopViewMode::thumb: return 8 + std::max(kThumbCover, info) + 8;
        case ShopViewMode::large: return std::max(0, width) + 8 + info + 8;
    }
    return 0;
}

int ShopCardPainter::productHeight(const ShopProductItem& item, ShopViewMode mode, int width) const {
    namespace d = shop_card_painter_detail;
    // The text mode keeps its one height: the buy control sits in its corner.
    if (mode == ShopViewMode::text) return productHeight(mode, width);
    const ShopProductCardText text = shopProductCardText(item);
    // Must equal the width of the info rectangle in paintProduct, or the title could wrap into
    // another number of lines than the height allows for. A thumb card 360 wide leaves 360 - 24 -
    // 80 - 12 = 244.
    const int infoWidth = mode == ShopViewMode::thumb ? width - 2 * d::kPad - kThumbCover - 12 : width - 8;
    // An empty title still counts as one line, and the price row counts whether or not there is a
    // price. Badges and meta add their gap only when present.
    const int info = std::max(1, d::lineCount(text.title, m_title, infoWidth, 2)) * m_titleLine +
                     (text.badges.isEmpty() ? 0 : d::kGap + m_badgeHeight) + d::kGap + m_priceLine +
                     (text.meta.isEmpty() ? 0 : d::kGap + m_smallLine);
    if (mode == ShopViewMode::thumb) return 8 + std::max(kThumbCover, info) + 8;
    return std::max(0, width) + 8 + info + 8;
}

// Follows paintStore line by line. With a title of 20, badges of 18 and two small lines of 16, the
// column is 20 + 20 + 36 = 76 and the card 100. A short column is held at the logo's 48, so no
// store card is below 72.
int ShopCardPainter::storeHeight(const ShopStoreItem& item, const ShopCategoryTree* tree) const {
    const ShopStoreCardText text = shopStoreCardText(item, tree);
    int column = m_titleLine + (text.badges.isEmpty() ? 0 : 2 + m_badgeHeight);
    for (const QString* line : {&text.categories, &text.place, &text.status, &text.distance})
        column += line->isEmpty() ? 0 : 2 + m_smallLine;
    return 12 + std::max(kStoreLogo, column) + 12;
}

int ShopCardPainter::heightOf(const ShopCardValue& card, ShopViewMode mode, int width, const ShopCategoryTree* tree) const {
    // A product wins over a store here as it does in paint. The tree has to be the one passed to
    // paint as well, since the store's text lines are built from it.
    if (card.product) return productHeight(*card.product, mode, width);
    if (card.store) return storeHeight(*card.store, tree);
    return plainHeight();
}

int ShopCardPainter::plainHeight() const {
    // The 48 matches the skeleton block of ShopCardRefView, and the result matches the smallest
    // store card, so a short store card can replace its skeleton without a jump.
    return 12 + std::max(48, m_smallLine) + 12;
}

void ShopCardPainter::paint(QPainter& p, const QRect& rect, const ShopCardValue& card, ShopViewMode mode,
                            const ShopCardPaint& how) const {
    // A value with neither product nor store draws nothing, which leaves the gone line to the
    // caller. For a store the mode matters only in that text mode drops the logo, as noImage does.
    if (card.product) paintProduct(p, rect, *card.product, mode, how);
    else if (card.store) paintStore(p, rect, *card.store, mode == ShopViewMode::text || how.noImage, how);
}

void ShopCardPainter::paintProduct(QPainter& p, const QRect& rect, const ShopProductItem& item, ShopViewMode mode,
                                   const ShopCardPaint& how) const {
    namespace d = shop_card_painter_detail;
    const ThemeColor& tc = how.theme ? *how.theme : presentThemeColor();
    const ShopProductCardText text = shopProductCardText(item);
    const QColor ink = tc.isDark() ? QColor(Qt::white) : QColor(Qt::black);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Without hover or press no background is painted, so whatever the caller put there shows
    // through.
    if (how.hovered || how.pressed) {
        QColor fill = tc.fieldFill();
        if (how.pressed) fill = fill.darker(110);
        p.fillRect(rect, fill);
    }
    const QList<ShopPriceSpan> spans = d::spansOf(item.price);
    QImage cover;
    // The picture is asked for only when it will be shown, so text mode and hidden pictures
    // request nothing. While cover stays null, drawCover falls back to the letter.
    if (mode != ShopViewMode::text && !how.noImage && how.pictures && item.cover) {
        // A location id of "0" is passed on as an empty one.
        cover = how.pictures->picture(*item.cover, ShopMediaRef{false, item.merchantid, item.productid,
                                                                item.locationid == QLatin1String("0") ? QString() : item.locationid});
    }
    QRect info;
    if (mode == ShopViewMode::text) {
        const QRect inner = rect.adjusted(d::kPad, 8, -d::kPad, -8);
        // The price takes a third of the row up to 120. A card 360 wide has 336 inside, so the
        // price gets 112 and the text column 336 - 112 - 8 = 216.
        const int priceW = std::min(120, inner.width() / 3);
        const QRect column(inner.left(), inner.top(), inner.width() - priceW - 8, inner.height());
        const int lines = m_titleLine + (text.badges.isEmpty() ? 0 : 2 + m_badgeHeight) + (text.textMeta.isEmpty() ? 0 : 2 + m_smallLine);
        // The lines are centred because the fixed text mode height leaves spare room when badges
        // or meta are missing.
        int y = column.top() + (column.height() - lines) / 2;
        p.setPen(ink);
        d::drawLine(p, QRect(column.left(), y, column.width(), m_titleLine), text.title, m_title);
        y += m_titleLine;
        if (!text.badges.isEmpty()) {
            d::drawBadges(p, QRect(column.left(), y + 2, column.width(), m_badgeHeight), text.badges, m_badge, tc);
            y += 2 + m_badgeHeight;
        }
        if (!text.textMeta.isEmpty()) {
            p.setPen(tc.soft());
            d::drawLine(p, QRect(column.left(), y + 2, column.width(), m_smallLine), text.textMeta, m_small);
        }
        paintShopPrice(p, QRectF(inner.right() - priceW + 1, inner.top(), priceW, inner.height()), spans, m_base, ink,
                   Qt::AlignRight);
        // This branch leaves early, so it has to undo the save() itself.
        p.restore();
        return;
    }
    if (mode == ShopViewMode::thumb) {
        const QRect inner = rect.adjusted(d::kPad, 8, -d::kPad, -8);
        // Centred for rows taller than the cover, while the info column beside it starts at the
        // top.
        const QRect box(inner.left(), inner.top() + (inner.height() - kThumbCover) / 2, kThumbCover, kThumbCover);
        d::drawCover(p, box, cover, item.title, tc, kRadius, m_covers);
        info = QRect(box.right() + 1 + 12, inner.top(), inner.right() - box.right() - 12, inner.height());
    } else {
        const QRect inner = rect.adjusted(0, 0, 0, -8);
        // The cover's height is the cell's width, so the rectangle has to come from productHeight
        // at that same width for the text below to fit.
        const QRect box(inner.left(), inner.top(), inner.width(), inner.width());
        d::drawCover(p, box, cover, item.title, tc, kRadius, m_covers);
        info = QRect(inner.left() + 4, box.bottom() + 1 + 8, inner.width() - 8, inner.bottom() - box.bottom() - 8);
    }
    int y = info.top();
    p.setPen(ink);
    // Moves on by the lines really drawn, so a title of one line pulls the badges and price up.
    y += d::drawLines(p, QRect(info.left(), y, info.width(), 2 * m_titleLine), text.title, m_title, 2);
    if (!text.badges.isEmpty()) {
        d::drawBadges(p, QRect(info.left(), y + d::kGap, info.width(), m_badgeHeight), text.badges, m_badge, tc);
        y += d::kGap + m_badgeHeight;
    }
    paintShopPrice(p, QRectF(info.left(), y + d::kGap, info.width(), m_priceLine), spans, m_base, ink, Qt::AlignLeft);
    y += d::kGap + m_priceLine;
    if (!text.meta.isEmpty()) {
        p.setPen(tc.soft());
        d::drawLine(p, QRect(info.left(), y + d::kGap, info.width(), m_smallLine), text.meta, m_small);
    }
    p.restore();
}

void ShopCardPainter::paintStore(QPainter& p, const QRect& rect, const ShopStoreItem& item, bool noLogo,
                                 const ShopCardPaint& how) const {
    namespace d = shop_card_painter_detail;
    const ThemeColor& tc = how.theme ? *how.theme : presentThemeColor();
    const ShopStoreCardText text = shopStoreCardText(item, how.tree);
    const QColor ink = tc.isDark() ? QColor(Qt::white) : QColor(Qt::black);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (how.hovered || how.pressed) p.fillRect(rect, how.pressed ? tc.fieldFill().darker(110) : tc.fieldFill());
    const QRect inner = rect.adjusted(d::kPad, 12, -d::kPad, -12);
    const QRect logo(inner.left(), inner.top(), kStoreLogo, kStoreLogo);
    QImage picture;
    if (!noLogo && how.pictures && item.logoMedia) {
        picture = how.pictures->picture(*item.logoMedia, ShopMediaRef{false, item.merchantid, {}, {}});
    }
    // The letter tile is chosen here, before drawCover could paint its own fallback in the theme's
    // colours.
    if (picture.isNull()) d::drawLetterTile(p, logo, item.name);
    else d::drawCover(p, logo, picture, item.name, tc, kRadius, m_covers);
    const QRect column(logo.right() + 1 + 12, inner.top(), inner.right() - logo.right() - 12, inner.height());
    int y = column.top();
    p.setPen(ink);
    d::drawLine(p, QRect(column.left(), y, column.width(), m_titleLine), text.name, m_title);
    y += m_titleLine;
    if (!text.badges.isEmpty()) {
        d::drawBadges(p, QRect(column.left(), y + 2, column.width(), m_badgeHeight), text.badges, m_badge, tc);
        y += 2 + m_badgeHeight;
    }
    p.setPen(tc.soft());
    // Same four lines and same skipping of empty ones as in storeHeight. A line added to one loop
    // must be added to the other.
    for (const QString* line : {&text.categories, &text.place, &text.status, &text.distance}) {
        if (line->isEmpty()) continue;
        d::drawLine(p, QRect(column.left(), y + 2, column.width(), m_smallLine), *line, m_small);
        y += 2 + m_smallLine;
    }
    p.restore();
}

}  // namespace zk
