/*
 * Stacks a scroll view, a floating tab header, an optional pill and a pull band as siblings in one
 * widget without a layout, and places them by hand whenever the scroll offset, the sizes, the pull
 * progress or the feed's sub tabs change. Mouse events caught by an event filter become either
 * scroll values or pull calls on the controller. The controller's progress and phase come back
 * through change listeners, which repaint the band and shift the other layers. The layers must all
 * exist before the first placement, so the constructor builds them first and wires the signals
 * afterwards.
 */
#include "features/home/pages/ui/dashboard_view.h"
#include "widgets/ui/text_scale.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/home/pages/dashboard_controller.h"
#include "layout/home_page_ports.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_tab_strip.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zk {

namespace dashboard_view_detail {

// Count badges: the number below 100, "99+" from 100 on.
QString countText(int n) { return n >= 100 ? QStringLiteral("99+") : QString::number(n); }

// The pinned header's box: the page colour, the divider under the strip when asked.
class TabsHeader : public QWidget {
public:
    // No automatic background is needed, as paintEvent fills the whole rectangle itself.
    explicit TabsHeader(QWidget* parent) : QWidget(parent) { setAutoFillBackground(false); }
    void setDivider(bool on) {
        m_divider = on;
        update();
    }
    bool divider() const { return m_divider; }

protected:
    // The fill must cover everything: the content scrolls underneath this widget and would
    // otherwise show through between the tabs. The colour is read on each paint, so a repaint
    // picks up the present theme.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), presentThemeColor().surface());
        if (m_divider) AppTabDividerPainter::of(this).paint(p, QSizeF(size()));
    }

private:
    bool m_divider = true;
};

}  // namespace dashboard_view_detail

// Both the controller and parts are kept as references, and parts is read again long after
// construction (release() calls its recentPanel), so both must outlive the view.
DashboardView::DashboardView(DashboardController& controller, const HomePageParts& parts, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(parts) {
    using namespace dashboard_view_detail;
    setObjectName(QStringLiteral("dashboard_view"));
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildHeader());

    // This widget has no layout on purpose: layoutLayers() overlaps its children and pushes the
    // scroll view partly out of it, which a layout would undo. Its resize therefore has to be
    // caught by the event filter.
    m_stack = new QWidget;
    m_stack->installEventFilter(this);
    outer->addWidget(m_stack, 1);

    m_scroll = new QScrollArea(m_stack);
    m_scroll->setObjectName(QStringLiteral("dashboard_scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_scroll->setWidget(m_content);
    m_scroll->viewport()->installEventFilter(this);
    m_content->installEventFilter(this);

    if (m_parts.favourites) {
        auto* favBox = new QWidget;
        auto* favLayout = new QVBoxLayout(favBox);
        favLayout->setContentsMargins(0, 0, 0, 0);
        favLayout->addWidget(m_parts.favourites(favBox));
        AppPageFrame::sliver(favBox, [favLayout](QMargins m) { favLayout->setContentsMargins(m); }, 0);
        m_column->addWidget(favBox);
    }

    // The pinned header floats over the scroll view; this keeps its place.
    m_placeholder = new QWidget;
    // The same height as layoutLayers() gives the floating header. If the two differed, the header
    // would cover the first feed section or leave a gap above it.
    m_placeholder->setFixedHeight(AppTabStrip::height(this));
    m_column->addWidget(m_placeholder);
    m_placeholder->installEventFilter(this);
    // buildTabs() casts m_tabs back to TabsHeader without a check, so it must stay this type.
    m_tabs = new TabsHeader(m_stack);
    m_tabs->setObjectName(QStringLiteral("dashboard_tabs"));
    auto* tabsRow = new QHBoxLayout(m_tabs);
    tabsRow->setContentsMargins(0, 0, 4, 0);
    tabsRow->setSpacing(0);
    auto* compose = new QToolButton;
    compose->setObjectName(QStringLiteral("news_compose"));
    compose->setAutoRaise(true);
    compose->setToolTip(zk::tr(QStringLiteral("news_compose")));
    compose->setAccessibleName(zk::tr(QStringLiteral("news_compose")));
    compose->setIcon(AppIcons::icon(AppIcon::editNote, presentThemeColor().primary()));
    compose->setCursor(Qt::PointingHandCursor);
    connect(compose, &QToolButton::clicked, this, [this] { m_controller.openCompose(); });
    // The strip gets a container of its own because buildTabs() throws away every direct child of
    // it; the compose button sits outside and survives.
    m_tabsBody = new QWidget;
    auto* bodyLayout = new QHBoxLayout(m_tabsBody);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    tabsRow->addWidget(m_tabsBody, 1, Qt::AlignBottom);
    tabsRow->addWidget(compose, 0, Qt::AlignVCenter);

    NewsFeedSource* feed = controller.feed();
    if (feed && m_parts.feedSections) {
        auto* feedBox = new QWidget;
        auto* feedLayout = new QVBoxLayout(feedBox);
        feedLayout->setContentsMargins(0, 0, 0, 0);
        feedLayout->addWidget(m_parts.feedSections(feedBox, *feed));
        AppPageFrame::sliver(feedBox, [feedLayout](QMargins m) { feedLayout->setContentsMargins(m); }, 0);
        m_column->addWidget(feedBox);
    }
    m_column->addStretch(1);
    // The page always scrolls, even when its content is shorter than the view.
    m_content->setMinimumHeight(0);

    if (feed && m_parts.pendingPill) {
        m_pill = m_parts.pendingPill(m_stack, *feed);
        // layoutLayers() positions the pill in m_stack's coordinates, so it has to be a child of
        // m_stack whatever parent the builder gave it. The builder may also return null.
        if (m_pill) m_pill->setParent(m_stack);
    }
    // Built after the scroll view, the placeholder and the header: eventFilter() takes a non-null
    // m_band as the sign that everything layoutLayers() dereferences exists.
    m_band = buildBand();

    if (feed) {
        const auto rebuild = [this](const auto&) { buildTabs(); };
        feed->tops().changes(this, rebuild);
        feed->topIndex().changes(this, rebuild);
        // Sub tabs affect more than the strip's divider: they also move the pill down by one row,
        // hence the extra placement.
        feed->subs().changes(this, [this](const auto&) {
            buildTabs();
            layoutLayers();
        });
        feed->scrollToTop().changes(this, [this](int) { scrollToTop(); });
    }
    buildTabs();

    controller.pullProgress().changes(this, [this](double) { applyPull(); });
    controller.pullPhase().changes(this, [this](PullPhase) { applyPull(); });

    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Runs for every change of the offset, whether from a drag, the scroll-to-top animation or the
    // restored offset, so the header follows and the controller hears of each one.
    connect(bar, &QScrollBar::valueChanged, this, [this] {
        layoutLayers();
        reportScroll();
    });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { layoutLayers(); });

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, page, this));
    // Gives the band its first icon and text, hides it while the progress is 0 and places all
    // layers once.
    applyPull();
}

DashboardView::~DashboardView() = default;

QWidget* DashboardView::buildHeader() {
    if (m_parts.header) return m_parts.header(nullptr);
    // Without the home header part: the search box and nothing else.
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("dashboard_header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 8, 16, 8);
    // With no search box either, the header collapses to zero height instead of leaving its 8
    // pixel margins as an empty bar.
    if (m_parts.searchBox) row->addWidget(m_parts.searchBox(header), 1);
    else header->setFixedHeight(0);
    return header;
}

QWidget* DashboardView::buildBand() {
    auto* band = new QWidget(m_stack);
    band->setObjectName(QStringLiteral("dashboard_pull_band"));
    auto* column = new QVBoxLayout(band);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Together with the stretch at the end this keeps the icon and text vertically centred while
    // the band grows.
    column->addStretch(1);
    m_bandIcon = new QLabel;
    m_bandIcon->setAlignment(Qt::AlignCenter);
    m_bandText = new QLabel;
    m_bandText->setObjectName(QStringLiteral("dashboard_pull_text"));
    m_bandText->setTextFormat(Qt::PlainText);
    m_bandText->setAlignment(Qt::AlignCenter);
    m_bandText->setProperty("textRole", QStringLiteral("muted"));
    QFont f = m_bandText->font();
    f.setPointSizeF(KitTextScale::points(12));
    m_bandText->setFont(f);
    column->addWidget(m_bandIcon);
    column->addWidget(m_bandText);
    column->addStretch(1);
    band->hide();
    return band;
}

// Replaces the strip instead of updating it, so it can run on any change of the tabs or the
// selection. Without a feed it shows a single "news" tab whose selection does nothing.
void DashboardView::buildTabs() {
    using namespace dashboard_view_detail;
    auto* header = static_cast<TabsHeader*>(m_tabs);
    for (QWidget* old : m_tabsBody->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        // Deferred deletion matters because a click in the old strip calls selectTop(), which may
        // change the index and land here while that strip's handler is still running. Hiding it
        // first takes it out of the layout's space at once.
        old->deleteLater();
    }
    NewsFeedSource* feed = m_controller.feed();
    AppTabStrip* strip = nullptr;
    if (!feed) {
        strip = new AppTabStrip({zk::tr(QStringLiteral("news"))}, 0, [](int) {}, false);
        header->setDivider(true);
    } else {
        QStringList labels;
        for (const NewsFeedTab& t : feed->tops().get()) labels << (t.translate ? zk::tr(t.label) : t.label);
        // The strip keeps the raw feed pointer, so the feed must live as long as the strip.
        strip = new AppTabStrip(labels, feed->topIndex().get(), [feed](int i) { feed->selectTop(i); }, false);
        strip->setObjectName(QStringLiteral("news-tops"));
        // With sub tabs present the header draws no divider of its own.
        header->setDivider(feed->subs().get().isEmpty());
    }
    m_tabsBody->layout()->addWidget(strip);
}

int DashboardView::bandHeight() const {
    // Rounded to whole pixels: with an arm distance of 80, a progress of 0.33 gives 26.4 and so
    // 26. The progress isn't clamped here, unlike the opacities in applyPull().
    return int(std::lround(m_controller.pullProgress().get() * DashboardController::kPullArm));
}

void DashboardView::applyPull() {
    const PullPhase phase = m_controller.pullPhase().get();
    const double progress = m_controller.pullProgress().get();
    // Loading keeps the armed look, so the icon and text don't flip back after the release.
    const bool armed = phase == PullPhase::armed || phase == PullPhase::loading;
    const ThemeColor& theme = presentThemeColor();
    QColor tint = theme.primary();
    tint.setAlphaF(std::clamp(progress, 0.0, 1.0));
    m_bandIcon->setPixmap(
        AppIcons::pixmap(armed ? AppIcon::apps : AppIcon::arrowDownward, tint, 16, devicePixelRatioF()));
    m_bandText->setText(zk::tr(armed ? QStringLiteral("recent_release") : QStringLiteral("recent_pull")));
    QColor text = theme.soft();
    // Multiplies the theme colour's own opacity instead of replacing it: a colour at 0.6 with
    // progress 0.5 is drawn at 0.3. The clamp keeps the factor within 0 to 1.
    text.setAlphaF(text.alphaF() * std::clamp(progress, 0.0, 1.0));
    QPalette pal = m_bandText->palette();
    pal.setColor(QPalette::WindowText, text);
    m_bandText->setPalette(pal);
    m_band->setVisible(bandHeight() > 0);
    layoutLayers();
}

void DashboardView::layoutLayers() {
    const int w = m_stack->width();
    const int h = m_stack->height();
    const int band = bandHeight();
    m_band->setGeometry(0, 0, w, band);
    // The content moves down by the band; the stack clips what falls off.
    m_scroll->setGeometry(0, band, w, h);
    const int tabH = AppTabStrip::height(this);
    // Where the placeholder now appears in the viewport. With the placeholder at 200, an offset of
    // 150 gives 50 and the header moves with the content; an offset of 260 gives -60, which the
    // maximum below turns into 0, so the header stays pinned at the top.
    const int placeY = m_placeholder->mapTo(m_content, QPoint(0, 0)).y() - m_scroll->verticalScrollBar()->value();
    const double inset = AppPageFrame::sideInset(this, w, 0);
    m_tabs->setGeometry(int(inset), band + std::max(0, placeY), std::max(0, w - 2 * int(inset)), tabH);
    m_tabs->raise();
    if (m_pill) {
        NewsFeedSource* feed = m_controller.feed();
        // Leaves room for two strips when there are sub tabs. With a strip height of 40 and no
        // band, the pill starts at 48 or at 88.
        const int rows = feed && !feed->subs().get().isEmpty() ? 2 : 1;
        m_pill->setGeometry(0, band + tabH * rows + 8, w, m_pill->sizeHint().height());
        m_pill->raise();
    }
    // Raised last, so the stacking from bottom to top is content, header, pill, band.
    m_band->raise();
}

void DashboardView::reportScroll() {
    QScrollBar* bar = m_scroll->verticalScrollBar();
    m_controller.onScroll(Qt::Vertical, 0, bar->value(), bar->maximum());
}

void DashboardView::scrollToTop() {
    // A hidden page keeps its offset.
    if (!isVisible()) return;
    if (!m_toTop) {
        m_toTop = new QPropertyAnimation(m_scroll->verticalScrollBar(), "value", this);
        m_toTop->setEasingCurve(QEasingCurve::OutCubic);
        m_toTop->setDuration(kScrollTopMs);
    }
    // The animation object is reused, so a call during a running scroll stops it and starts again
    // from the offset reached so far.
    m_toTop->stop();
    m_toTop->setStartValue(m_scroll->verticalScrollBar()->value());
    m_toTop->setEndValue(0);
    m_toTop->start();
}

void DashboardView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_restored) return;
    m_restored = true;
    // The offset the feed kept from its last view, read once.
    if (NewsFeedSource* feed = m_controller.feed()) {
        const int offset = int(feed->savedOffset());
        QScrollBar* bar = m_scroll->verticalScrollBar();
        connect(bar, &QScrollBar::rangeChanged, this, [bar, offset, this](int, int max) {
            if (!m_restored || offset <= 0 || bar->value() != 0 || max < offset) return;
            bar->setValue(offset);
        });
        // The scroll bar clamps this to its present range, so it reaches the full offset only if
        // the content is already tall enough.
        bar->setValue(offset);
    }
}

void DashboardView::release() {
    if (m_pulling) {
        m_pulling = false;
        if (m_controller.pullRelease()) {
            // The panel may close after this view is gone, so the callback checks a guarded
            // pointer before touching the controller.
            QPointer<DashboardView> self = this;
            const auto closed = [self] {
                if (self) self->m_controller.recentClosed();
            };
            if (m_parts.recentPanel) m_parts.recentPanel(this, closed);
            else closed();
        }
    }
    m_pressed = false;
    m_dragging = false;
}

bool DashboardView::eventFilter(QObject* watched, QEvent* event) {
    if (!m_scroll || !m_band) return QWidget::eventFilter(watched, event);  // still being built
    if (watched == m_stack && event->type() == QEvent::Resize) {
        layoutLayers();
        return false;
    }
    // The pinned header follows its place in the content as sections above it change.
    if ((watched == m_placeholder && event->type() == QEvent::Move) ||
        (watched == m_content && event->type() == QEvent::Resize)) {
        layoutLayers();
        return false;
    }
    // Both widgets are watched because a press can reach either the viewport or the content in it.
    // A child that accepts the press keeps it, so buttons in the sections still work.
    if (watched != m_scroll->viewport() && watched != m_content) return QWidget::eventFilter(watched, event);
    QScrollBar* bar = m_scroll->verticalScrollBar();
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton) break;
            m_pressed = true;
            m_dragging = false;
            // Global coordinates are needed: the content moves under the pointer during a drag, so
            // local positions would shift with it.
            m_pressAt = e->globalPosition().toPoint();
            m_pressValue = bar->value();
            return true;
        }
        case QEvent::MouseMove: {
            if (!m_pressed) break;
            auto* e = static_cast<QMouseEvent*>(event);
            const int dy = e->globalPosition().toPoint().y() - m_pressAt.y();
            // Smaller movements are swallowed without scrolling: 3 pixels do nothing, while 4
            // start the drag.
            if (!m_dragging && std::abs(dy) < kDragSlop) return true;
            if (!m_dragging) {
                m_dragging = true;
                // A pull starts only when the page already sits at its top.
                if (dy > 0) m_pulling = m_controller.pullStart(m_pressValue == 0);
            }
            // While pulling, moving back above the press point only closes the band to 0; it
            // doesn't turn into scrolling. Otherwise the offset is counted from the press: pressed
            // at 300 and moved up by 50, it becomes 350.
            if (m_pulling) m_controller.pullMove(std::max(0, dy));
            else bar->setValue(m_pressValue - dy);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!m_pressed) break;
            release();
            return true;
        }
        default: break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zk
