/*
 * Checks the whole path of an API call through HttpProvider against a local test server: sealing
 * and headers on the way out, then status, token, opening, parsing, session rules and notices on
 * the way back. Doubles stand in for the sealer, session, signer and clock, and record what was
 * asked of them. A test registers a reply for a path, posts to it, and compares the Result with
 * the recorded toasts, diagnostics, sign-outs and requests. Silent calls return their failure text
 * in the message; others show it as a toast. Big replies are read on a worker pool, which one test
 * holds back.
 */
#include "net_test_doubles.h"
#include "support/held_workers.h"

#include "core/net/base_repository.h"
#include "core/net/one_shot_body.h"
#include "core/net_hooks.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <cstring>
#include <string_view>

namespace zk::test {

namespace http_provider_test_detail {

// A success under the key system.success is not toasted, so tests that use this reply can expect
// an empty toast list.
const Json kSuccess = {{"state", 1}, {"key", "system.success"}, {"message", "done"}, {"value", {{"n", 5}}}};

// A reply map whose "rawdata" is a list nested 70,000 levels deep (140 KB).
QByteArray deepReply(const QByteArray& head) {
    // The head opens the map and must stop where a value is due; the last brace closes it.
    return head + QByteArray(70000, '[') + QByteArray(70000, ']') + QByteArrayLiteral("}");
}

// The code is "" for a success, and also for a sealed reply that opens to something other than a
// map, where the message is empty too.
struct ReplyCase {
    const char* name;
    peer::PeerReply reply;
    bool success;
    QString code;
    QString message;
};

// A reply map of n products, about 120 bytes of text each, non-ASCII included.
Json productsMap(int n, const Json& head = kSuccess) {
    // With n = 2000 the text passes 128 KB, which the tests of big replies need. The head supplies
    // the state and key, and its value is replaced, so the same bulk can be sent as a success or
    // as a failure.
    Json items = Json::array();
    for (int i = 0; i < n; ++i) {
        const std::string id = std::to_string(1001000 + i);
        items.push_back(Json{{"productid", id},
                             {"title", "Arabica beans, whole, 1 kg \u2014 \u5496\u5561 " + id},
                             {"price", {{"from", std::to_string(1290 + i)}, {"currency", "MYR"}}},
                             {"approx", i % 2 == 0}});
    }
    Json map = head;
    map["value"] = Json{{"items", items}, {"next", "o1000"}};
    return map;
}

// A pool narrowed to one worker, held until release() (or the hold's end): a
// job started meanwhile waits its turn.
class PoolHold {
public:
    // The old limit is read before narrowed() sets it to 1, because members are initialised in the
    // order they are declared: pool, limit, held worker. With m_held above m_max, the limit saved
    // and later restored would be 1.
    explicit PoolHold(std::shared_ptr<QThreadPool> pool)
        : m_pool(std::move(pool)), m_max(m_pool->maxThreadCount()), m_held(1, narrowed(m_pool.get())) {}

    ~PoolHold() {
        // The worker has to be let go first, or waitForDone() would wait for a job that is still
        // held. The limit goes back up once the pool is idle.
        release();
        m_pool->waitForDone();
        m_pool->setMaxThreadCount(m_max);
    }
    // Called by a test and then again by the destructor, so a second call must do no harm.
    void release() { m_held.release(); }

private:
    // Returns its argument so that the pool can be narrowed inside the initialiser list, before
    // the held worker takes the one thread.
    static QThreadPool* narrowed(QThreadPool* pool) {
        pool->setMaxThreadCount(1);
        return pool;
    }
    // Shared ownership: one test destroys the provider while the hold is alive, and the destructor
    // still needs the pool.
    std::shared_ptr<QThreadPool> m_pool;
    int m_max;
    test::HeldWorkers m_held;

};


// The path is taken by value, so it lives in the coroutine's frame. The provider is used just to
// start the call and not after the wait, as it may be gone by then. The result is written before
// the flag, so a set flag means the result is there.
QCoro::Task<> postNoting(HttpProvider* provider, QString path, Result* out, bool* done) {
    auto posting = provider->postApi(std::move(path), std::nullopt, true);
    *out = co_await posting;
    *done = true;
}


class HttpProviderTest : public TransportFixture {};

TEST_F(HttpProviderTest, RequestWithoutDataIsEmptyJsonPostWithCommonHeaders) {
    // Registered under the tidy path, while the call below uses one with a doubled and a trailing
    // slash: the request must arrive here.
    peer.on(QStringLiteral("/api/v1/balance/transfer"), sealedJsonReply(kSuccess));
    const Result r = post(QStringLiteral("balance//transfer/"));
    ASSERT_TRUE(r.isSuccess());
    ASSERT_EQ(peer.requests().size(), 1);
    const auto& req = peer.requests().first();
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.path, QStringLiteral("/api/v1/balance/transfer"));
    // No data means no body at all, not an empty JSON object, although the content type still says
    // JSON.
    EXPECT_TRUE(req.body.isEmpty());
    EXPECT_EQ(req.header("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(req.header("token"), "tok-1");
    EXPECT_EQ(req.header("lang"), "en_US");
    EXPECT_EQ(req.header("X-Timezone"), "Asia/Kuala_Lumpur");
    EXPECT_EQ(req.header("X-Tz-Offset"), QByteArray::number(LocalTz::offset()));
    EXPECT_EQ(req.header("X-App-Build"), "217");
    EXPECT_FALSE(req.hasHeader("X-Admin-Sig"));

    // Without a zone name the header still goes, empty.
    LocalTz::reset();
    LocalTz::setFetchName([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
    post(QStringLiteral("/balance/transfer"));
    EXPECT_TRUE(peer.requests().last().hasHeader("X-Timezone"));
    EXPECT_EQ(peer.requests().last().header("X-Timezone"), "");
}

TEST_F(HttpProviderTest, DataTravelsSealedAndBlobsInOneSealedEnvelope) {
    peer.on(QStringLiteral("/api/v1/a"), sealedJsonReply(kSuccess));
    ASSERT_TRUE(post(QStringLiteral("/a"), Json{{"x", 1}}).isSuccess());
    // The second blob is empty on purpose: it must keep its place in the envelope and not be left
    // out.
    ASSERT_TRUE(post(QStringLiteral("/a"), Json{{"x", 2}}, false, {QByteArray("blob-1"), QByteArray()}).isSuccess());
    ASSERT_EQ(peer.requests().size(), 2);

    const auto& plainReq = peer.requests()[0];
    // A sealed body is sent as raw bytes, so the content type differs from that of a request
    // without data.
    EXPECT_EQ(plainReq.header("content-type"), "application/octet-stream");
    EXPECT_EQ(FakeSealer::open(plainReq.body, FakeSession::kKey), QByteArray(R"({"x":1})"));

    const QByteArray inner = FakeSealer::open(peer.requests()[1].body, FakeSession::kKey);
    ASSERT_EQ(inner.at(0), 1);  // the envelope's version byte, inside the seal
    const auto message = WireCodec::decode(inner);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->map, (Json{{"x", 2}}));
    EXPECT_EQ(message->blobs, (ByteSlices{QByteArray("blob-1"), QByteArray()}));
}

TEST_F(HttpProviderTest, EachReplyFormIsReadByItsRules) {
    // The numeric code 1000 is read back as the text "1000".
    const Json failureMap = {{"state", -1}, {"code", 1000}, {"message", "bad amount"}};
    peer::PeerReply wrongKey = sealedJsonReply(kSuccess, QByteArray(32, 'z'));
    peer::PeerReply sealedList = peer::PeerReply::bytes(FakeSealer::seal("[1,2]", FakeSession::kKey));
    // Code 9995 marks a reply that came but could not be used, and the text in brackets tells how
    // far reading got: FormatException when the text does not parse, nests too deep or has a state
    // of the wrong kind, runtime_error when the seal does not open. A sealed list opens and parses
    // but is no map, and gives a failure without code or message.
    const std::vector<ReplyCase> cases = {
        {"sealed JSON", sealedJsonReply(kSuccess), true, "", "done"},
        {"sealed JSON, octet-stream with parameters",
         [] {
             auto r = sealedJsonReply(kSuccess);
             r.contentType = "Application/Octet-Stream; x=1";
             return r;
         }(),
         true, "", "done"},
        {"sealed envelope", sealedEnvelopeReply(kSuccess, {QByteArray("b1")}), true, "", "done"},
        {"text form with encdata", textReply(kSuccess, Json{{"raw", true}}), true, "", "done"},
        {"plain failure map", plainReply(failureMap), false, "1000", "bad amount"},
        {"plain success map", plainReply(kSuccess), true, "", "done"},
        {"text without a payload", peer::PeerReply::json(R"({"encdata":"","rawdata":"x"})"), false, "9995", "packet_error"},
        {"garbage text", peer::PeerReply::json("<html>oops"), false, "9995", "packet_error_code(code=recv:FormatException)"},
        {"state of the wrong type", plainReply(Json{{"state", "1"}}), false, "9995",
         "packet_error_code(code=recv:FormatException)"},
        {"sealed under another key", wrongKey, false, "9995", "packet_error_code(code=recv:runtime_error)"},
        {"sealed list", sealedList, false, "", ""},
        {"plain reply nested too deep", peer::PeerReply::json(deepReply(R"({"state":1,"rawdata":)")), false, "9995",
         "packet_error_code(code=recv:FormatException)"},
        {"sealed reply nested too deep",
         peer::PeerReply::bytes(FakeSealer::seal(deepReply(R"({"state":1,"value":)"), FakeSession::kKey)), false,
         "9995", "packet_error_code(code=recv:FormatException)"},
        {"state far out of range", plainReply(Json{{"state", 1e300}}), false, "9995",
         "packet_error_code(code=recv:FormatException)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer.on(QStringLiteral("/api/v1/form"), c.reply);
        const Result r = post(QStringLiteral("/form"), std::nullopt, true);
        EXPECT_EQ(r.isSuccess(), c.success);
        EXPECT_EQ(r.code(), c.code);
        EXPECT_EQ(r.message(), c.message);
    }
    EXPECT_TRUE(toasts.isEmpty());  // all silent

    // Two blobs, to show that they come back in the order they were packed, next to the value of
    // the map.
    peer.on(QStringLiteral("/api/v1/form"), sealedEnvelopeReply(kSuccess, {QByteArray("b1"), QByteArray("b2")}));
    const Result withBlobs = post(QStringLiteral("/form"));
    EXPECT_EQ(withBlobs.blobs(), (ByteSlices{QByteArray("b1"), QByteArray("b2")}));
    EXPECT_EQ(withBlobs.value(), (Json{{"n", 5}}));

    peer.on(QStringLiteral("/api/v1/form"), textReply(kSuccess, Json{{"raw", true}}));
    EXPECT_EQ(post(QStringLiteral("/form")).rawdata(), (Json{{"raw", true}}));
}

// An opened reply is zero-filled where it lies: at once when read, or, when
// blobs are handed out in it, once the last holder of them lets go (a copy of
// the reply, a slice kept alone). Nothing of it is left to a holder to wipe.
TEST_F(HttpProviderTest, TheOpenedReplyIsWipedOnceItsLastHolderLetsGo) {
    const struct {
        const char* name;
        peer::PeerReply reply;
        bool handsOutBlobs;
    } cases[] = {
        {"sealed JSON", sealedJsonReply(kSuccess), false},
        {"sealed list", peer::PeerReply::bytes(FakeSealer::seal("[1,2]", FakeSession::kKey)), false},
        {"sealed text that is no JSON", peer::PeerReply::bytes(FakeSealer::seal("{\"state\":", FakeSession::kKey)), false},
        {"sealed envelope without blobs", sealedEnvelopeReply(kSuccess, {}), false},
        {"sealed envelope with a blob", sealedEnvelopeReply(kSuccess, {QByteArray("invoice-pdf")}), true},
        {"big sealed JSON", sealedJsonReply(productsMap(2000)), false},
        {"big sealed envelope with a blob", sealedEnvelopeReply(productsMap(2000), {QByteArray("invoice-pdf")}), true},
    };
    // Makes the sealer keep the buffers it opens, so the test can look at the same memory after
    // the transport is done with it.
    sealer.keepOpened = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sealer.opened.clear();
        peer.on(QStringLiteral("/api/v1/form"), c.reply);
        // Held in an optional so that the test can end the life of this holder at a chosen point
        // with reset().
        auto r = std::make_optional(post(QStringLiteral("/form"), std::nullopt, true));
        ASSERT_EQ(sealer.opened.size(), 1);
        const QByteArray& opened = sealer.opened.first();  // shares the buffer: sees its wipe
        // An empty buffer would count as wiped, with 0 zero bytes out of 0, and the checks below
        // would prove nothing.
        ASSERT_FALSE(opened.isEmpty());
        const auto wiped = [&] { return opened.count('\0') == opened.size(); };
        if (!c.handsOutBlobs) {
            EXPECT_TRUE(wiped());
            // Without blobs the result shares nothing with the opened buffer, so the buffer is
            // zero while the result is still alive.
            continue;
        }
        EXPECT_FALSE(wiped());
        EXPECT_EQ(r->blobs(), (ByteSlices{QByteArray("invoice-pdf")}));
        // A copy of the reply, then one slice kept alone: each holds it unwiped.
        auto copy = std::make_optional(*r);
        r.reset();
        EXPECT_FALSE(wiped());
        auto slice = std::make_optional(copy->blobs().first());
        copy.reset();
        EXPECT_FALSE(wiped());
        EXPECT_EQ(slice->view(), QByteArrayView("invoice-pdf"));
        slice.reset();
        EXPECT_TRUE(wiped());
    }
}

// Replies of a few hundred KB, read on a worker, give what a short one gives:
// the same value, blobs and raw data, and the same clear error when broken.
TEST_F(HttpProviderTest, BigRepliesAreReadAsShortOnes) {
    const Json big = productsMap(2000);
    const QByteArray text = jsonBytes(big);
    // Keeps the test honest: should the products shrink, the replies would no longer be big and
    // the cases would repeat the short ones.
    ASSERT_GT(text.size(), 128 * 1024);
    const QByteArray blob(300 * 1024, 'b');
    QByteArray badUtf8 = text;
    // The byte 0xff occurs nowhere in valid UTF-8. It replaces the first letter of a title, so the
    // JSON structure stays whole and the encoding is the one thing wrong.
    badUtf8[badUtf8.indexOf("Arabica")] = '\xff';
    // Drops the closing brace, so the fault shows only after the whole text has been read.
    const QByteArray cut = text.chopped(1);
    // Builds the text form by hand, because the inner text may be broken JSON, which a Json
    // argument could not carry.
    const auto sealedText = [](const QByteArray& inner) {
        const QByteArray enc = FakeSealer::seal(inner, FakeSession::kKey).toBase64();
        return peer::PeerReply::json(jsonBytes(Json{{"encdata", enc.toStdString()}, {"rawdata", {{"raw", true}}}}));
    };
    const QString broken = QStringLiteral("packet_error_code(code=recv:FormatException)");
    const Json raw = {{"raw", true}};
    const struct {
        const char* name;
        peer::PeerReply reply;
        QString code;  // "" with a success
        QString message;
        // Also says whether the call succeeds: a case without an expected value expects a failure.
        std::optional<Json> value;
        ByteSlices blobs;
        std::optional<Json> rawdata;
    } cases[] = {
        {"sealed JSON", sealedJsonReply(big), "", "done", big["value"], {}, {}},
        {"sealed envelope, big map and big blob", sealedEnvelopeReply(big, {blob, QByteArray("b2")}), "", "done",
         big["value"], ByteSlices{blob, QByteArray("b2")}, {}},
        {"sealed envelope, short map and big blob", sealedEnvelopeReply(kSuccess, {blob}), "", "done", kSuccess["value"],
         ByteSlices{blob}, {}},
        {"text form", textReply(big, raw), "", "done", big["value"], {}, raw},
        {"plain", plainReply(big), "", "done", big["value"], {}, {}},
        {"sealed JSON cut short", peer::PeerReply::bytes(FakeSealer::seal(cut, FakeSession::kKey)), "9995", broken, {}, {}, {}},
        {"sealed JSON with a byte that is no UTF-8", peer::PeerReply::bytes(FakeSealer::seal(badUtf8, FakeSession::kKey)),
         "9995", broken, {}, {}, {}},
        {"text form cut short", sealedText(cut), "9995", broken, {}, {}, {}},
        {"plain cut short", peer::PeerReply::json(jsonBytes(Json{{"encdata", ""}, {"rawdata", big}}).chopped(1)), "9995",
         broken, {}, {}, {}},
        {"sealed list", peer::PeerReply::bytes(FakeSealer::seal(jsonBytes(big["value"]["items"]), FakeSession::kKey)), "",
         "", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer.on(QStringLiteral("/api/v1/big"), c.reply);
        const Result r = post(QStringLiteral("/big"), std::nullopt, true);
        EXPECT_EQ(r.isSuccess(), c.value.has_value());
        EXPECT_EQ(r.code(), c.code);
        EXPECT_EQ(r.message(), c.message);
        EXPECT_EQ(r.value(), c.value);
        EXPECT_EQ(r.blobs(), c.blobs);
        EXPECT_EQ(r.rawdata(), c.rawdata);
    }
    EXPECT_TRUE(toasts.isEmpty());
}

// A big sealed reply is read on a worker while the caller's loop goes on
// (the pool is held until the loop has turned once after the open); whatever
// happens there meanwhile (the session changing, the transport going) is
// judged once the read is back, on the caller's thread. A short reply is read
// at once, in the turn that opened it.
TEST_F(HttpProviderTest, WhileABigReplyIsReadTheCallerGoesOn) {
    enum class Meanwhile { nothing, sessionChanges, transportGoes };
    // With code 1003 and the key account.frozen this reply would normally sign the user out and
    // show a notice, so an empty list of sign-outs shows that it was not acted on.
    Json expired = productsMap(2000, Json{{"state", -1}, {"code", 1003}, {"key", "account.frozen"}, {"message", "expired"}});
    const struct {
        const char* name;
        peer::PeerReply reply;
        Meanwhile meanwhile;
        bool turnsFirst;  // the loop turns before the call ends
        bool success;
    } cases[] = {
        {"short sealed JSON", sealedJsonReply(kSuccess), Meanwhile::nothing, false, true},
        {"short text form", textReply(kSuccess, Json{{"raw", true}}), Meanwhile::nothing, false, true},
        {"big sealed JSON", sealedJsonReply(productsMap(2000)), Meanwhile::nothing, true, true},
        {"big sign-out reply of a session gone meanwhile", sealedJsonReply(expired), Meanwhile::sessionChanges, true, false},
        {"big reply to a transport gone meanwhile", sealedJsonReply(productsMap(2000)), Meanwhile::transportGoes, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new provider for each case, since one of the cases destroys it.
        provider = makeProvider();
        peer.on(QStringLiteral("/api/v1/big"), c.reply);
        Result r;
        bool done = false;
        std::optional<bool> turnedFirst;
        // Taken before the call starts, so that a big reply cannot be read before the loop has
        // turned. Without the hold, the worker and the timer would race.
        PoolHold hold(provider->readers());
        QObject frame;  // a turn that comes after this case never reaches its locals
        // The zero timer is set while the reply is being opened and fires on the next turn of the
        // loop. A short reply ends its call within the current turn, so the timer finds done set;
        // a big one waits behind the held worker, so the timer comes first, makes the change under
        // test and releases the pool.
        sealer.onOpened = [&] {
            QTimer::singleShot(0, &frame, [&] {
                turnedFirst = !done;
                if (c.meanwhile == Meanwhile::sessionChanges) ++session.epoch;
                if (c.meanwhile == Meanwhile::transportGoes) provider.reset();
                hold.release();
            });
        };
        zk::test::await(postNoting(provider.get(), QStringLiteral("/big"), &r, &done));
        // The hook captures locals of this pass, so it must not stay set after them.
        sealer.onOpened = nullptr;
        // For a short reply the await may return before the timer has fired, so the loop is turned
        // until it has.
        ASSERT_TRUE(zk::test::spinUntil([&] { return turnedFirst.has_value(); }));
        EXPECT_EQ(*turnedFirst, c.turnsFirst);
        EXPECT_EQ(r.isSuccess(), c.success);
        if (c.success) continue;
        EXPECT_TRUE(r.isEmptyFailure());
        EXPECT_TRUE(session.logouts.isEmpty());
    }
    EXPECT_TRUE(toasts.isEmpty());
    // Runs the deletions still waiting in the event queue, inside the test and not during a later
    // one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(HttpProviderTest, HttpStatusesMapToTransportCodes) {
    // The reply is a good sealed success each time, so the status alone decides. 201, 204 and 302
    // are failures as well: of the success statuses, 200 is the one accepted.
    const std::vector<std::pair<int, QString>> cases = {
        {404, "9994"}, {502, "9998"}, {503, "9998"}, {504, "9998"},
        {401, "9999"}, {500, "9999"}, {201, "9999"}, {204, "9999"}, {302, "9999"},
    };
    for (const auto& [status, code] : cases) {
        SCOPED_TRACE(status);
        auto reply = sealedJsonReply(kSuccess);
        reply.status = status;
        // A 204 answer carries no body by the HTTP standard.
        if (status == 204) reply.body.clear();
        peer.on(QStringLiteral("/api/v1/s"), reply);
        toasts.clear();
        const Result r = post(QStringLiteral("/s"));
        EXPECT_TRUE(r.isFailure());
        EXPECT_EQ(r.code(), code);
        EXPECT_EQ(r.message(), QStringLiteral("http_unavailable"));
        EXPECT_EQ(toasts, QStringList{QStringLiteral("-1|http_unavailable")});
    }
    toasts.clear();
    // The path still answers with the last case, 302. Silent changes the toast, not the code.
    EXPECT_EQ(post(QStringLiteral("/s"), std::nullopt, true).code(), QStringLiteral("9999"));
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(HttpProviderTest, SlowHeadersAndSlowBodyTimeOut) {
    // The limits under test, well below the server's delay: a busy machine only makes the reply later.
    provider->setTimeouts(std::chrono::milliseconds(400), std::chrono::milliseconds(400));
    auto slowHeaders = sealedJsonReply(kSuccess);
    slowHeaders.headerDelayMs = 3000;
    auto slowBody = sealedJsonReply(kSuccess);
    slowBody.bodyDelayMs = 3000;
    for (const auto& reply : {slowHeaders, slowBody}) {
        peer.on(QStringLiteral("/api/v1/slow"), reply);
        diags.clear();
        // The same failure is told in two ways. A silent call gets the text in its message and
        // shows nothing; the second call shows the toast and gets an empty failure, so the caller
        // cannot show it twice.
        const Result silent = post(QStringLiteral("/slow"), std::nullopt, true);
        EXPECT_EQ(silent.message(), QStringLiteral("unable_connect"));
        EXPECT_EQ(diags, QStringList{QStringLiteral("send/network")});

        toasts.clear();
        EXPECT_TRUE(post(QStringLiteral("/slow")).isEmptyFailure());
        EXPECT_EQ(toasts, QStringList{QStringLiteral("-1|unable_connect")});
    }
}

// A body over the cap is refused whether its length is announced or only
// known at the connection's end; one at the cap is read.
TEST_F(HttpProviderTest, ReplyBodyOverTheCapIsRefused) {
    const peer::PeerReply fits = sealedJsonReply(kSuccess);
    // The cap is exactly the size of a good sealed reply. The same reply fits, and with one byte
    // added it does not.
    const qint64 cap = fits.body.size();
    provider->setMaxReplyBytes(cap);
    // Without a length the transport cannot refuse from the headers and has to count what comes
    // in.
    const auto unannounced = [](peer::PeerReply r) {
        r.noLength = true;
        return r;
    };
    auto longer = fits;
    longer.body += 'x';
    const struct {
        const char* name;
        peer::PeerReply reply;
        bool read;
    } cases[] = {
        {"at the cap", fits, true},
        {"at the cap, no length", unannounced(fits), true},
        {"announced over", longer, false},
        {"over, no length", unannounced(longer), false},
        {"far over, no length", unannounced(peer::PeerReply::bytes(QByteArray(64 * cap, 'x'))), false},
    };
    for (const auto& c : cases) {
        peer.on(QStringLiteral("/api/v1/big"), c.reply);
        diags.clear();
        diagErrors.clear();
        const Result r = post(QStringLiteral("/big"), std::nullopt, true);
        EXPECT_EQ(r.isSuccess(), c.read) << c.name;
        if (c.read) continue;
        EXPECT_EQ(r.message(), QStringLiteral("unable_connect")) << c.name;
        EXPECT_EQ(diags, QStringList{QStringLiteral("send/network")}) << c.name;
        // The diagnostic names the cap, while the caller sees the same text as for a failed
        // connection.
        EXPECT_EQ(diagErrors, QStringList{QStringLiteral("reply body over %1 bytes").arg(cap)}) << c.name;
    }
}

// A client closed while a reply is awaited takes its replies with it: the call
// fails and nothing touches the deleted reply afterwards.
TEST_F(HttpProviderTest, ClientClosedWhileAReplyIsAwaitedFailsTheCall) {
    auto slow = sealedJsonReply(kSuccess);
    slow.headerDelayMs = 3000;
    peer.on(QStringLiteral("/api/v1/slow"), slow);
    auto task = provider->postApi(QStringLiteral("/slow"), std::nullopt, true);
    // Waits until the server has seen the request, so that the client is deleted with a reply
    // really in flight. The reply is held for 3 s, which leaves time to do so.
    ASSERT_TRUE(zk::test::spinUntil([&] { return peer.countFor(QStringLiteral("/api/v1/slow")) == 1; }));
    delete provider->client();
    const Result r = zk::test::await(std::move(task));
    EXPECT_TRUE(r.isFailure());
    // Events queued for the deleted reply run here, so a late touch would show in this test.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The closing app takes its calls in flight with it: no connection failed, so
// none is said, not even by a call that says its own failures.
TEST_F(HttpProviderTest, ACallTheClosingAppDropsSaysNothing) {
    auto slow = sealedJsonReply(kSuccess);
    slow.headerDelayMs = 3000;
    peer.on(QStringLiteral("/api/v1/slow"), slow);
    // Not silent, so the empty toast list below is the doing of onClose().
    auto task = provider->postApi(QStringLiteral("/slow"), std::nullopt, false);
    ASSERT_TRUE(zk::test::spinUntil([&] { return peer.countFor(QStringLiteral("/api/v1/slow")) == 1; }));
    provider->onClose();
    const Result r = zk::test::await(std::move(task));
    EXPECT_FALSE(r.isSuccess());
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(' ').toStdString();
}

// A reply complete as it arrives: its headers and its end are announced in
// the same turn, so the transport's wait hears two signals before it runs.
class InstantReply : public QNetworkReply {
public:
    InstantReply(const QNetworkRequest& request, QByteArray body, QObject* parent)
        : QNetworkReply(parent), m_body(std::move(body)) {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::PostOperation);
        open(QIODevice::ReadOnly);
        // The reply must not finish inside the constructor, since the caller has not connected to
        // its signals yet. The timer has this as its context, so it does not fire for a reply
        // already deleted. The finished state is set before the signal goes out, so that a
        // listener asking isFinished() gets true.
        QTimer::singleShot(0, this, [this] {
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
            setRawHeader("Content-Type", "application/json");
            Q_EMIT metaDataChanged();
            setFinished(true);
            Q_EMIT finished();
        });
    }
    // Pure virtual in the base class. The body is already complete, so there is nothing to stop.
    void abort() override {}
    bool isSequential() const override { return true; }
    // The base class may have moved bytes into its own buffer already; its count is added so that
    // those are not lost from sight.
    qint64 bytesAvailable() const override { return m_body.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 max) override {
        const qint64 n = std::min<qint64>(max, m_body.size() - m_read);
        // QIODevice takes -1 as the end of the data and 0 as "nothing at the moment". Before the
        // reply is finished more may come, so the two must differ.
        if (n <= 0) return isFinished() ? -1 : 0;
        std::memcpy(data, m_body.constData() + m_read, static_cast<size_t>(n));
        m_read += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_body;
    qint64 m_read = 0;
};

class InstantClient : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    // The request's body and verb are ignored: whatever is sent, the answer is the plain text form
    // of a success, with empty encdata and the map in rawdata. The client is the parent of the
    // reply and deletes it at the latest with itself.
    QNetworkReply* createRequest(Operation, const QNetworkRequest& request, QIODevice*) override {
        return new InstantReply(request, jsonBytes(Json{{"encdata", ""}, {"rawdata", kSuccess}}), this);
    }
};

TEST_F(HttpProviderTest, HeadersAndEndInOneTurnResumeTheCallOnce) {
    // Declared before the provider, so the provider goes first and its client is still alive at
    // that time.
    QObject clientOwner;
    auto instant = makeProvider(nullptr, new InstantClient(&clientOwner));
    // Several calls in a row, so that a signal left over from one call would meet the next.
    for (int i = 0; i < 3; ++i) {
        const Result r = zk::test::await(instant->postApi(QStringLiteral("/instant"), std::nullopt, true));
        EXPECT_TRUE(r.isSuccess()) << i;
        EXPECT_EQ(r.value(), (Json{{"n", 5}})) << i;
    }
    // Whatever the turn still held for the finished calls runs now, and touches nothing gone.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(HttpProviderTest, BrokenConnectionAndNoNetwork) {
    peer.on(QStringLiteral("/api/v1/drop"), [](const peer::PeerRequest&) {
        peer::PeerReply r;
        r.dropConnection = true;
        return r;
    });
    EXPECT_EQ(post(QStringLiteral("/drop"), std::nullopt, true).message(), QStringLiteral("unable_connect"));

    // One "none" in the report means no network. The call then fails before anything is sent,
    // which the empty request list confirms.
    networkKinds = {NetworkUtil::ConnKind::wifi, NetworkUtil::ConnKind::none};
    peer.clearRequests();
    EXPECT_EQ(post(QStringLiteral("/drop"), std::nullopt, true).message(), QStringLiteral("network_unavailable"));
    EXPECT_TRUE(post(QStringLiteral("/drop")).isEmptyFailure());
    EXPECT_EQ(toasts, QStringList{QStringLiteral("-1|network_unavailable")});
    EXPECT_TRUE(peer.requests().isEmpty());
}

// The server makes the write, then its connection goes without an answer
// (before any byte of it, or after its headers): the write reached the server
// once, whatever Qt's HTTP layer would do, and the call fails as not known.
TEST_F(HttpProviderTest, AWriteWhoseAnswerIsLostReachesTheServerOnceAndIsNotKnown) {
    struct Case {
        const char* name;
        // A pointer to the server method that loses the answer, so that one loop covers both ways.
        // Its second argument is the number of replies to lose.
        void (peer::TestPeer::*lose)(const QString&, int);
        std::optional<Json> data;
    };
    const std::vector<Case> cases = {
        {"closed before the answer, sealed body", &peer::TestPeer::closeNextReply, Json{{"amount", "5.00"}}},
        {"closed before the answer, empty body", &peer::TestPeer::closeNextReply, std::nullopt},
        {"broken off after the headers", &peer::TestPeer::dropNextReply, Json{{"amount", "5.00"}}},
    };
    const QString path = QStringLiteral("/api/v1/balance/transfer");
    peer.on(path, sealedJsonReply(kSuccess));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.clearRequests();
        toasts.clear();
        (peer.*c.lose)(path, 1);
        const Result silent = post(QStringLiteral("/balance/transfer"), c.data, true);
        // A count of 2 would mean that the write was repeated below the transport, and a transfer
        // could be made twice.
        EXPECT_EQ(peer.countFor(path), 1);
        // The caller must be able to tell "the server refused" from "nobody knows", because a
        // write of the second kind may have taken effect.
        EXPECT_TRUE(outcomeNotKnown(silent)) << silent.code().toStdString();
        EXPECT_EQ(silent.message(), QStringLiteral("unable_connect"));
        EXPECT_TRUE(toasts.isEmpty());

        (peer.*c.lose)(path, 1);
        EXPECT_TRUE(post(QStringLiteral("/balance/transfer"), c.data).isEmptyFailure());
        // The count runs on from the silent call: one request there, one here, and a third for the
        // call below that succeeds.
        EXPECT_EQ(peer.countFor(path), 2);
        EXPECT_EQ(toasts, QStringList{QStringLiteral("-1|unable_connect")});

        // The next call goes out as usual.
        EXPECT_TRUE(post(QStringLiteral("/balance/transfer"), c.data).isSuccess());
        EXPECT_EQ(peer.countFor(path), 3);
    }
}

// A caller that says a lost answer itself hears the server's answers from the
// transport, and nothing for a call whose answer never came or cannot be read.
TEST_F(HttpProviderTest, ACallerThatSaysLostAnswersItselfHearsOnlyTheServersAnswers) {
    const Json refused = {{"state", -1}, {"code", 1000}, {"key", "verify.code_wrong"}, {"message", "wrong code"}};
    const std::vector<std::pair<const char*, peer::PeerReply>> cases = {
        {"server refusal", sealedJsonReply(refused)},
        {"lost answer", [] {
             peer::PeerReply r = sealedJsonReply(kSuccess);
             r.dropConnection = true;
             return r;
         }()},
        {"gateway 503", peer::PeerReply::json("{}", 503)},
        {"unreadable answer", peer::PeerReply::bytes("not sealed")},
    };
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        peer.on(QStringLiteral("/api/v1/step"), reply);
        for (const TransportNotices notices : {TransportNotices::all, TransportNotices::answersOnly}) {
            toasts.clear();
            const Result r = zk::test::await(provider->postApi(QStringLiteral("/step"), DataPacket(Json{{"v", 1}}), notices));
            // The refusal is the one case with a readable answer. After the dropped connection,
            // the 503 and the unreadable body it stays open whether the write was made.
            const bool notKnown = std::string_view(name) != "server refusal";
            EXPECT_EQ(outcomeNotKnown(r), notKnown);
            // Full notices give one toast in each case. With answersOnly the refusal still gives
            // one and the other three none.
            EXPECT_EQ(toasts.size(), notices == TransportNotices::all || !notKnown ? 1 : 0) << toasts.join(' ').toStdString();
            // What is not shown is handed to the caller in the message, so that the caller can say
            // it.
            if (notices == TransportNotices::answersOnly && notKnown) EXPECT_FALSE(r.message().isEmpty());
        }
    }
    BaseRepository repo(provider.get());
    peer.closeNextReply(QStringLiteral("/api/v1/step"));
    peer.on(QStringLiteral("/api/v1/step"), sealedJsonReply(kSuccess));
    toasts.clear();
    // The repository's shortcut must act like answersOnly: text in the message, no toast.
    const Result lost = zk::test::await(repo.postQuietWhenUnanswered(QStringLiteral("/step"), Json{{"v", 2}}));
    EXPECT_EQ(lost.message(), QStringLiteral("unable_connect"));
    EXPECT_TRUE(toasts.isEmpty());
}

// Every other write (an upload's PUT, a relay's custom verb) goes out once too,
// with its length.
TEST_F(HttpProviderTest, AnyVerbSentOnceIsNeverSentAgainByQt) {
    QNetworkAccessManager client;
    const QByteArray body(70 * 1024, 'u');
    for (const QByteArray& verb : {QByteArray("PUT"), QByteArray("PATCH"), QByteArray("POST")}) {
        SCOPED_TRACE(verb.toStdString());
        peer.clearRequests();
        // A path for each verb keeps the request count and the lost reply of one verb apart from
        // those of the others.
        const QString path = QStringLiteral("/up/") + QString::fromLatin1(verb);
        peer.on(path, peer::PeerReply::json("{}"));
        peer.closeNextReply(path);
        QNetworkRequest request(peer.baseUrl().resolved(QUrl(path)));
        // A QPointer, so that a reply deleted while the loop turns shows up as null and ends the
        // wait, not as a dangling pointer.
        QPointer<QNetworkReply> reply = sendOnce(client, request, verb, body);
        ASSERT_TRUE(test::spinUntil([&] { return !reply || reply->isFinished(); }));
        ASSERT_TRUE(reply);
        EXPECT_NE(reply->error(), QNetworkReply::NoError);
        // No status was received, which tells this failure from an error answer by the server.
        EXPECT_FALSE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
        reply->deleteLater();
        ASSERT_EQ(peer.countFor(path), 1);
        EXPECT_EQ(peer.requests().first().method, verb);
        EXPECT_EQ(peer.requests().first().header("content-length"), QByteArray::number(body.size()));
        EXPECT_EQ(peer.requests().first().body, body);

        // The same request object and body can be sent again by choice. Just one reply was set to
        // be lost, so this one is answered and the count goes to 2.
        QPointer<QNetworkReply> again = sendOnce(client, request, verb, body);
        ASSERT_TRUE(test::spinUntil([&] { return !again || again->isFinished(); }));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        again->deleteLater();
        EXPECT_EQ(peer.countFor(path), 2);
    }
}

TEST_F(HttpProviderTest, SealingFailureIsALocalError) {
    // When the data cannot be sealed nothing may go out, neither the plain data nor an empty
    // request. The message names the step that failed.
    sealer.failSeal = true;
    peer.on(QStringLiteral("/api/v1/a"), sealedJsonReply(kSuccess));
    EXPECT_EQ(post(QStringLiteral("/a"), Json{{"x", 1}}, true).message(),
              QStringLiteral("local_component_error(code=seal:ArgumentError)"));
    EXPECT_TRUE(peer.requests().isEmpty());
}

TEST_F(HttpProviderTest, AuthFailureSignsOutAndThrottlesTheBlockedNotice) {
    // Code 1003 is what signs the user out; the key account.frozen is what picks the notice.
    const Json frozen = {{"state", -1}, {"code", 1003}, {"key", "account.frozen"}, {"message", "expired"}};
    peer.on(QStringLiteral("/api/v1/me"), sealedJsonReply(frozen));
    const Result first = post(QStringLiteral("/me"));
    EXPECT_EQ(first.code(), QStringLiteral("1003"));
    EXPECT_EQ(session.logouts, (QList<std::optional<ResponseCode>>{ResponseCode::expiredToken}));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("-1|account_frozen_notice")});  // the reply itself is not toasted

    // The notice is held back for 5000 ms: at 4999 ms the second call adds no toast, and 1 ms
    // later the third does. Signing out is not held back, so all three calls are counted there.
    clock.advance(4999);
    post(QStringLiteral("/me"));
    EXPECT_EQ(toasts.size(), 1);
    clock.advance(1);
    post(QStringLiteral("/me"));
    EXPECT_EQ(toasts.size(), 2);
    EXPECT_EQ(session.logouts.size(), 3);

    // A plain (unsealed) failure still ends the session. The two blocked
    // notices share one clock.
    clock.advance(5000);
    peer.on(QStringLiteral("/api/v1/me"), plainReply(Json{{"state", -1}, {"code", 1005}, {"key", "account.banned"}}));
    toasts.clear();
    post(QStringLiteral("/me"));
    // Code 1005 signs out with a different reason than 1003.
    EXPECT_EQ(session.logouts.last(), ResponseCode::reLogin);
    EXPECT_EQ(toasts, QStringList{QStringLiteral("-1|account_banned_notice")});

    peer.on(QStringLiteral("/api/v1/auth/logout"), sealedJsonReply(frozen));
    post(QStringLiteral("/auth/logout"));
    // Still 4: three frozen answers and one banned one. A refused sign-out call does not start
    // another sign-out.
    EXPECT_EQ(session.logouts.size(), 4);
}

TEST_F(HttpProviderTest, SetupRequiredOpensSetupWithoutToast) {
    peer.on(QStringLiteral("/api/v1/x"), sealedJsonReply(Json{{"state", -1}, {"code", 1007}, {"message", "finish setup"}}));
    EXPECT_EQ(post(QStringLiteral("/x")).code(), QStringLiteral("1007"));
    // Code 1007 leads to the setup screen in place of a toast or a sign-out, though the reply has
    // a message that could be shown.
    EXPECT_EQ(session.setups, 1);
    EXPECT_TRUE(session.logouts.isEmpty());
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(HttpProviderTest, ToastsFollowTheToastRule) {
    // A success is toasted when it has a message and a key other than system.success. A failure is
    // toasted when it has a message, except under the two keys for a locked state.
    const std::vector<std::pair<Json, bool>> cases = {
        {{{"state", 1}, {"key", "system.success"}, {"message", "ok"}}, false},
        {{{"state", 1}, {"key", "shop.saved"}, {"message", "Saved"}}, true},
        {{{"state", 1}, {"message", "no key"}}, false},
        {{{"state", -1}, {"code", 1000}, {"message", "bad"}}, true},
        {{{"state", -1}, {"code", 1000}}, false},
        {{{"state", -1}, {"key", "verify.pwd_locked"}, {"message", "locked"}}, false},
        {{{"state", -1}, {"key", "account.setup_locked"}, {"message", "locked"}}, false},
    };
    for (const auto& [map, toasted] : cases) {
        SCOPED_TRACE(map.dump());
        peer.on(QStringLiteral("/api/v1/t"), sealedJsonReply(map));
        toasts.clear();
        post(QStringLiteral("/t"));
        EXPECT_EQ(toasts.size(), toasted ? 1 : 0);
        toasts.clear();
        // Silent wins over the rule: the same reply gives no toast in any of the cases.
        post(QStringLiteral("/t"), std::nullopt, true);
        EXPECT_TRUE(toasts.isEmpty());
    }
}

TEST_F(HttpProviderTest, ReplyOfAnOlderSessionGivesEmptyResult) {
    peer.on(QStringLiteral("/api/v1/switch"), [this](const peer::PeerRequest&) {
        // Raised while the server makes the answer, so the call started under one epoch and its
        // reply arrives under the next. Code 1003 would otherwise sign the new session out.
        ++session.epoch;  // the user switched accounts while the call was out
        return sealedJsonReply(Json{{"state", -1}, {"code", 1003}, {"message", "expired"}});
    });
    EXPECT_TRUE(post(QStringLiteral("/switch")).isEmptyFailure());
    EXPECT_TRUE(session.logouts.isEmpty());
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(HttpProviderTest, RotatedTokenIsAdoptedFromAnyReplyBeforeItsStatusAndBody) {
    auto withToken = [](peer::PeerReply reply, const QByteArray& token) {
        // The header is "Token" here and "token" on requests; header names are compared without
        // regard to case.
        reply.headers = {{"Token", token}};
        return reply;
    };
    auto status500 = sealedJsonReply(kSuccess);
    status500.status = 500;
    const struct {
        const char* name;
        peer::PeerReply reply;
    } cases[] = {
        {"sealed success", withToken(sealedJsonReply(kSuccess), "tok-2")},
        {"plain failure", withToken(plainReply(Json{{"state", -1}, {"message", "no"}}), "tok-3")},
        {"unreadable body", withToken(peer::PeerReply::json("garbage"), "tok-4")},
        {"status 500", withToken(status500, "tok-5")},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer.on(QStringLiteral("/api/v1/r"), c.reply);
        post(QStringLiteral("/r"), std::nullopt, true);
        // The new token is taken even from a reply with status 500 or a body that cannot be read,
        // so it has to be looked at before either is judged. Skipping it would leave the client
        // with the old token.
        EXPECT_EQ(session.tokenValue, QString::fromLatin1(c.reply.headers.first().second));
        // One re-encryption for each new token, so the count goes 1, 2, 3, 4 through the cases.
        EXPECT_EQ(session.reencrypts, ++n);
    }
    // The same token again is nothing new.
    peer.on(QStringLiteral("/api/v1/r"), withToken(sealedJsonReply(kSuccess), "tok-5"));
    post(QStringLiteral("/r"), std::nullopt, true);
    EXPECT_EQ(session.reencrypts, n);
}

TEST_F(HttpProviderTest, StaffCallIsResentOnceOnClockSkew) {
    FakeSigner signer;
    provider = makeProvider(&signer);
    const Json skew = {{"state", -1}, {"key", "sysadmin.device_clock_skew"}, {"message", "clock"},
                       {"value", {{"servertime", 1700000000000LL}}}};
    // The first request is answered with the skew error and the second with success, so success
    // for the caller needs exactly one resend.
    int calls = 0;
    peer.on(QStringLiteral("/api/v1/admin/users"), [&](const peer::PeerRequest&) {
        auto r = ++calls == 1 ? sealedJsonReply(skew) : sealedJsonReply(kSuccess);
        r.headers = {{"Date", "Wed, 16 Dec 2026 20:00:00 GMT"}};
        return r;
    });
    EXPECT_TRUE(post(QStringLiteral("/admin/users"), Json{{"page", 1}}).isSuccess());
    ASSERT_EQ(peer.requests().size(), 2);
    // The signer's counter moves from 1 to 2: the resend is signed anew and does not repeat the
    // first signature.
    EXPECT_EQ(peer.requests()[0].header("X-Admin-Sig"), "v1.1.nonce.sig");
    EXPECT_EQ(peer.requests()[1].header("X-Admin-Sig"), "v1.2.nonce.sig");
    // The server's Date header is passed to the signer, which gives it a time to correct by.
    EXPECT_EQ(signer.dates.first(), QStringLiteral("Wed, 16 Dec 2026 20:00:00 GMT"));

    // A second skew answer goes back to the caller unchanged.
    peer.clearRequests();
    peer.on(QStringLiteral("/api/v1/admin/users"), sealedJsonReply(skew));
    const Result again = post(QStringLiteral("/admin/users"), std::nullopt, true);
    EXPECT_EQ(again.key(), QStringLiteral("sysadmin.device_clock_skew"));
    // The server now answers with skew each time. Two requests, not more, show that the resend
    // does not loop.
    EXPECT_EQ(peer.requests().size(), 2);

    // Unsigned (no staff key) or not a staff path: sent once.
    signer.signs = false;
    peer.clearRequests();
    post(QStringLiteral("/admin/users"), std::nullopt, true);
    EXPECT_EQ(peer.requests().size(), 1);
    EXPECT_FALSE(peer.requests()[0].hasHeader("X-Admin-Sig"));
}

TEST_F(HttpProviderTest, MissingSessionRunsTheKeyExchange) {
    peer.on(QStringLiteral("/api/v1/k"), sealedJsonReply(kSuccess));
    // Without a token there is no usable session. The call first wipes what is left, runs one key
    // exchange, and then goes out with the token that the exchange produced.
    session.tokenValue.clear();
    EXPECT_TRUE(post(QStringLiteral("/k")).isSuccess());
    EXPECT_EQ(session.kexCalls, 1);
    EXPECT_EQ(session.wipes, 1);
    EXPECT_EQ(peer.requests().last().header("token"), "tok-kex");

    struct KexCase {
        const char* name;
        // The outcomes of successive exchanges, in order. A stale outcome is tried once more:
        // stale then success succeeds after 2 exchanges, and stale twice gives up after 2.
        QList<KexOutcome> script;
        bool kexGivesSession;
        QString silentText;  // "" means Result()
        int kexCalls;
    };
    // The recorded failure carries its own text, which ends up inside the message of the case that
    // uses it.
    const NetFailure connect{NetStage::keConnect, NetFailKind::network, QStringLiteral("ke_connect:SocketException")};
    const std::vector<KexCase> cases = {
        {"rejected", {{KeyExchangeResult::rejected, {}}}, true, "", 1},
        {"failed without record", {{KeyExchangeResult::failed, {}}}, true, "unable_connect", 1},
        {"failed with record", {{KeyExchangeResult::failed, connect}}, true,
         "unable_connect_code(code=ke_connect:SocketException)", 1},
        {"local error", {{KeyExchangeResult::localError, {}}}, true, "local_component_error(code=prep)", 1},
        {"success without a session", {{KeyExchangeResult::success, {}}}, false, "unable_connect", 1},
        {"stale twice", {{KeyExchangeResult::stale, {}}, {KeyExchangeResult::stale, {}}}, true,
         "session_changed_retry(code=ke_stale)", 2},
        {"stale then success", {{KeyExchangeResult::stale, {}}, {KeyExchangeResult::success, {}}}, true, "done", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The token is cleared in each pass, since an exchange that succeeded before would have
        // left a session and no exchange would run.
        session.tokenValue.clear();
        session.kexCalls = 0;
        session.kexScript = c.script;
        session.kexGivesSession = c.kexGivesSession;
        const Result r = post(QStringLiteral("/k"), std::nullopt, true);
        EXPECT_EQ(r.message(), c.silentText);
        EXPECT_EQ(session.kexCalls, c.kexCalls);
    }
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(HttpProviderTest, SignedInUserWithoutSessionIsSignedOut) {
    // Signed in but without a session key is a broken state. A key exchange is not tried; the user
    // is signed out and nothing is sent.
    session.loggedIn = true;
    session.key.clear();
    EXPECT_TRUE(post(QStringLiteral("/k"), std::nullopt, true).isEmptyFailure());
    EXPECT_EQ(session.logouts, (QList<std::optional<ResponseCode>>{ResponseCode::removeToken}));
    EXPECT_EQ(session.kexCalls, 0);
    // Shown although the call is silent, because the sign-out concerns the user and not just this
    // caller.
    EXPECT_EQ(toasts, QStringList{QStringLiteral("-1|login_session_invalid")});
    post(QStringLiteral("/k"), std::nullopt, true);
    EXPECT_EQ(toasts.size(), 1);  // same notice within 5 s
    EXPECT_TRUE(peer.requests().isEmpty());
}

// A client that refuses every request as a pin mismatch.
class PinRefusingClient : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override {
        // A real reply is made first, since the failure is recorded on the reply itself. The abort
        // waits for the next turn of the loop, so the transport has the reply and its signals
        // connected before it ends; with the reply as context, a deleted one is not aborted.
        QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, data);
        NetHooks::markPinFailure(reply, TlsPinException(request.url().host(), QStringLiteral("mismatch")));
        QTimer::singleShot(0, reply, &QNetworkReply::abort);
        return reply;
    }
};
class PinRefusingHooks : public NetHooks {
public:
    QNetworkAccessManager* createClient(QObject* parent) override { return new PinRefusingClient(parent); }
};

TEST_F(HttpProviderTest, PinFailureShowsThePinNoticeEvenWhenSilent) {
    PinRefusingHooks hooks;
    // Owns the client, and is declared before the provider so that it outlives it.
    QObject clientOwner;
    auto pinned = makeProvider(nullptr, hooks.createClient(&clientOwner));  // its client comes from the hooks
    peer.on(QStringLiteral("/api/v1/p"), sealedJsonReply(kSuccess));
    // The last argument asks for silence, yet the notice below is still expected: a pin failure
    // overrides it.
    EXPECT_TRUE(zk::test::await(pinned->postApi(QStringLiteral("/p"), std::nullopt, true)).isEmptyFailure());
    EXPECT_EQ(toasts, QStringList{QStringLiteral("-1|network_pin_failed")});
}

TEST_F(HttpProviderTest, RepositoryPostWrapsDataInAPacket) {
    BaseRepository repo(provider.get());
    peer.on(QStringLiteral("/api/v1/repo"), sealedJsonReply(kSuccess));
    EXPECT_TRUE(zk::test::await(repo.post(QStringLiteral("/repo"), Json{{"k", "v"}})).isSuccess());
    EXPECT_TRUE(zk::test::await(repo.post(QStringLiteral("/repo"))).isSuccess());
    EXPECT_TRUE(zk::test::await(repo.postPacket(QStringLiteral("/repo"), DataPacket(Json{{"p", 1}}))).isSuccess());
    ASSERT_EQ(peer.requests().size(), 3);
    EXPECT_EQ(FakeSealer::open(peer.requests()[0].body, FakeSession::kKey), QByteArray(R"({"k":"v"})"));
    // A repository call without data sends no body, just as a direct one does.
    EXPECT_TRUE(peer.requests()[1].body.isEmpty());
    EXPECT_EQ(FakeSealer::open(peer.requests()[2].body, FakeSession::kKey), QByteArray(R"({"p":1})"));
}

TEST(TransportRules, StatusCodesHeadersAndCodes) {
    // Status 200 gives no result here, which means that the call goes on to read the body.
    EXPECT_FALSE(httpStatusResult(200, QStringLiteral("/p")));
    EXPECT_EQ(response_code::parseCode(1003), ResponseCode::expiredToken);
    // 0 and unknown numbers such as 42 fall back to serverError, so they are never taken for a
    // success or an auth failure.
    EXPECT_EQ(response_code::parseCode(0), ResponseCode::serverError);
    EXPECT_EQ(response_code::parseCode(42), ResponseCode::serverError);
    // Text that is not wholly a number gives 0, which parseCode turns into serverError.
    EXPECT_EQ(response_code::numberOf(QStringLiteral("x1")), 0);
    for (auto c : {ResponseCode::noToken, ResponseCode::invalidToken, ResponseCode::expiredToken,
                   ResponseCode::removeToken, ResponseCode::reLogin})
        EXPECT_TRUE(response_code::isAuthFailure(c));
    for (auto c : {ResponseCode::success, ResponseCode::verifyExpired, ResponseCode::setupRequired, ResponseCode::noAuth})
        EXPECT_FALSE(response_code::isAuthFailure(c));

    // The filter compares the start of a name and ignores case. That is why "Tea" goes along with
    // "TE", while "token" stays.
    const HeaderList in = {{"Cookie", "a"}, {"Proxy-Authorization", "b"}, {"Sec-Fetch", "c"}, {"token", "t"},
                           {"Content-Length", "1"}, {"X-Custom", "x"}, {"TE", "y"}, {"Tea", "z"}};
    const HeaderList out = SafeHeaderUtil::filter(in);
    EXPECT_EQ(out, (HeaderList{{"token", "t"}, {"X-Custom", "x"}}));  // "Tea" begins with "te"
}

}  // namespace http_provider_test_detail

}  // namespace zk::test
