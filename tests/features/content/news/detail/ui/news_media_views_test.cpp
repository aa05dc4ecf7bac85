// The report sheet's states, the gallery's pages, zoom and drag-to-close, and
// the video page's refusals, as widgets without a window.
#include "services/content/news/ui/media_gallery.h"
#include "services/content/news/ui/news_report_sheet.h"
#include "services/content/news/ui/news_video_page.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_form_sheet.h"
#include "support/test_util.h"
#include "widgets/video_player_port.h"

#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zk::test {
namespace news_media_views_test {

TEST(NewsReportSheetTest, SubmitFollowsTheReasonAndTheEvidenceFieldKeepsItsText) {
    // The sheet owns the form, button and field found below, so the three raw pointers are good
    // for as long as it lives.
    std::unique_ptr<AppFormSheet> sheet(makeNewsReportSheet());
    auto* form = sheet->findChild<NewsReportForm*>();
    auto* submit = sheet->findChild<QPushButton*>(QStringLiteral("report_submit"));
    auto* evidence = sheet->findChild<QWidget*>(QStringLiteral("report_evidence"));
    ASSERT_TRUE(form && submit && evidence);
    EXPECT_FALSE(submit->isEnabled());  // no reason yet
    // Reason 6 shows the evidence field and holds the button back until an https link is there.
    // The http address leaves it disabled, and the padded https one enables it, as in the rules of
    // NewsReportRules.
    form->choose(6);
    EXPECT_FALSE(evidence->isHidden());
    EXPECT_FALSE(submit->isEnabled());
    form->evidence().setText(QStringLiteral("http://proof.example.com"));
    EXPECT_FALSE(submit->isEnabled());
    form->evidence().setText(QStringLiteral("  https://proof.example.com "));
    EXPECT_TRUE(submit->isEnabled());
    form->detail().setText(QStringLiteral("   "));
    form->choose(3);  // the field hides, its trimmed text still goes
    // The sheet is not put on screen, so isVisible() would be false for the field in any case.
    // isHidden() tells whether the field itself was hidden.
    EXPECT_TRUE(evidence->isHidden());
    EXPECT_TRUE(submit->isEnabled());
    EXPECT_EQ(form->input(), (ReportInput{3, QString(), QStringLiteral("https://proof.example.com")}));
}

// A layer that loads no picture and records in its object name which address and which size the
// gallery asked for, as in "u1#full". The parent owns it.
QWidget* plainLayer(const QString& url, bool full, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(url + (full ? QStringLiteral("#full") : QStringLiteral("#thumb")));
    return w;
}

// Pages and thumbnails are counted apart so that a gallery can have fewer thumbnails than pages:
// (3, 1, 2) gives u0, u1, u2 and t0, opened at page 2.
MediaGalleryArgs galleryArgs(int pages, int thumbs, int initial = 0) {
    MediaGalleryArgs a;
    for (int i = 0; i < pages; ++i) a.urls << QStringLiteral("u%1").arg(i);
    for (int i = 0; i < thumbs; ++i) a.thumbs << QStringLiteral("t%1").arg(i);
    a.initial = initial;
    a.image = &plainLayer;
    return a;
}

TEST(MediaGalleryTest, PagesShowTheirThumbnailUnderTheFullPictureAndOneCountsNothing) {
    MediaGallery one(galleryArgs(1, 1));
    EXPECT_EQ(one.findChild<QWidget*>(QStringLiteral("media_gallery_counter")), nullptr);
    MediaGallery three(galleryArgs(3, 1, 2));
    three.resize(400, 600);
    EXPECT_EQ(three.index(), 2);
    ASSERT_NE(three.findChild<QWidget*>(QStringLiteral("media_gallery_counter")), nullptr);
    // Page 0 has t0 under u0, hence two layers. Page 1 has no thumbnail, and the gallery must not
    // read past the end of the shorter list.
    EXPECT_EQ(three.layersOf(0).size(), 2);
    // Beyond the thumbnails a page shows only its full picture.
    ASSERT_EQ(three.layersOf(1).size(), 1);
    EXPECT_EQ(three.layersOf(1).first()->objectName(), QStringLiteral("u1#full"));
}

TEST(MediaGalleryTest, ZoomStopsPagingAndDragsCloseOnlyWhenFarOrFast) {
    MediaGallery g(galleryArgs(3, 3));
    g.resize(400, 600);
    QSignalSpy closed(&g, &MediaGallery::closeRequested);
    g.toggleZoom(QPointF(200, 300));
    EXPECT_TRUE(g.zoomed());
    g.setIndex(1);
    EXPECT_EQ(g.index(), 0);
    // Both numbers are well past what closes an unzoomed picture further down, so the zoom alone
    // is what stops it here.
    g.endDrag(300, 2000);  // no drag-to-close while zoomed
    EXPECT_EQ(closed.count(), 0);
    g.toggleZoom(QPointF(200, 300));  // a double tap on a zoomed picture resets it
    EXPECT_FALSE(g.zoomed());
    g.setIndex(1);
    EXPECT_EQ(g.index(), 1);
    // The arguments are distance and speed. At 120 a slow drag springs back and at 121 it closes,
    // so the distance has to exceed 120. The flick of 40 closes by speed alone, and -121 shows
    // that the direction does not matter. The signal count adds up over the whole test.
    g.endDrag(120, 100);  // 120 points, slowly: springs back
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(g.dragOffset(), 0);
    g.endDrag(40, 1200);  // a flick closes
    EXPECT_EQ(closed.count(), 1);
    g.endDrag(-121, 0);
    EXPECT_EQ(closed.count(), 2);
}

// Counts the players asked for; none should be for a refused address.
class CountingPlayers : public VideoPlayerSource {
public:
    // The call is counted and its path kept before the throw, so a failed opening still shows up
    // in the checks.
    std::unique_ptr<OpenedVideoPlayer> open(const QString& path) override {
        ++opened;
        paths << path;
        throw std::runtime_error("no player in this test");
    }
    int opened = 0;
    QStringList paths;
};

TEST(NewsVideoPageTest, RefusedAddressesNeverReachThePlayer) {
    CountingPlayers players;
    struct Case {
        const char* url;
        const char* reason;
    };
    for (const Case k : {Case{"https://m.example.com/pub/a.mp4?x=1", "query_or_fragment"},
                         Case{"https://evil.example.com/pub/a.mp4", "foreign_origin"},
                         Case{"https://m.example.com/pub/a.exe", "bad_ext"}}) {
        NewsVideoPageArgs a;
        a.url = QString::fromLatin1(k.url);
        a.mediaBase = QStringLiteral("https://m.example.com/pub");
        a.players = &players;
        NewsVideoPage page(a);
        // The state is read straight after construction, without running the event loop: a refused
        // address has to fail at once. The log must carry the reason code but not the address
        // itself.
        EXPECT_EQ(page.state(), NewsVideoPage::State::failed) << k.url;
        EXPECT_TRUE(page.lastLog().contains(QString::fromLatin1(k.reason))) << page.lastLog().toStdString();
        EXPECT_FALSE(page.lastLog().contains(QString::fromLatin1(k.url)));
    }
    EXPECT_EQ(players.opened, 0);
    // This address passes the rules, so the state comes from the missing players alone. The same
    // arguments with players set go on to open() and end as failed once it throws.
    NewsVideoPageArgs none;
    none.url = QStringLiteral("https://m.example.com/pub/a.mp4");
    none.mediaBase = QStringLiteral("https://m.example.com/pub");
    NewsVideoPage unsupported(none);
    EXPECT_EQ(unsupported.state(), NewsVideoPage::State::unsupported);
    // A player that cannot open ends in the failed state.
    NewsVideoPageArgs good = none;
    good.players = &players;
    NewsVideoPage failing(good);
    EXPECT_TRUE(spinUntil([&] { return failing.state() == NewsVideoPage::State::failed; }, 30000));
    EXPECT_EQ(players.opened, 1);
}

TEST(NewsVideoPageTest, ThePlayerOpensTheLocalCopyAndNoCopyFailsWithoutOne) {
    CountingPlayers players;
    NewsVideoPageArgs a;
    a.url = QStringLiteral("https://m.example.com/pub/a.mp4");
    a.mediaBase = QStringLiteral("https://m.example.com/pub");
    a.players = &players;
    // localFile answers later with a path, or with nullopt when there is no copy. The player must
    // be given that path and not the web address.
    a.localFile = [](QString) -> QCoro::Task<std::optional<QString>> {
        co_return QStringLiteral("/cache/news_video/0a1b.mp4");
    };
    NewsVideoPage copied(a);
    ASSERT_TRUE(spinUntil([&] { return players.opened == 1; }, 30000));
    EXPECT_EQ(players.paths, QStringList{QStringLiteral("/cache/news_video/0a1b.mp4")});
    a.localFile = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    NewsVideoPage missing(a);
    ASSERT_TRUE(spinUntil([&] { return missing.state() == NewsVideoPage::State::failed; }, 30000));
    // The count is still the 1 of the first page: without a copy the second page fails before
    // asking for a player and does not fall back to the web address.
    EXPECT_EQ(players.opened, 1);
}

}  // namespace news_media_views_test
}  // namespace zk::test
