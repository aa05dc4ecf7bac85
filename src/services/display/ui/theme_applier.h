// Puts the present skin on the running application: palette, the application
// font with the Chinese fallbacks, and the style sheet. The root view keeps one
// ThemeApplier, so a skin switch recolours every window at once.
#pragma once

#include "themes/theme_data.h"

#include <QObject>

class QApplication;

namespace zk {

class Themes;

// The families the application font asks for: the platform's own family first,
// then the Chinese fallbacks in order.
QStringList appliedFontFamilies();

// Applies one theme to app (the running application when null).
void applyThemeData(const ThemeData& data, QApplication* app = nullptr);

class ThemeApplier : public QObject {
    Q_OBJECT
public:
    // Applies the present skin now and again on every switch.
    explicit ThemeApplier(Themes& themes, QObject* parent = nullptr);
};

}  // namespace zk
