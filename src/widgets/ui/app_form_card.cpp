#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_card_paint.h"
#include "widgets/ui/text_scale.h"

#include "themes/themes.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/row_bands.h"

#include <QGraphicsEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace app_form_card_detail {
constexpr qreal kRadius = 14;
constexpr int kShadowSpread = 4;  // rings around the card
constexpr qreal kShadowOffsetY = 2;

QColor shadowColor() {
    return QColor::fromRgba(theme_colors::withOpacity(presentThemeColor().primaryRgba(), 0.06));
}

void paintCardShadowPath(QPainter& painter, const QRectF& box, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Rings from the outside in; each adds a little, so the shade deepens towards the card.
    for (int i = kShadowSpread; i >= 1; --i) {
        QColor c = color;
        c.setAlphaF(color.alphaF() * (kShadowSpread - i + 1) / kShadowSpread / 2.0);
        painter.setBrush(c);
        painter.drawRoundedRect(box.adjusted(-i, -i, i, i).translated(0, kShadowOffsetY), kRadius + i, kRadius + i);
    }
    painter.restore();
}

void paintCardSurfacePath(QPainter& p, const QRectF& rect, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(rect, kRadius, kRadius);
    p.fillPath(box, color);
    p.restore();
}

// A tall antialiased path is filled in parts on Qt's thread pool while the drawing thread
// waits for them, long on a busy machine. So the card's shape is drawn once on a sample
// box, and a card of any size is drawn from that picture in nine pieces: the corners as
// they are, the straight runs between them stretched from a slice one point wide.
constexpr int kSample = 2 * int(kRadius) + 3;  // the sample box's side: corners and a straight run
constexpr int kSplit = int(kRadius) + 1;       // the slice stretched, inside the straight run

enum class Piece { shadow, surface };

// What a piece's picture holds beyond the sample box, and where its slice row lies.
QMargins outset(Piece piece) {
    const int dy = int(kShadowOffsetY);
    return piece == Piece::shadow ? QMargins(kShadowSpread, kShadowSpread - dy, kShadowSpread, kShadowSpread + dy)
                                  : QMargins();
}
int splitRow(Piece piece) { return kSplit + (piece == Piece::shadow ? int(kShadowOffsetY) : 0); }

struct Sample {
    Piece piece;
    QRgb color;
    int scale;
    QImage image;
};

const QImage& sampleOf(Piece piece, const QColor& color, int scale) {
    // A few colours and pixel ratios at most; painting happens on the drawing thread only.
    static QList<Sample> samples;
    for (const Sample& s : samples)
        if (s.piece == piece && s.color == color.rgba() && s.scale == scale) return s.image;
    if (samples.size() >= 8) samples.removeFirst();
    const QMargins out = outset(piece);
    const QSize size(kSample + out.left() + out.right(), kSample + out.top() + out.bottom());
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const QRectF box(out.left(), out.top(), kSample, kSample);
    if (piece == Piece::shadow)
        paintCardShadowPath(p, box, color);
    else
        paintCardSurfacePath(p, box, color);
    p.end();
    samples.append(Sample{piece, color.rgba(), scale, std::move(image)});
    return samples.last().image;
}

// The pixel ratio box is drawn at when it falls on whole device pixels under a plain
// translation and scale, and is large enough for the pieces; 0 when it does not.
int wholeScale(const QPainter& p, const QRectF& box) {
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != t.m22()) return 0;
    const int scale = qRound(t.m11());
    if (scale < 1 || t.m11() != qreal(scale) || t.dx() != qRound(t.dx()) || t.dy() != qRound(t.dy())) return 0;
    if (box != QRectF(box.toRect()) || box.width() < kSample - 1 || box.height() < kSample - 1) return 0;
    return scale;
}

void drawPieces(QPainter& p, const QRect& box, Piece piece, const QColor& color, int scale) {
    const QImage& image = sampleOf(piece, color, scale);
    const QMargins out = outset(piece);
    // Edges of the three columns and rows, in the sample's picture and around box (logical).
    const int sx[] = {0, out.left() + kSplit, out.left() + kSplit + 1, out.left() + kSample + out.right()};
    const int tx[] = {box.x() - out.left(), box.x() + kSplit, box.x() + box.width() - (kSample - kSplit - 1),
                      box.x() + box.width() + out.right()};
    const int row = splitRow(piece);
    const int sy[] = {0, out.top() + row, out.top() + row + 1, out.top() + kSample + out.bottom()};
    const int ty[] = {box.y() - out.top(), box.y() + row, box.y() + box.height() - (kSample - row - 1),
                      box.y() + box.height() + out.bottom()};
    // Under a clip of many rectangles a picture is drawn as a span a row, and from 96 spans
    // on Qt splits them over its pool too: the stretched middle goes in bands of 40 pixel rows.
    const int band = std::max(1, 40 / scale);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const QRect source(QPoint(sx[i], sy[j]) * scale, QPoint(sx[i + 1], sy[j + 1]) * scale - QPoint(1, 1));
            const QRect whole(QPoint(tx[i], ty[j]), QPoint(tx[i + 1] - 1, ty[j + 1] - 1));
            forEachRowBand(whole, j == 1 ? band : 0,
                           [&](const QRect& target) { p.drawImage(QRectF(target), image, QRectF(source)); });
        }
}

bool drawnInPieces(const QPainter& p, const QRectF& box) { return wholeScale(p, box) > 0; }

// From the sample's pieces where box lies on whole device pixels, else as the path.
void paintCardPiece(QPainter& painter, const QRectF& box, Piece piece, const QColor& color) {
    const int scale = wholeScale(painter, box);
    if (scale == 0) {
        if (piece == Piece::shadow)
            paintCardShadowPath(painter, box, color);
        else
            paintCardSurfacePath(painter, box, color);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    drawPieces(painter, box.toRect(), piece, color, scale);
    painter.restore();
}

void paintCardShadow(QPainter& painter, const QRectF& box, const QColor& color) {
    paintCardPiece(painter, box, Piece::shadow, color);
}

void paintCardSurface(QPainter& painter, const QRectF& box, const QColor& color) {
    paintCardPiece(painter, box, Piece::surface, color);
}

// A soft shadow drawn as a few faint rounded rings under the card, then the card itself
// straight onto the painter. A blurred drop shadow renders the card and every child into a
// picture and blurs it on each repaint of anything inside; on a page of cards that was
// most of a frame.
class CardShadow : public QGraphicsEffect {
public:
    CardShadow(QColor color, QObject* parent) : QGraphicsEffect(parent), m_color(color) {}
    QRectF boundingRectFor(const QRectF& rect) const override {
        return rect.adjusted(-kShadowSpread, -kShadowSpread + kShadowOffsetY, kShadowSpread,
                             kShadowSpread + kShadowOffsetY);
    }

protected:
    void draw(QPainter* painter) override {
        paintCardShadow(*painter, sourceBoundingRect(Qt::LogicalCoordinates), m_color);
        drawSource(painter);
    }

private:
    QColor m_color;
};
}  // namespace app_form_card_detail

AppFormCard::AppFormCard(const QList<QWidget*>& children, QMargins padding, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("app_form_card"));
    setGraphicsEffect(new app_form_card_detail::CardShadow(app_form_card_detail::shadowColor(), this));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(padding);
    m_column->setSpacing(0);
    for (QWidget* c : children) addChild(c);
}

void AppFormCard::addChild(QWidget* child) {
    if (child) m_column->addWidget(child);
}

QMargins appFormCardShadowRoom() { return app_form_card_detail::outset(app_form_card_detail::Piece::shadow); }

void paintAppFormCardShadow(QPainter& p, const QRectF& rect) {
    app_form_card_detail::paintCardShadow(p, rect, app_form_card_detail::shadowColor());
}

void paintAppFormCardSurface(QPainter& p, const QRectF& rect) {
    app_form_card_detail::paintCardSurface(p, rect, presentThemeColor().surface());
}

void AppFormCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintAppFormCardSurface(p, QRectF(rect()));
}

AppFormCard* appDividedCard(const QList<QWidget*>& rows, const QString& key, QMargins padding, int dividerIndent,
                            QWidget* parent) {
    QList<QWidget*> children;
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0) children << new AppDivider(1, dividerIndent, dividerIndent);
        children << rows[i];
    }
    auto* card = new AppFormCard(children, padding, parent);
    if (!key.isEmpty()) card->setObjectName(key);
    return card;
}

AppFormSection::AppFormSection(const QString& title, bool padded, bool first, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("app_form_section"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, padded ? (first ? 4 : 20) : 0, 0, padded ? 8 : 0);
    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("app_form_section_title"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPointSizeF(KitTextScale::points(13));
    label->setFont(f);
    label->setMaximumHeight(QFontMetrics(f).lineSpacing() * 2 + 2);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, presentThemeColor().muted());
    label->setPalette(pal);
    col->addWidget(label);
}

}  // namespace zk
