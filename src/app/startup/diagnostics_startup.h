// Start-up step of the app's own services: the installed version and the
// update check, the local error log (fed by the uncaught-error path, the
// diagnostics sink and the pin-expiry hook).
#pragma once

#include "core/clock.h"
#include "core/rx.h"

namespace zk {

class HttpProvider;
class TlsPinOverrides;

// loggedIn: the session's flag (outlives the services); pins: none when pinning is off.
void registerDiagnosticsServices(HttpProvider* http, const Rx<bool>* loggedIn, TlsPinOverrides* pins,
                                 const TimeSource& time);

}  // namespace zk
