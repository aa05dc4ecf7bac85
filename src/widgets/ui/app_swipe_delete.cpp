/*
 * Places a child row over an action pane and moves both by one offset, from 0 when closed to the
 * pane's width when open. An event filter on the child reads presses, moves and releases, decides
 * whether a gesture is a swipe, a tap, a long press or the list's own drag, and turns swipes into
 * offsets. Every change of offset goes through setOffset, which clamps it, lays out the child and
 * the buttons, and starts or stops listening to the enclosing scroll areas. The buttons and the
 * long press close the pane before they run their callbacks.
 */
#include "widgets/ui/app_swipe_delete.h"

#include "core/one_shot_timer.h"
#include "core/translator.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/pull_refresh.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>

namespace zk {

namespace app_swipe_delete_detail {

// One action of the pane: its icon and the label beside it on its colour.
class Action : public QAbstractButton {
public:
    Action(QString label, qreal radius, QWidget* parent) : QAbstractButton(parent), m_radius(radius) {
        setText(std::move(label));
        setCursor(Qt::PointingHandCursor);
    }
    void setLook(AppIcon icon, QColor background, QColor foreground) {
        m_icon = icon;
        m_background = background;
        m_foreground = foreground;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.fillPath(path, m_background);
        const int icon = 18;
        const QFontMetrics fm(font());
        // The label gets what is left after the icon, a gap of 4 and 8 pixels of margin: a button
        // 100 wide leaves 70. Below 30 pixels the room is held at 0.
        const QString shown = fm.elidedText(text(), Qt::ElideRight, std::max(0, width() - icon - 4 - 8));
        const int total = icon + 4 + fm.horizontalAdvance(shown);
        int x = (width() - total) / 2;
        p.drawPixmap(QRect(x, (height() - icon) / 2, icon, icon),
                     AppIcons::pixmap(m_icon, m_foreground, icon, devicePixelRatioF()));
        p.setPen(m_foreground);
        p.drawText(QRect(x + icon + 4, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
    }

private:
    qreal m_radius;
    AppIcon m_icon = AppIcon::trash;
    QColor m_background{QColor(0xFF780000)};
    QColor m_foreground{Qt::white};
};

}  // namespace app_swipe_delete_detail

AppSwipeDelete::AppSwipeDelete(AppSwipeDeleteArgs args, QWidget* parent)
    : QWidget(parent), m_onDelete(std::move(args.onDelete)), m_child(args.child), m_time(std::move(args.time)),
      m_longPress(args.longPress) {
    // A positive paneShare wins; otherwise the share depends on whether a second action was given.
    m_share = args.paneShare > 0 ? args.paneShare : args.second ? 0.46 : kPaneShare;
    setObjectName(QStringLiteral("app_swipe_delete"));
    const QString label = args.label.isEmpty() ? zk::tr(QStringLiteral("delete")) : args.label;
    m_action = new app_swipe_delete_detail::Action(label, args.radius, this);
    m_action->setObjectName(QStringLiteral("swipe-delete"));
    connect(m_action, &QAbstractButton::clicked, this, [this] {
        close();
        if (m_onDelete) m_onDelete();
    });
    // The second button exists only if it was given here; setSecond later changes it but can't
    // create it.
    if (args.second) {
        m_second = new app_swipe_delete_detail::Action(QString(), args.radius, this);
        setSecond(std::move(*args.second));
    }
    // An empty widget stands in for a null child, since the size hints, the layout and the filter
    // use m_child without a check.
    if (!m_child) m_child = new QWidget;
    m_child->setParent(this);
    m_child->installEventFilter(this);
    // The child was parented after the buttons or may have been here before them; raising it keeps
    // it above the pane.
    m_child->raise();
    setSizePolicy(m_child->sizePolicy());
}

AppSwipeDelete::~AppSwipeDelete() = default;

// Follows the current width, rounded down: a row 300 wide gives 84 with the 0.28 share and 138
// with 0.46.
int AppSwipeDelete::paneWidth() const { return int(width() * m_share); }

void AppSwipeDelete::setSecond(AppSwipeAction action) {
    if (!m_second) return;
    auto* button = static_cast<app_swipe_delete_detail::Action*>(m_second);
    button->setObjectName(action.objectName.isEmpty() ? QStringLiteral("swipe-second") : action.objectName);
    button->setText(action.label);
    button->setLook(action.icon, action.background, action.foreground);
    // Drops the earlier tap first; otherwise each replacement would add a connection and one click
    // would run the old callbacks too.
    button->disconnect(this);
    connect(button, &QAbstractButton::clicked, this, [this, tap = std::move(action.onTap)] {
        close();
        if (tap) tap();
    });
}

QSize AppSwipeDelete::sizeHint() const { return m_child->sizeHint(); }
QSize AppSwipeDelete::minimumSizeHint() const { return m_child->minimumSizeHint(); }

void AppSwipeDelete::open() { setOffset(paneWidth()); }
void AppSwipeDelete::close() { setOffset(0); }

// Safe to call with any number: a drag past either end is held at 0 or at the pane's width.
void AppSwipeDelete::setOffset(int offset) {
    m_offset = std::clamp(offset, 0, paneWidth());
    place();
    watchScrolling(m_offset > 0);
}

// The child keeps its full size and is only shifted, so its content isn't laid out anew for each
// step of a swipe. The buttons start where its end edge now lies and are hidden while the row is
// closed.
void AppSwipeDelete::place() {
    m_child->setGeometry(-m_offset, 0, width(), height());
    // The pane slides in from the end edge as the row moves.
    const int pane = paneWidth();
    if (m_second) {
        // The delete button takes the odd pixel: a pane of 129 is split into 64 and 65.
        const int half = pane / 2;
        m_second->setGeometry(width() - m_offset, 0, half, height());
        m_action->setGeometry(width() - m_offset + half, 0, pane - half, height());
        m_second->setVisible(m_offset > 0);
    } else {
        m_action->setGeometry(width() - m_offset, 0, pane, height());
    }
    m_action->setVisible(m_offset > 0);
}

// During a drag the offset is kept as it is, only clamped to the new pane, so the row doesn't jump
// from under the pointer.
void AppSwipeDelete::resizeEvent(QResizeEvent*) {
    // An open pane stays fully open at the new width.
    setOffset(isOpen() && !m_dragging ? paneWidth() : m_offset);
}

void AppSwipeDelete::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A row opened before it had a scroll area around it found nothing to connect to; showing it
    // is another chance. If connections exist already, this does nothing.
    watchScrolling(isOpen());
}

// Any scroll of an enclosing list closes the open pane. Only an open row
// listens: a scroll of a list of thousands of closed rows reaches none of them
// (placing each again would dirty every row before the next frame).
void AppSwipeDelete::setDragging(bool on) {
    m_dragging = on;
    // The swipe under way is this row's drag: a pull of the list around it lets go.
    setProperty(PullRefresh::kTakesDrag, on);
}

void AppSwipeDelete::watchScrolling(bool on) {
    // The list of connections doubles as the state: non-empty means listening, so repeated calls
    // during a drag don't connect again.
    if (on == !m_scrolls.isEmpty()) return;
    for (const QMetaObject::Connection& c : std::as_const(m_scrolls)) disconnect(c);
    m_scrolls.clear();
    if (!on) return;
    // Goes all the way up, so a row in a list inside a scrolling page closes for either of them.
    for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) {
            m_scrolls << connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { close(); });
            m_scrolls << connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { close(); });
        }
    }
}

// Events that aren't used for a swipe or a closing tap go on to the child, so its own clicks still
// work.
bool AppSwipeDelete::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_child) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton) break;
            m_pressed = true;
            setDragging(false);
            m_pressAt = e->globalPosition().toPoint();
            // The drag is measured from the offset at the press, so a swipe can start from an open
            // pane as well as a closed one.
            m_pressOffset = m_offset;
            if (m_longPress && m_onDelete) {
                // The callback holds a guarded pointer, and checks that the press is still held
                // and hasn't become a swipe.
                QPointer guard = this;
                m_longTimer = m_time.oneShot(kLongPressMs, [guard] {
                    if (!guard || !guard->m_pressed || guard->m_dragging) return;
                    // Ends the press here, so the release that follows is no longer handled as a
                    // tap or a swipe.
                    guard->m_pressed = false;
                    guard->close();
                    guard->m_onDelete();
                });
            }
            break;
        }
        case QEvent::MouseMove: {
            if (!m_pressed) break;
            auto* e = static_cast<QMouseEvent*>(event);
            const QPoint moved = e->globalPosition().toPoint() - m_pressAt;
            const int dx = moved.x();
            // A swipe needs 8 pixels sideways and at least as many sideways as up or down: 10 by 6
            // starts one, while 6 by 9 goes to the list.
            if (!m_dragging && std::abs(dx) >= kDragStart && std::abs(dx) >= std::abs(moved.y())) {
                setDragging(true);
                m_longTimer.reset();
            } else if (!m_dragging && std::abs(moved.y()) >= kDragStart) {
                // Up or down first: the list's drag (a pull, a scroll), neither a swipe nor a long press.
                m_pressed = false;
                m_longTimer.reset();
                break;
            }
            if (m_dragging) {
                // Moving towards the start has a negative dx and opens: from 0, a dx of -50 gives
                // 50. From an open pane of 84, a dx of 30 gives 54.
                setOffset(m_pressOffset - dx);
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            if (!m_pressed) break;
            m_pressed = false;
            m_longTimer.reset();
            if (m_dragging) {
                setDragging(false);
                // Settles open past half the pane, closed otherwise.
                setOffset(m_offset * 2 >= paneWidth() ? paneWidth() : 0);
                return true;
            }
            // A tap on an open row closes it instead of reaching the row.
            if (m_offset > 0) {
                close();
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zk
