// The product submission review against the test server's product moderation:
// approve waits for the load, then for every picture, and is free once each
// has been painted; a failed picture blocks it until it loads; the changed
// fields carry their badges; the submitter's own submission keeps approve
// blocked; a gone product reloads the instance after a retry or a failed
// decision, never on its first load; a closed instance loads nothing.
#include "features/staff/shop_moderation/ui/shop_product_review_view.h"

#include "features/staff/shop_moderation/shop_product_review_controller.h"

#include "peer/admin_peer.h"
#include "peer/shop_peer.h"
#include "peer/shop_product_mod_peer.h"
#include "services/flow/engine/flow_registries.h"
#include "support/test_util.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_product_review_view_test_detail {

const QString kStaff = QStringLiteral("100000000000000021");

class LocalApi : public ShopProductAdminApi {
public:
    explicit LocalApi(peer::ShopProductModPeer* moderation) : ShopProductAdminApi(nullptr), m_moderation(moderation) {}
    QCoro::Task<Result> post(QString path, std::optional<Json> data, bool, QList<QByteArray>) override {
        co_return Result::fromMap(m_moderation->answer(path, data.value_or(Json::object()), kStaff).map);
    }

private:
    peer::ShopProductModPeer* m_moderation;
};

// The instance page as the view sees it.
class Host : public FlowDetailHost {
public:
    QCoro::Task<> load() override {
        ++loads;
        co_return;
    }
    void setApproveGate(std::optional<FlowApproveGate> g) override {
        gate = std::move(g);
        ++gates;
    }
    void watchActFailures(QObject*, std::function<void(const QString&)> fn) override { failed = std::move(fn); }
    QString key() const { return gate ? gate->key : QString(); }

    int loads = 0;
    int gates = 0;
    std::optional<FlowApproveGate> gate;
    std::function<void(const QString&)> failed;
};

class ShopProductReviewViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        staff.setStaff(kStaff, {});
        moderation.seedDemo(kStaff);
        api = std::make_shared<LocalApi>(&moderation);
        first = market.products()[0];
        second = market.products()[1];
    }
    std::unique_ptr<ShopProductReviewView> open(const peer::ShopPeer::Product& p, qint64 rev, bool running = true) {
        ShopProductReviewDeps deps{{p.merchantid, p.productid, rev}, running, api};
        auto view = std::make_unique<ShopProductReviewView>(new ShopProductReviewController(std::move(deps), host), ShopMediaPorts{});
        view->show();
        return view;
    }
    template <typename T = QWidget>
    static T* child(QWidget* root, const QString& name) {
        return root->findChild<T*>(name);
    }

    peer::ShopPeer market;
    peer::AdminPeer staff;
    peer::ShopProductModPeer moderation{&market, &staff, nullptr, [] { return qint64(1'800'000'000'000); }};
    std::shared_ptr<LocalApi> api;
    peer::ShopPeer::Product first, second;
    Host host;
};

TEST_F(ShopProductReviewViewTest, ApproveWaitsForEveryPictureAndTheChangesAreMarked) {
    auto view = open(first, 2);
    ASSERT_TRUE(spinUntil([&] { return view->controller()->submitted().has_value() && host.key() == "shopadm_review_media_loading"; }));
    EXPECT_FALSE(host.gate->warn);
    ASSERT_TRUE(view->controller()->live().has_value());
    EXPECT_EQ(view->controller()->live()->rev(), 1);
    EXPECT_NE(child(view.get(), "shopadm_review_changed_title"), nullptr);
    EXPECT_NE(child(view.get(), "shopadm_review_changed_desc"), nullptr);
    EXPECT_EQ(child(view.get(), "shopadm_review_changed_price"), nullptr);  // unchanged
    EXPECT_NE(child(view.get(), "shopadm_review_media_changed"), nullptr);
    EXPECT_EQ(child(view.get(), "shopadm_review_first"), nullptr);
    EXPECT_NE(child(view.get(), "shopadm_review_was_title"), nullptr);
    EXPECT_EQ(child(view.get(), "shopadm_review_was_price"), nullptr);
    EXPECT_EQ(child<QLabel>(view.get(), "shopadm_review_v_title")->text(), first.title.en + " (gift box)");

    const QStringList keys = shopReviewMediaKeys(*view->controller()->submitted());
    ASSERT_GE(keys.size(), 3);
    for (int j = 0; j < keys.size(); ++j) EXPECT_NE(child(view.get(), "shopadm_review_media_" + QString::number(j)), nullptr);
    view->controller()->onMedia(keys[0], false);
    ASSERT_TRUE(spinUntil([&] { return host.key() == "shopadm_review_media_blocked"; }));
    EXPECT_TRUE(host.gate->warn);
    for (const QString& k : keys) view->controller()->onMedia(k, true);
    ASSERT_TRUE(spinUntil([&] { return !host.gate.has_value(); }));
    EXPECT_TRUE(view->controller()->pending().isEmpty() && view->controller()->failedMedia().isEmpty());
}

TEST_F(ShopProductReviewViewTest, ASubmissionWithoutALiveRevisionComparesWithNothing) {
    auto view = open(first, 1);  // the live revision itself
    ASSERT_TRUE(spinUntil([&] { return view->controller()->submitted().has_value(); }));
    EXPECT_FALSE(view->controller()->live().has_value());
    EXPECT_NE(child(view.get(), "shopadm_review_first"), nullptr);
    EXPECT_EQ(view->findChildren<QWidget*>(QRegularExpression("^shopadm_review_changed_")).size(), 0);
    EXPECT_EQ(child(view.get(), "shopadm_review_media_changed"), nullptr);
}

TEST_F(ShopProductReviewViewTest, OwnSubmissionsStayBlockedAndAGoneProductReloadsTheInstanceOnlyWhenAsked) {
    auto own = open(second, 2);  // filed by the reviewer
    ASSERT_TRUE(spinUntil([&] { return own->controller()->selfReview() && host.key() == "shopadm_review_self_gate"; }));
    EXPECT_TRUE(host.gate->warn);
    EXPECT_NE(child(own.get(), "shopadm_review_error"), nullptr);
    EXPECT_EQ(host.loads, 0);
    own.reset();

    // The page builds a new review on every reload: a first load that finds the
    // product gone stays on its failure, and only the retry reloads the instance.
    moderation.drop(first.merchantid, first.productid);
    auto gone = open(first, 2);
    ASSERT_TRUE(spinUntil([&] { return child(gone.get(), "shopadm_review_retry") != nullptr; }));
    EXPECT_FALSE(gone->controller()->submitted().has_value());
    EXPECT_EQ(host.loads, 0);
    ASSERT_TRUE(spinUntil([&] { return host.key() == "shopadm_review_wait"; }));  // no approving from here
    child<QAbstractButton>(gone.get(), "shopadm_review_retry")->click();
    ASSERT_TRUE(spinUntil([&] { return host.loads == 1; }));

    // The engine's failure keys of this type load the review again.
    const int asked = moderation.bodies.value(QStringLiteral("/admin/shop/product/detail")).size();
    ASSERT_TRUE(host.failed);
    host.failed(QStringLiteral("flow.other"));
    host.failed(QStringLiteral("shop.review_self"));
    ASSERT_TRUE(spinUntil([&] { return moderation.bodies.value(QStringLiteral("/admin/shop/product/detail")).size() == asked + 1; }));
}

TEST_F(ShopProductReviewViewTest, AClosedInstanceLoadsNothing) {
    auto view = open(first, 2, false);
    QCoreApplication::processEvents();
    EXPECT_NE(child(view.get(), "shopadm_review_closed"), nullptr);
    EXPECT_TRUE(moderation.bodies.isEmpty());

    // A running one that stops keeps nothing.
    auto running = open(first, 2);
    ASSERT_TRUE(spinUntil([&] { return running->controller()->submitted().has_value(); }));
    running->controller()->setStopped();
    EXPECT_FALSE(running->controller()->submitted().has_value());
    EXPECT_NE(child(running.get(), "shopadm_review_closed"), nullptr);
}

}  // namespace shop_product_review_view_test_detail

}  // namespace zk::test
