#include "app/startup/ui/register_admin_console_ui.h"

#include "features/staff/admin_console/ui/register_admin_console_pages.h"
#include "services/translate/server_translate_service.h"

namespace zk {

void registerAdminConsoleUi(AdminRepository* repository) {
    AdminConsolePagesDeps deps;
    deps.repository = repository;
    deps.appLang = [] { return ServerTranslateService::appLang(); };
    registerAdminConsolePages(std::move(deps));
}

}  // namespace zk
