#include "widgets/ui/app_form_card.h"
#include "widgets/ui/text_scale.h"

#include "themes/themes.h"
#include "widgets/ui/app_divider.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zk {

namespace app_form_card_detail {
constexpr qreal kRadius = 14;
}  // namespace app_form_card_detail

AppFormCard::AppFormCard(const QList<QWidget*>& children, QMargins padding, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("app_form_card"));
    const ThemeColor& tc = presentThemeColor();
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor::fromRgba(theme_colors::withOpacity(tc.primaryRgba(), 0.06)));
    setGraphicsEffect(shadow);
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
