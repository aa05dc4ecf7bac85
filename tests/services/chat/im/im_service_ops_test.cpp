// Conversation, contact and group operations: the server first for list
// edits; local first for flags and deletion, undone when the server refuses.
#include "services/chat/im/im_service.h"

#include "services/chat/im/im_service_fixture.h"

namespace zk {
namespace {

// Runs the operations on a service that is not started: SetUp() syncs the conversation list, and
// the tests call the service directly. Every test begins signed in as 1001 with three
// conversations.
class ImServiceOpsTest : public test::ImServiceFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp() just returns from that function; without this
        // wrapper the lines below would go on and use a service that was not built.
        ASSERT_NO_FATAL_FAILURE(ImServiceFixture::SetUp());
        imHttp.putConversation("1001", conv(1, "1002", "2023-11-15 06:00:00.000"));
        imHttp.putConversation("1001", conv(1, "1003", "2023-11-15 06:10:00.000"));
        imHttp.putConversation("1001", conv(2, "77", "2023-11-15 05:00:00.000"));
        test::await(service->syncConversations());
        // Newest first, whatever the order they were put in: 1003 at 06:10, 1002 at 06:00, group
        // 77 at 05:00.
        ASSERT_EQ(keys(), (QStringList{"1:1003", "1:1002", "2:77"}));
    }
    // The flags as the store holds them. Changes are written with a delay, so they are flushed
    // first. An absent conversation gives -1, which keeps it apart from 0, a conversation with no
    // flag set.
    qint64 storedFlags(const QString& key) {
        test::await(service->flushConvs());
        for (const Conversation& c : test::await(store->loadConvs()))
            if (c.key() == key) return c.flags;
        return -1;
    }
};

TEST_F(ImServiceOpsTest, PinningMovesAtOnceAndMovesBackWhenRefused) {
    test::await(service->toggleConvFlag(1, QStringLiteral("1002"), ConvFlag::pinned));
    // The pin outranks time: 1002 from 06:00 now stands above 1003 from 06:10.
    EXPECT_EQ(keys(), (QStringList{"1:1002", "1:1003", "2:77"}));
    // The flags travel as text, hence the comparison with a string.
    EXPECT_EQ(imHttp.calls().last().body["flags"], "1");
    EXPECT_EQ(storedFlags(QStringLiteral("1:1002")), ConvFlag::pinned);

    imHttp.failNext.insert(QStringLiteral("conv/flags"), QStringLiteral("im.flags_refused"));
    test::await(service->toggleConvFlag(2, QStringLiteral("77"), ConvFlag::pinned));
    // Had the pin stayed, 77 would have left the last place. The stored 0 below shows that the
    // undo reaches the disk as well as the list.
    EXPECT_EQ(keys(), (QStringList{"1:1002", "1:1003", "2:77"}));
    EXPECT_EQ(storedFlags(QStringLiteral("2:77")), 0);
    // One entry for two calls: the accepted pin showed nothing.
    EXPECT_EQ(shown, QStringList{"im.flags_refused"});
}

TEST_F(ImServiceOpsTest, FlagChangesFollowTheirOnValueAndIgnoreASecondTapInFlight) {
    struct Case {
        const char* name;
        qint64 bit;
        // Without a value the bit is flipped; with one it is set to that value, and nothing is
        // sent if it already has it.
        std::optional<bool> on;
        qint64 flags;  // after, starting from muted
        bool asked;
    };
    const std::vector<Case> cases = {
        {"mute toggled on a muted one unmutes", ConvFlag::muted, std::nullopt, 0, true},
        {"mute on when muted: nothing", ConvFlag::muted, true, ConvFlag::muted, false},
        {"mute off", ConvFlag::muted, false, 0, true},
        {"archive on beside mute", ConvFlag::archived, true, ConvFlag::muted | ConvFlag::archived, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings each case to the same start, muted and not archived, whatever the case before
        // left. Both calls name the value they want, so they cannot flip a bit that is already
        // right. The calls they cause are cleared before the one under test.
        test::await(service->toggleConvFlag(1, QStringLiteral("1003"), ConvFlag::muted, true));
        test::await(service->toggleConvFlag(1, QStringLiteral("1003"), ConvFlag::archived, false));
        imHttp.clearCalls();
        test::await(service->toggleConvFlag(1, QStringLiteral("1003"), c.bit, c.on));
        EXPECT_EQ(convOf(QStringLiteral("1:1003"))->flags, c.flags);
        EXPECT_EQ(imHttp.callsOf(QStringLiteral("/im/conv/flags")), c.asked ? 1 : 0);
    }
    // Two quick taps: the second finds the first in flight and does nothing.
    imHttp.clearCalls();
    // A QCoro task runs at once up to its first suspension, so the first tap is already waiting
    // for its answer when the second begins. The conversation still carries mute and archive from
    // the last case, but no pin.
    QCoro::Task<> first = service->toggleConvFlag(1, QStringLiteral("1003"), ConvFlag::pinned);
    QCoro::Task<> second = service->toggleConvFlag(1, QStringLiteral("1003"), ConvFlag::pinned);
    test::await(std::move(second));
    test::await(std::move(first));
    // A second tap let through would show twice: as another request, and as a pin flipped off
    // again.
    EXPECT_EQ(imHttp.callsOf(QStringLiteral("/im/conv/flags")), 1);
    EXPECT_TRUE(convOf(QStringLiteral("1:1003"))->pinned());
}

TEST_F(ImServiceOpsTest, ARefusedDeletionBringsTheConversationBackInItsPlace) {
    // The entry is used up by one call: the second deletion below succeeds without removing it.
    imHttp.failNext.insert(QStringLiteral("conv/delete"), QStringLiteral("im.refused"));
    const Result refused = test::await(service->softDeleteConv(1, QStringLiteral("1002")));
    EXPECT_FALSE(refused.isSuccess());
    EXPECT_EQ(keys(), (QStringList{"1:1003", "1:1002", "2:77"}));
    // Writes out what is pending, so the count covers the restored conversation and not an older
    // state of the store.
    test::await(service->flushConvs());
    EXPECT_EQ(test::await(store->loadConvs()).size(), 3);

    const Result done = test::await(service->softDeleteConv(1, QStringLiteral("1002")));
    EXPECT_TRUE(done.isSuccess());
    EXPECT_EQ(keys(), (QStringList{"1:1003", "2:77"}));
    // No flush here: an accepted deletion has to be in the store by the time the call returns.
    EXPECT_EQ(test::await(store->loadConvs()).size(), 2);
}

TEST_F(ImServiceOpsTest, ClearingTheHistoryEmptiesMessagesPreviewAndDraftOnceAtATime) {
    ChatMessage m;
    m.id = QStringLiteral("900001");
    m.content = QStringLiteral("hi");
    // The message goes straight into the store while preview and draft are set through the
    // service, so clearing has to reach both the messages and the conversation's own entry.
    test::await(store->putMessage(QStringLiteral("1:1002"), m));
    service->touchPreview(QStringLiteral("1:1002"), m);
    test::await(service->saveDraft(1, QStringLiteral("1002"), QStringLiteral("half")));
    ASSERT_EQ(convOf(QStringLiteral("1:1002"))->draft, QStringLiteral("half"));

    imHttp.clearCalls();
    QCoro::Task<bool> first = service->clearHistory(1, QStringLiteral("1002"), 2);
    QCoro::Task<bool> second = service->clearHistory(1, QStringLiteral("1002"), 2);
    // The second call finds the first in flight and returns false without a request, which the
    // count of 1 below confirms.
    EXPECT_FALSE(test::await(std::move(second)));
    EXPECT_TRUE(test::await(std::move(first)));
    EXPECT_EQ(imHttp.callsOf(QStringLiteral("/im/conv/clear")), 1);
    EXPECT_EQ(imHttp.calls().last().body, (Json{{"convtype", 1}, {"id", "1002"}, {"scope", 2}}));
    EXPECT_TRUE(test::await(store->allMessages(QStringLiteral("1:1002"))).isEmpty());
    EXPECT_EQ(convOf(QStringLiteral("1:1002"))->preview, QString());
    EXPECT_EQ(convOf(QStringLiteral("1:1002"))->draft, QString());

    // Refused: the messages stay and the server's word is shown.
    test::await(store->putMessage(QStringLiteral("1:1002"), m));
    // False stands for a refusal here and for a call already in flight above. The difference is
    // what the user sees: shown ends with the refusal alone.
    imHttp.failNext.insert(QStringLiteral("conv/clear"), QStringLiteral("im.refused"));
    EXPECT_FALSE(test::await(service->clearHistory(1, QStringLiteral("1002"), 2)));
    EXPECT_EQ(test::await(store->allMessages(QStringLiteral("1:1002"))).size(), 1);
    EXPECT_EQ(shown, QStringList{"im.refused"});
}

TEST_F(ImServiceOpsTest, ApplicationsPageUntilTheLastAndAnsweredInvitationsStayHidden) {
    imHttp.setApplies("1001", {Json{{"id", "a1"}, {"groupid", "7"}}, Json{{"id", "a2"}, {"groupid", "8"}},
                               Json{{"id", "a3"}, {"groupid", "9"}}});
    test::await(service->loadGroupApplies());
    test::await(service->loadMoreApplies());
    // Both loads together give three entries, so a later page is added to the list and does not
    // replace it.
    EXPECT_EQ(service->groupApplies().get().size(), 3);
    const int asked = imHttp.callsOf(QStringLiteral("/im/group/applies"));
    test::await(service->loadMoreApplies());  // past the last page: no request
    EXPECT_EQ(imHttp.callsOf(QStringLiteral("/im/group/applies")), asked);

    imHttp.setInvites("1001", {Json{{"id", "i1"}, {"groupid", "7"}, {"kind", 2}}, Json{{"id", "i2"}, {"groupid", "8"}, {"kind", 2}}});
    // Forced, because manual time stands still in this test and an unforced load would fall within
    // the spacing checked at the end.
    test::await(service->loadGroupInvites(true));
    service->noteInviteHandled(QStringLiteral("i1"));
    // The peer still lists i1, so it is the service that must remember the answer and keep it out
    // of a fresh load.
    test::await(service->loadGroupInvites(true));
    ASSERT_EQ(service->groupInvites().get().size(), 1);
    EXPECT_EQ(service->groupInvites().get().first().id, QStringLiteral("i2"));
    // An unforced load within 30 s of the last does nothing at all.
    const int invites = imHttp.callsOf(QStringLiteral("/im/group/invites"));
    test::await(service->loadGroupInvites());
    EXPECT_EQ(imHttp.callsOf(QStringLiteral("/im/group/invites")), invites);
}

TEST_F(ImServiceOpsTest, PresenceIsAskedForWatchedContactsOnlyAndWatchersCountOnce) {
    imHttp.setOnline("1002", true, 5);
    imHttp.setOnline("1003", false, 9);
    EXPECT_TRUE(service->presenceTargets().isEmpty());
    // The signed-in account itself: watching it adds no target, so the list below holds 1002
    // alone.
    auto own = service->watchPresenceOf(QStringLiteral("1001"));
    auto a = service->watchPresenceOf(QStringLiteral("1002"));
    auto b = service->watchPresenceOf(QStringLiteral("1002"));
    EXPECT_EQ(service->presenceTargets(), QStringList{"1002"});
    service->watchPresence();
    ASSERT_TRUE(settle([&] { return service->presence().get().contains(QStringLiteral("1002")); }));
    EXPECT_TRUE(service->presence().get().value(QStringLiteral("1002")).online);
    // The peer has a state for 1003 too, but nobody watches it.
    EXPECT_FALSE(service->presence().get().contains(QStringLiteral("1003")));

    a();
    // Releasing twice must not use up the watch held by b; if it did, 1002 would drop out of the
    // targets here.
    a();  // counts once
    EXPECT_EQ(service->presenceTargets(), QStringList{"1002"});
    b();
    // Empty although own is still held, since the account's own sn does not count.
    EXPECT_TRUE(service->presenceTargets().isEmpty());
    own();
    // The 60 s tick with nothing watched asks for nothing.
    const int asked = imHttp.callsOf(QStringLiteral("/im/online"));
    time.advance(ImService::kPresenceMs);
    // Lets the timer's work run, so that a request sent in error would be counted.
    drain();
    EXPECT_EQ(imHttp.callsOf(QStringLiteral("/im/online")), asked);
    service->pausePresence();
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

TEST_F(ImServiceOpsTest, ARefusedBlockListReloadKeepsTheListHeld) {
    imHttp.setBlocked("1001", {Json{{"sn", "2001"}, {"name", "x"}}, Json{{"sn", "2002"}, {"name", "y"}}});
    struct Step {
        const char* name;
        bool refuse;
        bool loaded;
        int held;
    };
    // The order matters: the first step loads the two entries that the refused one must leave in
    // place.
    for (const Step& s : {Step{"answered", false, true, 2}, Step{"refused", true, false, 2}}) {
        SCOPED_TRACE(s.name);
        if (s.refuse) imHttp.failNext.insert(QStringLiteral("friend/blocked"), QStringLiteral("system.server_error"));
        // The result tells whether the server answered, not whether a list is held: the refused
        // step gives false with two entries still there.
        EXPECT_EQ(test::await(service->reloadBlocked()), s.loaded);
        EXPECT_EQ(service->blocked().get().size(), s.held);
    }
}

}  // namespace
}  // namespace zk
