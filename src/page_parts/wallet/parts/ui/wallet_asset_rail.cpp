/*
 * Shows one titled section per network in a column, with a rail of network cells beside it that
 * slides along so it stays in the viewport of the scroll area around the widget. On a scroll,
 * onScroll() places the rail and spy() picks the section being read, which setCurrent() highlights
 * and revealCell() brings into the rail's view. A click on a cell goes through jump(), which locks
 * the highlight to that network and animates the outer scroll bar; the lock holds until the
 * position changes by other means. Both paths share the title offsets cached in m_offsets, which
 * must be dropped whenever the layout may have moved a title.
 */
#include "page_parts/wallet/parts/ui/wallet_asset_rail.h"

#include "page_parts/wallet/parts/ui/crypto_icon.h"
#include "themes/themes.h"
#include "widgets/kit_animation.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_tool_tip.h"
#include "widgets/ui/text_scale.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zk {

namespace wallet_asset_rail_detail {

constexpr int kCellSideSpace = 7;
constexpr qreal kNamePoints = 10;
constexpr int kCellTopSpace = 10;
constexpr int kBorder = 3;

// The first clock found wins: the one passed in, then the kit's port, then the system's.
TimeSource timeOf(const std::optional<TimeSource>& given) {
    if (given) return *given;
    if (const TimeSource* kit = kitPort(kitPorts().time)) return *kit;
    return TimeSource::system();
}

// One network of the rail: a button that shows as selected, never toggles by itself.
class Cell : public QAbstractButton {
public:
    Cell(const WalletNetwork& network, QWidget* parent = nullptr) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("wallet_rail_") + network.key);
        setCheckable(true);
        const QString name = network.name.isEmpty() ? network.key : network.name;
        setAccessibleName(name);
        setCursor(Qt::PointingHandCursor);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(kCellSideSpace, kCellTopSpace, kCellSideSpace, kCellTopSpace);
        col->setSpacing(4);
        col->addWidget(new ChainIcon(network.family, network, 24), 0, Qt::AlignHCenter);
        m_name = new QLabel;
        m_name->setObjectName(QStringLiteral("wallet_rail_name_") + network.key);
        m_name->setTextFormat(Qt::PlainText);
        m_name->setAlignment(Qt::AlignCenter);
        // Small enough for a network's usual name to fit the narrow cell; a longer one gives up a
        // little more size before it is cut.
        QFont f = m_name->font();
        f.setPointSizeF(KitTextScale::points(kNamePoints));
        const int room = WalletAssetRail::kRailWidth - 2 * kCellSideSpace;
        // The size drops in half-point steps, measured before the text scale: a wide name goes
        // from 10 to 9.5 and so on, and the loop ends once 8 has been set. What is still too wide
        // then gets an ellipsis, with the full name in the tooltip.
        for (qreal points = kNamePoints; points > 8 && QFontMetrics(f).horizontalAdvance(name) > room; points -= 0.5)
            f.setPointSizeF(KitTextScale::points(points - 0.5));
        m_name->setFont(f);
        m_name->setText(QFontMetrics(f).elidedText(name, Qt::ElideRight, room));
        setPlainToolTip(m_name, name);
        m_name->setFixedWidth(room);
        col->addWidget(m_name, 0, Qt::AlignHCenter);
        setSelected(false);
    }

    void setSelected(bool on) {
        setChecked(on);
        const ThemeColor& tc = presentThemeColor();
        QPalette p = m_name->palette();
        p.setColor(QPalette::WindowText, on ? tc.primary() : tc.muted());
        m_name->setPalette(p);
        update();
    }

protected:
    // A click on a checkable button calls this to flip its state. Left empty, the click only emits
    // clicked(), and the check mark changes through setSelected() alone, so the rail decides which
    // cell is lit.
    void nextCheckState() override {}
    // An unselected cell paints nothing of its own, so the background shows through.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (!isChecked()) return;
        const ThemeColor& tc = presentThemeColor();
        p.fillRect(rect(), tc.fieldFill());
        p.fillRect(QRect(0, 0, kBorder, height()), tc.primary());
    }

private:
    QLabel* m_name = nullptr;
};

}  // namespace wallet_asset_rail_detail

// The sections and the builder are moved out of args here, while args.memory stays intact and is
// read further down, after build() has made the cells it selects.
WalletAssetRail::WalletAssetRail(WalletAssetRailArgs args, QWidget* parent)
    : QWidget(parent),
      m_sections(std::move(args.sections)),
      m_builder(std::move(args.sectionBuilder)),
      m_pinnedTop(std::max(0, args.pinnedTop)),
      m_bottomGap(std::max(0, args.bottomGap)),
      m_frameMax(std::max(0, args.frameMax)),
      m_time(wallet_asset_rail_detail::timeOf(args.time)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kRailWidth + kGap, 0, kEndGap, 0);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("wallet_all_assets"));
    m_contentCol = new QVBoxLayout(m_content);
    m_contentCol->setContentsMargins(0, 0, 0, 0);
    m_contentCol->setSpacing(0);
    row->addWidget(m_content);

    // The rail is a child outside the row layout, whose left margin merely keeps its space free;
    // place() sets its geometry by hand.
    m_rail = new QScrollArea(this);
    m_rail->setObjectName(QStringLiteral("wallet_all_rail"));
    m_rail->setFrameShape(QFrame::NoFrame);
    m_rail->setWidgetResizable(true);
    m_rail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rail->viewport()->setAutoFillBackground(false);
    m_cellColumn = new QWidget;
    m_cellCol = new QVBoxLayout(m_cellColumn);
    m_cellCol->setContentsMargins(0, 0, 0, 0);
    m_cellCol->setSpacing(0);
    m_rail->setWidget(m_cellColumn);

    // Setting the bar's value emits valueChanged at once, so onScroll() runs inside this call.
    // m_driving tells it that the motion is the jump's own and not the user's. From 100 to 300, t
    // = 0.5 gives 200.
    m_jump = std::make_unique<KitAnimation>(m_time, kJumpMs, [this](double t) {
        if (!m_outer) return;
        m_driving = true;
        m_outer->verticalScrollBar()->setValue(int(std::lround(m_jumpFrom + (m_jumpTo - m_jumpFrom) * t)));
        m_driving = false;
    });
    m_reveal = std::make_unique<KitAnimation>(m_time, kRevealMs, [this](double t) {
        m_rail->verticalScrollBar()->setValue(int(std::lround(m_revealFrom + (m_revealTo - m_revealFrom) * t)));
    });

    build();
    // A rebuilt home's rail picks up where the old one was.
    const WalletRailMemory& memory = args.memory;
    for (int i = 0; i < m_sections.size(); ++i)
        if (m_sections[i].key == memory.current) setCurrent(i);
    // The lock comes back only if its network is still among the sections; otherwise the highlight
    // follows the scroll position.
    for (const WalletNetwork& n : std::as_const(m_sections))
        if (n.key == memory.lock) {
            m_lockKey = memory.lock;
            m_lockPixels = memory.lockPixels;
        }
    if (m_sections.isEmpty()) setCurrent(0);
}

// The animation callbacks use this object's members, so both animations go before anything they
// touch.
WalletAssetRail::~WalletAssetRail() {
    m_jump.reset();
    m_reveal.reset();
}

QString WalletAssetRail::currentKey() const {
    return m_current >= 0 && m_current < m_sections.size() ? m_sections[m_current].key : QString();
}

WalletRailMemory WalletAssetRail::memory() const {
    // A page rebuilt during a jump stands where the jump was going.
    return {currentKey(), m_lockKey.value_or(QString()), m_animating ? std::optional<int>(m_jumpTo) : m_lockPixels};
}

// Titles and cells are looked up by network key, so keys must be unique: of two equal ones, the
// maps would keep only the later widgets.
void WalletAssetRail::build() {
    namespace d = wallet_asset_rail_detail;
    m_offsets.reset();
    clearLayoutLater(m_contentCol);
    clearLayoutLater(m_cellCol);
    m_titles.clear();
    m_cells.clear();
    const ThemeColor& tc = presentThemeColor();
    for (int i = 0; i < m_sections.size(); ++i) {
        const WalletNetwork& n = m_sections[i];
        m_contentCol->addSpacing(i == 0 ? 0 : 16);
        auto* title = new QLabel;
        title->setObjectName(QStringLiteral("wallet_section_") + n.key);
        title->setTextFormat(Qt::PlainText);
        QFont f = title->font();
        f.setPointSizeF(KitTextScale::points(12));
        title->setFont(f);
        QPalette p = title->palette();
        p.setColor(QPalette::WindowText, tc.muted());
        title->setPalette(p);
        title->setText(n.name);
        // With the Ignored policy a long name cannot widen the column; the title takes whatever
        // width the layout gives it.
        title->setMinimumWidth(1);
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_contentCol->addWidget(title);
        m_contentCol->addSpacing(8);
        m_titles.insert(n.key, title);
        // The builder may return null, which leaves the section with its title alone.
        if (m_builder)
            if (QWidget* body = m_builder(i)) m_contentCol->addWidget(body);

        auto* cell = new d::Cell(n);
        // The captured index stays right because setSections() rebuilds the cells whenever the
        // list changes.
        connect(cell, &QAbstractButton::clicked, this, [this, i] { jump(i); });
        m_cellCol->addWidget(cell);
        m_cells.insert(n.key, cell);
    }
    m_cellCol->addStretch(1);
    m_contentCol->addSpacing(m_bottomGap);
    // The cells are lit directly, without setCurrent(), so a rebuild by itself queues no reveal.
    for (int i = 0; i < m_sections.size(); ++i)
        if (d::Cell* cell = m_cells.value(m_sections[i].key)) cell->setSelected(i == m_current);
    // The new titles have no final positions until the layout has run, so reading them waits for
    // the event loop.
    spySoon();
}

// Keeps the selection by key: the locked network first, else the one that was current. If that
// network is gone, the old index is cut to the new range: index 4 with three sections left becomes
// 2.
void WalletAssetRail::setSections(QList<WalletNetwork> sections, std::function<QWidget*(int)> builder) {
    const QString previous = currentKey();
    m_sections = std::move(sections);
    m_builder = std::move(builder);
    QSet<QString> keys;
    for (const WalletNetwork& n : std::as_const(m_sections)) keys.insert(n.key);
    // Dropping the lock also stops a jump still running towards the removed section.
    if (m_lockKey && !keys.contains(*m_lockKey)) unlock();
    const QString wanted = m_lockKey.value_or(previous);
    int index = -1;
    for (int i = 0; i < m_sections.size(); ++i)
        if (m_sections[i].key == wanted) index = i;
    if (index < 0) index = std::min(m_current, std::max(0, int(m_sections.size()) - 1));
    // Set before build(), which reads it to light the right cell.
    m_current = index;
    build();
    setCurrent(index);
    place();
}

// ParentChange reaches only the widget that was itself moved, so Show is used too, to catch an
// ancestor that was put into another scroll area. A LayoutRequest means that titles may shift.
bool WalletAssetRail::event(QEvent* e) {
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) attach();
    if (e->type() == QEvent::LayoutRequest) m_offsets.reset();
    return QWidget::event(e);
}

void WalletAssetRail::attach() {
    // The nearest scroll area that holds this widget in its content.
    QScrollArea* found = nullptr;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget() && area->widget()->isAncestorOf(this)) {
            found = area;
            break;
        }
    }
    // Returning for the same area keeps repeated Show events from connecting the signals twice.
    if (found == m_outer) return;
    if (m_outer) {
        disconnect(m_outer->verticalScrollBar(), nullptr, this, nullptr);
        if (m_viewport) m_viewport->removeEventFilter(this);
        m_viewport = nullptr;
    }
    m_outer = found;
    m_offsets.reset();
    if (!m_outer) return;
    connect(m_outer->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScroll(); });
    // A new range means the content or the viewport changed height, so the cached offsets may be
    // stale.
    connect(m_outer->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        m_offsets.reset();
        place();
    });
    m_viewport = m_outer->viewport();
    m_viewport->installEventFilter(this);
    place();
    spySoon();
}

bool WalletAssetRail::eventFilter(QObject* watched, QEvent* e) {
    // The type first, and the viewport as the plain object it was: at teardown
    // events still come while the scroll area is half destroyed.
    if (e->type() == QEvent::Resize && m_viewport && watched == m_viewport.data()) {
        m_offsets.reset();
        place();
    }
    return QWidget::eventFilter(watched, e);
}

// With a width of 1000 and frameMax 800 the inset is 100: the left margin is 100 plus the rail and
// its gap, and the right one, when the content has room, comes to 100 plus kEndGap.
void WalletAssetRail::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The rail and sections sit in a centred frame at most frameMax wide.
    const int frame = std::min(width(), m_frameMax);
    const int inset = (width() - frame) / 2;
    const int inner = std::max(0, frame - kEndGap);
    const int contentWidth = std::max(0, inner - kRailWidth - kGap);
    const QMargins wanted(inset + kRailWidth + kGap, 0, std::max(0, width() - inset - kRailWidth - kGap - contentWidth), 0);
    // Setting margins invalidates the layout, so equal ones are skipped to spare a needless new
    // pass.
    if (layout()->contentsMargins() != wanted) layout()->setContentsMargins(wanted);
    m_offsets.reset();
    place();
}

int WalletAssetRail::outerPixels() const { return m_outer ? m_outer->verticalScrollBar()->value() : 0; }

QRect WalletAssetRail::railRect() const { return m_rail->isVisible() ? m_rail->geometry() : QRect(); }

// Works in this widget's coordinates, where viewportTop is how far its top has scrolled above the
// viewport's. Take a height of 2000, a viewport of 600, pinnedTop 50 and cells 400 high: at
// viewportTop 300 the rail sits at 350; at 1700 it stops at 1600, so its end meets the end of the
// content. Before the content reaches the header, it rests at 0.
void WalletAssetRail::place() {
    // Below the pinned header while the sections pass under it; pushed up by the end of the last one.
    const int frame = std::min(width(), m_frameMax);
    const int inset = (width() - frame) / 2;
    const int contentHeight = height();
    const int viewportHeight = m_outer ? m_outer->viewport()->height() : contentHeight;
    const int viewportTop = m_outer ? -mapTo(m_outer->viewport(), QPoint(0, 0)).y() : 0;
    // When the cells need more height than this, the rail is cut to the room and scrolls inside
    // itself.
    const int room = std::max(0, std::min(contentHeight, viewportHeight - m_pinnedTop));
    const int railHeight = std::min(room, m_cellColumn->sizeHint().height());
    const int top = std::max(0, std::min(viewportTop + m_pinnedTop, contentHeight - railHeight));
    if (railHeight <= 0 || m_sections.isEmpty()) {
        m_rail->hide();
        return;
    }
    m_rail->setGeometry(inset, top, kRailWidth, railHeight);
    m_rail->show();
    m_rail->raise();
}

// Gives, per section, the outer scroll value that puts its title right under the pinned header: a
// title at 500 with pinnedTop 50 gives 450. Without a scroll area, or while a title is not
// visible, there is no answer. The cache counts only for the same scroll maximum and viewport
// height.
std::optional<QList<double>> WalletAssetRail::sectionOffsets() {
    if (!m_outer || !m_outer->widget() || !isVisible()) return std::nullopt;
    QScrollBar* bar = m_outer->verticalScrollBar();
    const int viewport = m_outer->viewport()->height();
    if (m_offsets && m_offsetsMax == bar->maximum() && m_offsetsViewport == viewport) return m_offsets;
    QList<double> out;
    for (const WalletNetwork& n : std::as_const(m_sections)) {
        QLabel* title = m_titles.value(n.key);
        if (!title || !title->isVisible()) return std::nullopt;  // nothing cached
        out << double(title->mapTo(m_outer->widget(), QPoint(0, 0)).y() - m_pinnedTop);
    }
    m_offsets = out;
    m_offsetsMax = bar->maximum();
    m_offsetsViewport = viewport;
    return m_offsets;
}

// Several calls before the event loop runs collapse into one pass. The lock is tested when that
// pass runs, so a click made in between still holds its cell.
void WalletAssetRail::spySoon() {
    if (m_spyQueued) return;
    m_spyQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_spyQueued = false;
            place();
            if (!m_lockKey) spy();
        },
        Qt::QueuedConnection);
}

// Picks the last section whose title has reached the header. With offsets 0, 450 and 900, position
// 449 gives the first and 450 the second; if the bar ends at 800, position 800 gives the third.
// Content too short to scroll skips the end rule.
void WalletAssetRail::spy() {
    const std::optional<QList<double>> offsets = sectionOffsets();
    if (!m_outer || !offsets || offsets->isEmpty()) return;
    const QScrollBar* bar = m_outer->verticalScrollBar();
    const double pixels = bar->value();
    int i = 0;
    while (i + 1 < offsets->size() && (*offsets)[i + 1] <= pixels + 0.5) ++i;
    // At the very end the last section is the one read, even if its title never reaches the top.
    if (bar->maximum() > bar->minimum() && pixels >= bar->maximum() - 0.5) i = int(offsets->size()) - 1;
    setCurrent(i);
}

// The rail is placed on each scroll, locked or not. A lock survives the jump's own steps and a
// signal at the position where it was set; any other movement, also one during a jump, releases it
// and hands the highlight back to spy().
void WalletAssetRail::onScroll() {
    place();
    if (!m_outer) return;
    if (m_lockKey) {
        if (m_animating && m_driving) return;  // the jump's own motion
        if (!m_animating && m_lockPixels && std::abs(outerPixels() - *m_lockPixels) < 0.5) return;
        unlock();
    }
    spy();
}

// The key is cleared before the animation stops, so a jump's end callback running after that no
// longer matches and does nothing.
void WalletAssetRail::unlock() {
    m_lockKey.reset();
    m_animating = false;
    m_lockPixels.reset();
    m_jump->stop();
}

void WalletAssetRail::setCurrent(int index) {
    namespace d = wallet_asset_rail_detail;
    const bool changed = index != m_current;
    m_current = index;
    for (int i = 0; i < m_sections.size(); ++i)
        if (d::Cell* cell = m_cells.value(m_sections[i].key)) cell->setSelected(i == m_current);
    // Queued, so that revealCell() measures the cells after the current call, which may still be
    // building them, has finished.
    if (changed) QMetaObject::invokeMethod(this, [this] { revealCell(); }, Qt::QueuedConnection);
}

// The lock is taken before anything scrolls, so the clicked cell stays lit while other sections
// pass by, and also where the target cannot bring its title up to the header.
void WalletAssetRail::jump(int index) {
    if (index < 0 || index >= m_sections.size()) return;
    const std::optional<QList<double>> offsets = sectionOffsets();
    const QString key = m_sections[index].key;
    m_lockKey = key;
    setCurrent(index);
    // With no offsets to aim at, the cell is still selected and locked at the present position,
    // without scrolling.
    if (!m_outer || !offsets || index >= offsets->size()) {
        m_animating = false;
        m_lockPixels = m_outer ? std::optional<int>(outerPixels()) : std::nullopt;
        return;
    }
    QScrollBar* bar = m_outer->verticalScrollBar();
    // A late section may lie beyond the end of the bar: offset 900 with a maximum of 800 scrolls
    // to 800.
    const int target = int(std::lround(std::clamp((*offsets)[index], double(bar->minimum()), double(bar->maximum()))));
    // Already there: the lock is pinned to this position at once, with no animation to do it at
    // its end.
    if (std::abs(target - bar->value()) < 0.5) {
        m_animating = false;
        m_lockPixels = bar->value();
        return;
    }
    m_animating = true;
    m_lockPixels.reset();
    // Both ends are set before the animation is rewound and started, as its callback reads them at
    // each step.
    m_jumpFrom = bar->value();
    m_jumpTo = target;
    m_jump->setValue(0);
    // A click on another network changes m_lockKey, so the end of the earlier jump must not settle
    // the newer one; the guarded pointer covers a rail destroyed in the meantime.
    QPointer<WalletAssetRail> self(this);
    m_jump->animateTo(1, kJumpMs, KitAnimation::Curve::easeOut, [self, key] {
        if (!self || self->m_lockKey != key) return;
        self->m_animating = false;
        // The position actually reached is stored first, so that onScroll() places the rail and
        // then finds the lock still valid.
        self->m_lockPixels = self->outerPixels();
        self->onScroll();
    });
}

// Scrolls the rail by the least that shows the whole current cell, and not at all if it is in
// view. With the bar at 100 and a view of 200, a cell at 300 that is 60 high gives 160, and a cell
// at 40 gives 40.
void WalletAssetRail::revealCell() {
    namespace d = wallet_asset_rail_detail;
    if (m_current < 0 || m_current >= m_sections.size()) return;
    d::Cell* cell = m_cells.value(m_sections[m_current].key);
    if (!cell) return;
    QScrollBar* bar = m_rail->verticalScrollBar();
    const int dy = cell->y();
    const int view = m_rail->viewport()->height();
    int target = bar->value();
    if (dy < bar->value()) target = dy;
    else if (dy + cell->height() > bar->value() + view) target = dy + cell->height() - view;
    else return;
    m_revealFrom = bar->value();
    m_revealTo = std::clamp(target, bar->minimum(), bar->maximum());
    m_reveal->setValue(0);
    m_reveal->animateTo(1, kRevealMs, KitAnimation::Curve::easeOut);
}

}  // namespace zk
