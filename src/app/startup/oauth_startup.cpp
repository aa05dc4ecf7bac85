#include "app/startup/oauth_startup.h"

#include "core/registry.h"
#include "core/uncaught_error.h"
#include "services/diagnostics/error_report_service.h"
#include "services/account/oauth/oauth_diag.h"

namespace zk {

namespace oauth_startup_detail {

// An "OAuthDiagFailure" whose text is the already redacted line, no stack.
class ErrorLogOAuthDiagSink : public OAuthDiagSink {
public:
    void record(const QString& line) override {
        auto* log = tryFind<ErrorReportService>();
        if (!log || !log->recording()) return;
        runDetached(log->report(DiagError{QStringLiteral("OAuthDiagFailure"), line}), QStringLiteral("oauth diag"));
    }
};

}  // namespace oauth_startup_detail

OAuthDiagSink* registerOAuthDiagSink() {
    return Registry::instance().put<OAuthDiagSink>(std::make_unique<oauth_startup_detail::ErrorLogOAuthDiagSink>(), {},
                                                   true);
}

}  // namespace zk
