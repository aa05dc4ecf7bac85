// The Qt side of a skin: the palette, the application font families and the
// style sheet of the standard widgets, all derived from the skin's ThemeColor.
// Building is pure; applying it to the application is the root view's job.
#pragma once

#include "themes/skins.h"
#include "themes/theme_color.h"

#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>

namespace zk {

struct ThemeData {
    ThemeColor color;  // the one colour extension every theme carries
    QPalette palette;
    QStringList fontFamilies;  // Chinese-capable fallbacks, in order
    QString styleSheet;

    // The application font: the fallback families at the given point size.
    QFont font(qreal pointSize = 14) const;
};

// Fallback families for Chinese text, in the order they are tried.
const QStringList& themeFontFamilies();

ThemeData buildThemeData(const ThemeColor& color);
// The skin's theme, built once and kept for the process.
const ThemeData& themeDataOf(Skins skin);

}  // namespace zk
