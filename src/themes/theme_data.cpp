#include "themes/theme_data.h"

#include <map>

namespace zk {

namespace theme_data_detail {
constexpr QRgb kErrorText = 0xFF780000;

// Widgets choose a variant through dynamic properties, e.g.
// button->setProperty("variant", "filled"); label->setProperty("textRole", "secondary").
QString styleSheetOf(const ThemeColor& tc) {
    using theme_colors::css;
    const QString c = css(tc.primaryRgba());
    const QString soft = css(tc.soft().rgba());
    const QString surface = css(tc.surface().rgba());
    const QString onPrimary = css(tc.onPrimary().rgba());
    const QString divider = css(tc.divider().rgba());
    const QString muted = css(tc.muted().rgba());
    const QString error = css(kErrorText);
    QString s;
    // Texts
    // "muted" and "soft" are the names some pages use for the secondary text.
    s += QStringLiteral("QLabel[textRole=\"secondary\"], QLabel[textRole=\"muted\"], QLabel[textRole=\"soft\"] { color: %1; }\n")
             .arg(soft);
    s += QStringLiteral("QLabel[textRole=\"warning\"] { color: %1; }\n").arg(css(tc.warnText().rgba()));
    s += QStringLiteral("QLabel[textRole=\"error\"] { color: %1; }\n").arg(error);
    s += QStringLiteral("QLabel[textRole=\"danger\"] { color: %1; }\n").arg(css(tc.dangerAction().rgba()));
    s += QStringLiteral(
             "QLabel[textRole=\"title\"], QLabel[textRole=\"dialogTitle\"] { color: %1; font-size: 16px; "
             "font-weight: 700; }\n")
             .arg(c);
    s += QStringLiteral("QLabel[textRole=\"tileTitle\"] { color: %1; font-size: 14px; font-weight: 400; }\n").arg(c);
    s += QStringLiteral("QLabel[textRole=\"tileSubtitle\"] { color: %1; font-size: 12px; }\n").arg(soft);
    // Buttons: at least 64 by 46
    s += QStringLiteral("QPushButton, QToolButton[variant] { min-width: 64px; min-height: 46px; }\n");
    s += QStringLiteral(
             "QPushButton[variant=\"filled\"] { background-color: %1; color: %2; font-weight: 700; "
             "border: none; border-radius: 4px; padding: 0 16px; }\n")
             .arg(c, onPrimary);
    s += QStringLiteral(
             "QPushButton[variant=\"outlined\"] { background-color: transparent; color: %1; "
             "border: 1px solid %1; border-radius: 4px; padding: 0 16px; }\n")
             .arg(c);
    s += QStringLiteral(
             "QPushButton[variant=\"elevated\"] { background-color: %1; color: %2; border: none; "
             "border-radius: 4px; padding: 0 16px; }\n")
             .arg(soft, surface);
    s += QStringLiteral(
             "QPushButton[variant=\"text\"] { background-color: transparent; color: %1; border: none; "
             "padding: 0 8px; }\n")
             .arg(c);
    s += QStringLiteral("QToolButton[variant=\"filledIcon\"], QPushButton[variant=\"filledIcon\"] { %1 }\n")
             .arg(tc.filledIconStyleSheet());
    const QString danger = css(tc.dangerAction().rgba());
    const QString faint = css(tc.unreadMuted().rgba());
    s += QStringLiteral("QPushButton[variant=\"filled\"]:disabled { background-color: %1; color: %2; }\n")
             .arg(divider, soft);
    s += QStringLiteral("QPushButton[variant=\"outlined\"]:disabled { color: %1; border-color: %2; }\n")
             .arg(faint, divider);
    // Destructive actions: the reject button and the danger text buttons.
    s += QStringLiteral(
             "QPushButton[variant=\"dangerOutlined\"] { background-color: transparent; color: %1; "
             "border: 1px solid %1; border-radius: 4px; padding: 0 16px; }\n"
             "QPushButton[variant=\"dangerOutlined\"]:disabled { color: %2; border-color: %3; }\n")
             .arg(danger, faint, divider);
    s += QStringLiteral(
             "QPushButton[variant=\"dangerText\"] { background-color: transparent; color: %1; border: none; "
             "padding: 0 8px; min-width: 0; }\n"
             "QPushButton[variant=\"dangerText\"]:disabled { color: %2; }\n")
             .arg(danger, faint);
    // Filled destructive buttons (clearing everything): white on dark red.
    s += QStringLiteral(
             "QPushButton[variant=\"dangerFilled\"] { background-color: %1; color: white; font-weight: 700; "
             "border: none; border-radius: 4px; padding: 0 16px; }\n"
             "QPushButton[variant=\"dangerFilled\"]:disabled { background-color: %1; color: white; }\n")
             .arg(error);
    // Text buttons inside notices and rows keep their own width.
    s += QStringLiteral("QPushButton[variant=\"text\"][compact=\"true\"] { min-width: 0; min-height: 32px; }\n");
    s += QStringLiteral(
             "QPushButton[variant=\"link\"] { background-color: transparent; color: %1; border: none; "
             "padding: 4px 8px; }\n"
             // A link under a line of text starts where the text does.
             "QPushButton[variant=\"link\"][flush=\"true\"] { padding: 4px 0; }\n"
             // A secondary link, as quiet as the faint lines around it.
             "QPushButton[variant=\"link\"][faint=\"true\"] { color: %2; }\n")
             .arg(css(tc.link().rgba()), muted);
    // Round icon buttons of bars and rows (sized by their owner).
    s += QStringLiteral(
             "QToolButton[kit=\"iconButton\"] { border: none; border-radius: 20px; background: transparent; }\n"
             "QToolButton[kit=\"iconButton\"]:hover { background: %1; }\n")
             .arg(divider);
    // The round scan button of the pay bar.
    s += QStringLiteral(
             "QToolButton[kit=\"fab\"] { background: %1; border-radius: 28px; border: none; }\n"
             "QToolButton[kit=\"fab\"]:checked { border: 3px solid %2; }\n")
             .arg(c, soft);
    // App bars.
    s += QStringLiteral("QWidget[kit=\"appbar\"] { background: %1; border-bottom: 1px solid %2; }\n")
             .arg(surface, divider);
    // Input fields: filled with the surface, outlined in c, focused in soft, errors in dark red
    s += QStringLiteral(
             "QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QSpinBox { background-color: %1; color: %2; "
             "border: 1px solid %2; border-radius: 4px; padding: 4px 8px; }\n")
             .arg(surface, c);
    s += QStringLiteral(
             "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus, QSpinBox:focus "
             "{ border-color: %1; }\n")
             .arg(soft);
    s += QStringLiteral(
             "QLineEdit[hasError=\"true\"], QTextEdit[hasError=\"true\"], "
             "QPlainTextEdit[hasError=\"true\"] { border-color: %1; }\n")
             .arg(error);
    // Dividers and tabs
    s += QStringLiteral("QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"] { color: %1; }\n").arg(divider);
    s += QStringLiteral("QTabBar { border-bottom: 1px solid %1; }\n").arg(divider);
    s += QStringLiteral("QTabBar::tab { color: %1; background: transparent; padding: 8px 12px; }\n").arg(soft);
    s += QStringLiteral("QTabBar::tab:selected { color: %1; border-bottom: 2px solid %1; }\n").arg(c);
    // Scrolled tab bars draw no tear marks at their ends.
    s += QStringLiteral("QTabBar::tear { image: none; width: 0px; border: none; }\n");
    // Check boxes and radio buttons
    s += QStringLiteral(
             "QCheckBox::indicator { border: 1.5px solid %1; border-radius: 2px; background: "
             "transparent; width: 16px; height: 16px; }\n")
             .arg(soft);
    // The tick in the colour that reads on c.
    const QString mark = tc.onPrimary().lightness() > 127 ? QStringLiteral(":/assets/ui/check_mark_white.svg")
                                                          : QStringLiteral(":/assets/ui/check_mark_black.svg");
    s += QStringLiteral("QCheckBox::indicator:checked { background-color: %1; border-color: %1; image: url(%2); }\n")
             .arg(c, mark);
    s += QStringLiteral(
             "QRadioButton::indicator { border: 2px solid %1; border-radius: 8px; width: 12px; "
             "height: 12px; }\n")
             .arg(soft);
    s += QStringLiteral("QRadioButton::indicator:checked { border-color: %1; background-color: %1; }\n").arg(c);
    // Progress
    s += QStringLiteral("QProgressBar { border: none; background-color: %1; }\n").arg(divider);
    s += QStringLiteral("QProgressBar::chunk { background-color: %1; }\n").arg(c);
    // Scroll bars: a thin handle in the muted colour on no track, so it shows on white and dark pages alike
    s += QStringLiteral(
             "QScrollBar:vertical { background: transparent; width: 10px; margin: 0; border: none; }\n"
             "QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; border: none; }\n"
             "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 32px; margin: 2px; }\n"
             "QScrollBar::handle:horizontal { background: %1; border-radius: 3px; min-width: 32px; margin: 2px; }\n"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }\n"
             "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
             .arg(muted);
    // Sheet drag handles
    s += QStringLiteral(
             "QFrame[variant=\"dragHandle\"] { background-color: %1; border-radius: 2px; "
             "min-width: 32px; max-width: 32px; min-height: 4px; max-height: 4px; }\n")
             .arg(muted);
    return s;
}

QPalette paletteOf(const ThemeColor& tc) {
    const QColor c = tc.primary();
    const QColor surface = tc.surface();
    QPalette p;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Window, surface);
        p.setColor(g, QPalette::Base, surface);
        p.setColor(g, QPalette::Button, surface);
        p.setColor(g, QPalette::ToolTipBase, surface);
        p.setColor(g, QPalette::AlternateBase, tc.fieldFill());
        p.setColor(g, QPalette::Highlight, c);
        p.setColor(g, QPalette::HighlightedText, tc.onPrimary());
        p.setColor(g, QPalette::Link, tc.link());
        p.setColor(g, QPalette::LinkVisited, tc.link());
        p.setColor(g, QPalette::PlaceholderText, tc.soft());
        p.setColor(g, QPalette::Mid, tc.divider());
        p.setColor(g, QPalette::Shadow, tc.shadow());
        p.setColor(g, QPalette::BrightText, tc.dangerAction());
        const QColor text = g == QPalette::Disabled ? tc.unreadMuted() : c;
        p.setColor(g, QPalette::WindowText, text);
        p.setColor(g, QPalette::Text, text);
        p.setColor(g, QPalette::ButtonText, text);
        p.setColor(g, QPalette::ToolTipText, text);
    }
    return p;
}
}  // namespace theme_data_detail

const QStringList& themeFontFamilies() {
    static const QStringList families{QStringLiteral("PingFang SC"), QStringLiteral("Microsoft YaHei"),
                                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                                      QStringLiteral("WenQuanYi Micro Hei")};
    return families;
}

QFont ThemeData::font(qreal pointSize) const {
    QFont f;
    f.setFamilies(fontFamilies);
    f.setPointSizeF(pointSize);
    return f;
}

ThemeData buildThemeData(const ThemeColor& color) {
    return ThemeData{color, theme_data_detail::paletteOf(color), themeFontFamilies(),
                     theme_data_detail::styleSheetOf(color)};
}

const ThemeData& themeDataOf(Skins skin) {
    static std::map<Skins, ThemeData> cache;
    auto it = cache.find(skin);
    if (it == cache.end()) it = cache.emplace(skin, buildThemeData(ThemeColor::of(skin))).first;
    return it->second;
}

}  // namespace zk
