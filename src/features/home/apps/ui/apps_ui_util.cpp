/*
 * Makes the text labels of the apps pages, scaled and coloured to the theme, and formats an app's
 * average.
 */
#include "features/home/apps/ui/apps_ui_util.h"
#include "widgets/ui/text_scale.h"

#include "models/home/apps/public_app.h"
#include "themes/theme_color.h"
#include "themes/themes.h"

#include <QLabel>

namespace zk {

QLabel* appsLabel(const QString& text, int pointSize, bool muted, bool bold, QWidget* parent) {
    auto* l = new QLabel(parent);
    // QLabel would otherwise detect markup by itself and render it from app names and remarks.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(pointSize));
    if (bold) f.setWeight(QFont::Bold);
    l->setFont(f);
    if (muted) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, presentThemeColor().muted());
        l->setPalette(pal);
    }
    l->setText(text);
    return l;
}

QString appsScoreText(const PublicApp& app) {
    // An average of 4.26 gives "4.3"; callers choose their own text for the empty result.
    return app.count != 0 ? QString::number(app.avg, 'f', 1) : QString();
}

}  // namespace zk
