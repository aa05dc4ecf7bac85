// The IM service's life per session: stop forgets the account, and a start
// still running when the session ends stays out of the next account.
#include "services/chat/im/im_service.h"

#include "core/async_util.h"
#include "services/chat/im/fake_e2e.h"
#include "services/chat/im/im_service_fixture.h"

#include <qcoro/qcorosignal.h>

namespace zk {
namespace {

// Keys that become ready only when the test lets them.
class HeldKeys : public test::FakeE2e {
public:
    QCoro::Task<bool> ensureKeys() override {
        ++asked;
        if (held) co_await qCoro(&release, &FlightSignal::done);
        co_return asked > failFirst;
    }
    bool held = false;
    int failFirst = 0;  // the first set-ups fail (an upload the server refused)
    int asked = 0;
    FlightSignal release;
};

class ImServiceLifeTest : public test::ImServiceFixture {
protected:
    HeldKeys keys;
};

TEST_F(ImServiceLifeTest, StopForgetsTheAccountInMemoryAndOnDisk) {
    imHttp.putConversation("1001", conv(1, "1002", "2023-11-15 06:00:00.000"));
    imHttp.putFriend("1001", Json{{"sn", "1002"}, {"name", "b"}, {"state", 1}});
    imHttp.setRequests("1001", {Json{{"id", "r1"}, {"sn", "1005"}}});
    imHttp.setOnline("1002", true);
    test::await(service->start());
    ASSERT_TRUE(settle([&] { return imHttp.callsOf(QStringLiteral("/im/group/invites")) == 1 && !service->syncing().get(); }));
    auto unwatch = service->watchPresenceOf(QStringLiteral("1002"));
    test::await(service->refreshPresence());
    ASSERT_EQ(service->presence().get().size(), 1);
    ASSERT_EQ(service->conversations().get().size(), 1);
    service->touchPreview(QStringLiteral("1:1002"), ChatMessage{});  // a write still waiting

    test::await(service->stop());
    EXPECT_FALSE(service->socket().isOnline());
    EXPECT_TRUE(service->conversations().get().isEmpty());
    EXPECT_TRUE(service->friends().get().isEmpty());
    EXPECT_TRUE(service->requests().get().isEmpty());
    EXPECT_TRUE(service->presence().get().isEmpty());
    EXPECT_FALSE(service->friendBySN(QStringLiteral("1002")));
    EXPECT_TRUE(test::await(store->loadConvs()).isEmpty());
    EXPECT_EQ(test::await(store->cursor(QStringLiteral("convs"))), QString());

    // The next account starts from nothing of the first (its unforced sync
    // keeps the 20 s spacing from the last one).
    signIn(QStringLiteral("tok-c"), QStringLiteral("1003"));
    time.advance(ImService::kSyncIntervalMs);
    test::await(service->start());
    ASSERT_TRUE(settle([&] { return imHttp.callsOf(QStringLiteral("/im/group/invites")) == 2 && !service->syncing().get(); }));
    EXPECT_TRUE(service->conversations().get().isEmpty());
    EXPECT_TRUE(service->friends().get().isEmpty());
    EXPECT_EQ(im.upgradeTokens().last(), QByteArray("tok-c"));
    unwatch();
}

// Work of the run still in flight at stop (an ack being stored, a page merged)
// writes after the clearing while the account is still the signed-in one.
TEST_F(ImServiceLifeTest, AWriteOfAStoppedRunLeavesNothingUntilTheNextStart) {
    ChatMessage text;
    text.id = QStringLiteral("100002");
    text.convkey = QStringLiteral("1:1002");
    text.content = QStringLiteral("only for this run");
    test::await(service->start());
    test::await(store->putMessage(text.convkey, text));
    ASSERT_FALSE(db->keysWithPrefix(QStringLiteral("im:1001:")).isEmpty());

    test::await(service->stop());
    test::await(store->putMessage(text.convkey, text));
    test::await(store->setCursor(QStringLiteral("convs"), QStringLiteral("9")));
    EXPECT_TRUE(db->keysWithPrefix(QStringLiteral("im:1001:")).isEmpty())
        << db->keysWithPrefix(QStringLiteral("im:1001:")).join(u',').toStdString();
    EXPECT_TRUE(test::await(store->allMessages(text.convkey)).isEmpty());

    // The same account signed in again writes as before.
    test::await(service->start());
    test::await(store->putMessage(text.convkey, text));
    EXPECT_EQ(test::await(store->allMessages(text.convkey)).size(), 1);
}

TEST_F(ImServiceLifeTest, AStartStillRunningAtStopStaysOutOfTheNextAccount) {
    // The first account's stored conversation is loaded before the keys are asked for.
    Conversation stored;
    stored.id = QStringLiteral("1002");
    stored.lastmsgtime = QStringLiteral("2023-11-15 06:00:00.000");
    test::await(store->putConv(stored));
    imHttp.putConversation("1003", conv(1, "1009"));

    keys.held = true;
    ImServiceDeps deps;
    deps.repo = repo.get();
    deps.store = store.get();
    deps.mySn = [this] { return session.snValue; };
    deps.token = [this] { return session.tokenValue; };
    deps.sessionEpoch = [this] { return session.epoch; };
    deps.time = time.source();
    deps.e2e.e2e = &keys;
    service = std::make_unique<ImService>(std::move(deps));
    service->init();

    QCoro::Task<> starting = service->start();
    ASSERT_EQ(keys.asked, 1);
    ASSERT_EQ(service->conversations().get().size(), 1);

    test::await(service->stop());
    signIn(QStringLiteral("tok-c"), QStringLiteral("1003"));
    const int connections = im.connectionsMade();
    const int listCalls = imHttp.callsOf(QStringLiteral("/im/conv/list"));
    keys.held = false;
    Q_EMIT keys.release.done();
    test::await(std::move(starting));
    drain();

    // Nothing of the old start reached the new account: no socket, no keys, no sync.
    EXPECT_EQ(im.connectionsMade(), connections);
    EXPECT_FALSE(service->socket().isOnline());
    EXPECT_FALSE(service->e2eReady().get());
    EXPECT_EQ(imHttp.callsOf(QStringLiteral("/im/conv/list")), listCalls);
    EXPECT_TRUE(service->conversations().get().isEmpty());

    // The new account's own start does all of it.
    test::await(service->start());
    EXPECT_TRUE(service->socket().isOnline());
    EXPECT_TRUE(service->e2eReady().get());
    ASSERT_TRUE(settle([&] { return service->conversations().get().size() == 1; }));
    EXPECT_EQ(service->conversations().get().first().key(), QStringLiteral("1:1009"));
}

// Keys whose upload failed are not ready, and are tried again after 3 s, 10 s,
// then every 30 s until they are; a stop ends the tries.
TEST_F(ImServiceLifeTest, KeysThatCouldNotBeSetUpAreTriedAgainUntilReady) {
    keys.failFirst = 3;
    ImServiceDeps deps;
    deps.repo = repo.get();
    deps.store = store.get();
    deps.mySn = [this] { return session.snValue; };
    deps.token = [this] { return session.tokenValue; };
    deps.sessionEpoch = [this] { return session.epoch; };
    deps.time = time.source();
    deps.e2e.e2e = &keys;
    service = std::make_unique<ImService>(std::move(deps));
    service->init();
    test::await(service->start());
    EXPECT_EQ(keys.asked, 1);
    EXPECT_FALSE(service->e2eReady().get());
    const struct {
        qint64 wait;
        int asked;
        bool ready;
    } steps[] = {{2'999, 1, false}, {1, 2, false}, {10'000, 3, false}, {29'999, 3, false}, {1, 4, true}, {60'000, 4, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(keys.asked);
        time.advance(step.wait);
        drain();
        EXPECT_EQ(keys.asked, step.asked);
        EXPECT_EQ(service->e2eReady().get(), step.ready);
    }

    // The next session fails once more; its stop ends the tries.
    test::await(service->stop());
    keys.failFirst = 100;
    test::await(service->start());
    const int asked = keys.asked;
    EXPECT_FALSE(service->e2eReady().get());
    test::await(service->stop());
    time.advance(60'000);
    drain();
    EXPECT_EQ(keys.asked, asked);
}

TEST_F(ImServiceLifeTest, ConversationChangesAreWrittenOnceAfterAQuietSpell) {
    imHttp.putConversation("1001", conv(1, "1002", "2023-11-15 06:00:00.000"));
    test::await(service->start());
    ASSERT_TRUE(settle([&] { return service->conversations().get().size() == 1 && !service->syncing().get(); }));
    ImStoreDeps again;
    again.database = [this] { return db.get(); };
    again.signedInSn = [] { return QStringLiteral("1001"); };
    auto storedPreview = [&] {
        ImStore fresh(again);  // reads the rows, not the service store's memory
        const QList<Conversation> list = test::await(fresh.loadConvs());
        return list.isEmpty() ? QStringLiteral("<none>") : list.first().preview;
    };
    for (const char* text : {"one", "two", "three"}) {
        ChatMessage m;
        m.content = QString::fromLatin1(text);
        service->touchPreview(QStringLiteral("1:1002"), m);
        time.advance(ImService::kWriteBehindMs - 1);
        drain();
    }
    EXPECT_EQ(storedPreview(), QString());
    time.advance(1);
    ASSERT_TRUE(settle([&] { return storedPreview() == QStringLiteral("three"); }));
}

// The app quits right after a push: the service closes, then it and its
// store go; the conversation is on file when the app starts again.
TEST_F(ImServiceLifeTest, APushJustBeforeQuittingIsOnFileAfterwards) {
    imHttp.putConversation("1001", conv(1, "1002", "2023-11-15 06:00:00.000"));
    test::await(service->start());
    ASSERT_TRUE(settle([&] { return service->conversations().get().size() == 1 && !service->syncing().get(); }));
    ChatMessage m;
    m.content = QStringLiteral("last words");
    service->touchPreview(QStringLiteral("1:1002"), m);

    service->close();
    service.reset();
    store.reset();

    ImStoreDeps again;
    again.database = [this] { return db.get(); };
    again.signedInSn = [] { return QStringLiteral("1001"); };
    ImStore fresh(again);
    const QList<Conversation> list = test::await(fresh.loadConvs());
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().preview, QStringLiteral("last words"));
}

}  // namespace
}  // namespace zk
