// Start-up step of the app's own services (area diag): the installed version
// and the update check, the local error log (fed by the uncaught-error path,
// the diagnostics sink and the pin-expiry hook).
#pragma once

#include "core/clock.h"
#include "core/rx.h"
#include "services/display/app_diag_port.h"

namespace zk {

class AppRepository;
class ErrorReportService;
class HttpProvider;
class NetHooks;
class PlatformService;
class Registry;
class TlsPinOverrides;
class UpdateService;

struct DiagDeps {
    HttpProvider* http = nullptr;
    const Rx<bool>* loggedIn = nullptr;  // the session's flag (outlives the services)
    TlsPinOverrides* pins = nullptr;     // none when pinning is off
    NetHooks* net = nullptr;             // where downloads make their HTTP clients
    TimeSource time;
    PlatformService* host = nullptr;     // saves downloaded packages
};

// What later steps use of the area.
struct DiagServices {
    AppRepository* app = nullptr;  // the app's own endpoints (update, error reports, feedback)
    UpdateService* updates = nullptr;
    ErrorReportService* reports = nullptr;
};

DiagServices registerDiag(Registry& reg, DiagDeps deps);

// Where the services that report display and desktop failures hand them: the
// error log, through AppDiag (start-up passes it to those services).
AppDiagSink appDiagSink();

}  // namespace zk
