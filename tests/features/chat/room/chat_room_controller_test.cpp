// The chat room's controller over an engine in memory: what it sequences
// over its parts (opening, the rename by a group's system line, delete and
// resend across parts, the draft on open and close), the key-changed notice,
// the screen hold, the arguments and the message menu. Each part has its own
// test beside this one (timeline, composer, media send, peer).
#include "features/chat/room/chat_room_controller.h"

#include "core/translator.h"
#include "features/chat/room/fake_room_engine.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

using test::msg;
using test::page;
using test::serverRange;

// Reduces a list to its ids in list order, so one comparison checks which messages are there and
// how they are sorted.
QStringList ids(const QList<ChatMessage>& list) {
    QStringList out;
    for (const ChatMessage& m : list) out << m.id;
    return out;
}

// The engine and the clock belong to the fixture and the rooms are locals of the tests, so a room
// is gone before the engine it points to. A test that opens a room twice meets in the second visit
// what the first one left in the engine.
class ChatRoomControllerTest : public ::testing::Test {
protected:
    std::unique_ptr<ChatRoomController> open(int type = 1, const QString& id = QStringLiteral("42"), bool init = true) {
        ChatRoomDeps deps;
        deps.engine = &engine;
        deps.time = time.source();
        // Both kinds of toast go into one list. A failed one gets a leading "!", so a test that
        // compares the list checks the text, the order and the failed flag together.
        deps.toast = [this](const QString& text, bool failed) { toasts << (failed ? QStringLiteral("!") : QString()) + text; };
        // The timeline reports its errors on a route of its own. They are recorded as failed
        // toasts as well, so an unexpected error makes a toast comparison fail.
        deps.timeline.showResult = [this](const Result& r) { toasts << QStringLiteral("!") + r.message(); };
        auto c = std::make_unique<ChatRoomController>(deps, ChatRoomArgs{type, id, QString()});
        if (init) c->onInit();
        return c;
    }
    // The engine's store is keyed by "type:id". The key here is fixed to the ids these tests use,
    // 42 for a direct chat and g1 for a group, so a room with another id needs its own key.
    QString key(int type = 1) const { return type == 2 ? QStringLiteral("2:g1") : QStringLiteral("1:42"); }
    // Gives null when the id is not in the list. The pointer leads into the list as it stands now,
    // so look the message up again after anything that changes the list.
    const ChatMessage* find(const ChatRoomController& c, const QString& id) const {
        for (const ChatMessage& m : c.timeline().messages().get())
            if (m.id == id) return &m;
        return nullptr;
    }

    test::ManualTime time{1'800'000'000'000};
    test::FakeRoomEngine engine;
    QStringList toasts;
};

TEST_F(ChatRoomControllerTest, OpeningMergesTheStoreWithTheNewestServerPageAndMarksRead) {
    // The store ends at 40 and the server's page starts at 39, so the two overlap in 39 and 40.
    // The overlap must neither show twice nor count as a gap.
    engine.stored[key()] = serverRange(1, 40, QStringLiteral("42"));
    Conversation conv;
    conv.convtype = 1;
    conv.id = QStringLiteral("42");
    conv.seq = 44;  // the server's pages carry no seq; the conversation's does
    engine.convs.set({conv});
    // An empty cursor asks for the newest page. Any other cursor asks for older messages, and the
    // empty page answers that there are none.
    engine.historyReply = [](const QString& before) {
        return before.isEmpty() ? page(serverRange(39, 45, QStringLiteral("42"))) : page({});
    };
    auto c = open();
    EXPECT_EQ(engine.historyCursors.first(), QString());
    // The store's newest 30 are 11 to 40. The page adds 41 to 45, while 39 and 40 are already
    // there, which makes 35 rather than 37.
    EXPECT_EQ(c->timeline().messages().get().size(), 30 + 5);  // the store's newest 30 and 5 newer
    EXPECT_EQ(c->timeline().messages().get().last().id, QStringLiteral("45"));
    EXPECT_EQ(engine.deliveredReports, QStringList{"45"});  // the page connects to what was stored
    EXPECT_EQ(engine.reads, QList<qint64>{44});
    EXPECT_EQ(engine.presenceLeases, 1);
    // The lease taken on opening is given back by onClose itself; the room object still exists
    // when the count is checked.
    c->onClose();
    EXPECT_EQ(engine.presenceLeases, 0);
}

TEST_F(ChatRoomControllerTest, OnlyAGroupsSystemLineRenamesTheRoom) {
    // The first three cases share this content, so what decides between them is the room's type
    // and the message's kind.
    const QString event = QStringLiteral("{\"ev\":\"name\",\"text\":\"Team\"}");
    struct Case {
        const char* name;
        int type;
        int kind;
        QString content;
        // What the room is called afterwards: the new name where the line counts, otherwise the
        // room's id, because these rooms are opened without a name.
        QString title;
    };
    const QList<Case> cases{
        {"group system line", 2, MsgKind::system, event, QStringLiteral("Team")},
        {"group text that looks like one", 2, MsgKind::text, event, QStringLiteral("g1")},
        {"direct system line", 1, MsgKind::system, event, QStringLiteral("42")},
        {"empty name", 2, MsgKind::system, QStringLiteral("{\"ev\":\"name\",\"text\":\"\"}"), QStringLiteral("g1")},
    };
    for (const Case& k : cases) {
        auto c = open(k.type, k.type == 2 ? QStringLiteral("g1") : QStringLiteral("42"));
        ChatMessage m = msg("300", "7", 1, k.content);
        m.kind = k.kind;
        // The message is addressed to the open room, so a case that does not rename turns on type,
        // kind or content and not on a wrong key.
        m.convkey = key(k.type);
        // The name is read right after the signal with no wait between, so the room has to handle
        // the message within the emit.
        Q_EMIT engine.message(m);
        const QString name = c->convName().get().isEmpty() ? c->convId() : c->convName().get();
        EXPECT_EQ(name, k.title) << k.name;
        c->onClose();
    }
}

TEST_F(ChatRoomControllerTest, AMessageDeletedHereStaysOutOfLaterPagesAndVisits) {
    engine.stored[key()] = serverRange(1, 3, QStringLiteral("42"));
    engine.historyReply = [](const QString&) { return page(serverRange(1, 3, QStringLiteral("42"))); };
    auto c = open();
    ASSERT_EQ(ids(c->timeline().messages().get()), (QStringList{"1", "2", "3"}));
    // The reply bar points at the message that is about to go, so the delete has to reach the
    // composer as well as the timeline and the store.
    c->composer().startReply(*find(*c, QStringLiteral("2")));
    test::await(c->deleteLocal(*find(*c, QStringLiteral("2"))));
    EXPECT_EQ(ids(c->timeline().messages().get()), (QStringList{"1", "3"}));
    EXPECT_FALSE(c->composer().replyTo().get()) << "a deleted message is no longer answered";
    EXPECT_EQ(ids(engine.stored[key()]), (QStringList{"1", "3"}));
    c->onClose();
    // The first room is destroyed before the second is opened. Whatever keeps message 2 out on the
    // next visit must therefore live in the engine, not in the controller.
    c.reset();
    // The next visit: the server's newest page still holds it.
    auto again = open();
    EXPECT_EQ(ids(again->timeline().messages().get()), (QStringList{"1", "3"}));
    EXPECT_EQ(ids(engine.stored[key()]), (QStringList{"1", "3"}));
    again->onClose();
}

// A delete made while a server page is on its way (here, being merged into
// the store) keeps the message out when the page lands.
TEST_F(ChatRoomControllerTest, AMessageDeletedWhileAPageIsMergedStaysDeleted) {
    engine.stored[key()] = serverRange(1, 3, QStringLiteral("42"));
    engine.historyReply = [](const QString&) { return page(serverRange(1, 4, QStringLiteral("42"))); };
    // The closed gate parks the merge, which leaves a moment where the page has been fetched but
    // the list does not show it yet. The delete below is made in that moment.
    engine.mergeGate.closed = true;
    auto c = open();
    ASSERT_TRUE(test::spinUntil([&] { return engine.mergeGate.waiting == 1; }));
    ASSERT_EQ(ids(c->timeline().messages().get()), (QStringList{"1", "2", "3"}));
    test::await(c->deleteLocal(*find(*c, QStringLiteral("2"))));
    engine.mergeGate.open();
    // Message 4 is in the page and not in the store, so seeing it proves that the page has landed.
    // Without this wait, a missing 2 could simply mean that the page was late.
    ASSERT_TRUE(test::spinUntil([&] { return find(*c, QStringLiteral("4")) != nullptr; }));
    EXPECT_EQ(ids(c->timeline().messages().get()), (QStringList{"1", "3", "4"}));
    c->onClose();
}

// The notice follows the engine's set for the direct chat's peer only; its
// action opens the peer's page, where the safety code is.
TEST_F(ChatRoomControllerTest, TheKeyChangedNoticeFollowsThePeerOfADirectChatOnly) {
    QList<std::pair<bool, QString>> opened;
    ChatRoomDeps deps;
    deps.engine = &engine;
    deps.time = time.source();
    deps.openProfile = [&](bool group, const QString& id) { opened.append({group, id}); };
    // The group's id is in the set on purpose: a room that compared ids without looking at its
    // type would show the notice in the group too.
    engine.keyChanged.set({QStringLiteral("42"), QStringLiteral("g1")});
    ChatRoomController direct(deps, ChatRoomArgs{1, QStringLiteral("42"), QString()});
    ChatRoomController other(deps, ChatRoomArgs{1, QStringLiteral("43"), QString()});
    ChatRoomController group(deps, ChatRoomArgs{2, QStringLiteral("g1"), QString()});
    for (ChatRoomController* c : {&direct, &other, &group}) c->onInit();
    EXPECT_TRUE(direct.peer().peerKeyChanged().get());
    EXPECT_FALSE(other.peer().peerKeyChanged().get());
    EXPECT_FALSE(group.peer().peerKeyChanged().get());
    // The set changes while the rooms are open, so the notice has to follow the property and not
    // just be read once in onInit.
    engine.keyChanged.set({QStringLiteral("42"), QStringLiteral("43"), QStringLiteral("g1")});
    EXPECT_TRUE(other.peer().peerKeyChanged().get());
    EXPECT_FALSE(group.peer().peerKeyChanged().get());
    direct.openSafetyCode();
    group.openSafetyCode();
    // One entry after two calls: the group's openSafetyCode opened nothing.
    EXPECT_EQ(opened, (QList<std::pair<bool, QString>>{{false, QStringLiteral("42")}}));
    engine.keyChanged.set({QStringLiteral("43")});
    EXPECT_FALSE(direct.peer().peerKeyChanged().get());
    for (ChatRoomController* c : {&direct, &other, &group}) c->onClose();
}

TEST_F(ChatRoomControllerTest, ABurningChatHoldsTheScreenSaysOnceWhereItCannotAndReportsShots) {
    for (const bool blocks : {false, true}) {
        toasts.clear();
        int holds = 0;
        int releases = 0;
        QStringList reports;
        QObject screen;
        std::function<void()> shoot;
        ChatRoomDeps deps;
        deps.engine = &engine;
        deps.time = time.source();
        deps.toast = [this](const QString& text, bool) { toasts << text; };
        // Taking the hold returns the function that gives it back. Counting both sides shows a
        // hold that is taken twice or never released.
        deps.screen.hold = [&] {
            ++holds;
            return std::function<void()>([&] { ++releases; });
        };
        deps.screen.blocksCaptures = blocks;
        // Keeps the callback the room registers, so the test can play a screenshot by calling it.
        deps.screen.onScreenshot = [&](QObject*, std::function<void()> shot) { shoot = std::move(shot); };
        deps.screen.report = [&](const QString& id) { reports << id; };
        engine.burning = {QStringLiteral("42")};
        ChatRoomController c(deps, ChatRoomArgs{1, QStringLiteral("42"), QString()});
        c.onInit();
        EXPECT_EQ(holds, 1) << blocks;
        EXPECT_TRUE(c.screenHeld()) << blocks;
        const QStringList told = blocks ? QStringList() : QStringList{zk::tr(QStringLiteral("chat_guard_unavailable"))};
        EXPECT_EQ(toasts, told) << "said once, only where captures are not kept out";
        ASSERT_TRUE(shoot);
        shoot();
        EXPECT_EQ(reports, QStringList{"42"});
        // Burn off: the hold goes and screenshots are not reported; on again: held again, not said again.
        Conversation conv;
        conv.convtype = 1;
        conv.id = QStringLiteral("42");
        // The burn state is changed first and the conversations are set after it, because it is
        // the change of the conversations that makes the room look at the burn state again. In the
        // other order the room would still read the old state.
        engine.burning.clear();
        engine.convs.set({conv});
        EXPECT_EQ(releases, 1);
        // The callback stays callable after the hold has gone, so the room must check at the time
        // of the shot whether the chat burns. The count stays at 1.
        shoot();
        EXPECT_EQ(reports.size(), 1);
        engine.burning = {QStringLiteral("42")};
        engine.convs.set({});
        EXPECT_EQ(holds, 2);
        EXPECT_EQ(toasts, told);
        c.onClose();
        // Two holds and two releases: closing gives back the second hold, and the first is not
        // released again.
        EXPECT_EQ(releases, 2);
        EXPECT_FALSE(c.screenHeld());
    }
    // A group never burns: no hold.
    int holds = 0;
    ChatRoomDeps deps;
    deps.engine = &engine;
    deps.time = time.source();
    deps.screen.hold = [&] {
        ++holds;
        return std::function<void()>([] {});
    };
    // The engine names the group as burning, so the missing hold comes from the room's type and
    // not from an empty list.
    engine.burning = {QStringLiteral("g1")};
    ChatRoomController g(deps, ChatRoomArgs{2, QStringLiteral("g1"), QString()});
    g.onInit();
    EXPECT_EQ(holds, 0);
    g.onClose();
}

TEST_F(ChatRoomControllerTest, TheDraftComesBackAndIsSavedTrimmedOnClose) {
    Conversation conv;
    conv.convtype = 1;
    conv.id = QStringLiteral("42");
    conv.draft = QStringLiteral("stored");
    engine.convs.set({conv});
    auto c = open();
    EXPECT_EQ(c->composer().input().get(), QStringLiteral("stored"));
    c->composer().setInput(QStringLiteral("  hi  "));
    c->onClose();
    // The spaces around the text are cut before saving: "  hi  " is stored as "hi".
    EXPECT_EQ(engine.drafts, QStringList{"hi"});
    auto d = open();
    d->composer().setInput(QString());
    d->onClose();
    // An emptied input is saved as an empty draft and not skipped; otherwise the old draft would
    // come back on the next visit.
    EXPECT_EQ(engine.drafts, (QStringList{"hi", ""}));
}

TEST_F(ChatRoomControllerTest, AnEmptyIdLeavesTheRoomInert) {
    auto c = open(1, QString());
    // onInit has run, yet no page was asked for: without an id there is no conversation to load or
    // to send to.
    EXPECT_TRUE(engine.historyCursors.isEmpty());
    EXPECT_TRUE(c->timeline().messages().get().isEmpty());
    c->composer().setInput(QStringLiteral("x"));
    c->composer().send();
    EXPECT_TRUE(engine.sent.isEmpty());
    c->onClose();
}

TEST_F(ChatRoomControllerTest, RouteArgumentsReadFromAPushedMap) {
    const ChatRoomArgs a = ChatRoomController::argsOf(Json{{"convtype", 2}, {"id", "g1"}});
    EXPECT_EQ(a.convtype, 2);
    EXPECT_EQ(a.id, QStringLiteral("g1"));
    // With no convtype the room is a direct chat, and an id given as a number is read as text, so
    // 42 becomes "42".
    const ChatRoomArgs b = ChatRoomController::argsOf(Json{{"id", 42}, {"name", "Ann"}});
    EXPECT_EQ(b.convtype, 1);
    EXPECT_EQ(b.id, QStringLiteral("42"));
    EXPECT_EQ(b.name, QStringLiteral("Ann"));
    // A null map gives an empty id, which is the inert room of the test above.
    EXPECT_EQ(ChatRoomController::argsOf(Json()).id, QString());
    // A number past int's range is no group, whatever its low 32 bits.
    EXPECT_EQ(ChatRoomController::argsOf(Json{{"convtype", 4294967298LL}, {"id", "g1"}}).convtype, 1);
}

// The statistics themselves: ChatRoomPeerTest.
TEST_F(ChatRoomControllerTest, TheMenuOffersReadStatisticsOnlyWhereTheyCanCome) {
    auto group = open(2, QStringLiteral("g1"));
    // "me" is the own user here, so a group offers the statistics on a message of one's own and
    // not on the one from 77.
    EXPECT_TRUE(group->menuOf(msg("5", "me", 5)).contains(MessageAction::readStat));
    EXPECT_FALSE(group->menuOf(msg("5", "77", 5)).contains(MessageAction::readStat));
    EXPECT_FALSE(group->menuOf(msg("5", "77", 5)).contains(MessageAction::recall));
    auto direct = open();
    EXPECT_FALSE(direct->menuOf(msg("5", "me", 5)).contains(MessageAction::readStat));
}

// A failed message goes back through the part that sent it; a pending one stays.
TEST_F(ChatRoomControllerTest, AResendGoesThroughThePartThatSentItAndLeavesPendingOnesAlone) {
    ChatMessage text = msg("local:t", "me", 0, QStringLiteral("again"));
    text.failed = true;
    ChatMessage image = msg("local:i", "me", 0, QStringLiteral("x"));
    image.kind = MsgKind::image;
    // Without content there is nothing that could be sent again as it stands, so this message
    // needs the draft its upload came from.
    image.content.clear();
    image.failed = true;
    ChatMessage pending = msg("local:p", "me", 0, QStringLiteral("on its way"));
    pending.pending = true;
    engine.stored[key()] = {text, image, pending};
    auto c = open();
    test::await(c->resend(*find(*c, QStringLiteral("local:p"))));
    EXPECT_TRUE(find(*c, QStringLiteral("local:p"))) << "a pending message is not sent twice";
    test::await(c->resend(*find(*c, QStringLiteral("local:t"))));
    // Texts arrive in engine.sent and media in engine.direct, so the list that grows shows which
    // part did the sending.
    ASSERT_EQ(engine.sent.size(), 1);
    EXPECT_EQ(engine.sent[0].content, QStringLiteral("again"));
    // Without a kept draft (nothing was picked in this room) the media send says it cannot.
    test::await(c->resend(*find(*c, QStringLiteral("local:i"))));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("!") + zk::tr(QStringLiteral("chat_send_failed"))});
    // A resend that cannot be done leaves the failed message in the list instead of dropping it.
    EXPECT_TRUE(find(*c, QStringLiteral("local:i")));
    EXPECT_EQ(engine.sent.size(), 1);
    EXPECT_TRUE(engine.direct.isEmpty());
    c->onClose();
}

}  // namespace
}  // namespace zk
