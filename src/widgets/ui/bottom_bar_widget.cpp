#include "widgets/ui/bottom_bar_widget.h"

#include "themes/themes.h"

#include <QFrame>
#include <QVBoxLayout>

namespace zk {

QWidget* BottomBarWidget::frame(QWidget* bar, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(QStringLiteral("bottom_bar_frame"));
    const ThemeColor& tc = presentThemeColor();
    f->setStyleSheet(QStringLiteral("#bottom_bar_frame { background: %1; border-top: 1px solid %2; }")
                         .arg(theme_colors::css(tc.surface().rgba()), theme_colors::css(tc.divider().rgba())));
    f->setFixedHeight(64);
    auto* box = new QVBoxLayout(f);
    box->setContentsMargins(0, 0, 0, 0);
    if (bar) box->addWidget(bar);
    return f;
}

}  // namespace zk
