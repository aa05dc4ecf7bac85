/*
 * Draws a rounded card around some content and turns mouse events into either a tap or a drag. A
 * press records its start, a move past a small threshold makes it a drag, and the release ends it.
 * Dragging does not move the widget here: it writes the shared position in BubbleSlots, and the
 * layer listening to that position calls place(). Until a position has been written, placed()
 * works out a default from the layer's size, and the first drag step starts from there.
 */
#include "page_parts/home/bubbles/ui/bubble_shell.h"

#include "core/translator.h"
#include "page_parts/home/bubbles/bubble_slots.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/pull_refresh.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace zk {

namespace {

// A thin outline that keeps the bubble apart from a page of the same colour.
class BubbleRim : public QWidget {
public:
    BubbleRim(double radius, QWidget* shell) : QWidget(shell), m_radius(radius) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = palette().color(QPalette::Window).lightness() < 128;
        p.setPen(QPen(dark ? QColor(255, 255, 255, 60) : QColor(0, 0, 0, 60), 1.5));
        p.setBrush(Qt::NoBrush);
        // The inset is half the pen's width of 1.5, so the whole stroke falls inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), m_radius, m_radius);
    }

private:
    double m_radius;
};

}  // namespace

BubbleShell::BubbleShell(BubbleSlots& slots, const QString& name, QSize size, double radius, QWidget* content,
                         std::function<void()> onTap, std::function<void()> onClose, QWidget* layer)
    : QWidget(layer), m_slots(&slots), m_radius(radius), m_onTap(std::move(onTap)), m_onClose(std::move(onClose)) {
    setObjectName(name);
    setFixedSize(size);
    setProperty(PullRefresh::kTakesDrag, true);  // dragged along the window's edges
    setCursor(Qt::PointingHandCursor);
    if (content) {
        content->setParent(this);
        content->setGeometry(rect());
        // Presses on the content are the shell's: a tap or the start of a drag.
        content->setAttribute(Qt::WA_TransparentForMouseEvents);
        content->show();
    }
    // A 13-point white cross on black at 45 %, padded 3.
    m_close = new QToolButton(this);
    m_close->setObjectName(name + QStringLiteral("_close"));
    m_close->setIcon(AppIcons::icon(AppIcon::close, Qt::white, 13));
    m_close->setIconSize(QSize(13, 13));
    m_close->setAccessibleName(zk::tr(QStringLiteral("close")));
    m_close->setAutoRaise(true);
    m_close->setFixedSize(19, 19);
    QPalette mark = m_close->palette();
    mark.setColor(QPalette::Button, QColor(0, 0, 0, 115));
    m_close->setPalette(mark);
    m_close->setAutoFillBackground(true);
    m_close->setMask(QRegion(0, 0, 19, 19, QRegion::Ellipse));
    if (2 * radius >= std::min(size.width(), size.height())) {
        // A round bubble: on the rim's diagonal, just inside it.
        const double d = (radius - 10) / std::sqrt(2.0);
        // Centres the 19-pixel mark on the diagonal, 9.5 being half of it. For a size of 56 and
        // radius 28, d is about 12.7, which puts the mark at (31, 5); in the plain corner the
        // round mask would cut it off.
        m_close->move(int(size.width() / 2.0 + d - 9.5), int(size.height() / 2.0 - d - 9.5));
    } else {
        m_close->move(size.width() - 19 - 3, 3);
    }
    // The rim goes over the content: a white page shot would hide one drawn under it.
    auto* rim = new BubbleRim(radius, this);
    rim->setGeometry(rect());
    // The rim was created after the mark and lies above it, so the mark is lifted back to the top.
    m_close->raise();
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (m_onClose) m_onClose();
    });
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, size.width(), size.height()), radius, radius);
    // The mask clips the children to the rounded outline as well, which the painted card alone
    // would not do. Clicks in the cut corners miss the shell.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

QSizeF BubbleShell::layerSize() const {
    const QWidget* layer = parentWidget();
    return layer ? QSizeF(layer->size()) : QSizeF(size());
}

QPointF BubbleShell::placed() const {
    const QPointF at = m_slots ? m_slots->bubbleAt().get() : QPointF(-1, -1);
    if (at.x() >= 0) return at;
    const QSizeF screen = layerSize();
    // The starting point lies at the right edge, so the snap picks the right side. A 56-pixel
    // shell in a 400 by 800 layer gets (332, 280). As nothing is stored, the default follows the
    // layer's size.
    return snapToEdge(QPointF(screen.width(), 0.35 * screen.height()), QSizeF(size()), screen);
}

void BubbleShell::place() { move(placed().toPoint()); }

void BubbleShell::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    // Global coordinates are used because the shell moves under the pointer during a drag, which
    // would shift local ones.
    m_press = e->globalPosition();
    m_last = *m_press;
    m_dragging = false;
}

void BubbleShell::mouseMoveEvent(QMouseEvent* e) {
    if (!m_press) return;
    const QPointF at = e->globalPosition();
    // Horizontal and vertical travel are added up: 3 and 2 make 5, still a tap, while 3 and 3
    // start a drag. Once started, a drag stays one even if the pointer returns to where it began.
    if (!m_dragging && (at - *m_press).manhattanLength() < 6) return;
    m_dragging = true;
    // On the first step m_last is still the press point, so the travel below the threshold is made
    // up and the bubble stays under the pointer.
    if (m_slots) m_slots->placeBubble(placed() + (at - m_last));
    m_last = at;
}

void BubbleShell::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_press || e->button() != Qt::LeftButton) return;
    m_press.reset();
    if (m_dragging) {
        m_dragging = false;
        if (m_slots) m_slots->placeBubble(snapToEdge(placed(), QSizeF(size()), layerSize()));
    } else if (m_onTap) {
        // Runs last, with the press already cleared, so the callback may hide the bubble or change
        // its state without a half-finished gesture left behind.
        m_onTap();
    }
}

void BubbleShell::paintEvent(QPaintEvent*) {
    // The card under the content: the window colour with a faint rim.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    p.setBrush(palette().color(QPalette::Window));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

}  // namespace zk
