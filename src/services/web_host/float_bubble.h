// What the floating bubbles share (the minimised web page here, a minimised
// chat when the chat side adds it): one bubble at a time through named slots,
// one position, the edge it snaps to, and the routes on which no bubble shows.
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

// The slots ("web", "chat") and the bubbles' one position (a registry entry).
class BubbleSlots {
public:
    static BubbleSlots& shared();

    // Replaces an earlier action of that name, keeping its place in the order.
    void registerBubble(const QString& name, std::function<void()> close);
    // Closes every other slot's bubble, in registration order.
    void claim(const QString& name);

    // The bubble's top-left corner in the window; x < 0 while not placed.
    Rx<QPointF> bubbleAt{QPointF(-1, -1)};

private:
    std::vector<std::pair<QString, std::function<void()>>> m_closers;
};

}  // namespace zk
