// The five tones of the small status tags and their colour pairs, taken from
// the theme's roles so that a skin switch recolours every tag.
#pragma once

#include "themes/theme_color.h"

#include <QColor>

namespace zk {

enum class BadgeTone { neutral, primary, success, warn, critical };

struct BadgeColors {
    QColor foreground;
    QColor background;
};

BadgeColors badgeColors(const ThemeColor& theme, BadgeTone tone);

}  // namespace zk
