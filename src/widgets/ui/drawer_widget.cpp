#include "widgets/ui/drawer_widget.h"

#include "themes/themes.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zk {

namespace drawer_widget_detail {
constexpr int kPanelWidth = 304;

class Panel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r = rect();
        const qreal radius = 16;
        path.moveTo(r.topLeft());
        path.lineTo(r.right() - radius, r.top());
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
        path.lineTo(r.right(), r.bottom() - radius);
        path.quadTo(r.bottomRight(), QPointF(r.right() - radius, r.bottom()));
        path.lineTo(r.bottomLeft());
        path.closeSubpath();
        p.fillPath(path, presentThemeColor().surface());
    }
};
}  // namespace drawer_widget_detail

DrawerWidget::DrawerWidget(QWidget* host, const ContentBuilder& content) : QWidget(host) {
    setObjectName(QStringLiteral("drawer"));
    m_panel = new drawer_widget_detail::Panel(this);
    m_panel->setObjectName(QStringLiteral("drawer_panel"));
    auto* box = new QVBoxLayout(m_panel);
    box->setContentsMargins(0, 16, 16, 16);
    if (content) {
        if (QWidget* entries = content(m_panel)) box->addWidget(entries);
    }
    box->addStretch(1);
    if (host) host->installEventFilter(this);
    hide();
}

void DrawerWidget::open() {
    if (QWidget* host = parentWidget()) setGeometry(host->rect());
    m_panel->setGeometry(0, 0, std::min(drawer_widget_detail::kPanelWidth, width()), height());
    m_open = true;
    show();
    raise();
}

void DrawerWidget::close() {
    m_open = false;
    hide();
}

bool DrawerWidget::openNearest(const QWidget* from) {
    for (const QWidget* p = from; p; p = p->parentWidget()) {
        if (auto* d = p->findChild<DrawerWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            d->open();
            return true;
        }
    }
    return false;
}

DrawerWidget* DrawerWidget::openDrawerIn(const QWidget* root) {
    if (!root) return nullptr;
    for (DrawerWidget* d : root->findChildren<DrawerWidget*>()) {
        if (d->isOpen() && d->parentWidget() && d->parentWidget()->isVisibleTo(root->window())) return d;
    }
    return nullptr;
}

bool DrawerWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_open) {
        setGeometry(parentWidget()->rect());
        m_panel->setGeometry(0, 0, std::min(drawer_widget_detail::kPanelWidth, width()), height());
    }
    return QWidget::eventFilter(watched, event);
}

// A tap on the scrim closes the drawer.
void DrawerWidget::mousePressEvent(QMouseEvent* e) {
    if (!m_panel->geometry().contains(e->position().toPoint())) close();
}

void DrawerWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 96));
}

}  // namespace zk
