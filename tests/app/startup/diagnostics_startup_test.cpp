// The app's own start-up fills the error log's inputs: the recorder behind
// AppDiag, the display sink, the uncaught-error path; and the version service.
#include "app/startup/app_startup.h"
#include "app/startup/register_diag.h"

#include "core/diag/app_diag.h"
#include "core/kv_box.h"
#include "core/net/app_build.h"
#include "core/net/constants.h"
#include "core/net/network_util.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "peer/default_endpoints.h"
#include "peer/kex_peer.h"
#include "peer/test_peer.h"
#include "repositories/system/app/app_repository.h"
#include "services/diagnostics/error_report_service.h"
#include "services/display/app_diag_port.h"
#include "services/update/update_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk {
namespace {

// Runs the app's start-up, then sends one failure through the diagnostics sink and one exception
// through the uncaught-error path, and expects both in the same ErrorReportService log. Entries
// show up asynchronously, so each is awaited by the log's size before it is read.
class DiagnosticsStartupTest : public test::ComposedAppTest {};

TEST_F(DiagnosticsStartupTest, FailuresAndUncaughtErrorsReachTheLog) {
    test::await(AppStartup::init());
    auto* log = tryFind<ErrorReportService>();
    ASSERT_TRUE(log);
    // The cast to the base compares like with like: the registered recorder must be the log
    // itself, not a second object.
    EXPECT_EQ(tryFind<DiagRecorder>(), static_cast<DiagRecorder*>(log));
    ASSERT_TRUE(tryFind<UpdateService>());
    EXPECT_EQ(find<AppRepository>().provider(), tryFind<HttpProvider>());
    // Switched on before anything is reported, since the counts below start from an empty log.
    test::await(log->setEnabled(true));

    reportAppDiag(appDiagSink(),
                  {QStringLiteral("native.screen"), QStringLiteral("screen_leak"), QStringLiteral("x1"), {}, {}});
    ASSERT_TRUE(test::spinUntil([&] { return log->logs().get().size() == 1; }));
    EXPECT_EQ(log->logs().get().first().area, QStringLiteral("native.screen"));
    EXPECT_EQ(log->logs().get().first().message, QStringLiteral("native.screen: screen_leak x1"));

    UncaughtError::report(std::make_exception_ptr(std::runtime_error("boom for bob@example.com")), QStringLiteral("tap"));
    ASSERT_TRUE(test::spinUntil([&] { return log->logs().get().size() == 2; }));
    // The newest entry comes first, so first() is now the second report. Its source "tap" leads
    // the text and the mail address is masked.
    EXPECT_EQ(log->logs().get().first().message, QStringLiteral("tap: boom for «mail»"));
}

}  // namespace
}  // namespace zk
