// Where two pictures of one size differ: how many pixels, and the first of
// them in rows from the top (-1, -1 when none).
#pragma once

#include <QImage>
#include <QPoint>

#include <utility>

namespace zk::test {

inline std::pair<int, QPoint> differingPixels(const QImage& got, const QImage& want) {
    int differ = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < want.height() && y < got.height(); ++y)
        for (int x = 0; x < want.width() && x < got.width(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y) && differ++ == 0) first = QPoint(x, y);
    return {differ, first};
}

}  // namespace zk::test
