#include "services/display/ui/theme_applier.h"

#include "services/display/text_scale_service.h"
#include "themes/themes.h"

#include <QApplication>
#include <QFont>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zk {

namespace theme_applier_detail {
// The platform's family, taken before the first theme changes the application font.
const QString& platformFamily() {
    static const QString family = QApplication::font().family();
    return family;
}
}  // namespace theme_applier_detail

double platformPointSize() {
    // Taken before the text size first scales the application font.
    static const double size = QApplication::font().pointSizeF() > 0 ? QApplication::font().pointSizeF() : 10.0;
    return size;
}

QStringList appliedFontFamilies(const QString& languageCode) {
    QStringList families{theme_applier_detail::platformFamily()};
    if (languageCode.startsWith(QLatin1String("zh"))) families += themeFontFamilies();
    families.removeDuplicates();
    families.removeAll(QString());
    return families;
}

QString scaledStyleSheet(const QString& sheet, double textScale) {
    if (textScale == 1.0 || !(textScale > 0)) return sheet;
    static const QRegularExpression size(QStringLiteral("font-size:\\s*(\\d+(?:\\.\\d+)?)px"));
    QString out;
    qsizetype from = 0;
    for (auto it = size.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(sheet).mid(from, m.capturedStart() - from);
        const long px = std::max(1L, std::lround(m.captured(1).toDouble() * textScale));
        out += QStringLiteral("font-size: %1px").arg(px);
        from = m.capturedEnd();
    }
    out += QStringView(sheet).mid(from);
    return out;
}

void applyThemeData(const ThemeData& data, const QString& languageCode, QApplication* app, double textScale) {
    if (!app) app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    QApplication::setPalette(data.palette);
    QFont font = QApplication::font();
    font.setFamilies(appliedFontFamilies(languageCode));
    // Widgets under the style sheet take the application's font, not their
    // parent's: the user's text size is applied here, once for every window.
    font.setPointSizeF(AppTextScaler(1.0, textScale > 0 ? textScale : 1.0).scale(platformPointSize()));
    QApplication::setFont(font);
    app->setStyleSheet(scaledStyleSheet(data.styleSheet, textScale));
}

ThemeApplier::ThemeApplier(Themes& themes, const Rx<QString>& language, const Rx<double>* textScale,
                           QObject* parent)
    : QObject(parent), m_themes(themes), m_language(language), m_textScale(textScale) {
    theme_applier_detail::platformFamily();
    platformPointSize();
    themes.current().subscribe(this, [this](const Skins&) { apply(); });
    language.changes(this, [this](const QString&) { apply(); });
    if (textScale) textScale->changes(this, [this](const double&) { apply(); });
}

void ThemeApplier::apply() {
    const Skins skin = m_themes.current().get();
    const double scale = m_textScale ? m_textScale->get() : 1.0;
    if (m_applied && m_applied->skin == skin && m_applied->scale == scale) {
        // Only the language changed: the font's families follow it. The palette
        // and the style sheet stay; setting the sheet again would re-polish every
        // widget of the window (the pages are built anew anyway).
        QFont font = QApplication::font();
        const QStringList families = appliedFontFamilies(m_language.get());
        if (font.families() == families) return;
        font.setFamilies(families);
        QApplication::setFont(font);
        return;
    }
    applyThemeData(themeDataOf(skin), m_language.get(), nullptr, scale);
    m_applied = Applied{skin, scale};
}

}  // namespace zk
