// Personal signing with a bound external wallet through the service: the
// signature comes back as the wallet gave it; every failure is one key.
#include "core/keep_captures.h"
#include "core/uncaught_error.h"
#include "services/wallet/ext/ext_errors.h"
#include "services/wallet/ext/ext_personal_sign.h"
#include "services/wallet/ext/ext_send_fixture.h"

#include <gtest/gtest.h>

namespace zk {
namespace ext_personal_sign_test {

// Signs a fixed text through the fixture's service, with FakeDapp playing the wallet, and checks
// either the returned signature or the key of the thrown ExtSignFailure. A test sets the dapp's
// account, answer or error code before the call, because the dapp reads them when the request
// arrives. Timeouts run on the fixture's manual clock, so the five-minute case needs no real
// waiting.
class ExtPersonalSignTest : public test::ExtSendFixture {
protected:
    ExtAddress bound(int source = 1) const {
        ExtAddress a;
        a.address = kPayer;
        a.source = source;
        return a;
    }
    // The failure's key, or "" when it signed.
    QString keyOf(ExtAddress a, qint64 chain = 1) {
        // Only ExtSignFailure is turned into a key; another exception type escapes and fails the
        // test.
        try {
            test::await(extPersonalSign(service.get(), std::move(a), QStringLiteral("refund 42"), chain, time.source().oneShot));
        } catch (const ExtSignFailure& e) {
            return e.key();
        }
        return {};
    }
};

// 130 hex digits are 65 bytes, the size of an r, s, v signature (32 + 32 + 1); the 128-digit case
// below is one byte short.
const QString kSig = QStringLiteral("0x") + QString(130, QLatin1Char('a'));

TEST_F(ExtPersonalSignTest, TheWalletsSignatureComesBackForTheHexOfTheText) {
    dapp.answer = Json(kSig.toStdString());
    const QString sig = test::await(extPersonalSign(service.get(), bound(), QStringLiteral("refund 42"), 0, time.source().oneShot));
    EXPECT_EQ(sig, kSig);
    ASSERT_EQ(dapp.requests.size(), 1);
    EXPECT_EQ(dapp.requests[0].first, QStringLiteral("personal_sign"));
    // personal_sign takes the message first and the address second; "refund 42" goes out as
    // 0x726566756e64203432.
    EXPECT_EQ(dapp.requests[0].second,
              Json::array({"0x" + QByteArray("refund 42").toHex().toStdString(), kPayer.toStdString()}));
}

TEST_F(ExtPersonalSignTest, EveryFailureIsOneKey) {
    struct Case {
        const char* name;
        std::function<void(test::FakeDapp&)> setUp;
        int source;
        QString key;
    };
    const QList<Case> cases = {
        {"injected wallet", [](test::FakeDapp&) {}, 2, QStringLiteral("wallet_ext_injected_gone")},
        {"no session holds it", [](test::FakeDapp& d) { d.address = kTo; }, 1, QStringLiteral("wallet_ext_session_gone")},
        {"64-byte signature", [](test::FakeDapp& d) { d.answer = Json("0x" + std::string(128, 'a')); }, 1,
         QStringLiteral("wallet_ext_sign_failed")},
        {"no 0x", [](test::FakeDapp& d) { d.answer = Json(std::string(130, 'a')); }, 1,
         QStringLiteral("wallet_ext_sign_failed")},
        {"rejected in the wallet", [](test::FakeDapp& d) { d.errorCode = 4001; }, 1,
         extErrorKey(4001, ExtPhase::sign)},
    };
    for (const Case& c : cases) {
        // The cases share one dapp, so its state is put back first: an account left at kTo would
        // turn the later cases into wallet_ext_session_gone.
        dapp.address = kPayer;
        dapp.answer.reset();
        dapp.errorCode.reset();
        dapp.requests.clear();
        c.setUp(dapp);
        EXPECT_EQ(keyOf(bound(c.source)), c.key) << c.name;
        if (c.source == 2) EXPECT_TRUE(dapp.requests.isEmpty()) << "no request for an injected wallet";
    }
}

TEST_F(ExtPersonalSignTest, ASilentWalletTimesOutAtFiveMinutes) {
    std::optional<QString> key;
    // A coroutine lambda reaches its captures through the closure, not its own frame, so the
    // closure has to outlive the suspended signing.
    auto signing = keepCaptures([&]() -> QCoro::Task<> {
        try {
            auto asking = extPersonalSign(service.get(), bound(), QStringLiteral("refund 42"), 1, time.source().oneShot);
            co_await asking;
            // An empty key means signed and an unset one means still waiting, so the two can't be
            // confused below.
            key = QString();
        } catch (const ExtSignFailure& e) {
            key = e.key();
        }
    });
    runDetached(signing(), QStringLiteral("test"));
    ASSERT_TRUE(test::spinUntil([&] { return dapp.sends == 1; }));
    // 299,999 ms and then 1 ms make exactly 300,000 ms, which pins the limit from both sides; the
    // events are processed in between so that an early timeout would show.
    time.advance(299'999);
    QCoreApplication::processEvents();
    EXPECT_FALSE(key.has_value());
    time.advance(1);
    ASSERT_TRUE(test::spinUntil([&] { return key.has_value(); }));
    EXPECT_EQ(*key, QStringLiteral("wallet_ext_sign_timeout"));
}

}  // namespace ext_personal_sign_test
}  // namespace zk
