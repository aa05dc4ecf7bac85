// The form card's look for a widget that draws its own contents (a card of a
// long list drawn by one widget): the card's soft shadow and its rounded
// surface, painted around and in rect.
#pragma once

#include <QRectF>

class QPainter;

namespace zk {

// The rings AppFormCard's shadow draws around rect (what falls outside the
// painter's clip is not drawn).
void paintAppFormCardShadow(QPainter& p, const QRectF& rect);
void paintAppFormCardSurface(QPainter& p, const QRectF& rect);

}  // namespace zk
