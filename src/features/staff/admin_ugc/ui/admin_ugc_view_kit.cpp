#include "features/staff/admin_ugc/ui/admin_ugc_view_kit.h"

#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/kept_height_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QFont>
#include <QLabel>
#include <QLayout>


namespace zk::admin_ugc_view_kit {

BadgeTone toneOf(AdminUgcTone tone) {
    switch (tone) {
        case AdminUgcTone::primary: return BadgeTone::primary;
        case AdminUgcTone::success: return BadgeTone::success;
        case AdminUgcTone::warn: return BadgeTone::warn;
        case AdminUgcTone::critical: return BadgeTone::critical;
        case AdminUgcTone::neutral: break;
    }
    return BadgeTone::neutral;
}

QColor faint(const ThemeColor& tc) {
    QColor c = tc.primary();
    c.setAlpha(tc.isDark() ? 200 : 160);
    return c;
}

QColor faint() { return faint(presentThemeColor()); }


QLabel* plainLabel(const QString& value, qreal points, const TextLook& look) {
    auto* l = look.lines != 1 ? new KeptHeightLabel : new QLabel;
    l->setTextFormat(Qt::PlainText);
    l->setText(value);
    QFont f = KitTextScale::sized(l, points, QFont::Normal);
    if (look.mono) f.setFamilies({QStringLiteral("monospace"), QStringLiteral("Menlo"), QStringLiteral("Consolas")});
    l->setFont(f);
    if (!look.key.isEmpty()) l->setObjectName(look.key);
    l->setWordWrap(look.lines != 1);
    if (look.lines > 1) l->setMaximumHeight(l->fontMetrics().lineSpacing() * look.lines + 2);
    if (look.selectable) l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (look.colour) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, *look.colour);
        l->setPalette(p);
    }
    return l;
}

void clear(QLayout* layout) { clearLayoutLater(layout); }

}  // namespace zk::admin_ugc_view_kit
