// Adapts a controller binding to the router: the registration runs inside the
// route's registry scope, and a controller already registered under the same
// type and tag stays in force. So a page coming back on top keeps the
// controller its view was built on, a page above that binds the same type
// shares it, and it is released only with the page that registered it.
#pragma once

#include "core/controller/base_binding.h"
#include "core/router/route.h"
#include "routing/pick_routes.h"

#include <stdexcept>

namespace zk {

// The registry page's bindings register in: the router's. A page no router
// made has none; its bindings cannot run.
inline Registry& routeRegistry(const RoutePage& page) {
    if (!page.registry) throw std::logic_error("a route page without a router has no registry for its bindings");
    return *page.registry;
}

template <typename C>
RouteBinding bindController(typename BaseBinding<C>::Builder builder, DepMode mode = DepMode::lazy,
                            QString tag = {}) {
    BaseBinding<C> binding(std::move(builder), mode, std::move(tag));
    return RouteBinding{[binding](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<C>(registry, binding.tag())) return;
        binding.apply(registry);
    }};
}

}  // namespace zk
