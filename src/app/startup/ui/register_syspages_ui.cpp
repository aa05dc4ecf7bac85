/*
 * Forwards the system pages' parts to their registration and puts the language picker into the
 * registry.
 */
#include "app/startup/ui/register_syspages_ui.h"

#include "app/startup/app_extensions.h"
#include "core/registry.h"
#include "features/system/pages/ui/register_system_pages.h"
#include "locales/locales.h"
#include "routing/open_web_page.h"
#include "repositories/system/app/app_repository.h"
#include "services/diagnostics/error_report_service.h"
#include "services/display/content_width_service.h"
#include "services/display/text_scale_service.h"
#include "services/files/file_service.h"
#include "services/update/update_service.h"
#include "themes/themes.h"

namespace zk {

void registerSyspagesPages(SystemPageParts& parts, SystemPagesDeps deps) { registerSystemPages(parts, std::move(deps)); }

// The registry takes ownership of the service, so the returned pointer is borrowed and must not be
// deleted. It is stored under the LanguagePicker type, which is how it is looked up.
LanguagePicker* registerSyspagesUi(Registry& reg, Locales& locales, RootNavigator& nav) {
    return reg.put<LanguagePicker>(std::make_unique<LanguagePickService>(locales, nav, reg), {}, true);
}

}  // namespace zk
