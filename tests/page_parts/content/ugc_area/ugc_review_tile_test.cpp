// A review tile's parts at a width, in its painted and widget forms: the
// badges, stars, edited mark, spec, like and reply field by the review and
// the area; a long text folded at four lines and unfolded by a tap; the
// delegate's rows in the kit's row list measured like the painter and a tap
// on a row's like reaching the host.
#include "services/content/ugc/ui/ugc_review_tile.h"

#include "services/content/ugc/ui/ugc_review_parts.h"
#include "support/test_util.h"
#include "page_parts/content/ugc_area/ugc_area_skinned.h"
#include "widgets/ui/row_list_view.h"

#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk::ugc_review_tile_test {

using UgcReviewTileTest = test::UgcAreaSkinnedTest;

// Likes and owner replies are allowed by the caps throughout, so what a tile offers depends only
// on the two arguments and on the post.
UgcAreaData area(bool open, bool owner) {
    UgcAreaData a = UgcAreaData::hiddenOf(19, QStringLiteral("p1"));
    UgcFormArea f;
    f.state = open ? UgcAreaState::open : UgcAreaState::closed;
    a.forms.insert(QStringLiteral("review"), f);
    UgcCaps caps;
    caps.like = true;
    caps.replyMode = 2;
    caps.dims = {QStringLiteral("quality")};
    a.caps.insert(QStringLiteral("review"), caps);
    if (owner) a.owner = UgcOwnerView{UgcOwnerView::owner, {}};
    return a;
}

// A plain review that draws stars and a like count but no badge, edited mark or spec; each case
// changes only what it is about.
UgcPost review(const QString& id) {
    UgcPost p;
    p.postid = id;
    p.form = 3;
    p.author.name = QStringLiteral("Dina Lopez");
    p.content = QStringLiteral("Sturdy and light.");
    p.stars = 4;
    p.likes = 2;
    p.createMs = 1'767'000'000'000;
    return p;
}

TEST_F(UgcReviewTileTest, PartsFollowTheReviewAndTheArea) {
    struct Case {
        const char* name;
        // Applied to a fresh review in each round, so changes do not leak from one case into the
        // next.
        std::function<void(UgcPost&)> edit;
        bool open, owner;
        QString badges;
        bool stars, edited, spec, like, field;
    };
    const std::vector<Case> cases = {
        {"plain, reader", [](UgcPost&) {}, true, false, "", true, false, false, true, false},
        {"staff pin and featured",
         [](UgcPost& p) {
             // Both badges are set to show their order: the pin comes first, then the featured
             // mark, joined by a space.
             p.pinned = 2;
             p.featured = true;
         },
         true, false, "Pinned by staff Featured", true, false, false, true, false},
        {"owner pin, no stars",
         [](UgcPost& p) {
             p.pinned = 1;
             p.stars = 0;
         },
         true, false, "Pinned", false, false, false, true, false},
        {"edited with a spec",
         [](UgcPost& p) {
             // Any time other than zero marks the post as edited; the count then sets the wording
             // "Edited 3 times".
             p.editedMs = 1;
             p.editCount = 3;
             p.attrs.insert(QStringLiteral("spec"), QStringLiteral("Blue, M"));
         },
         true, false, "", true, true, true, true, false},
        {"the owner answers", [](UgcPost&) {}, true, true, "", true, false, false, true, true},
        {"closed: no like, no answer", [](UgcPost&) {}, false, true, "", true, false, false, false, false},
        {"answered already", [](UgcPost& p) { p.ownerReply = std::make_shared<const UgcPost>(review("r")); }, true,
         true, "", true, false, false, true, false},
    };
    // Answers any call with an empty object. It is declared ahead of the loop because each tile is
    // given its address and must not outlive it.
    UgcRepository repo([](QString, Json, bool) -> QCoro::Task<Result> { co_return Result::fromMap(Json::object()); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UgcPost post = review(QStringLiteral("r1"));
        c.edit(post);
        UgcReviewTileArgs args;
        args.post = post;
        args.area = area(c.open, c.owner);
        args.repo = &repo;
        UgcReviewTile tile(std::move(args));
        // The height follows from the width, so the tile is sized the way a layout would do it,
        // and the painter is asked for the same 380.
        tile.resize(380, tile.heightForWidth(380));
        const UgcReviewLayout l = tile.painter().layout(380);
        EXPECT_EQ(tile.painter().badgeText(), c.badges);
        // A part that is not drawn has a null rectangle in the layout, while the mark, the like
        // and the reply field are widgets that are not created at all.
        EXPECT_EQ(!l.stars.isNull(), c.stars);
        EXPECT_EQ(tile.editedMark() != nullptr, c.edited);
        if (c.edited) EXPECT_EQ(tile.editedMark()->text(), QStringLiteral("Edited 3 times"));
        EXPECT_EQ(!l.spec.isNull(), c.spec);
        EXPECT_EQ(tile.likeButton() != nullptr, c.like);
        // With no label in the caps, the like falls back to the general word, followed by the
        // review's 2 likes.
        if (c.like) EXPECT_EQ(tile.likeButton()->text(), QStringLiteral("Like 2"));
        EXPECT_EQ(tile.replyField() != nullptr, c.field);
        EXPECT_EQ(tile.moreButton()->objectName(), QStringLiteral("ugc-more-r1"));
    }
}

TEST_F(UgcReviewTileTest, ALongTextFoldsAtFourLinesAndATapUnfoldsIt) {
    UgcPost post = review(QStringLiteral("r2"));
    // 640 characters, far more than four lines can hold at a width of 360.
    post.content = QStringLiteral("A long review about the jacket. ").repeated(20);
    UgcReviewPainter painter(post, area(true, false), {}, QApplication::font());
    const UgcReviewLayout folded = painter.layout(360);
    EXPECT_EQ(folded.textLines, UgcReviewPainter::kMaxLines);
    EXPECT_TRUE(folded.folded);
    ASSERT_FALSE(folded.fold.isNull());
    UgcReviewOptions open;
    open.unfolded = true;
    const UgcReviewLayout unfolded = painter.layout(360, open);
    EXPECT_GT(unfolded.textLines, UgcReviewPainter::kMaxLines);
    EXPECT_GT(unfolded.height, folded.height);
    EXPECT_FALSE(unfolded.fold.isNull()) << "folds again";
    // No options are passed to hit(), so it works on the folded layout, and the points must come
    // from that layout too. The rectangles of the unfolded one lie elsewhere.
    EXPECT_EQ(painter.hit(folded.fold.center(), 360).part, UgcReviewPart::fold);
    EXPECT_EQ(painter.hit(folded.like.center(), 360).part, UgcReviewPart::like);
    EXPECT_EQ(painter.hit(folded.more.center(), 360).part, UgcReviewPart::more);

    UgcReviewTileArgs args;
    args.post = post;
    args.area = area(true, false);
    // This tile has no repository: folding is a matter of the tile alone and sends nothing.
    UgcReviewTile tile(std::move(args));
    tile.resize(360, tile.heightForWidth(360));
    tile.show();
    const int before = tile.heightForWidth(360);
    // The click point is worked out from the folded layout, the state the tile is in at this
    // moment.
    QTest::mouseClick(&tile, Qt::LeftButton, {}, tile.painter().layout(360, {false, -1, 0, false}).fold.center());
    EXPECT_TRUE(tile.unfolded());
    EXPECT_GT(tile.heightForWidth(360), before);
}

TEST_F(UgcReviewTileTest, TheDelegatesRowsMeasureAsThePainterAndTapsReachTheHost) {
    QList<UgcPost> posts;
    for (int i = 0; i < 3; ++i) {
        UgcPost p = review(QStringLiteral("d%1").arg(i));
        // The text is repeated 1, 9 and 17 times, so a delegate that gave every row one height
        // would be caught.
        p.content = QStringLiteral("Row text. ").repeated(1 + i * 8);
        p.media = {UgcMedia::fromJson(Json{{"kind", "image"}, {"key", "k.png"}, {"w", 400}, {"h", 300}})};
        posts << p;
    }
    const UgcAreaData data = area(true, false);
    QStandardItemModel model;
    // The model only supplies the rows; the delegate gets each post through the callback by row
    // number, so both lists must keep the same order.
    for (int i = 0; i < posts.size(); ++i) model.appendRow(new QStandardItem(posts[i].postid));
    QList<std::pair<int, UgcReviewPart>> taps;
    // The callbacks hand out addresses into posts and data, so both have to stay in place while
    // the list draws. The list is declared after the delegate and the model and is therefore
    // destroyed before them.
    UgcReviewDelegate delegate({[&](const QModelIndex& i) { return &posts[i.row()]; }, [&] { return &data; }, {}},
                               {[&](const QModelIndex& i, UgcReviewHit h) {
                                   taps.append({i.row(), h.part});
                               }},
                               {});
    RowListView list;
    list.setItemDelegate(&delegate);
    list.setModel(&model);
    // High enough that the rows to be tapped should lie inside the viewport without scrolling.
    list.resize(380, 2400);
    list.show();
    // The rows have to be laid out before their rectangles can be read.
    QApplication::processEvents();
    int total = 0;
    for (int i = 0; i < posts.size(); ++i) {
        const QRect r = list.visualRect(model.index(i, 0));
        // Measured at the row's real width, which need not be the 380 given to the list, and with
        // the list's font, since both change where the lines break.
        const int expected = UgcReviewPainter(posts[i], data, {}, list.font()).heightFor(r.width());
        EXPECT_EQ(r.height(), expected) << i;
        EXPECT_EQ(UgcReviewPainter(posts[i], data, {}, list.font()).layout(r.width()).cells.size(), 1);
        total += r.height();
    }
    // The content is exactly the sum of the rows, so no spacing is added between them.
    EXPECT_EQ(list.contentHeight(), total);
    const QRect second = list.visualRect(model.index(1, 0));
    const UgcReviewLayout l = UgcReviewPainter(posts[1], data, {}, list.font()).layout(second.width());
    // The painter's rectangles start at the row's own corner, so the row's position is added.
    // Clicks go to the viewport, which is the widget that receives the mouse in an item view.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second.topLeft() + l.like.center());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second.topLeft() + l.cells[0].center());
    ASSERT_EQ(taps.size(), 2);
    // Both taps must name row 1; mixing up row and list coordinates would report another row or
    // part.
    EXPECT_EQ(taps[0], std::make_pair(1, UgcReviewPart::like));
    EXPECT_EQ(taps[1], std::make_pair(1, UgcReviewPart::media));
}

}  // namespace zk::ugc_review_tile_test
