#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_card_paint.h"
#include "widgets/ui/text_scale.h"

#include "themes/themes.h"
#include "widgets/ui/app_divider.h"

#include <QGraphicsEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zk {

namespace app_form_card_detail {
constexpr qreal kRadius = 14;
constexpr int kShadowSpread = 4;  // rings around the card
constexpr qreal kShadowOffsetY = 2;

QColor shadowColor() {
    return QColor::fromRgba(theme_colors::withOpacity(presentThemeColor().primaryRgba(), 0.06));
}

void paintCardShadow(QPainter& painter, const QRectF& box, const QColor& color) {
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

void paintAppFormCardShadow(QPainter& p, const QRectF& rect) {
    app_form_card_detail::paintCardShadow(p, rect, app_form_card_detail::shadowColor());
}

void paintAppFormCardSurface(QPainter& p, const QRectF& rect) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(rect, app_form_card_detail::kRadius, app_form_card_detail::kRadius);
    p.fillPath(box, presentThemeColor().surface());
    p.restore();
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
