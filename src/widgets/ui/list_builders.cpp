/*
 * Builds settings rows, the cards that group them and the bottom navigation items, which are
 * painted by hand. The static builders put the widgets together. A navigation item calls back into
 * them for its height and for the label scale it paints with. Both start from textScaleOf, which
 * looks up the parent chain for the user's factor, so an item's result depends on where it sits in
 * the widget tree.
 */
#include "widgets/ui/list_builders.h"
#include "widgets/ui/plain_tool_tip.h"
#include "widgets/ui/text_scale.h"
#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include "themes/themes.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace zk {

// The title has the layout's only stretch, so it takes the width the icon and the trailing area
// leave. The trailing widget, when given, moves into m_trailing, which owns it from then on.
ListRow::ListRow(const QIcon& icon, const QString& title, const QColor& iconColor, QWidget* trailing, bool done,
                 std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("list_row"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(48);
    const ThemeColor& tc = presentThemeColor();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 12, 8);
    row->setSpacing(16);
    auto* lead = new QLabel(this);
    lead->setObjectName(QStringLiteral("list_row_icon"));
    Q_UNUSED(iconColor);  // the caller's icon already carries its colour
    lead->setPixmap(icon.pixmap(24, 24));
    row->addWidget(lead);
    m_title = new ElidedLabel(title, this);
    m_title->setObjectName(QStringLiteral("list_row_title"));
    QFont f = m_title->font();
    f.setPointSizeF(KitTextScale::points(14));
    m_title->setFont(f);
    row->addWidget(m_title, 1);
    m_trailing = new QWidget(this);
    m_trailing->setObjectName(QStringLiteral("list_row_trailing"));
    auto* tail = new QHBoxLayout(m_trailing);
    tail->setContentsMargins(0, 0, 0, 0);
    tail->setSpacing(2);
    if (trailing) {
        if (auto* label = qobject_cast<QLabel*>(trailing)) label->setWordWrap(false);
        // Its own width while there is room (an ignored hint gave it none, so the
        // value never showed); narrower than its text only at the 40 % cap.
        trailing->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // A minimum of 1 overrides the label's own minimum width, so the layout can squeeze it
        // once resizeEvent's cap applies.
        trailing->setMinimumWidth(1);
        tail->addWidget(trailing, 1);
    }
    if (done) {
        auto* check = new QLabel(m_trailing);
        check->setObjectName(QStringLiteral("list_row_done"));
        check->setPixmap(AppIcons::pixmap(AppIcon::check, tc.successText(), 18));
        tail->addWidget(check);
    }
    auto* chevron = new QLabel(m_trailing);
    chevron->setPixmap(AppIcons::pixmap(AppIcon::chevronRight, tc.soft(), 18));
    tail->addWidget(chevron);
    // Maximum makes the size hint the upper limit, so a short value leaves the spare width to the
    // title.
    m_trailing->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    row->addWidget(m_trailing, 0);
}

void ListRow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Rounded down to stay within the share: a row 333 wide gives 133.2, so 133.
    m_trailing->setMaximumWidth(static_cast<int>(std::floor(width() * 0.4)));
}

void ListRow::mouseReleaseEvent(QMouseEvent* e) {
    // A press that is dragged off the row and released outside does not count as a tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    QWidget::mouseReleaseEvent(e);
}

NavItem::NavItem(const QIcon& icon, const QString& label, bool selected, bool dot, QWidget* parent)
    : QAbstractButton(parent), m_label(label), m_selected(selected), m_dot(dot) {
    setIcon(icon);
    setCursor(Qt::PointingHandCursor);
    setPlainToolTip(this, label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// The hint follows the text scale around the item, with 48 as its floor.
QSize NavItem::sizeHint() const { return QSize(64, ListBuilders::bottomNavHeight(this, 48)); }

void NavItem::setDot(bool dot) {
    if (dot == m_dot) return;
    m_dot = dot;
    update();
}

void NavItem::setCount(int count) {
    if (count == m_count) return;
    m_count = count;
    // The badge is only painted, so the description is what tells assistive tools the count. It is
    // the empty string when no badge shows.
    setAccessibleDescription(countText(count));
    update();
}

QString NavItem::countText(int count) {
    if (count < 1) return {};
    if (count >= 100) return QStringLiteral("99+");
    return QString::number(count);
}

void NavItem::paintEvent(QPaintEvent*) {
    const ThemeColor& tc = presentThemeColor();
    const QColor color = m_selected ? tc.primary() : tc.soft();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = font();
    f.setPointSizeF(11);
    f.setWeight(m_selected ? QFont::Bold : QFont::Normal);
    // The font is set to 11 first because navLabelScale measures with the size it finds there. The
    // width less 4 is that of the text rectangle below, so the measured and the painted label have
    // the same room.
    f.setPointSizeF(11 * ListBuilders::navLabelScale(this, m_label, f, width() - 4));
    const QFontMetrics fm(f);
    // The icon gives way to a tall label but stays between 8 and 24: in a height of 48, a label 15
    // high leaves 27, so 24 is used, and one 28 high leaves 14.
    const int iconSize = std::min(24, std::max(8, height() - fm.height() - 6));
    // Centres icon, gap and label as one block: 48 - 24 - 2 - 15 leaves 7, so the icon starts at
    // 3.
    const int top = (height() - iconSize - 2 - fm.height()) / 2;
    const QRect iconRect(width() / 2 - iconSize / 2, top, iconSize, iconSize);
    // The icon is redrawn in the item's colour from its mask.
    QPixmap pm = icon().pixmap(iconSize, iconSize);
    QPainter tint(&pm);
    // SourceIn keeps the pixmap's alpha and replaces its colour, so only the icon's shape counts.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(pm.rect(), color);
    tint.end();
    p.drawPixmap(iconRect, pm);
    if (m_dot) {
        // The circle's centre lies on the icon's right edge, 1 above its top. QRect::right() is
        // the last column inside, hence the + 1.
        const QRectF dot(iconRect.right() - 4.5 + 1, iconRect.top() - 1 - 4.5, 9, 9);
        p.setPen(QPen(tc.surface(), 1.5));
        p.setBrush(tc.primary());
        p.drawEllipse(dot);
    }
    if (const QString count = countText(m_count); !count.isEmpty()) {
        // It starts 6 left of the icon's right edge, its top 6 above the icon's.
        const QFont cf = KitTextScale::sized(font(), 9);
        const QFontMetrics cfm(cf);
        const int h = cfm.height() + 2;
        // Never narrower than high, so one digit gets a circle: with h 14, a digit 6 wide stays at
        // 14 and a text 20 wide gets 28.
        const int w = std::max(h, cfm.horizontalAdvance(count) + 8);
        const QRectF pill(iconRect.right() - 6, std::max(0, iconRect.top() - 6), w, h);
        p.setPen(QPen(tc.surface(), 1.5));
        p.setBrush(tc.dangerAction());
        p.drawRoundedRect(pill, h / 2.0, h / 2.0);
        p.setFont(cf);
        p.setPen(QColor(Qt::white));
        p.drawText(pill, Qt::AlignCenter, count);
    }
    p.setFont(f);
    p.setPen(color);
    const QRect textRect(2, iconRect.bottom() + 2, width() - 4, fm.height());
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, fm.elidedText(m_label, Qt::ElideRight, textRect.width()));
}

ListRow* ListBuilders::buildListItem(const QIcon& icon, const QString& title, const QColor& iconColor,
                                     QWidget* trailing, bool done, std::function<void()> onTap, QWidget* parent) {
    return new ListRow(icon, title, iconColor, trailing, done, std::move(onTap), parent);
}

QWidget* ListBuilders::buildListCard(const QList<QWidget*>& rows, QWidget* parent) {
    auto* card = new AppFormCard({}, QMargins(), parent);
    card->setObjectName(QStringLiteral("list_group_card"));
    for (int i = 0; i < rows.size(); ++i) {
        card->addChild(rows[i]);
        // No divider follows the last row, so three rows get two and a single row none.
        if (i + 1 < rows.size()) {
            auto* line = new AppDivider(1, 56, 0, card);
            line->setObjectName(QStringLiteral("list_group_divider"));
            card->addChild(line);
        }
    }
    return card;
}

QWidget* ListBuilders::buildListGroup(const QList<QWidget*>& rows, QWidget* parent) {
    auto* outer = new QWidget(parent);
    outer->setObjectName(QStringLiteral("list_group"));
    auto* margin = new QVBoxLayout(outer);
    margin->setContentsMargins(16, 0, 16, 0);
    margin->addWidget(buildListCard(rows, outer));
    return outer;
}

NavItem* ListBuilders::buildBottomNavItem(const QIcon& icon, const QString& label, std::function<void()> onTap,
                                          bool selected, bool dot, QWidget* parent) {
    auto* item = new NavItem(icon, label, selected, dot, parent);
    // Calling an empty std::function throws, so without a callback nothing is connected. As the
    // item is also the context, the connection ends with it.
    if (onTap) QObject::connect(item, &QAbstractButton::clicked, item, [cb = std::move(onTap)] { cb(); });
    return item;
}

// The search starts at w itself and the nearest valid property wins. A null w skips the loop and
// gives 1.
double textScaleOf(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        const QVariant v = p->property(textScaleProperty());
        if (v.isValid()) return v.toDouble();
    }
    return 1.0;
}

int ListBuilders::bottomNavHeight(const QWidget* context, int minimum) {
    const double label = 1.3 * 11.0 * textScaleOf(context);
    // At scale 1 the sum is 14.3 + 32 = 46.3, rounded up to 47, so a minimum of 48 wins; at scale
    // 2 it is 60.6, so 61.
    return std::max(minimum, static_cast<int>(std::ceil(label + 24 + 8)));
}

bool ListBuilders::firstCharacterShows(const QString& label, const QFont& font, double width) {
    if (label.isEmpty()) return true;
    // Split by grapheme, since a character such as an emoji can take several UTF-16 units and must
    // not be compared by half.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, label);
    const qsizetype end = graphemes.toNextBoundary();
    const QString first = label.left(end > 0 ? end : 1);
    const QFontMetricsF fm(font);
    const QString shown = fm.elidedText(label, Qt::ElideRight, width);
    // In too little room the elided text starts with the ellipsis or is empty, so the prefix test
    // fails.
    return shown.startsWith(first) && fm.horizontalAdvance(first) > 0;
}

double ListBuilders::navLabelScale(const QWidget* context, const QString& label, const QFont& style,
                                   double availableWidth) {
    const double user = textScaleOf(context);
    const double size = style.pointSizeF() > 0 ? style.pointSizeF() : 11.0;
    // In a width of three font sizes or more nothing is measured: at size 11 and scale 1 that
    // starts at 33. An empty label or an unusable width also keeps the user's factor.
    if (label.isEmpty() || !std::isfinite(availableWidth) || availableWidth <= 0 ||
        availableWidth >= 3 * size * user)
        return user;
    auto shows = [&](double factor) {
        QFont f = style;
        f.setPointSizeF(size * factor);
        return firstCharacterShows(label, f, availableWidth);
    };
    if (shows(user)) return user;
    double low = 0.05;
    double high = user;
    // Each step halves the interval between low, taken as showing, and high, known not to show.
    // From 0.05 to 1, twelve steps leave a gap of about 0.0002.
    for (int step = 0; step < 12; ++step) {
        const double mid = (low + high) / 2;
        (shows(mid) ? low : high) = mid;
    }
    // low is the last factor that passed, or the untested 0.05 when none did.
    return low;
}

}  // namespace zk
