// The repair alone: a damaged store loses only what cannot be read, and a
// repair whose owner goes while the store works stops at that call.
#include "services/wallet/ext/ext_send_fixture.h"
#include "services/wallet/ext/ext_send_repair.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace zk {
namespace ext_send_repair_test {

class ExtSendRepairTest : public test::ExtSendFixture {};

// The box with every call held until the test lets it go, so a flow can go
// while it waits for its store.
class HeldBox : public ExtPendingBox {
public:
    explicit HeldBox(ExtPendingBox* inner) : m_inner(inner) {}
    bool holding = false;
    int calls = 0;  // calls begun while holding
    int waiting = 0;
    int passed = 0;  // held calls let go
    void release() { Q_EMIT m_gate->done(); }
    QCoro::Task<> locked(QString sn, std::function<void(ExtPendingIo&)> body) override {
        if (holding) {
            ++calls;
            ++waiting;
            std::shared_ptr<FlightSignal> gate = m_gate;
            auto held = qCoro(gate.get(), &FlightSignal::done);
            co_await held;
            --waiting;
            ++passed;
        }
        auto inner = m_inner->locked(std::move(sn), std::move(body));
        co_await inner;
    }
    QStringList storedSns() const override { return m_inner->storedSns(); }

private:
    ExtPendingBox* m_inner;
    std::shared_ptr<FlightSignal> m_gate = std::make_shared<FlightSignal>();
};

TEST_F(ExtSendRepairTest, ARepairStopsWhenItsOwnerGoesWhileTheStoreWorks) {
    HeldBox held(box.get());
    boxOverride = &held;
    service = makeService();
    test::await(service->onAccountActive(kSn));
    QDir().mkpath(box->folder());
    const QString doc = box->folder() + QLatin1Char('/') + kSn + QStringLiteral(".json");
    const auto write = [&](const QByteArray& text) {
        QFile f(doc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // Runs a repair; with goAt > 0 its owner goes while the store's goAt-th call waits.
    // Answers the store calls made in all.
    const auto repair = [&](int goAt) {
        held.holding = true;
        held.calls = 0;
        views.clear();
        auto record = makeRecord();
        auto part = std::make_unique<ExtSendRepair>(*record);
        QCoro::Task<> task = part->recoverCorrupt();
        while (!task.isReady()) {
            if (!test::spinUntil([&] { return held.waiting > 0 || task.isReady(); })) break;
            if (task.isReady()) break;
            if (held.calls == goAt) {
                part.reset();
                record.reset();
            }
            const int passed = held.passed;
            held.release();
            EXPECT_TRUE(test::spinUntil([&] { return held.passed > passed; }));
        }
        EXPECT_TRUE(task.isReady());
        held.holding = false;
        return held.calls;
    };
    struct Case {
        const char* damage;
        QByteArray doc;
    } cases[] = {
        {"the whole section", "[1]"},
        {"one record", R"({"v":1,"pending":{"k|e|x":{"key":"other"}}})"},
        {"the tombstones", R"({"v":1,"pending":{},"tombs":[{"seq":0}]})"},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(write(c.doc));
        const int all = repair(0);
        ASSERT_GE(all, 3) << c.damage;
        ASSERT_FALSE(views.isEmpty()) << c.damage;
        EXPECT_EQ(views.last().kind, ExtSendView::Kind::idle) << c.damage << ": repaired";
        EXPECT_TRUE(test::await(service->pendingStore(kSn).pending()).isEmpty()) << c.damage;
        for (int goAt = 1; goAt < all; ++goAt) {
            ASSERT_NO_FATAL_FAILURE(write(c.doc));
            EXPECT_EQ(repair(goAt), goAt) << c.damage << ": the owner went at call " << goAt;
            EXPECT_TRUE(views.isEmpty()) << c.damage << ": nothing is shown for a gone owner";
        }
    }
}

}  // namespace ext_send_repair_test
}  // namespace zk
