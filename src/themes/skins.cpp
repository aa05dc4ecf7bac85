#include "themes/skins.h"

namespace zk {

namespace skins_detail {
struct SkinRow {
    Skins skin;
    const char* name;
    QRgb primary;
    bool isDark;
};
constexpr std::array<SkinRow, 9> kRows{{
    {Skins::light, "light", 0xFF000000, false},
    {Skins::dark, "dark", 0xB3FFFFFF, true},
    {Skins::blue, "blue", 0xFF0D47A1, false},
    {Skins::green, "green", 0xFF1B5E20, false},
    {Skins::red, "red", 0xFFB71C1C, false},
    {Skins::brown, "brown", 0xFF3E2723, false},
    {Skins::orange, "orange", 0xFFBF360C, false},
    {Skins::pink, "pink", 0xFF880E4F, false},
    {Skins::yellow, "yellow", 0xFFE65100, false},
}};
const SkinRow& row(Skins skin) { return kRows[static_cast<size_t>(skin)]; }
}  // namespace skins_detail

const std::array<Skins, 9>& allSkins() {
    static const std::array<Skins, 9> skins{Skins::light, Skins::dark,   Skins::blue, Skins::green, Skins::red,
                                            Skins::brown, Skins::orange, Skins::pink, Skins::yellow};
    return skins;
}

QString skinName(Skins skin) { return QString::fromLatin1(skins_detail::row(skin).name); }

std::optional<Skins> skinByName(const QString& name) {
    for (const auto& r : skins_detail::kRows) {
        if (name == QLatin1String(r.name)) return r.skin;
    }
    return std::nullopt;
}

QRgb skinPrimary(Skins skin) { return skins_detail::row(skin).primary; }

bool skinIsDark(Skins skin) { return skins_detail::row(skin).isDark; }

}  // namespace zk
