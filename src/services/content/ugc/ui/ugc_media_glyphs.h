// The few marks the media cells and tiles draw over or instead of a picture:
// a picture, a video camera, a broken picture, a play mark and a waveform.
#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace zk {

enum class UgcGlyph { picture, videoCamera, broken, wave };

// The glyph centred in box, side units wide.
void paintUgcGlyph(QPainter& p, UgcGlyph glyph, const QRectF& box, qreal side, const QColor& color);
// A white play triangle in a dark disc, side units wide, centred in box.
void paintUgcPlayMark(QPainter& p, const QRectF& box, qreal side);

}  // namespace zk
