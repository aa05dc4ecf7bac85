// A scroll bar drawn in short horizontal bands. Qt's raster engine splits a
// fill or line of many rows over the shared thread pool and the drawing thread
// waits for all the parts, long on a busy machine or while the pool decodes;
// bands below that size are drawn on the drawing thread alone, pixel for pixel
// as before.
#pragma once

class QScrollBar;

namespace zk {

// The bar keeps its application style's look; nothing changes when that style
// cannot be made again for it.
void paintScrollBarInBands(QScrollBar* bar);

}  // namespace zk
