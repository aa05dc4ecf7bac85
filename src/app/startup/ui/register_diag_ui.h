// The window's part of the app's own services (area diag).
#pragma once

#include "app/startup/register_diag.h"

namespace zk {

class PlatformService;
class Registry;
class SessionGateway;
class TranslateService;
struct SystemPageParts;

// The error log's page ("/error_log"), before the route tree is first read;
// a missing error log is a start-up error naming it.
void registerDiagPages(const DiagServices& diag);

// The update check with its dialogs (needs the UpdateService and the window's
// overlay), and the system page's update and upload rows. session: who is
// signed in; translate: the notes' translation (none: nothing translates).
void registerDiagUi(Registry& reg, const DiagServices& diag, SystemPageParts& systemPage, PlatformService& host,
                    const SessionGateway* session, const TranslateService* translate);

}  // namespace zk
