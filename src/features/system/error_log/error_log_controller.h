// The error log page: the entries of the local log, clearing it and
// uploading it. It keeps no state of its own: everything comes from the
// registered ErrorReportService.
#pragma once

#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/result.h"
#include "services/diagnostics/error_report_service.h"

#include <functional>

namespace zk {

struct ErrorLogPorts {
    std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm;
    // Opens the busy overlay with a text; gives its closer.
    std::function<std::function<void()>(QString text)> busy;
    std::function<void(const Result&)> toast;
};

// Uploads the log after the user confirms; the system page offers it too.
QCoro::Task<> uploadErrorLogs(ErrorReportService& service, ErrorLogPorts ports);

class ErrorLogController : public BaseController {
    Q_OBJECT
public:
    explicit ErrorLogController(ErrorReportService* service, ErrorLogPorts ports, QObject* parent = nullptr);

    const Rx<QList<ErrorLog>>& logs() const { return m_service->logs(); }
    const Rx<bool>& uploading() const { return m_service->uploading(); }
    bool canUpload() const { return m_service->canUpload(); }
    bool signedIn() const { return m_signedIn && m_signedIn->get(); }
    // Fires whenever the list, the upload flag or the sign-in state changes.
    const Rx<int>& revision() const { return m_revision; }

    void clearAll();
    void upload();

    QCoro::Task<> clearAllTask();

private:
    ErrorReportService* m_service;
    const Rx<bool>* m_signedIn;
    ErrorLogPorts m_ports;
    Rx<int> m_revision{0};
};

}  // namespace zk
