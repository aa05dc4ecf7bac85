/*
 * Draws an author as one line, either a filled badge or a name with an optional mark after it.
 * sizeHint() and paintEvent() work from the same font and the same spacing numbers, so a change to
 * one has to be made in the other or the text is cut or elided too early.
 */
#include "services/content/news/ui/author_label.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/badge_tone.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/text_scale.h"

#include <QMouseEvent>
#include <QPainter>

namespace zk {

AuthorLabel::AuthorLabel(NewsAuthor author, double points, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_author(std::move(author)), m_points(points), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("news_author_label"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (m_onTap) setCursor(Qt::PointingHandCursor);
    if (m_author.badge && !m_author.official) setToolTip(zk::tr(QStringLiteral("news_badge")));
    setAccessibleName(m_author.official ? zk::tr(QStringLiteral("news_official")) : nameOf(m_author));
}

QString AuthorLabel::nameOf(const NewsAuthor& author) {
    return author.name.isEmpty() ? author.sn : author.name;
}

QFont AuthorLabel::textFont() const {
    return KitTextScale::sized(font(), m_points);
}

// The badge adds 12 px to the width of its text, 6 on each side. With a font height of 15, a name
// 80 px wide and a mark ask for 80 + 3 + 16 = 99 px by 19.
QSize AuthorLabel::sizeHint() const {
    const QFontMetrics fm(textFont());
    if (m_author.official) return {fm.horizontalAdvance(zk::tr(QStringLiteral("news_official"))) + 12, fm.height() + 4};
    const int mark = m_author.badge ? 3 + fm.height() + 1 : 0;
    return {fm.horizontalAdvance(nameOf(m_author)) + mark, fm.height() + 4};
}

// Lets a layout squeeze the label down to about four characters, since painting elides the name; a
// shorter name asks for no more than its own width.
QSize AuthorLabel::minimumSizeHint() const {
    const QFontMetrics fm(textFont());
    return {std::min(sizeHint().width(), fm.averageCharWidth() * 4), fm.height() + 4};
}

void AuthorLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColor& theme = presentThemeColor();
    p.setFont(textFont());
    const QFontMetrics fm(p.font());
    if (m_author.official) {
        const BadgeColors colors = badgeColors(theme, BadgeTone::primary);
        const QString text = zk::tr(QStringLiteral("news_official"));
        const QRect box(0, 0, std::min(width(), fm.horizontalAdvance(text) + 12), height());
        p.setPen(Qt::NoPen);
        p.setBrush(colors.background);
        p.drawRoundedRect(box, 4, 4);
        p.setPen(colors.foreground);
        p.drawText(box, Qt::AlignCenter, text);
        return;
    }
    const int mark = m_author.badge ? fm.height() + 1 : 0;
    // Room for the mark and its 3 px gap is taken off before eliding: at width 60 and font height
    // 15 the name gets 60 - 19 = 41 px. The mark then follows the text as shown, not the right
    // edge.
    const QString shown = fm.elidedText(nameOf(m_author), Qt::ElideRight, std::max(0, width() - (mark ? mark + 3 : 0)));
    p.setPen(theme.soft());
    p.drawText(QRect(0, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    if (mark) {
        p.drawPixmap(fm.horizontalAdvance(shown) + 3, (height() - mark) / 2,
                     AppIcons::pixmap(AppIcon::verifiedUserFilled, theme.primary(), mark, devicePixelRatioF()));
    }
}

void AuthorLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the label does not count as a tap. What is not a tap goes to QWidget,
    // which ignores the event so that the parent can have it.
    if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        m_onTap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace zk
