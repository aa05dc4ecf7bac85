// The article page through the app's own composition root against the test
// peer: a feed card opens its article, a like reaches the server and the
// page's counts, and the report sheet, the gallery and the staff entries open
// from the page. Pictures in the light and the dark skin (ZK_TEST_SHOTS,
// docs/screens/news).
#include "core/registry.h"
#include "core/text/time_format.h"
#include "features/news/news_feed_controller.h"
#include "page_parts/ugc/ugc_area_controller.h"
#include "page_parts/ugc/ui/ugc_area.h"
#include "peer/ugc_peer.h"
#include "services/news/ui/news_image.h"
#include "support/composed_app_test.h"
#include "themes/themes.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

namespace zk::test {
namespace news_detail_wiring_test {

class NewsDetailWiringTest : public ComposedAppTest {
protected:
    void installPeer() override { ugc.install(peer); }
    void shoot(const QString& name) {
        QCoreApplication::processEvents();
        for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) card->hide();
        window->repaint();
        window->grab().save(test::shotPath(name));
    }
    // Every news picture on screen has come (or failed).
    void picturesIn() {
        spinUntil(
            [&] {
                for (NewsImage* image : window->findChildren<NewsImage*>())
                    if (image->isVisible() && !image->settled()) return false;
                return true;
            },
            15000);
    }
    peer::UgcPeer ugc;
    void closeSheets() {
        if (OverlayHost* host = OverlayHost::of(window)) {
            while (host->hasOverlay()) host->closeTop();
        }
        QCoreApplication::processEvents();
    }
};

TEST_F(NewsDetailWiringTest, AFeedCardOpensItsArticleAndALikeReachesTheServer) {
    peer::NewsPeer& news = freshAccount.newsPeer();
    news.servePictures(peer);
    news.staff.insert(QStringLiteral("1001"));
    // The peer knows this fixture's session without its sn: every caller is staff here.
    freshAccount.appsPeer().isStaff = [](const QString&) { return true; };
    news.staff.insert(QString());
    composeSignedInWithRoles(QStringLiteral("1001"), {});
    if (HasFatalFailure()) return;
    window->resize(480, 900);
    auto* feed = Registry::instance().tryFind<NewsFeedController>();
    ASSERT_NE(feed, nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("news_feed"), 15000), nullptr);
    ASSERT_TRUE(spinUntil([&] { return feed->items().get().size() >= 20; }, 30000));
    // The first card whose article has a picture in its body.
    NewsCard card;
    peer::NewsPeer::Article* article = nullptr;
    for (const NewsCard& c : feed->items().get()) {
        for (auto& a : news.articles) {
            if (a.newsid != c.newsid || a.blocks.size() < 2 || a.blocks[1]["t"] != "img") continue;
            card = c;
            article = &a;
        }
        if (article) break;
    }
    ASSERT_NE(article, nullptr);
    article->sourceurl = QStringLiteral("https://daily.example.com/story");
    feed->openNews(card.newsid);  // what a tap on the card runs
    auto* title = shown<QLabel>(QStringLiteral("news_detail_title"), 30000);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), card.title);
    EXPECT_NE(shown<QWidget>(QStringLiteral("news_source")), nullptr);
    // The article's comment and note areas are the user-content module's, loaded for type 1.
    QWidget* place = window->findChild<QWidget*>(QStringLiteral("news-comment"));
    ASSERT_NE(place, nullptr);
    UgcArea* comments = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (UgcArea* a : window->findChildren<UgcArea*>())
            if (a->controller().kind() == QLatin1String("comment") && a->controller().target() == card.newsid) comments = a;
        return comments != nullptr;
    }, 30000));
    EXPECT_EQ(comments->controller().type(), 1);

    auto* like = shown<QToolButton>(QStringLiteral("news_like"));
    ASSERT_NE(like, nullptr);
    const qint64 before = article->likes;
    like->click();
    // The server counts the like once.
    ASSERT_TRUE(spinUntil([&] { return article->likes == before + 1; }, 30000));
    EXPECT_EQ(news.count(QStringLiteral("/news/like")), 1);
    EXPECT_TRUE(spinUntil([&] { return like->text() == compactCount(before + 1); }));

    for (const auto& [skin, suffix] :
         {std::pair{Skins::light, QStringLiteral("light")}, std::pair{Skins::dark, QStringLiteral("dark")}}) {
        find<Themes>().updateTheme(skin);
        QCoreApplication::processEvents();
        picturesIn();
        shoot(QStringLiteral("news_detail_") + suffix);
        // The more sheet of a staff reader: report, then the staff entries.
        shown<QToolButton>(QStringLiteral("news_more"))->click();
        ASSERT_NE(shown<QWidget>(QStringLiteral("news_more_op_hide")), nullptr);
        EXPECT_NE(shown<QWidget>(QStringLiteral("news_more_report")), nullptr);
        shoot(QStringLiteral("news_staff_menu_") + suffix);
        shown<QPushButton>(QStringLiteral("news_more_report"))->click();
        ASSERT_NE(shown<QWidget>(QStringLiteral("report_sheet")), nullptr);
        shoot(QStringLiteral("news_report_sheet_") + suffix);
        closeSheets();
        auto* picture = shown<QWidget>(QStringLiteral("block-1"));
        ASSERT_NE(picture, nullptr);
        QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
        ASSERT_NE(shown<QWidget>(QStringLiteral("media_gallery")), nullptr);
        picturesIn();
        shoot(QStringLiteral("news_gallery_") + suffix);
        closeSheets();
    }
    find<Themes>().updateTheme(Skins::light);
}

}  // namespace news_detail_wiring_test
}  // namespace zk::test
