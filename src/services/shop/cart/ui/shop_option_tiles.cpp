/*
 * Draws a titled group of option tiles and turns taps into proposed counts. ShopOptionTiles holds
 * the arguments, builds one ShopOptionTileView per option and pushes state into them through
 * refresh(); each view paints itself and blends its colours on a change. A tap, long press or
 * minus click goes to act(), which asks ShopTileRule for new counts and passes them to the owner's
 * onChanged. The group does not store those counts itself, so the display follows only when
 * setArgs() brings them back.
 */
#include "services/shop/cart/ui/shop_option_tiles.h"

#include "core/clock.h"
#include "core/translator.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/kit_animation.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zk {

namespace shop_option_tiles_detail {

constexpr int kRadius = 8;
constexpr int kPadY = 8;
constexpr int kPadX = 10;
constexpr int kPadXCounted = 26;
constexpr qint64 kMoveMs = 200;

// A clock supplied through the kit's ports goes first, so the tile animation can run on a time
// source other than the system's.
TimeSource timeNow() {
    if (const TimeSource* t = kitPort(kitPorts().time)) return *t;
    return TimeSource::system();
}

QFont sized(QFont f, int px, bool semibold) {
    f.setPixelSize(KitTextScale::pixels(px));
    f.setWeight(semibold ? QFont::DemiBold : QFont::Normal);
    return f;
}

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgba(theme_colors::lerp(a.rgba(), b.rgba(), std::clamp(t, 0.0, 1.0)));
}

// A tile reads as a button, selected while chosen.
class TileAccessible : public QAccessibleWidget {
public:
    explicit TileAccessible(ShopOptionTileView* w) : QAccessibleWidget(w, QAccessible::Button) {}
    // The tile paints its own texts, so Qt has no child label to read them from; name and
    // description come from the tile's data.
    QString text(QAccessible::Text t) const override {
        auto* tile = static_cast<ShopOptionTileView*>(widget());
        if (t == QAccessible::Name) return tile->data().label;
        if (t == QAccessible::Description) return tile->data().sub;
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        auto* tile = static_cast<ShopOptionTileView*>(widget());
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = tile->chosen();
        s.disabled = tile->greyed();
        return s;
    }
};

// Qt asks factories by meta-object class name, which includes the namespace. Null means this
// factory does not handle the object.
QAccessibleInterface* tileAccessible(const QString& key, QObject* object) {
    if (key == QLatin1String("zk::ShopOptionTileView"))
        if (auto* w = qobject_cast<ShopOptionTileView*>(object)) return new TileAccessible(w);
    return nullptr;
}

void installAccessible() {
    // A static local is initialised once, so the factory is installed with the first tile and
    // later tiles skip it.
    static const bool installed = [] {
        QAccessible::installFactory(&tileAccessible);
        return true;
    }();
    (void)installed;
}

// Places the tiles in rows of equal columns, 8 points apart.
class TileGrid : public QWidget {
public:
    using QWidget::QWidget;
    // The grid does no placing of its own. It reports its resize so that ShopOptionTiles::place()
    // can set the tile geometry from the width the outer layout gave it.
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (onResize) onResize();
    }
};

}  // namespace shop_option_tiles_detail

// ---- one tile

ShopOptionTileView::ShopOptionTileView(const ShopOptionTile& tile, const QString& keyPrefix, QWidget* parent)
    : TapTarget(parent), m_tile(tile) {
    namespace d = shop_option_tiles_detail;
    d::installAccessible();
    setObjectName(keyPrefix + QStringLiteral("tile-") + tile.id);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The value runs from 0 to 1 and carries no colour; each step only asks for a repaint, in
    // which fill() and border() read the value.
    m_move = std::make_unique<KitAnimation>(d::timeNow(), d::kMoveMs, [this](double) { update(); });
    m_minus = new QToolButton(this);
    m_minus->setObjectName(keyPrefix + QStringLiteral("minus-") + tile.id);
    m_minus->setAutoRaise(true);
    m_minus->setToolTip(zk::tr(QStringLiteral("shopp_qty_minus")));
    // The tile itself takes the focus, so Tab stops once per tile and not again on its minus.
    m_minus->setFocusPolicy(Qt::NoFocus);
    m_minus->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 4px; background: transparent; }"));
    m_minus->setIconSize(QSize(18, 18));
    m_minus->hide();
    m_countLabel = new QLabel(this);
    m_countLabel->setTextFormat(Qt::PlainText);
    m_countLabel->setObjectName(keyPrefix + QStringLiteral("count-") + tile.id);
    m_countLabel->setFont(d::sized(font(), 12, true));
    // Clicks on the count fall through to the tile beneath and act as taps.
    m_countLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_countLabel->hide();
    // Both ends of the blend start on the same look, so there are valid colours to paint and to
    // compare with before the first setState().
    m_to = m_from = target();
}

ShopOptionTileView::~ShopOptionTileView() = default;

void ShopOptionTileView::setTile(const ShopOptionTile& tile) {
    m_tile = tile;
    updateGeometry();
    update();
}

// Takes the whole visible state at once, so flags, corner widgets and colours change together.
// withSub is a property of the group, not of this tile: it reserves the second line even where
// this tile has no sub text.
void ShopOptionTileView::setState(int count, bool greyed, bool portions, bool minusActive, bool withSub, bool animate) {
    // Read before m_from and m_to are replaced. A change that arrives halfway through a blend then
    // continues from the colours now on screen instead of jumping.
    const QColor fillNow = fill(), borderNow = border();
    const bool lineChanged = withSub != m_withSub;
    m_count = std::max(0, count);
    m_greyed = greyed;
    m_portions = portions;
    m_withSub = withSub;
    setEnabled(!greyed);
    const bool counted = portions && chosen();
    m_minus->setVisible(counted);
    m_minus->setEnabled(minusActive);
    m_countLabel->setVisible(counted);
    m_countLabel->setText(QStringLiteral("×") + QString::number(m_count));
    const Look next = target();
    // Compared with the look being moved to, not the one on screen, so a refresh that changes
    // nothing lets a running blend finish.
    if (next.fill != m_to.fill || next.border != m_to.border) {
        m_from = {fillNow, borderNow};
        m_to = next;
        // Only a tile on screen moves; a new one starts where it ends.
        if (animate && m_painted && isVisible()) {
            m_move->setValue(0);
            m_move->animateTo(1);
        } else {
            // With both ends equal the blend gives the final colour at whatever value the
            // animation has.
            m_from = m_to;
            m_move->setValue(1);
        }
    }
    // Icon and text colours are set again on each call, which is how a theme change reaches the
    // corner widgets.
    const ThemeColor tc = presentThemeColor();
    m_minus->setIcon(AppIcons::icon(AppIcon::removeCircle, minusActive ? tc.primary() : tc.soft(), 18));
    m_countLabel->setStyleSheet(QStringLiteral("color: %1;").arg(tc.primary().name(QColor::HexArgb)));
    if (lineChanged) updateGeometry();
    placeCorners();
    update();
}

// The end look for the present state, without any blending. A chosen tile that is greyed keeps its
// tinted fill but gets the neutral border, so the choice can still be seen.
ShopOptionTileView::Look ShopOptionTileView::target() const {
    const ThemeColor tc = presentThemeColor();
    Look l;
    if (chosen()) {
        l.fill = QColor::fromRgba(theme_colors::withOpacity(tc.primaryRgba(), tc.isDark() ? 0.18 : 0.06));
        l.border = m_greyed ? tc.divider() : tc.primary();
    } else {
        l.fill = tc.isDark() ? QColor::fromRgba(0xFF2C2C2C) : QColor(Qt::white);
        l.border = tc.divider();
    }
    return l;
}

QColor ShopOptionTileView::fill() const {
    return shop_option_tiles_detail::mix(m_from.fill, m_to.fill, m_move ? m_move->value() : 1);
}

QColor ShopOptionTileView::border() const {
    return shop_option_tiles_detail::mix(m_from.border, m_to.border, m_move ? m_move->value() : 1);
}

// Measures with the semibold font and the wide padding even for an unchosen tile, so the hint
// stays the same when the tile is chosen or starts to show its count.
QSize ShopOptionTileView::sizeHint() const {
    namespace d = shop_option_tiles_detail;
    int h = d::kPadY * 2 + QFontMetrics(d::sized(font(), 14, true)).height();
    if (m_withSub) h += QFontMetrics(d::sized(font(), 12, false)).height();
    const int w = QFontMetrics(d::sized(font(), 14, true)).horizontalAdvance(m_tile.label) + 2 * d::kPadXCounted;
    return {w, std::max(kMinHeight, h)};
}

void ShopOptionTileView::resizeEvent(QResizeEvent* e) {
    TapTarget::resizeEvent(e);
    placeCorners();
}

// The corner widgets are in no layout, so this runs after a resize and after each state change, as
// the count's width varies with its digits. Minus sits at the leading edge and the count at the
// trailing one, mirrored for right-to-left: in a tile 110 wide, a label 14 wide goes to x 90, or
// to 6 when mirrored.
void ShopOptionTileView::placeCorners() {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QSize m = m_minus->sizeHint();
    m_minus->resize(m);
    m_minus->move(rtl ? width() - m.width() : 0, 0);
    m_countLabel->adjustSize();
    const int x = rtl ? 6 : width() - 6 - m_countLabel->width();
    m_countLabel->move(x, 4);
}

void ShopOptionTileView::paintEvent(QPaintEvent*) {
    namespace d = shop_option_tiles_detail;
    // Lets setState() animate from now on; before the first paint there is no earlier look on
    // screen to move from.
    m_painted = true;
    const ThemeColor tc = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path, so the half-pixel inset puts a line of width 1 on whole
    // pixels and keeps it inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, d::kRadius, d::kRadius);
    p.fillPath(path, fill());
    p.setPen(QPen(border(), keyboardFocus() ? 2.0 : 1.0));
    p.drawPath(path);

    const bool counted = m_portions && chosen();
    // The wide padding applies on both sides, which clears minus and count alike and keeps the
    // label centred.
    const int padX = counted ? d::kPadXCounted : d::kPadX;
    const QRect inner = rect().adjusted(padX, d::kPadY, -padX, -d::kPadY);
    const QColor normal = palette().color(QPalette::WindowText);
    const QColor labelColour = m_greyed ? tc.soft() : chosen() ? tc.primary() : normal;
    const QFont labelFont = d::sized(font(), 14, chosen());
    const QFont subFont = d::sized(font(), 12, false);
    const int labelH = QFontMetrics(labelFont).height();
    const int subH = m_withSub ? QFontMetrics(subFont).height() : 0;
    // Centres label and second line as one block. In a tile 56 high the inner height is 40; with
    // lines of 18 and 14 the block starts at 8 + (40 - 32) / 2 = 12. When the block is taller than
    // the space, the offset stops at 0.
    const int top = inner.top() + std::max(0, (inner.height() - labelH - subH) / 2);
    p.setFont(labelFont);
    p.setPen(labelColour);
    p.drawText(QRect(inner.left(), top, inner.width(), labelH), Qt::AlignCenter,
               QFontMetrics(labelFont).elidedText(m_tile.label, Qt::ElideRight, inner.width()));
    if (m_withSub && !m_tile.sub.isEmpty()) {
        p.setFont(subFont);
        p.setPen(chosen() && !m_greyed ? tc.primary() : tc.soft());
        p.drawText(QRect(inner.left(), top + labelH, inner.width(), subH), Qt::AlignCenter,
                   QFontMetrics(subFont).elidedText(m_tile.sub, Qt::ElideRight, inner.width()));
    }
}

// ---- the element

ShopOptionTiles::ShopOptionTiles(ShopOptionTilesArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    namespace d = shop_option_tiles_detail;
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    m_title = new QLabel(this);
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(d::sized(font(), 14, true));
    box->addWidget(m_title);
    box->addSpacing(kGap);
    auto* grid = new d::TileGrid(this);
    grid->onResize = [this] { place(); };
    m_grid = grid;
    box->addWidget(m_grid);
    m_error = new QLabel(this);
    m_error->setWordWrap(true);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setFont(d::sized(font(), 12, false));
    m_error->setContentsMargins(0, 4, 0, 0);
    box->addWidget(m_error);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Has to come last: build() parents the tiles to m_grid and its refresh() writes to the title
    // and error labels.
    build();
}

// Keeps the tile widgets when ids, their order and the key prefix are unchanged, so focus and a
// running blend survive an update of counts or texts. Any other difference rebuilds them all,
// because object names and tap handlers are fixed to an id at construction.
void ShopOptionTiles::setArgs(ShopOptionTilesArgs args) {
    const auto idsOf = [](const QList<ShopOptionTile>& tiles) {
        QStringList ids;
        for (const ShopOptionTile& t : tiles) ids << t.id;
        return ids;
    };
    const bool same = idsOf(args.tiles) == idsOf(m_args.tiles) && args.keyPrefix == m_args.keyPrefix;
    m_args = std::move(args);
    if (!same) {
        build();
        return;
    }
    // The id lists are equal here, so both lists have the same length and order and one index
    // serves both.
    for (qsizetype i = 0; i < m_tiles.size(); ++i) m_tiles[i]->setTile(m_args.tiles[i]);
    refresh();
}

// May run inside a tile's own handler: a tap calls act(), then onChanged, and the owner may answer
// with setArgs(). The old views are therefore deleted later rather than on the spot.
void ShopOptionTiles::build() {
    for (ShopOptionTileView* view : std::as_const(m_tiles)) deleteWidgetLater(view, this);  // a tap may have led here
    m_tiles.clear();
    for (const ShopOptionTile& t : m_args.tiles) {
        auto* view = new ShopOptionTileView(t, m_args.keyPrefix, m_grid);
        // The handlers need their own copy of the id, as t refers into m_args.tiles, which a later
        // setArgs() replaces.
        const QString id = t.id;
        view->setOnTap([this, id] { act(id, false); });
        view->setOnLongPress([this, id] { act(id, true); });
        connect(view->minusButton(), &QToolButton::clicked, this, [this, id] { act(id, true); });
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        view->show();
        m_tiles << view;
    }
    refresh();
}

// Brings labels and tiles in line with m_args and then places them. The tile states go first
// because place() uses their size hints, which depend on the second line.
void ShopOptionTiles::refresh(bool animate) {
    setObjectName(m_args.key);
    m_title->setObjectName(m_args.keyPrefix + QStringLiteral("title"));
    m_title->setText(ShopTileRule::titleText(m_args.title, m_args.rule, m_args.showRule));
    m_error->setObjectName(m_args.keyPrefix + QStringLiteral("err"));
    m_error->setText(m_args.error);
    m_error->setVisible(!m_args.error.isEmpty());
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(presentThemeColor().dangerAction().name()));
    // One tile with a sub text gives all of them the second line, so labels in a row stay at the
    // same height.
    const bool withSub = std::any_of(m_args.tiles.begin(), m_args.tiles.end(), [](const ShopOptionTile& t) { return !t.sub.isEmpty(); });
    const ShopTileRule& rule = m_args.rule;
    for (ShopOptionTileView* view : m_tiles) {
        const ShopOptionTile& t = view->data();
        // A tile is greyed when the group is off, when the option is off, or when the rule has no
        // room for it; the last applies only to unchosen tiles.
        const bool greyed = !m_args.enabled || !t.enabled || rule.greyed(m_args.counts, t.id);
        view->setState(m_args.counts.value(t.id, 0), greyed, rule.portions(), m_args.enabled, withSub, animate);
    }
    updateGeometry();
    place();
}

// Proposes a change without applying it: m_args.counts stays as it is here. When the rule returns
// nothing, as for a tap at the limit, the owner is not called.
void ShopOptionTiles::act(const QString& id, bool minus) {
    if (!m_args.enabled) return;
    ShopOptionTileView* view = tile(id);
    if (!view) return;
    const ShopTileRule& rule = m_args.rule;
    std::optional<ShopTileCounts> next;
    if (minus) {
        // A long press counts down only where a tile shows its count.
        if (!rule.portions() || !view->chosen()) return;
        next = rule.minus(m_args.counts, id);
    } else {
        if (view->greyed()) return;
        next = rule.tap(m_args.counts, id);
    }
    // No haptics on a desktop: the new counts only go to the owner.
    if (next && m_args.onChanged) m_args.onChanged(*next);
}

ShopOptionTileView* ShopOptionTiles::tile(const QString& id) const {
    for (ShopOptionTileView* v : m_tiles)
        if (v->data().id == id) return v;
    return nullptr;
}

int ShopOptionTiles::columns() const { return ShopTileRule::columnsFor(m_grid->width(), KitTextScale::of(this)); }

// The tallest hint serves for all rows, and kMinHeight is the floor.
int ShopOptionTiles::rowHeight() const {
    int h = ShopOptionTileView::kMinHeight;
    for (ShopOptionTileView* v : m_tiles) h = std::max(h, v->sizeHint().height());
    return h;
}

int ShopOptionTiles::gridHeight(int width) const {
    if (m_tiles.isEmpty()) return 0;
    const int c = ShopTileRule::columnsFor(width, KitTextScale::of(this));
    // Rounds up in integers: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows, so three row heights
    // and two gaps.
    const int rows = static_cast<int>((m_tiles.size() + c - 1) / c);
    return rows * rowHeight() + (rows - 1) * kGap;
}

void ShopOptionTiles::place() {
    if (m_tiles.isEmpty()) {
        m_grid->setFixedHeight(0);
        return;
    }
    const int width = m_grid->width();
    const int c = ShopTileRule::columnsFor(width, KitTextScale::of(this));
    const double w = (width - (c - 1) * kGap) / double(c);
    const int h = rowHeight();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        const int row = static_cast<int>(i / c), col = static_cast<int>(i % c);
        const int x0 = static_cast<int>(std::round(col * (w + kGap)));
        // Both edges are rounded rather than the width, so rounding errors do not add up along the
        // row. At width 350 with 3 columns and gaps of 8, w is 111.33 and the tiles span 0 to 111,
        // 119 to 231 and 239 to 350.
        const int x1 = static_cast<int>(std::round(col * (w + kGap) + w));
        // Mirrors the column: the first one, 0 to 111 of 350, moves to x 239 and ends at the right
        // edge.
        const int x = rtl ? width - x1 : x0;
        m_tiles[i]->setGeometry(x, row * (h + kGap), x1 - x0, h);
    }
    const int total = gridHeight(width);
    // Setting the height can resize the grid, which calls place() again through onResize; skipping
    // an unchanged height ends that loop.
    if (m_grid->minimumHeight() != total || m_grid->maximumHeight() != total) m_grid->setFixedHeight(total);
}

// Works out the grid for the width asked about, not the present one, since the column count
// depends on it. The error label counts only while it has text, matching its visibility in
// refresh().
int ShopOptionTiles::heightForWidth(int w) const {
    int h = m_title->heightForWidth(w) + kGap + gridHeight(w);
    if (!m_args.error.isEmpty()) h += m_error->heightForWidth(w);
    return h;
}

QSize ShopOptionTiles::sizeHint() const {
    // Four columns of 96 with three gaps between them, at text scale 1.
    const int w = 4 * 96 + 3 * kGap;
    return {w, heightForWidth(w)};
}

QSize ShopOptionTiles::minimumSizeHint() const { return {96, heightForWidth(96)}; }

void ShopOptionTiles::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

// refresh(false) makes each tile work out its target colours again and jump to them without a
// blend.
void ShopOptionTiles::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A new skin takes its colours at once.
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) refresh(false);
}

}  // namespace zk
