// The author page, the follow lists and my articles through the app's own
// composition root against the test peer: an author opened from the news
// pages is followed and then listed among the follows, opening the same author
// again returns to the page already open, and my articles show the peer's
// review states.
#include "core/registry.h"
#include "features/content/news/news_author_controller.h"
#include "features/content/news/news_follow_controller.h"
#include "features/content/news/news_mine_controller.h"
#include "features/content/news/news_open.h"
#include "features/content/news/ui/news_row_list.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "themes/themes.h"

#include <QPushButton>
#include <QTest>

namespace zk::test {
namespace news_author_wiring_test {

class NewsAuthorWiringTest : public ComposedAppTest {
protected:
    // The peer knows the signed-in account, whose follows and articles it keeps.
    void installPeer() override { kex.setSessionSn(QStringLiteral("1001")); }
    // Both skins, once the pictures a paint asked for came.
    void shot(const QString& name, const QString& list) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        Themes& themes = find<Themes>();
        for (const bool dark : {false, true}) {
            themes.updateTheme(dark ? Skins::dark : Skins::light);
            window->resize(480, 860);
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            window->repaint();
            if (auto* rows = shown<NewsRowList>(list, 5000)) {
                ASSERT_TRUE(spinUntil([&] { return !rows->picturesPending(); }, 15000));
            }
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            window->grab().save(test::shotPath(QStringLiteral("%1-%2").arg(name, dark ? "dark" : "light")));
        }
        themes.updateTheme(Skins::light);
    }
    // Taps the middle of a row of a list, or its action at the end.
    void tap(NewsRowList* list, int row, bool action) {
        ASSERT_GE(row, 0);
        const QRect r = action ? list->actionRect(row) : list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
};

TEST_F(NewsAuthorWiringTest, AnAuthorFollowedIsListedAndMyArticlesShowTheirStates) {
    peer::NewsPeer& news = freshAccount.newsPeer();
    news.servePictures(peer);
    composeSignedInWithRoles(QStringLiteral("1001"), {});
    if (HasFatalFailure()) return;
    const peer::NewsPeer::Author writer = news.authors[4];  // not followed by a new account
    NewsAuthor author;
    author.sn = writer.sn;
    author.name = writer.name;
    openNewsAuthor(author);
    QPushButton* follow = shown<QPushButton>(QStringLiteral("news_author_follow"), 30000);
    ASSERT_NE(follow, nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("news_author_header")), nullptr);
    auto* articles = shown<NewsRowList>(QStringLiteral("news_author_list"));
    ASSERT_NE(articles, nullptr);
    ASSERT_TRUE(spinUntil([&] { return articles->rows().size() > 1; }, 30000));
    EXPECT_EQ(follow->text(), zk::tr(QStringLiteral("news_follow")));
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("news-author"), QStringLiteral("news_author_list")));

    follow = shown<QPushButton>(QStringLiteral("news_author_follow"));  // the header is built anew on changes
    ASSERT_NE(follow, nullptr);
    follow->click();
    ASSERT_TRUE(spinUntil([&] { return news.followsOf(QStringLiteral("1001")).contains(writer.key()); }, 30000));
    ASSERT_TRUE(spinUntil(
        [&] {
            auto* b = shown<QPushButton>(QStringLiteral("news_author_follow"), 100);
            return b && b->text() == zk::tr(QStringLiteral("news_followed"));
        },
        30000));

    // The same author again is the page already open, not a second one.
    const int depth = rootRouter()->depth();
    openNewsAuthor(author);
    EXPECT_EQ(rootRouter()->depth(), depth);

    openRoute(RouteId::newsFollow);
    auto* follows = shown<NewsRowList>(QStringLiteral("news_follow_authors"), 30000);
    ASSERT_NE(follows, nullptr);
    const QString row = QStringLiteral("news_follow_author_") + writer.key();
    ASSERT_TRUE(spinUntil([&] { return follows->rowOfKey(row) >= 0; }, 30000));
    EXPECT_EQ(follows->rows().size(), 4);  // the two a new account follows, this one and the footer
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("news-follow"), QStringLiteral("news_follow_authors")));
    auto* page = Registry::instance().tryFind<NewsFollowController>();
    ASSERT_NE(page, nullptr);
    page = Registry::instance().tryFind<NewsFollowController>();
    page->select(1);
    ASSERT_TRUE(spinUntil(
        [&] {
            auto* liked = shown<NewsRowList>(QStringLiteral("news_follow_liked"), 100);
            return liked && liked->rows().size() == 3;
        },
        30000));
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("news-follow-liked"), QStringLiteral("news_follow_liked")));
    page->select(2);
    ASSERT_TRUE(spinUntil(
        [&] {
            auto* ranted = shown<NewsRowList>(QStringLiteral("news_follow_ranted"), 100);
            return ranted && ranted->rows().size() == 2 && !ranted->rows()[0].note.isEmpty();
        },
        30000));
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("news-follow-ranted"), QStringLiteral("news_follow_ranted")));

    // Unfollowing from the list: the row goes.
    page->select(0);
    follows = shown<NewsRowList>(QStringLiteral("news_follow_authors"), 30000);
    ASSERT_NE(follows, nullptr);
    ASSERT_TRUE(spinUntil([&] { return follows->isVisible(); }, 30000));
    ASSERT_NO_FATAL_FAILURE(tap(follows, follows->rowOfKey(row), true));
    ASSERT_TRUE(spinUntil([&] { return !news.followsOf(QStringLiteral("1001")).contains(writer.key()); }, 30000));
    EXPECT_LT(follows->rowOfKey(row), 0);

    openRoute(RouteId::newsMine);
    auto* mine = shown<NewsRowList>(QStringLiteral("news_mine_list"), 30000);
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(spinUntil([&] { return mine->rows().size() == 4; }, 30000));
    QSet<qint64> states;
    for (const NewsRow& r : mine->rows()) states.insert(r.card.state);
    EXPECT_EQ(states, (QSet<qint64>{1, 2, 3, 4}));
    ASSERT_NE(shown<QWidget>(QStringLiteral("news_score_card")), nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("news-mine"), QStringLiteral("news_mine_list")));
    mine = shown<NewsRowList>(QStringLiteral("news_mine_list"));
    auto* rejected = shown<QPushButton>(QStringLiteral("news_mine_filter_3"));
    ASSERT_NE(rejected, nullptr);
    rejected->click();
    ASSERT_TRUE(spinUntil([&] { return mine->rows().size() == 1 && mine->rows()[0].card.state == 3; }, 30000));
}

}  // namespace news_author_wiring_test
}  // namespace zk::test
