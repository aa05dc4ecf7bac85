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

QStringList appliedFontFamilies(const QString& languageCode) {
    QStringList families{theme_applier_detail::platformFamily()};
    if (languageCode.startsWith(QLatin1String("zh"))) families += themeFontFamilies();
    families.removeDuplicates();
    families.removeAll(QString());
    return families;
}

void applyThemeData(const ThemeData& data, const QString& languageCode, QApplication* app) {
    if (!app) app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    QApplication::setPalette(data.palette);
    QFont font = QApplication::font();
    font.setFamilies(appliedFontFamilies(languageCode));
    QApplication::setFont(font);
    app->setStyleSheet(data.styleSheet);
}

ThemeApplier::ThemeApplier(Themes& themes, const Rx<QString>& language, QObject* parent)
    : QObject(parent), m_themes(themes), m_language(language) {
    theme_applier_detail::platformFamily();
    themes.current().subscribe(this, [this](const Skins&) { apply(); });
    language.changes(this, [this](const QString&) { apply(); });
}

void ThemeApplier::apply() {
    applyThemeData(themeDataOf(m_themes.current().get()), m_language.get());
}

}  // namespace zk
