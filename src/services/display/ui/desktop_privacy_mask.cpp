#include "services/display/ui/desktop_privacy_mask.h"

#include "services/display/desktop_shell_service.h"
#include "themes/themes.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace zk {

DesktopPrivacyMask::DesktopPrivacyMask(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("desktop_privacy_mask"));
    // The overlay host keeps widgets with this flag above its layers.
    setProperty("zkAboveOverlay", true);
    hide();
    if (parent) parent->installEventFilter(this);
    if (auto* shell = tryFind<DesktopShellService>()) {
        shell->privacyMask().subscribe(this, [this](const bool& on) { setCovering(on); });
    }
}

void DesktopPrivacyMask::setCovering(bool on) {
    if (!on) {
        hide();
        return;
    }
    if (parentWidget()) setGeometry(parentWidget()->rect());
    show();
    raise();
}

bool DesktopPrivacyMask::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && isVisible()) {
        if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        if (event->type() == QEvent::ChildAdded) raise();
    }
    return QWidget::eventFilter(watched, event);
}

void DesktopPrivacyMask::mousePressEvent(QMouseEvent* event) { event->accept(); }
void DesktopPrivacyMask::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void DesktopPrivacyMask::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void DesktopPrivacyMask::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void DesktopPrivacyMask::wheelEvent(QWheelEvent* event) { event->accept(); }

void DesktopPrivacyMask::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), presentThemeColor().surface());
}

}  // namespace zk
