// The bubbles over every page: the routes they keep off, where one rests, the
// one-bubble rule between the minimised web page and the minimised chat, when
// the chat bubble shows, and the layer that draws it.
#include "core/kv_box.h"
#include "core/registry.h"
#include "core/translator.h"
#include "page_parts/home/bubbles/bubble_slots.h"
#include "page_parts/home/bubbles/ui/bubble_shell.h"
#include "page_parts/home/bubbles/ui/chat_bubble_layer.h"
#include "page_parts/home/bubbles/ui/web_bubble_layer.h"
#include "routing/chat_room.h"
#include "services/chat/float/chat_float_service.h"
#include "services/home/web_host/web_controller.h"
#include "services/home/web_host/web_host_service.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"
#include "widgets/ui/hide_during_video_fullscreen.h"

#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk {
namespace bubbles_test {

// The web host as start-up puts it among the bubbles: its slot comes first.
WebHostDeps webDeps(BubbleSlots& slots, WebController* ctrl) {
    WebHostDeps deps;
    deps.ctrl = ctrl;
    deps.bubbleBarred = &slots.barred();
    deps.claimBubble = slots.claimer("web");
    return deps;
}

WebHostRouterPorts quietRoutes() {
    WebHostRouterPorts ports;
    ports.pushWebPage = [] {};
    ports.back = [] {};
    return ports;
}

void joinWeb(BubbleSlots& slots, WebHostRouter& router) {
    QPointer<WebHostRouter> r(&router);
    slots.registerBubble("web", [r] {
        if (r) r->closeBubble();
    });
}

// The session's end as start-up runs it.
void endSession(WebHostRouter& router, ChatFloatService* chat) {
    router.endSession();
    chat->clear();
}

TEST(FloatBubble, SensitiveRoutesEdgesAndOneBubbleAtATime) {
    const std::pair<const char*, bool> routes[] = {
        {"", false},
        {"/balance_transfer", true},
        {"/balance_transfer/confirm", true},
        {"/balance_transferx", false},
        {"/main/wallet", true},
        {"/main/wallet_send", true},
        {"/main/walletish", false},
        {"/guide/login", true},
        {"/main/system", false},
        {"/web", false},
    };
    for (const auto& [route, sensitive] : routes) EXPECT_EQ(isSensitiveRoute(route), sensitive) << route;

    const QSizeF bubble(108, 148), screen(800, 600);
    EXPECT_EQ(snapToEdge({300, 10}, bubble, screen), QPointF(12, 60));     // 300 + 54 < 400: left; y at least 60
    EXPECT_EQ(snapToEdge({346, 900}, bubble, screen), QPointF(680, 362));  // centre counts as right; 600 - 148 - 90
    EXPECT_EQ(snapToEdge({0, 100}, bubble, QSizeF(100, 100)), QPointF(12, 60));  // too small: both floors

    // The web bubble gives way to another slot's claim, and hides on sensitive routes.
    BubbleSlots slots;
    WebController ctrl;
    WebHostService host(webDeps(slots, &ctrl));
    WebHostRouter router(&host, quietRoutes());
    joinWeb(slots, router);
    QStringList closed;
    slots.registerBubble("chat", [&] { closed << "chat"; });
    host.open({{"value", "https://a.example/"}});
    host.minimize("p");  // takes the slot: the chat bubble closes
    EXPECT_EQ(closed, QStringList{"chat"});
    EXPECT_TRUE(host.bubbleVisible().get());
    slots.setRoute("/main/wallet_send");
    EXPECT_FALSE(host.bubbleVisible().get());
    EXPECT_EQ(host.mode().get(), WebMode::bubble);  // only hidden
    slots.setRoute("/home");
    EXPECT_TRUE(host.bubbleVisible().get());
    slots.claim("chat");  // a chat minimised
    EXPECT_EQ(host.mode().get(), WebMode::none);
    EXPECT_EQ(closed, QStringList{"chat"});
}

TEST(ChatBubbleNumbers, SnapClampAndCounts) {
    const QSizeF bubble(56, 56);
    struct Row {
        QPointF at;
        QSizeF screen;
        QPointF want;
    };
    const Row rows[] = {
        {{1000, 280}, {1000, 800}, {932, 280}},  // the first bubble: right edge, 35 % down
        {{471, 300}, {1000, 800}, {12, 300}},    // centre 499 < 500: left
        {{472, 300}, {1000, 800}, {932, 300}},   // centre 500: right
        {{600, -40}, {1000, 800}, {932, 60}},    // above the top
        {{600, 790}, {1000, 800}, {932, 654}},   // below: 800 - 56 - 90
        {{1000, 63}, {1000, 180}, {932, 60}},    // a window 180 high
        {{20, 20}, {40, 100}, {12, 60}},         // narrower than the bubble
    };
    for (const Row& r : rows) {
        EXPECT_EQ(snapToEdge(r.at, bubble, r.screen), r.want) << r.at.x() << "," << r.at.y();
    }

    const std::pair<const char*, bool> routes[] = {
        {"", false},
        {"/main/wallet_send", true},
        {"/pay/scan", true},
        {"/pay/scan/result", true},
        {"/pay/scanner", false},
        {"/guide/registrar", true},
        {"/main/account_switch", true},
        {"/home/my", false},
        {"/support", false},
    };
    for (const auto& [route, sensitive] : routes) EXPECT_EQ(isSensitiveRoute(route), sensitive) << route;

    const std::pair<int, const char*> counts[] = {{0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {-3, ""}};
    for (const auto& [n, text] : counts) EXPECT_EQ(bubbleCountText(n), text) << n;
}

class BubbleSlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
    }
    void TearDown() override {
        Registry::instance().clear();
        KvBox::closeAll();
    }
    KvBox& box() { return KvBox::open(QString::fromLatin1(ChatFloatService::kBox)); }
    // The minimised chat as start-up makes it, after the web host, over what the box holds now.
    ChatFloatService* start() {
        KvBox::closeAll();
        Registry::instance().remove<ChatFloatService>({}, true);
        ChatFloatDeps deps;
        deps.chatRoom = [] { return tryFind<ChatRoomOpener>(); };  // the opener as the test registers it
        deps.signedIn = &signedIn;
        deps.bubbleBarred = &slots.barred();
        deps.claimBubble = slots.claimer("chat");
        deps.parts = &parts;
        auto* s = Registry::instance().put(std::make_unique<ChatFloatService>(std::move(deps)), {}, true);
        test::await(s->init());
        QPointer<ChatFloatService> chat(s);
        slots.registerBubble("chat", [chat] {
            if (chat) chat->clear();
        });
        return s;
    }

    QTemporaryDir dir;
    BubbleSlots slots;
    ChatFloatParts parts;
    Rx<bool> signedIn{true};
};

TEST_F(BubbleSlotsTest, OneBubbleAtATimeWithTheWebBubble) {
    WebController ctrl;
    WebHostService host(webDeps(slots, &ctrl));
    WebHostRouter router(&host, quietRoutes());
    joinWeb(slots, router);
    ChatFloatService* s = start();

    host.open({{"value", "https://a.example/"}});
    host.minimize("p");
    ASSERT_EQ(host.mode().get(), WebMode::bubble);
    s->minimize(1, "", "x");  // no id: nothing at all
    EXPECT_EQ(host.mode().get(), WebMode::bubble);
    EXPECT_FALSE(s->conv().get().has_value());

    s->minimize(1, "10023", "Ann");  // closes the web bubble
    EXPECT_EQ(host.mode().get(), WebMode::none);
    EXPECT_TRUE(s->conv().get().has_value());

    host.open({{"value", "https://b.example/"}});  // an open page is not a bubble: the chat stays
    EXPECT_TRUE(s->conv().get().has_value());
    host.minimize("q");  // the web bubble takes the slot back
    EXPECT_FALSE(s->conv().get().has_value());
    EXPECT_FALSE(box().contains(QString::fromLatin1(ChatFloatService::kKey)));

    // The session's end closes both.
    s->minimize(1, "10023", "Ann");
    host.open({{"value", "https://b.example/"}});
    endSession(router, s);
    EXPECT_FALSE(s->conv().get().has_value());
}

TEST_F(BubbleSlotsTest, ShowsOnlyWhileSignedInAndOffSensitiveRoutes) {
    signedIn.set(false);
    ChatFloatService* s = start();
    s->minimize(1, "10023", "Ann");
    EXPECT_FALSE(s->bubbleVisible().get()) << "no one signed in";
    signedIn.set(true);
    EXPECT_TRUE(s->bubbleVisible().get());
    const std::pair<const char*, bool> walk[] = {
        {"/main/wallet_send", false}, {"/pay/scan/x", false}, {"/pay/scanner", true}, {"", true}};
    for (const auto& [route, shown] : walk) {
        slots.setRoute(route);
        EXPECT_EQ(s->bubbleVisible().get(), shown) << route;
        EXPECT_TRUE(s->conv().get().has_value()) << "only hidden";
    }
}

struct FakeRoom : ChatRoomOpener {
    void openChat(const ChatRoomArgs& a, bool replace) override {
        opened << QString::number(a.convtype) + '|' + a.id + '|' + a.name + (replace ? "|replace" : "");
    }
    QStringList opened;
};

// What the IM engine would say about the conversation.
struct FakeIm : ChatFloatIm {
    QString avatarKey(const FloatConv&) const override { return "pic"; }
    QString avatarRemark(const FloatConv&) const override { return "Annie"; }
    int unread(const FloatConv&) const override { return count; }
    RxNotifier* changed() const override { return note.get(); }
    int count = 0;
    std::unique_ptr<RxNotifier> note = std::make_unique<RxNotifier>();
};

TEST_F(BubbleSlotsTest, LayerDrawsTheBubbleWhereAndWhenItShould) {
    FakeIm im;
    parts.im = &im;
    auto* room = Registry::instance().put(std::make_unique<FakeRoom>());
    Registry::instance().bind<ChatRoomOpener>(room);
    ChatFloatService* s = start();
    slots.setRoute("/home/dashboard");
    QWidget window;
    window.resize(1000, 800);
    auto* layer = new ChatBubbleLayer(s, slots, &window);
    layer->setGeometry(0, 0, 1000, 800);
    window.show();
    EXPECT_FALSE(layer->isVisible());

    s->minimize(1, "10023", "ann");
    ASSERT_TRUE(layer->isVisible());
    EXPECT_EQ(layer->bubble()->pos(), QPoint(932, 280));
    EXPECT_EQ(layer->bubble()->size(), QSize(56, 56));
    EXPECT_EQ(layer->avatarLetter(), "A");
    EXPECT_EQ(layer->mask().boundingRect(), QRect(932, 280, 56, 56)) << "clicks elsewhere pass through";

    const std::pair<int, const char*> counts[] = {{0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}};
    for (const auto& [n, text] : counts) {
        im.count = n;
        Q_EMIT im.note->changed();
        EXPECT_EQ(layer->unreadBadge()->isVisible(), n > 0) << n;
        if (n > 0) EXPECT_EQ(layer->unreadBadge()->text(), text);
    }

    // A drag moves the shared position and snaps it to the nearer edge.
    BubbleShell* shell = layer->bubble();
    QTest::mousePress(shell, Qt::LeftButton, {}, QPoint(28, 28));
    QTest::mouseMove(shell, QPoint(-600, 28));
    QTest::mouseRelease(shell, Qt::LeftButton, {}, QPoint(-600, 28));
    EXPECT_EQ(slots.bubbleAt().get().x(), 12);
    EXPECT_EQ(shell->pos().x(), 12);
    EXPECT_TRUE(room->opened.isEmpty()) << "a drag is not a tap";

    QTest::mouseClick(shell, Qt::LeftButton, {}, QPoint(20, 40));
    EXPECT_EQ(room->opened, QStringList{"1|10023|ann"});

    slots.setRoute("/main/wallet_send");
    EXPECT_FALSE(layer->isVisible());
    slots.setRoute("/home/my");
    EXPECT_TRUE(layer->isVisible());
    HideDuringVideoFullscreen::setFullscreen(true);
    EXPECT_FALSE(layer->isVisible());
    HideDuringVideoFullscreen::setFullscreen(false);
    EXPECT_TRUE(layer->isVisible());

    shell->closeMark()->click();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(s->conv().get().has_value());
}

// The minimised page's bubble rests where the bubbles share their place: the
// right edge until one is dragged, then where the drag left it; it hides on a
// sensitive route and a tap brings the page back.
TEST_F(BubbleSlotsTest, WebBubbleLayerFollowsTheSharedPlace) {
    WebController ctrl;
    WebHostService host(webDeps(slots, &ctrl));
    int pushes = 0;
    WebHostRouterPorts ports = quietRoutes();
    ports.pushWebPage = [&pushes] { ++pushes; };
    WebHostRouter router(&host, ports);
    QWidget window;
    window.resize(1000, 800);
    auto* layer = new WebBubbleLayer(&router, slots, &window);
    layer->setGeometry(0, 0, 1000, 800);
    window.show();
    router.open({{"value", "https://shop.example/a"}});
    host.claimPage();
    router.minimize();
    ASSERT_TRUE(test::spinUntil([&] { return layer->isVisible(); }));
    EXPECT_EQ(layer->bubble()->pos(), QPoint(880, 280));  // 1000 - 108 - 12, 35 % down
    EXPECT_EQ(layer->findChild<QLabel*>("web_bubble_host")->text(), "shop.example");

    slots.placeBubble(QPointF(12, 300));  // the chat bubble was dragged there
    EXPECT_EQ(layer->bubble()->pos(), QPoint(12, 300));
    slots.setRoute(routePath(RouteId::payScan));
    EXPECT_FALSE(layer->isVisible());
    slots.setRoute(routePath(RouteId::homeDashboard));
    EXPECT_TRUE(layer->isVisible());

    QTest::mouseClick(layer->bubble(), Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(host.mode().get(), WebMode::page);
    EXPECT_EQ(pushes, 2);
}

}  // namespace bubbles_test
}  // namespace zk
