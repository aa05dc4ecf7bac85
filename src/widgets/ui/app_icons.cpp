#include "widgets/ui/app_icons.h"

#include "themes/themes.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

#include <algorithm>
#include <array>
#include <cmath>

namespace zk {

namespace app_icons_detail {

QPainterPath shieldPath() {
    QPainterPath path;
    path.moveTo(12, 3);
    path.lineTo(19.5, 6);
    path.lineTo(19.5, 11.5);
    path.cubicTo(19.5, 16, 16.5, 19.5, 12, 21);
    path.cubicTo(7.5, 19.5, 4.5, 16, 4.5, 11.5);
    path.lineTo(4.5, 6);
    path.closeSubpath();
    return path;
}

// Draws with the painter's pen on a 24 by 24 grid; a glyph that changes the
// pen or brush puts them back.
void draw(QPainter& p, AppIcon kind) {
    const QColor color = p.pen().color();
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
            p.setBrush(color);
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
        case AppIcon::refresh:
            p.drawArc(QRectF(5, 5, 14, 14), 60 * 16, 280 * 16);
            p.drawLine(QPointF(15.5, 4), QPointF(16, 7.5));
            p.drawLine(QPointF(16, 7.5), QPointF(12.5, 8));
            break;
        case AppIcon::plus:
            p.drawLine(QPointF(12, 5), QPointF(12, 19));
            p.drawLine(QPointF(5, 12), QPointF(19, 12));
            break;
        case AppIcon::trash:
            p.drawLine(QPointF(4.5, 6.5), QPointF(19.5, 6.5));
            p.drawLine(QPointF(9.5, 6.5), QPointF(10, 3.5));
            p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
            p.drawLine(QPointF(14, 3.5), QPointF(14.5, 6.5));
            p.drawRoundedRect(QRectF(6.5, 6.5, 11, 14), 1.5, 1.5);
            p.drawLine(QPointF(10, 10), QPointF(10, 17));
            p.drawLine(QPointF(14, 10), QPointF(14, 17));
            break;
        case AppIcon::logout: {
            QPainterPath door;
            door.moveTo(10, 4);
            door.lineTo(4.5, 4);
            door.lineTo(4.5, 20);
            door.lineTo(10, 20);
            p.drawPath(door);
            p.drawLine(QPointF(9, 12), QPointF(20, 12));
            p.drawLine(QPointF(16, 8), QPointF(20, 12));
            p.drawLine(QPointF(20, 12), QPointF(16, 16));
            break;
        }
        case AppIcon::error:
            p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
            p.drawLine(QPointF(12, 7), QPointF(12, 13));
            p.drawPoint(QPointF(12, 16.5));
            break;
        case AppIcon::warning: {
            QPainterPath tri;
            tri.moveTo(12, 3.5);
            tri.lineTo(21, 19.5);
            tri.lineTo(3, 19.5);
            tri.closeSubpath();
            p.drawPath(tri);
            p.drawLine(QPointF(12, 9.5), QPointF(12, 14));
            p.drawPoint(QPointF(12, 16.8));
            break;
        }
        case AppIcon::info:
            p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
            p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
            p.drawPoint(QPointF(12, 7.8));
            break;
        case AppIcon::hourglass: {
            p.drawLine(QPointF(6, 3.5), QPointF(18, 3.5));
            p.drawLine(QPointF(6, 20.5), QPointF(18, 20.5));
            QPainterPath glass;
            glass.moveTo(7.5, 3.5);
            glass.cubicTo(7.5, 9, 12, 10, 12, 12);
            glass.cubicTo(12, 14, 7.5, 15, 7.5, 20.5);
            glass.moveTo(16.5, 3.5);
            glass.cubicTo(16.5, 9, 12, 10, 12, 12);
            glass.cubicTo(12, 14, 16.5, 15, 16.5, 20.5);
            p.drawPath(glass);
            break;
        }
        case AppIcon::history:
            p.drawArc(QRectF(3.5, 3.5, 17, 17), 200 * 16, -300 * 16);
            p.drawLine(QPointF(3.2, 9), QPointF(4.3, 13));
            p.drawLine(QPointF(4.3, 13), QPointF(7.8, 11));
            p.drawLine(QPointF(12, 7.5), QPointF(12, 12));
            p.drawLine(QPointF(12, 12), QPointF(15, 14));
            break;
        case AppIcon::calendar:
            p.drawRoundedRect(QRectF(4, 5.5, 16, 14.5), 2, 2);
            p.drawLine(QPointF(4, 10), QPointF(20, 10));
            p.drawLine(QPointF(8.5, 3.5), QPointF(8.5, 7));
            p.drawLine(QPointF(15.5, 3.5), QPointF(15.5, 7));
            break;
        case AppIcon::globe:
            p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
            p.drawEllipse(QPointF(12, 12), 3.8, 8.5);
            p.drawLine(QPointF(3.5, 12), QPointF(20.5, 12));
            p.drawLine(QPointF(5, 7.5), QPointF(19, 7.5));
            p.drawLine(QPointF(5, 16.5), QPointF(19, 16.5));
            break;
        case AppIcon::smartphone:
            p.drawRoundedRect(QRectF(7, 2.5, 10, 19), 2, 2);
            p.drawLine(QPointF(10.5, 18.5), QPointF(13.5, 18.5));
            break;
        case AppIcon::computer:
            p.drawRoundedRect(QRectF(3, 4.5, 18, 12), 1.5, 1.5);
            p.drawLine(QPointF(9, 20), QPointF(15, 20));
            p.drawLine(QPointF(12, 16.5), QPointF(12, 20));
            break;
        case AppIcon::tablet:
            p.drawRoundedRect(QRectF(4.5, 3, 15, 18), 2, 2);
            p.drawLine(QPointF(11, 18), QPointF(13, 18));
            break;
        case AppIcon::television:
            p.drawRoundedRect(QRectF(2.5, 6, 19, 12.5), 1.5, 1.5);
            p.drawLine(QPointF(8, 2.5), QPointF(12, 6));
            p.drawLine(QPointF(16, 2.5), QPointF(12, 6));
            p.drawLine(QPointF(8, 21), QPointF(16, 21));
            break;
        case AppIcon::watch:
            p.drawRoundedRect(QRectF(6.5, 7, 11, 10), 2.5, 2.5);
            p.drawLine(QPointF(9, 7), QPointF(10, 2.5));
            p.drawLine(QPointF(15, 7), QPointF(14, 2.5));
            p.drawLine(QPointF(9, 17), QPointF(10, 21.5));
            p.drawLine(QPointF(15, 17), QPointF(14, 21.5));
            p.drawLine(QPointF(12, 9.5), QPointF(12, 12));
            p.drawLine(QPointF(12, 12), QPointF(14, 13.5));
            break;
        case AppIcon::car: {
            QPainterPath body;
            body.moveTo(3.5, 16.5);
            body.lineTo(3.5, 12);
            body.lineTo(6, 6.5);
            body.lineTo(18, 6.5);
            body.lineTo(20.5, 12);
            body.lineTo(20.5, 16.5);
            body.closeSubpath();
            p.drawPath(body);
            p.drawLine(QPointF(3.5, 12), QPointF(20.5, 12));
            p.drawEllipse(QPointF(7.5, 18.5), 1.8, 1.8);
            p.drawEllipse(QPointF(16.5, 18.5), 1.8, 1.8);
            break;
        }
        case AppIcon::sensor:
            p.drawEllipse(QPointF(12, 12), 2, 2);
            p.drawArc(QRectF(7, 7, 10, 10), 45 * 16, 90 * 16);
            p.drawArc(QRectF(7, 7, 10, 10), 225 * 16, 90 * 16);
            p.drawArc(QRectF(3, 3, 18, 18), 45 * 16, 90 * 16);
            p.drawArc(QRectF(3, 3, 18, 18), 225 * 16, 90 * 16);
            break;
        case AppIcon::device:
            p.drawRoundedRect(QRectF(6, 3, 12, 18), 2, 2);
            p.drawEllipse(QPointF(12, 16.5), 1.2, 1.2);
            break;
        case AppIcon::devices:
            p.drawRoundedRect(QRectF(2.5, 5, 13, 10), 1.2, 1.2);
            p.drawLine(QPointF(2, 18), QPointF(14, 18));
            p.drawRoundedRect(QRectF(15.5, 8, 6, 12), 1.2, 1.2);
            break;
        case AppIcon::verifiedUser:
        case AppIcon::verifiedUserFilled: {
            const QPainterPath shield = shieldPath();
            p.save();
            if (kind == AppIcon::verifiedUserFilled) {
                p.fillPath(shield, color);
                QPen tick = p.pen();
                tick.setColor(Qt::white);
                tick.setWidthF(2.0);
                p.setPen(tick);
            } else {
                p.drawPath(shield);
            }
            p.drawLine(QPointF(8.5, 12), QPointF(11, 14.5));
            p.drawLine(QPointF(11, 14.5), QPointF(15.5, 9.5));
            p.restore();
            break;
        }
        case AppIcon::shieldBad:
            p.drawPath(shieldPath());
            p.drawLine(QPointF(9.5, 9), QPointF(14.5, 14));
            p.drawLine(QPointF(14.5, 9), QPointF(9.5, 14));
            break;
        case AppIcon::shield:
            p.drawPath(shieldPath());
            break;
        case AppIcon::shieldQuestion: {
            p.drawPath(shieldPath());
            QPainterPath hook;
            hook.moveTo(10, 10);
            hook.cubicTo(10, 7.8, 14, 7.8, 14, 10);
            hook.cubicTo(14, 11.6, 12, 11.6, 12, 13.5);
            p.drawPath(hook);
            p.save();
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(QPointF(12, 16), 1.1, 1.1);
            p.restore();
            break;
        }
        case AppIcon::key:
            p.drawEllipse(QPointF(8, 12), 4, 4);
            p.drawLine(QPointF(12, 12), QPointF(21, 12));
            p.drawLine(QPointF(18, 12), QPointF(18, 15.5));
            p.drawLine(QPointF(21, 12), QPointF(21, 15));
            break;
        case AppIcon::lock:
            p.drawRoundedRect(QRectF(5, 10.5, 14, 10), 2, 2);
            p.drawArc(QRectF(8, 4, 8, 12), 0, 180 * 16);
            p.drawLine(QPointF(8, 10), QPointF(8, 10.5));
            p.drawLine(QPointF(16, 10), QPointF(16, 10.5));
            break;
        case AppIcon::pattern: {
            p.save();
            p.setBrush(color);
            p.setPen(Qt::NoPen);
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) p.drawEllipse(QPointF(5 + c * 7, 5 + r * 7), 1.8, 1.8);
            }
            p.restore();
            QPainterPath path(QPointF(5, 5));
            path.lineTo(12, 12);
            path.lineTo(19, 5);
            path.lineTo(19, 19);
            p.drawPath(path);
            break;
        }
        case AppIcon::fingerprint: {
            // Finer ridges than the other glyphs, so the four rings stay apart.
            p.save();
            QPen pen = p.pen();
            pen.setWidthF(pen.widthF() * 0.8);
            p.setPen(pen);
            const QPointF c(12, 13);
            for (int i = 0; i < 4; ++i) {
                const double r = 2.5 + i * 2.6;
                const int start = i % 2 == 0 ? 20 : 0;
                p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), start * 16, (200 - start) * 16);
            }
            p.drawLine(QPointF(12, 13), QPointF(12, 19));
            p.restore();
            break;
        }
        case AppIcon::eye:
        case AppIcon::eyeOff: {
            QPainterPath eye(QPointF(2, 12));
            eye.quadTo(12, 2, 22, 12);
            eye.quadTo(12, 22, 2, 12);
            p.drawPath(eye);
            p.drawEllipse(QPointF(12, 12), 3, 3);
            if (kind == AppIcon::eyeOff) p.drawLine(QPointF(4, 4), QPointF(20, 20));
            break;
        }
        case AppIcon::search:
            p.drawEllipse(QPointF(10.5, 10.5), 6, 6);
            p.drawLine(QPointF(15, 15), QPointF(20, 20));
            break;
        case AppIcon::filter:
        case AppIcon::filterFilled: {
            QPainterPath funnel;
            funnel.moveTo(4, 5);
            funnel.lineTo(20, 5);
            funnel.lineTo(14, 12.5);
            funnel.lineTo(14, 19);
            funnel.lineTo(10, 17);
            funnel.lineTo(10, 12.5);
            funnel.closeSubpath();
            if (kind == AppIcon::filterFilled) {
                p.save();
                p.setBrush(color);
                p.drawPath(funnel);
                p.restore();
            } else {
                p.drawPath(funnel);
            }
            break;
        }
        case AppIcon::cancel:
            p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
            p.drawLine(QPointF(9, 9), QPointF(15, 15));
            p.drawLine(QPointF(15, 9), QPointF(9, 15));
            break;
        case AppIcon::translate:
            // A Latin letter and a character box: one text, two languages.
            p.drawLine(QPointF(3, 18), QPointF(7, 6));
            p.drawLine(QPointF(7, 6), QPointF(11, 18));
            p.drawLine(QPointF(4.5, 14), QPointF(9.5, 14));
            p.drawRect(QRectF(13, 5, 8, 8));
            p.drawLine(QPointF(17, 13), QPointF(17, 19));
            p.drawLine(QPointF(14, 17), QPointF(20, 17));
            break;
        case AppIcon::dropDown: {
            QPainterPath tri;
            tri.moveTo(7, 10);
            tri.lineTo(17, 10);
            tri.lineTo(12, 15);
            tri.closeSubpath();
            p.save();
            p.setBrush(color);
            p.drawPath(tri);
            p.restore();
            break;
        }
        case AppIcon::arrowForward:
            p.drawLine(QPointF(4.5, 12), QPointF(19, 12));
            p.drawLine(QPointF(13, 6), QPointF(19, 12));
            p.drawLine(QPointF(19, 12), QPointF(13, 18));
            break;
        case AppIcon::copy:
            p.drawRoundedRect(QRectF(8.5, 8.5, 11.5, 12.5), 1.5, 1.5);
            p.drawLine(QPointF(15.5, 5.5), QPointF(15.5, 4.5));
            p.drawLine(QPointF(15.5, 4.5), QPointF(5.5, 4.5));
            p.drawLine(QPointF(5.5, 4.5), QPointF(4.5, 5.5));
            p.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 16.5));
            p.drawLine(QPointF(4.5, 16.5), QPointF(5.5, 16.5));
            break;
        case AppIcon::mail:
            p.drawRoundedRect(QRectF(3, 5.5, 18, 13), 1.5, 1.5);
            p.drawLine(QPointF(3.5, 6.5), QPointF(12, 13));
            p.drawLine(QPointF(12, 13), QPointF(20.5, 6.5));
            break;
        case AppIcon::sms: {
            QPainterPath bubble;
            bubble.moveTo(5, 4.5);
            bubble.lineTo(19, 4.5);
            bubble.quadTo(20.5, 4.5, 20.5, 6);
            bubble.lineTo(20.5, 15);
            bubble.quadTo(20.5, 16.5, 19, 16.5);
            bubble.lineTo(8, 16.5);
            bubble.lineTo(3.5, 20.5);
            bubble.lineTo(3.5, 6);
            bubble.quadTo(3.5, 4.5, 5, 4.5);
            p.drawPath(bubble);
            p.save();
            p.setBrush(color);
            p.setPen(Qt::NoPen);
            for (int x : {8, 12, 16}) p.drawEllipse(QPointF(x, 10.5), 1.2, 1.2);
            p.restore();
            break;
        }
        case AppIcon::phoneLock:
            p.drawRoundedRect(QRectF(5, 2.5, 10, 19), 2, 2);
            p.drawRoundedRect(QRectF(14, 12, 7, 6), 1, 1);
            p.drawArc(QRectF(15.5, 8.5, 4, 6), 0, 180 * 16);
            break;
        case AppIcon::storefront: {
            QPainterPath awning;
            awning.moveTo(3.5, 9);
            awning.lineTo(5, 4);
            awning.lineTo(19, 4);
            awning.lineTo(20.5, 9);
            awning.closeSubpath();
            p.drawPath(awning);
            p.drawLine(QPointF(5, 9.5), QPointF(5, 20));
            p.drawLine(QPointF(19, 9.5), QPointF(19, 20));
            p.drawLine(QPointF(5, 20), QPointF(19, 20));
            p.drawRect(QRectF(9.5, 14, 5, 6));
            break;
        }
        case AppIcon::chatBubble: {
            QPainterPath bubble;
            bubble.addRoundedRect(QRectF(3.5, 4, 17, 13), 4, 4);
            p.drawPath(bubble);
            p.drawLine(QPointF(7.5, 17), QPointF(6.5, 21));
            p.drawLine(QPointF(6.5, 21), QPointF(11.5, 17));
            break;
        }
        case AppIcon::cart: {
            QPainterPath cart;
            cart.moveTo(2.5, 4);
            cart.lineTo(5.5, 4);
            cart.lineTo(8, 15.5);
            cart.lineTo(18.5, 15.5);
            cart.lineTo(20.5, 7.5);
            cart.lineTo(6.3, 7.5);
            p.drawPath(cart);
            p.drawEllipse(QPointF(9, 19.5), 1.5, 1.5);
            p.drawEllipse(QPointF(17.5, 19.5), 1.5, 1.5);
            break;
        }
        case AppIcon::download:
            p.drawLine(QPointF(12, 4), QPointF(12, 15));
            p.drawLine(QPointF(7.5, 10.5), QPointF(12, 15));
            p.drawLine(QPointF(12, 15), QPointF(16.5, 10.5));
            p.drawLine(QPointF(5, 19.5), QPointF(19, 19.5));
            break;
        case AppIcon::share:
            p.drawEllipse(QPointF(17.5, 5.5), 2.5, 2.5);
            p.drawEllipse(QPointF(6.5, 12), 2.5, 2.5);
            p.drawEllipse(QPointF(17.5, 18.5), 2.5, 2.5);
            p.drawLine(QPointF(8.7, 10.7), QPointF(15.3, 6.8));
            p.drawLine(QPointF(8.7, 13.3), QPointF(15.3, 17.2));
            break;
        case AppIcon::place: {
            // A map marker: a round head narrowing to its point, a dot inside.
            QPainterPath marker;
            marker.moveTo(12, 21);
            marker.cubicTo(12, 21, 5, 14, 5, 9.5);
            marker.arcTo(QRectF(5, 2.5, 14, 14), 180, -180);
            marker.cubicTo(19, 14, 12, 21, 12, 21);
            p.drawPath(marker);
            p.drawEllipse(QPointF(12, 9.5), 2.5, 2.5);
            break;
        }
        case AppIcon::play: {
            QPainterPath path;
            path.moveTo(8, 5);
            path.lineTo(19, 12);
            path.lineTo(8, 19);
            path.closeSubpath();
            p.drawPath(path);
            break;
        }
        case AppIcon::pause:
            p.drawLine(QPointF(8.5, 5), QPointF(8.5, 19));
            p.drawLine(QPointF(15.5, 5), QPointF(15.5, 19));
            break;
        case AppIcon::volume:
        case AppIcon::volumeOff: {
            QPainterPath path;
            path.moveTo(4, 9.5);
            path.lineTo(8, 9.5);
            path.lineTo(12.5, 5);
            path.lineTo(12.5, 19);
            path.lineTo(8, 14.5);
            path.lineTo(4, 14.5);
            path.closeSubpath();
            p.drawPath(path);
            if (kind == AppIcon::volume) {
                p.drawArc(QRectF(11, 8.5, 6, 7), -60 * 16, 120 * 16);
                p.drawArc(QRectF(11, 5, 10, 14), -60 * 16, 120 * 16);
            } else {
                p.drawLine(QPointF(15.5, 9.5), QPointF(20.5, 14.5));
                p.drawLine(QPointF(20.5, 9.5), QPointF(15.5, 14.5));
            }
            break;
        }
        case AppIcon::fullscreen:
            p.drawPolyline(QPolygonF({QPointF(4, 9), QPointF(4, 4), QPointF(9, 4)}));
            p.drawPolyline(QPolygonF({QPointF(15, 4), QPointF(20, 4), QPointF(20, 9)}));
            p.drawPolyline(QPolygonF({QPointF(20, 15), QPointF(20, 20), QPointF(15, 20)}));
            p.drawPolyline(QPolygonF({QPointF(9, 20), QPointF(4, 20), QPointF(4, 15)}));
            break;
        case AppIcon::fullscreenExit:
            p.drawPolyline(QPolygonF({QPointF(4, 9), QPointF(9, 9), QPointF(9, 4)}));
            p.drawPolyline(QPolygonF({QPointF(15, 4), QPointF(15, 9), QPointF(20, 9)}));
            p.drawPolyline(QPolygonF({QPointF(20, 15), QPointF(15, 15), QPointF(15, 20)}));
            p.drawPolyline(QPolygonF({QPointF(9, 20), QPointF(9, 15), QPointF(4, 15)}));
            break;
        case AppIcon::mic:
            p.drawRoundedRect(QRectF(9, 3, 6, 11), 3, 3);
            p.drawArc(QRectF(5.5, 6, 13, 11.5), 180 * 16, 180 * 16);
            p.drawLine(QPointF(12, 17.5), QPointF(12, 21));
            break;
        case AppIcon::dot:
            p.save();
            p.setBrush(p.pen().color());
            p.drawEllipse(QPointF(12, 12), 6, 6);
            p.restore();
            break;
        case AppIcon::groups:
            p.drawEllipse(QPointF(12, 8), 3, 3);
            p.drawArc(QRectF(6, 14, 12, 10), 0, 180 * 16);
            p.drawEllipse(QPointF(5, 10), 2, 2);
            p.drawEllipse(QPointF(19, 10), 2, 2);
            p.drawLine(QPointF(2, 19), QPointF(2.5, 16));
            p.drawLine(QPointF(22, 19), QPointF(21.5, 16));
            break;
        case AppIcon::business:
            p.drawRect(QRectF(4, 6, 9, 14));
            p.drawRect(QRectF(13, 10, 7, 10));
            p.drawLine(QPointF(7, 10), QPointF(10, 10));
            p.drawLine(QPointF(7, 14), QPointF(10, 14));
            p.drawLine(QPointF(16, 14), QPointF(17, 14));
            break;
        case AppIcon::qrCode:
            p.drawRect(QRectF(4, 4, 6, 6));
            p.drawRect(QRectF(14, 4, 6, 6));
            p.drawRect(QRectF(4, 14, 6, 6));
            p.drawLine(QPointF(14, 14), QPointF(14, 20));
            p.drawLine(QPointF(17, 14), QPointF(20, 14));
            p.drawLine(QPointF(17, 17), QPointF(17, 20));
            p.drawLine(QPointF(20, 17), QPointF(20, 20));
            break;
        case AppIcon::settings: {
            p.drawEllipse(QPointF(12, 12), 3, 3);
            for (int i = 0; i < 8; ++i) {
                const double a = i * M_PI / 4;
                p.drawLine(QPointF(12 + 6 * std::cos(a), 12 + 6 * std::sin(a)),
                           QPointF(12 + 8.5 * std::cos(a), 12 + 8.5 * std::sin(a)));
            }
            p.drawEllipse(QPointF(12, 12), 6, 6);
            break;
        }
        case AppIcon::login: {
            QPainterPath door;
            door.moveTo(14, 4);
            door.lineTo(19.5, 4);
            door.lineTo(19.5, 20);
            door.lineTo(14, 20);
            p.drawPath(door);
            p.drawLine(QPointF(4, 12), QPointF(15, 12));
            p.drawLine(QPointF(11, 8), QPointF(15, 12));
            p.drawLine(QPointF(15, 12), QPointF(11, 16));
            break;
        }
        case AppIcon::personOff:
            p.drawEllipse(QPointF(12, 8), 4, 4);
            p.drawArc(QRectF(4, 14, 16, 12), 0, 180 * 16);
            p.drawLine(QPointF(4, 4), QPointF(20, 20));
            break;
        case AppIcon::apps:
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) p.drawRect(QRectF(4 + c * 6.5, 4 + r * 6.5, 3, 3));
            break;
        case AppIcon::notifications: {
            QPainterPath bell;
            bell.moveTo(6, 17);
            bell.lineTo(6, 11);
            bell.cubicTo(6, 7, 8.5, 5, 12, 5);
            bell.cubicTo(15.5, 5, 18, 7, 18, 11);
            bell.lineTo(18, 17);
            bell.closeSubpath();
            p.drawPath(bell);
            p.drawLine(QPointF(4, 17), QPointF(20, 17));
            p.drawLine(QPointF(12, 3), QPointF(12, 5));
            p.drawArc(QRectF(10, 18, 4, 3), 180 * 16, 180 * 16);
            break;
        }
        case AppIcon::campaign:
            p.drawPolygon(QPolygonF({QPointF(4, 10), QPointF(9, 10), QPointF(16, 5), QPointF(16, 19), QPointF(9, 14),
                                     QPointF(4, 14)}));
            p.drawLine(QPointF(7, 14), QPointF(8.5, 20));
            p.drawLine(QPointF(19, 12), QPointF(21, 12));
            p.drawLine(QPointF(18.5, 8), QPointF(20.5, 6.5));
            p.drawLine(QPointF(18.5, 16), QPointF(20.5, 17.5));
            break;
        case AppIcon::payments:
            p.drawRect(QRectF(2.5, 6, 16, 10));
            p.drawEllipse(QPointF(10.5, 11), 2.5, 2.5);
            p.drawPolyline(QPolygonF({QPointF(21.5, 9), QPointF(21.5, 19), QPointF(6, 19)}));
            break;
        case AppIcon::accountBalance:
            p.drawPolygon(QPolygonF({QPointF(3, 9), QPointF(12, 4), QPointF(21, 9)}));
            for (int x : {6, 10, 14, 18}) p.drawLine(QPointF(x, 11), QPointF(x, 17));
            p.drawLine(QPointF(3, 20), QPointF(21, 20));
            break;
        case AppIcon::backup: {
            QPainterPath cloud;
            cloud.moveTo(7, 19);
            cloud.cubicTo(2, 19, 2, 12, 6.5, 11.5);
            cloud.cubicTo(7.5, 5, 16.5, 5, 17.5, 10.5);
            cloud.cubicTo(22, 11, 22, 19, 17, 19);
            cloud.closeSubpath();
            p.drawPath(cloud);
            p.drawLine(QPointF(12, 17), QPointF(12, 11));
            p.drawPolyline(QPolygonF({QPointF(9.5, 13.5), QPointF(12, 11), QPointF(14.5, 13.5)}));
            break;
        }
        case AppIcon::feedback:
            p.drawPolygon(QPolygonF({QPointF(4, 4), QPointF(20, 4), QPointF(20, 16), QPointF(8, 16), QPointF(4, 20)}));
            p.drawLine(QPointF(12, 7), QPointF(12, 11));
            p.drawPoint(QPointF(12, 13.5));
            break;
        case AppIcon::supportAgent:
            p.drawEllipse(QPointF(12, 11), 4.5, 4.5);
            p.drawArc(QRectF(4.5, 3, 15, 15), 0, 180 * 16);
            p.drawLine(QPointF(4.5, 10.5), QPointF(4.5, 14));
            p.drawLine(QPointF(19.5, 10.5), QPointF(19.5, 14));
            p.drawPolyline(QPolygonF({QPointF(19.5, 14), QPointF(19.5, 16.5), QPointF(14, 18)}));
            p.drawLine(QPointF(5, 21), QPointF(19, 21));
            break;
        case AppIcon::newspaper:
            p.drawRect(QRectF(3, 5, 18, 14));
            p.drawRect(QRectF(6, 8, 5, 4));
            p.drawLine(QPointF(13, 8), QPointF(18, 8));
            p.drawLine(QPointF(13, 12), QPointF(18, 12));
            p.drawLine(QPointF(6, 15.5), QPointF(18, 15.5));
            break;
        case AppIcon::adminPanel:
            p.drawPath(shieldPath());
            p.drawEllipse(QPointF(12, 10), 2, 2);
            p.drawArc(QRectF(8, 13, 8, 6), 0, 180 * 16);
            break;
        case AppIcon::manageAccounts:
            p.drawEllipse(QPointF(10, 8), 4, 4);
            p.drawArc(QRectF(2, 14, 14, 12), 30 * 16, 150 * 16);
            p.drawEllipse(QPointF(18, 17), 2, 2);
            for (int i = 0; i < 6; ++i) {
                const double a = i * M_PI / 3;
                p.drawLine(QPointF(18 + 2.5 * std::cos(a), 17 + 2.5 * std::sin(a)),
                           QPointF(18 + 4 * std::cos(a), 17 + 4 * std::sin(a)));
            }
            break;
        case AppIcon::tune:
            for (auto [y, x] : {std::pair{6, 15}, {12, 8}, {18, 13}}) {
                p.drawLine(QPointF(3, y), QPointF(21, y));
                p.drawLine(QPointF(x, y - 2.5), QPointF(x, y + 2.5));
            }
            break;
        case AppIcon::category:
            p.drawPolygon(QPolygonF({QPointF(12, 3), QPointF(17, 10), QPointF(7, 10)}));
            p.drawEllipse(QPointF(17, 17), 3.5, 3.5);
            p.drawRect(QRectF(3.5, 13.5, 7, 7));
            break;
        case AppIcon::accountTree:
            p.drawRect(QRectF(3, 4, 6, 5));
            p.drawRect(QRectF(15, 4, 6, 5));
            p.drawRect(QRectF(15, 15, 6, 5));
            p.drawLine(QPointF(9, 6.5), QPointF(15, 6.5));
            p.drawPolyline(QPolygonF({QPointF(12, 6.5), QPointF(12, 17.5), QPointF(15, 17.5)}));
            break;
        case AppIcon::pendingActions:
            p.drawRoundedRect(QRectF(5, 4, 12, 17), 1.5, 1.5);
            p.drawRect(QRectF(8, 2.5, 6, 3));
            p.drawEllipse(QPointF(17, 17), 4, 4);
            p.drawPolyline(QPolygonF({QPointF(17, 15), QPointF(17, 17), QPointF(18.5, 18)}));
            break;
        case AppIcon::lockPerson:
            p.drawRoundedRect(QRectF(4, 10, 16, 11), 2, 2);
            p.drawArc(QRectF(8, 4, 8, 10), 0, 180 * 16);
            p.drawEllipse(QPointF(12, 14), 1.5, 1.5);
            p.drawArc(QRectF(9, 16.5, 6, 5), 0, 180 * 16);
            break;
        case AppIcon::factCheck:
            p.drawRect(QRectF(3, 5, 18, 14));
            p.drawLine(QPointF(6, 9), QPointF(11, 9));
            p.drawLine(QPointF(6, 13), QPointF(11, 13));
            p.drawPolyline(QPolygonF({QPointF(13, 12), QPointF(15, 14), QPointF(19, 9.5)}));
            break;
        case AppIcon::hub:
            p.drawEllipse(QPointF(12, 12), 3, 3);
            for (QPointF end : {QPointF(12, 3.5), QPointF(4.5, 17), QPointF(19.5, 17)}) {
                p.drawEllipse(end, 1.8, 1.8);
                p.drawLine(QPointF(12 + (end.x() - 12) * 0.35, 12 + (end.y() - 12) * 0.35),
                           QPointF(12 + (end.x() - 12) * 0.78, 12 + (end.y() - 12) * 0.78));
            }
            break;
        case AppIcon::toggleOn:
            p.drawRoundedRect(QRectF(2.5, 7, 19, 10), 5, 5);
            p.save();
            p.setBrush(color);
            p.drawEllipse(QPointF(16.5, 12), 3, 3);
            p.restore();
            break;
        case AppIcon::power:
            p.drawArc(QRectF(4.5, 5, 15, 15), 125 * 16, 290 * 16);
            p.drawLine(QPointF(12, 3), QPointF(12, 11));
            break;
        case AppIcon::assignment:
            p.drawRoundedRect(QRectF(5, 4, 14, 17), 1.5, 1.5);
            p.drawRect(QRectF(9, 2.5, 6, 3));
            for (double y : {10.0, 13.5, 17.0}) p.drawLine(QPointF(8, y), QPointF(16, y));
            break;
        case AppIcon::bugReport:
            p.drawRoundedRect(QRectF(8, 8, 8, 12), 4, 4);
            p.drawArc(QRectF(9, 4, 6, 6), 0, 180 * 16);
            for (double y : {11.0, 14.5, 18.0}) {
                p.drawLine(QPointF(4, y), QPointF(8, y));
                p.drawLine(QPointF(16, y), QPointF(20, y));
            }
            p.drawLine(QPointF(12, 11), QPointF(12, 18));
            break;
        case AppIcon::listAlt:
            p.drawRoundedRect(QRectF(3.5, 4, 17, 16), 2.5, 2.5);
            for (int y : {8, 12, 16}) {
                p.drawPoint(QPointF(7.5, y));
                p.drawLine(QPointF(10, y), QPointF(17, y));
            }
            break;
        case AppIcon::store:
            p.drawLine(QPointF(4, 4.5), QPointF(20, 4.5));
            p.drawPolyline(QPolygonF({QPointF(3, 10), QPointF(4, 7), QPointF(20, 7), QPointF(21, 10), QPointF(3, 10)}));
            p.drawPolyline(QPolygonF({QPointF(5, 10), QPointF(5, 20), QPointF(19, 20), QPointF(19, 10)}));
            p.drawRect(QRectF(8, 13, 5, 7));
            break;
        case AppIcon::toll:
            p.drawEllipse(QPointF(14, 12), 7, 7);
            p.drawArc(QRectF(2, 5, 14, 14), 100 * 16, 160 * 16);
            break;
        case AppIcon::inventory:
            p.drawRect(QRectF(3, 4, 18, 5));
            p.drawPolyline(QPolygonF({QPointF(4.5, 9), QPointF(4.5, 20), QPointF(19.5, 20), QPointF(19.5, 9)}));
            p.drawLine(QPointF(10, 13), QPointF(14, 13));
            break;
        case AppIcon::libraryBooks:
            p.drawRect(QRectF(7, 3, 14, 14));
            p.drawPolyline(QPolygonF({QPointF(3, 7), QPointF(3, 21), QPointF(17, 21)}));
            for (int y : {7, 10, 13}) p.drawLine(QPointF(10, y), QPointF(18, y));
            break;
        case AppIcon::gavel:
            p.save();
            p.translate(11, 9);
            p.rotate(45);
            p.drawRect(QRectF(-5, -2.5, 10, 5));
            p.drawLine(QPointF(0, 2.5), QPointF(0, 12));
            p.restore();
            p.drawLine(QPointF(4, 21), QPointF(14, 21));
            break;
        case AppIcon::forum:
            p.drawPolygon(QPolygonF({QPointF(3, 4), QPointF(15, 4), QPointF(15, 13), QPointF(7, 13), QPointF(3, 16.5)}));
            p.drawPolyline(QPolygonF({QPointF(18, 8), QPointF(21, 8), QPointF(21, 20), QPointF(17.5, 17),
                                      QPointF(9, 17), QPointF(9, 15.5)}));
            break;
        case AppIcon::policy:
            p.drawPath(shieldPath());
            p.drawEllipse(QPointF(11.5, 11), 2.5, 2.5);
            p.drawLine(QPointF(13.3, 12.8), QPointF(16, 15.5));
            break;
        case AppIcon::message:
            p.drawPolygon(QPolygonF({QPointF(3, 4), QPointF(21, 4), QPointF(21, 17), QPointF(7, 17), QPointF(3, 20.5)}));
            p.drawLine(QPointF(7, 8.5), QPointF(17, 8.5));
            p.drawLine(QPointF(7, 12.5), QPointF(14, 12.5));
            break;
        case AppIcon::localOffer:
            p.drawPolygon(QPolygonF({QPointF(3, 3.5), QPointF(12, 3.5), QPointF(20.5, 12), QPointF(12, 20.5),
                                     QPointF(3.5, 12)}));
            p.drawEllipse(QPointF(7.5, 8), 1.5, 1.5);
            break;
        case AppIcon::insights:
            p.drawPolyline(QPolygonF({QPointF(3, 18), QPointF(8.5, 11.5), QPointF(13, 15), QPointF(20, 7)}));
            p.drawLine(QPointF(17.5, 3), QPointF(17.5, 5));
            p.drawLine(QPointF(16.5, 4), QPointF(18.5, 4));
            break;
        case AppIcon::calculate:
            // A calculator: the display over two rows of keys.
            p.drawRoundedRect(QRectF(5, 2.5, 14, 19), 2, 2);
            p.drawRect(QRectF(8, 5.5, 8, 3.5));
            p.save();
            p.setBrush(color);
            for (qreal y : {13.0, 17.5})
                for (qreal x : {9.0, 12.0, 15.0}) p.drawEllipse(QPointF(x, y), 0.9, 0.9);
            p.restore();
            break;
        case AppIcon::removeCircle:
            p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
            p.drawLine(QPointF(8, 12), QPointF(16, 12));
            break;
        case AppIcon::dragIndicator:
            p.save();
            p.setBrush(color);
            for (int y : {7, 12, 17})
                for (int x : {9, 15}) p.drawEllipse(QPointF(x, y), 1.2, 1.2);
            p.restore();
            break;
        case AppIcon::addToHome:
            p.drawRoundedRect(QRectF(6, 2.5, 12, 19), 2, 2);
            p.drawLine(QPointF(10, 18.5), QPointF(14, 18.5));
            p.drawLine(QPointF(12, 7.5), QPointF(12, 13.5));
            p.drawLine(QPointF(9, 10.5), QPointF(15, 10.5));
            break;
        case AppIcon::textSize:
            // A large T and a small one.
            p.drawLine(QPointF(3, 5), QPointF(13, 5));
            p.drawLine(QPointF(8, 5), QPointF(8, 19));
            p.drawLine(QPointF(14, 11), QPointF(21, 11));
            p.drawLine(QPointF(17.5, 11), QPointF(17.5, 19));
            break;
        case AppIcon::darkMode: {
            // A crescent: a disc with a smaller one taken out at the top right.
            QPainterPath disc;
            disc.addEllipse(QPointF(12, 12), 8.5, 8.5);
            QPainterPath bite;
            bite.addEllipse(QPointF(17, 7), 7, 7);
            p.drawPath(disc.subtracted(bite));
            break;
        }
        case AppIcon::contentWidth:
            p.drawLine(QPointF(3, 5), QPointF(3, 19));
            p.drawLine(QPointF(21, 5), QPointF(21, 19));
            p.drawLine(QPointF(7, 12), QPointF(17, 12));
            p.drawPolyline(QPolygonF({QPointF(10, 9), QPointF(7, 12), QPointF(10, 15)}));
            p.drawPolyline(QPolygonF({QPointF(14, 9), QPointF(17, 12), QPointF(14, 15)}));
            break;
        case AppIcon::folder:
            p.drawPolygon(QPolygonF({QPointF(3, 5.5), QPointF(9.5, 5.5), QPointF(11.5, 8), QPointF(21, 8),
                                     QPointF(21, 19), QPointF(3, 19)}));
            break;
        case AppIcon::systemUpdate:
            p.drawRoundedRect(QRectF(6, 2.5, 12, 19), 2, 2);
            p.drawLine(QPointF(12, 7), QPointF(12, 15));
            p.drawPolyline(QPolygonF({QPointF(9, 12), QPointF(12, 15), QPointF(15, 12)}));
            break;
        case AppIcon::cloudUpload: {
            QPainterPath cloud;
            cloud.moveTo(7, 18.5);
            cloud.cubicTo(3.5, 18.5, 2.5, 13, 6.5, 12.2);
            cloud.cubicTo(7, 7.5, 14.5, 6, 16.5, 10.5);
            cloud.cubicTo(21.5, 10.5, 22, 18.5, 17, 18.5);
            cloud.closeSubpath();
            p.drawPath(cloud);
            p.drawLine(QPointF(12, 16), QPointF(12, 11.5));
            p.drawPolyline(QPolygonF({QPointF(9.8, 13.7), QPointF(12, 11.5), QPointF(14.2, 13.7)}));
            break;
        }
        case AppIcon::article:
            p.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
            p.drawLine(QPointF(8, 9), QPointF(16, 9));
            p.drawLine(QPointF(8, 12.5), QPointF(16, 12.5));
            p.drawLine(QPointF(8, 16), QPointF(13, 16));
            break;
        case AppIcon::note:
            // A sheet with its bottom-right corner folded.
            p.drawPolygon(QPolygonF({QPointF(4, 4), QPointF(20, 4), QPointF(20, 14), QPointF(14, 20), QPointF(4, 20)}));
            p.drawPolyline(QPolygonF({QPointF(14, 20), QPointF(14, 14), QPointF(20, 14)}));
            break;
        case AppIcon::addCircle:
            p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
            p.drawLine(QPointF(8, 12), QPointF(16, 12));
            p.drawLine(QPointF(12, 8), QPointF(12, 16));
            break;
        case AppIcon::checkCircle:
            p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
            p.drawPolyline(QPolygonF({QPointF(8, 12.5), QPointF(11, 15.5), QPointF(16.5, 9)}));
            break;
        case AppIcon::edit:
            p.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(4.5, 16), QPointF(15.5, 5), QPointF(19, 8.5),
                                     QPointF(8, 19.5)}));
            p.drawLine(QPointF(13, 7.5), QPointF(16.5, 11));
            break;
        case AppIcon::creditCard:
            p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 2, 2);
            p.drawLine(QPointF(2.5, 9.5), QPointF(21.5, 9.5));
            p.drawLine(QPointF(6, 15.5), QPointF(10, 15.5));
            break;
        case AppIcon::arrowDownward:
            p.drawLine(QPointF(12, 4), QPointF(12, 20));
            p.drawPolyline(QPolygonF({QPointF(6, 14), QPointF(12, 20), QPointF(18, 14)}));
            break;
        case AppIcon::editNote:
            p.drawLine(QPointF(3, 7), QPointF(13, 7));
            p.drawLine(QPointF(3, 11), QPointF(13, 11));
            p.drawLine(QPointF(3, 15), QPointF(8, 15));
            p.drawPolygon(QPolygonF({QPointF(11, 20), QPointF(11, 17.5), QPointF(18, 10.5), QPointF(20.5, 13),
                                     QPointF(13.5, 20)}));
            break;
        case AppIcon::searchOff:
            p.drawEllipse(QPointF(10.5, 10.5), 6, 6);
            p.drawLine(QPointF(15, 15), QPointF(20, 20));
            p.drawLine(QPointF(8, 8), QPointF(13, 13));
            p.drawLine(QPointF(13, 8), QPointF(8, 13));
            break;
        case AppIcon::pushPin:
            p.drawPolygon(QPolygonF({QPointF(8, 4), QPointF(16, 4), QPointF(15, 10), QPointF(18, 14), QPointF(6, 14),
                                     QPointF(9, 10)}));
            p.drawLine(QPointF(12, 14), QPointF(12, 21));
            break;
        case AppIcon::notificationsOff:
            p.drawPolyline(QPolygonF({QPointF(6, 17), QPointF(6, 11), QPointF(7.5, 7.5), QPointF(12, 5),
                                      QPointF(16.5, 7.5), QPointF(18, 11), QPointF(18, 17)}));
            p.drawLine(QPointF(4, 17), QPointF(20, 17));
            p.drawLine(QPointF(10, 20), QPointF(14, 20));
            p.drawLine(QPointF(4, 4), QPointF(20, 20));
            break;
        case AppIcon::archive:
        case AppIcon::unarchive:
            p.drawRect(QRectF(3, 4, 18, 4));
            p.drawPolyline(QPolygonF({QPointF(5, 8), QPointF(5, 20), QPointF(19, 20), QPointF(19, 8)}));
            if (kind == AppIcon::archive) {
                p.drawLine(QPointF(10, 12), QPointF(14, 12));
            } else {
                p.drawLine(QPointF(12, 18), QPointF(12, 11));
                p.drawPolyline(QPolygonF({QPointF(9.5, 13.5), QPointF(12, 11), QPointF(14.5, 13.5)}));
            }
            break;
        case AppIcon::cleaning:
            p.drawLine(QPointF(15, 3), QPointF(12, 11));
            p.drawPolygon(QPolygonF({QPointF(7, 11), QPointF(17, 11), QPointF(19, 20), QPointF(5, 20)}));
            p.drawLine(QPointF(10, 15), QPointF(9.5, 20));
            p.drawLine(QPointF(14, 15), QPointF(14.5, 20));
            break;
        case AppIcon::premium: {
            // Two laurel branches meeting under the middle, each with three leaves outwards.
            const QList<QPointF> stem{QPointF(11, 20), QPointF(7, 17), QPointF(5, 12.5), QPointF(5.5, 8), QPointF(8, 4)};
            const QList<QPair<QPointF, QPointF>> leaves{{QPointF(7, 17), QPointF(3.5, 18)},
                                                        {QPointF(5, 12.5), QPointF(2, 11.5)},
                                                        {QPointF(5.5, 8), QPointF(3, 5.5)}};
            for (int side = 0; side < 2; ++side) {
                auto at = [side](QPointF q) { return side == 0 ? q : QPointF(24 - q.x(), q.y()); };
                QPolygonF line;
                for (const QPointF& q : stem) line << at(q);
                p.drawPolyline(line);
                for (const auto& [from, to] : leaves) p.drawLine(at(from), at(to));
            }
            break;
        }
        case AppIcon::numbers:
            p.drawLine(QPointF(10, 4), QPointF(8, 20));
            p.drawLine(QPointF(16, 4), QPointF(14, 20));
            p.drawLine(QPointF(4.5, 9), QPointF(20, 9));
            p.drawLine(QPointF(4, 15), QPointF(19.5, 15));
            break;
        case AppIcon::style:
            p.drawRect(QRectF(9.5, 3.5, 10, 16));
            p.drawPolyline(QPolygonF({QPointF(9.5, 6), QPointF(4, 8), QPointF(8, 20.5), QPointF(13, 19.5)}));
            p.drawEllipse(QPointF(14.5, 8), 1.2, 1.2);
            break;
        case AppIcon::swapHorizontal:
            p.drawLine(QPointF(4, 8.5), QPointF(19, 8.5));
            p.drawPolyline(QPolygonF({QPointF(15.5, 5), QPointF(19, 8.5), QPointF(15.5, 12)}));
            p.drawLine(QPointF(5, 15.5), QPointF(20, 15.5));
            p.drawPolyline(QPolygonF({QPointF(8.5, 12), QPointF(5, 15.5), QPointF(8.5, 19)}));
            break;
        case AppIcon::localShipping:
            // A lorry: the box, the cab with its window, two wheels.
            p.drawPolyline(QPolygonF({QPointF(14, 16.5), QPointF(14, 6), QPointF(2.5, 6), QPointF(2.5, 16.5), QPointF(4.5, 16.5)}));
            p.drawPolyline(QPolygonF({QPointF(14, 9), QPointF(18, 9), QPointF(21.5, 12.5), QPointF(21.5, 16.5), QPointF(19.5, 16.5)}));
            p.drawLine(QPointF(9.5, 16.5), QPointF(14.5, 16.5));
            p.drawLine(QPointF(14, 12.5), QPointF(21.5, 12.5));
            p.drawEllipse(QPointF(7, 17), 2.2, 2.2);
            p.drawEllipse(QPointF(17, 17), 2.2, 2.2);
            break;
        case AppIcon::meetingRoom:
            // A door in its frame on the floor line, with its knob.
            p.drawPolyline(QPolygonF({QPointF(6.5, 21), QPointF(6.5, 3), QPointF(17.5, 3), QPointF(17.5, 21)}));
            p.drawLine(QPointF(3, 21), QPointF(21, 21));
            p.save();
            p.setBrush(color);
            p.drawEllipse(QPointF(14.5, 12.5), 1.1, 1.1);
            p.restore();
            break;
        case AppIcon::favorite: {
            // A heart's outline: two lobes meeting in a point at the bottom.
            QPainterPath heart(QPointF(12, 20.5));
            heart.cubicTo(QPointF(6, 16), QPointF(2.5, 12.5), QPointF(3, 8.5));
            heart.cubicTo(QPointF(3.5, 5), QPointF(8.5, 3.5), QPointF(12, 7.5));
            heart.cubicTo(QPointF(15.5, 3.5), QPointF(20.5, 5), QPointF(21, 8.5));
            heart.cubicTo(QPointF(21.5, 12.5), QPointF(18, 16), QPointF(12, 20.5));
            p.drawPath(heart);
            break;
        }
    }
}

}  // namespace app_icons_detail

QPixmap AppIcons::pixmap(AppIcon kind, const QColor& color, int size, qreal dpr, qreal penWidth) {
    // Drawing the paths costs far more than a look-up, and a page of rows asks for the
    // same few icons hundreds of times; the cache hands out shared copies.
    const QString key = QStringLiteral("zk_icon:%1:%2:%3:%4:%5")
                            .arg(int(kind))
                            .arg(color.rgba(), 0, 16)
                            .arg(size)
                            .arg(dpr)
                            .arg(penWidth);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return cached;
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    p.setPen(QPen(color, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    app_icons_detail::draw(p, kind);
    p.end();
    QPixmapCache::insert(key, pm);
    return pm;
}

namespace app_icons_themed {

class ThemedEngine : public QIconEngine {
public:
    explicit ThemedEngine(AppIcon kind) : m_kind(kind) {}
    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        p->drawPixmap(rect, draw(rect.size(), dpr, mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return draw(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return draw(size, scale, mode, state);
    }
    QIconEngine* clone() const override { return new ThemedEngine(m_kind); }
    QString key() const override { return QStringLiteral("zk_themed"); }

private:
    QPixmap draw(const QSize& size, qreal dpr, QIcon::Mode mode, QIcon::State) const {
        const ThemeColor& tc = presentThemeColor();
        const QColor color = mode == QIcon::Disabled ? tc.onSurfaceFaint() : tc.primary();
        return AppIcons::pixmap(m_kind, color, std::max(1, std::min(size.width(), size.height())), dpr);
    }
    AppIcon m_kind;
};

}  // namespace app_icons_themed

QIcon AppIcons::themed(AppIcon kind) { return QIcon(new app_icons_themed::ThemedEngine(kind)); }

QIcon AppIcons::icon(AppIcon kind, const QColor& color, int size, qreal penWidth) {
    QIcon icon;
    icon.addPixmap(pixmap(kind, color, size, 1.0, penWidth));
    icon.addPixmap(pixmap(kind, color, size, 2.0, penWidth));
    return icon;
}

}  // namespace zk
