#include "app/startup/ui/register_admin_console_ui.h"

#include "features/staff/admin_console/ui/register_admin_console_pages.h"
#include "platform/oauth/external_launchers.h"
#include "services/translate/server_translate_service.h"

namespace zk {

void registerAdminConsoleUi(AdminRepository* repository) {
    AdminConsolePagesDeps deps;
    deps.repository = repository;
    deps.appLang = [] { return ServerTranslateService::appLang(); };
    deps.openUrl = [](QString url) { return ExternalBrowserLauncher::openExternalUrl(url); };
    registerAdminConsolePages(std::move(deps));
}

}  // namespace zk
