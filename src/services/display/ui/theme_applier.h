// Puts the present skin on the running application: palette, the application
// font, and the style sheet. The root view keeps one ThemeApplier, so a skin
// switch recolours every window at once.
#pragma once

#include "core/rx.h"
#include "themes/theme_data.h"

#include <QObject>

class QApplication;

namespace zk {

class Themes;

// The families the application font asks for: the platform's own family first,
// then, for a Chinese interface, the Chinese fallbacks in order. Other
// languages leave fallbacks to the system's font matching, so no CJK face is
// opened before a character needs it.
QStringList appliedFontFamilies(const QString& languageCode);

// Applies one theme to app (the running application when null).
void applyThemeData(const ThemeData& data, const QString& languageCode, QApplication* app = nullptr);

class ThemeApplier : public QObject {
    Q_OBJECT
public:
    // Applies the present skin now and again on every switch of skin or language.
    ThemeApplier(Themes& themes, const Rx<QString>& language, QObject* parent = nullptr);

private:
    void apply();

    Themes& m_themes;
    const Rx<QString>& m_language;
};

}  // namespace zk
