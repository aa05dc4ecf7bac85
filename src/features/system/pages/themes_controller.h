// The themes page ("/themes"): the nine skins, the present one checked, and
// the switch (the page leaves first, then the skin is applied).
#pragma once

#include "themes/skins.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

namespace zk {

class Themes;

// The background of a skin's round badge while present is in force: only the
// light and dark rows differ from their own colour, and only while the light
// or dark skin is present.
QColor themeBadgeColor(Skins present, Skins listed);
// The skin of that name; light when none has it.
Skins skinNamed(const QString& name);

class ThemesController {
public:
    // back: leaves the page.
    ThemesController(Themes* themes, std::function<void()> back);

    const QList<Skins>& skins() const { return m_skins; }
    // The skin in force; light without themes.
    Skins present() const;
    bool isSelected(const QString& name) const;
    void onSwitch(const QString& name);

private:
    Themes* m_themes;
    std::function<void()> m_back;
    QList<Skins> m_skins;
};

}  // namespace zk
