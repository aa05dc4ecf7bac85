#include "widgets/ui/app_swipe_delete.h"

#include "core/one_shot_timer.h"
#include "core/translator.h"
#include "widgets/ui/app_icons.h"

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

// The dark red action with a delete icon and the label beside it.
class Action : public QAbstractButton {
public:
    Action(QString label, qreal radius, QWidget* parent) : QAbstractButton(parent), m_radius(radius) {
        setText(std::move(label));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.fillPath(path, QColor(0xFF780000));
        const int icon = 18;
        const QFontMetrics fm(font());
        const QString shown = fm.elidedText(text(), Qt::ElideRight, std::max(0, width() - icon - 4 - 8));
        const int total = icon + 4 + fm.horizontalAdvance(shown);
        int x = (width() - total) / 2;
        p.drawPixmap(QRect(x, (height() - icon) / 2, icon, icon),
                     AppIcons::pixmap(AppIcon::trash, Qt::white, icon, devicePixelRatioF()));
        p.setPen(Qt::white);
        p.drawText(QRect(x + icon + 4, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
    }

private:
    qreal m_radius;
};

}  // namespace app_swipe_delete_detail

AppSwipeDelete::AppSwipeDelete(AppSwipeDeleteArgs args, QWidget* parent)
    : QWidget(parent), m_onDelete(std::move(args.onDelete)), m_child(args.child), m_time(std::move(args.time)),
      m_longPress(args.longPress) {
    setObjectName(QStringLiteral("app_swipe_delete"));
    const QString label = args.label.isEmpty() ? zk::tr(QStringLiteral("delete")) : args.label;
    m_action = new app_swipe_delete_detail::Action(label, args.radius, this);
    m_action->setObjectName(QStringLiteral("swipe-delete"));
    connect(m_action, &QAbstractButton::clicked, this, [this] {
        close();
        if (m_onDelete) m_onDelete();
    });
    if (!m_child) m_child = new QWidget;
    m_child->setParent(this);
    m_child->installEventFilter(this);
    m_child->raise();
    setSizePolicy(m_child->sizePolicy());
}

AppSwipeDelete::~AppSwipeDelete() = default;

int AppSwipeDelete::paneWidth() const { return int(width() * kPaneShare); }

QSize AppSwipeDelete::sizeHint() const { return m_child->sizeHint(); }
QSize AppSwipeDelete::minimumSizeHint() const { return m_child->minimumSizeHint(); }

void AppSwipeDelete::open() { setOffset(paneWidth()); }
void AppSwipeDelete::close() { setOffset(0); }

void AppSwipeDelete::setOffset(int offset) {
    m_offset = std::clamp(offset, 0, paneWidth());
    place();
}

void AppSwipeDelete::place() {
    m_child->setGeometry(-m_offset, 0, width(), height());
    // The pane slides in from the end edge as the row moves.
    const int pane = paneWidth();
    m_action->setGeometry(width() - m_offset, 0, pane, height());
    m_action->setVisible(m_offset > 0);
}

void AppSwipeDelete::resizeEvent(QResizeEvent*) {
    // An open pane stays fully open at the new width.
    setOffset(isOpen() && !m_dragging ? paneWidth() : m_offset);
}

void AppSwipeDelete::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    watchScrolling();
}

// Any scroll of an enclosing list closes the pane.
void AppSwipeDelete::watchScrolling() {
    if (m_watching) return;
    for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) {
            m_watching = true;
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { close(); });
            connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { close(); });
        }
    }
}

bool AppSwipeDelete::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_child) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton) break;
            m_pressed = true;
            m_dragging = false;
            m_pressAt = e->globalPosition().toPoint();
            m_pressOffset = m_offset;
            if (m_longPress && m_onDelete) {
                QPointer guard = this;
                m_longTimer = m_time.oneShot(kLongPressMs, [guard] {
                    if (!guard || !guard->m_pressed || guard->m_dragging) return;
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
            const int dx = e->globalPosition().toPoint().x() - m_pressAt.x();
            if (!m_dragging && std::abs(dx) >= kDragStart) {
                m_dragging = true;
                m_longTimer.reset();
            }
            if (m_dragging) {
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
                m_dragging = false;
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
