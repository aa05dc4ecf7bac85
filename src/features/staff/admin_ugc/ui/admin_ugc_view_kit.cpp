#include "features/staff/admin_ugc/ui/admin_ugc_view_kit.h"

#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QFont>
#include <QLabel>
#include <QLayout>
#include <QMargins>

#include <utility>
#include <vector>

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

namespace admin_ugc_view_kit_detail {

// A wrapping label that lays its text out once per width: the layouts ask a row's
// height at a few widths, many times over, while it is measured, made and placed,
// and QLabel lays the whole text out for each question.
class WrapLabel : public QLabel {
public:
    int heightForWidth(int width) const override {
        const QMargins margins = contentsMargins();
        if (text() != m_text || font() != m_font || margins != m_margins || indent() != m_indent ||
            margin() != m_margin) {
            m_heights.clear();
            m_text = text();
            m_font = font();
            m_margins = margins;
            m_indent = indent();
            m_margin = margin();
        }
        for (const auto& [w, h] : m_heights)
            if (w == width) return h;
        const int h = QLabel::heightForWidth(width);
        if (m_heights.size() >= kWidths) m_heights.erase(m_heights.begin());
        m_heights.push_back({width, h});
        return h;
    }

private:
    static constexpr size_t kWidths = 8;
    mutable std::vector<std::pair<int, int>> m_heights;  // (width, height), the latest last
    mutable QString m_text;
    mutable QFont m_font;
    mutable QMargins m_margins;
    mutable int m_indent = -1;
    mutable int m_margin = 0;
};

}  // namespace admin_ugc_view_kit_detail

QLabel* plainLabel(const QString& value, qreal points, const TextLook& look) {
    auto* l = look.lines != 1 ? new admin_ugc_view_kit_detail::WrapLabel : new QLabel;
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
