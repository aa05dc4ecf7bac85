/*
 * Wraps a card so that it can be dragged sideways to decide on it. The card's mouse events pass
 * through the event filter, which tells a sideways drag from an up or down one and then moves the
 * card by the drag's distance. On release the card either returns or goes out by the full width,
 * and the callback's answer later brings it back or leaves it out. m_offset drives both the card's
 * position and what is painted behind it.
 */
#include "features/staff/admin_console/ui/admin_news_swipe_row.h"

#include "core/translator.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace zk {

// The row becomes the child's parent; a null child is replaced by an empty widget, so m_child is
// used without a check.
AdminNewsSwipeRow::AdminNewsSwipeRow(QWidget* child, OnSwipe onSwipe, QWidget* parent)
    : QWidget(parent), m_child(child ? child : new QWidget), m_onSwipe(std::move(onSwipe)) {
    m_child->setParent(this);
    m_child->installEventFilter(this);
    setSizePolicy(m_child->sizePolicy());
}

QSize AdminNewsSwipeRow::sizeHint() const { return m_child->sizeHint(); }
QSize AdminNewsSwipeRow::minimumSizeHint() const { return m_child->minimumSizeHint(); }
// The card's wrapped texts set the row's height at each width.
bool AdminNewsSwipeRow::hasHeightForWidth() const { return m_child->hasHeightForWidth(); }
int AdminNewsSwipeRow::heightForWidth(int width) const { return m_child->heightForWidth(width); }

// Applies the offset again to the new size: a card swiped out at 400 is clamped to 300 when the
// row narrows to 300.
void AdminNewsSwipeRow::resizeEvent(QResizeEvent*) { setOffset(m_offset); }

void AdminNewsSwipeRow::setOffset(int offset) {
    m_offset = std::clamp(offset, -width(), width());
    m_child->setGeometry(m_offset, 0, width(), height());
    update();
}

void AdminNewsSwipeRow::setDragging(bool on) {
    m_dragging = on;
    // The swipe under way is this row's drag: a pull of the queue around it lets go.
    setProperty(PullRefresh::kTakesDrag, on);
}

void AdminNewsSwipeRow::letGo() {
    // At width 360 an offset of 120 counts, while 119 (357 after the product) does not. Without
    // the width check a row of zero width would pass with offset 0 and count as a rejection.
    const bool far = std::abs(m_offset) * 3 >= width() && width() > 0;
    if (!far || !m_onSwipe) {
        setOffset(0);
        return;
    }
    const bool approve = m_offset > 0;
    setOffset(approve ? width() : -width());
    // Set before the callback, which may answer at once. The callback has to call done in the end:
    // until then the row stays out and takes no press.
    m_deciding = true;
    // The answer may come after the row has been deleted.
    QPointer<AdminNewsSwipeRow> guard = this;
    m_onSwipe(approve, [guard](bool gone) {
        if (!guard) return;
        guard->m_deciding = false;
        // A row the queue still holds comes back; one that left stays out until the list drops it.
        if (!gone) guard->setOffset(0);
    });
}

bool AdminNewsSwipeRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_child) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton || m_deciding) break;
            m_pressed = true;
            setDragging(false);
            // Global coordinates, since the card moves under the pointer and its local ones would
            // shift with it.
            m_pressAt = e->globalPosition().toPoint();
            break;
        }
        case QEvent::MouseMove: {
            if (!m_pressed) break;
            const QPoint moved = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_pressAt;
            const int dx = moved.x();
            // A tie goes to the swipe: 8 across and 8 down starts it, while 9 across and 10 down
            // gives the press up.
            if (!m_dragging && std::abs(dx) >= kDragStart && std::abs(dx) >= std::abs(moved.y())) {
                setDragging(true);
            } else if (!m_dragging && std::abs(moved.y()) >= kDragStart) {
                m_pressed = false;  // up or down first: the list's drag (a pull), no swipe
                break;
            }
            if (m_dragging) {
                setOffset(dx);
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            if (!m_pressed) break;
            m_pressed = false;
            if (m_dragging) {
                setDragging(false);
                letGo();
                return true;  // a swipe is no tap on the card
            }
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void AdminNewsSwipeRow::paintEvent(QPaintEvent*) {
    if (m_offset == 0) return;
    const bool start = m_offset > 0;
    const ThemeColor tc = presentThemeColor();
    const QColor color = start ? QColor::fromRgba(0xFF007800) : tc.dangerAction();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The card's own margin around the box, corner radius 12.
    const QRectF box = QRectF(rect()).adjusted(16, 10, -16, -2);
    QPainterPath path;
    path.addRoundedRect(box, 12, 12);
    QColor fill = color;
    fill.setAlphaF(0.14f);
    p.fillPath(path, fill);
    p.setPen(color);
    p.setFont(KitTextScale::sized(this, 14, QFont::DemiBold));
    const QString label = (start ? QStringLiteral("✓  ") : QStringLiteral("✕  ")) +
                          zk::tr(start ? QStringLiteral("admin_approve") : QStringLiteral("admin_reject"));
    p.drawText(box.adjusted(24, 0, -24, 0), Qt::AlignVCenter | (start ? Qt::AlignLeft : Qt::AlignRight), label);
}

}  // namespace zk
