#include "app/startup/ui/register_syspages_ui.h"

#include "app/startup/app_extensions.h"
#include "core/registry.h"
#include "features/system_pages/ui/register_system_pages.h"
#include "locales/locales.h"
#include "routing/open_web_page.h"
#include "repositories/app/app_repository.h"
#include "services/diagnostics/error_report_service.h"
#include "services/display/content_width_service.h"
#include "services/display/text_scale_service.h"
#include "services/files/file_service.h"
#include "services/update/update_service.h"
#include "themes/themes.h"

namespace zk {

void registerSyspagesPages(Registry& reg, const ShellSlot* mainShell) {
    auto* extensions = reg.tryFind<AppExtensions>();
    if (!extensions) return;
    SystemPagesDeps deps;
    deps.locales = reg.tryFind<Locales>();
    deps.themes = reg.tryFind<Themes>();
    deps.textScale = reg.tryFind<TextScaleService>();
    deps.contentWidth = reg.tryFind<ContentWidthService>();
    deps.reports = reg.tryFind<ErrorReportService>();
    deps.updates = reg.tryFind<UpdateService>();
    deps.app = reg.tryFind<AppRepository>();
    deps.files = reg.tryFind<FileService>();
    deps.web = reg.tryFind<WebPageHost>();
    deps.shell = mainShell;
    registerSystemPages(extensions->systemPage, deps);
}

void registerSyspagesUi(Registry& reg, RootNavigator& nav) {
    if (auto* locales = reg.tryFind<Locales>())
        reg.put<LanguagePicker>(std::make_unique<LanguagePickService>(*locales, nav, reg), {}, true);
}

}  // namespace zk
