/*
 * Draws a round tinted icon button with a caption, and lays such widgets out in a grid of equal
 * columns. The button keeps its state in m_args and two animations whose callbacks just ask for a
 * repaint; painting then reads opacity, scale and spin afresh. sizeHint() and paintEvent() use the
 * same offsets and font size, so a change to one has to be made in the other. The row checks its
 * column count on each resize and refills the grid only when that count changes.
 */
#include "widgets/ui/app_circle_entry.h"

#include "themes/themes.h"
#include "widgets/kit_animation.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"

#include <QGridLayout>
#include <QPainter>

#include <cmath>

namespace zk {

AppCircleEntry::AppCircleEntry(AppCircleEntryArgs args, QWidget* parent)
    : QAbstractButton(parent), m_args(std::move(args)) {
    // From here on m_args is read, because args has been moved from.
    setObjectName(m_args.key);
    setText(plainButtonText(m_args.label));
    setAccessibleName(m_args.label);
    setToolTip(QString());
    setEnabled(static_cast<bool>(m_args.onTap));
    setCursor(m_args.onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_press = std::make_unique<KitAnimation>(m_args.time, kPressMs, [this](double) { update(); });
    m_spin = std::make_unique<KitAnimation>(m_args.time, 1000, [this](double) { update(); });
    if (m_args.busy) m_spin->repeat();
    // Disabled buttons get no presses, so an entry without an action never shrinks.
    connect(this, &QAbstractButton::pressed, this,
            [this] { m_press->animateTo(1, kPressMs, KitAnimation::Curve::easeOut); });
    connect(this, &QAbstractButton::released, this,
            [this] { m_press->animateTo(0, kPressMs, KitAnimation::Curve::easeOut); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_args.onTap) m_args.onTap();
    });
}

// Defined here because unique_ptr needs the complete KitAnimation to delete it, and the header
// only declares that class.
AppCircleEntry::~AppCircleEntry() = default;

QColor AppCircleEntry::circleTint(const ThemeColor& theme) {
    return QColor::fromRgba(theme_colors::withOpacity(theme.primaryRgba(), theme.isDark() ? 0.16 : 0.08));
}

void AppCircleEntry::setBusy(bool busy) {
    m_args.busy = busy;
    if (busy) {
        m_spin->repeat();
    } else {
        m_spin->reset();
    }
    update();
}

double AppCircleEntry::drawnOpacity() const { return !m_args.onTap || m_args.busy ? 0.4 : 1.0; }
double AppCircleEntry::scale() const { return 1 - 0.06 * m_press->value(); }

// A caption 60 wide asks for 68; painting takes 2 off each side and has 64 left, so nothing is
// elided at this size. The height adds up the painted parts: 8, the circle, 10, one text line and
// 8.
QSize AppCircleEntry::sizeHint() const {
    QFont f = font();
    f.setPointSizeF(KitTextScale::points(m_args.compact ? 13 : 14));
    const QFontMetrics fm(f);
    return QSize(std::max(kCircle, fm.horizontalAdvance(m_args.label) + 4) + 4, 8 + kCircle + 10 + fm.height() + 8);
}

// Only the circle has to fit; a longer caption is elided when painted.
QSize AppCircleEntry::minimumSizeHint() const { return QSize(kCircle + 4, sizeHint().height()); }

void AppCircleEntry::paintEvent(QPaintEvent*) {
    const ThemeColor& tc = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(drawnOpacity());
    const double s = scale();
    // Scales about the centre, so the entry does not shrink towards its top left corner.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(s, s);
    p.translate(-width() / 2.0, -height() / 2.0);

    const QRectF circle((width() - kCircle) / 2.0, 8, kCircle, kCircle);
    p.setPen(Qt::NoPen);
    p.setBrush(circleTint(tc));
    p.drawEllipse(circle);
    if (m_args.busy) {
        // The inline spinner: an 18-point arc of stroke 2.
        const QRectF arc(circle.center().x() - 7.5, circle.center().y() - 7.5, 15, 15);
        p.setPen(QPen(tc.primary(), 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt counts in sixteenths of a degree, anticlockwise when positive, so the minus turns the
        // arc clockwise: a value of 0.25 gives -1440, a quarter turn.
        p.drawArc(arc, int(-m_spin->value() * 360 * 16), 270 * 16);
    } else {
        const QPixmap glyph = AppIcons::pixmap(m_args.icon, tc.primary(), 26, devicePixelRatioF());
        p.drawPixmap(QPointF(circle.center().x() - 13, circle.center().y() - 13), glyph);
    }

    QFont f = font();
    f.setPointSizeF(KitTextScale::points(m_args.compact ? 13 : 14));
    f.setWeight(QFont::Normal);
    p.setFont(f);
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics fm(f);
    const QRectF text(2, circle.bottom() + 10, width() - 4, fm.height());
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop, fm.elidedText(m_args.label, Qt::ElideRight, int(text.width())));
}

// ---- AppCircleEntryRow

AppCircleEntryRow::AppCircleEntryRow(const QList<QWidget*>& items, QWidget* parent)
    : QWidget(parent), m_items(items) {
    setObjectName(QStringLiteral("app_circle_entry_row"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    for (QWidget* item : m_items) item->setParent(this);
    relayout();
}

// A width of 250 with cells of 64 gives floor(3.9) = 3 columns for five items. The upper bound is
// at least 2 because std::clamp needs its low bound not to exceed the high one, which a single
// item would break.
int AppCircleEntryRow::perRow(int count, double width, double cell) {
    const int fit = cell > 0 ? int(std::floor(width / cell)) : 2;
    return std::clamp(fit, 2, std::max(count, 2));
}

double AppCircleEntryRow::cellFor(double textScale) { return std::max(64.0, 2.5 * 14 * textScale); }

void AppCircleEntryRow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    relayout();
}

void AppCircleEntryRow::relayout() {
    const int columns = perRow(int(m_items.size()), width(), cellFor(KitTextScale::of(this)));
    // m_columns starts at 0 and perRow() returns at least 2, so the first call always fills the
    // grid.
    if (columns == m_columns) return;
    m_columns = columns;
    for (QWidget* item : m_items) m_grid->removeWidget(item);
    // The grid remembers the stretch of columns no longer used: going from 5 to 3, the last two
    // would still take a share of the width.
    for (int c = 0; c < m_grid->columnCount(); ++c) m_grid->setColumnStretch(c, 0);
    for (int i = 0; i < m_items.size(); ++i) {
        // Ignored keeps a long caption from widening its column.
        m_items[i]->setSizePolicy(QSizePolicy::Ignored, m_items[i]->sizePolicy().verticalPolicy());
        m_grid->addWidget(m_items[i], i / columns, i % columns, Qt::AlignTop);
    }
    // Every column the same width, also those the last row leaves empty.
    for (int c = 0; c < columns; ++c) {
        m_grid->setColumnStretch(c, 1);
        m_grid->setColumnMinimumWidth(c, 0);
    }
}

}  // namespace zk
