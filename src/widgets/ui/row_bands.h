// Painting in bands of rows. Qt 6.4's raster engine splits a fill or a
// picture of many rows over its shared thread pool and the drawing thread
// waits for every part, long on a busy machine; drawn in bands of rows too
// few to be split, the same pixels come from the drawing thread alone. Each
// caller picks its band height: below the rows the engine splits from, and
// a whole number of device pixels.
#pragma once

#include <QRect>

#include <algorithm>
#include <functional>

class QPainter;

namespace zk {

// Calls band(r) for each band of at most rows rows of rect, top to bottom, the
// last as short as what is left; nothing for an empty rect. rows below 1: rect
// as one band.
template <class F>
void forEachRowBand(const QRect& rect, int rows, F&& band) {
    if (rect.isEmpty()) return;
    const int height = rect.height();
    const int step = rows > 0 ? rows : height;
    for (int done = 0; done < height; done += step)
        band(QRect(rect.left(), rect.top() + done, rect.width(), std::min(step, height - done)));
}

// draw(r) once for each band r of rect (as forEachRowBand cuts it), the
// painter's clip narrowed to the band and its state restored after each.
void paintInRowBands(QPainter& p, const QRect& rect, int rows, const std::function<void(const QRect&)>& draw);

}  // namespace zk
