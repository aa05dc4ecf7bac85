// One picture for an option value or SKU: the call answers only once its upload
// has ended, takes an upload already done at once, and reports a failed one.
#include "features/shop/editing/shop_edit_sec_image.h"

#include "support/block_fakes.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

class ShopEditSecImageTest : public ::testing::Test {
protected:
    AppBlockSetup setup() const {
        AppBlockSetup s;
        // The four sorts and the scope are handed to the pick as they stand; the first test reads
        // merchantid 7 back from the recorded upload call.
        s.sorts = {QStringLiteral("shop_priv"), QStringLiteral("shop_priv"), QStringLiteral("shop_priv"),
                   QStringLiteral("shop_priv")};
        s.scope = {{QStringLiteral("merchantid"), QStringLiteral("7")}};
        s.allowPlain = true;
        // The limit allows nine pictures, yet the pick must still ask for a single one, which the
        // first test checks through pickOptions.
        s.maxImages = 9;
        return s;
    }
    // Starts the pick; it runs until its first wait.
    QCoro::Task<> start() {
        // Cleared first, so an answer left by an earlier start() in the same test cannot pass for
        // the new one.
        result.reset();
        auto task = shopPickOneImage(setup(), AppBlockServices{&uploads, &platform, nullptr}, [this] { ++failures; });
        result = co_await std::move(task);
    }

    FakeBlockUploads uploads;
    FakeBlockPlatform platform;
    // The outer optional tells whether the call has answered, the inner one whether it gave a
    // picture. Unset means still running; set but empty means no picture.
    std::optional<std::optional<ShopMedia>> result;
    int failures = 0;
};

TEST_F(ShopEditSecImageTest, AnswersOnlyAfterTheUploadEnds) {
    platform.picks = {{QByteArray("jpeg-a")}};
    uploads.gate.held = true;
    QCoro::Task<> run = start();
    ASSERT_TRUE(spinUntil([&] { return !uploads.calls.isEmpty(); }));
    EXPECT_FALSE(result.has_value());  // the upload is still under way
    EXPECT_FALSE(platform.pickOptions.first().multiple);
    EXPECT_TRUE(uploads.calls.first().scoped);
    EXPECT_EQ(uploads.calls.first().scope.value(QStringLiteral("merchantid")), QStringLiteral("7"));

    uploads.gate.open();
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value());
    const ShopMedia& m = **result;
    EXPECT_FALSE(m.k.isEmpty());
    EXPECT_EQ(m.t, 1);
    EXPECT_EQ(m.w, 800);
    EXPECT_EQ(m.h, 600);
    EXPECT_EQ(failures, 0);
}

TEST_F(ShopEditSecImageTest, FinishedUploadIsTakenWithoutWaitingAndNoPickIsSilent) {
    platform.picks = {{QByteArray("jpeg-b")}};
    await(start());
    ASSERT_TRUE(result && result->has_value());
    EXPECT_TRUE((*result)->k.startsWith(QStringLiteral("key-")));

    // One pick that returns no file: the call must answer with an empty inner optional and leave
    // the failure callback alone.
    platform.picks = {{}};
    await(start());
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(failures, 0);
}

TEST_F(ShopEditSecImageTest, FailedUploadSaysSoAndGivesNothing) {
    platform.picks = {{QByteArray("jpeg-c")}};
    uploads.gate.held = true;
    QCoro::Task<> run = start();
    ASSERT_TRUE(spinUntil([&] { return !uploads.calls.isEmpty(); }));
    // The names are known once the calls are recorded, so they are marked as failing while the
    // gate is still held. Opening it earlier would let the uploads succeed.
    for (const auto& c : uploads.calls) uploads.failNames.insert(c.name);
    uploads.gate.open();
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(failures, 1);
}

}  // namespace zk::test
