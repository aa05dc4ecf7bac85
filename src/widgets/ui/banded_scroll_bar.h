// A scroll bar drawn without waiting on Qt's thread pool. The raster engine
// splits a fill or line of many rows over the shared pool and the drawing
// thread waits for all the parts, long on a busy machine: the bar's groove,
// as tall as the bar, is drawn band by band once per look and size and copied
// in bands; its other parts are drawn in bands too short to be split. The pixels are those
// of the bar drawn whole; drawn scaled (more device pixels a point) it is drawn
// whole as before.
#pragma once

namespace zk {

// Every scroll bar of the application so: its style becomes the banded proxy over
// a style of its own kind, and the bars keep its look. Once is enough; nothing
// changes when that style cannot be made again.
void paintAllScrollBarsInBands();

}  // namespace zk
