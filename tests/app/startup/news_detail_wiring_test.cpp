// The article page through the app's own composition root against the test
// peer: a feed card opens its article, a like reaches the server and the
// page's counts, and the report sheet, the gallery and the staff entries open
// from the page; a server video plays from its one downloaded copy; the
// owner's switch sheet; an article in another language translated; a note's
// source opens in the browser. Pictures in the light and the dark skin
// (ZK_TEST_SHOTS, docs/screens/content/news).
#include "core/registry.h"
#include "core/text/time_format.h"
#include "features/content/news/news_feed_controller.h"
#include "page_parts/content/ugc/ugc_area_controller.h"
#include "page_parts/content/ugc/ui/ugc_area.h"
#include "peer/data_peer.h"
#include "platform/pinning/test_tls_fixture.h"
#include "peer/ugc_peer.h"
#include "platform/media/media_backend.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/content/news/news_video_files.h"
#include "services/content/news/ui/news_image.h"
#include "services/content/news/ui/news_video_page.h"
#include "support/composed_app_test.h"
#include "themes/themes.h"
#include "widgets/ui/app_switch.h"
#include "widgets/video_player_port.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSslConfiguration>
#include <QToolButton>
#include <QUrl>
#include <QtTest/QTest>

#include <algorithm>

namespace zk::test {
namespace news_detail_wiring_test {

// The desktop's handler of web links while a test runs: what the app asked the browser to open.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    LinkCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~LinkCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

class NewsDetailWiringTest : public ComposedAppTest {
protected:
    void installPeer() override {
        ugc.install(peer);
        // An article's user content belongs to the account that wrote it.
        ugc.ownerOf = [this](int type, const QString& target) {
            for (const auto& a : freshAccount.newsPeer().articles)
                if (type == 1 && a.newsid == target) return a.owner;
            return QString();
        };
    }
    // Opens the article once the dashboard is up; false when its title never showed.
    bool openArticle(const QString& newsid) {
        openRoute(RouteId::newsDetail, {}, std::any(newsid));
        return shown<QLabel>(QStringLiteral("news_detail_title"), 30000) != nullptr;
    }
    void shoot(const QString& name) {
        QCoreApplication::processEvents();
        for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) card->hide();
        window->repaint();
        window->grab().save(test::shotPath(name));
    }
    // Every news picture on screen has come (or failed).
    void picturesIn() {
        ASSERT_TRUE(spinUntil(
            [&] {
                for (NewsImage* image : window->findChildren<NewsImage*>())
                    if (image->isVisible() && !image->settled()) return false;
                return true;
            },
            15000));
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
    EXPECT_TRUE(spinUntil([&] { return like->text() == compactCount(before + 1); }, 30000));

    for (const auto& [skin, suffix] :
         {std::pair{Skins::light, QStringLiteral("light")}, std::pair{Skins::dark, QStringLiteral("dark")}}) {
        find<Themes>().updateTheme(skin);
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(picturesIn());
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
        ASSERT_NO_FATAL_FAILURE(picturesIn());
        shoot(QStringLiteral("news_gallery_") + suffix);
        closeSheets();
    }
    find<Themes>().updateTheme(Skins::light);
}

TEST_F(NewsDetailWiringTest, AServerVideoDownloadsOnceAndPlaysFromTheLocalCopy) {
    // A media base is https only: the media come from a loopback TLS server
    // whose certificate the app trusts like a deployment root.
    const test::TestCert cert = test::makeTestCert();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificate(cert.cert);
    QSslConfiguration::setDefaultConfiguration(tls);
    test::TlsFileServer media(cert);
    peer::NewsPeer& news = freshAccount.newsPeer();
    for (const QString& key :
         {QStringLiteral("video/0.mp4"), QStringLiteral("video/1.mp4"), QStringLiteral("pic/0.png"),
          QStringLiteral("pic/1.png"), QStringLiteral("thumb/0.png"), QStringLiteral("thumb/1.png")})
        media.serve("/news/" + key.toLatin1(), peer::NewsPeer::mediaBytes(key),
                    key.endsWith(QStringLiteral(".mp4")) ? "video/mp4" : "image/png");
    news.mediabase = media.origin() + QStringLiteral("/news");
    composeSignedInWithRoles(QStringLiteral("1001"), {});
    if (HasFatalFailure()) return;
    window->resize(480, 900);
    const peer::NewsPeer::Article* article = nullptr;
    for (const auto& a : news.articles)
        if (a.state == 2 && !a.blocks.empty() && a.blocks.back()["t"] == "video") article = &a;
    ASSERT_NE(article, nullptr);
    const QString key = QString::fromStdString(article->blocks.back()["key"].get<std::string>());
    const QString block = QStringLiteral("block-%1").arg(article->blocks.size() - 1);
    ASSERT_TRUE(openArticle(article->newsid));
    const QString videoPath = QStringLiteral("/news/") + key;
    const QString url = news.mediabase + QLatin1Char('/') + key;
    const QString copy = find<NewsVideoFiles>().pathOf(url);
    ASSERT_FALSE(QFile::exists(copy));

    for (int opening = 0; opening < 2; ++opening) {
        auto* cover = shown<QWidget>(block, 15000);
        ASSERT_NE(cover, nullptr);
        QTest::mouseClick(cover, Qt::LeftButton, {}, cover->rect().center());
        auto* page = shown<NewsVideoPage>(QStringLiteral("news_video_page"));
        ASSERT_NE(page, nullptr);
        // The player is handed the copy once the download is in, or the page gives up.
        ASSERT_TRUE(spinUntil([&] { return page->state() != NewsVideoPage::State::starting || page->player(); }, 60000))
            << page->lastLog().toStdString();
        EXPECT_EQ(media.hits(videoPath.toLatin1()), 1) << "opening " << opening;
        ASSERT_TRUE(QFile::exists(copy));
        EXPECT_EQ(QFileInfo(copy).fileName(), NewsVideoFiles::fileNameOf(url));
        // The copy is named by its address's hash, not after the key (whose one-digit name a hash may end with).
        EXPECT_NE(QFileInfo(copy).completeBaseName(), QFileInfo(key).completeBaseName());
        EXPECT_EQ(find<NewsVideoFiles>().downloads(), 1);
        if (mediaBackend()) {
            // Where the backend runs, the clip plays.
            ASSERT_TRUE(spinUntil([&] { return page->state() != NewsVideoPage::State::starting; }, 60000));
            EXPECT_EQ(page->state(), NewsVideoPage::State::playing) << page->lastLog().toStdString();
            if (opening == 0) {
                for (const auto& [skin, suffix] : {std::pair{Skins::light, QStringLiteral("light")},
                                                   std::pair{Skins::dark, QStringLiteral("dark")}}) {
                    find<Themes>().updateTheme(skin);
                    ASSERT_TRUE(spinUntil([&] { return page->player() && page->player()->value().positionUs > 0; }, 15000));
                    shoot(QStringLiteral("news_video_playing_") + suffix);
                }
                find<Themes>().updateTheme(Skins::light);
            }
        }
        shown<QToolButton>(QStringLiteral("news_video_close"))->click();
        ASSERT_TRUE(spinUntil(
            [&] {
                for (NewsVideoPage* p : window->findChildren<NewsVideoPage*>())
                    if (p->isVisible()) return false;
                return true;
            },
            15000));
    }
}

TEST_F(NewsDetailWiringTest, TheOwnersSwitchSheetClosesCommentsAndARefusalPutsTheSwitchBack) {
    kex.setSessionSn(QStringLiteral("1001"));
    peer::NewsPeer& news = freshAccount.newsPeer();
    news.servePictures(peer);
    composeSignedInWithRoles(QStringLiteral("1001"), {});
    if (HasFatalFailure()) return;
    window->resize(480, 900);
    const auto mine = [&]() -> const peer::NewsPeer::Article* {
        for (const auto& a : news.articles)
            if (a.owner == QLatin1String("1001") && a.state == 2) return &a;
        return nullptr;
    };
    ASSERT_TRUE(spinUntil([&] { return mine() != nullptr; }, 30000));
    const QString newsid = mine()->newsid;
    ASSERT_TRUE(openArticle(newsid));
    ASSERT_NE(shown<QWidget>(QStringLiteral("news_comment_box"), 30000), nullptr);
    const auto openSheet = [&]() -> QWidget* {
        auto* more = enabled<QToolButton>(QStringLiteral("news_more"));
        if (!more) return nullptr;
        more->click();
        auto* entry = shown<QPushButton>(QStringLiteral("news_more_ugc"));
        if (!entry) return nullptr;
        entry->click();
        return shown<QWidget>(QStringLiteral("news_ugc_settings_sheet"));
    };
    QWidget* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // The kinds of the owner's switches, in their order; the note has none here.
    EXPECT_NE(shown<QWidget>(QStringLiteral("ugc-switch-comment")), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("ugc-switch-rant")), nullptr);
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("ugc-switch-note")), nullptr);
    for (const auto& [skin, suffix] :
         {std::pair{Skins::light, QStringLiteral("light")}, std::pair{Skins::dark, QStringLiteral("dark")}}) {
        find<Themes>().updateTheme(skin);
        QCoreApplication::processEvents();
        shoot(QStringLiteral("news_ugc_settings_") + suffix);
    }
    find<Themes>().updateTheme(Skins::light);

    const auto toggleOf = [&](const QString& kind) {
        QWidget* row = shown<QWidget>(QStringLiteral("ugc-switch-") + kind);
        return row ? row->findChild<AppSwitch*>() : nullptr;
    };
    const QString area = QStringLiteral("1|") + newsid;
    // Comments off: the server keeps it and the page drops its comment box.
    ASSERT_NE(toggleOf(QStringLiteral("comment")), nullptr);
    ASSERT_TRUE(toggleOf(QStringLiteral("comment"))->isChecked());
    toggleOf(QStringLiteral("comment"))->click();
    ASSERT_TRUE(
        spinUntil([&] { return ugc.areas.value(area).states.value(QStringLiteral("comment")) == "closed"; }, 30000));
    EXPECT_TRUE(spinUntil(
        [&] {
            auto* box = window->findChild<QWidget*>(QStringLiteral("news_comment_box"));
            return box && !box->isVisible();
        },
        30000));

    // A refused switch returns to where it was.
    ugc.refusePaths.insert(QStringLiteral("/ugc/target/switch"));
    AppSwitch* rant = toggleOf(QStringLiteral("rant"));
    ASSERT_NE(rant, nullptr);
    ASSERT_TRUE(rant->isChecked());
    const int asked = peer.countFor(QStringLiteral("/api/v1/ugc/target/switch"));
    rant->click();
    ASSERT_TRUE(
        spinUntil([&] { return peer.countFor(QStringLiteral("/api/v1/ugc/target/switch")) == asked + 1; }, 30000));
    EXPECT_TRUE(spinUntil(
        [&] { return toggleOf(QStringLiteral("rant")) && toggleOf(QStringLiteral("rant"))->isChecked(); }, 30000));
    EXPECT_EQ(ugc.areas.value(area).states.value(QStringLiteral("rant")), QStringLiteral("open"));
    closeSheets();
}

TEST_F(NewsDetailWiringTest, AnArticleInAnotherLanguageShowsItsTranslation) {
    peer::NewsPeer& news = freshAccount.newsPeer();
    news.servePictures(peer);
    composeSignedInWithRoles(QStringLiteral("1001"), {});
    if (HasFatalFailure()) return;
    window->resize(480, 900);
    const peer::NewsPeer::Article* foreign = nullptr;
    const peer::NewsPeer::Article* own = nullptr;
    for (const auto& a : news.articles) {
        if (a.state != 2 || a.blocks.size() < 2) continue;
        if (a.lang == QLatin1String("ms_MY") && a.blocks[1]["t"] == "img") foreign = &a;
        if (a.lang == QLatin1String("en_US")) own = &a;
    }
    ASSERT_NE(foreign, nullptr);
    ASSERT_NE(own, nullptr);
    const QString foreignId = foreign->newsid, ownId = own->newsid, original = foreign->title;

    // An article in the reader's language offers no translation.
    ASSERT_TRUE(openArticle(ownId));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("app-translate-bar"), 500), nullptr);
    safeBack(routePath(RouteId::home));

    ASSERT_TRUE(openArticle(foreignId));
    auto* action = enabled<QAbstractButton>(QStringLiteral("app-translate-action"), 15000);
    ASSERT_NE(action, nullptr);
    action->click();
    peer::DataPeer& data = freshAccount.dataPeer();
    ASSERT_TRUE(spinUntil(
        [&] {
            return std::any_of(data.calls.begin(), data.calls.end(),
                               [](const auto& c) { return c.path.endsWith(QStringLiteral("/translate")); });
        },
        30000));
    const auto call = *std::find_if(data.calls.begin(), data.calls.end(),
                                    [](const auto& c) { return c.path.endsWith(QStringLiteral("/translate")); });
    EXPECT_EQ(call.body["type"], 1);
    EXPECT_EQ(call.body["id"], foreignId.toStdString());
    const Json texts = news.translationOf(foreignId, QString::fromStdString(call.body["lang"].get<std::string>()));
    ASSERT_FALSE(texts.empty()) << call.body.dump();
    // The title, the text blocks and the picture's caption show their translations.
    const auto showing = [&](const Json& text) {
        const QString want = QString::fromStdString(text.get<std::string>());
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->isVisible() && l->text() == want) return true;
        return false;
    };
    // The blocks take their texts as their own answers come.
    ASSERT_TRUE(spinUntil([&] { return showing(texts["title"]); }, 30000));
    EXPECT_TRUE(spinUntil([&] { return showing(texts["b0"]) && showing(texts["b1.alt"]) && showing(texts["b2"]); }, 30000));
    // Shown again as written.
    enabled<QAbstractButton>(QStringLiteral("app-translate-action"))->click();
    EXPECT_TRUE(spinUntil(
        [&] {
            const QLabel* title = shown<QLabel>(QStringLiteral("news_detail_title"));
            return title && title->text() == original;
        },
        30000));
}

// A reader's note under the article names its source: the button shows the
// host and opens the whole address in the browser.
TEST_F(NewsDetailWiringTest, ANotesSourceOpensInTheBrowser) {
    peer::NewsPeer& news = freshAccount.newsPeer();
    const peer::NewsPeer::Article* article = nullptr;
    for (const auto& a : news.articles)
        if (a.state == 2 && !article) article = &a;
    ASSERT_NE(article, nullptr);
    ugc.seedDemo(QString(), {}, {article->newsid});
    const auto note = std::find_if(ugc.posts.cbegin(), ugc.posts.cend(), [&](const peer::UgcPeer::Post& p) {
        return p.form == 4 && p.target == article->newsid;
    });
    ASSERT_NE(note, ugc.posts.cend());
    composeSignedInWithRoles(QStringLiteral("1001"), {});
    if (HasFatalFailure()) return;
    window->resize(480, 900);
    ASSERT_TRUE(openArticle(article->newsid));
    QPushButton* source = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] { return (source = window->findChild<QPushButton*>(QStringLiteral("ugc-note-source-") + note->postid)); },
        30000));
    EXPECT_EQ(source->text(), "example.org");
    LinkCatcher browser;
    source->click();
    ASSERT_TRUE(spinUntil([&] { return !browser.urls.isEmpty(); }, 15000));
    EXPECT_EQ(browser.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.org/report"))});
}

}  // namespace news_detail_wiring_test
}  // namespace zk::test

#include "news_detail_wiring_test.moc"
