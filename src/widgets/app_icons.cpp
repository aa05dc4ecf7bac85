#include "widgets/app_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zk {

namespace app_icons_detail {
// Glyphs are drawn on a 24 by 24 grid.
void draw(QPainter& p, AppIcon kind) {
    switch (kind) {
        case AppIcon::back:
            p.drawLine(QPointF(15, 5), QPointF(8, 12));
            p.drawLine(QPointF(8, 12), QPointF(15, 19));
            break;
        case AppIcon::menu:
            for (int y : {7, 12, 17}) p.drawLine(QPointF(4, y), QPointF(20, y));
            break;
        case AppIcon::more:
            p.save();
            p.setBrush(p.pen().color());
            for (int y : {6, 12, 18}) p.drawEllipse(QPointF(12, y), 1.4, 1.4);
            p.restore();
            break;
        case AppIcon::scan: {
            QPainterPath path;
            for (auto [x, y, dx, dy] : {std::array{4, 4, 1, 1}, {20, 4, -1, 1}, {4, 20, 1, -1}, {20, 20, -1, -1}}) {
                path.moveTo(x, y + 5 * dy);
                path.lineTo(x, y);
                path.lineTo(x + 5 * dx, y);
            }
            p.drawPath(path);
            p.drawLine(QPointF(6, 12), QPointF(18, 12));
            break;
        }
        case AppIcon::home: {
            QPainterPath path;
            path.moveTo(4, 11);
            path.lineTo(12, 4);
            path.lineTo(20, 11);
            path.moveTo(6, 10);
            path.lineTo(6, 20);
            path.lineTo(18, 20);
            path.lineTo(18, 10);
            p.drawPath(path);
            break;
        }
        case AppIcon::bill:
            p.drawRoundedRect(QRectF(6, 3, 12, 18), 1.5, 1.5);
            for (int y : {8, 12, 16}) p.drawLine(QPointF(9, y), QPointF(15, y));
            break;
        case AppIcon::wallet:
            p.drawRoundedRect(QRectF(3, 6, 18, 13), 2, 2);
            p.drawRect(QRectF(14, 10, 7, 5));
            break;
        case AppIcon::person:
            p.drawEllipse(QPointF(12, 8), 4, 4);
            p.drawArc(QRectF(4, 14, 16, 12), 0, 180 * 16);
            break;
        case AppIcon::block:
            p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            break;
        case AppIcon::chevronRight:
            p.drawLine(QPointF(9, 6), QPointF(15, 12));
            p.drawLine(QPointF(15, 12), QPointF(9, 18));
            break;
        case AppIcon::check:
            p.drawLine(QPointF(5, 12), QPointF(10, 17));
            p.drawLine(QPointF(10, 17), QPointF(19, 7));
            break;
        case AppIcon::close:
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
        case AppIcon::error:
            p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
            p.drawLine(QPointF(12, 7), QPointF(12, 13));
            p.drawPoint(QPointF(12, 16.5));
            break;
        case AppIcon::refresh:
            p.drawArc(QRectF(5, 5, 14, 14), 60 * 16, 280 * 16);
            p.drawLine(QPointF(15.5, 4), QPointF(16, 7.5));
            p.drawLine(QPointF(16, 7.5), QPointF(12.5, 8));
            break;
    }
}
}  // namespace app_icons_detail

QPixmap AppIcons::pixmap(AppIcon kind, const QColor& color, int size, qreal dpr) {
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    app_icons_detail::draw(p, kind);
    return pm;
}

QIcon AppIcons::icon(AppIcon kind, const QColor& color, int size) {
    QIcon icon;
    icon.addPixmap(pixmap(kind, color, size, 1.0));
    icon.addPixmap(pixmap(kind, color, size, 2.0));
    return icon;
}

}  // namespace zk
