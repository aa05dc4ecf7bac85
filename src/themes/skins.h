// The app's skins: each one colour and a dark flag, from which every colour role
// is derived (see ThemeColor). A new skin is one more row here.
#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <optional>

namespace zk {

enum class Skins { light, dark, blue, green, red, brown, orange, pink, yellow };

// Every skin, in the order the theme page lists them.
const std::array<Skins, 9>& allSkins();
// The skin's name, as stored under "themes:present" ("light", "dark", ...).
QString skinName(Skins skin);
// The skin of that name, or none.
std::optional<Skins> skinByName(const QString& name);
// The skin's colour as 32-bit ARGB.
QRgb skinPrimary(Skins skin);
bool skinIsDark(Skins skin);

}  // namespace zk
