// The IM unit switch applied in order: start once, then suspend and resume.
#include "services/chat/im/im_unit_chain.h"

#include "core/async_util.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <qcoro/qcorosignal.h>

#include <stdexcept>

namespace zk {
namespace {

// Drives an ImUnitChain with fake actions that write their names to ran, so each test compares the
// order of runs with the on/off values applied. One test awaits each value before the next, one
// overlaps three, and one applies values after dispose. The actions share hold, release and
// failing, which a test sets before applying a value.
class ImUnitChainTest : public ::testing::Test {
protected:
    std::shared_ptr<ImUnitChain> make() {
        // The actions capture the fixture, and stop is recorded as "suspend".
        ImUnitChain::Actions a;
        a.start = [this] { return act(QStringLiteral("start")); };
        a.stop = [this] { return act(QStringLiteral("suspend")); };
        a.resume = [this] { return act(QStringLiteral("resume")); };
        a.log = [this](const QString& line) { logs << line; };
        return std::make_shared<ImUnitChain>(std::move(a));
    }
    // The name is recorded before any wait, so ran shows what has begun, not what has finished.
    QCoro::Task<> act(QString name) {
        ran << name;
        if (hold) co_await qCoro(&release, &FlightSignal::done);
        // Each throw uses up one entry, so a repeated step succeeds: with {"suspend"}, the first
        // suspend throws and the second passes.
        if (failing.removeOne(name)) throw std::runtime_error("no network");
    }
    // Applies each value, awaiting each (failures are the caller's to see).
    void applyAll(ImUnitChain& chain, const QList<bool>& values) {
        for (bool on : values) {
            try {
                test::await(chain.apply(on));
            } catch (const std::exception&) {
            }
        }
    }

    QStringList ran;
    QStringList failing;
    QStringList logs;
    bool hold = false;
    FlightSignal release;
};

TEST_F(ImUnitChainTest, ValuesBecomeStartSuspendAndResumeInOrder) {
    struct Case {
        const char* name;
        QList<bool> values;
        QStringList failing;
        QStringList ran;
    };
    // A failed start still counts as started: true, true gives start, then resume. A failed
    // suspend does not count as done, so a second false suspends again.
    const std::vector<Case> cases = {
        {"on", {true}, {}, {"start"}},
        {"on twice acts once", {true, true}, {}, {"start"}},
        {"off first suspends, then on starts", {false, true}, {}, {"suspend", "start"}},
        {"on, off, on", {true, false, true}, {}, {"start", "suspend", "resume"}},
        {"a failed start: the next on resumes", {true, true}, {"start"}, {"start", "resume"}},
        {"a failed suspend: off again suspends again", {true, false, false}, {"suspend"}, {"start", "suspend", "suspend"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        failing = c.failing;
        auto chain = make();
        applyAll(*chain, c.values);
        EXPECT_EQ(ran, c.ran);
    }
}

TEST_F(ImUnitChainTest, RunsWaitForTheOnesBeforeThemAndAFailureIsLoggedNotChained) {
    auto chain = make();
    hold = true;
    failing = {QStringLiteral("start")};
    QCoro::Task<> first = chain->apply(true);
    QCoro::Task<> second = chain->apply(false);
    QCoro::Task<> third = chain->apply(true);
    EXPECT_EQ(ran, QStringList{"start"});  // the others wait their turn
    // Cleared before the signal, or the suspend and resume that follow would wait for another
    // done.
    hold = false;
    Q_EMIT release.done();
    EXPECT_THROW(test::await(std::move(first)), std::runtime_error);
    test::await(std::move(second));
    test::await(std::move(third));
    EXPECT_EQ(ran, (QStringList{"start", "suspend", "resume"}));
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].contains(QStringLiteral("on"))) << logs[0].toStdString();
}

TEST_F(ImUnitChainTest, AfterDisposeNothingRuns) {
    auto chain = make();
    applyAll(*chain, {true});
    chain->dispose();
    // applyAll swallows exceptions, so only the absence of new runs is checked here.
    applyAll(*chain, {false, true});
    EXPECT_EQ(ran, QStringList{"start"});
}

}  // namespace
}  // namespace zk
