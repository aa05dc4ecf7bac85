// Puts the present skin on the running application: palette, the application
// font (its families for the language, its size for the user's text size), and
// the style sheet. The root view keeps one ThemeApplier, so a skin
// switch recolours every window at once.
#pragma once

#include "core/rx.h"
#include "themes/theme_data.h"

#include <QObject>

#include <optional>

class QApplication;

namespace zk {

class Themes;

// The families the application font asks for: the platform's own family first,
// then, for a Chinese interface, the Chinese fallbacks in order. Other
// languages leave fallbacks to the system's font matching, so no CJK face is
// opened before a character needs it.
QStringList appliedFontFamilies(const QString& languageCode);

// The application font's size in points as the platform gave it, before the
// user's text size scaled it.
double platformPointSize();

// The style sheet with its text sizes ("font-size: 16px") times textScale.
QString scaledStyleSheet(const QString& sheet, double textScale);

// Applies one theme to app (the running application when null), its text
// sizes times textScale.
void applyThemeData(const ThemeData& data, const QString& languageCode, QApplication* app = nullptr,
                    double textScale = 1.0);

class ThemeApplier : public QObject {
    Q_OBJECT
public:
    // Applies the present skin now and again on every switch of skin, language
    // or text size (none: the normal size).
    ThemeApplier(Themes& themes, const Rx<QString>& language, const Rx<double>* textScale = nullptr,
                 QObject* parent = nullptr);

private:
    void apply();

    struct Applied {
        Skins skin;
        double scale;
    };

    Themes& m_themes;
    const Rx<QString>& m_language;
    const Rx<double>* m_textScale;
    std::optional<Applied> m_applied;  // what the palette and style sheet were last made for
};

}  // namespace zk
