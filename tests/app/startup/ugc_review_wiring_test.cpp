// A store's review tab through the composed app against the test peer: the
// tab lists the reviews the peer seeded on store 1001 as painted rows under
// the rating and the sort and filter row, and the filter sheet's five-star
// choice reloads the list with only five-star reviews.
#include "core/uncaught_error.h"
#include "page_parts/content/ugc/ui/ugc_review_list_body.h"
#include "peer/ugc_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/row_list_view.h"

#include <QAbstractButton>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace zk::ugc_review_wiring_test {

class UgcReviewWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        ugc.install(peer);
        ugc.seedDemo(QStringLiteral("1001"), {}, {});
    }
    template <typename T>
    T* visible(const QString& name, int waitMs = 15000) {
        T* found = nullptr;
        // A probe: the caller judges a missing widget (some check that one is gone).
        if (!test::spinUntil(
            [&] {
                found = nullptr;
                for (T* w : window->findChildren<T*>(name))
                    if (w->isVisible()) found = w;
                return found != nullptr;
            },
            waitMs))
            return nullptr;
        return found;
    }
    peer::UgcPeer ugc;
};

TEST_F(UgcReviewWiringTest, TheStoresReviewTabListsThePeersReviewsAndFilters) {
    window = test::await(composeApp({}));
    ASSERT_TRUE(window);
    window->resize(420, 860);
    window->show();
    ASSERT_TRUE(openRoute(RouteId::shopStore, {{QStringLiteral("merchantid"), QStringLiteral("1001")}}));
    AppTabStrip* tabs = visible<AppTabStrip>(QStringLiteral("shop_store_tabs"));
    ASSERT_TRUE(tabs);
    tabs->tab(2)->click();

    UgcReviewListBody* body = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            body = nullptr;
            for (UgcReviewListBody* b : window->findChildren<UgcReviewListBody*>())
                if (b->isVisible()) body = b;
            return body && body->face() == QLatin1String("list") && !body->list().posts().isEmpty();
        },
        30000));
    const int seeded = int(std::count_if(ugc.posts.begin(), ugc.posts.end(), [](const peer::UgcPeer::Post& p) {
        return p.type == peer::UgcPeer::kStoreType && p.target == QLatin1String("1001") && p.root.isEmpty();
    }));
    ASSERT_GT(seeded, 0);
    EXPECT_EQ(body->list().posts().size(), seeded);
    // One painted row per review and the footer; no widget per review.
    EXPECT_EQ(body->rows()->model()->rowCount(), seeded + 1);
    EXPECT_GT(body->rows()->contentHeight(), 0);
    // The list opens at its top: the rating and the sort and filter row above the first review.
    ASSERT_TRUE(test::spinUntil([&] { return body->rows()->verticalScrollBar()->value() == 0; }, 30000));
    EXPECT_GT(body->rows()->headerHeight(), 0);
    // The page's rebuilds keep the tab: it asked once.
    EXPECT_EQ(ugc.posted(QStringLiteral("/ugc/list")), 1);
    const QPointer<UgcReviewListBody> kept(body);
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty())
        window->grab().save(test::shotPath(QStringLiteral("ugc_review_tab_app")));

    QAbstractButton* open = visible<QAbstractButton>(QStringLiteral("ugc_filter_open"));
    ASSERT_TRUE(open);
    open->click();
    QAbstractButton* five = visible<QAbstractButton>(QStringLiteral("ugc_filter_star_5"));
    ASSERT_TRUE(five);
    five->click();
    QAbstractButton* confirm = visible<QAbstractButton>(QStringLiteral("ugc_filter_confirm"));
    ASSERT_TRUE(confirm);
    confirm->click();
    ASSERT_TRUE(test::spinUntil([&] { return ugc.posted(QStringLiteral("/ugc/list")) == 2 && !body->list().loading(); },
                                30000));
    ASSERT_TRUE(kept);
    EXPECT_EQ(body->list().filter().stars, QList<int>{5});
    ASSERT_FALSE(body->list().posts().isEmpty());
    for (const UgcPost& p : body->list().posts()) EXPECT_EQ(p.stars, 5);
    EXPECT_LT(body->list().posts().size(), seeded);
}

}  // namespace zk::ugc_review_wiring_test
