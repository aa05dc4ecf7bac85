// The composition root: services are registered here, once, in start-up order.
#pragma once

#include <qcoro/qcorotask.h>

namespace zk {

class AppStartup {
public:
    // The compiled-in pin list does not cover the https server: only the
    // pins-missing page may show.
    static bool tlsBlocked();
    // Registers every long-lived service, in order. Throws on a failure that
    // leaves the app unusable.
    static QCoro::Task<> init();
    // Puts the pages and bindings of the routes built so far into the route tree.
    static void registerPages();
};

}  // namespace zk
