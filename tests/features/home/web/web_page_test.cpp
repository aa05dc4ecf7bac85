// The "/web" page's part: claims while shown, pauses while covered, closes
// the host after it goes unless another "/web" page remains or the page was
// minimised; the more sheet covers the live view and a tap outside it closes
// it without reaching the page.
#include "core/registry.h"
#include "features/home/web/ui/web_page_view.h"
#include "features/home/web/web_page_controller.h"
#include "features/home/web/web_page_state.h"
#include "page_parts/home/web_live/ui/web_layers.h"
#include "services/home/web_host/web_controller.h"
#include "services/home/web_host/web_host_service.h"
#include "services/home/web_host/web_fakes.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include "support/test_util.h"
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

struct PageFixture {
    test::FakeWebFactory factory;
    WebController* ctrl;
    WebHostService* host;
    WebHostRouter* router;
    std::vector<std::function<void()>> frames;
    bool webOnStack = false;

    PageFixture() {
        Registry& reg = Registry::instance();
        ctrl = reg.put(std::make_unique<WebController>(), {}, true);
        host = reg.put(std::make_unique<WebHostService>(ctrl), {}, true);
        WebHostRouterPorts ports;
        ports.pushWebPage = [] {};
        ports.back = [] {};
        router = reg.put(std::make_unique<WebHostRouter>(host, ports), {}, true);
    }
    // The registered host keeps the fake profile, which reports to the factory:
    // it goes before the factory does.
    ~PageFixture() {
        Registry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    WebPageHooks hooks() {
        WebPageHooks h;
        h.showMore = [] {};
        h.closeSelf = [] {};
        h.webOnStack = [this] { return webOnStack; };
        h.afterFrame = [this](std::function<void()> fn) { frames.push_back(std::move(fn)); };
        return h;
    }
    void runFrames() {
        auto due = std::move(frames);
        frames.clear();
        for (auto& fn : due) fn();
    }
};

TEST(WebPageState, ClaimsPausesAndClosesTheHostWhenTheLastPageGoes) {
    PageFixture f;
    f.router->open({{"value", "https://a.example/"}});
    QWidget holder;
    WebLiveLayer layer(f.host, &f.factory, &holder);
    auto page = std::make_unique<WebPageState>(f.router, f.hooks());
    QCoreApplication::processEvents();
    ASSERT_NE(f.factory.last(), nullptr);
    EXPECT_TRUE(f.host->liveVisible().get());
    EXPECT_TRUE(static_cast<bool>(f.ctrl->onMore));

    page->hidden();
    EXPECT_FALSE(f.host->liveVisible().get());
    EXPECT_TRUE(f.factory.last()->paused());
    page->shown();
    EXPECT_TRUE(f.host->liveVisible().get());
    EXPECT_FALSE(f.factory.last()->paused());

    // A second "/web" page on the stack keeps the host when the first goes.
    auto second = std::make_unique<WebPageState>(f.router, f.hooks());
    f.webOnStack = true;
    page.reset();
    f.runFrames();
    EXPECT_EQ(f.host->mode().get(), WebMode::page);
    EXPECT_TRUE(f.host->claimed().get());  // the older claim does not clear the newer
    EXPECT_TRUE(static_cast<bool>(f.ctrl->onMore));  // not the old page's to remove

    f.webOnStack = false;
    second.reset();
    EXPECT_FALSE(static_cast<bool>(f.ctrl->onMore));
    EXPECT_EQ(f.host->mode().get(), WebMode::page);  // only after the frame
    f.runFrames();
    EXPECT_EQ(f.host->mode().get(), WebMode::none);
    EXPECT_EQ(f.ctrl->url().get(), "");
}

TEST(WebPageState, MinimisingPopsThePageAndKeepsTheHost) {
    PageFixture f;
    f.router->open({{"value", "https://a.example/"}});
    std::unique_ptr<WebPageState> page;
    WebPageHooks hooks = f.hooks();
    hooks.closeSelf = [&] { page.reset(); };
    page = std::make_unique<WebPageState>(f.router, hooks);
    f.router->minimize();
    EXPECT_EQ(page, nullptr);
    f.runFrames();
    EXPECT_EQ(f.host->mode().get(), WebMode::bubble);
    EXPECT_EQ(f.host->closePage, nullptr);
}

// The page's controller over the host: the content's place is written only
// when it moves, and a sheet that closes after its page went still uncovers
// the live view.
TEST(WebPageController, PlacesTheContentAndUncoversAfterItsPageWent) {
    PageFixture f;
    f.router->open({{"value", "https://a.example/"}});
    WebPageHooks hooks = f.hooks();
    auto page = std::make_unique<WebPageController>(f.router, hooks);
    int moves = 0;
    QObject ctx;
    f.host->bounds().changes(&ctx, [&moves](const QRect&) { ++moves; });
    page->placeContent(QRect(0, 56, 800, 544));
    page->placeContent(QRect(0, 56, 800, 544));
    EXPECT_EQ(f.host->bounds().get(), QRect(0, 56, 800, 544));
    EXPECT_EQ(moves, 1);
    EXPECT_TRUE(f.host->liveVisible().get());

    int asked = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(page.get(), &WebPageController::moreAsked, &frame, [&asked] { ++asked; });
    f.ctrl->onMore();  // the capsule's "more"
    EXPECT_EQ(asked, 1);
    const std::function<void()> closed = page->sheetOpened();
    EXPECT_TRUE(page->sheetOpen().get());
    EXPECT_FALSE(f.host->liveVisible().get());
    page.reset();
    closed();
    EXPECT_FALSE(f.ctrl->sheetOpen().get());
    EXPECT_FALSE(static_cast<bool>(f.ctrl->onMore)) << "the page's more went with it";
}

TEST(WebPageView, SheetCoversTheLiveViewAndATapOutsideClosesIt) {
    PageFixture f;
    QWidget central;
    central.resize(800, 600);
    auto* overlay = new OverlayHost(&central);
    Registry::instance().bind<OverlayHost>(overlay, {}, true);
    f.router->open({{"value", "https://a.example/doc"}, {"title", "Doc"}});
    auto* layer = new WebLiveLayer(f.host, &f.factory, &central);
    layer->setGeometry(0, 0, 800, 600);
    WebPageHooks hooks;
    hooks.closeSelf = [] {};
    QStringList browsed;
    hooks.openExternal = [&browsed](QString url) -> QCoro::Task<bool> {
        browsed << url;
        co_return true;
    };
    auto* view = new WebPageView(std::make_unique<WebPageController>(f.router, hooks), WebPageViewParts{overlay, {}},
                                 &central);
    view->setGeometry(0, 0, 800, 600);
    central.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&central));
    ASSERT_TRUE(test::spinUntil([&] { return f.host->liveVisible().get(); })) << "f.host->liveVisible().get()";
    ASSERT_TRUE(test::spinUntil([&] { return f.host->bounds().get() == QRect(0, 0, 800, 600); })) << "f.host->bounds().get()";
    ASSERT_TRUE(static_cast<bool>(f.ctrl->onMore));

    f.ctrl->onMore();  // the capsule's "more"
    ASSERT_TRUE(overlay->hasOverlay());
    EXPECT_TRUE(f.ctrl->sheetOpen().get());
    EXPECT_FALSE(f.host->liveVisible().get());
    ASSERT_TRUE(test::spinUntil([&] { return !layer->isVisible(); })) << "!layer->isVisible()";
    EXPECT_TRUE(view->tapCatcher()->isVisible());
    auto* sheet = overlay->top()->content();
    for (const char* name : {"web_more_share", "web_more_copy_link", "web_more_open_in_browser", "web_more_refresh"})
        EXPECT_NE(sheet->findChild<QToolButton*>(QString::fromLatin1(name)), nullptr) << name;

    // The catcher takes the tap over the page and closes the sheet.
    QTest::mouseClick(view->tapCatcher(), Qt::LeftButton, {}, QPoint(400, 100));
    ASSERT_TRUE(test::spinUntil([&] { return !overlay->hasOverlay(); })) << "!overlay->hasOverlay()";
    ASSERT_TRUE(test::spinUntil([&] { return !f.ctrl->sheetOpen().get(); })) << "!f.ctrl->sheetOpen().get()";
    EXPECT_FALSE(view->tapCatcher()->isVisible());
    ASSERT_TRUE(test::spinUntil([&] { return layer->isVisible(); })) << "layer->isVisible()";

    // Refresh closes the sheet and reloads.
    f.ctrl->onMore();
    ASSERT_TRUE(overlay->hasOverlay());
    overlay->top()->content()->findChild<QToolButton*>("web_more_refresh")->click();
    ASSERT_TRUE(test::spinUntil([&] { return !overlay->hasOverlay(); })) << "!overlay->hasOverlay()";
    EXPECT_EQ(f.factory.last()->reloads, 1);

    // "Open in browser" hands the address to the page's launcher (which lets only http and https out).
    f.ctrl->onMore();
    ASSERT_TRUE(overlay->hasOverlay());
    overlay->top()->content()->findChild<QToolButton*>("web_more_open_in_browser")->click();
    ASSERT_TRUE(test::spinUntil([&] { return !overlay->hasOverlay(); })) << "!overlay->hasOverlay()";
    EXPECT_EQ(browsed, QStringList{"https://a.example/doc"});
    delete view;
}

TEST(WebPageView, MoreSheetShowsARegisteredCardInPlaceOfThePageHeader) {
    auto noop = [] {};
    std::unique_ptr<QWidget> plain(buildWebMoreSheet("https://a.example/x", "Doc", {}, noop, noop));
    EXPECT_NE(plain->findChild<QLabel*>("web_more_title"), nullptr);

    // A card only while the builder answers one.
    bool current = false;
    const WebMoreHeader header{[&current](QWidget* parent) -> QWidget* {
        if (!current) return nullptr;
        auto* card = new QWidget(parent);
        card->setObjectName("app_card");
        return card;
    }};
    std::unique_ptr<QWidget> none(buildWebMoreSheet("https://a.example/x", "Doc", header.build, noop, noop));
    EXPECT_NE(none->findChild<QLabel*>("web_more_title"), nullptr);
    current = true;
    std::unique_ptr<QWidget> card(buildWebMoreSheet("https://a.example/x", "Doc", header.build, noop, noop));
    EXPECT_NE(card->findChild<QWidget*>("app_card"), nullptr);
    EXPECT_EQ(card->findChild<QLabel*>("web_more_title"), nullptr);
    EXPECT_NE(card->findChild<QToolButton*>("web_more_refresh"), nullptr);
}

}  // namespace
}  // namespace zk
