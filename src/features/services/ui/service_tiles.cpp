#include "features/services/ui/service_tiles.h"

#include "core/translator.h"
#include "features/services/services_rules.h"
#include "services/admin_pending/admin_pending_service.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/service_box_icon.h"
#include "widgets/ui/text_scale.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace zk {

namespace service_tiles_detail {

double scaleAround(const QWidget* w) { return w ? KitTextScale::of(w) : 1.0; }

QColor tileFill() {
    const ThemeColor& tc = presentThemeColor();
    QColor c = tc.surface();
    // The low container tone: the surface pushed a little towards the text colour.
    return tc.isDark() ? c.lighter(118) : c.darker(104);
}

}  // namespace service_tiles_detail

// ---------------------------------------------------------------- ScaledLabel

ScaledLabel::ScaledLabel(const QString& text, double points, QWidget* parent, bool elide)
    : QLabel(parent), m_full(text), m_points(points), m_elide(elide) {
    setTextFormat(Qt::PlainText);  // names come from the server
    applyFont();
    refit();
}

void ScaledLabel::setFullText(const QString& text) {
    m_full = text;
    refit();
}

QSize ScaledLabel::sizeHint() const {
    const QSize s = QLabel::sizeHint();
    if (!m_elide) return s;
    const QMargins m = contentsMargins();
    return {QFontMetrics(font()).horizontalAdvance(m_full) + m.left() + m.right() + 2, s.height()};
}

QSize ScaledLabel::minimumSizeHint() const {
    const QSize s = QLabel::minimumSizeHint();
    return m_elide ? QSize(0, s.height()) : s;
}

void ScaledLabel::applyFont() {
    if (m_applying) return;
    m_applying = true;
    QFont f = font();
    f.setPointSizeF(m_points * service_tiles_detail::scaleAround(parentWidget()));
    if (f != font()) setFont(f);
    m_applying = false;
}

void ScaledLabel::refit() {
    if (!m_elide) {
        setText(m_full);
        return;
    }
    const int w = width() > 0 ? width() : 10000;
    setText(QFontMetrics(font()).elidedText(m_full, Qt::ElideRight, w));
    setToolTip(text() == m_full ? QString() : m_full);
}

void ScaledLabel::changeEvent(QEvent* e) {
    QLabel::changeEvent(e);
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::ParentChange) {
        applyFont();
        refit();
    }
}

void ScaledLabel::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    refit();
}

void ScaledLabel::showEvent(QShowEvent* e) {
    applyFont();
    refit();
    QLabel::showEvent(e);
}

// ---------------------------------------------------------------- ServiceCountBadge

ServiceCountBadge::ServiceCountBadge(QWidget* child, int count, QWidget* parent)
    : QWidget(parent), m_child(child), m_count(count) {
    child->setParent(this);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setFixedSize(child->sizeHint().expandedTo(child->size()).expandedTo(child->minimumSize()));
}

void ServiceCountBadge::setCount(int count) {
    if (count == m_count) return;
    m_count = count;
    update();
}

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
    f.setPixelSize(10);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    const QFontMetrics fm(f);
    const int h = 16;
    const int w = std::max(h, fm.horizontalAdvance(label) + 8);
    const QRect r(width() - w, 0, w, h);
    p.setPen(Qt::NoPen);
    p.setBrush(presentThemeColor().dangerAction());
    p.drawRoundedRect(r, h / 2.0, h / 2.0);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, label);
}

QWidget* makeServiceBadged(const ServiceEntry& entry, QWidget* icon, AdminPendingService* pending, QWidget* parent) {
    if (!entry.item || !pending || !AdminPendingService::hasRoute(entry.item->route)) {
        if (parent) icon->setParent(parent);
        return icon;
    }
    // The badge may sit a little outside the icon: give it room at the top right.
    auto* badge = new ServiceCountBadge(icon, 0, parent);
    const QString route = entry.item->route;
    badge->setObjectName(QStringLiteral("svc_pending_") + route);
    QPointer<ServiceCountBadge> guard = badge;
    pending->counts().subscribe(badge, [badge, pending, route](const QMap<QString, int>&) {
        badge->setCount(pending->countOfRoute(route));
    });
    return badge;
}

// ---------------------------------------------------------------- TapTarget

TapTarget::TapTarget(QWidget* parent) : QFrame(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_hold.setSingleShot(true);
    m_hold.setInterval(kLongPressMs);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        m_held = true;
        longPress();
    });
}

void TapTarget::tap() {
    if (m_onTap) m_onTap();
}

void TapTarget::longPress() {
    if (m_onLongPress) m_onLongPress();
}

void TapTarget::mousePressEvent(QMouseEvent* e) {
    m_held = false;
    if (e->button() == Qt::LeftButton && m_onLongPress) m_hold.start();
    e->accept();
}

void TapTarget::mouseReleaseEvent(QMouseEvent* e) {
    m_hold.stop();
    if (e->button() == Qt::RightButton) {
        longPress();
    } else if (e->button() == Qt::LeftButton && !m_held && rect().contains(e->position().toPoint())) {
        // The callback may delete this widget: nothing of it is touched after.
        tap();
        return;
    }
    m_held = false;
}

void TapTarget::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        tap();
        return;
    }
    if (e->key() == Qt::Key_Menu) {
        longPress();
        return;
    }
    QFrame::keyPressEvent(e);
}

void TapTarget::enterEvent(QEnterEvent* e) {
    m_hovered = true;
    update();
    QFrame::enterEvent(e);
}

void TapTarget::focusInEvent(QFocusEvent* e) {
    m_keyboardFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
    update();
    QFrame::focusInEvent(e);
}

void TapTarget::focusOutEvent(QFocusEvent* e) {
    m_keyboardFocus = false;
    update();
    QFrame::focusOutEvent(e);
}

void TapTarget::leaveEvent(QEvent* e) {
    m_hovered = false;
    m_hold.stop();
    update();
    QFrame::leaveEvent(e);
}

// ---------------------------------------------------------------- ServiceTile

ServiceTile::ServiceTile(const ServiceEntry& entry, AdminPendingService* pending, QWidget* parent)
    : TapTarget(parent), m_entry(entry) {
    setAccessibleName(entry.name);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(4, 14, 4, 14);
    col->setSpacing(0);
    QWidget* icon = makeServiceBadged(entry, makeServiceIcon(entry, 28, false), pending, this);
    col->addWidget(icon, 0, Qt::AlignHCenter);
    col->addSpacing(8);
    auto* name = new ScaledLabel(entry.name, 9, this);
    name->setObjectName(QStringLiteral("service_tile_name"));
    name->setAlignment(Qt::AlignCenter);
    col->addWidget(name);
    col->addStretch(1);
}

void ServiceTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = service_tiles_detail::tileFill();
    if (hovered()) fill = presentThemeColor().isDark() ? fill.lighter(112) : fill.darker(104);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(rect(), 12, 12);
    if (keyboardFocus()) {
        p.setPen(QPen(presentThemeColor().primary(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 11, 11);
    }
}

// ---------------------------------------------------------------- ServiceGrid

ServiceGrid::ServiceGrid(const QString& emptyKey, Action tap, Action longPress, AdminPendingService* pending,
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
    rebuild();
}

void ServiceGrid::setEntries(const QList<ServiceEntry>& entries) {
    if (entries == m_entries && !m_tiles.isEmpty()) return;
    m_entries = entries;
    rebuild();
}

void ServiceGrid::setColumns(int cols) {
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
    while (m_grid->count()) delete m_grid->takeAt(0);
    m_empty->setVisible(m_entries.isEmpty());
    m_grid->parentWidget()->setVisible(!m_entries.isEmpty());
    const int h = services_rules::tileHeight(KitTextScale::of(this));
    for (int i = 0; i < m_entries.size(); ++i) {
        const ServiceEntry entry = m_entries[i];
        auto* tile = new ServiceTile(entry, m_pending, m_grid->parentWidget());
        tile->setObjectName(m_prefix + QString::number(entry.id));
        tile->setFixedHeight(h);
        tile->setMinimumWidth(0);
        tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        if (m_tap) tile->setOnTap([tap = m_tap, entry] { tap(entry); });
        if (m_longPress) tile->setOnLongPress([lp = m_longPress, entry] { lp(entry); });
        m_grid->addWidget(tile, i / m_cols, i % m_cols);
        m_tiles << tile;
    }
    for (int c = 0; c < m_cols; ++c) m_grid->setColumnStretch(c, 1);
}

// ---------------------------------------------------------------- CatalogTile

CatalogTile::CatalogTile(Args args, QWidget* parent) : TapTarget(parent), m_dimmed(args.dimmed) {
    setAccessibleName(args.title);
    setOnTap(std::move(args.onTap));
    if (args.onLongPress) setOnLongPress(std::move(args.onLongPress));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(2, 6, 2, 0);
    col->setSpacing(0);
    auto dim = [this](QWidget* w) {
        if (!m_dimmed) return;
        auto* effect = new QGraphicsOpacityEffect(w);
        effect->setOpacity(0.4);
        w->setGraphicsEffect(effect);
    };
    if (args.icon) {
        args.icon->setParent(this);
        dim(args.icon);
        col->addWidget(args.icon, 0, Qt::AlignHCenter);
    }
    col->addSpacing(8);
    auto* title = new ScaledLabel(args.title, 10, this);
    title->setObjectName(QStringLiteral("catalog_title"));
    title->setAlignment(Qt::AlignCenter);
    dim(title);
    col->addWidget(title);
    if (!args.subtitle.isEmpty()) {
        col->addSpacing(2);
        auto* sub = new ScaledLabel(args.subtitle, 8.5, this);
        sub->setObjectName(QStringLiteral("catalog_subtitle"));
        sub->setAlignment(Qt::AlignCenter);
        sub->setProperty("textRole", QStringLiteral("secondary"));
        col->addWidget(sub);
    }
    if (args.badge) {
        col->addSpacing(2);
        args.badge->setParent(this);
        col->addWidget(args.badge, 0, Qt::AlignHCenter);
    }
    col->addStretch(1);
}

// ---------------------------------------------------------------- CatalogGrid

CatalogGrid::CatalogGrid(int count, std::function<QWidget*(int, QWidget*)> builder, bool subtitle, bool badge,
                         QWidget* parent)
    : QWidget(parent), m_subtitle(subtitle), m_badge(badge) {
    for (int i = 0; i < count; ++i) m_items << builder(i, this);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

int CatalogGrid::rowHeight() const {
    return services_rules::catalogRowHeight(KitTextScale::of(this), m_subtitle, m_badge);
}

int CatalogGrid::colsFor(int width) const {
    return services_rules::catalogColsFor(KitTextScale::of(this), width - 8);
}

int CatalogGrid::heightForWidth(int w) const {
    if (m_items.isEmpty()) return 12;
    const int cols = colsFor(w);
    const int rows = (int(m_items.size()) + cols - 1) / cols;
    return 4 + rows * rowHeight() + (rows - 1) * 4 + 8;
}

QSize CatalogGrid::sizeHint() const { return {400, heightForWidth(400)}; }

QSize CatalogGrid::minimumSizeHint() const { return {0, heightForWidth(std::max(width(), 100))}; }

void CatalogGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

void CatalogGrid::place() {
    m_cols = colsFor(width());
    const int inner = width() - 8;
    const int tileW = std::max(1, (inner - (m_cols - 1) * 4) / m_cols);
    const int h = rowHeight();
    for (int i = 0; i < m_items.size(); ++i) {
        const int r = i / m_cols;
        const int c = i % m_cols;
        m_items[i]->setGeometry(4 + c * (tileW + 4), 4 + r * (h + 4), tileW, h);
        m_items[i]->show();
    }
    if (minimumHeight() != heightForWidth(width())) setMinimumHeight(heightForWidth(width()));
}

}  // namespace zk
