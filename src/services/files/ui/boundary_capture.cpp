/*
 * Paints a widget into an off-screen pixmap and encodes it as PNG, turning each failure it detects
 * into nullopt.
 */
#include "services/files/ui/boundary_capture.h"

#include <QBuffer>
#include <QPixmap>
#include <QWidget>

namespace zk {

std::optional<QByteArray> captureBoundary(QObject* target, qreal pixelRatio) {
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget || widget->size().isEmpty() || pixelRatio <= 0) return std::nullopt;
    try {
        // The pixmap holds device pixels while render works in widget coordinates, hence the ratio
        // set next: 100 by 50 at 3.0 gives 300 by 150 pixels.
        QPixmap pixmap(widget->size() * pixelRatio);
        pixmap.setDevicePixelRatio(pixelRatio);
        // A new pixmap has undefined content, and the window background is not drawn, so unpainted
        // areas must start transparent.
        pixmap.fill(Qt::transparent);
        widget->render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!pixmap.toImage().save(&buffer, "PNG") || png.isEmpty()) return std::nullopt;
        return png;
    } catch (...) {
        return std::nullopt;
    }
}

QCoro::Task<std::optional<QByteArray>> captureBoundaryTask(QPointer<QObject> target, qreal pixelRatio) {
    co_return captureBoundary(target.data(), pixelRatio);
}

}  // namespace zk
