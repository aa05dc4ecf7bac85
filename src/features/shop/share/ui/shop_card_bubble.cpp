/*
 * Measures and paints a bubble's content straight onto the chat's painter, with no widget. size
 * gives the row its box and paint fills that box from a ShopCardLook, so both must agree on font,
 * wrapping and the fixed card height. For a product or store, paint sets a square picture on the
 * left and a text column beside it, the title at the top and the price or store line on the bottom
 * edge. Nothing is kept between calls.
 */
#include "features/shop/share/ui/shop_card_bubble.h"

#include "core/translator.h"
#include "widgets/ui/app_icons.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>

namespace zk {

namespace shop_card_bubble {

namespace detail {

// Expects a font sized in points: 12 becomes 10.2, and 6.5 would become 5.525 but is held at 6.
QFont smaller(QFont f) {
    f.setPointSizeF(std::max(6.0, f.pointSizeF() * 0.85));
    return f;
}

QFont bolder(QFont f) {
    f.setWeight(QFont::DemiBold);
    return f;
}

// Lines of text in a box, at most maxLines, the last one elided.
void lines(QPainter* p, const QString& text, const QFont& font, const QRect& box, int maxLines) {
    // The layout only finds the line breaks; each piece is then drawn by hand, so the last one can
    // be elided.
    const QFontMetrics fm(font);
    p->setFont(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int y = 0;
    for (int n = 0; n < maxLines; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The width must be set before the line's start and length are read, as it decides how
        // much text the line takes.
        line.setLineWidth(box.width());
        // True only when the last allowed line leaves text over. With two lines and 30 characters,
        // a second line covering 12 to 21 ends at 22, so everything from 12 on is elided into it;
        // a text that ends there is drawn whole.
        const bool last = n == maxLines - 1 && line.textStart() + line.textLength() < text.size();
        const QString part = last ? fm.elidedText(text.mid(line.textStart()), Qt::ElideRight, box.width())
                                  : text.mid(line.textStart(), line.textLength());
        p->drawText(QRect(box.left(), box.top() + y, box.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter, part);
        y += fm.height();
    }
    layout.endLayout();
}

void tile(QPainter* p, const QRect& r, const QColor& fill) {
    QPainterPath path;
    path.addRoundedRect(r, kRadius, kRadius);
    p->fillPath(path, fill);
}

}  // namespace detail

QSize size(bool card, const QString& line, const QFont& font, int maxWidth) {
    // A limit of 400 gives 260 by 56, a limit of 200 gives 200 by 56.
    if (card) return {std::min(kMaxWidth, maxWidth), kPicture};
    if (line.isEmpty()) return {1, QFontMetrics(font).height()};
    // paint wraps the line again inside the returned box, so a width below the measured one could
    // add a line the height has no room for. The 10000 is just ample height to measure in.
    const QRect r = QFontMetrics(font).boundingRect(QRect(0, 0, maxWidth, 10000), Qt::TextWordWrap, line);
    return {std::min(maxWidth, r.width() + 1), r.height()};
}

void paint(QPainter* p, const QRect& box, const ShopCardLook& look, const QFont& font, const Colors& colors,
           const QImage& image) {
    namespace d = detail;
    // Pen, font, render hint and clip all change below; the matching restore gives the caller's
    // painter back as it was, so no case may return early.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QFont small = d::smaller(font);
    const QFontMetrics sm(small);
    QColor faint = colors.muted;
    switch (look.state) {
        case ShopCardLook::State::text:
        case ShopCardLook::State::burning:
            p->setPen(colors.text);
            p->setFont(font);
            p->drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, look.title);
            break;
        case ShopCardLook::State::skeleton:
            d::tile(p, QRect(box.topLeft(), QSize(kPicture, kPicture)), colors.fill);
            break;
        case ShopCardLook::State::retry: {
            // Centres one small line in the box: height 56 and a 16 pixel line start 20 down. The
            // icon is a square of that line height, and the text starts 6 pixels after it.
            const QRect row(box.left(), box.top() + (box.height() - sm.height()) / 2, box.width(), sm.height());
            p->drawPixmap(QRect(row.left(), row.top(), sm.height(), sm.height()),
                          AppIcons::pixmap(AppIcon::refresh, faint, sm.height(),
                                           p->device() ? p->device()->devicePixelRatioF() : 1.0));
            p->setPen(faint);
            p->setFont(small);
            p->drawText(row.adjusted(sm.height() + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        sm.elidedText(zk::tr(QStringLiteral("shop_card_retry")), Qt::ElideRight,
                                      row.width() - sm.height() - 6));
            break;
        }
        case ShopCardLook::State::gone:
            p->setPen(faint);
            p->setFont(small);
            p->drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                        sm.elidedText(zk::tr(QStringLiteral("shop_card_gone")), Qt::ElideRight, box.width()));
            break;
        case ShopCardLook::State::product:
        case ShopCardLook::State::store: {
            const QRect pic(box.topLeft(), QSize(kPicture, kPicture));
            if (!image.isNull()) {
                QPainterPath clip;
                clip.addRoundedRect(pic, kRadius, kRadius);
                p->setClipPath(clip);
                // Expanding keeps the proportions and lets the longer side stick out: a 200 by 100
                // image becomes 112 by 56, and the clip cuts off its sides.
                const QSize scaled = image.size().scaled(pic.size(), Qt::KeepAspectRatioByExpanding);
                p->drawImage(QRect(pic.center() - QPoint(scaled.width() / 2, scaled.height() / 2), scaled), image);
                // The clip must go before the column is drawn, since the text lies outside the
                // picture.
                p->setClipping(false);
            } else {
                d::tile(p, pic, colors.fill);
                // On the tile's own fill, whichever side the bubble is on.
                p->setPen(colors.fill.lightness() > 128 ? colors.fill.darker(260) : colors.fill.lighter(260));
                p->setFont(d::bolder(font));
                // An empty title leaves the bare tile.
                p->drawText(pic, Qt::AlignCenter, look.title.left(1).toUpper());
            }
            // QRect::right() is the last pixel inside, so 11 leaves a gap of 10: in a box 260 wide
            // starting at 0 the picture ends at 55 and the column runs from 66 to 258.
            const QRect column(pic.right() + 11, box.top(), box.width() - kPicture - 11, box.height());
            const QFontMetrics fm(font);
            p->setPen(colors.text);
            d::lines(p, look.title, font, QRect(column.left(), column.top(), column.width(), 2 * fm.height()), 2);
            if (look.state == ShopCardLook::State::product) {
                const QFont price = d::bolder(font);
                p->setPen(colors.text);
                p->setFont(price);
                const QFontMetrics pm(price);
                // bottom() is likewise the last row inside, hence the + 1: for rows 0 to 55 and an
                // 18 pixel font the price takes 38 to 55.
                p->drawText(QRect(column.left(), column.bottom() - pm.height() + 1, column.width(), pm.height()),
                            Qt::AlignLeft | Qt::AlignVCenter, pm.elidedText(look.meta, Qt::ElideRight, column.width()));
            } else {
                p->setPen(faint);
                p->setFont(small);
                p->drawText(QRect(column.left(), column.bottom() - sm.height() + 1, column.width(), sm.height()),
                            Qt::AlignLeft | Qt::AlignVCenter, sm.elidedText(look.meta, Qt::ElideRight, column.width()));
            }
            break;
        }
    }
    p->restore();
}

}  // namespace shop_card_bubble

}  // namespace zk
