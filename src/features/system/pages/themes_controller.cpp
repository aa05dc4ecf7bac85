/*
 * Answers the page's questions from the Themes object and hands a choice back to it. Choices
 * arrive as names, which skinNamed turns into values; with null themes the present skin reads as
 * light and a switch just leaves the page.
 */
#include "features/system/pages/themes_controller.h"

#include "themes/theme_color.h"
#include "themes/themes.h"

namespace zk {

QColor themeBadgeColor(Skins present, Skins listed) {
    const ThemeColor& light = ThemeColor::of(Skins::light);
    const bool lightOrDark = present == Skins::light || present == Skins::dark;
    if (lightOrDark && listed == Skins::light) {
        // With dark present this row takes the dark skin's primary unchanged; with light present
        // it takes its own, made translucent.
        if (present == Skins::dark) return ThemeColor::of(present).primary();
        QColor c = light.primary();
        c.setAlpha(light.isDark() ? 200 : 160);
        return c;
    }
    if (lightOrDark && listed == Skins::dark) {
        return present == Skins::light ? ThemeColor::of(present).primary() : light.primary();
    }
    return ThemeColor::of(listed).primary();
}

Skins skinNamed(const QString& name) {
    for (Skins s : allSkins())
        if (skinName(s) == name) return s;
    return Skins::light;
}

ThemesController::ThemesController(Themes* themes, std::function<void()> back)
    : m_themes(themes), m_back(std::move(back)) {
    for (Skins s : allSkins()) m_skins.append(s);
}

Skins ThemesController::present() const { return m_themes ? m_themes->current().get() : Skins::light; }

bool ThemesController::isSelected(const QString& name) const {
    return m_themes && skinName(m_themes->current().get()) == name;
}

void ThemesController::onSwitch(const QString& name) {
    // Copied first because leaving may end this controller's life, so no member is read after
    // m_back().
    Themes* themes = m_themes;
    if (m_back) m_back();
    if (themes) themes->updateTheme(skinNamed(name));
}

}  // namespace zk
