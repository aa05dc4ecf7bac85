// Route scopes: the registry is the lifetime container of a route's
// controllers. A page's bindings register its controllers in the page's scope
// of the router's registry (RoutePage::registry), and a picker page's
// controller stays there under a free tag while its page is open
// (pushPickPage, routing/ui/pick_page.h). This is the one place outside the
// composition root that asks such a registry what it holds; callers hand in
// the registry (the page's, KitPorts::routeScopes, the pick services').
#pragma once

#include "core/registry.h"

#include <QString>

#include <memory>

namespace zk {

// Whether a C is registered under tag in reg, built or not.
template <typename C>
bool routeScopeHolds(Registry& reg, const QString& tag = {}) {
    return reg.isRegistered<C>(tag);
}

// The first of base, base-1, base-2, ... under which no C is registered.
template <typename C>
QString freePickTag(Registry& reg, const QString& base) {
    QString tag = base;
    for (int n = 1; routeScopeHolds<C>(reg, tag); ++n) {
        tag = base + QLatin1Char('-') + QString::number(n);
    }
    return tag;
}

// Puts controller under the first free tag made from base (freePickTag) and
// answers it; tag is set to the tag taken.
template <typename C>
C* putPickController(Registry& reg, std::unique_ptr<C> controller, const QString& base, QString& tag) {
    tag = freePickTag<C>(reg, base);
    return reg.put(std::move(controller), tag);
}

// Removes the C registered under tag when it is still controller itself
// (permanent or not); leaves a later registration alone. A pick controller is
// put built, so asking builds nothing.
template <typename C>
void releasePickController(Registry& reg, const C* controller, const QString& tag) {
    if (routeScopeHolds<C>(reg, tag) && reg.tryFind<C>(tag) == controller) reg.remove<C>(tag, true);
}

}  // namespace zk
