// The paid claim sheet's logic: what is posted, a failed upload, a repeated
// submit without a second upload, the refusals that close it, and the
// screenshot's bytes zeroed whenever the form lets it go.
#include "features/shop/order/shop_pay_claim_form.h"

#include "services/shop/order/shop_order_failure.h"
#include "support/await.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace zk::test {

// Runs ShopPayClaimForm with submit, upload and pick replaced by lambdas that record calls and
// answer from the fixture's fields. go uploads a picked shot that has no key yet, then posts the
// reference together with the key. The claim's end arrives through onEnd, which fills ended, while
// a refusal starts as a ShopOrderFailure thrown by submit. run awaits one task and drains the
// event loop, so results can be read right after it.
class ShopPayClaimFormTest : public ::testing::Test {
protected:
    QList<std::pair<QString, QString>> posted;  // (reference, file key)
    QString refuse;                              // the next submit's failure key
    // A failed upload is played by an empty string inside the optional; the optional itself keeps
    // a value throughout.
    std::optional<QString> uploadKey = QStringLiteral("fk1");
    int uploads = 0;
    std::optional<ShopClaimShot> picked;
    std::optional<ShopPayClaimEnd> ended;

    std::unique_ptr<ShopPayClaimForm> make() {
        ShopPayClaimOps ops;
        ops.submit = [this](QString ref, QString key) -> QCoro::Task<> {
            // Recorded before the refusal is thrown, so posted counts refused submits too.
            posted.append({ref, key});
            if (!refuse.isEmpty()) throw ShopOrderFailure(refuse, {}, {});
            co_return;
        };
        ops.upload = [this](ShopClaimShot) -> QCoro::Task<std::optional<QString>> {
            ++uploads;
            co_return std::optional<QString>(uploadKey);
        };
        ops.pick = [this]() -> QCoro::Task<std::optional<ShopClaimShot>> { co_return std::optional<ShopClaimShot>(picked); };
        auto form = std::make_unique<ShopPayClaimForm>(std::move(ops));
        form->onEnd = [this](ShopPayClaimEnd e) { ended = e; };
        return form;
    }
    static void run(QCoro::Task<> t) {
        test::await(std::move(t));
        QCoreApplication::processEvents();
    }
};

TEST_F(ShopPayClaimFormTest, AClaimWithoutAnythingPostsEmptyTextsAndCloses) {
    auto form = make();
    // A reference past its 64 characters is kept as typed and not filed, never cut to its head.
    const QString longer = QStringLiteral("  ") + QString(70, QLatin1Char('7')) + QStringLiteral("  ");
    form->setReference(longer);
    EXPECT_EQ(form->reference(), longer);
    run(form->go());
    // Without the spaces there are still 70 characters, over the limit of 64, so go posts nothing.
    EXPECT_TRUE(posted.isEmpty());
    form->setReference(QStringLiteral("  TRX-991  "));
    run(form->go());
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first(), std::pair(QStringLiteral("TRX-991"), QString()));
    EXPECT_EQ(uploads, 0);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->filed);
}

TEST_F(ShopPayClaimFormTest, AFailedUploadPostsNothingAndAnUploadedShotIsNotSentTwice) {
    picked = ShopClaimShot{QByteArray("PNGDATA"), QStringLiteral("shot.png")};
    auto form = make();
    run(form->pickShot());
    ASSERT_TRUE(form->shot());
    uploadKey = QString();
    run(form->go());
    EXPECT_TRUE(form->shotFailed());
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_FALSE(form->submitting());

    uploadKey = QStringLiteral("fk9");
    refuse = QStringLiteral("shop.conflict");  // another refusal leaves the sheet open as entered
    run(form->go());
    EXPECT_FALSE(form->shotFailed());
    EXPECT_FALSE(ended);
    refuse.clear();
    run(form->go());
    // The first go failed its upload, the second uploaded and was then refused, and the third
    // reused the key fk9: two uploads and two posts.
    EXPECT_EQ(uploads, 2);
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted[0].second, QStringLiteral("fk9"));
    EXPECT_EQ(posted[1].second, QStringLiteral("fk9"));
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->filed);
}

TEST_F(ShopPayClaimFormTest, RefusalsThatEndTheClaimCloseWithTheirKey) {
    for (const char* key : {"shop.qr_changed", "shop.claim_limit", "shop.store_paused_pay"}) {
        SCOPED_TRACE(key);
        // Cleared for each key, since an end left from the previous round would satisfy the check
        // below.
        ended.reset();
        refuse = QString::fromLatin1(key);
        auto form = make();
        run(form->go());
        ASSERT_TRUE(ended);
        EXPECT_FALSE(ended->filed);
        EXPECT_EQ(ended->refusal, refuse);
    }
}

TEST_F(ShopPayClaimFormTest, ReplacingTheShotStartsItAfresh) {
    picked = ShopClaimShot{QByteArray("SECRET-BYTES"), QStringLiteral("a.jpg")};
    auto form = make();
    run(form->pickShot());
    // The form's buffer is its own: the picker's copy does not share it.
    EXPECT_NE(form->shot()->bytes.constData(), picked->bytes.constData());
    // Makes the first shot fail, so the next pick has a failure mark to clear.
    uploadKey = QString();
    run(form->go());
    ASSERT_TRUE(form->shotFailed());
    picked = ShopClaimShot{QByteArray("OTHER"), QStringLiteral("b.jpg")};
    run(form->pickShot());
    EXPECT_EQ(form->shot()->bytes, QByteArray("OTHER"));
    EXPECT_FALSE(form->shotFailed());
    // A key kept from the earlier shot would file the old picture with the claim.
    EXPECT_TRUE(form->shotKey().isEmpty());
    form->drop();
    EXPECT_FALSE(form->shot());
}

TEST_F(ShopPayClaimFormTest, WipingZeroesTheBytesInPlace) {
    QByteArray bytes("KEEP-ME-SECRET");
    const char* at = bytes.constData();
    shopWipeBytes(bytes);
    // The address must not change: a wipe that detached would zero a fresh copy and leave the old
    // buffer's bytes in memory.
    EXPECT_EQ(bytes.constData(), at);
    // The length stays at 14; only the contents become zero.
    EXPECT_EQ(bytes, QByteArray(14, '\0'));
}

TEST_F(ShopPayClaimFormTest, APickThatEndsAfterTheSheetWentIsNotShown) {
    picked = ShopClaimShot{QByteArray("LATE"), QStringLiteral("late.jpg")};
    auto form = make();
    // Dismissing first stands for a sheet closed while the picker is still open; the shot it then
    // returns is not kept.
    form->dismiss();
    run(form->pickShot());
    EXPECT_FALSE(form->shot());
}

}  // namespace zk::test
