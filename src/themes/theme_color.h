// The named colour roles of a skin. Pages take colours only from here; every role
// is derived from the skin's one colour (c below) and its dark flag.
#pragma once

#include "themes/skins.h"

#include <QColor>
#include <QString>

namespace zk {

class ThemeColor {
public:
    ThemeColor(QString name, QRgb primary, bool isDark);

    // The skin's roles, made once per skin and kept for the process.
    static const ThemeColor& of(Skins skin);

    const QString& name() const { return m_name; }
    QColor primary() const { return QColor::fromRgba(m_primary); }
    QRgb primaryRgba() const { return m_primary; }
    bool isDark() const { return m_isDark; }

    // Page background: 0xFF2C2C2C in the dark skin, white otherwise.
    QColor surface() const;
    // c with alpha 200 (dark) or 160: secondary text, unselected tabs, chevrons.
    QColor soft() const;

    QColor muted() const;           // sheet drag handles, muted icons
    QColor onSurfaceFaint() const;  // faint hints under fields and progress texts
    QColor divider() const;         // list and tab dividers
    QColor metaOnTheirs() const;    // time and status on the other side's chat bubbles
    QColor unreadMuted() const;     // unread counts of muted conversations
    QColor onPrimary() const;       // text and icons on c: black or white by luminance
    QColor metaOnMine() const;      // time and status on own chat bubbles
    QColor fieldFill() const;       // filled text fields
    QColor chatBg() const;          // chat room background
    QColor shadow() const;          // card shadows
    QColor dangerAction() const;    // destructive buttons and the pin-missing shield
    QColor dangerBg() const;        // background of danger notices
    QColor warnBg() const;          // background of warnings
    QColor cameraMask() const;      // dimmed area around the scan window
    QColor avatarBg() const;        // avatar placeholders
    QColor oauthLogoBg() const;     // behind sign-in provider logos
    QColor tilePinned() const;      // pinned conversation rows
    QColor link() const;            // links in texts
    QColor warnText() const;        // amber of warnings: warn notices and badges, pending states
    QColor successText() const;     // green of done states: success badges, check marks

    // Style of a filled icon button: background c, foreground onPrimary.
    QString filledIconStyleSheet() const;

    // Interpolates towards other: the colour channel by channel (alpha
    // included); name and dark flag from other when t >= 0.5 (or NaN).
    ThemeColor lerp(const ThemeColor* other, double t) const;

    bool operator==(const ThemeColor& o) const {
        return m_name == o.m_name && m_primary == o.m_primary && m_isDark == o.m_isDark;
    }

private:
    QString m_name;
    QRgb m_primary;
    bool m_isDark;
};

// Colour arithmetic shared with the theme builder (32-bit ARGB throughout).
namespace theme_colors {
QRgb withAlpha(QRgb c, int alpha);
// Opacity x in 0..1, rounded to the nearest 8-bit step.
QRgb withOpacity(QRgb c, double x);
// Source-over composition of fg on bg.
QRgb blend(QRgb fg, QRgb bg);
// Channel-wise linear interpolation, alpha included, clamped.
QRgb lerp(QRgb a, QRgb b, double t);
// WCAG relative luminance of the colour, alpha ignored.
double luminance(QRgb c);
// "rgba(r, g, b, a)" for style sheets.
QString css(QRgb c);
}  // namespace theme_colors

}  // namespace zk
