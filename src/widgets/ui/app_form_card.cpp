#include "widgets/ui/app_form_card.h"
#include "widgets/ui/text_scale.h"

#include "themes/themes.h"
#include "widgets/ui/app_divider.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPixmapCache>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <qdrawutil.h>

namespace zk {

namespace app_form_card_detail {
constexpr qreal kRadius = 14;
constexpr qreal kBlur = 8;
constexpr QPoint kOffset(0, 2);
// How far the blur reaches past the card, as the drop shadow effect pads it.
constexpr int kPad = int(kBlur * 2);
// The small card the shadow is made from: its middle row and column lie past the corners' reach.
constexpr int kCorner = int(kRadius) + kPad;

// The card's soft shadow. A drop shadow effect draws the whole card offscreen
// and blurs it on every paint; a card's shape is always the same rounded
// rectangle, so its blurred picture is made once per colour and pixel ratio
// and stretched around the card, and the card itself paints straight through.
class CardShadow : public QGraphicsEffect {
public:
    CardShadow(QColor color, QObject* parent) : QGraphicsEffect(parent), m_color(color) {}

    QRectF boundingRectFor(const QRectF& rect) const override {
        return rect.united(rect.translated(kOffset).adjusted(-kPad, -kPad, kPad, kPad));
    }

protected:
    void draw(QPainter* painter) override {
        const QRect card = sourceBoundingRect(Qt::LogicalCoordinates).toAlignedRect();
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        if (m_color.alpha() > 0 && !card.isEmpty()) {
            const QPixmap tile = shadowTile(m_color, dpr);
            const int edge = kCorner + kPad;
            const QRect target = card.translated(kOffset).adjusted(-kPad, -kPad, kPad, kPad);
            const QMargins margins(edge, edge, edge, edge);
            // A card smaller than two corners shows the tile as a whole.
            if (target.width() >= 2 * edge && target.height() >= 2 * edge)
                qDrawBorderPixmap(painter, target, margins, tile);
            else
                painter->drawPixmap(target, tile);
        }
        drawSource(painter);
    }

private:
    // The shadow of a card of 2 * kCorner + 1 pixels each way, padded by kPad.
    // Kept in the process's pixmap cache, made again if the cache let it go.
    static QPixmap shadowTile(const QColor& color, qreal dpr) {
        const QString key = QStringLiteral("app_form_card_shadow:") + QString::number(color.rgba()) + QLatin1Char(':') +
                            QString::number(dpr);
        QPixmap tile;
        if (QPixmapCache::find(key, &tile)) return tile;
        const int side = 2 * kCorner + 1;
        QPixmap shape(QSize(side, side) * dpr);
        shape.setDevicePixelRatio(dpr);
        shape.fill(Qt::transparent);
        {
            QPainter p(&shape);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath box;
            box.addRoundedRect(QRectF(0, 0, side, side), kRadius, kRadius);
            p.fillPath(box, Qt::black);
        }
        // The blur of the card's outline, as the drop shadow effect blurs it, then coloured.
        const int out = side + 2 * kPad;
        QImage blurred(QSize(out, out) * dpr, QImage::Format_ARGB32_Premultiplied);
        blurred.setDevicePixelRatio(dpr);
        blurred.fill(Qt::transparent);
        {
            QGraphicsScene scene(QRectF(-kPad, -kPad, out, out));
            auto* item = scene.addPixmap(shape);
            auto* blur = new QGraphicsBlurEffect;
            blur->setBlurRadius(kBlur);
            blur->setBlurHints(QGraphicsBlurEffect::PerformanceHint);
            item->setGraphicsEffect(blur);
            QPainter p(&blurred);
            scene.render(&p, QRectF(0, 0, out, out), QRectF(-kPad, -kPad, out, out));
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(QRectF(0, 0, out, out), color);
        }
        tile = QPixmap::fromImage(blurred);
        QPixmapCache::insert(key, tile);
        return tile;
    }

    QColor m_color;
};
}  // namespace app_form_card_detail

AppFormCard::AppFormCard(const QList<QWidget*>& children, QMargins padding, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("app_form_card"));
    const ThemeColor& tc = presentThemeColor();
    setGraphicsEffect(new app_form_card_detail::CardShadow(
        QColor::fromRgba(theme_colors::withOpacity(tc.primaryRgba(), 0.06)), this));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(padding);
    m_column->setSpacing(0);
    for (QWidget* c : children) addChild(c);
}

void AppFormCard::addChild(QWidget* child) {
    if (child) m_column->addWidget(child);
}

void AppFormCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), app_form_card_detail::kRadius, app_form_card_detail::kRadius);
    p.fillPath(box, presentThemeColor().surface());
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
