// The form card's look for a widget that draws its own contents (a card of a
// long list drawn by one widget): the card's soft shadow and its rounded
// surface, painted around and in rect.
#pragma once

#include <QRectF>

class QColor;
class QPainter;

namespace zk {

// The rings AppFormCard's shadow draws around rect (what falls outside the
// painter's clip is not drawn).
void paintAppFormCardShadow(QPainter& p, const QRectF& rect);
void paintAppFormCardSurface(QPainter& p, const QRectF& rect);

namespace app_form_card_detail {
// The shadow's rings and the rounded surface as antialiased paths: the look.
void paintCardShadowPath(QPainter& p, const QRectF& box, const QColor& color);
void paintCardSurfacePath(QPainter& p, const QRectF& box, const QColor& color);
// The same from a sample's picture in pieces where box lies on whole device pixels (no
// tall path for Qt to split over its thread pool), else as the paths.
void paintCardShadow(QPainter& p, const QRectF& box, const QColor& color);
void paintCardSurface(QPainter& p, const QRectF& box, const QColor& color);
bool drawnInPieces(const QPainter& p, const QRectF& box);
}  // namespace app_form_card_detail

}  // namespace zk
