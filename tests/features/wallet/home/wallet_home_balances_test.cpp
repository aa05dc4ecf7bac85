// The wallet home's balances alone: one run at a time with exactly one more for
// the refreshes asked during it, a network's refusal as its error line, replies
// that are no longer current or come after close dropped, and prices and rows
// that follow what was applied.
#include "features/wallet/home/wallet_home_balances.h"

#include "core/keep_captures.h"
#include "support/block_fakes.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace wallet_home_balances_test_detail {

// Wraps the balances part in scripted callbacks that record what it asks for. A run asks for the
// balance of eth and bsc at one address; each call notes itself in the asked list, waits at the
// gate and then answers with a balance or, for a refused network, an error. Holding the gate
// before a refresh keeps that run open, so a test can ask again or close in the middle and open
// the gate afterwards. Requests for one more run are counted and not carried out.
struct Fake {
    StepGate gate;
    QStringList asked;  // "network/address" per balance call
    QStringList refused;
    QList<QStringList> fiats;
    int again = 0;
    std::unique_ptr<WalletHomeBalances> part;

    Fake() {
        WalletHomeBalancesDeps deps;
        // The captures of a coroutine lambda live in the closure and not in the coroutine frame.
        // This one reads its capture again after waiting at the gate, so the closure has to live
        // until the reply is built.
        deps.balance = keepCaptures([this](QString network, WalletNet, QString address) -> QCoro::Task<Reply<QList<WalletBalance>>> {
            asked << network + QLatin1Char('/') + address;
            co_await gate.pass();
            Reply<QList<WalletBalance>> reply;
            if (refused.contains(network)) {
                reply.result = Result::fromError(QStringLiteral("no node"));
            } else {
                reply.result = Result::fromSuccess(QString());
                // The amount is the number of calls recorded by the time the gate lets this one
                // through. When both networks are waiting, the list holds two entries and eth gets
                // "2".
                reply.value = QList<WalletBalance>{WalletBalance{{}, QString::number(asked.size()), std::nullopt}};
            }
            co_return reply;
        });
        // Nothing is awaited in this body, so it uses its capture before the call returns and
        // needs no help to keep it alive.
        deps.prices = [this](QStringList list) -> QCoro::Task<Reply<WalletPrices>> {
            fiats << list;
            Reply<WalletPrices> reply;
            reply.result = Result::fromSuccess(QString());
            reply.value = WalletPrices{};
            co_return reply;
        };
        deps.message = [](const Result& r) { return QStringLiteral("failed: ") + r.message(); };
        deps.again = [this] { ++again; };
        part = std::make_unique<WalletHomeBalances>(std::move(deps));
    }
    static WalletNetwork net(const char* key) {
        WalletNetwork n;
        n.key = QString::fromLatin1(key);
        n.family = QStringLiteral("evm");
        return n;
    }
    // By default the run stays current to its end; a test passes its own condition to make the
    // replies stale.
    WalletBalanceRun run(std::function<bool()> current = [] { return true; }) {
        WalletBalanceRun r;
        r.networks = {net("eth"), net("bsc")};
        r.address = QStringLiteral("0xabc");
        r.current = std::move(current);
        return r;
    }
};

}  // namespace wallet_home_balances_test_detail

using wallet_home_balances_test_detail::Fake;

TEST(WalletHomeBalancesTest, OneRunAtATimeAndRefreshesDuringItMakeOneMore) {
    Fake f;
    f.gate.held = true;
    f.refused = {QStringLiteral("bsc")};
    QCoro::Task<> first = f.part->refresh(f.run());
    EXPECT_TRUE(f.part->busy());
    await(f.part->refresh(f.run()));
    await(f.part->refresh(f.run()));
    // Three refreshes led to two calls: the later two returned without asking, and the first asked
    // both networks without waiting for a reply in between.
    EXPECT_EQ(f.asked, (QStringList{QStringLiteral("eth/0xabc"), QStringLiteral("bsc/0xabc")}));
    f.gate.open();
    await(std::move(first));
    EXPECT_FALSE(f.part->busy());
    EXPECT_EQ(f.again, 1) << "two asks during the run make exactly one more";
    // The refused network gets no balance entry, only its error line, and does not stop eth from
    // being applied.
    ASSERT_EQ(f.part->balances().get().keys(), QStringList{QStringLiteral("eth")});
    EXPECT_EQ(f.part->errors().get().value(QStringLiteral("bsc")), QStringLiteral("failed: no node"));
    f.part->clear();
    EXPECT_TRUE(f.part->balances().get().isEmpty());
    EXPECT_TRUE(f.part->errors().get().isEmpty());
}

TEST(WalletHomeBalancesTest, RepliesNoLongerCurrentOrAfterCloseChangeNothing) {
    struct Case {
        const char* name;
        bool current;
        bool closeMidway;
    };
    // The second case stays current, so only the close can drop its replies. The first is never
    // closed, so only the stale condition can.
    const Case cases[] = {{"another account or source by now", false, false}, {"closed during the run", true, true}};
    for (const Case& c : cases) {
        Fake f;
        f.gate.held = true;
        const bool current = c.current;
        QCoro::Task<> running = f.part->refresh(f.run([current] { return current; }));
        f.part->refresh(f.run());  // asked again during the run
        if (c.closeMidway) f.part->close();
        f.gate.open();
        await(std::move(running));
        EXPECT_TRUE(f.part->balances().get().isEmpty()) << c.name;
        EXPECT_TRUE(f.part->errors().get().isEmpty()) << c.name;
        // A stale run still owes the refresh asked during it, so one more is requested; after a
        // close none is.
        EXPECT_EQ(f.again, c.closeMidway ? 0 : 1) << c.name;
    }
}

TEST(WalletHomeBalancesTest, PricesAndRowsFollowWhatWasApplied) {
    Fake f;
    await(f.part->loadPrices(QStringLiteral("usd"), [] { return false; }));
    EXPECT_FALSE(f.part->prices().get().has_value()) << "a stale price reply";
    await(f.part->loadPrices(QString(), [] { return true; }));
    EXPECT_TRUE(f.part->prices().get().has_value());
    // The stale load did ask for usd and only its reply was dropped. An empty currency asks with
    // an empty list, not with a list holding an empty string.
    EXPECT_EQ(f.fiats, (QList<QStringList>{{QStringLiteral("usd")}, {}}));
    const QList<WalletNetwork> nets{Fake::net("eth")};
    // Rows are built once before the refresh, so the same call afterwards shows whether old rows
    // are kept by mistake.
    EXPECT_TRUE(f.part->rows(nets, QString(), true, true).totals.noBalance) << "nothing loaded yet";
    await(f.part->refresh(f.run()));
    EXPECT_FALSE(f.part->rows(nets, QString(), true, true).totals.noBalance) << "the applied balances drop the old rows";
}

}  // namespace zk::test
