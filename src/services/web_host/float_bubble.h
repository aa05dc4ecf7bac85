// What the floating bubbles share (the minimised web page and the minimised
// chat): one bubble at a time through named slots, one position, the edge it
// snaps to, the route shown now and the routes on which no bubble shows.
#pragma once

#include "core/rx.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace zk {

// True when route is one of the pages that deal with money, keys, identity or
// sign-in, or below one of them.
bool isSensitiveRoute(const QString& route);

// Where a bubble of size dropped at p rests in a window of screen's size.
QPointF snapToEdge(const QPointF& p, const QSizeF& size, const QSizeF& screen);

// The slots ("web", "chat"), the bubbles' one position and the route they
// float over (a registry entry).
class BubbleSlots {
public:
    static BubbleSlots& shared();

    // Replaces an earlier action of that name, keeping its place in the order.
    void registerBubble(const QString& name, std::function<void()> close);
    // Closes every other slot's bubble, in registration order.
    void claim(const QString& name);

    // The bubble's top-left corner in the window; x < 0 while not placed.
    Rx<QPointF> bubbleAt{QPointF(-1, -1)};
    // The route on top, as the app's route callback reports it.
    Rx<QString> floatRoute;

private:
    std::vector<std::pair<QString, std::function<void()>>> m_closers;
};

}  // namespace zk
