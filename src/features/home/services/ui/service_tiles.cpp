/*
 * Builds service tiles, an icon with an optional live count over a name on a rounded card, and
 * lays them out in a grid of equal columns. ServiceGrid holds the entries and makes a ServiceTile
 * for each; the tile asks makeServiceBadged which count belongs on its icon, and the badge
 * subscribes to that count. A changed count therefore touches a badge, while changed entries,
 * columns or notices build the tiles again. Tiles take their object name during a build, so the
 * prefix has to be set before the entries.
 */
#include "features/home/services/ui/service_tiles.h"

#include "core/translator.h"
#include "features/home/services/services_rules.h"
#include "features/home/services/services_catalog.h"
#include "layout/home_page_ports.h"
#include "routing/app_pages.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/service_box_icon.h"
#include "widgets/ui/text_scale.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zk {

namespace service_tiles_detail {

// QColor's factors are percentages of brightness: darker(104) divides the value by 1.04, so 255
// becomes about 245, and lighter(118) multiplies it by 1.18. A pure black surface would stay
// black, as its value is 0.
QColor tileFill() {
    const ThemeColor& tc = presentThemeColor();
    QColor c = tc.surface();
    // The low container tone: the surface pushed a little towards the text colour.
    return tc.isDark() ? c.lighter(118) : c.darker(104);
}

}  // namespace service_tiles_detail

// ---------------------------------------------------------------- ServiceCountBadge

ServiceCountBadge::ServiceCountBadge(QWidget* child, int count, QWidget* parent)
    : QWidget(parent), m_child(child), m_count(count) {
    child->setParent(this);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Takes the larger of hint, current size and minimum in each direction: a hint of 20x20 with a
    // minimum of 28x28 gives 28x28. The size is fixed from here on, so a child that grows later is
    // not followed.
    setFixedSize(child->sizeHint().expandedTo(child->size()).expandedTo(child->minimumSize()));
}

void ServiceCountBadge::setCount(int count) {
    // The pending badges listen to one shared map, so a change of one route's count reaches the
    // badges of other routes too; this keeps those from repainting.
    if (count == m_count) return;
    m_count = count;
    update();
}

// Zero and negative counts both give an empty text, and that empty text is what stops paintEvent
// from drawing.
QString ServiceCountBadge::shownText() const {
    return m_count > 0 ? services_rules::countLabel(m_count) : QString();
}

QSize ServiceCountBadge::sizeHint() const { return m_child->size(); }

void ServiceCountBadge::resizeEvent(QResizeEvent*) { m_child->setGeometry(rect()); }

void ServiceCountBadge::paintEvent(QPaintEvent*) {
    const QString label = shownText();
    if (label.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = font();
    f.setPixelSize(KitTextScale::pixels(10));
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    const QFontMetrics fm(f);
    const int h = 16;
    // At least as wide as high, so a short label gets a circle: a text 6 wide makes 14, raised to
    // 16, while one 14 wide makes a pill of 22.
    const int w = std::max(h, fm.horizontalAdvance(label) + 8);
    const QRect r(width() - w, 0, w, h);
    p.setPen(Qt::NoPen);
    p.setBrush(presentThemeColor().dangerAction());
    p.drawRoundedRect(r, h / 2.0, h / 2.0);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, label);
}

// Tries the notice count first, then the pending count, then settles for the bare icon. When a
// badge is made it becomes the icon's parent, so callers must place the returned widget and not
// the icon they passed in. Badges start at 0 and take their number through the subscription.
QWidget* makeServiceBadged(const ServiceEntry& entry, QWidget* icon, const ServicePendingCounts* pending, QWidget* parent,
                           NoticeBadges* notices) {
    // The notice centre's and the announcements' tiles carry their unread counts.
    const int noticeKind = !entry.item                                        ? 0
                           : entry.item->route == routePath(RouteId::mainNotice)   ? 1
                           : entry.item->route == routePath(RouteId::mainAnnounce) ? 2
                                                                                   : 0;
    // A notice tile without notices falls through to the pending check below like other entries.
    if (noticeKind > 0) {
        if (notices) {
            auto* badge = new ServiceCountBadge(icon, 0, parent);
            badge->setObjectName(QStringLiteral("svc_notice_") + QString::number(noticeKind));
            notices->badgeOf(noticeKind).subscribe(badge, [badge](const int& n) { badge->setCount(n); });
            return badge;
        }
    }
    if (!entry.item || !pending || !ServicePendingCounts::hasRoute(entry.item->route)) {
        if (parent) icon->setParent(parent);
        return icon;
    }
    // The badge may sit a little outside the icon: give it room at the top right.
    auto* badge = new ServiceCountBadge(icon, 0, parent);
    // A copy for the callback, which outlasts the entry reference passed in.
    const QString route = entry.item->route;
    badge->setObjectName(QStringLiteral("svc_pending_") + route);
    QPointer<ServiceCountBadge> guard = badge;
    pending->counts().subscribe(badge, [badge, pending, route](const QMap<QString, int>&) {
        badge->setCount(pending->countOfRoute(route));
    });
    return badge;
}

// ---------------------------------------------------------------- ServiceTile

ServiceTile::ServiceTile(const ServiceEntry& entry, const ServicePendingCounts* pending, QWidget* parent,
                         NoticeBadges* notices)
    : TapTarget(parent), m_entry(entry) {
    setAccessibleName(entry.name);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(4, 14, 4, 14);
    col->setSpacing(0);
    QWidget* icon = makeServiceBadged(entry, makeServiceIcon(entry, 28, false), pending, this, notices);
    col->addWidget(icon, 0, Qt::AlignHCenter);
    col->addSpacing(8);
    auto* name = new ScaledLabel(entry.name, 9, this);
    name->setObjectName(QStringLiteral("service_tile_name"));
    name->setAlignment(Qt::AlignCenter);
    col->addWidget(name);
    // Takes up what the fixed tile height leaves over, so icon and name stay at the top.
    col->addStretch(1);
}

void ServiceTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = service_tiles_detail::tileFill();
    // Hovering moves the fill a second step in the same direction as tileFill: on a light theme
    // 245 becomes about 236.
    if (hovered()) fill = presentThemeColor().isDark() ? fill.lighter(112) : fill.darker(104);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(rect(), 12, 12);
    if (keyboardFocus()) {
        p.setPen(QPen(presentThemeColor().primary(), 1.5));
        p.setBrush(Qt::NoBrush);
        // The 1.5 wide line is centred on its path and reaches 0.75 outwards, so an inset of 1
        // keeps it inside the tile. The radius shrinks by the same 1 to run parallel to the card's
        // corner.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 11, 11);
    }
}

// ---------------------------------------------------------------- ServiceGrid

ServiceGrid::ServiceGrid(const QString& emptyKey, Action tap, Action longPress, const ServicePendingCounts* pending,
                         QWidget* parent)
    : QWidget(parent), m_emptyKey(emptyKey), m_tap(std::move(tap)), m_longPress(std::move(longPress)),
      m_pending(pending) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_empty = new QLabel(zk::tr(emptyKey), this);
    m_empty->setObjectName(QStringLiteral("service_grid_empty"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setProperty("textRole", QStringLiteral("secondary"));
    m_empty->setContentsMargins(0, 32, 0, 32);
    col->addWidget(m_empty);
    auto* box = new QWidget(this);
    m_grid = new QGridLayout(box);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(10);
    col->addWidget(box);
    // There are no entries yet, so this shows the empty text and hides the grid's box.
    rebuild();
}

void ServiceGrid::setEntries(const QList<ServiceEntry>& entries) {
    // An equal list is skipped only when tiles exist. An empty list set again goes on to a
    // rebuild, which then has no tiles to make.
    if (entries == m_entries && !m_tiles.isEmpty()) return;
    m_entries = entries;
    rebuild();
}

void ServiceGrid::setNotices(NoticeBadges* notices) {
    if (notices == m_notices) return;
    m_notices = notices;
    // Tiles take the notices in their constructor, so existing ones have to be made again; an
    // empty grid can wait for its entries.
    if (!m_entries.isEmpty()) rebuild();
}

void ServiceGrid::setColumns(int cols) {
    // Counts below 1 are refused because rebuild divides by the column count.
    if (cols == m_cols || cols < 1) return;
    m_cols = cols;
    rebuild();
}

void ServiceGrid::rebuild() {
    // A tile may be inside its own click: out of the grid now, deleted later.
    for (ServiceTile* t : std::as_const(m_tiles)) {
        t->hide();
        t->setParent(nullptr);
        t->deleteLater();
    }
    m_tiles.clear();
    // Fillers take no clicks, so unlike the tiles they can be deleted on the spot.
    qDeleteAll(m_fillers);
    m_fillers.clear();
    takeLayoutWidgets(m_grid);
    m_empty->setVisible(m_entries.isEmpty());
    m_grid->parentWidget()->setVisible(!m_entries.isEmpty());
    const int h = services_rules::tileHeight(KitTextScale::of(this));
    for (int i = 0; i < m_entries.size(); ++i) {
        // A copy that the tap and long press lambdas keep, so a retired tile does not depend on
        // m_entries, which may have been replaced by then.
        const ServiceEntry entry = m_entries[i];
        auto* tile = new ServiceTile(entry, m_pending, m_grid->parentWidget(), m_notices);
        tile->setObjectName(m_prefix + QString::number(entry.id));
        tile->setFixedHeight(h);
        tile->setMinimumWidth(0);
        // With the width ignored and a minimum of 0, a long name cannot widen its column; the
        // equal stretches set below share out the width.
        tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        if (m_tap) tile->setOnTap([tap = m_tap, entry] { tap(entry); });
        if (m_longPress) tile->setOnLongPress([lp = m_longPress, entry] { lp(entry); });
        // Fills row by row: with 4 columns, entry 5 lands in row 1, column 1.
        m_grid->addWidget(tile, i / m_cols, i % m_cols);
        m_tiles << tile;
    }
    // The grid drops the spacing of empty columns, which would widen the tiles
    // of a short list past those of a full grid beside it: invisible fillers
    // that keep their room hold those columns.
    for (int c = int(m_entries.size()); c > 0 && c < m_cols; ++c) {
        // With 4 columns and 2 entries, columns 2 and 3 get a filler. An empty grid gets none, and
        // neither does a first row that is full.
        auto* filler = new QWidget(m_grid->parentWidget());
        QSizePolicy sp(QSizePolicy::Ignored, QSizePolicy::Fixed);
        sp.setRetainSizeWhenHidden(true);
        filler->setSizePolicy(sp);
        filler->hide();
        m_grid->addWidget(filler, 0, c);
        m_fillers << filler;
    }
    for (int c = 0; c < m_cols; ++c) m_grid->setColumnStretch(c, 1);
}

}  // namespace zk
