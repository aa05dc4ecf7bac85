// The app's own start-up fills the error log's inputs: the recorder behind
// AppDiag, the display sink, the uncaught-error path; and the version service.
#include "app/startup/app_startup.h"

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
#include "repositories/app/app_repository.h"
#include "services/diagnostics/error_report_service.h"
#include "services/display/app_diag_port.h"
#include "services/update/update_service.h"
#include "support/test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk {
namespace {

class DiagnosticsStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        peer.attachKexPeer(&kex);
        ASSERT_TRUE(peer.listen(0));
        peer::DefaultEndpoints::install(peer);
        kex.setFreshTokens(true);
        Constants::overrideServer(peer.baseUrl());
        NetworkUtil::setProbe([] { return QList<NetworkUtil::ConnKind>{NetworkUtil::ConnKind::ethernet}; });
        AppBuild::setBuild(217);
    }
    void TearDown() override {
        Registry::instance().clear();
        KvBox::closeAll();
    }

    QTemporaryDir dir;
    peer::KexPeer kex;
    peer::TestPeer peer;
};

TEST_F(DiagnosticsStartupTest, FailuresAndUncaughtErrorsReachTheLog) {
    test::await(AppStartup::init());
    auto* log = tryFind<ErrorReportService>();
    ASSERT_TRUE(log);
    EXPECT_EQ(tryFind<DiagRecorder>(), static_cast<DiagRecorder*>(log));
    ASSERT_TRUE(tryFind<UpdateService>());
    EXPECT_EQ(find<AppRepository>().provider(), tryFind<HttpProvider>());
    test::await(log->setEnabled(true));

    reportAppDiag({QStringLiteral("native.screen"), QStringLiteral("screen_leak"), QStringLiteral("x1"), {}, {}});
    ASSERT_TRUE(test::spinUntil([&] { return log->logs().get().size() == 1; }));
    EXPECT_EQ(log->logs().get().first().area, QStringLiteral("native.screen"));
    EXPECT_EQ(log->logs().get().first().message, QStringLiteral("native.screen: screen_leak x1"));

    UncaughtError::report(std::make_exception_ptr(std::runtime_error("boom for bob@example.com")), QStringLiteral("tap"));
    ASSERT_TRUE(test::spinUntil([&] { return log->logs().get().size() == 2; }));
    EXPECT_EQ(log->logs().get().first().message, QStringLiteral("tap: boom for «mail»"));
}

}  // namespace
}  // namespace zk
