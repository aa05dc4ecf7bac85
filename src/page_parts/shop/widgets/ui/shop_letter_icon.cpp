/*
 * Reduces a name to one letter when constructed and paints it centred on a circle, both in the
 * present theme's primary colour, the circle mostly transparent.
 */
#include "page_parts/shop/widgets/ui/shop_letter_icon.h"

#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/text_scale.h"

#include <QPainter>
#include <QTextBoundaryFinder>

namespace zk {

ShopLetterIcon::ShopLetterIcon(const QString& name, int size, QWidget* parent)
    : QWidget(parent), m_letter(letterOf(name)), m_size(size) {
    setFixedSize(size, size);
    // Presses pass through to the row underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString ShopLetterIcon::letterOf(const QString& name) {
    const QString text = name.trimmed();
    if (text.isEmpty()) return QStringLiteral("?");
    // Cutting at a grapheme boundary keeps a letter with its combining accent, or an emoji of
    // several code units, in one piece.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = graphemes.toNextBoundary();
    return text.left(end > 0 ? end : 1).toUpper();
}

void ShopLetterIcon::paintEvent(QPaintEvent*) {
    const ThemeColor theme = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor fill = theme.primary();
    fill.setAlpha(36);
    p.setBrush(fill);
    p.drawEllipse(rect());
    QFont f = font();
    // Size 36 gives 36 * 4 / 9 = 16 before scaling; the floor of 10 takes over below size 23.
    f.setPixelSize(KitTextScale::pixels(std::max(10, m_size * 4 / 9)));
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(theme.primary());
    p.drawText(rect(), Qt::AlignCenter, m_letter);
}

}  // namespace zk
