/*
 * Lays out tab buttons in a row that scrolls sideways and keeps the selected one in view. The
 * selection belongs to the caller: a click only reports its index, and the look changes when
 * setIndex is called. Labels, counts and done marks all feed a tab's size hint, so a change to one
 * of them makes the row measure again, and an optional share of the strip's width caps the labels.
 * Scrolling to the selected tab waits for the event loop and for the strip to be visible, because
 * it needs the tabs' final positions.
 */
#include "widgets/ui/app_tab_strip.h"

#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_icons.h"
#include "widgets/kit_animation.h"
#include "widgets/kit_motion.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"

#include <QEasingCurve>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zk {

namespace {

QColor withOpacity(QColor c, double opacity) {
    c.setAlphaF(opacity);
    return c;
}

}  // namespace

// The first state that applies wins: pressed, then hovered, then focused. A press uses the primary
// colour even on an unselected tab; with no state there is nothing to paint.
std::optional<QColor> AppTabStyle::overlay(bool selected, bool pressed, bool hovered, bool focused) const {
    const QColor base = selected ? primary : onSurface;
    if (pressed) return withOpacity(primary, 0.10);
    if (hovered) return withOpacity(base, 0.08);
    if (focused) return withOpacity(base, 0.10);
    return std::nullopt;
}

// A copy of the theme's colours at this moment; the tabs keep theirs until restyle hands them new
// ones.
AppTabStyle AppTabStrip::styleOf(const QWidget*) {
    const ThemeColor& tc = presentThemeColor();
    AppTabStyle s;
    s.primary = tc.primary();
    s.onSurface = tc.isDark() ? QColor(Qt::white) : QColor(Qt::black);
    s.selectedColor = tc.primary();
    s.unselectedColor = tc.soft();
    s.indicatorColor = tc.primary();
    s.dividerColor = tc.divider();
    return s;
}

// Starts at 46 and grows only by what the text gains: 14 points at a scale of 1.5 add 7, giving 53
// with a line factor of 1. A scale below 1 doesn't shrink the tab, and sizes or factors that
// aren't positive fall back to 14 and 1.
int AppTabStrip::tabHeightFor(qreal pointSize, qreal textScale, qreal lineFactor) {
    const qreal size = pointSize > 0 ? pointSize : 14;
    const qreal extra = std::max<qreal>(0, size * textScale - size);
    return int(std::lround(46 + extra * (lineFactor > 0 ? lineFactor : 1)));
}

int AppTabStrip::height(const QWidget* context) {
    const AppTabStyle s = styleOf(context);
    // The 2 extra pixels must match the fixed height set in restyle, so a caller can reserve the
    // room before a strip exists. Without a context the text scale is 1.
    return tabHeightFor(s.labelPointSize, context ? KitTextScale::of(context) : 1.0) + 2;
}

AppTabDividerPainter AppTabDividerPainter::of(const QWidget* context) {
    return AppTabDividerPainter(AppTabStrip::styleOf(context).dividerColor);
}

void AppTabDividerPainter::paint(QPainter& p, QSizeF size) const {
    // A thin line is drawn a pixel a span, and a wide row of them is split over Qt's
    // thread pool: unscaled and unsmoothed, the same row is filled as one span.
    const bool plain = p.deviceTransform().type() <= QTransform::TxTranslate &&
                       !p.testRenderHint(QPainter::Antialiasing) && size.height() >= 1;
    if (plain) {
        p.fillRect(QRectF(0, size.height() - 1, size.width(), 1), m_color);
        return;
    }
    p.save();
    QPen pen(m_color);
    pen.setWidthF(1);
    p.setPen(pen);
    // A pen 1 wide covers half a unit on each side, so at height 48 the line at 47.5 fills 47 to
    // 48, the same place as the rectangle above.
    const double y = size.height() - 0.5;
    p.drawLine(QPointF(0, y), QPointF(size.width(), y));
    p.restore();
}

AppTabButton::AppTabButton(const QString& label, int index, QWidget* parent)
    : QAbstractButton(parent), m_index(index), m_label(label) {
    setObjectName(QStringLiteral("app_tab_%1").arg(index));
    setText(plainButtonText(label));
    setCheckable(true);  // announced as a button with its selected state
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void AppTabButton::setSelectedTab(bool selected) {
    // Kept apart from the checked state, which a click flips by itself; painting reads this one,
    // so the look stays until the strip decides.
    m_selected = selected;
    setChecked(selected);
    update();
}

void AppTabButton::setTabStyle(const AppTabStyle& style, int tabHeight) {
    m_style = style;
    m_tabHeight = tabHeight;
    updateGeometry();
    placeBadge();
    update();
}

// Measuring and painting both use this font; a size taken from another one would cut or misplace
// the label.
QFont AppTabButton::labelFont() const {
    QFont f = font();
    f.setPointSizeF(m_style.labelPointSize * KitTextScale::of(this));
    f.setWeight(QFont::Medium);
    return f;
}

QString AppTabButton::shownText() const {
    return QFontMetrics(labelFont()).elidedText(m_label, Qt::ElideRight, m_labelCap);
}

// Limits the label alone, without insets, mark or badge. Negative room counts as 0.
void AppTabButton::setLabelCap(int pixels) {
    if (pixels == m_labelCap) return;
    m_labelCap = std::max(0, pixels);
    updateGeometry();
    placeBadge();
    update();
}

void AppTabButton::setDone(bool done) {
    if (done == m_done) return;
    m_done = done;
    updateGeometry();
    update();
}

int AppTabButton::doneMarkWidth() const {
    if (!m_done) return 0;
    const double scale = KitTextScale::of(this);
    // The gap and the icon grow with the text, so the mark keeps its proportion to the label.
    return int(std::lround((kDoneGap + kDoneIcon) * scale));
}

// Made on first use and hidden at once, so asking for the badge doesn't change the tab's width.
AppBadge* AppTabButton::countBadge() {
    if (!m_badge) {
        m_badge = new AppBadge(QString(), BadgeTone::primary, std::nullopt, this);
        m_badge->setObjectName(QStringLiteral("app_tab_count_%1").arg(m_index));
        m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);  // a tap on the count is a tap on the tab
        m_badge->hide();
    }
    return m_badge;
}

void AppTabButton::setCount(int count) {
    AppBadge* badge = countBadge();
    // Past two digits the exact number tells nothing more.
    badge->setText(count > 99 ? QStringLiteral("99+") : count > 0 ? QString::number(count) : QString());
    badge->setVisible(count > 0);
    setAccessibleName(count > 0 ? m_label + QLatin1Char(' ') + badge->text() : m_label);
    updateGeometry();
    placeBadge();
    update();
}

// Asks whether the badge was hidden explicitly. isVisible() would be false until the whole window
// is shown, and the tab would be measured without its badge.
bool AppTabButton::badgeShown() const { return m_badge && !m_badge->isHidden(); }

int AppTabButton::contentWidth() const {
    // Rounded up: a label a fraction wider than its room would be painted cut ("Em…").
    const int label =
        std::min(int(std::ceil(QFontMetricsF(labelFont()).horizontalAdvance(shownText()))), m_labelCap);
    return label + doneMarkWidth() + (badgeShown() ? kBadgeGap + m_badge->sizeHint().width() : 0);
}

QSize AppTabButton::sizeHint() const { return {contentWidth() + 2 * m_style.labelInset, m_tabHeight}; }

void AppTabButton::resizeEvent(QResizeEvent* e) {
    QAbstractButton::resizeEvent(e);
    placeBadge();
}

// Puts the badge at the end of the centred content. In a tab 120 wide with an inset of 16, content
// of 60 starts at 30, so a badge of 20 lands at 70. In a tight tab it is held inside the end inset
// instead.
void AppTabButton::placeBadge() {
    if (!badgeShown()) return;
    const QSize b = m_badge->sizeHint();
    // Never wider than the tab leaves it: the badge cuts its own text.
    const int room = std::max(0, width() - 2 * m_style.labelInset);
    const int w = std::min(b.width(), room);
    const int left = std::max(m_style.labelInset, (width() - contentWidth()) / 2);
    const int x = std::min(left + contentWidth() - b.width(), width() - m_style.labelInset - w);
    // Centred in the height above the space kept for the indicator, as the label is.
    const int y = (height() - m_style.indicatorSpace - b.height()) / 2;
    m_badge->setGeometry(std::max(0, x), y, w, b.height());
}

void AppTabButton::enterEvent(QEnterEvent* e) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(e);
}

void AppTabButton::leaveEvent(QEvent* e) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(e);
}

// With a badge, the label ends where the badge's geometry says, so placeBadge must have run for
// the current size. With a done mark, the mark's width is taken off the label's room first.
QRect AppTabButton::labelRect() const {
    QRect label = rect().adjusted(m_style.labelInset, 0, -m_style.labelInset, -m_style.indicatorSpace);
    if (badgeShown()) {
        // The label starts the centred pair and ends where the badge begins.
        label.setLeft(std::max(label.left(), (width() - contentWidth()) / 2));
        label.setRight(m_badge->geometry().left() - kBadgeGap);
    } else if (m_done) {
        label.setLeft(std::max(label.left(), (width() - contentWidth()) / 2));
        label.setWidth(std::max(0, std::min(label.width() - doneMarkWidth(), m_labelCap)));
    }
    return label;
}

QString AppTabButton::drawnText() const {
    if (!badgeShown() && !m_done) return shownText();
    const QRect label = labelRect();
    // Cut a second time to the room that is really there, which can be less than the cap when the
    // tab is narrower than its hint.
    return QFontMetrics(labelFont()).elidedText(m_label, Qt::ElideRight, std::min(label.width(), m_labelCap));
}

void AppTabButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Painted first, so the tint lies under the text, the mark and the indicator.
    if (const auto over = m_style.overlay(m_selected, isDown(), m_hovered, hasFocus())) p.fillRect(rect(), *over);
    p.setFont(labelFont());
    p.setPen(m_selected ? m_style.selectedColor : m_style.unselectedColor);
    QRect label = labelRect();
    const QString shown = drawnText();
    if (badgeShown()) {
        p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    } else if (m_done) {
        // The label, then the mark, centred together; the label is cut first.
        const int mark = doneMarkWidth();
        const int icon = std::max(1, int(std::lround(kDoneIcon * KitTextScale::of(this))));
        p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        // What the mark has beyond the icon is the gap: with text 50 wide, a mark of 20 and an
        // icon of 16, the icon starts 54 after the label's left edge.
        const int x = label.left() + QFontMetrics(labelFont()).horizontalAdvance(shown) + (mark - icon);
        const int y = (height() - m_style.indicatorSpace - icon) / 2;
        const QColor green = presentThemeColor().successText();
        p.drawPixmap(QRect(x, y, icon, icon), AppIcons::pixmap(AppIcon::checkCircle, green, icon, devicePixelRatioF()));
    } else {
        p.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }
    if (m_selected) {
        // Rounded on top, square below, along the bottom of the tab.
        const qreal t = m_style.indicatorThickness, r = m_style.indicatorRadius;
        const QRectF bar(0, height() - t, width(), t);
        QPainterPath path;
        path.moveTo(bar.bottomLeft());
        path.lineTo(bar.left(), bar.top() + r);
        // Qt counts angles counter-clockwise, so the negative sweep runs clockwise from the left
        // side up to the top edge.
        path.arcTo(QRectF(bar.left(), bar.top(), 2 * r, 2 * r), 180, -90);
        path.lineTo(bar.right() - r, bar.top());
        path.arcTo(QRectF(bar.right() - 2 * r, bar.top(), 2 * r, 2 * r), 90, -90);
        path.lineTo(bar.bottomRight());
        path.closeSubpath();
        p.fillPath(path, m_style.indicatorColor);
    }
}

AppTabStrip::AppTabStrip(QStringList labels, int index, std::function<void(int)> onTap, bool divider, QMargins inset,
                         TimeSource time, QWidget* parent)
    : QWidget(parent),
      m_labels(std::move(labels)),
      m_index(index),
      m_onTap(std::move(onTap)),
      m_divider(divider),
      m_time(std::move(time)) {
    setObjectName(QStringLiteral("app_tab_strip"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 1);  // the divider's line stays clear of the row
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("app_tab_strip_scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    m_row = new QWidget;
    auto* row = new QHBoxLayout(m_row);
    m_inset = inset;
    row->setContentsMargins(inset);
    row->setSpacing(0);
    for (int i = 0; i < m_labels.size(); ++i) {
        auto* tab = new AppTabButton(m_labels.at(i), i, m_row);
        connect(tab, &QAbstractButton::clicked, this, [this, tab, i] {
            // The button is checkable, so the click has already flipped its checked state; this
            // puts it back before the caller hears of the tap.
            tab->setSelectedTab(i == m_index);  // a tap never changes the look by itself
            if (m_onTap) m_onTap(i);
        });
        m_tabs.append(tab);
        row->addWidget(tab);
    }
    // Keeps the tabs together at the start when the row is wider than they need.
    row->addStretch(1);
    m_scroll->setWidget(m_row);
    box->addWidget(m_scroll);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Created up front so that reveal can stop the current animation without asking whether there
    // is one.
    m_scrollAnim = std::make_unique<KitAnimation>(m_time, kRevealMs);
    restyle();
    // The first tab is in view from the start; a later one is jumped to, without animation.
    if (m_index > 0) scheduleReveal(0);
}

AppTabStrip::~AppTabStrip() = default;

// Brings the tabs and the strip's height in line with the current theme and text scale; the tabs
// don't pick up either change on their own.
void AppTabStrip::restyle() {
    const AppTabStyle s = styleOf(this);
    const int h = tabHeightFor(s.labelPointSize, KitTextScale::of(this));
    for (int i = 0; i < m_tabs.size(); ++i) {
        m_tabs.at(i)->setTabStyle(s, h);
        m_tabs.at(i)->setSelectedTab(i == m_index);
    }
    setFixedHeight(h + 2);
    update();
}

QSize AppTabStrip::sizeHint() const { return {m_row->sizeHint().width(), height(this)}; }

// The share is a part of the strip's width that one tab may take, insets included. At 0 no caps
// are worked out and those set before stay.
void AppTabStrip::setTabShare(qreal share) {
    m_share = std::clamp<qreal>(share, 0, 1);
    applyShare();
}

void AppTabStrip::setDone(int i, bool done) {
    if (AppTabButton* t = tab(i)) t->setDone(done);
    // A mark takes its width from the label's cap, so the caps are worked out again.
    applyShare();
}

void AppTabStrip::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    applyShare();
}

void AppTabStrip::applyShare() {
    if (m_share <= 0) return;
    const AppTabStyle s = styleOf(this);
    const int tabRoom = int(m_share * width());
    // With a share of 0.5 and a strip 300 wide, a tab may take 150; insets of 16 leave 118 for the
    // label, and a mark of 20 leaves 98.
    for (AppTabButton* t : std::as_const(m_tabs)) t->setLabelCap(tabRoom - 2 * s.labelInset - t->doneMarkWidth());
    if (QLayout* l = m_row->layout()) l->invalidate();
}

// Null for an index outside the tabs, which setDone, setCount, countBadge and reveal all check.
AppTabButton* AppTabStrip::tab(int i) const { return i >= 0 && i < m_tabs.size() ? m_tabs.at(i) : nullptr; }

void AppTabStrip::setCount(int i, int count) {
    if (AppTabButton* t = tab(i)) t->setCount(count);
    if (QLayout* l = m_row->layout()) l->invalidate();
}

AppBadge* AppTabStrip::countBadge(int i) const {
    AppTabButton* t = tab(i);
    return t ? t->countBadge() : nullptr;
}

int AppTabStrip::scrollOffset() const { return m_scroll->horizontalScrollBar()->value(); }

// An index outside the tabs leaves none selected, and the reveal that follows then does nothing.
void AppTabStrip::setIndex(int index) {
    if (index == m_index) return;
    m_index = index;
    for (int i = 0; i < m_tabs.size(); ++i) m_tabs.at(i)->setSelectedTab(i == m_index);
    scheduleReveal(kRevealMs);
}

void AppTabStrip::scheduleReveal(qint64 durationMs) {
    // Several requests before the event loop runs become one: the first timer reveals with the
    // latest duration and clears the flag, and the others find it cleared. A hidden strip keeps
    // the flag until it is shown.
    m_revealPending = true;
    m_pendingMs = durationMs;
    // After the tabs have their sizes; a strip deleted first never runs it.
    QTimer::singleShot(0, this, [this] {
        if (m_revealPending && isVisible()) reveal(m_pendingMs);
    });
}

void AppTabStrip::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Picks up a reveal that was asked for while the strip was hidden, with its duration.
    if (m_revealPending) scheduleReveal(m_pendingMs);
}

void AppTabStrip::reveal(qint64 durationMs) {
    m_revealPending = false;
    AppTabButton* t = tab(m_index);
    if (!t) return;
    // Applies layout changes still waiting, so the positions read below are the current ones.
    if (QLayout* l = m_row->layout()) l->activate();
    QScrollBar* bar = m_scroll->horizontalScrollBar();
    const int view = m_scroll->viewport()->width();
    // Centres the tab where the range allows: a tab centred at 250 in a view of 300 asks for an
    // offset of 100.
    const int centre = t->geometry().center().x() - view / 2;
    int target = std::clamp(centre, bar->minimum(), bar->maximum());
    if (m_share > 0 && !m_tabs.isEmpty()) {
        // Few, long tabs: the row starts at a tab's edge, so the first one in
        // view is never cut (a stray "uthenticator"), with the selected one
        // whole; past the last tab the row gets room to scroll that far.
        const QRect at = t->geometry();
        // The furthest scroll without added room. If the last tab ends at 520, with an end inset
        // of 10 and a view of 300, it is 230.
        const int natural = std::max(0, m_tabs.last()->geometry().right() + 1 + m_inset.right() - view);
        std::optional<int> best;
        for (int j = 0; j < m_tabs.size(); ++j) {
            const int edge = j == 0 ? 0 : m_tabs.at(j)->geometry().left();
            // Keeps only edges that show the selected tab whole: for a tab from 300 to 420 in a
            // view of 300, those between 120 and 300. A tab wider than the view has none, and the
            // centred target stands.
            if (edge < at.right() + 1 - view || edge > at.left()) continue;
            // The edge nearest to the centred position wins; on a tie the earlier tab stays.
            if (!best || std::abs(edge - target) < std::abs(*best - target)) best = edge;
        }
        if (best) {
            // If the chosen edge is 280 and the natural end 230, the row needs 50 more pixels at
            // its end; an edge within reach takes the added room away again.
            const int tail = std::max(0, *best - natural);
            if (tail != m_tail) {
                m_tail = tail;
                m_row->layout()->setContentsMargins(m_inset + QMargins(0, 0, tail, 0));
                m_row->layout()->activate();
                // Resized at once rather than on a later layout pass, because the scroll bar's
                // range has to include the new room before the target is clamped to it.
                m_row->resize(std::max(m_scroll->viewport()->width(), m_row->sizeHint().width()), m_row->height());
            }
            target = std::clamp(*best, bar->minimum(), bar->maximum());
        }
    }
    const int from = bar->value();
    // Stopped before the bar is moved, or an earlier reveal would go on pulling it towards the old
    // tab.
    m_scrollAnim->stop();
    // Jumps when no time is given, when motion is reduced or when the row is already there.
    if (durationMs <= 0 || KitMotion::reduced().get() || from == target) {
        bar->setValue(target);
        return;
    }
    // The animation's callback checks this pointer, so it doesn't touch a scroll bar that has been
    // deleted.
    QPointer<QScrollBar> guard(bar);
    m_scrollAnim = std::make_unique<KitAnimation>(m_time, durationMs, [guard, from, target](double t) {
        if (!guard) return;
        // Fast at first and slow at the end: going from 0 to 200, half the time already gives
        // 0.875 of the way, or 175.
        const double eased = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
        guard->setValue(int(std::lround(from + (target - from) * eased)));
    });
    m_scrollAnim->animateTo(1.0);
}

void AppTabStrip::paintEvent(QPaintEvent*) {
    if (!m_divider) return;
    QPainter p(this);
    // Drawn over the strip's full size, so the line stays put at the bottom while the tabs scroll
    // above it.
    AppTabDividerPainter(styleOf(this).dividerColor).paint(p, size());
}

}  // namespace zk
