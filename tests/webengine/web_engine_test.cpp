// The web view module in a real browser engine against the test peer: the
// peer's document loads with its title and progress, the progress completes
// two seconds after the load stops (manual timers), the page pauses while it
// is covered, and navigations to blocked or external schemes never load.
// Each engine start is slow, so everything shares one window and one view.
// Runs on a display (ctest wraps it in xvfb-run); as root without a sandbox.
#include "core/crypto_runtime.h"
#include "core/registry.h"
#include "features/home/web/ui/web_page_view.h"
#include "features/home/web/web_page_controller.h"
#include "page_parts/home/bubbles/bubble_slots.h"
#include "page_parts/home/bubbles/ui/web_bubble_layer.h"
#include "page_parts/home/web_live/ui/web_layers.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "peer/test_peer.h"
#include "peer/web_peer.h"
#include "platform/webview/web_view_port.h"
#include "services/home/web_host/web_controller.h"
#include "services/home/web_host/web_host_service.h"
#include "support/manual_time.h"

#include <QApplication>
#include <QTest>
#include "support/test_util.h"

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
    ports.systemOpens = [](QString scheme) -> QCoro::Task<bool> { co_return scheme == QLatin1String("mailto"); };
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
    ASSERT_TRUE(test::spinUntil([&] { return ctrl.webView() != nullptr; }, 10000)) << "ctrl.webView() != nullptr";
    ASSERT_TRUE(test::spinUntil([&] { return ctrl.title().get() == QStringLiteral("Privacy (en_US)"); }, 60000)) << "ctrl.title().get()";
    EXPECT_EQ(ctrl.url().get(), doc);
    // The load stopped: the completion waits on the manual clock.
    ASSERT_TRUE(test::spinUntil([&] { return time.live() == 1; }, 30000)) << "time.live()";
    time.advance(1999);
    EXPECT_EQ(time.live(), 1);
    time.advance(1);
    EXPECT_EQ(time.live(), 0);
    EXPECT_DOUBLE_EQ(ctrl.progress().get(), 1.0);

    // Links of blocked and external schemes, clicked by the user, never
    // replace the page; only the mail link asks, and a refusal keeps it here.
    EmbeddedWebView* view = ctrl.webView();
    const QString links = server.baseUrl().toString() + QString::fromLatin1(peer::WebPeer::kLinksPath);
    view->load(QUrl(links));
    ASSERT_TRUE(test::spinUntil([&] { return ctrl.title().get() == QStringLiteral("Links"); }, 30000));
    QWidget* surface = view->widget()->focusProxy() ? view->widget()->focusProxy() : view->widget();
    QTest::qWait(300);
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(40, 120));  // intent
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(40, 200));  // file
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(40, 40));   // mailto
    ASSERT_TRUE(test::spinUntil([&] { return !asked.isEmpty(); }, 30000)) << "the mail link asked nobody";
    QTest::qWait(300);
    EXPECT_EQ(asked, QStringList{"mailto"});
    EXPECT_EQ(view->url().toString(), links);

    // Covered by the sheet: hidden, then paused; uncovered: running again.
    ctrl.sheetOpen().set(true);
    ctrl.pauseWeb();
    ASSERT_TRUE(test::spinUntil([&] { return !layer->isVisible(); }, 5000)) << "!layer->isVisible()";
    ASSERT_TRUE(test::spinUntil([&] { return view->paused(); }, 10000)) << "view->paused()";
    ctrl.sheetOpen().set(false);
    ctrl.resumeWeb();
    ASSERT_TRUE(test::spinUntil([&] { return !view->paused(); }, 10000)) << "!view->paused()";
    ASSERT_TRUE(test::spinUntil([&] { return layer->isVisible(); }, 5000)) << "layer->isVisible()";

    const QImage shot = view->grab();
    EXPECT_FALSE(shot.isNull());
    router.close();
    ASSERT_TRUE(test::spinUntil([&] { return ctrl.webView() == nullptr; }, 5000)) << "ctrl.webView() == nullptr";
}

// Pictures of the page as the app composes it (page, chrome, sheet, bubble),
// saved where ZK_TEST_SHOTS names; skipped without it.
TEST(WebEngine, Shots) {
    if (qEnvironmentVariableIsEmpty("ZK_TEST_SHOTS")) GTEST_SKIP() << "ZK_TEST_SHOTS not set";
    peer::TestPeer server;
    peer::WebPeer::install(server);
    ASSERT_TRUE(server.listen(0));
    test::ManualTime time;
    WebControllerPorts ports;
    ports.timers = time.source().oneShot;
    Registry& reg = Registry::instance();
    auto* ctrl = reg.put(std::make_unique<WebController>(ports), {}, true);
    auto* host = reg.put(std::make_unique<WebHostService>(ctrl), {}, true);
    WebHostRouterPorts routes;
    routes.pushWebPage = [] {};
    routes.back = [] {};
    auto* router = reg.put(std::make_unique<WebHostRouter>(host, routes), {}, true);

    QWidget central;
    central.resize(1180, 780);
    auto* overlay = new OverlayHost(&central);
    reg.bind<OverlayHost>(overlay, {}, true);
    WebPageHooks hooks;
    hooks.closeSelf = [] {};
    auto* page = new WebPageView(std::make_unique<WebPageController>(router, hooks), WebPageViewParts{overlay, {}},
                                 &central);
    page->setGeometry(0, 56, 1180, 724);
    BubbleSlots bubbles;
    QList<QWidget*> layers{new WebLiveLayer(host, webViewFactory(), &central), new WebChromeLayer(router, &central),
                           new WebBubbleLayer(router, bubbles, &central)};
    for (QWidget* l : layers) l->setGeometry(0, 0, 1180, 780);
    central.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&central));
    const QString doc = server.baseUrl().toString() + peer::WebPeer::documentPath("terms", "en_US");
    router->open({{"value", doc}, {"title", "Terms of service"}, {"back", true}});
    ASSERT_TRUE(test::spinUntil([&] { return ctrl->title().get() == QStringLiteral("Terms (en_US)"); }, 30000));
    QTest::qWait(800);
    auto save = [&central](const char* name) {
        QTest::qWait(400);
        central.grab().save(test::shotPath(QString::fromLatin1(name)));
    };
    save("web_loading");  // the progress bar until the completion timer fires
    time.advance(2000);
    save("web_page");
    ctrl->onMore();
    ASSERT_TRUE(overlay->hasOverlay());
    save("web_more_sheet");
    overlay->closeTop();
    ASSERT_TRUE(test::spinUntil([&] { return host->liveVisible().get(); }));
    host->closePage = [page] { page->hide(); };  // no root router here to pop it
    router->minimize();
    save("web_bubble");
    router->close();
    delete page;
}

}  // namespace
}  // namespace zk

int main(int argc, char** argv) {
    zk::initCryptoRuntime();  // before any test starts a worker (core/crypto_runtime.h)
    // The engine refuses to run its sandbox as root; software GL under Xvfb.
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-background-networking --disable-component-update");
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    zk::Registry::instance().clear();
    return rc;
}
