/*
 * Registers the app's repository, update service and error log, and leads failures into the log.
 * Uncaught errors and expired pins reach it through weak pointers, so a late one is dropped once
 * the log is gone. Display and desktop failures take another path: the sink hands them to AppDiag,
 * after checking their area.
 */
#include "app/startup/register_diag.h"

#include "app/startup/platform_service.h"
#include "core/diag/app_diag.h"
#include "core/diag/stack_text.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "platform/pinning/tls_pin_overrides.h"
#include "platform/platform_pc.h"
#include "repositories/system/app/app_repository.h"
#include "services/diagnostics/error_report_service.h"
#include "services/display/app_diag_port.h"
#include "services/update/update_service.h"

#include <QDebug>
#include <QPointer>

namespace zk {

namespace register_diag_detail {

// Turns the area's text into a known area before recording. An unknown one only gives a warning,
// with its texts scrubbed because they go to the plain debug output.
void recordFailure(const AppDiagFailure& f) {
    const auto area = appDiagAreaOf(f.area);
    if (!area) {
        qWarning().noquote() << "diag: unknown area" << AppDiag::scrub(f.area) << AppDiag::scrub(f.stage);
        return;
    }
    // Empty error text means no error object at all, rather than one with a blank message.
    std::optional<DiagError> error;
    if (!f.error.isEmpty()) error = DiagError{QString(), f.error};
    AppDiag::failDetached(*area, f.stage, f.code, std::move(error), f.stack);
}

// The uncaught-error path's recorder: into the error log while it records.
struct RecordUncaught {
    QPointer<ErrorReportService> log;
    void operator()(const std::exception_ptr& error, const QString& where) const {
        // The log may be destroyed or not recording; the error is then left alone, before any text
        // or stack is built.
        if (!log || !log->recording()) return;
        DiagError e = DiagError::of(error);
        // The place is put in front of the message: where "splash" and text "timeout" are stored
        // as "splash: timeout".
        if (!where.isEmpty()) e.text = where + QStringLiteral(": ") + e.text;
        // The frames of the place that caught it, below this function and the reporter.
        runDetached(log->report(std::move(e), currentStackText(2)), QStringLiteral("errrep"));
    }
};

// A coroutine of its own taking its arguments by value, so its frame keeps them even if the lambda
// that started it is destroyed. A missing host surfaces as an exception when the task is awaited.
QCoro::Task<QString> saveStream(QPointer<PlatformService> host, UpdateChunkSource next, QString name) {
    if (!host) throw std::logic_error("no host object to save the package with");
    // Into the user's Downloads folder under a free name; never replaces a file.
    auto saving = host->pf().saveStream(std::move(next), std::move(name));
    co_return co_await saving;
}

}  // namespace register_diag_detail

AppDiagSink appDiagSink() { return &register_diag_detail::recordFailure; }

DiagServices registerDiag(Registry& reg, DiagDeps deps) {
    namespace d = register_diag_detail;
    DiagServices out;
    out.app = reg.put(std::make_unique<AppRepository>(deps.http), {}, true);

    UpdateDeps update;
    update.repo = out.app;
    update.time = deps.time;
    update.net = deps.net;
    // The host is held weakly, since a download may end after it is gone.
    update.saveStream = [host = QPointer<PlatformService>(deps.host)](UpdateChunkSource next, QString name) {
        return d::saveStream(host, std::move(next), std::move(name));
    };
    // needs: first, so requests wait for the installed build number.
    out.updates = reg.put(std::make_unique<UpdateService>(std::move(update)), {}, true);

    ErrorReportDeps report;
    report.repo = out.app;
    // Version and build are read at the time of the call, so a report made after they are loaded
    // carries the loaded values.
    report.installed = [updates = out.updates] {
        return std::pair<QString, qint64>{updates->version().get(), updates->build().get()};
    };
    report.loggedIn = deps.loggedIn;
    out.reports = reg.put(std::make_unique<ErrorReportService>(std::move(report)), {}, true);
    out.reports->init();
    reg.bind<DiagRecorder>(out.reports, {}, true, out.reports);

    // Set only now, because the recorder needs the log built above; before this line uncaught
    // errors do not reach it from here.
    UncaughtError::setRecorder(d::RecordUncaught{out.reports});
    if (deps.pins) {
        deps.pins->setExpiryHook([log = QPointer<ErrorReportService>(out.reports)](const QString& host) {
            if (log) log->notePinExpired(host);
        });
    }
    return out;
}

}  // namespace zk
