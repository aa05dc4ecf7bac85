// The platform code alone on manual time: an amount code counts down and
// falls back to the static code when it expires; a replaced, cleared or
// still open code is withdrawn once; a code issued after close is withdrawn
// unseen; the reset asks first and changes nothing when declined.
#include "features/money/balance/receive/balance_receive_code.h"

#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <limits>

namespace zk::test {

namespace balance_receive_code_test_detail {

// Wraps a value in the success envelope, state 1, that the replies below share.
Json codeOk(Json value) { return Json{{"state", 1}, {"value", std::move(value)}}; }

// Answers by path and keeps a record. Its own clock nowSec is in seconds and has to follow the
// manual time, since the default exp is worked out from it.
struct CodeServer {
    qint64 nowSec = 0;
    int issued = 0;
    std::optional<qint64> exp;  // none: a minute from now
    std::optional<Json> receiveReply;  // none: a whole code
    QStringList cancelled;
    QStringList posted;
    // The arguments are taken by value because a coroutine keeps them in its frame; references
    // could dangle once it suspends.
    QCoro::Task<Result> post(QString path, Json body, bool) {
        posted << path;
        if (path == QLatin1String("/balance/code/static")) co_return Result::fromMap(codeOk(Json{{"content", "zemko://p/STATIC"}}));
        if (path == QLatin1String("/balance/code/static/reset"))
            co_return Result::fromMap(codeOk(Json{{"content", "zemko://p/RESET"}}));
        if (path == QLatin1String("/balance/code/receive")) {
            // Counted before the reply is chosen. The number names the code, so the first one is
            // AMT1 with hash h1 and the second AMT2 with h2.
            ++issued;
            if (receiveReply) co_return Result::fromMap(codeOk(*receiveReply));
            co_return Result::fromMap(codeOk(Json{{"content", toStd(QStringLiteral("zemko://p/AMT%1").arg(issued))},
                                                  {"code_hash", toStd(QStringLiteral("h%1").arg(issued))},
                                                  {"exp", exp.value_or(nowSec + 60)}}));
        }
        if (path == QLatin1String("/balance/code/cancel")) {
            cancelled << toQString(body["code_hash"].get<std::string>());
            co_return Result::fromMap(codeOk(Json::object()));
        }
        co_return Result::fromMap(Json{{"state", -1}, {"key", "bad.path"}, {"message", "bad.path"}});
    }
};

struct CodeFixture {
    ManualTime time{1'800'000'000'000};
    CodeServer server;
    QStringList toasts;
    // Read when the question is asked, not when the fixture is built, so a test may change it
    // afterwards.
    bool confirm = true;
    // The last member, so it goes first on destruction, before the time and server its callbacks
    // use.
    std::unique_ptr<BalanceReceiveCode> code;

    CodeFixture() {
        // Milliseconds to seconds: 1'800'000'000'000 becomes 1'800'000'000.
        server.nowSec = time.clock.nowMs() / 1000;
        BalanceReceiveCodeDeps d{
            BalanceApi([this](QString p, Json b, bool s) { return server.post(std::move(p), std::move(b), s); }, {}, {}),
            time.source(),
            [this](QString, QString, QString) -> QCoro::Task<bool> { co_return confirm; },
            [this](QString text, MessageType) { toasts << text; }};
        code = std::make_unique<BalanceReceiveCode>(std::move(d));
    }
    bool make() {
        BalanceAsset a = BalanceAsset::placeholder(QStringLiteral("MYR"));
        a.decimals = 2;
        return await(code->makeAmountCode(a, BigInt(500), QStringLiteral("tea")));
    }
    void advanceSec(int s) {
        time.advance(qint64(s) * 1000);
        // Brought in line after the timers have run, so a code issued after this call expires a
        // minute from the new time.
        server.nowSec = time.clock.nowMs() / 1000;
    }
};

}  // namespace balance_receive_code_test_detail

using namespace balance_receive_code_test_detail;

TEST(BalanceReceiveCodeTest, AnAmountCodeCountsDownAndFallsBackToTheStaticCode) {
    CodeFixture f;
    ASSERT_TRUE(await(f.code->loadStatic()));
    EXPECT_EQ(f.code->content(), QStringLiteral("zemko://p/STATIC"));
    ASSERT_TRUE(f.make());
    EXPECT_EQ(f.code->content(), QStringLiteral("zemko://p/AMT1"));
    // The server's exp is now plus 60, and no time has passed yet.
    EXPECT_EQ(f.code->secondsLeft().get(), 60);
    ASSERT_TRUE(f.code->amount().get());
    EXPECT_EQ(f.code->amount().get()->remark, QStringLiteral("tea"));
    // One second short of the expiry the code is still shown; the next second brings the count to
    // 0 and drops it.
    f.advanceSec(59);
    EXPECT_EQ(f.code->secondsLeft().get(), 1);
    f.advanceSec(1);
    EXPECT_FALSE(f.code->amountCode().get());
    EXPECT_FALSE(f.code->amount().get());
    EXPECT_EQ(f.code->secondsLeft().get(), 0);
    EXPECT_EQ(f.code->content(), QStringLiteral("zemko://p/STATIC"));
    EXPECT_EQ(f.toasts.size(), 1) << "the expiry is told once";
    EXPECT_TRUE(f.server.cancelled.isEmpty()) << "an expired code is not withdrawn";
}

TEST(BalanceReceiveCodeTest, EveryCodeThatIsNoLongerShownIsWithdrawnOnce) {
    // Each case starts with code h1 on show and leaves it in its own way. In the replaced case the
    // new code h2 is on show at the end, so h1 alone is withdrawn.
    struct Case {
        const char* name;
        std::function<void(CodeFixture&)> leave;
        QStringList cancelled;
    } cases[] = {
        {"replaced", [](CodeFixture& f) { f.make(); }, {QStringLiteral("h1")}},
        {"cleared", [](CodeFixture& f) { f.code->clearAmount(); }, {QStringLiteral("h1")}},
        {"open at close", [](CodeFixture& f) { f.code->close(); }, {QStringLiteral("h1")}},
    };
    for (const Case& c : cases) {
        CodeFixture f;
        ASSERT_TRUE(f.make()) << c.name;
        c.leave(f);
        // The withdrawal may finish later than the call that causes it. Waiting for at least the
        // expected count lets an extra one end the wait too and fail the comparison below.
        ASSERT_TRUE(spinUntil([&] { return f.server.cancelled.size() >= c.cancelled.size(); })) << c.name;
        EXPECT_EQ(f.server.cancelled, c.cancelled) << c.name;
    }
}

TEST(BalanceReceiveCodeTest, AReplyWithoutTheCodesTextOrHashIsRefused) {
    // Content missing, hash missing, content empty, hash null. Each exp lies 60 seconds after the
    // fixture's start, so expiry cannot be what refuses the reply.
    const Json cases[] = {
        Json{{"code_hash", "h1"}, {"exp", 1'800'000'060}},
        Json{{"content", "zemko://p/AMT1"}, {"exp", 1'800'000'060}},
        Json{{"content", ""}, {"code_hash", "h1"}, {"exp", 1'800'000'060}},
        Json{{"content", "zemko://p/AMT1"}, {"code_hash", Json()}, {"exp", 1'800'000'060}},
    };
    for (const Json& reply : cases) {
        SCOPED_TRACE(reply.dump());
        CodeFixture f;
        // Loaded first, so there is a static code for the page to keep showing after the refusal.
        ASSERT_TRUE(await(f.code->loadStatic()));
        f.server.receiveReply = reply;
        EXPECT_FALSE(f.make());
        EXPECT_FALSE(f.code->amountCode().get());
        EXPECT_EQ(f.code->content(), QStringLiteral("zemko://p/STATIC"));
    }
}

TEST(BalanceReceiveCodeTest, AnExpAtEitherEndOfTheRangeCountsWithoutWrapping) {
    // Taking the present, about 1.8 billion, from the lowest value would leave the 64-bit range,
    // so such an exp has to count as expired without a wrapped difference.
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    const struct Case {
        qint64 exp;
        bool shown;
    } cases[] = {{kMin, false}, {kMin + 1, false}, {kMax, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exp);
        CodeFixture f;
        f.server.exp = c.exp;
        // True even for an expired exp: the server did issue a code, although it is not shown.
        ASSERT_TRUE(f.make());
        EXPECT_EQ(f.code->amountCode().get().has_value(), c.shown);
        // The distance to the highest value does not fit an int, so the count stops at 2147483647.
        EXPECT_EQ(f.code->secondsLeft().get(), c.shown ? std::numeric_limits<int>::max() : 0);
        EXPECT_EQ(f.toasts.size(), c.shown ? 0 : 1) << "an expired code is told as expired";
    }
}

TEST(BalanceReceiveCodeTest, TheResetAsksFirst) {
    for (const bool confirm : {false, true}) {
        CodeFixture f;
        f.confirm = confirm;
        ASSERT_TRUE(await(f.code->loadStatic()));
        await(f.code->resetTask());
        EXPECT_EQ(f.code->content(), confirm ? QStringLiteral("zemko://p/RESET") : QStringLiteral("zemko://p/STATIC")) << confirm;
        // When declined, the reset request is not posted at all, so the server's code stays valid
        // along with the one shown.
        EXPECT_EQ(f.server.posted.contains(QStringLiteral("/balance/code/static/reset")), confirm) << confirm;
        EXPECT_FALSE(f.code->resetting().get());
    }
}

}  // namespace zk::test
