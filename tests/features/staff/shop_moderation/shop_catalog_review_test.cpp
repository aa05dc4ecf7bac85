// The catalogue submission review: which entry a flow names, and the approve
// gate it hands the flow page as the entry and its pictures come in, on a
// refusal for the submitter's own entry, and for an entry that is gone (the
// flow page reloads after a retry or a failed decision, never on a first load).
#include "features/staff/shop_moderation/shop_catalog_review_controller.h"

#include "peer/test_peer.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"
#include "support/test_util.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_catalog_review_test_detail {

class FakeHost : public FlowDetailHost {
public:
    QCoro::Task<> load() override {
        ++loads;
        co_return;
    }
    void setApproveGate(std::optional<FlowApproveGate> gate) override { gates.append(gate); }
    void watchActFailures(QObject*, std::function<void(const QString&)> fn) override { failed = std::move(fn); }

    int loads = 0;
    QList<std::optional<FlowApproveGate>> gates;
    std::function<void(const QString&)> failed;
    QString lastKey() const { return gates.isEmpty() || !gates.last() ? QString() : gates.last()->key; }
};

Json entry(int pictures, bool moving) {
    Json media = Json::array();
    for (int i = 0; i < pictures; ++i) media.push_back(Json{{"k", "cat/77/" + std::to_string(i) + ".jpg"}});
    return Json{{"catalogid", "77"}, {"ver", 3}, {"media_moving", moving},
                {"doc", Json{{"title", Json{{"en", "Teh tarik powder"}}}, {"media", media}}}};
}

struct Reader {
    Json reply;
    QString refusal;  // a server key that refuses the read
    int reads = 0;
    ShopCatalogReviewController::Read fn() {
        return [this](QString) -> QCoro::Task<AdminCatalogDetail> {
            ++reads;
            if (!refusal.isEmpty()) throw ShopAdminError(
                    Result::fromMap(peer::SealedReply::failure(ResponseCode::customError, refusal, QStringLiteral("refused")).map));
            co_return AdminCatalogDetail::fromJson(reply);
        };
    }
};

// Lets the frame end so that the gates handed over after it arrive.
void frame() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

TEST(ShopCatalogReviewRef, TheFormsIdFirstThenTheSubject) {
    struct Case {
        const char* name;
        Json form;
        const char* subject;
        ShopCatalogReviewRef expected;
    };
    const Case cases[] = {
        {"the form's own id and version", Json{{"catalogid", "12"}, {"ver", "4"}}, "catalog:77:3", {QStringLiteral("12"), 4}},
        {"a ref map wins over the form", Json{{"catalogid", "1"}, {"ref", Json{{"catalogid", 13}, {"ver", 2}}}}, "", {QStringLiteral("13"), 2}},
        {"a ref id of 0 falls back to the subject", Json{{"ref", Json{{"catalogid", "0"}}}}, "catalog:77:3", {QStringLiteral("77"), 3}},
        {"a version that is no number", Json{{"catalogid", "12"}, {"ver", "x"}}, "", {QStringLiteral("12"), 0}},
        {"the subject alone", Json::object(), "catalog:77:3", {QStringLiteral("77"), 3}},
        {"a subject of two parts", Json::object(), "catalog:77", {}},
        {"another kind of subject", Json::object(), "product:77:3", {}},
        {"a subject version that is no number", Json::object(), "catalog:77:v3", {QStringLiteral("77"), 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shopCatalogReviewRef(c.form, QString::fromLatin1(c.subject)), c.expected) << c.name;
    EXPECT_TRUE(shopCatalogRejectLabel(9).has_value());
    EXPECT_FALSE(shopCatalogRejectLabel(5).has_value());
}

TEST(ShopCatalogReview, ApprovalWaitsForEveryPictureAndAFailedOneBlocksItUntilItShows) {
    FakeHost host;
    Reader read{entry(3, false), {}, 0};
    ShopCatalogReviewController review({QStringLiteral("77"), 3}, true, &host, read.fn());
    review.start();
    frame();
    ASSERT_TRUE(review.detail().has_value());
    EXPECT_EQ(host.lastKey(), QStringLiteral("shoplib_review_media_loading"));
    review.onMedia(QStringLiteral("cat/77/0.jpg"), true);
    review.onMedia(QStringLiteral("cat/77/1.jpg"), false);
    frame();
    EXPECT_EQ(host.lastKey(), QStringLiteral("shoplib_review_media_blocked"));
    review.onMedia(QStringLiteral("cat/77/2.jpg"), true);
    frame();
    EXPECT_EQ(host.lastKey(), QStringLiteral("shoplib_review_media_blocked"));
    review.onMedia(QStringLiteral("cat/77/1.jpg"), true);  // the picture's own retry
    frame();
    ASSERT_FALSE(host.gates.isEmpty());
    EXPECT_FALSE(host.gates.last().has_value());

    // No pictures: approval at once, unless the server is still moving them.
    for (const bool moving : {false, true}) {
        FakeHost other;
        Reader bare{entry(0, moving), {}, 0};
        ShopCatalogReviewController r({QStringLiteral("77"), 0}, true, &other, bare.fn());
        r.start();
        frame();
        ASSERT_FALSE(other.gates.isEmpty());
        EXPECT_EQ(other.lastKey(), moving ? QStringLiteral("shoplib_review_media_blocked") : QString()) << moving;
    }
}

TEST(ShopCatalogReview, RefusalsKeepApprovalBlockedAndAGoneEntryReloadsTheFlow) {
    FakeHost host;
    Reader read{entry(0, false), QStringLiteral("shop.review_self"), 0};
    ShopCatalogReviewController review({QStringLiteral("77"), 3}, true, &host, read.fn());
    review.start();
    frame();
    EXPECT_TRUE(review.selfReview());
    EXPECT_EQ(host.lastKey(), QStringLiteral("shoplib_review_self_gate"));
    EXPECT_FALSE(review.errorText().isEmpty());
    EXPECT_EQ(host.loads, 0);

    // A failed approval names the gone entry: the view reads again, and the flow page too.
    read.refusal = QStringLiteral("shop.catalog_not_found");
    ASSERT_TRUE(host.failed);
    host.failed(QStringLiteral("shop.catalog_not_found"));
    frame();
    EXPECT_EQ(read.reads, 2);
    EXPECT_EQ(host.loads, 1);
    EXPECT_EQ(host.lastKey(), QStringLiteral("shoplib_review_wait"));
    host.failed(QStringLiteral("flow.other"));  // keys it did not register change nothing
    frame();
    EXPECT_EQ(read.reads, 2);

    // A closed flow never reads, not even on a failed act.
    FakeHost closedHost;
    ShopCatalogReviewController closed({QStringLiteral("77"), 3}, false, &closedHost, read.fn());
    closed.start();
    closedHost.failed(QStringLiteral("shop.catalog_not_found"));
    frame();
    EXPECT_EQ(read.reads, 2);
    EXPECT_TRUE(closedHost.gates.isEmpty());

    // A flow that names no entry fails without asking.
    FakeHost unnamedHost;
    ShopCatalogReviewController unnamed({}, true, &unnamedHost, read.fn());
    unnamed.start();
    frame();
    EXPECT_EQ(read.reads, 2);
    EXPECT_FALSE(unnamed.errorText().isEmpty());
    EXPECT_EQ(unnamedHost.lastKey(), QStringLiteral("shoplib_review_wait"));
}

TEST(ShopCatalogReview, AGoneEntrysFirstLoadReloadsNothingAndItsRetryReloadsTheFlow) {
    // The flow page builds a new review on every reload: a first load that
    // reloaded the page would go round for good.
    FakeHost host;
    Reader read{entry(0, false), QStringLiteral("shop.catalog_not_found"), 0};
    ShopCatalogReviewController review({QStringLiteral("77"), 3}, true, &host, read.fn());
    review.start();
    frame();
    EXPECT_EQ(read.reads, 1);
    EXPECT_FALSE(review.errorText().isEmpty());
    EXPECT_EQ(host.loads, 0);
    EXPECT_EQ(host.lastKey(), QStringLiteral("shoplib_review_wait"));
    review.retry();
    frame();
    EXPECT_EQ(read.reads, 2);
    EXPECT_EQ(host.loads, 1);
}

}  // namespace shop_catalog_review_test_detail

}  // namespace zk::test
