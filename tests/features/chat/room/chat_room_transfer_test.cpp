// The chat room's transfer entry over an engine in memory: offered only in a
// direct chat with another account while transfers are on; the finished
// transfer's card is posted once per id, never after the room closed or
// another account signed in, and a transfer without a card says so.
#include "features/chat/room/chat_room_controller.h"

#include "features/chat/room/fake_room_engine.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace chat_room_transfer_test {

// Opens real room controllers over an in-memory engine and a transfer hook that records what was
// started and keeps the callback. The test then reports the finished transfer itself through
// finish, as often and as late as it likes, even after the controller is gone. What the room
// posted is read from engine.direct and what it told the user from toasts. The engine and the
// hooks are handed over by pointer, so the fixture has to outlive each controller.
class ChatRoomTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        ImTransferEntry entry;
        entry.on = [this] { return on; };
        entry.start = [this](QString peer, QString, std::function<void(ImTransferSent)> done) {
            started << peer;
            // The callback is stored and not run, which leaves the transfer open until the test
            // calls finish.
            sent = std::move(done);
            return true;
        };
        kinds.setTransfer(std::move(entry));
    }
    std::unique_ptr<ChatRoomController> open(int type, const QString& id) {
        ChatRoomDeps deps;
        deps.engine = &engine;
        deps.kinds = &kinds;
        deps.time = time.source();
        deps.toast = [this](const QString& text, bool failed) { toasts << (failed ? QStringLiteral("!") : QString()) + text; };
        deps.log = [](const QString&) {};
        auto c = std::make_unique<ChatRoomController>(deps, ChatRoomArgs{type, id, QString()});
        c->onInit();
        return c;
    }
    // A fatal assertion in here returns from this helper alone, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void finish(const QString& txid, const QString& card) {
        ASSERT_TRUE(sent);
        // Calling sent does not use it up, so one started transfer can be reported again under the
        // same id or another.
        sent(ImTransferSent{txid, card});
        // Work the callback has put in the event queue runs here, before the caller counts the
        // posted cards.
        QCoreApplication::processEvents();
    }

    test::ManualTime time{1'800'000'000'000};
    test::FakeRoomEngine engine;
    ImKindHooks kinds;
    // The entry's hook reads this at each call, so a test can switch transfers off after SetUp.
    bool on = true;
    QStringList started;
    std::function<void(ImTransferSent)> sent;
    QStringList toasts;
};

TEST_F(ChatRoomTransferTest, OnlyADirectChatWithAnotherAccountOffersATransferWhileTransfersAreOn) {
    EXPECT_TRUE(open(1, QStringLiteral("42"))->composer().canWalletTransfer());
    EXPECT_FALSE(open(2, QStringLiteral("42"))->composer().canWalletTransfer()) << "a group";
    EXPECT_FALSE(open(1, engine.me)->composer().canWalletTransfer()) << "the user's own chat";
    on = false;
    auto off = open(1, QStringLiteral("42"));
    EXPECT_FALSE(off->composer().canWalletTransfer());
    // Starting is refused in the method too, not just by hiding the entry: a direct call with
    // transfers off must not reach the hook.
    off->startWalletTransfer();
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(ChatRoomTransferTest, TheCardIsPostedOncePerTransferAndOnlyForTheAccountThatStartedIt) {
    auto c = open(1, QStringLiteral("42"));
    c->startWalletTransfer();
    ASSERT_EQ(started, QStringList{QStringLiteral("42")});
    const QString card = QStringLiteral("{\"v\":1,\"net\":\"mainnet\"}");
    ASSERT_NO_FATAL_FAILURE(finish(QStringLiteral("0xaa"), card));
    ASSERT_NO_FATAL_FAILURE(finish(QStringLiteral("0xaa"), card));
    ASSERT_EQ(engine.direct.size(), 1) << "the same id reported twice posts one card";
    EXPECT_EQ(engine.direct[0].kind, MsgKind::walletTransfer);
    EXPECT_EQ(engine.direct[0].content, card);

    // Without a card there is nothing to post, so the count stays at 1 and a failure toast tells
    // the user.
    ASSERT_NO_FATAL_FAILURE(finish(QStringLiteral("0xbb"), QString()));
    EXPECT_EQ(engine.direct.size(), 1);
    EXPECT_EQ(toasts.last(), QStringLiteral("!chat_wallet_card_unsent"));

    // The callback belongs to a transfer started under the earlier account. A card posted now
    // would go out in the name of 1009.
    engine.me = QStringLiteral("1009");  // another account signed in meanwhile
    ASSERT_NO_FATAL_FAILURE(finish(QStringLiteral("0xcc"), card));
    EXPECT_EQ(engine.direct.size(), 1);

    // The account is switched back first, so that closing the room is what holds back the next
    // card.
    engine.me = QStringLiteral("1001");
    c->onClose();
    ASSERT_NO_FATAL_FAILURE(finish(QStringLiteral("0xdd"), card));
    EXPECT_EQ(engine.direct.size(), 1) << "a closed room posts nothing";
    c.reset();
    ASSERT_NO_FATAL_FAILURE(finish(QStringLiteral("0xee"), card));  // the room is gone: nothing, no crash
    EXPECT_EQ(engine.direct.size(), 1);
}

}  // namespace chat_room_transfer_test
}  // namespace zk
