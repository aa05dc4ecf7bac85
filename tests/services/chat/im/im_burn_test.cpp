// Burn after reading: stamping, the due list and its timers on manual time,
// the burn itself in the real database file, and a restart.
#include "services/chat/im/im_send_fixture.h"
#include "services/chat/im/im_kind_hooks.h"

#include <sqlite3.h>

namespace zk {
namespace im_burn_test {

using test::await;

const QString kConv = QStringLiteral("1:1002");

// Every new connection starts with secure delete off, as SQLite builds without
// that default (the system library of some platforms) do: the file must still
// keep no burned text.
int im_burn_secureDeleteOff(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_exec(db, "PRAGMA secure_delete = OFF", nullptr, nullptr, nullptr);
    return SQLITE_OK;
}
void (*secureDeleteOffEntry())() { return reinterpret_cast<void (*)()>(&im_burn_secureDeleteOff); }

class ImBurnTest : public test::ImSendFixture {
protected:
    void SetUp() override {
        sqlite3_auto_extension(secureDeleteOffEntry());
        ASSERT_NO_FATAL_FAILURE(ImSendFixture::SetUp());
        KvBox::closeAll();
        KvBox::setDirectory(dir.path() + QStringLiteral("/boxes"));
        box = &KvBox::open(QStringLiteral("burn_test"));
        burn = makeBurn();
    }
    void TearDown() override {
        burn.reset();
        KvBox::closeAll();
        sqlite3_cancel_auto_extension(secureDeleteOffEntry());
        ImSendFixture::TearDown();
    }

    std::unique_ptr<ImBurn> makeBurn() {
        ImBurnDeps deps;
        deps.store = store.get();
        deps.box = box;
        deps.time = time.source();
        deps.mySn = [] { return QStringLiteral("1001"); };
        deps.convFlags = [this](const QString& key) { return flags.value(key); };
        deps.forgetMedia = [this](const ChatMessage& m) { forgotten << m.id; };
        deps.evictTransferCard = [this](const QString& content) { kinds.forget(MsgKind::walletTransfer, content); };
        deps.log = [this](const QString& line) { logLines << line; };
        auto out = std::make_unique<ImBurn>(deps);
        QObject::connect(out.get(), &ImBurn::burned, events.get(), [this](const ChatMessage& stub) { stubs << stub; });
        return out;
    }

    ChatMessage put(const QString& id, const QString& from, qint64 seq, const QString& extra, const QString& text) {
        ChatMessage m;
        m.id = id;
        m.convkey = kConv;
        m.fromsn = from;
        m.seq = seq;
        m.extra = extra;
        m.content = text;
        m.createtime = QStringLiteral("2026-12-18 12:00:00.000");
        await(store->putMessage(kConv, m));
        return m;
    }

    KvBox* box = nullptr;
    QHash<QString, qint64> flags;
    std::unique_ptr<ImBurn> burn;
    QList<ChatMessage> stubs;
    QStringList forgotten;
    ImKindHooks kinds;  // the app fills the transfer card's eviction here
};

TEST_F(ImBurnTest, OnlyADirectChatInBurnModeIsStamped) {
    flags.insert(kConv, ConvFlag::burn);
    EXPECT_EQ(burn->stampBurn(1, QStringLiteral("1002"), {}), QStringLiteral("{\"burn\":30}"));
    EXPECT_TRUE(burn->isBurnable(kConv));
    burn->setBurnSecs(QStringLiteral("1002"), 5);
    burn->setBurnSecs(QStringLiteral("1002"), 0);  // ignored
    EXPECT_EQ(burn->stampBurn(1, QStringLiteral("1002"), QStringLiteral("{\"a\":1}")),
              QStringLiteral("{\"a\":1,\"burn\":5}"));
    EXPECT_EQ(burn->stampBurn(1, QStringLiteral("1003"), QStringLiteral("{\"a\":1}")), QStringLiteral("{\"a\":1}"));
    flags.insert(QStringLiteral("2:77"), ConvFlag::burn);
    EXPECT_EQ(burn->stampBurn(2, QStringLiteral("77"), {}), QString());
    // Stored settings that are not a usable number give the default.
    box->put(QStringLiteral("im.burn.secs.1:1004"), Json(0));
    box->put(QStringLiteral("im.burn.secs.1:1005"), Json("ten"));
    EXPECT_EQ(burn->burnSecsOf(QStringLiteral("1004")), 30);
    EXPECT_EQ(burn->burnSecsOf(QStringLiteral("1005")), 30);
    EXPECT_EQ(burn->burnSecsOf(QStringLiteral("1006")), 30);
    // The burnable chats survive a restart of the engine.
    EXPECT_EQ(box->value(QStringLiteral("im.burn.convs.1001")), (Json{"1:1002"}));
}

TEST_F(ImBurnTest, ABurntTransferCardLeavesTheCardCacheAndOtherKindsDoNot) {
    QStringList evicted;
    kinds.setForget(MsgKind::walletTransfer, [&](const QString& content) { evicted << content; });
    const QString card = QStringLiteral("{\"v\":1,\"net\":\"mainnet\"}");
    ChatMessage m = put(QStringLiteral("20"), QStringLiteral("1002"), 20, QStringLiteral("{\"burn\":5}"), card);
    m.kind = MsgKind::walletTransfer;
    await(store->putMessage(kConv, m));
    put(QStringLiteral("21"), QStringLiteral("1002"), 21, QStringLiteral("{\"burn\":5}"), card);  // a text with the same words
    await(burn->burn(kConv, QStringLiteral("21")));
    EXPECT_TRUE(evicted.isEmpty()) << "only a card's text is dropped";
    await(burn->burn(kConv, QStringLiteral("20")));
    EXPECT_EQ(evicted, QStringList{card});
}

TEST_F(ImBurnTest, ReadMessagesBurnAfterTheirSecondsAndLeaveNoTextInTheFile) {
    const QString secret = QStringLiteral("burn-me-4f9a1c secret words");
    put(QStringLiteral("10"), QStringLiteral("1002"), 10, QStringLiteral("{\"burn\":5}"), secret);
    put(QStringLiteral("11"), QStringLiteral("1002"), 11, QStringLiteral("{\"burn\":5}"), QStringLiteral("later one"));
    put(QStringLiteral("12"), QStringLiteral("1001"), 12, QStringLiteral("{\"burn\":5}"), QStringLiteral("own one"));
    put(QStringLiteral("13"), QStringLiteral("1002"), 9, {}, QStringLiteral("not stamped"));
    burn->noteBurnableIn(kConv, await(store->allMessages(kConv)));
    ASSERT_TRUE(await(store->checkpoint()));
    ASSERT_TRUE(fileBytes().contains(secret.toUtf8()));

    // Read up to seq 10: the peer's stamped message 10 only.
    await(burn->scheduleBurns(kConv, 10, false));
    EXPECT_EQ(burn->queue().due().keys(), QStringList{QStringLiteral("1:1002|10")});
    time.advance(4999);
    EXPECT_TRUE(stubs.isEmpty());
    time.advance(1);
    ASSERT_TRUE(settle([&] { return stubs.size() == 1; }));
    const ChatMessage stub = stubs[0];
    EXPECT_EQ(stub.id, QStringLiteral("10"));
    EXPECT_EQ(stub.state, MsgState::burned);
    EXPECT_EQ(stub.seq, 10);
    EXPECT_TRUE(stub.content.isEmpty());
    EXPECT_TRUE(stub.extra.isEmpty());
    EXPECT_EQ(forgotten, QStringList{QStringLiteral("10")});
    ASSERT_TRUE(settle([&] { return burn->queue().due().isEmpty(); }));
    EXPECT_EQ(box->text(QStringLiteral("im.burn.due.1001")), QStringLiteral("{}"));

    // The stored copy is the stub; the text is nowhere in the file.
    const QList<ChatMessage> all = await(store->allMessages(kConv));
    EXPECT_EQ(all[0].state, MsgState::burned);
    EXPECT_TRUE(all[0].content.isEmpty());
    ASSERT_TRUE(await(store->checkpoint()));
    EXPECT_FALSE((fileBytes() + walBytes()).contains(secret.toUtf8()));

    // The peer read the own message: it burns too; a read seq of 0 means all.
    await(burn->scheduleBurns(kConv, 0, true));
    EXPECT_EQ(burn->queue().due().keys(), QStringList{QStringLiteral("1:1002|12")});
}

// Once a burn landed and the checkpoint after it ran, the text is in neither
// the file nor the log. A long text spans pages of its own that the burn
// frees, which the library's own default here would leave as they were. A
// reader holding the log holds the checkpoint off; the store tries again on
// its timer until the log is empty.
TEST_F(ImBurnTest, ABurntTextIsInNeitherTheFileNorItsLogOnceTheCheckpointRan) {
    const struct {
        const char* name;
        bool readerHolds;
    } cases[] = {{"nothing holds the log", false}, {"a reader holds the log", true}};
    qint64 seq = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++seq;
        const QString id = QString::number(seq);
        const QByteArray secret = QStringLiteral("burn-me-%1 secret words").arg(seq).toUtf8();
        const QString text = QString::fromUtf8(secret.repeated(400));
        ASSERT_TRUE(await(store->checkpoint()));
        std::optional<SqliteDb> reader;
        if (c.readerHolds) {
            reader.emplace(SqliteDb::open(db->path()));
            reader->exec("BEGIN");
            auto st = reader->prepare(QStringLiteral("SELECT count(*) FROM api_data"));
            ASSERT_TRUE(st.step());
        }
        put(id, QStringLiteral("1002"), seq, QStringLiteral("{\"burn\":5}"), text);
        if (c.readerHolds) {
            ASSERT_TRUE(walBytes().contains(secret));
        } else {
            ASSERT_TRUE(await(store->checkpoint()));
            ASSERT_TRUE(fileBytes().contains(secret));
        }

        await(burn->burn(kConv, id));
        if (c.readerHolds) {
            EXPECT_FALSE(await(store->checkpoint()));
            EXPECT_TRUE(walBytes().contains(secret));
            reader->exec("COMMIT");
            reader.reset();
            time.advance(ImStore::kCheckpointRetryMs);
        }
        // The writer's own checkpoint, or the timer's, truncates the log.
        ASSERT_TRUE(settle([&] { return walBytes().isEmpty(); }));
        EXPECT_FALSE(fileBytes().contains(secret));
        const std::optional<ChatMessage> stub = stored(kConv, id);
        ASSERT_TRUE(stub.has_value());
        EXPECT_EQ(stub->state, MsgState::burned);
    }
}

TEST_F(ImBurnTest, TheEarliestDueTimeWinsAndSurvivesARestart) {
    put(QStringLiteral("20"), QStringLiteral("1002"), 20, QStringLiteral("{\"burn\":60}"), QStringLiteral("a"));
    put(QStringLiteral("21"), QStringLiteral("1002"), 21, QStringLiteral("{\"burn\":60}"), QStringLiteral("b"));
    burn->noteBurnable(kConv);
    const qint64 t0 = time.clock.nowMs();
    await(burn->armBurn(kConv, QStringLiteral("20"), ImBurn::kDeliveredBurnSecs));
    await(burn->scheduleBurns(kConv, 20, false));  // 60 s: earlier, re-armed
    await(burn->armBurn(kConv, QStringLiteral("20"), ImBurn::kAckedBurnSecs));  // later: kept at 60 s
    EXPECT_EQ(burn->queue().due().value(QStringLiteral("1:1002|20")), t0 + 60'000);
    await(burn->armBurn(kConv, QStringLiteral("21"), 600));
    // A stored entry whose time is no number is dropped at load.
    Json due = parseJsonOrThrow(box->text(QStringLiteral("im.burn.due.1001")).toUtf8());
    due["1:1002|99"] = "soon";
    due["no-bar"] = 1;
    box->put(QStringLiteral("im.burn.due.1001"), Json(due.dump()));

    // The app closes; 120 s pass; it starts again.
    burn.reset();
    time.clock.advance(120'000);
    burn = makeBurn();
    burn->load();
    EXPECT_TRUE(burn->isBurnable(kConv));
    ASSERT_TRUE(settle([&] { return stubs.size() == 1; }));  // 20 fell due while closed
    EXPECT_EQ(stubs[0].id, QStringLiteral("20"));
    ASSERT_TRUE(settle([&] { return !burn->queue().due().contains(QStringLiteral("no-bar")); }));
    EXPECT_FALSE(burn->queue().due().contains(QStringLiteral("1:1002|99")));
    EXPECT_TRUE(burn->queue().armed(QStringLiteral("1:1002|21")));  // still ahead: re-armed
    time.advance(480'000);
    ASSERT_TRUE(settle([&] { return stubs.size() == 2; }));
    EXPECT_EQ(stubs[1].id, QStringLiteral("21"));
}

TEST_F(ImBurnTest, ACancelledOrUnfitMessageIsNotBurned) {
    put(QStringLiteral("30"), QStringLiteral("1002"), 30, QStringLiteral("{\"burn\":5}"), QStringLiteral("recalled"));
    put(QStringLiteral("31"), QStringLiteral("1002"), 31, QStringLiteral("{\"burn\":0}"), QStringLiteral("zero"));
    put(QStringLiteral("32"), QStringLiteral("1002"), 32, QStringLiteral("{\"burn\":\"5\"}"), QStringLiteral("text"));
    burn->noteBurnable(kConv);
    await(burn->scheduleBurns(kConv, 0, false));
    EXPECT_EQ(burn->queue().due().keys(), QStringList{QStringLiteral("1:1002|30")});
    burn->queue().cancel(kConv, QStringLiteral("30"));
    EXPECT_EQ(box->text(QStringLiteral("im.burn.due.1001")), QStringLiteral("{}"));
    time.advance(10'000);
    drain();
    EXPECT_TRUE(stubs.isEmpty());
    // Not in a burnable chat: nothing is scheduled.
    await(burn->scheduleBurns(QStringLiteral("1:1003"), 0, false));
    EXPECT_TRUE(burn->queue().due().isEmpty());
}

}  // namespace im_burn_test
}  // namespace zk
