/*
 * Turns plain item records into a row of navigation items, frames that row with a painted surface,
 * and draws the round button that docks in its middle. The bar collects its items from both halves
 * into one list, and later badge changes find an item there by its object name. The frame derives
 * its height, top margin, notch and button position from one question, whether the centre button
 * is present and not hidden, and asks it again when the button is shown, hidden or lays out anew.
 * The shop bar is a fixed table of tabs fed through the same constructor.
 */
#include "widgets/ui/bottom_bar_widget.h"
#include "widgets/ui/plain_tool_tip.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/list_builders.h"
#include "widgets/ui/text_scale.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace zk {

namespace bottom_bar_detail {

// Appends to made without clearing it, so the constructor's two calls leave the left items
// followed by the right ones in one list. The equal stretch gives the items of a half the same
// share of its width.
QWidget* half(const QList<BottomBarItem>& items, QList<NavItem*>& made, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    for (const BottomBarItem& item : items) {
        NavItem* nav = ListBuilders::buildBottomNavItem(item.icon, item.label, item.onTap, item.selected, item.dot, row);
        // This name is the key that item() searches by.
        nav->setObjectName(item.key);
        nav->setCount(item.count);
        h->addWidget(nav, 1);
        made << nav;
    }
    return row;
}

// The bar's surface; with a centre button a round notch is cut around it and
// the button rises above the top edge.
class BarFrame : public QWidget {
public:
    // The centre button stays out of the layout: it becomes a child of the frame, is raised over
    // the bar and placed by hand, since it has to overlap the bar's top edge.
    BarFrame(QWidget* bar, QWidget* centre, QWidget* parent) : QWidget(parent), m_centre(centre) {
        setObjectName(QStringLiteral("bottom_bar_frame"));
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, rise(), 0, 0);
        box->setSpacing(0);
        if (bar) box->addWidget(bar);
        if (m_centre) {
            m_centre->setParent(this);
            m_centre->raise();
            m_centre->installEventFilter(this);
        }
        applyHeight();
    }

    // A centre button that hides (the pay bar's, when the bar is not split)
    // takes its notch and rise with it.
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The ToParent events follow the button's own show and hide calls even while the frame is
        // not on screen, which matches the isHidden() test in hasCentre(). The event is watched,
        // not consumed.
        if (watched == m_centre && (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent ||
                                    e->type() == QEvent::LayoutRequest)) {
            // Margin and height change together: at text scale 1 a shown button gives height 80
            // with 16 on top, a hidden one 64 with 0, so the bar keeps its 64 either way.
            if (auto* box = layout()) box->setContentsMargins(0, rise(), 0, 0);
            applyHeight();
            placeCentre();
            update();
        }
        return QWidget::eventFilter(watched, e);
    }

protected:
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::FontChange) applyHeight();
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        placeCentre();
    }
    void paintEvent(QPaintEvent*) override {
        const ThemeColor& tc = presentThemeColor();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double top = rise();
        QPainterPath bar;
        // The strip above top is left unpainted, so whatever lies behind the frame shows beside
        // the risen button.
        bar.addRect(QRectF(0, top, width(), height() - top));
        if (hasCentre()) {
            // The notch: a circle around the button with a margin of 4.
            const QPointF c = centreOf();
            // 56 / 2 + 4 gives a radius of 32 around a centre at y 28, which is 12 below top at
            // 16.
            const double r = AppNavCenterButton::kDiameter / 2.0 + 4;
            QPainterPath notch;
            notch.addEllipse(c, r, r);
            bar = bar.subtracted(notch);
        }
        p.fillPath(bar, tc.surface());
        p.setPen(QPen(tc.divider(), 1));
        if (hasCentre()) {
            const QPointF c = centreOf();
            const double r = AppNavCenterButton::kDiameter / 2.0 + 4;
            // Half the notch's width at the top edge: sqrt(32² - 12²) is about 29.7, where the two
            // straight lines stop. The max keeps the root defined should the circle ever miss the
            // edge.
            const double dx = std::sqrt(std::max(0.0, r * r - (top - c.y()) * (top - c.y())));
            p.drawLine(QPointF(0, top + 0.5), QPointF(c.x() - dx, top + 0.5));
            p.drawLine(QPointF(c.x() + dx, top + 0.5), QPointF(width(), top + 0.5));
            // The angle from the circle's centre up to those same end points: asin(12 / 32) is
            // about 22 degrees.
            const double a = std::asin(std::clamp((c.y() - top) / r, -1.0, 1.0)) * 180 / M_PI;
            p.setBrush(Qt::NoBrush);
            // Qt counts sixteenths of a degree, counterclockwise from three o'clock: from 158
            // degrees over 224 the arc runs down the left, under the button and up to 22 degrees
            // on the right, joining both lines.
            p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), int((180 - a) * 16), int((180 + 2 * a) * 16));
        } else {
            p.drawLine(QPointF(0, top + 0.5), QPointF(width(), top + 0.5));
        }
    }

private:
    // isHidden() and not isVisible(): the latter is also false while a parent is hidden, and the
    // height would then be wrong before the first show.
    bool hasCentre() const { return m_centre && !m_centre->isHidden(); }
    int rise() const { return hasCentre() ? BottomBarWidget::kCentreRise : 0; }
    // The button sits 12 below the bar's top edge.
    QPointF centreOf() const { return QPointF(width() / 2.0, rise() + 12.0); }
    void applyHeight() { setFixedHeight(rise() + BottomBarWidget::heightFor(KitTextScale::of(this))); }
    void placeCentre() {
        if (!hasCentre()) return;
        const QSize s = m_centre->sizeHint();
        const QPointF c = centreOf();
        // A 60 by 60 hint around y 28 starts at -2, so the 56-wide circle inside it begins exactly
        // at the frame's top.
        m_centre->setGeometry(int(std::round(c.x() - s.width() / 2.0)), int(std::round(c.y() - s.height() / 2.0)),
                              s.width(), s.height());
    }

    // Becomes null if the button is deleted elsewhere, and hasCentre() then answers false.
    QPointer<QWidget> m_centre;
};

}  // namespace bottom_bar_detail

BottomBarWidget::BottomBarWidget(QList<BottomBarItem> items, std::optional<QList<BottomBarItem>> rightItems,
                                 QWidget* parent)
    : QWidget(parent), m_split(rightItems.has_value()) {
    setObjectName(QStringLiteral("bottom_bar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(bottom_bar_detail::half(items, m_items, this), 1);
    if (rightItems) {
        m_gap = new QWidget(this);
        m_gap->setObjectName(QStringLiteral("bottom_bar_gap"));
        // As wide as the notch's diameter, 2 × 32. The halves have equal stretch, so the gap stays
        // central even when they hold different numbers of items.
        m_gap->setFixedWidth(kGap);
        row->addWidget(m_gap);
        row->addWidget(bottom_bar_detail::half(*rightItems, m_items, this), 1);
    }
}

// The first match wins when keys repeat. The badge setters treat null as nothing to do.
NavItem* BottomBarWidget::item(const QString& key) const {
    for (NavItem* nav : m_items)
        if (nav->objectName() == key) return nav;
    return nullptr;
}

void BottomBarWidget::setCount(const QString& key, int count) {
    if (NavItem* nav = item(key)) nav->setCount(count);
}

void BottomBarWidget::setDot(const QString& key, bool dot) {
    if (NavItem* nav = item(key)) nav->setDot(dot);
}

QWidget* BottomBarWidget::frame(QWidget* bar, QWidget* parent, QWidget* centre) {
    return new bottom_bar_detail::BarFrame(bar, centre, parent);
}

int BottomBarWidget::heightFor(double textScale) {
    // Scale 1 needs 14.3 + 32, rounded up to 47, so 64 holds; scale 2.5 needs 67.75 and gives 68.
    return std::max(kMinHeight, int(std::ceil(1.3 * 11 * textScale + 32)));
}

BottomBarWidget* BottomBarWidget::shop(bool split, std::function<void(int)> onTab, int currentIndex,
                                       QWidget* parent) {
    struct Tab {
        AppIcon icon;
        const char* label;
    };
    // A tab's position here is the index given to onTab, compared with currentIndex and written
    // into the key, so reordering the rows changes all three.
    static const Tab tabs[] = {{AppIcon::storefront, "home"},
                               {AppIcon::chatBubble, "shop_tab_msg"},
                               {AppIcon::cart, "shopc_cart_title"},
                               {AppIcon::person, "my"}};
    QList<BottomBarItem> items;
    for (int i = 0; i < 4; ++i) {
        BottomBarItem item;
        item.icon = AppIcons::icon(tabs[i].icon, Qt::black);
        item.label = zk::tr(QString::fromLatin1(tabs[i].label));
        // Copies of the callback and the index, as the item outlives this call.
        item.onTap = [onTab, i] {
            if (onTab) onTab(i);
        };
        item.selected = i == currentIndex;
        item.key = QStringLiteral("shop_tab_") + QString::number(i);
        items.append(item);
    }
    if (!split) return new BottomBarWidget(items, std::nullopt, parent);
    // Keys and indices were set before the cut, so the right half still reports 2 and 3.
    return new BottomBarWidget(items.mid(0, 2), items.mid(2), parent);
}

// ---- AppNavCenterButton

AppNavCenterButton::AppNavCenterButton(AppIcon icon, std::function<void()> onPressed, const QString& tooltip, bool dot,
                                       bool selected, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_selected(selected) {
    setObjectName(QStringLiteral("app_nav_center"));
    setPlainToolTip(this, tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    // Must come before the dot, whose place is taken from width(): 60 - 3 - 10 puts it at x 47.
    setFixedSize(sizeHint());
    if (onPressed) connect(this, &QAbstractButton::clicked, this, [cb = std::move(onPressed)] { cb(); });
    if (dot) {
        const ThemeColor& tc = presentThemeColor();
        m_dot = new QWidget(this);
        m_dot->setObjectName(QStringLiteral("app_nav_center_dot"));
        m_dot->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_dot->setGeometry(width() - 3 - 10, 3, 10, 10);
        m_dot->setStyleSheet(QStringLiteral("#app_nav_center_dot { background: %1; border: 1.5px solid %2; border-radius: 5px; }")
                                 .arg(theme_colors::css(tc.primaryRgba()),
                                      theme_colors::css(tc.isDark() ? 0xFF2C2C2C : 0xFFFFFFFF)));
    }
}

AppNavCenterButton* AppNavCenterButton::scan(const QString& key, std::function<void()> onPressed, bool selected,
                                             QWidget* parent) {
    auto* b = new AppNavCenterButton(AppIcon::scan, std::move(onPressed), zk::tr(QStringLiteral("home_bar_scan")),
                                     false, selected, parent);
    // Replaces the name the constructor gave.
    b->setObjectName(key);
    return b;
}

void AppNavCenterButton::setSelected(bool selected) {
    m_selected = selected;
    update();
}

// Leaves 2 around the circle: it spans y 2 to 58, and its shadow, 1.5 lower, ends at 59.5, still
// inside 60.
QSize AppNavCenterButton::sizeHint() const { return QSize(kDiameter + 4, kDiameter + 4); }

void AppNavCenterButton::paintEvent(QPaintEvent*) {
    const ThemeColor& tc = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle((width() - kDiameter) / 2.0, (height() - kDiameter) / 2.0, kDiameter, kDiameter);
    // Elevation 2: a soft shadow under the circle.
    p.setPen(Qt::NoPen);
    p.setBrush(tc.shadow());
    p.drawEllipse(circle.translated(0, 1.5));
    p.setBrush(isDown() ? tc.primary().darker(110) : tc.primary());
    p.drawEllipse(circle);
    if (m_selected) {
        const QColor ring = theme_colors::luminance(tc.primaryRgba()) > 0.5 ? Qt::black : Qt::white;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ring, 2.5));
        // A pen is centred on its path, so moving in by half of 2.5 keeps the whole ring on the
        // disc.
        p.drawEllipse(circle.adjusted(1.25, 1.25, -1.25, -1.25));
    }
    const QPixmap glyph = AppIcons::pixmap(m_icon, tc.onPrimary(), 28, devicePixelRatioF());
    p.drawPixmap(QPointF(circle.center().x() - 14, circle.center().y() - 14), glyph);
}

}  // namespace zk
