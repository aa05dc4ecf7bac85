// The bank picker's list against the test server's banks per country: the
// load, a failure and its retry, and a slow answer overtaken by a retry.
#include "features/money/balance/paymethod/pm_bank_picker_controller.h"

#include "core/keep_captures.h"
#include "core/waker.h"
#include "peer/auth_peer.h"
#include "peer/pay_method_peer.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace pm_bank_picker_test_detail {

struct Banks {
    peer::AuthPeer auth{[] { return qint64(1'720'000'000'000); }};
    peer::PayMethodPeer server{&auth, [] { return qint64(1'720'000'000); }};
    int failNext = 0;
    Waker* gate = nullptr;
    QStringList countries;

    BalanceApi api() {
        // A coroutine lambda's captures live in the closure object, not in the coroutine frame, so
        // the closure must still exist when a held reply resumes and reads its members through
        // this.
        BalanceApi::Post post = keepCaptures([this](QString path, Json body, bool) -> QCoro::Task<Result> {
            countries << toQString(body.value("country", std::string()));
            // The gate is taken out before the wait, so one request is held and the next one
            // passes straight through.
            if (Waker* g = std::exchange(gate, nullptr)) co_await g->next();
            // Read after the gate, so a failure set while a request is held hits that request when
            // it resumes.
            if (failNext > 0) {
                --failNext;
                co_return Result();
            }
            co_return Result::fromMap(server.answer(path, body, QStringLiteral("10001")).map);
        });
        return BalanceApi(post, {}, {});
    }
    static QStringList ids(const PmBankPickerController& c) {
        QStringList out;
        if (c.banks().get())
            for (const BalanceBank& b : *c.banks().get()) out << b.bankid;
        return out;
    }
};

}  // namespace pm_bank_picker_test_detail

using pm_bank_picker_test_detail::Banks;

TEST(PmBankPickerControllerTest, LoadsTheCountrysBanksAndRetriesAFailure) {
    Banks b;
    b.failNext = 1;
    PmBankPickerController c(QStringLiteral("MY"), b.api());
    await(c.load());
    EXPECT_TRUE(c.failed().get());
    EXPECT_FALSE(c.banks().get().has_value());
    await(c.load());
    EXPECT_FALSE(c.failed().get());
    EXPECT_EQ(Banks::ids(c), (QStringList{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")}));
    EXPECT_EQ(b.countries, (QStringList{QStringLiteral("MY"), QStringLiteral("MY")}));
}

TEST(PmBankPickerControllerTest, ASlowFailureOvertakenByARetryIsDropped) {
    Banks b;
    Waker slow;
    b.gate = &slow;
    PmBankPickerController c(QStringLiteral("DE"), b.api());
    c.reload();  // held at the gate
    c.reload();  // the retry answers at once
    // Checked without turning the event loop: the second reload has to finish inside its own call.
    ASSERT_EQ(Banks::ids(c), QStringList{QStringLiteral("21")});
    b.failNext = 1;  // the held first load now fails
    slow.notify();
    // The count falling to 0 shows that the held load got past its gate and took the failure.
    ASSERT_TRUE(spinUntil([&] { return b.failNext == 0; }));
    EXPECT_FALSE(c.failed().get());
    EXPECT_EQ(Banks::ids(c), QStringList{QStringLiteral("21")});
}

}  // namespace zk::test
