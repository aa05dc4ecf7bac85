// The web view module in a real browser engine against the test peer: the
// peer's document loads with its title and progress, the progress completes
// two seconds after the load stops (manual timers), the page pauses while it
// is covered, and navigations to blocked or external schemes never load.
// Each engine start is slow, so everything shares one window and one view.
// Runs on a display (ctest wraps it in xvfb-run); as root without a sandbox.
#include "core/registry.h"
#include "peer/test_peer.h"
#include "peer/web_peer.h"
#include "platform/webview/web_view_port.h"
#include "services/web_host/ui/web_layers.h"
#include "services/web_host/web_controller.h"
#include "services/web_host/web_host_service.h"
#include "support/manual_time.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace zk {
namespace {

TEST(WebEngine, LoadsThePeersDocumentFollowsItAndPausesWhenCovered) {
    peer::TestPeer server;
    peer::WebPeer::install(server);
    ASSERT_TRUE(server.listen(0));
    WebViewFactory* factory = webViewFactory();
    ASSERT_NE(factory, nullptr) << "the web view module did not load";

    test::ManualTime time;
    QStringList asked;
    WebControllerPorts ports;
    ports.timers = time.source().oneShot;
    ports.systemOpens = [](const QString& scheme) { return scheme == QLatin1String("mailto"); };
    ports.confirmExternal = [&asked](QString scheme, QUrl) -> QCoro::Task<bool> {
        asked << scheme;
        co_return false;
    };
    WebController ctrl(ports);
    WebHostService host(&ctrl);
    WebHostRouterPorts routes;
    routes.pushWebPage = [] {};
    routes.back = [] {};
    WebHostRouter router(&host, routes);

    QWidget window;
    window.resize(900, 700);
    auto* layer = new WebLiveLayer(&host, factory, &window);
    layer->setGeometry(0, 0, 900, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    host.bounds().set(QRect(0, 40, 900, 660));

    const QString doc = server.baseUrl().toString() + peer::WebPeer::documentPath("privacy", "en_US");
    router.open({{"value", doc}, {"title", "Privacy policy"}, {"back", true}});
    host.claimPage();
    QTRY_VERIFY_WITH_TIMEOUT(ctrl.webView() != nullptr, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(ctrl.title().get(), QStringLiteral("Privacy (en_US)"), 60000);
    EXPECT_EQ(ctrl.url().get(), doc);
    // The load stopped: the completion waits on the manual clock.
    QTRY_COMPARE_WITH_TIMEOUT(time.live(), 1, 30000);
    time.advance(1999);
    EXPECT_EQ(time.live(), 1);
    time.advance(1);
    EXPECT_EQ(time.live(), 0);
    EXPECT_DOUBLE_EQ(ctrl.progress().get(), 1.0);

    // Blocked and external schemes never replace the document.
    EmbeddedWebView* view = ctrl.webView();
    view->load(QUrl("file:///etc/hostname"));
    view->load(QUrl("mailto:support@example.com"));
    QTRY_COMPARE_WITH_TIMEOUT(asked, QStringList{"mailto"}, 30000);
    QTest::qWait(200);
    EXPECT_EQ(view->url().toString(), doc);

    // Covered by the sheet: hidden, then paused; uncovered: running again.
    ctrl.sheetOpen().set(true);
    ctrl.pauseWeb();
    QTRY_VERIFY_WITH_TIMEOUT(!layer->isVisible(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(view->paused(), 10000);
    ctrl.sheetOpen().set(false);
    ctrl.resumeWeb();
    QTRY_VERIFY_WITH_TIMEOUT(!view->paused(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(layer->isVisible(), 5000);

    const QImage shot = view->grab();
    EXPECT_FALSE(shot.isNull());
    router.close();
    QTRY_VERIFY_WITH_TIMEOUT(ctrl.webView() == nullptr, 5000);
}

}  // namespace
}  // namespace zk

int main(int argc, char** argv) {
    // The engine refuses to run its sandbox as root; software GL under Xvfb.
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-background-networking --disable-component-update");
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    zk::Registry::instance().clear();
    return rc;
}
