#include "widgets/badge_tone.h"

namespace zk {

BadgeColors badgeColors(const ThemeColor& theme, BadgeTone tone) {
    const QRgb skin = theme.primaryRgba();
    const bool dark = theme.isDark();
    auto of = [](QRgb c) { return QColor::fromRgba(c); };
    switch (tone) {
        case BadgeTone::neutral:
            return {of(theme_colors::withAlpha(skin, dark ? 200 : 160)), theme.fieldFill()};
        case BadgeTone::primary:
            return {theme.primary(), of(theme_colors::withOpacity(skin, 0.12))};
        case BadgeTone::success:
        case BadgeTone::warn: {
            const QColor fg = tone == BadgeTone::success ? theme.successText() : theme.warnText();
            return {fg, of(theme_colors::withOpacity(fg.rgba(), dark ? 0.2 : 0.05))};
        }
        case BadgeTone::critical:
            return {theme.dangerAction(),
                    dark ? theme.dangerBg() : of(theme_colors::withOpacity(theme.dangerAction().rgba(), 0.05))};
    }
    return {theme.primary(), theme.fieldFill()};
}

}  // namespace zk
