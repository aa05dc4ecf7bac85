// Each kind's area as drawn over the test peer's seeded content: the store's
// reviews with the summary, tiles, the owner's answer and a follow-up, a like
// sent from a tile; the owner answering a review in place; a news article's
// comment lines and note card with their writers, the entries hidden while
// their pages are not there, and a reload after the comment sheet closed.
// Pictures of each kind, light and dark.
#include "page_parts/content/ugc/ui/ugc_area.h"

#include "core/registry.h"
#include "core/translator.h"
#include "services/content/ugc/ui/ugc_review_parts.h"
#include "support/english_pack.h"
#include "support/test_util.h"
#include "page_parts/content/ugc_area/ugc_area_peer.h"
#include "page_parts/content/ugc_area/ugc_area_skinned.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk::ugc_area_view_test {

// Runs a real UgcArea against the in-process peer. A test builds deps for the reader or the owner,
// opens the area with host(), spins until the rows arrive, then clicks the widgets by object name.
// Results are read back from the tiles, from the peer's stored posts and from what the openers
// noted down.
class UgcAreaViewTest : public test::UgcAreaSkinnedTest {
protected:
    struct Opened {
        QStringList what;
    };

    // The same repository serves the area's loads and the actions sent from its tiles. Without
    // openers the function slots stay empty, which is how a test gets an area whose pages are not
    // there.
    UgcAreaDeps deps(UgcRepository* repo, bool openers) {
        UgcAreaDeps d;
        d.repo = repo;
        d.shapeDiag = &diag;
        auto ports = std::make_shared<UgcActionPorts>();
        ports->repo = repo;
        d.actionPorts = ports;
        if (openers) {
            d.openers.comments = [this](QObject*, int type, QString target,
                                        std::function<void()> changed) -> QCoro::Task<> {
                opened << QStringLiteral("comments %1|%2").arg(type).arg(target);
                // Calling back at once plays a sheet that closes right after it opened, with
                // something changed in it.
                changed();
                co_return;
            };
            d.openers.list = [this](QObject*, int type, QString target, QString kind, UgcFilter,
                                    std::function<void()>) -> QCoro::Task<> {
                // Only the call is noted and the change callback is left alone, so opening the
                // list causes no reload.
                opened << QStringLiteral("list %1|%2|%3").arg(type).arg(target, kind);
                co_return;
            };
        }
        // No value means that no note was picked.
        d.pickNote = [](UgcCaps) -> QCoro::Task<std::optional<UgcNoteInput>> { co_return std::nullopt; };
        return d;
    }

    // The area in a plain window of phone width, once its first load answered.
    std::unique_ptr<QWidget> host(UgcArea*& area, UgcAreaArgs args, UgcAreaDeps d) {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(QStringLiteral("host"));
        auto* col = new QVBoxLayout(w.get());
        col->setContentsMargins(12, 12, 12, 12);
        area = new UgcArea(std::move(args), std::move(d), UgcAreaParts{});
        // The layout makes the area a child of the window, so the pointer handed back is good only
        // while the returned window lives.
        col->addWidget(area);
        // The stretch takes up spare height. Without it the area could spread over the tall window
        // in shoot() and the cut there would miss its real end.
        col->addStretch(1);
        w->resize(420, 900);
        w->show();
        // Nothing here waits for the load, so a caller has to spin until rows() has the expected
        // size before it touches a tile.
        return w;
    }

    static void shoot(QWidget& w, const QString& name) {
        // Laid out with room to spare, then cut below the lowest thing drawn.
        w.resize(420, 4000);
        // The new size has to be laid out before the children are measured, and again after the
        // cut, before the picture is taken.
        QCoreApplication::processEvents();
        // Each visible child's lower edge is mapped into the window and the largest wins. Hidden
        // widgets are passed over, as they would only add blank space.
        int bottom = 0;
        for (QWidget* c : w.findChildren<QWidget*>())
            if (c->isVisible()) bottom = std::max(bottom, c->mapTo(&w, QPoint(0, c->height())).y());
        // The 12 added equals the layout's bottom margin: content ending at 700 gives a window 712
        // high.
        w.resize(420, bottom + 12);
        QCoreApplication::processEvents();
        w.grab().save(test::shotPath(name));
    }

    // Declared before the two repositories because their calls run on this peer through a captured
    // pointer; members are destroyed in reverse order, so it outlives both.
    test::UgcAreaPeer peer;
    UgcRepository reader = peer.as(test::kAreaReader);
    UgcRepository owner = peer.as(test::kAreaOwner);
    UgcShapeDiag diag;
    QStringList opened;
};

// One review is counted in the singular.
TEST(UgcRatingSummaryTest, CountsOneReviewInTheSingular) {
    test::EnglishPack english;
    // A plain TEST has no fixture to bind the texts, so this one binds its own pack and clears it
    // at the end, before the local pack goes away.
    Registry::instance().bind<Translator>(&english);
    for (const auto& [n, text] : {std::pair{1, "1 review"}, std::pair{2, "2 reviews"}}) {
        UgcRatingSummaryArgs args;
        args.rating.avg = QStringLiteral("5.0");
        args.rating.n = n;
        EXPECT_EQ(UgcRatingSummary(args).countText(), QString::fromLatin1(text));
    }
    Registry::instance().bind<Translator>(nullptr);
}

TEST_F(UgcAreaViewTest, TheStoresReviewsShowWithTheSummaryAndTakeALike) {
    UgcArea* area = nullptr;
    QList<UgcAreaData> handed;
    auto w =
        host(area, {17, test::kAreaStore, QStringLiteral("review"), 0, {}, [&](const UgcAreaData& a) { handed << a; }},
             deps(&reader, true));
    // The area draws three rows while the summary below counts six reviews, so the count comes
    // from the rating and not from the rows.
    ASSERT_TRUE(test::spinUntil([&] { return area->rows().size() == 3; }, 30000));
    // One load hands its data to the host once.
    EXPECT_EQ(handed.size(), 1);
    auto* block = area->findChild<QWidget*>(QStringLiteral("ugc-area-review"));
    ASSERT_NE(block, nullptr);
    auto* summary = block->findChild<UgcRatingSummary*>(QStringLiteral("ugc-rating"));
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->countText(), QStringLiteral("6 reviews"));
    EXPECT_EQ(summary->findChild<QPushButton*>(), nullptr) << "tags open the filter only with its sheet";
    auto* tile = qobject_cast<UgcReviewTile*>(area->rows()[0]);
    ASSERT_NE(tile, nullptr);
    // The id is kept by value because the reloads below draw the tiles again; it still finds the
    // same review's like button and stored post afterwards.
    const QString id = tile->painter().post().postid;
    EXPECT_NE(tile->findChild<QWidget*>(QStringLiteral("ugc-owner-reply-") + tile->painter().post().ownerReply->postid),
              nullptr);
    EXPECT_FALSE(tile->painter().badgeText().isEmpty()) << "the seeded newest review is featured";
    EXPECT_NE(tile->mediaStrip(), nullptr);
    auto* second = qobject_cast<UgcReviewTile*>(area->rows()[1]);
    EXPECT_NE(second->findChild<QWidget*>(QStringLiteral("ugc-followup-") + second->painter().post().postid), nullptr);
    ASSERT_NE(second->editedMark(), nullptr);
    EXPECT_FALSE(second->editedMark()->opens()) << "another user's edit does not open the history";
    EXPECT_EQ(tile->replyField(), nullptr) << "a reader answers nothing";
    EXPECT_NE(area->findChild<QPushButton*>(QStringLiteral("ugc-area-all-review")), nullptr);

    for (const bool dark : {false, true}) {
        skin(dark ? Skins::dark : Skins::light);
        area->controller().reload();
        ASSERT_TRUE(test::spinUntil([&] { return area->rows().size() == 3; }, 30000));
        shoot(*w, dark ? QStringLiteral("ugc_area_review_dark") : QStringLiteral("ugc_area_review_light"));
    }

    tile = qobject_cast<UgcReviewTile*>(area->rows()[0]);  // drawn again by the reloads
    const int likes = tile->painter().post().likes;
    area->findChild<QPushButton*>(QStringLiteral("ugc-like-") + id)->click();
    // The row is looked up afresh on each turn, as the tile may be replaced meanwhile. value(0)
    // gives null for an empty list, so the wait simply goes on.
    ASSERT_TRUE(test::spinUntil(
        [&] {
            auto* t = qobject_cast<UgcReviewTile*>(area->rows().value(0));
            return t && t->painter().post().liked;
        },
        30000));
    EXPECT_EQ(qobject_cast<UgcReviewTile*>(area->rows()[0])->painter().post().likes, likes + 1);
    const peer::UgcPeer::Post* stored = nullptr;
    // The tile alone could show a like that was never sent, so the peer's own post is checked for
    // the reader's account as well.
    for (const auto& p : peer.ugc.posts)
        if (p.postid == id) stored = &p;
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->likers.contains(test::kAreaReader));

    area->findChild<QPushButton*>(QStringLiteral("ugc-area-all-review"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }, 30000));
    EXPECT_EQ(opened, QStringList{QStringLiteral("list 17|1001|review")});
}

TEST_F(UgcAreaViewTest, TheOwnerAnswersAReviewInPlace) {
    UgcArea* area = nullptr;
    // The same store as above, but opened by its owner and without pages, so the reply field
    // appears and the entry to the full list does not.
    auto w = host(area, {17, test::kAreaStore, QStringLiteral("review"), 0, {}, {}}, deps(&owner, false));
    ASSERT_TRUE(test::spinUntil([&] { return area->rows().size() == 3; }, 30000));
    EXPECT_EQ(qobject_cast<UgcReviewTile*>(area->rows()[0])->replyField(), nullptr) << "answered already";
    auto* tile = qobject_cast<UgcReviewTile*>(area->rows()[1]);
    ASSERT_NE(tile->replyField(), nullptr);
    EXPECT_EQ(tile->replyField()->maxLength(), 300);
    EXPECT_EQ(area->findChild<QPushButton*>(QStringLiteral("ugc-area-all-review")), nullptr) << "no list page yet";
    // An empty field cannot be sent; the button follows the text.
    EXPECT_FALSE(tile->replyField()->send()->isEnabled());
    // The spaces around the text are there to be trimmed: the stored answer is expected without
    // them.
    tile->replyField()->text()->setPlainText(QStringLiteral("  Thanks for coming back to tell us!  "));
    ASSERT_TRUE(tile->replyField()->send()->isEnabled());
    const QString id = tile->painter().post().postid;
    tile->replyField()->send()->click();
    // Sending leads to a new tile with the answer in it, so the earlier tile pointer is not used
    // past this point.
    ASSERT_TRUE(test::spinUntil(
        [&] {
            auto* t = qobject_cast<UgcReviewTile*>(area->rows().value(1));
            return t && t->painter().post().ownerReply;
        },
        30000));
    auto* answered = qobject_cast<UgcReviewTile*>(area->rows()[1]);
    EXPECT_EQ(answered->painter().post().ownerReply->content, QStringLiteral("Thanks for coming back to tell us!"));
    // A review takes one answer, so the field is gone once it has been given.
    EXPECT_EQ(answered->replyField(), nullptr);
    shoot(*w, QStringLiteral("ugc_area_review_owner_light"));
}

TEST_F(UgcAreaViewTest, CommentsAndNotesOfAnArticle) {
    struct Case {
        QString kind;
        bool openers;
        int rows;
        // Object names that must and must not be found under the area.
        QStringList present, absent;
    };
    // The second row repeats the first without openers: the three comments still show, but both
    // buttons go. Notes get a writer but no entry to a full list, even with pages there.
    const std::vector<Case> cases = {
        {"comment", true, 3, {"ugc-area-all-comment", "ugc-area-write"}, {"ugc-area-empty"}},
        {"comment", false, 3, {}, {"ugc-area-all-comment", "ugc-area-write"}},
        {"note", true, 1, {"ugc-area-write-note"}, {"ugc-area-all-note", "ugc-area-empty"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.kind + (c.openers ? " with pages" : " alone")).toStdString());
        UgcArea* area = nullptr;
        auto w = host(area, {1, QStringLiteral("1"), c.kind, 0, {}, {}}, deps(&reader, c.openers));
        ASSERT_TRUE(test::spinUntil([&] { return area->rows().size() == c.rows; }, 30000));
        for (const QString& name : c.present) EXPECT_NE(area->findChild<QWidget*>(name), nullptr) << name.toStdString();
        for (const QString& name : c.absent) EXPECT_EQ(area->findChild<QWidget*>(name), nullptr) << name.toStdString();
        // The picture's name holds only the kind and the skin, so the comment case without pages
        // would write over the one with them.
        if (!c.openers) continue;
        for (const bool dark : {false, true}) {
            skin(dark ? Skins::dark : Skins::light);
            area->controller().reload();
            ASSERT_TRUE(test::spinUntil([&] { return area->rows().size() == c.rows; }, 30000));
            shoot(
                *w,
                QStringLiteral("ugc_area_%1_%2").arg(c.kind, dark ? QStringLiteral("dark") : QStringLiteral("light")));
        }
        // The next case opens its area in the light skin again.
        skin(Skins::light);
    }
}

TEST_F(UgcAreaViewTest, TheSheetClosingReloadsAndTellsTheHost) {
    UgcArea* area = nullptr;
    int changed = 0;
    auto w =
        host(area, {1, QStringLiteral("1"), QStringLiteral("comment"), 0, [&] { ++changed; }, {}}, deps(&reader, true));
    ASSERT_TRUE(test::spinUntil([&] { return area->rows().size() == 3; }, 30000));
    // Taken after the first load, so the one further answer can only come from the click.
    const int before = peer.answered;
    area->findChild<QPushButton*>(QStringLiteral("ugc-area-write"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return peer.answered == before + 1; }, 30000)) << "loaded again after the sheet";
    EXPECT_EQ(opened, QStringList{QStringLiteral("comments 1|1")});
    // The host hears of the change once, while the area reloads by itself.
    EXPECT_EQ(changed, 1);
}

}  // namespace zk::ugc_area_view_test
