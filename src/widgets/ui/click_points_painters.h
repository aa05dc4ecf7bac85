// The two painters of the click-points captcha: the challenge picture
// stretched over the area (white while it is not decoded yet), and the
// numbered marks of the tapped points above it. Points are fractions of the
// area, so marks stay on the same spot of the picture when it is resized.
#pragma once

#include <QImage>
#include <QList>
#include <QSizeF>

class QPainter;

namespace zk {

struct BackgroundPainter {
    QImage picture;  // null until decoded
    void paint(QPainter& painter, const QSizeF& size) const;
};

struct ClickPointsPainter {
    static constexpr double kRadius = 14;
    static constexpr QRgb kFill = 0xCC2196F3;

    // x1, y1, x2, y2, ... as fractions of the width and height, in tap order.
    QList<double> points;
    void paint(QPainter& painter, const QSizeF& size) const;
};

}  // namespace zk
