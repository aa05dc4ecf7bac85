// Group content keys on manual time against a scripted server: the sending
// key's freshness, the server's hold, rotation in chunks, and the opening
// side's shared fetch, denials and cool-downs.
#include "services/chat/im/im_group_keys.h"

#include "core/keep_captures.h"
#include "core/rx.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QRegularExpression>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace zk {
namespace im_group_keys_test {

using test::await;

// Key-state replies, device pages and rotation answers as scripted; every call recorded.
class ScriptedServer : public ImGroupKeyHttp {
public:
    // One rotate() post as it arrived. The sealed copies are kept as a count, which is enough to
    // check the chunk sizes.
    struct Rotation {
        QString keyId;
        qint64 epoch;
        QStringList devs;
        int copies;
        bool final;
    };
    QList<Result> states;      // one per key-state call; the last repeats
    // Answer to each fetch by key id until a test replaces it.
    Result byId = Result::fromMap(Json{{"state", 1}, {"value", {{"hasmine", true}}}}, {QByteArray("copy:k-open")});
    int stateCalls = 0;
    int byIdCalls = 0;
    int deviceCount = 3;
    // Compared with the page number, so a repeated request for that page fails again; -1 matches
    // no page.
    int failDevicePage = -1;  // this page fails every time
    QList<bool> rotateAnswers;  // scripted per post; absent: accepted
    QList<Rotation> rotations;
    // While set, a fetch by id stays suspended until release.changed() is emitted, which lets a
    // test start more calls during one request.
    bool holdById = false;
    RxNotifier release;

    // hasMine drives both the flag and the attached copy, so the two agree. The epoch is sent as
    // the text "7", and the rotation test expects it back as the number 7.
    static Result state(const QString& keyId, bool hasMine, bool stale = false, qint64 holdMs = 0) {
        Json v{{"keyid", toStd(keyId)}, {"memberepoch", "7"}, {"hasmine", hasMine}, {"stale", stale}, {"holdms", holdMs}};
        return Result::fromMap(Json{{"state", 1}, {"value", v}},
                               hasMine ? ByteSlices{QByteArray("copy:k-") + keyId.toUtf8()} : ByteSlices{});
    }

    QCoro::Task<Result> groupKey(QString, QString keyId) override {
        // An empty key id asks for the group's current key state; a given one fetches that key.
        if (keyId.isEmpty()) {
            // The index stops at the last scripted state, so one entry serves any number of calls.
            const Result r = states.value(std::min<qsizetype>(stateCalls, states.size() - 1));
            ++stateCalls;
            co_return r;
        }
        // Counted before the wait, so a test can see that the request is in flight while it is
        // still held.
        ++byIdCalls;
        if (holdById) co_await qCoro(&release, &RxNotifier::changed);
        co_return byId;
    }
    QCoro::Task<Result> devices(QString, QString cursor) override {
        // The cursor is the page number as text, and an empty one means page 0. Pages hold 100
        // devices.
        const int page = cursor.isEmpty() ? 0 : cursor.toInt();
        if (page == failDevicePage) co_return Result::fromError(QStringLiteral("down"));
        Json list = Json::array();
        // i / 2 gives two devices to each account: d0 and d1 belong to "100", d2 and d3 to "101".
        for (int i = page * 100; i < std::min(deviceCount, (page + 1) * 100); ++i)
            list.push_back(Json{{"sn", "10" + std::to_string(i / 2)}, {"deviceid", "d" + std::to_string(i)}, {"pubkey", "pk"}});
        // An empty next ends the listing. With 1,100 devices page 10 is the last, since 11 * 100
        // is not below 1,100.
        const bool more = (page + 1) * 100 < deviceCount;
        co_return Result::fromMap(
            Json{{"state", 1}, {"value", {{"list", list}, {"next", more ? std::to_string(page + 1) : std::string()}}}});
    }
    QCoro::Task<Result> rotate(QString, QString keyId, qint64 epoch, QStringList devs, QList<QByteArray> copies,
                               bool final) override {
        // Recorded before the answer is picked, so refused posts are listed too: one refusal and
        // its repeat show as {3, 3}.
        rotations << Rotation{keyId, epoch, devs, int(copies.size()), final};
        const bool ok = rotateAnswers.isEmpty() ? true : rotateAnswers.takeFirst();
        co_return ok ? Result::fromMap(Json{{"state", 1}}) : Result::fromError(QStringLiteral("refused"));
    }
};

// "copy:" + the key text; opens only on a known device.
class PlainSealer : public ImKeyCopySealer {
public:
    // Empty stands for a device id that is not known yet.
    QString device = QStringLiteral("dev-me");
    QCoro::Task<QString> deviceId() override { co_return QString(device); }
    QCoro::Task<std::optional<QByteArray>> seal(QString keyText, QString, QString) override {
        co_return QByteArray("copy:") + keyText.toLatin1();
    }
    QCoro::Task<std::optional<QString>> open(QByteArray copy, QString, QString) override {
        // Copies without the prefix, such as "junk", play the part of a copy that cannot be
        // opened.
        if (!copy.startsWith("copy:")) co_return std::nullopt;
        co_return QString::fromLatin1(copy.mid(5));
    }
};

class Notes : public E2eDiag {
public:
    QStringList reasons;
    // Joined as kind/reason, for example "group/key_denied", so a test can compare the whole
    // sequence as one list.
    void note(const QString& kind, const QString& reason) override { reasons << kind + QLatin1Char('/') + reason; }
};

class GroupKeysTest : public ::testing::Test {
protected:
    test::ManualTime time;
    ScriptedServer server;
    PlainSealer sealer;
    Notes notes;
    // Declared last and therefore destroyed first, while the server, sealer and notes it points to
    // still exist.
    std::unique_ptr<ImGroupKeysService> keys;

    // Some tests call this again to get a service with nothing remembered. The clock, server,
    // sealer and notes are not reset by it, so those tests clear the counters they check.
    void SetUp() override {
        ImGroupKeysDeps deps;
        deps.http = &server;
        deps.sealer = &sealer;
        deps.diag = [this] { return static_cast<E2eDiag*>(&notes); };
        deps.time = time.source();
        deps.mySn = [] { return QStringLiteral("1001"); };
        keys = std::make_unique<ImGroupKeysService>(std::move(deps));
    }
    std::optional<GroupKey> send() { return await(keys->forSend(QStringLiteral("g1"))); }
    // The last argument, false, marks the message as not live; the test of the sending key passes
    // true to see a rotation noticed.
    std::optional<QByteArray> open(const QString& keyId = QStringLiteral("kx")) {
        return await(keys->forOpen(QStringLiteral("g1"), keyId, false));
    }
};

TEST_F(GroupKeysTest, SendingKeyIsReusedFor120SecondsThenConfirmed) {
    server.states = {ScriptedServer::state(QStringLiteral("k1"), true)};
    ASSERT_EQ(send()->keyId, QStringLiteral("k1"));
    // The scripted copy for k1 is "copy:k-k1", and the sealer strips "copy:".
    EXPECT_EQ(send()->key, QByteArray("k-k1"));
    EXPECT_EQ(server.stateCalls, 1);
    // 119,999 ms still reuses the key; the 1 ms added below makes exactly 120 s, where the server
    // is asked again.
    time.advance(119'999);
    send();
    EXPECT_EQ(server.stateCalls, 1);
    time.advance(1);
    EXPECT_EQ(send()->keyId, QStringLiteral("k1"));
    EXPECT_EQ(server.stateCalls, 2);
    // A live message under another id means a member rotated: ask again at once.
    await(keys->forOpen(QStringLiteral("g1"), QStringLiteral("k2"), true));
    // The clock has not moved since the last call, so the live message under k2 is the one reason
    // for the third request.
    send();
    EXPECT_EQ(server.stateCalls, 3);
    keys->invalidate(QStringLiteral("g1"));
    send();
    EXPECT_EQ(server.stateCalls, 4);
    // The scripted key is held and not stale, so asking again just confirms it and posts no
    // rotation.
    EXPECT_TRUE(server.rotations.isEmpty());
}

TEST_F(GroupKeysTest, HeldStaleKeyIsUsedUntilTheHoldEndsThenRotated) {
    server.states = {ScriptedServer::state(QStringLiteral("old"), true, true, 5000)};
    ASSERT_EQ(send()->keyId, QStringLiteral("old"));
    // A held stale key is trusted for 3 s instead of 120: at 2,999 ms no request is made, at 3,000
    // one is.
    time.advance(2999);
    send();
    EXPECT_EQ(server.stateCalls, 1);
    time.advance(1);
    EXPECT_EQ(send()->keyId, QStringLiteral("old"));
    // This second reply again announces a hold of 5,000 ms. If the hold were restarted from it, it
    // would last until 8,000 ms and the rotation expected at 6,000 would not happen.
    EXPECT_EQ(server.stateCalls, 2);
    EXPECT_TRUE(server.rotations.isEmpty());
    time.advance(3000);  // past the 3 s re-check and 5 s since the key was first seen stale
    const std::optional<GroupKey> rotated = send();
    ASSERT_TRUE(rotated);
    // Rotation makes up a new id of 16 lowercase hex digits, and the id posted to the server must
    // be the one handed to the sender.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(rotated->keyId).hasMatch());
    ASSERT_EQ(server.rotations.size(), 1);
    EXPECT_EQ(server.rotations[0].epoch, 7);
    EXPECT_EQ(server.rotations[0].keyId, rotated->keyId);
    // The key is base64 text; 32 is the size after decoding.
    EXPECT_EQ(QByteArray::fromBase64(rotated->key).size(), 32);
}

TEST_F(GroupKeysTest, RotationPostsChunksOf512AndFailsCleanly) {
    const struct {
        const char* name;
        int devices;
        int failPage;
        QList<bool> answers;
        // Compared just for the rows where a key is made.
        QList<int> chunks;  // copies per post
        bool made;
    } cases[] = {
        {"1,100 devices", 1100, -1, {}, {512, 512, 76}, true},
        {"a chunk refused once, accepted on the repeat", 3, -1, {false, true}, {3, 3}, true},
        {"a chunk refused twice, in both attempts", 600, -1, {false, false, false, false}, {}, false},
        {"the device list's second page fails twice", 250, 1, {}, {}, false},
        {"no devices", 0, -1, {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row uses the same group on an unmoved clock, so without a fresh service a key made
        // in one row would be reused in the next.
        SetUp();
        server.rotations.clear();
        server.stateCalls = 0;
        server.states = {ScriptedServer::state(QStringLiteral("k1"), false)};
        server.deviceCount = c.devices;
        server.failDevicePage = c.failPage;
        server.rotateAnswers = c.answers;
        const std::optional<GroupKey> key = send();
        EXPECT_EQ(key.has_value(), c.made);
        QList<int> copies;
        for (const auto& r : server.rotations) copies << r.copies;
        if (c.made) {
            EXPECT_EQ(copies, c.chunks);
            // A refused chunk is repeated within the same attempt, so the key state is not asked
            // for again.
            EXPECT_EQ(server.stateCalls, 1);
        } else {
            // Each attempt starts by asking for the key state, which makes its call count the
            // number of attempts. The row with four refusals uses them up as two posts in each of
            // two attempts.
            EXPECT_EQ(server.stateCalls, 2);  // two attempts, then none
        }
        server.failDevicePage = -1;
        server.rotateAnswers.clear();
    }
}

TEST_F(GroupKeysTest, FinalMarksOnlyTheLastChunk) {
    // A state without a copy for this device makes the service create a key, which is how the test
    // gets to a rotation.
    server.states = {ScriptedServer::state(QStringLiteral("k1"), false)};
    server.deviceCount = 1100;
    ASSERT_TRUE(send());
    ASSERT_EQ(server.rotations.size(), 3);
    EXPECT_EQ(server.rotations[0].devs.size(), 512);
    EXPECT_FALSE(server.rotations[0].final);
    EXPECT_FALSE(server.rotations[1].final);
    EXPECT_TRUE(server.rotations[2].final);
    // Collects the device entries of all three posts: 1,100 distinct ones mean that chunking lost
    // none and merged none.
    QSet<QString> all;
    for (const auto& r : server.rotations) all.unite(QSet<QString>(r.devs.begin(), r.devs.end()));
    EXPECT_EQ(all.size(), 1100);
}

TEST_F(GroupKeysTest, DeniedKeyStaysMissingForAnHour) {
    server.byId = Result::fromMap(Json{{"state", -1}, {"key", "verify.not_group_member"}});
    // The first open asks the server and is denied; the second is answered from memory, so one
    // request is counted.
    EXPECT_FALSE(open());
    EXPECT_FALSE(open());
    EXPECT_EQ(server.byIdCalls, 1);
    // One hour is 3,600,000 ms. This stops 1 ms short of it, and the later step of 1 ms reaches
    // it.
    time.advance(3'599'999);
    EXPECT_FALSE(open());
    EXPECT_EQ(server.byIdCalls, 1);
    // Each of the three opens leaves a note, the remembered ones with a reason of their own.
    EXPECT_EQ(notes.reasons, (QStringList{"group/key_denied", "group/known_missing", "group/known_missing"}));
    time.advance(1);
    server.byId = Result::fromMap(Json{{"state", 1}, {"value", {{"hasmine", true}}}}, {QByteArray("copy:k-open")});
    EXPECT_EQ(open(), QByteArray("k-open"));
    EXPECT_EQ(server.byIdCalls, 2);
}

TEST_F(GroupKeysTest, FailedFetchesCoolDownFrom30To600Seconds) {
    server.byId = Result::fromError(QStringLiteral("timeout"));
    // Doubles from 30 s; after 480 s the next step would be 960 s and is capped at 600.
    const qint64 waits[] = {30'000, 60'000, 120'000, 240'000, 480'000, 600'000, 600'000};
    int calls = 0;
    for (const qint64 wait : waits) {
        SCOPED_TRACE(wait);
        EXPECT_FALSE(open());
        // Each round starts just as the previous wait ends, so its first open must reach the
        // server and fail once more, which lengthens the next wait.
        EXPECT_EQ(server.byIdCalls, ++calls);
        time.advance(wait - 1);
        EXPECT_FALSE(open());  // still cooling: no request
        EXPECT_EQ(server.byIdCalls, calls);
        time.advance(1);
    }
    EXPECT_EQ(ImGroupKeysService::coolDownMs(0), 30'000);
    // 40 is far beyond the fifth doubling, where the cap sets in, so the result has to stay at the
    // cap for large counts too.
    EXPECT_EQ(ImGroupKeysService::coolDownMs(40), 600'000);
}

TEST_F(GroupKeysTest, ConcurrentOpensShareOneFetch) {
    server.holdById = true;
    QList<std::optional<QByteArray>> answers;
    // A coroutine lambda reads its captures through the lambda object, which must outlive any
    // suspended call; openOne stays in scope until all three tasks are awaited.
    auto openOne = keepCaptures([&]() -> QCoro::Task<> { answers << co_await keys->forOpen(QStringLiteral("g1"), QStringLiteral("kx"), false); });
    QCoro::Task<> a = openOne(), b = openOne(), c = openOne();
    // The signal reaches just those already waiting for it, so it must not be emitted before the
    // fetch is in flight.
    ASSERT_TRUE(test::spinUntil([&] { return server.byIdCalls == 1; }));
    Q_EMIT server.release.changed();
    await(std::move(a));
    await(std::move(b));
    await(std::move(c));
    EXPECT_EQ(server.byIdCalls, 1);
    ASSERT_EQ(answers.size(), 3);
    for (const auto& answer : answers) EXPECT_EQ(answer, QByteArray("k-open"));
    server.holdById = false;
    EXPECT_EQ(open(), QByteArray("k-open"));  // cached by id now
    EXPECT_EQ(server.byIdCalls, 1);
}

TEST_F(GroupKeysTest, OpeningOutcomesWithoutACopy) {
    const struct {
        const char* name;
        Result reply;
        QString device;
        QString note;
    } cases[] = {
        {"server holds no copy", Result::fromMap(Json{{"state", 1}, {"value", {{"hasmine", false}}}}), "dev-me",
         "group/no_share"},
        {"copy does not open", Result::fromMap(Json{{"state", 1}, {"value", {{"hasmine", true}}}}, {QByteArray("junk")}),
         "dev-me", "group/unwrap_failed"},
    };
    // Both outcomes are remembered as missing: the first open notes the specific reason, the
    // second gives known_missing without a request.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        notes.reasons.clear();
        server.byIdCalls = 0;
        server.byId = c.reply;
        EXPECT_FALSE(open());
        EXPECT_FALSE(open());
        EXPECT_EQ(server.byIdCalls, 1);
        EXPECT_EQ(notes.reasons, (QStringList{c.note, "group/known_missing"}));
    }
    // Before the device id is known the copy waits and opens without a new request.
    SetUp();
    server.byIdCalls = 0;
    server.byId = Result::fromMap(Json{{"state", 1}, {"value", {{"hasmine", true}}}}, {QByteArray("copy:k-late")});
    // With no device id the fetched copy cannot be opened yet. That must not count as a missing
    // key, or the second open below, at the same time on the clock, would give nothing.
    sealer.device.clear();
    EXPECT_FALSE(open());
    sealer.device = QStringLiteral("dev-me");
    EXPECT_EQ(open(), QByteArray("k-late"));
    EXPECT_EQ(server.byIdCalls, 1);
}

TEST(GroupKeysShapes, DeviceMapAndChunks) {
    const Json list = Json::parse(R"([{"sn":"1","deviceid":"a","pubkey":"p"},{"sn":2,"deviceid":"b","pubkey":"q"},
        {"sn":"3","deviceid":"","pubkey":"r"},"junk",{"sn":"1","deviceid":"a","pubkey":"p2"}])");
    const QMap<QString, QString> map = ImGroupKeysService::deviceMapOf(list);
    // Keys are "sn:deviceid". A numeric sn becomes text, entries with an empty device id or that
    // are not objects are skipped, and the later of two equal keys wins, so 1:a ends with p2.
    EXPECT_EQ(map, (QMap<QString, QString>{{"1:a", "p2"}, {"2:b", "q"}}));
    // An empty map gives one empty chunk, not an empty list, so a loop over the chunks still runs
    // once.
    EXPECT_EQ(ImGroupKeysService::chunksOf({}), (QList<QMap<QString, QByteArray>>{{}}));
}

}  // namespace im_group_keys_test
}  // namespace zk
