// What the floating bubbles share (the minimised web page and the minimised
// chat): one bubble at a time through named slots, one position, the edge it
// snaps to, the route shown now and the routes on which no bubble shows. The
// composition root makes one and hands it to both services and their layers.
#pragma once

#include "core/rx.h"
#include "routing/app_pages.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace zk {

// The pages that deal with money, keys, identity or sign-in: no bubble floats
// over them or over a page below one of them.
const std::vector<RouteId>& sensitiveRoutes();

// True when route is one of sensitiveRoutes(), or below one of them.
bool isSensitiveRoute(const QString& route);

// Where a bubble of size dropped at p rests in a window of screen's size.
QPointF snapToEdge(const QPointF& p, const QSizeF& size, const QSizeF& screen);

// The slots ("web", "chat"), the bubbles' one position and the route they float over.
class BubbleSlots : public QObject {
    Q_OBJECT
public:
    explicit BubbleSlots(QObject* parent = nullptr);

    // Replaces an earlier action of that name, keeping its place in the order.
    void registerBubble(const QString& name, std::function<void()> close);
    // Closes every other slot's bubble, in registration order.
    void claim(const QString& name);
    // claim(name), for a service that takes the slot when it minimises.
    std::function<void()> claimer(const QString& name);

    // The route on top, as the app's route callback reports it.
    const Rx<QString>& route() const { return m_route; }
    void setRoute(const QString& route);
    // Raised while the route on top is sensitive: every bubble hides.
    const Rx<bool>& barred() const { return m_barred; }

    // The bubble's top-left corner in the window; x < 0 while not placed.
    const Rx<QPointF>& bubbleAt() const { return m_bubbleAt; }
    void placeBubble(QPointF at) { m_bubbleAt.set(at); }

private:
    Rx<QPointF> m_bubbleAt{QPointF(-1, -1)};
    std::vector<std::pair<QString, std::function<void()>>> m_closers;
    Rx<QString> m_route;
    Rx<bool> m_barred{false};
};

}  // namespace zk
