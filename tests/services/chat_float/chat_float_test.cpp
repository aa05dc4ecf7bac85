// The minimised chat: the bubble's numbers (snap, clamp, sensitive routes,
// counts), the stored conversation across a restart and its unreadable forms,
// the one-bubble rule with the web bubble, when the bubble may show, opening
// the chat again, and the layer that draws it.
#include "core/kv_box.h"
#include "core/registry.h"
#include "core/translator.h"
#include "routing/chat_room.h"
#include "services/chat_float/chat_float_service.h"
#include "services/chat_float/ui/chat_bubble_layer.h"
#include "services/web_host/float_bubble.h"
#include "services/web_host/ui/bubble_shell.h"
#include "services/web_host/web_controller.h"
#include "services/web_host/web_host_service.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"
#include "widgets/ui/hide_during_video_fullscreen.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Each test gets its own empty directory and a fresh registry. The service under test is made by
// start(), not by SetUp, so a test can first store a value or change signedIn.
class ChatFloatTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Boxes are closed before the directory changes, so the next box() opens in this test's
        // directory.
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        test::onToast([this](const QString& text, int) { toasts << text; });
    }
    // The registry goes first, because the service it owns holds a pointer to signedIn, a member
    // of this fixture. The boxes are closed next, before the temporary directory is removed with
    // the fixture.
    void TearDown() override {
        Registry::instance().clear();
        KvBox::closeAll();
    }
    KvBox& box() { return KvBox::open(QString::fromLatin1(ChatFloatService::kBox)); }
    // A service as start-up makes it, over what the box holds now (a restart).
    ChatFloatService* start() {
        // The order is that of a restart: close the boxes, drop the old service, then put a new
        // one and wait for its init to read the box. A pointer from an earlier start() belongs to
        // the service removed here, so callers must take the new one.
        KvBox::closeAll();
        Registry::instance().remove<ChatFloatService>({}, true);
        auto* s = Registry::instance().put(std::make_unique<ChatFloatService>(&signedIn), {}, true);
        test::await(s->init());
        return s;
    }

    QTemporaryDir dir;
    Rx<bool> signedIn{true};
    QStringList toasts;
};

// snapToEdge works on the bubble's top left corner but picks the side by its centre. With a bubble
// of 56 on a screen of 1000, the left stop is 12 and the right one 1000 - 56 - 12 = 932. The
// height is kept between 60 and the screen height - 56 - 90.
TEST(ChatBubbleNumbers, SnapClampAndCounts) {
    const QSizeF bubble(56, 56);
    struct Row {
        QPointF at;
        QSizeF screen;
        QPointF want;
    };
    // In the two small windows the limits cross, and the lower one wins. At 180 high the bottom
    // limit is 180 - 56 - 90 = 34, above the top limit, so y is 60. At 40 wide the right stop
    // would be 40 - 56 - 12 = -28, so x is 12.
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

    // A route covers itself and what lies under it: "/pay/scan/result" counts as "/pay/scan",
    // while "/pay/scanner" merely begins with the same letters and does not.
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

    // 99 is the last number shown as it is. Zero and negative counts give an empty text.
    const std::pair<int, const char*> counts[] = {{0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {-3, ""}};
    for (const auto& [n, text] : counts) EXPECT_EQ(bubbleCountText(n), text) << n;
}

TEST_F(ChatFloatTest, StoredConversationsRestoreOrAreDropped) {
    // A missing convtype reads as 1 and a missing name as empty, but a missing id drops the
    // conversation. So do a convtype given as a string and a stored value that is no object.
    struct Row {
        Json stored;
        std::optional<FloatConv> want;
    };
    const Row rows[] = {
        {Json{{"id", "10023"}, {"name", "Chat"}}, FloatConv{1, "10023", "Chat"}},
        {Json{{"convtype", 2}, {"id", "g1"}, {"name", "Team"}}, FloatConv{2, "g1", "Team"}},
        {Json{{"convtype", 2.9}, {"id", 77}}, FloatConv{2, "77", ""}},  // a real truncates, a number id is its text
        {Json{{"convtype", "2"}, {"id", "g1"}}, std::nullopt},
        {Json::array({1, "g1"}), std::nullopt},
        {Json("1:10023"), std::nullopt},
        {Json{{"convtype", 1}, {"name", "no id"}}, std::nullopt},
    };
    for (const Row& r : rows) {
        // The value is written raw, past the service, and start() then closes and reopens the box,
        // so init meets it as it would after a real restart.
        box().put(QString::fromLatin1(ChatFloatService::kKey), r.stored);
        ChatFloatService* s = start();
        EXPECT_EQ(s->conv().get(), r.want) << r.stored.dump();
        // An unreadable value is gone from disk as well.
        EXPECT_EQ(box().contains(QString::fromLatin1(ChatFloatService::kKey)), r.want.has_value()) << r.stored.dump();
    }
    box().remove(QString::fromLatin1(ChatFloatService::kKey));
    EXPECT_FALSE(start()->conv().get().has_value());
}

TEST_F(ChatFloatTest, MinimisedChatSurvivesARestartUntilCleared) {
    ChatFloatService* s = start();
    s->minimize(1, "10023", "Ann");
    s->minimize(2, "g7", "Team");  // replaces the first
    EXPECT_EQ(s->conv().get(), (FloatConv{2, "g7", "Team"}));
    // The key is the convtype and the id joined by a colon; the name is not part of it.
    EXPECT_EQ(s->conv().get()->key(), "2:g7");

    s = start();
    ASSERT_TRUE(s->conv().get().has_value());
    EXPECT_EQ(*s->conv().get(), (FloatConv{2, "g7", "Team"}));
    EXPECT_TRUE(s->bubbleVisible().get());
    s->clear();
    // clear() has to remove the stored value too, or this new service would bring the chat back.
    EXPECT_FALSE(start()->conv().get().has_value());
}

TEST_F(ChatFloatTest, OneBubbleAtATimeWithTheWebBubble) {
    WebController ctrl;
    WebHostService host(&ctrl);
    ChatFloatService* s = start();

    host.open({{"value", "https://a.example/"}});
    host.minimize("p");
    ASSERT_EQ(host.mode().get(), WebMode::bubble);
    // An empty id is turned away before anything else happens, so even the web bubble is left as
    // it was.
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
    // Losing the slot also deletes the stored conversation; otherwise a restart would show the
    // chat bubble beside the web one.
    EXPECT_FALSE(box().contains(QString::fromLatin1(ChatFloatService::kKey)));

    // The session's end closes both.
    s->minimize(1, "10023", "Ann");
    // The page is opened, not minimised, so it does not push the chat out and both are there when
    // the session ends.
    host.open({{"value", "https://b.example/"}});
    closeWebOnSessionEnd();
    EXPECT_FALSE(s->conv().get().has_value());
}

TEST_F(ChatFloatTest, ShowsOnlyWhileSignedInAndOffSensitiveRoutes) {
    signedIn.set(false);
    ChatFloatService* s = start();
    // The conversation is held while no one is signed in and is just not shown. Signing in brings
    // the bubble up without a second minimize().
    s->minimize(1, "10023", "Ann");
    EXPECT_FALSE(s->bubbleVisible().get()) << "no one signed in";
    signedIn.set(true);
    EXPECT_TRUE(s->bubbleVisible().get());
    const std::pair<const char*, bool> walk[] = {
        {"/main/wallet_send", false}, {"/pay/scan/x", false}, {"/pay/scanner", true}, {"", true}};
    for (const auto& [route, shown] : walk) {
        // The route lives in a slot shared by the whole process, so it outlasts this test. The
        // last row leaves it empty, which hides nothing.
        BubbleSlots::shared().floatRoute.set(route);
        EXPECT_EQ(s->bubbleVisible().get(), shown) << route;
        EXPECT_TRUE(s->conv().get().has_value()) << "only hidden";
    }
}

// Writes each call down as one string. The suffix appears for replace alone, so a plain
// "1|10023|Ann" also proves that the chat was opened without replacing the page.
struct FakeRoom : ChatRoomOpener {
    void openChat(const ChatRoomArgs& a, bool replace) override {
        opened << QString::number(a.convtype) + '|' + a.id + '|' + a.name + (replace ? "|replace" : "");
    }
    QStringList opened;
};

TEST_F(ChatFloatTest, OpeningAgainGoesThroughTheChatRoomOrSaysItCannot) {
    ChatFloatService* s = start();
    s->open();  // nothing held
    EXPECT_TRUE(toasts.isEmpty());
    s->minimize(1, "10023", "Ann");
    // No ChatRoomOpener is bound yet, so there is a conversation but nowhere to open it, and the
    // user is told.
    s->open();
    EXPECT_EQ(toasts, QStringList{zk::tr("chat_unavailable")});

    // put() hands the object to the registry and bind() offers it under the interface the service
    // asks for. The service was made earlier, so it has to look the opener up when open() is
    // called.
    auto* room = Registry::instance().put(std::make_unique<FakeRoom>());
    Registry::instance().bind<ChatRoomOpener>(room);
    s->open();
    EXPECT_EQ(room->opened, QStringList{"1|10023|Ann"});
    EXPECT_TRUE(s->conv().get().has_value()) << "the bubble stays";
}

// What the IM engine would say about the conversation.
struct FakeIm : ChatFloatIm {
    QString avatarKey(const FloatConv&) const override { return "pic"; }
    QString avatarRemark(const FloatConv&) const override { return "Annie"; }
    int unread(const FloatConv&) const override { return count; }
    RxNotifier* changed() const override { return note.get(); }
    int count = 0;
    std::unique_ptr<RxNotifier> note = std::make_unique<RxNotifier>();
};

TEST_F(ChatFloatTest, LayerDrawsTheBubbleWhereAndWhenItShould) {
    auto* im = Registry::instance().put(std::make_unique<FakeIm>());
    Registry::instance().bind<ChatFloatIm>(im);
    auto* room = Registry::instance().put(std::make_unique<FakeRoom>());
    Registry::instance().bind<ChatRoomOpener>(room);
    ChatFloatService* s = start();
    BubbleSlots::shared().floatRoute.set("/home/dashboard");
    QWidget window;
    window.resize(1000, 800);
    // The window owns the layer and is a local of the test, so both are gone before TearDown
    // removes the service the layer points to.
    auto* layer = new ChatBubbleLayer(s, &window);
    layer->setGeometry(0, 0, 1000, 800);
    window.show();
    EXPECT_FALSE(layer->isVisible());

    s->minimize(1, "10023", "ann");
    ASSERT_TRUE(layer->isVisible());
    // The position is kept in the shared BubbleSlots, so these numbers hold while nothing in the
    // process has moved the bubble yet. The window of 1000 by 800 matches the first row of the
    // snap test.
    EXPECT_EQ(layer->bubble()->pos(), QPoint(932, 280));
    EXPECT_EQ(layer->bubble()->size(), QSize(56, 56));
    EXPECT_EQ(layer->avatarLetter(), "A");
    EXPECT_EQ(layer->mask().boundingRect(), QRect(932, 280, 56, 56)) << "clicks elsewhere pass through";

    const std::pair<int, const char*> counts[] = {{0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}};
    for (const auto& [n, text] : counts) {
        im->count = n;
        Q_EMIT im->note->changed();
        EXPECT_EQ(layer->unreadBadge()->isVisible(), n > 0) << n;
        if (n > 0) EXPECT_EQ(layer->unreadBadge()->text(), text);
    }

    // A drag moves the shared position and snaps it to the nearer edge.
    BubbleShell* shell = layer->bubble();
    // The points are relative to the bubble. From 28 to -600 is a move of -628, so the left edge
    // goes from 932 to 304 and the centre to 332. That is under 500, and the bubble snaps to 12.
    QTest::mousePress(shell, Qt::LeftButton, {}, QPoint(28, 28));
    QTest::mouseMove(shell, QPoint(-600, 28));
    QTest::mouseRelease(shell, Qt::LeftButton, {}, QPoint(-600, 28));
    EXPECT_EQ(BubbleSlots::shared().bubbleAt.get().x(), 12);
    EXPECT_EQ(shell->pos().x(), 12);
    EXPECT_TRUE(room->opened.isEmpty()) << "a drag is not a tap";

    // Press and release at one point count as a tap, which opens the chat and keeps the bubble.
    QTest::mouseClick(shell, Qt::LeftButton, {}, QPoint(20, 40));
    EXPECT_EQ(room->opened, QStringList{"1|10023|ann"});

    BubbleSlots::shared().floatRoute.set("/main/wallet_send");
    EXPECT_FALSE(layer->isVisible());
    BubbleSlots::shared().floatRoute.set("/home/my");
    EXPECT_TRUE(layer->isVisible());
    // The flag is static like the route, so setting it back below matters for later tests as well
    // as for the next check.
    HideDuringVideoFullscreen::fullscreen().set(true);
    EXPECT_FALSE(layer->isVisible());
    HideDuringVideoFullscreen::fullscreen().set(false);
    EXPECT_TRUE(layer->isVisible());

    // Unlike the route and the video, which hide the bubble for a while, the close mark gives up
    // the conversation itself.
    shell->closeMark()->click();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(s->conv().get().has_value());
}

}  // namespace
}  // namespace zk
