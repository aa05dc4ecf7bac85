#include "core/keep_captures.h"
#include "features/staff/shop_ops/shop_ops_home_controller.h"
#include "support/kit_fakes.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// The home over scripted summaries: each load answers the next one (after the
// gate when it is held); opened sections and drop hooks are recorded, and the
// frame's deferred calls run when the test says so.
class ShopOpsHomeControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* key : {"orders", "qr", "bcast"}) {
            AdminShopOpsSection s;
            s.key = QString::fromLatin1(key);
            s.titleKey = s.key;
            s.build = [](QWidget*) { return nullptr; };
            s.drop = [this, key] { dropped << QString::fromLatin1(key); };
            sections.add(s);
        }
    }

    std::unique_ptr<ShopOpsHomeController> make(std::optional<QString> requested) {
        ShopOpsHomeDeps deps;
        deps.sections = &sections;
        deps.load = keepCaptures([this]() -> QCoro::Task<std::optional<AdminShopOpsHome>> {
            ++loads;
            co_await gate.pass();
            co_return summaries.isEmpty() ? std::nullopt : summaries.takeFirst();
        });
        deps.open = [this](AdminShopOpsSection s) -> QCoro::Task<> {
            opened << s.key;
            co_return;
        };
        deps.afterFrame = [this](std::function<void()> run) { frame.append(std::move(run)); };
        auto c = std::make_unique<ShopOpsHomeController>(std::move(deps), std::move(requested));
        c->onInit();
        return c;
    }
    void nextFrame() {
        const QList<std::function<void()>> runs = std::exchange(frame, {});
        for (const auto& run : runs) run();
    }
    static AdminShopOpsHome granted(QStringList keys) {
        AdminShopOpsHome h;
        for (const QString& k : keys) h.sections.insert(k);
        return h;
    }

    AdminShopOpsSections sections;
    QList<std::optional<AdminShopOpsHome>> summaries;
    test::ReplyGate gate;
    QList<std::function<void()>> frame;
    QStringList opened, dropped;
    int loads = 0;
};

TEST_F(ShopOpsHomeControllerTest, ARequestedSectionOpensOnceAfterTheFrameOrGetsItsDropHook) {
    struct Case {
        const char* name;
        std::optional<AdminShopOpsHome> summary;
        QString requested;
        QStringList opened, dropped;
    };
    const QList<Case> cases = {
        {"granted", granted({"qr"}), "qr", {"qr"}, {}},
        {"not granted", granted({"orders"}), "bcast", {}, {"bcast"}},
        {"summary failed", std::nullopt, "qr", {}, {"qr"}},
        {"denied (empty summary)", AdminShopOpsHome{}, "qr", {}, {"qr"}},
        {"unknown key", granted({"qr"}), "nope", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        dropped.clear();
        // The first answer, then the reload after the visit and a refresh.
        summaries = {c.summary, c.summary, c.summary};
        auto home = make(c.requested);
        EXPECT_TRUE(opened.isEmpty());  // never inside the load's own frame
        nextFrame();
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(dropped, c.dropped);
        home->reload();
        nextFrame();
        EXPECT_EQ(opened, c.opened);  // a refresh never opens it again
        EXPECT_EQ(dropped, c.dropped);
    }
}

TEST_F(ShopOpsHomeControllerTest, ClosingAVisitReloadsAndAReleasedHomeOpensNothing) {
    summaries = {granted({"qr"}), granted({"qr", "orders"})};
    auto home = make(std::nullopt);
    ASSERT_EQ(loads, 1);
    ASSERT_EQ(home->groups().size(), 1);
    test::await(home->open(home->groups().first().sections.first()));
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(home->groups().first().sections.size(), 2);

    // Released before the first answer: no section and no drop hook.
    gate.held = true;
    summaries = {granted({"qr"})};
    opened.clear();
    auto late = make(QStringLiteral("qr"));
    late->onClose();
    gate.release();
    nextFrame();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(dropped.isEmpty());
    EXPECT_TRUE(late->loading().get());
}

}  // namespace
}  // namespace zk
