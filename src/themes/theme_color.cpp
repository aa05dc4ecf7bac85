#include "themes/theme_color.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace zk {

namespace theme_colors {

QRgb withAlpha(QRgb c, int alpha) { return qRgba(qRed(c), qGreen(c), qBlue(c), std::clamp(alpha, 0, 255)); }

QRgb withOpacity(QRgb c, double x) {
    return withAlpha(c, static_cast<int>(std::lround(std::clamp(x, 0.0, 1.0) * 255.0)));
}

QRgb blend(QRgb fg, QRgb bg) {
    const double fa = qAlpha(fg) / 255.0;
    if (fa <= 0.0) return bg;
    const double ba = qAlpha(bg) / 255.0 * (1.0 - fa);
    const double outA = fa + ba;
    auto mix = [&](int f, int b) { return static_cast<int>(std::lround((f * fa + b * ba) / outA)); };
    return qRgba(mix(qRed(fg), qRed(bg)), mix(qGreen(fg), qGreen(bg)), mix(qBlue(fg), qBlue(bg)),
                 static_cast<int>(std::lround(outA * 255.0)));
}

QRgb lerp(QRgb a, QRgb b, double t) {
    auto ch = [t](int x, int y) {
        const double v = x + (y - x) * t;
        return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
    };
    return qRgba(ch(qRed(a), qRed(b)), ch(qGreen(a), qGreen(b)), ch(qBlue(a), qBlue(b)), ch(qAlpha(a), qAlpha(b)));
}

double luminance(QRgb c) {
    auto lin = [](int v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

QString css(QRgb c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)).arg(qAlpha(c));
}

}  // namespace theme_colors

namespace theme_color_detail {
constexpr QRgb kDarkSurface = 0xFF2C2C2C;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
QRgb onPrimaryOf(QRgb c) { return theme_colors::luminance(c) > 0.5 ? kBlack : kWhite; }
}  // namespace theme_color_detail

ThemeColor::ThemeColor(QString name, QRgb primary, bool isDark)
    : m_name(std::move(name)), m_primary(primary), m_isDark(isDark) {}

const ThemeColor& ThemeColor::of(Skins skin) {
    static std::map<Skins, ThemeColor> cache;
    auto it = cache.find(skin);
    if (it == cache.end())
        it = cache.emplace(skin, ThemeColor(skinName(skin), skinPrimary(skin), skinIsDark(skin))).first;
    return it->second;
}

QColor ThemeColor::surface() const {
    return QColor::fromRgba(m_isDark ? theme_color_detail::kDarkSurface : theme_color_detail::kWhite);
}
QColor ThemeColor::soft() const { return QColor::fromRgba(theme_colors::withAlpha(m_primary, m_isDark ? 200 : 160)); }
QColor ThemeColor::muted() const { return soft(); }
QColor ThemeColor::onSurfaceFaint() const { return QColor::fromRgba(theme_colors::withOpacity(m_primary, 0.6)); }
QColor ThemeColor::divider() const { return QColor::fromRgba(theme_colors::withOpacity(m_primary, 0.15)); }
QColor ThemeColor::metaOnTheirs() const { return QColor::fromRgba(theme_colors::withOpacity(m_primary, 0.8)); }
QColor ThemeColor::unreadMuted() const { return QColor::fromRgba(theme_colors::withOpacity(m_primary, 0.5)); }
QColor ThemeColor::onPrimary() const { return QColor::fromRgba(theme_color_detail::onPrimaryOf(m_primary)); }
QColor ThemeColor::metaOnMine() const {
    return QColor::fromRgba(theme_colors::withOpacity(theme_color_detail::onPrimaryOf(m_primary), 0.72));
}
QColor ThemeColor::fieldFill() const {
    return QColor::fromRgba(
        m_isDark ? theme_colors::blend(theme_colors::withAlpha(m_primary, 40), theme_color_detail::kDarkSurface)
                 : theme_colors::blend(theme_colors::withAlpha(m_primary, 20), theme_color_detail::kWhite));
}
QColor ThemeColor::chatBg() const {
    return QColor::fromRgba(
        m_isDark ? theme_colors::blend(theme_colors::withAlpha(theme_color_detail::kBlack, 90),
                                       theme_color_detail::kDarkSurface)
                 : theme_colors::blend(theme_colors::withAlpha(m_primary, 16), theme_color_detail::kWhite));
}
QColor ThemeColor::shadow() const {
    return QColor::fromRgba(m_isDark ? theme_color_detail::kBlack : theme_colors::withAlpha(m_primary, 40));
}
QColor ThemeColor::dangerAction() const {
    return QColor::fromRgba(m_isDark ? 0xFFFF6B6B : theme_colors::lerp(0xFFD62828, m_primary, 0.12));
}
QColor ThemeColor::dangerBg() const {
    return QColor::fromRgba(theme_colors::withOpacity(0xFF780000, m_isDark ? 0.28 : 0.12));
}
QColor ThemeColor::warnBg() const {
    return QColor::fromRgba(theme_colors::withOpacity(0xFFFF7800, m_isDark ? 0.28 : 0.15));
}
QColor ThemeColor::cameraMask() const {
    return QColor::fromRgba(theme_colors::withOpacity(theme_color_detail::kBlack, 0.55));
}
QColor ThemeColor::avatarBg() const {
    return QColor::fromRgba(theme_colors::withOpacity(m_primary, m_isDark ? 0.22 : 0.12));
}
QColor ThemeColor::oauthLogoBg() const { return m_isDark ? QColor::fromRgba(0xFFF2F2F2) : avatarBg(); }
QColor ThemeColor::tilePinned() const {
    return QColor::fromRgba(theme_colors::withOpacity(m_primary, m_isDark ? 0.12 : 0.05));
}
QColor ThemeColor::link() const {
    return QColor::fromRgba(m_isDark ? theme_colors::lerp(0xFF000078, theme_color_detail::kWhite, 0.62) : 0xFF000078);
}

QColor ThemeColor::warnText() const { return QColor::fromRgba(m_isDark ? 0xFFFFB454 : 0xFFA34A00); }
QColor ThemeColor::successText() const { return QColor::fromRgba(m_isDark ? 0xFF6FD08C : 0xFF1E7A34); }

QString ThemeColor::filledIconStyleSheet() const {
    return QStringLiteral("background-color: %1; color: %2; border: none;")
        .arg(theme_colors::css(m_primary), theme_colors::css(onPrimary().rgba()));
}

ThemeColor ThemeColor::lerp(const ThemeColor* other, double t) const {
    if (!other) return *this;
    const bool takeOther = std::isnan(t) || t >= 0.5;
    const double tt = std::isnan(t) ? 1.0 : t;
    const ThemeColor& flags = takeOther ? *other : *this;
    return ThemeColor(flags.m_name, theme_colors::lerp(m_primary, other->m_primary, tt), flags.m_isDark);
}

}  // namespace zk
