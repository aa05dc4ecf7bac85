/*
 * Builds the update service and the error log over one shared repository, then connects the
 * process-wide failure hooks. Failures reported by area pass through recordFailure to AppDiag,
 * while uncaught exceptions go through recordUncaught straight to ErrorReportService. The hooks
 * are set last, after the log is registered and initialised.
 */
#include "app/startup/diagnostics_startup.h"

#include "app/startup/platform_service.h"
#include "core/diag/app_diag.h"
#include "core/diag/stack_text.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "platform/pinning/tls_pin_overrides.h"
#include "platform/platform_pc.h"
#include "repositories/app/app_repository.h"
#include "services/diagnostics/error_report_service.h"
#include "services/display/app_diag_port.h"
#include "services/update/update_service.h"

#include <QDebug>

namespace zk {

namespace diagnostics_startup_detail {

void recordFailure(const AppDiagFailure& f) {
    const auto area = appDiagAreaOf(f.area);
    // An unknown area name leaves only a scrubbed warning with area and stage; code, error and
    // stack are dropped.
    if (!area) {
        qWarning().noquote() << "diag: unknown area" << AppDiag::scrub(f.area) << AppDiag::scrub(f.stage);
        return;
    }
    std::optional<DiagError> error;
    // Empty text stays nullopt, so a failure without an error is not passed on as a blank one.
    if (!f.error.isEmpty()) error = DiagError{QString(), f.error};
    AppDiag::failDetached(*area, f.stage, f.code, std::move(error), f.stack);
}

void recordUncaught(const std::exception_ptr& error, const QString& where) {
    auto* log = tryFind<ErrorReportService>();
    // Looked up on each call, as this plain function holds no pointer; without a recording log the
    // error is dropped here.
    if (!log || !log->recording()) return;
    DiagError e = DiagError::of(error);
    // A where of "boot" and a text of "x" give "boot: x".
    if (!where.isEmpty()) e.text = where + QStringLiteral(": ") + e.text;
    // The frames of the place that caught it, below this function and the reporter.
    runDetached(log->report(std::move(e), currentStackText(2)), QStringLiteral("errrep"));
}

}  // namespace diagnostics_startup_detail

void registerDiagnosticsServices(HttpProvider* http, const Rx<bool>* loggedIn, TlsPinOverrides* pins,
                                 const TimeSource& time) {
    namespace d = diagnostics_startup_detail;
    Registry& reg = Registry::instance();
    auto* repo = reg.put(std::make_unique<AppRepository>(http), {}, true);

    UpdateDeps update;
    update.repo = repo;
    update.time = time;
    update.saveStream = [](UpdateChunkSource next, QString name) -> QCoro::Task<QString> {
        // Into the user's Downloads folder under a free name; never replaces a file.
        co_return co_await PlatformService::to().pf().saveStream(std::move(next), std::move(name));
    };
    // needs: first, so requests wait for the installed build number.
    auto* updates = reg.put(std::make_unique<UpdateService>(std::move(update)), {}, true);

    ErrorReportDeps deps;
    deps.repo = repo;
    // Reads version and build when called, so values that change after this registration are still
    // picked up.
    deps.installed = [updates] { return std::pair<QString, qint64>{updates->version().get(), updates->build().get()}; };
    deps.loggedIn = loggedIn;
    auto* log = reg.put(std::make_unique<ErrorReportService>(std::move(deps)), {}, true);
    log->init();
    reg.bind<DiagRecorder>(log, {}, true, log);

    setAppDiagSink(&d::recordFailure);
    UncaughtError::setRecorder(&d::recordUncaught);
    if (pins) pins->setExpiryHook([](const QString& host) { ErrorReportService::notePinExpired(host); });
}

}  // namespace zk
