#include "widgets/ui/click_points_painters.h"
#include "widgets/ui/text_scale.h"

#include <QPainter>

namespace zk {

void BackgroundPainter::paint(QPainter& painter, const QSizeF& size) const {
    const QRectF area(QPointF(0, 0), size);
    painter.fillRect(area, Qt::white);
    if (picture.isNull()) return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area, picture, QRectF(picture.rect()));
    painter.restore();
}

void ClickPointsPainter::paint(QPainter& painter, const QSizeF& size) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QFont f = painter.font();
    f.setPointSizeF(KitTextScale::points(12));
    f.setBold(true);
    painter.setFont(f);
    for (qsizetype i = 0; i + 1 < points.size(); i += 2) {
        const QPointF c(points[i] * size.width(), points[i + 1] * size.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(kFill));
        painter.drawEllipse(c, kRadius, kRadius);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawEllipse(c, kRadius, kRadius);
        painter.drawText(QRectF(c.x() - kRadius, c.y() - kRadius, 2 * kRadius, 2 * kRadius), Qt::AlignCenter,
                         QString::number(i / 2 + 1));
    }
    painter.restore();
}

}  // namespace zk
