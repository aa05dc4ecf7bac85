// A store's review area built from the composed app's user content against
// the test peer: it loads through the app's sealed transport as the signed-in
// account and shows the three latest reviews with the summary; the entry to
// the full list stays hidden until its page is registered.
#include "app/startup/app_extensions.h"
#include "page_parts/content/ugc/ui/ugc_area.h"
#include "peer/ugc_peer.h"
#include "services/content/ugc/ui/ugc_review_parts.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace zk::ugc_area_wiring_test {

const QString kSn = QStringLiteral("710001");

class UgcAreaWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(kSn);
        ugc.install(peer);
        ugc.seedDemo(QStringLiteral("1001"), {}, {});
    }
    peer::UgcPeer ugc;
};

TEST_F(UgcAreaWiringTest, TheStoresAreaShowsTheThreeLatestReviewsAndTheSummary) {
    composeSignedIn(kSn);
    if (HasFatalFailure()) return;
    UgcServices& services = find<AppExtensions>().ugc;
    QList<UgcAreaData> handed;
    UgcAreaArgs args{
        17, QStringLiteral("1001"), QStringLiteral("review"), 0, {}, [&](const UgcAreaData& a) { handed << a; }};
    auto area = std::make_unique<UgcArea>(std::move(args), ugcAreaDepsOf(services), ugcAreaPartsOf(services, nullptr));
    area->resize(420, 1600);
    area->show();
    ASSERT_TRUE(test::spinUntil([&] { return area->rows().size() == 3; }, 30000));
    ASSERT_EQ(handed.size(), 1);
    ASSERT_TRUE(handed[0].rating);
    auto* summary = area->findChild<UgcRatingSummary*>(QStringLiteral("ugc-rating"));
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->rating().n, 6);
    // Newest first, as the peer keeps them.
    qint64 last = std::numeric_limits<qint64>::max();
    for (QWidget* row : area->rows()) {
        auto* tile = qobject_cast<UgcReviewTile*>(row);
        ASSERT_NE(tile, nullptr);
        EXPECT_LE(tile->painter().post().createMs, last);
        last = tile->painter().post().createMs;
    }
    EXPECT_EQ(ugc.posted(QStringLiteral("/ugc/list")), 1);
    EXPECT_EQ(area->findChild<QPushButton*>(QStringLiteral("ugc-area-all-review")) != nullptr,
              static_cast<bool>(services.areaOpeners.list));
}

}  // namespace zk::ugc_area_wiring_test
