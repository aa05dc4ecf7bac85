#include "features/system/error_log/error_log_controller.h"

#include "core/translator.h"

#include <QPointer>

namespace zk {

namespace error_log_controller_detail {
void toast(const ErrorLogPorts& ports, const Result& r) {
    if (ports.toast) ports.toast(r);
}
}  // namespace error_log_controller_detail

QCoro::Task<> uploadErrorLogs(ErrorReportService& service, ErrorLogPorts ports) {
    if (service.logs().get().isEmpty()) co_return;
    using error_log_controller_detail::toast;
    QPointer<ErrorReportService> self = &service;
    if (!service.canUpload()) {
        toast(ports, Result::fromError(zk::tr(QStringLiteral("error_log_need_login"))));
        co_return;
    }
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("error_log_upload"));
    args.content = zk::tr(QStringLiteral("error_log_upload_confirm"),
                          {{QStringLiteral("n"), QString::number(service.logs().get().size())}});
    args.confirmText = zk::tr(QStringLiteral("error_log_upload"));
    if (!ports.confirm) co_return;
    auto asking = ports.confirm(args);
    const bool go = co_await asking;
    if (!go || !self) co_return;
    std::function<void()> close;
    if (ports.busy) close = ports.busy(zk::tr(QStringLiteral("error_log_uploading")));
    int n = 0;
    try {
        auto uploading = self->upload();
        n = co_await uploading;
    } catch (...) {
        if (close) close();
        throw;
    }
    if (close) close();
    if (n == -2) co_return;  // the service said why the server refused
    if (n < 0) {
        toast(ports, Result::fromError(zk::tr(QStringLiteral("error_log_upload_failed"))));
    } else {
        toast(ports, Result::fromSuccess(zk::tr(QStringLiteral("error_log_uploaded"), {{QStringLiteral("n"), QString::number(n)}})));
    }
}

ErrorLogController::ErrorLogController(ErrorReportService* service, ErrorLogPorts ports, QObject* parent)
    : BaseController(parent), m_service(service), m_signedIn(service->signedIn()), m_ports(std::move(ports)) {
    auto bump = [this](const auto&) { m_revision.set(m_revision.get() + 1); };
    m_service->logs().changes(this, bump);
    m_service->uploading().changes(this, bump);
    m_service->enabled().changes(this, bump);
    if (m_signedIn) m_signedIn->changes(this, bump);
}

void ErrorLogController::clearAll() { launch(clearAllTask()); }

QCoro::Task<> ErrorLogController::clearAllTask() {
    if (m_service->logs().get().isEmpty() || !m_ports.confirm) co_return;
    QPointer<ErrorLogController> self = this;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("error_log_clear"));
    args.content = zk::tr(QStringLiteral("error_log_clear_confirm"));
    args.confirmText = zk::tr(QStringLiteral("error_log_clear"));
    args.danger = true;
    auto asking = m_ports.confirm(args);
    const bool go = co_await asking;
    if (!go || !self) co_return;
    auto clearing = m_service->clear();
    co_await clearing;
}

void ErrorLogController::upload() { launch(uploadErrorLogs(*m_service, m_ports)); }

}  // namespace zk
