#include "widgets/ui/app_form_card.h"

#include "themes/themes.h"

#include <QVBoxLayout>

namespace zk {

AppFormCard::AppFormCard(const QList<QWidget*>& children, QMargins padding, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("app_form_card"));
    const ThemeColor& tc = presentThemeColor();
    setStyleSheet(QStringLiteral("#app_form_card { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(theme_colors::css(tc.surface().rgba()), theme_colors::css(tc.divider().rgba())));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(padding);
    m_column->setSpacing(0);
    for (QWidget* c : children) addChild(c);
}

void AppFormCard::addChild(QWidget* child) {
    if (child) m_column->addWidget(child);
}

}  // namespace zk
