// The support page's hand-over: to the chat with the catalogue's support
// account (a hint when the user blocked it), else, or when the chat has not
// taken over within 5 s, the feedback page with a toast.
#include "core/registry.h"
#include "core/translator.h"
#include "features/system/support/support_controller.h"
#include "routing/chat_room.h"
#include "support/manual_time.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk {
namespace {

// Turns each call into one text, so a single list comparison checks the order, the arguments and
// the replace flag together. The registry owns the instance: a pointer to it holds until TearDown
// clears the registry.
struct FakeRoom : ChatRoomOpener {
    void openChat(const ChatRoomArgs& a, bool replace) override {
        opened << QString::number(a.convtype) + '|' + a.id + '|' + a.name + (replace ? "|replace" : "");
        // Runs inside the call, so a route set here is already in place when openChat returns to
        // the controller.
        if (onOpen) onOpen();
    }
    QStringList opened;
    std::function<void()> onOpen;
};

// held is what the engine knows now, server what a load would bring: the list stays empty until
// loadBlocked copies one to the other.
struct FakeBlocks : ImBlockList {
    QStringList blockedSns() const override { return held; }
    QCoro::Task<> loadBlocked() override {
        ++loads;
        // Thrown inside a coroutine, so it reaches whoever awaits the task, not the line that
        // calls loadBlocked. The attempt is already counted by then.
        if (fails) throw std::runtime_error("offline");
        held = server;
        co_return;
    }
    QStringList held, server;
    bool fails = false;
    int loads = 0;
};

class SupportTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::onToast([this](const QString& text, int) { toasts << text; });
    }
    // An opener left behind would break the case that expects none to be registered.
    void TearDown() override { Registry::instance().clear(); }
    // Runs onReady before returning: the room, the block list and the route must be set up first,
    // and a fallback that needs no waiting has already happened when the caller gets the
    // controller.
    std::unique_ptr<SupportController> open(const QString& supportId) {
        SupportDeps deps;
        deps.supportId = [supportId] { return supportId; };
        deps.timers = time.source().oneShot;
        deps.currentRoute = [this] { return route; };
        deps.replaceRoute = [this](const QString& r) {
            replaced << r;
            // Kept in step so that currentRoute reports the page that was put in place.
            route = r;
        };
        deps.blockList = blockList();
        deps.chatRoom = [] { return tryFind<ChatRoomOpener>(); };  // the opener as the test registers it
        auto c = std::make_unique<SupportController>(deps);
        c->onReady();
        return c;
    }
    // The IM engine's block list, as the test registers it.
    static ImBlockListSource blockList() {
        // Looks the list up at each call, so one source works both before and after a test
        // registers an engine.
        return [] { return tryFind<ImBlockList>(); };
    }
    FakeRoom* room() {
        auto* r = Registry::instance().put(std::make_unique<FakeRoom>());
        Registry::instance().bind<ChatRoomOpener>(r);
        return r;
    }

    test::ManualTime time;
    QString route = QStringLiteral("/support");
    QStringList replaced, toasts;
};

TEST_F(SupportTest, WithoutASupportAccountTheFeedbackPageWithTheToast) {
    FakeRoom* r = room();
    auto c = open("");
    EXPECT_EQ(replaced, QStringList{"/feedback"});
    EXPECT_EQ(toasts, QStringList{zk::tr("apps_support_missing")});
    EXPECT_TRUE(r->opened.isEmpty()) << "never sees the chat";
}

TEST_F(SupportTest, HandsOverToTheChatAndGivesUpOnlyWhenStillShown) {
    FakeRoom* r = room();
    r->onOpen = [this] { route = "/im/chat"; };  // the chat replaces the page
    auto c = open("90001");
    EXPECT_EQ(r->opened, QStringList{"1|90001|" + zk::tr("apps_support") + "|replace"});
    time.advance(SupportController::kGiveUpMs);
    EXPECT_TRUE(replaced.isEmpty()) << "no feedback page after a hand-over";
    EXPECT_TRUE(toasts.isEmpty());

    // The chat never took over: after 5 s the same fallback.
    r->onOpen = nullptr;
    // The first half left the route at the chat; giving up needs the support page to be still
    // shown.
    route = "/support";
    auto stuck = open("90001");
    // One millisecond before the limit nothing may happen; the next one brings the fallback.
    time.advance(SupportController::kGiveUpMs - 1);
    EXPECT_TRUE(replaced.isEmpty());
    time.advance(1);
    EXPECT_EQ(replaced, QStringList{"/feedback"});
    EXPECT_EQ(toasts, QStringList{zk::tr("apps_support_missing")});

    // Closing the page cancels the timer.
    route = "/support";
    // The fallback moved the route to the feedback page, so it is set back before a third
    // controller opens.
    auto closed = open("90001");
    closed->onClose();
    EXPECT_FALSE(closed->giveUpArmed());
    time.advance(SupportController::kGiveUpMs);
    EXPECT_EQ(replaced.size(), 1);
}

TEST_F(SupportTest, WithoutAChatOnThisDeviceTheFeedbackPageAtOnce) {
    auto c = open("90001");
    EXPECT_EQ(toasts, QStringList{zk::tr("chat_unavailable")});
    EXPECT_EQ(replaced, QStringList{"/feedback"});
    EXPECT_FALSE(c->giveUpArmed());
}

TEST_F(SupportTest, BlockedHintLoadsTheListOnlyWhenEmpty) {
    EXPECT_FALSE(test::await(SupportController::supportBlocked("90001", blockList()))) << "no IM engine";
    auto* blocks = Registry::instance().put(std::make_unique<FakeBlocks>());
    Registry::instance().bind<ImBlockList>(blocks);
    blocks->server = {"90001"};
    // An empty account is answered without a load, as the count of 0 shows.
    EXPECT_FALSE(test::await(SupportController::supportBlocked("", blockList())));
    EXPECT_EQ(blocks->loads, 0);
    EXPECT_TRUE(test::await(SupportController::supportBlocked("90001", blockList())));
    EXPECT_EQ(blocks->loads, 1);
    // held has 90001 from the load before, so the question about another account is answered from
    // it.
    EXPECT_FALSE(test::await(SupportController::supportBlocked("90002", blockList())));
    EXPECT_EQ(blocks->loads, 1) << "a held list is not loaded again";

    // Landing in the chat with the hint.
    FakeRoom* r = room();
    auto c = open("90001");
    QCoreApplication::processEvents();
    EXPECT_EQ(r->opened.size(), 1);
    EXPECT_EQ(toasts, QStringList{zk::tr("im_support_blocked_hint")});

    // A list that cannot be loaded gives no hint.
    blocks->held.clear();
    // With held emptied the next question has to load again; the failure must come back as false,
    // not as an exception.
    blocks->fails = true;
    EXPECT_FALSE(test::await(SupportController::supportBlocked("90001", blockList())));
}

}  // namespace
}  // namespace zk
