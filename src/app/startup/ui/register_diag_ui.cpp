#include "app/startup/ui/register_diag_ui.h"

#include "app/startup/startup_part.h"

#include "app/startup/platform_service.h"
#include "core/net/session_gateway.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "features/system/error_log/ui/register_error_log_page.h"
#include "services/diagnostics/error_report_service.h"
#include "services/system/pages/system_page_parts.h"
#include "services/update/ui/update_notes_view.h"
#include "services/update/update_check_controller.h"
#include "services/update/update_service.h"
#include "widgets/translate_service.h"

#include <QPointer>

namespace zk {

void registerDiagPages(const DiagServices& diag) { registerErrorLogPage({&needPart(diag.reports, "diag.reports")}); }

void registerDiagUi(Registry& reg, const DiagServices& diag, SystemPageParts& systemPage, PlatformService& host,
                    const SessionGateway* session, const TranslateService* translate) {
    {
        UpdateService* updates = &needPart(diag.updates, "diag.updates");
        UpdateCheckUiDeps ui;
        ui.session = session;
        ui.translate = translate;
        UpdateCheckPorts ports = updateCheckUiPorts(ui);
        // The host's own package set-up ("apk"); this desktop host answers false.
        ports.install = [host = &host](QString path) { return host->pf().installPackage(std::move(path)); };
        auto* check = reg.put(std::make_unique<UpdateCheckController>(updates, std::move(ports)), {}, true);
        systemPage.checkUpdate = [check = QPointer<UpdateCheckController>(check)] {
            if (check) runDetached(check->run(), QStringLiteral("update check"));
        };
    }
    // The error log is permanent: it outlives every visit of the system page.
    ErrorReportService* reports = &needPart(diag.reports, "diag.reports");
    systemPage.uploadErrorLogs = [reports] { return uploadErrorLogsAsked(*reports); };
}

}  // namespace zk
