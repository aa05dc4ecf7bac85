// Pictures of a store's review list under a filter and of the page that
// reviews an order's products and its store (one card saved, one refused with
// its input kept), in the light and the dark skin, against the peer's seeded
// reviews. ZK_TEST_SHOTS names the folder they go to.
#include "page_parts/content/ugc/ui/ugc_review_compose_page.h"
#include "page_parts/content/ugc/ui/ugc_review_list_body.h"
#include "page_parts/content/ugc/ui/ugc_review_row.h"

#include "support/test_util.h"
#include "page_parts/content/ugc_acts/ugc_skinned.h"
#include "page_parts/content/ugc_review/ugc_review_peer.h"
#include "widgets/ui/row_list_view.h"

#include <QBuffer>
#include <QPainter>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace zk::ugc_review_shots_test {

using test::UgcReviewPeer;

// A picture drawn from its address: the same address, the same colours.
QByteArray drawn(const QString& url) {
    // The remainder is a hue from 0 to 359, the range that fromHsv accepts.
    const int seed = int(qHash(url) % 360);
    QImage img(240, 180, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), QColor::fromHsv(seed, 80, 235));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 230, 120));
    p.drawEllipse(QPointF(170, 50), 22, 22);
    // The second hue is a third of the circle away and wraps round: 300 becomes 60.
    p.setBrush(QColor::fromHsv((seed + 120) % 360, 140, 150));
    p.drawRect(0, 120, 240, 60);
    // Painting has to be finished before the image is encoded below.
    p.end();
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

QString suffix(Skins s) {
    return s == Skins::dark ? QStringLiteral("_dark") : QStringLiteral("_light");
}

class UgcReviewShotsTest : public test::UgcSkinnedTest {};

TEST_F(UgcReviewShotsTest, TheReviewListUnderAFilter) {
    // The skin is set first and everything else is built anew in each round, so no widget carries
    // colours over from the other skin.
    for (const Skins s : {Skins::light, Skins::dark}) {
        skin(s);
        UgcReviewPeer peer;
        peer.ugc.seedDemo(UgcReviewPeer::kStore, {}, {});
        UgcRepository repo = peer.as(UgcReviewPeer::kAnn);
        // Pictures are drawn on the spot, so the shot needs no network and looks the same in each
        // run.
        UgcReviewPictures pictures([](const QString& url) -> std::optional<QByteArray> { return drawn(url); }, {});
        UgcReviewListBodyArgs args;
        args.type = 17;
        args.target = UgcReviewPeer::kStore;
        args.filter.stars = {5, 4};
        args.standalone = true;
        UgcReviewListBodyDeps deps;
        deps.list.repo = &repo;
        deps.pictures = &pictures;
        // Declared after the repository and the pictures it points to, and therefore destroyed
        // before them.
        UgcReviewListBody body(args, deps);
        body.resize(420, 900);
        body.show();
        ASSERT_TRUE(test::spinUntil([&] { return body.face() == QLatin1String("list"); }, 30000));
        // An empty list would pass the star check below and save a picture without reviews.
        ASSERT_FALSE(body.list().posts().isEmpty());
        for (const UgcPost& p : body.list().posts()) EXPECT_GE(p.stars, 4);
        // The model holds one row that is not a post, hence the extra 1.
        EXPECT_EQ(body.rows()->model()->rowCount(), body.list().posts().size() + 1);
        // Gives queued layout and paint events a few rounds to run before the picture is taken.
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
        ASSERT_TRUE(body.grab().save(test::shotPath(QStringLiteral("ugc_review_list_filter") + suffix(s))));
    }
}

TEST_F(UgcReviewShotsTest, TheComposePageWithASavedAndARefusedCard) {
    for (const Skins s : {Skins::light, Skins::dark}) {
        skin(s);
        UgcReviewPeer peer;
        UgcRepository repo = peer.as(UgcReviewPeer::kAnn);
        UgcReviewComposePageDeps deps;
        deps.repo = &repo;
        // The order of the cards matters: the flow addresses them by index (0 and 1 the products,
        // 2 the store), while the text fields are found by the target in their object name.
        UgcReviewComposePage page({{19, "p1", "l:11", "Ceramic mug, 350 ml", "Blue · 1 piece", {}},
                                   {19, "p2", "l:12", "Stoneware plate", "", {}},
                                   {17, "1001", "", "Kopi Kampung", "The store", {}}},
                                  UgcReviewPeer::kOrder, deps);
        page.resize(420, 1000);
        page.show();
        // Input goes in only after the flow has finished loading.
        ASSERT_TRUE(test::spinUntil([&] { return !page.flow().loading(); }, 30000));
        UgcReviewComposeFlow& flow = page.flow();
        flow.setStars(0, 5);
        flow.setDim(0, "quality", 5);
        flow.setDim(0, "service", 4);
        // A failed ASSERT leaves only this lambda, not the test, which is why its calls are
        // wrapped in ASSERT_NO_FATAL_FAILURE.
        auto type = [&page](const QString& target, const QString& text) {
            auto* edit = page.findChild<QPlainTextEdit*>(QStringLiteral("ugc-compose-text-") + target);
            ASSERT_TRUE(edit);
            edit->setPlainText(text);
        };
        ASSERT_NO_FATAL_FAILURE(type("p1", "Lovely mug, keeps the coffee warm"));
        flow.setStars(1, 3);
        flow.setDim(1, "quality", 3);
        flow.setDim(1, "service", 3);
        // The text that the peer refuses, while the cards before and after it go through.
        ASSERT_NO_FATAL_FAILURE(type("p2", "A forbidden word"));
        flow.setStars(2, 4);
        flow.setDim(2, "quality", 4);
        flow.setDim(2, "service", 5);
        ASSERT_TRUE(flow.ready());
        test::await(flow.submit());
        // Only index 1 is left to send: the refusal of the middle card did not stop the store's
        // card after it from being saved.
        ASSERT_EQ(flow.pending(), QList<int>{1});
        // The saved card turns into its notice; the refused one keeps its text and says why.
        ASSERT_TRUE(
            test::spinUntil([&] { return page.findChild<QWidget*>("ugc-compose-saved-p1") != nullptr; }, 30000));
        auto* error = page.findChild<QWidget*>("ugc-compose-error-p2");
        ASSERT_TRUE(error);
        // isHidden() asks about the widget's own state, so the check does not depend on whether
        // the label lies in the visible part of the page.
        EXPECT_FALSE(error->isHidden());
        auto* kept = page.findChild<QPlainTextEdit*>("ugc-compose-text-p2");
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->toPlainText(), "A forbidden word");
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
        ASSERT_TRUE(page.grab().save(test::shotPath(QStringLiteral("ugc_review_compose") + suffix(s))));
    }
}

}  // namespace zk::ugc_review_shots_test
