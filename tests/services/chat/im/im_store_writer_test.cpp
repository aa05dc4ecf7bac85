// The store's writes commit on its writer's thread: the caller's thread does
// not wait for them, reads see them meanwhile, each caller is woken once its
// write committed whatever the writer's pace, a quit right after them keeps
// them (and wakes their callers), a failed commit takes the writes queued
// behind it along, and the log is emptied after the answer.
#include "services/chat/im/im_store.h"

#include "im_store_fixture.h"

#include "core/uncaught_error.h"
#include "support/log_capture.h"

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace zk {
namespace im_store_writer_test {

using test::await;

const QString kConv = QStringLiteral("1:42");

Conversation conv(const QString& id, const QString& preview = {}) {
    Conversation c;
    c.convtype = 1;
    c.id = id;
    c.preview = preview;
    return c;
}

QStringList keysOf(const QList<Conversation>& list) {
    QStringList out;
    for (const Conversation& c : list) out << c.key();
    std::sort(out.begin(), out.end());
    return out;
}

// Another connection holding the file's write lock: a commit waits until it lets go.
class WriteLock {
public:
    explicit WriteLock(const QString& path) : m_db(SqliteDb::open(path)) { m_db.exec("BEGIN IMMEDIATE"); }
    ~WriteLock() { release(); }
    void release() {
        if (m_db.inTransaction()) m_db.exec("COMMIT");
    }

private:
    SqliteDb m_db;
};

class ImStoreWriterTest : public test::ImStoreFixture {
protected:
    QList<ChatMessage> page(int first, int last) {
        QList<ChatMessage> out;
        for (int i = first; i <= last; ++i) out << msg(QString::number(i));
        return out;
    }
    // What a store of its own reads from the file.
    QStringList convsOnFile() { return keysOf(await(makeStore()->loadConvs())); }
    QStringList messagesOnFile() { return idsOf(await(makeStore()->allMessages(kConv))); }
};

TEST_F(ImStoreWriterTest, TheCallerGoesOnWhileTheCommitWaitsAndReadsSeeTheWrites) {
    await(store->putConvs({conv(QStringLiteral("41"))}));
    WriteLock lock(db->path());

    QCoro::Task<> push = store->putConvs({conv(QStringLiteral("42"), QStringLiteral("hi"))});
    QCoro::Task<QList<ChatMessage>> merge = store->mergeMessages(kConv, page(1, 201));
    EXPECT_FALSE(push.isReady());
    EXPECT_FALSE(merge.isReady());
    EXPECT_EQ(convsOnFile(), QStringList{QStringLiteral("1:41")});

    // From memory, and from the rows not yet committed once the caches are gone.
    EXPECT_EQ(keysOf(await(store->loadConvs())), (QStringList{"1:41", "1:42"}));
    sn = QStringLiteral("2002");
    EXPECT_TRUE(await(store->loadConvs()).isEmpty());
    sn = QStringLiteral("1001");
    EXPECT_EQ(keysOf(await(store->loadConvs())), (QStringList{"1:41", "1:42"}));
    EXPECT_EQ(idsOf(await(store->loadBefore(kConv, QStringLiteral("3"), 5))), (QStringList{"1", "2"}));
    EXPECT_EQ(await(store->allMessages(kConv)).size(), 201);

    lock.release();
    await(std::move(push));
    EXPECT_EQ(await(std::move(merge)).size(), ImStore::kTailMessages);
    EXPECT_EQ(convsOnFile(), (QStringList{"1:41", "1:42"}));
    EXPECT_EQ(messagesOnFile().size(), 201);
}

// A caller one level up, as the engine's own coroutines await the store.
QCoro::Task<> hearGone(QCoro::Task<> write, bool* heard) {
    try {
        co_await std::move(write);
    } catch (const ImStoreGone&) {
        *heard = true;
    }
}

TEST_F(ImStoreWriterTest, WritesStillQueuedWhenTheStoreGoesAreOnFileAndTheirCallersHearItWent) {
    std::vector<QCoro::Task<>> done;
    QCoro::Task<QList<ChatMessage>> merged;
    bool heard = false;
    QCoro::Task<> caller;
    test::LogCapture log;
    {
        WriteLock lock(db->path());  // everything below is still queued when the store goes
        done.push_back(store->putConvs({conv(QStringLiteral("41")), conv(QStringLiteral("42"))}));
        merged = store->mergeMessages(kConv, page(1, 250));
        done.push_back(store->removeConv(QStringLiteral("1:41")));
        caller = hearGone(store->setCursor(QStringLiteral("convs"), QStringLiteral("c9")), &heard);
        done.push_back(store->clearMessagesUpTo(kConv, QStringLiteral("100")));
        runDetached(store->saveOutbox({}), QStringLiteral("outbox"));
    }
    QCoro::Task<bool> checkpointed = store->checkpoint();
    store.reset();

    // Each frame ends (so none is left holding its write), with the error.
    EXPECT_TRUE(heard);
    EXPECT_TRUE(caller.isReady());
    for (QCoro::Task<>& task : done) {
        ASSERT_TRUE(task.isReady());
        EXPECT_THROW(await(std::move(task)), ImStoreGone);
    }
    ASSERT_TRUE(merged.isReady());
    EXPECT_THROW(await(std::move(merged)), ImStoreGone);
    ASSERT_TRUE(checkpointed.isReady());
    EXPECT_THROW(await(std::move(checkpointed)), ImStoreGone);
    // Nobody left to tell: a write nobody awaits reports no uncaught error.
    EXPECT_TRUE(log.containing(QStringLiteral("未捕获异常")).isEmpty());
    // The writer's answers that come after the store wake nobody twice.
    QCoreApplication::processEvents();

    reopen();
    EXPECT_EQ(keysOf(await(store->loadConvs())), QStringList{QStringLiteral("1:42")});
    EXPECT_EQ(await(store->cursor(QStringLiteral("convs"))), QStringLiteral("c9"));
    const QStringList ids = idsOf(await(store->allMessages(kConv)));
    ASSERT_EQ(ids.size(), 150);
    EXPECT_EQ(ids.first(), QStringLiteral("101"));
}

// The writer answers a batch as soon as it committed and checkpoints after
// it: a reader holding the log holds off only the checkpoint, which says so,
// and the next one, once the reader let go, empties the log.
TEST_F(ImStoreWriterTest, ABatchIsAnsweredBeforeTheCheckpointThatAReaderHoldsOff) {
    std::mutex mutex;
    std::condition_variable changed;
    QStringList heard;
    const auto note = [&](const QString& line) {
        {
            std::lock_guard lock(mutex);
            heard << line;
        }
        changed.notify_all();
    };
    const auto heardBy = [&](qsizetype n) {
        std::unique_lock lock(mutex);
        // A bound only against a hang: the answers come in milliseconds.
        changed.wait_for(lock, std::chrono::seconds(30), [&] { return heard.size() >= n; });
        return heard;
    };
    SqliteDb reader = SqliteDb::open(db->path());
    reader.exec("BEGIN");
    {
        auto st = reader.prepare(QStringLiteral("SELECT count(*) FROM api_data"));
        ASSERT_TRUE(st.step());
    }
    ImStoreWriter writer(
        db->connector(),
        [&](quint64 seq, std::exception_ptr error) { note(QStringLiteral("landed %1%2").arg(seq).arg(error ? " failed" : "")); },
        [&](quint64 upTo, bool emptied) { note(QStringLiteral("log after %1 %2").arg(upTo).arg(emptied ? "emptied" : "held")); });

    writer.write(1, {{ImStoreWriter::Op::Kind::put, key(QStringLiteral("cursor:convs")), R"({"v":"c1"})", 1}});
    EXPECT_EQ(heardBy(2), (QStringList{"landed 1", "log after 1 held"}));
    EXPECT_FALSE(walBytes().isEmpty());

    reader.exec("COMMIT");
    writer.checkpoint();
    EXPECT_EQ(heardBy(3).value(2), QStringLiteral("log after 1 emptied"));
    EXPECT_TRUE(walBytes().isEmpty());
    EXPECT_EQ(row(QStringLiteral("cursor:convs")).value(), (Json{{"v", "c1"}}));
}

// Pushes made on the drawing thread, one at a time as the app makes them or
// in bursts, while the writer is free or held up by another connection's
// write lock until some of them were made, so its answers fall before,
// among and after them: every push ends once its batch committed (a wake
// lost on the way would leave its caller waiting), in the order made.
TEST_F(ImStoreWriterTest, EveryPushFromTheDrawingThreadEndsWhateverTheWritersPace) {
    struct Case {
        const char* what;
        int burst;     // pushes in flight at once
        int heldFor;   // pushes made before the writer may commit; -1: never held up
    };
    const Case cases[] = {
        {"one at a time, the writer free", 1, -1},
        {"one at a time, the writer held up until it was made", 1, 1},
        {"a burst, the writer free", 8, -1},
        {"a burst, the writer let go amid it", 8, 3},
        {"a burst, the writer let go after it", 8, 8},
    };
    constexpr int kRounds = 12;
    constexpr int kConvs = 5;
    QHash<QString, qint64> last;  // each conversation's newest push
    qint64 pushes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int round = 0; round < kRounds; ++round) {
            std::optional<WriteLock> lock;
            if (c.heldFor >= 0) lock.emplace(db->path());
            std::vector<QCoro::Task<>> inFlight;
            for (int i = 0; i < c.burst; ++i) {
                if (i == c.heldFor) lock.reset();
                Conversation pushed = conv(QString::number(41 + int(pushes % kConvs)));
                pushed.unread = ++pushes;
                last.insert(pushed.key(), pushed.unread);
                inFlight.push_back(store->putConvs({pushed}));
            }
            lock.reset();
            for (QCoro::Task<>& push : inFlight) {
                ASSERT_TRUE(test::spinUntil([&] { return push.isReady(); })) << "a push is still waiting";
                await(std::move(push));
            }
        }
    }
    // On file, each conversation as last pushed.
    QHash<QString, qint64> onFile;
    for (const Conversation& c : await(makeStore()->loadConvs())) onFile.insert(c.key(), c.unread);
    EXPECT_EQ(onFile, last);
}

TEST_F(ImStoreWriterTest, AFailedCommitDropsTheWritesQueuedBehindItAndTheFileIsReadAfresh) {
    await(store->putConvs({conv(QStringLiteral("41"))}));
    await(store->mergeMessages(kConv, page(1, 2)));
    db->connection().exec(
        "CREATE TRIGGER fail_convs BEFORE INSERT ON api_data WHEN NEW.key LIKE '%:convs:b%' "
        "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    QCoro::Task<> failing;
    QCoro::Task<QList<ChatMessage>> behind;
    {
        WriteLock lock(db->path());
        failing = store->putConvs({conv(QStringLiteral("43"))});
        behind = store->mergeMessages(kConv, page(3, 4));  // made from a list holding 1:43
        EXPECT_EQ(idsOf(await(store->loadMessages(kConv))), (QStringList{"1", "2", "3", "4"}));
    }
    EXPECT_THROW(await(std::move(failing)), DbError);
    try {
        await(std::move(behind));
        ADD_FAILURE() << "the write behind the failure committed";
    } catch (const DbError&) {
        ADD_FAILURE() << "the write behind the failure was tried";
    } catch (const std::runtime_error&) {
    }
    // What the store serves is what the file holds.
    EXPECT_EQ(keysOf(await(store->loadConvs())), QStringList{QStringLiteral("1:41")});
    EXPECT_EQ(idsOf(await(store->loadMessages(kConv))), (QStringList{"1", "2"}));
    EXPECT_EQ(messagesOnFile(), (QStringList{"1", "2"}));

    db->connection().exec("DROP TRIGGER fail_convs");
    await(store->putConvs({conv(QStringLiteral("44"))}));
    await(store->mergeMessages(kConv, page(5, 5)));
    EXPECT_EQ(convsOnFile(), (QStringList{"1:41", "1:44"}));
    EXPECT_EQ(messagesOnFile(), (QStringList{"1", "2", "5"}));
}

}  // namespace im_store_writer_test
}  // namespace zk
