#include "services/display/ui/theme_applier.h"

#include "themes/themes.h"

#include <QApplication>
#include <QFont>

namespace zk {

namespace theme_applier_detail {
// The platform's family, taken before the first theme changes the application font.
const QString& platformFamily() {
    static const QString family = QApplication::font().family();
    return family;
}
}  // namespace theme_applier_detail

QStringList appliedFontFamilies() {
    QStringList families{theme_applier_detail::platformFamily()};
    families += themeFontFamilies();
    families.removeDuplicates();
    families.removeAll(QString());
    return families;
}

void applyThemeData(const ThemeData& data, QApplication* app) {
    if (!app) app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    QApplication::setPalette(data.palette);
    QFont font = QApplication::font();
    font.setFamilies(appliedFontFamilies());
    QApplication::setFont(font);
    app->setStyleSheet(data.styleSheet);
}

ThemeApplier::ThemeApplier(Themes& themes, QObject* parent) : QObject(parent) {
    theme_applier_detail::platformFamily();
    themes.current().subscribe(this, [](const Skins& skin) { applyThemeData(themeDataOf(skin)); });
}

}  // namespace zk
