/*
 * Hands draw one band at a time under an intersected clip, so a clip the caller set still holds.
 */
#include "widgets/ui/row_bands.h"

#include <QPainter>

namespace zk {

void paintInRowBands(QPainter& p, const QRect& rect, int rows, const std::function<void(const QRect&)>& draw) {
    forEachRowBand(rect, rows, [&](const QRect& band) {
        p.save();
        p.setClipRect(band, Qt::IntersectClip);
        draw(band);
        p.restore();
    });
}

}  // namespace zk
