// The live layer over the web host: one view per open, kept while the page is
// covered or minimised and gone at close, the screenshot of the minimised page,
// a fresh profile for each session, and layers that outlive their host.
#include "core/registry.h"
#include "page_parts/home/bubbles/bubble_slots.h"
#include "page_parts/home/bubbles/ui/web_bubble_layer.h"
#include "page_parts/home/web_live/ui/web_layers.h"
#include "services/home/web_host/web_controller.h"
#include "services/home/web_host/web_fakes.h"
#include "services/home/web_host/web_host_service.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace zk {
namespace web_live_layer_test {

struct LiveFixture {
    test::FakeWebFactory factory;
    WebController* ctrl = nullptr;
    WebHostService* host = nullptr;
    WebHostRouter* router = nullptr;
    QWidget window;
    WebLiveLayer* layer = nullptr;
    int pushes = 0;
    int backs = 0;

    LiveFixture() {
        Registry& reg = Registry::instance();
        ctrl = reg.put(std::make_unique<WebController>(), {}, true);
        host = reg.put(std::make_unique<WebHostService>(ctrl), {}, true);
        WebHostRouterPorts ports;
        ports.pushWebPage = [this] { ++pushes; };
        ports.back = [this] { ++backs; };
        router = reg.put(std::make_unique<WebHostRouter>(host, ports), {}, true);
        window.resize(800, 600);
        layer = new WebLiveLayer(host, &factory, &window);
        layer->setGeometry(0, 0, 800, 600);
        window.show();
        host->bounds().set(QRect(0, 50, 800, 550));
    }
    // The registered host keeps the fake profile and views, which report to the
    // factory: they go before it does.
    ~LiveFixture() {
        Registry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void settle() { QCoreApplication::processEvents(); }
};

TEST(WebHostRouter, OneViewPerOpenKeptWhileMinimisedGoneAtClose) {
    LiveFixture f;
    f.router->open({{"value", "https://a.example/doc"}, {"title", "Doc"}, {"back", true}});
    f.host->claimPage();
    f.settle();
    EXPECT_EQ(f.pushes, 1);
    ASSERT_EQ(f.factory.views.size(), 1u);
    test::FakeWebView* first = f.factory.last();
    EXPECT_EQ(f.ctrl->webView(), first);
    EXPECT_EQ(first->loads, std::vector<QUrl>{QUrl("https://a.example/doc")});
    EXPECT_TRUE(f.layer->isVisible());
    EXPECT_EQ(first->widget()->geometry(), QRect(0, 50, 800, 550));

    // Covered: hidden, alive.
    f.ctrl->sheetOpen().set(true);
    f.settle();
    EXPECT_FALSE(f.layer->isVisible());
    EXPECT_EQ(f.factory.last(), first);
    f.ctrl->sheetOpen().set(false);

    first->picture = QImage(40, 30, QImage::Format_RGB32);
    first->picture.fill(Qt::red);
    f.router->minimize();
    f.settle();
    EXPECT_EQ(f.host->mode().get(), WebMode::bubble);
    EXPECT_FALSE(f.host->shot().get().isEmpty());
    EXPECT_EQ(f.factory.views.size(), 1u);
    f.router->restore();
    f.settle();
    EXPECT_EQ(f.pushes, 2);
    EXPECT_EQ(f.factory.last(), first);  // same content back

    // A failed screenshot keeps the last one.
    const QByteArray kept = f.host->shot().get();
    first->picture = QImage();
    f.router->captureShot();
    EXPECT_EQ(f.host->shot().get(), kept);

    f.router->open({{"value", "https://b.example/"}});
    f.settle();
    ASSERT_EQ(f.factory.views.size(), 1u);
    EXPECT_NE(f.factory.last()->loads.front(), QUrl("https://a.example/doc"));
    EXPECT_EQ(f.factory.last()->loads.front(), QUrl("https://b.example/"));

    f.router->closeFromCapsule();
    EXPECT_EQ(f.backs, 1);
    f.router->close();
    f.settle();
    EXPECT_TRUE(f.factory.views.empty());
    EXPECT_EQ(f.ctrl->webView(), nullptr);
    EXPECT_EQ(f.ctrl->url().get(), "");
}

TEST(WebHostRouter, EachSessionGetsAFreshProfile) {
    LiveFixture f;
    f.router->open({{"value", "https://a.example/"}});
    f.host->claimPage();
    f.settle();
    f.router->open({{"value", "https://b.example/"}});  // same session, same profile
    f.settle();
    EXPECT_EQ(f.factory.profilesMade, 1);
    f.router->endSession();
    f.settle();
    EXPECT_EQ(f.host->mode().get(), WebMode::none);
    EXPECT_EQ(f.factory.profilesAlive, 0);  // the old account's cookies are gone
    f.router->open({{"value", "https://a.example/"}});
    f.host->claimPage();
    f.settle();
    EXPECT_EQ(f.factory.profilesMade, 2);
    EXPECT_EQ(f.factory.profilesAlive, 1);
}

// The frame of the page under the view counts its paints.
class PaintProbe : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Reports when a view is asked for: the engine's first start blocks there.
struct BlockingFactory : test::FakeWebFactory {
    std::function<void()> onCreate;
    std::unique_ptr<EmbeddedWebView> createView(std::shared_ptr<WebProfile> profile, WebViewCallbacks callbacks,
                                                QWidget* parent) override {
        if (onCreate) onCreate();
        return FakeWebFactory::createView(std::move(profile), std::move(callbacks), parent);
    }
};

// Making the first view holds the UI thread while the engine starts: the
// window shows the page asked for, not the one before it, during that time.
TEST(WebLayers, ThePageUnderTheViewIsPaintedBeforeTheViewIsMade) {
    BlockingFactory factory;
    WebController ctrl;
    WebHostService host(&ctrl);
    WebHostRouterPorts ports;
    ports.pushWebPage = [] {};
    ports.back = [] {};
    WebHostRouter router(&host, ports);
    QWidget window;
    window.resize(800, 600);
    auto* page = new PaintProbe(&window);
    page->setGeometry(0, 0, 800, 600);
    auto* live = new WebLiveLayer(&host, &factory, &window);
    live->setGeometry(0, 0, 800, 600);
    window.show();
    host.bounds().set(QRect(0, 50, 800, 550));
    QCoreApplication::processEvents();

    const struct {
        const char* url;
    } opens[] = {{"https://a.example/"}, {"https://b.example/"}};
    for (const auto& o : opens) {
        int paintsBefore = page->paints;
        int paintsAtCreate = -1;
        factory.onCreate = [&] { paintsAtCreate = page->paints; };
        router.open({{"value", o.url}});
        host.claimPage();
        page->update();  // the page pushed for the address asks for its paint
        QCoreApplication::processEvents();
        ASSERT_EQ(factory.views.size(), 1u) << o.url;
        EXPECT_GT(paintsAtCreate, paintsBefore) << o.url << ": the view was made before the page under it was painted";
        router.close();
        QCoreApplication::processEvents();
    }
}

// The window is not the host's: the services may go first (a registry cleared
// before the window). The layers then show nothing, and the live layer drops
// its view without reaching the controller that went with the host.
TEST(WebLayers, OutliveTheirHost) {
    test::FakeWebFactory factory;
    auto ctrl = std::make_unique<WebController>();
    auto host = std::make_unique<WebHostService>(ctrl.get());
    WebHostRouterPorts ports;
    ports.pushWebPage = [] {};
    ports.back = [] {};
    auto router = std::make_unique<WebHostRouter>(host.get(), ports);
    BubbleSlots slots;
    auto window = std::make_unique<QWidget>();
    window->resize(800, 600);
    auto* live = new WebLiveLayer(host.get(), &factory, window.get());
    QList<QWidget*> layers{live, new WebChromeLayer(router.get(), window.get()),
                           new WebBubbleLayer(router.get(), slots, window.get())};
    for (QWidget* l : layers) l->setGeometry(0, 0, 800, 600);
    window->show();
    host->bounds().set(QRect(0, 50, 800, 550));
    router->open({{"value", "https://a.example/"}});
    host->claimPage();
    QCoreApplication::processEvents();
    ASSERT_EQ(factory.views.size(), 1u);
    ASSERT_TRUE(live->isVisible());

    router.reset();
    host.reset();
    ctrl.reset();
    // What the window still does: resize its layers, show one, run their pending turns.
    window->resize(900, 700);
    for (QWidget* l : layers) l->setGeometry(0, 0, 900, 700);
    layers[2]->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(layers[2]->isVisible()) << "no bubble without a host";
    EXPECT_EQ(live->viewRect(), QRect());
    EXPECT_EQ(factory.views.size(), 1u) << "the view stays until its layer goes";
    window.reset();
    EXPECT_TRUE(factory.views.empty());
}

}  // namespace web_live_layer_test
}  // namespace zk
