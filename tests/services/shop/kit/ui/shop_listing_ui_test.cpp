// The storefront's listing components offscreen: the filter sheet's groups,
// the card grid's columns and rows, a card's cover, and a card by reference
// over the batcher.
#include "services/shop/kit/shop_card_batcher.h"
#include "services/shop/kit/shop_card_pictures.h"
#include "services/shop/kit/shop_paged_list.h"
#include "services/shop/kit/ui/shop_card_list_view.h"
#include "services/shop/kit/ui/shop_card_painter.h"
#include "services/shop/kit/ui/shop_card_ref_view.h"
#include "services/shop/kit/ui/shop_filter_groups.h"

#include "services/shop/kit/shop_peer_fixture.h"
#include "support/test_util.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/app_page_frame.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_listing_ui_test {

QStringList names(const QList<QWidget*>& groups) {
    QStringList out;
    for (QWidget* g : groups) out.append(g->objectName());
    return out;
}

bool chipSelected(QWidget* group, const QString& key) {
    auto* chip = group->findChild<AppFilterChip*>(key);
    return chip && chip->isSelected();
}

ShopCardValue product(int i) {
    ShopProductItem item;
    item.merchantid = QStringLiteral("7");
    item.productid = QString::number(i);
    item.title = QStringLiteral("Item ") + QString::number(i);
    return {item, std::nullopt};
}

ShopCardValue store(const QString& id, bool full) {
    ShopStoreItem item;
    item.merchantid = id;
    item.name = QStringLiteral("Store ") + id;
    if (full) {
        item.official = true;
        item.locName = QStringLiteral("Bangsar");
        item.region = QStringLiteral("Kuala Lumpur");
        item.open.state = QStringLiteral("open");
        item.productsN = QStringLiteral("37");
        item.distance = ShopDistance{1200, false};
    }
    return {std::nullopt, item};
}

// A picture whose every pixel differs from its neighbours', so a cover
// scaled or placed a pixel off shows.
QImage patterned(int side) {
    QImage out(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) out.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
    return out;
}

// The largest difference of one channel between a and b inside box.
int largestDifference(const QImage& a, const QImage& b, const QRect& box) {
    int worst = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

}  // namespace shop_listing_ui_test

TEST(ShopFilterGroupsTest, GroupsFollowTheSpec) {
    namespace t = shop_listing_ui_test;
    QWidget sheet;
    ShopBrowseFilter changed;
    int changes = 0;
    auto change = [&](ShopBrowseFilter f) {
        changed = std::move(f);
        ++changes;
    };
    ShopFilterSpec none;
    none.sorts = {"nearest"};
    EXPECT_TRUE(shopFilterGroups(&sheet, {}, change, none).isEmpty()) << "nothing offered, no known sort";

    ShopFilterSpec spec;
    spec.price = true;
    spec.distances = {1, 3, 5, 10};
    spec.hasNear = true;
    spec.openNow = true;
    spec.deliveries = {"express", "pickup"};
    spec.sorts = {"default", "distance"};
    spec.wholesale = true;
    const ShopBrowseFilter filter = ShopBrowseFilter{}.withDistance(7).withDelivery({"city", "pickup"});
    QList<QWidget*> groups = shopFilterGroups(&sheet, filter, change, spec);
    EXPECT_EQ(t::names(groups), (QStringList{"shop_filter_wholesale", "shop_filter_price", "shop_filter_distance",
                                           "shop_filter_opennow", "shop_filter_delivery", "shop_filter_sort"}));
    EXPECT_TRUE(t::chipSelected(groups[2], "shop_filter_dist_0")) << "an unlisted distance shows any";
    EXPECT_TRUE(t::chipSelected(groups[4], "shop_filter_dlv_pickup"));
    EXPECT_FALSE(groups[4]->findChild<AppFilterChip*>("shop_filter_dlv_city")) << "only offered kinds";
    groups[4]->findChild<AppFilterChip*>("shop_filter_dlv_express")->click();
    EXPECT_EQ(changed.delivery, (QStringList{"express", "pickup"}));
    EXPECT_EQ(changed.distance, 7) << "a group changes only its own field";
    groups[5]->findChild<AppFilterChip*>("shop_filter_sort_distance")->click();
    EXPECT_EQ(changed.sort, "distance");
    qDeleteAll(groups);

    // Without a position: the note, and the pick button only when the page gives an action.
    spec.hasNear = false;
    groups = shopFilterGroups(&sheet, filter, change, spec);
    EXPECT_TRUE(groups[2]->findChild<QWidget*>("shop_filter_dist_need_loc"));
    EXPECT_FALSE(groups[2]->findChild<QPushButton*>("shop_filter_pick_loc"));
    EXPECT_FALSE(groups[5]->findChild<AppFilterChip*>("shop_filter_sort_distance"));
    qDeleteAll(groups);
    QWidget* picked = nullptr;
    spec.pickPlace = [&](QWidget* s) { picked = s; };
    QWidget* lead = new QWidget;
    lead->setObjectName("lead");
    groups = shopFilterGroups(&sheet, filter, change, spec, {lead});
    EXPECT_EQ(groups.first(), lead);
    groups[3]->findChild<QPushButton*>("shop_filter_pick_loc")->click();
    EXPECT_EQ(picked, &sheet);
    qDeleteAll(groups);
}

// A card's badge shows its whole text at every text size while the row has
// room ("Paused", not "Paus…"); only badges that must share a narrow row are
// cut, and none leaves the row.
TEST(ShopCardBadgesTest, WholeWhileTheRowHasRoomAndCutOnlyToShareIt) {
    const QList<ShopCardBadge> badges{{QStringLiteral("a"), QStringLiteral("Paused"), BadgeTone::neutral},
                                      {QStringLiteral("b"), QStringLiteral("Only few left"), BadgeTone::warn},
                                      {QStringLiteral("c"), QStringLiteral("Official store"), BadgeTone::primary}};
    const QRect wide(10, 0, 900, 20);
    const QRect narrow(10, 0, 120, 20);
    QFont font;
    font.setWeight(QFont::DemiBold);
    // 11 points from the smallest to the largest text size, in fine steps.
    for (int tenth = 95; tenth <= 170; ++tenth) {
        font.setPointSizeF(tenth / 10.0);
        SCOPED_TRACE(font.pointSizeF());
        const QList<ShopCardBadgeBox> whole = ShopCardPainter::layBadges(wide, badges, font);
        ASSERT_EQ(whole.size(), badges.size());
        for (int i = 0; i < badges.size(); ++i) EXPECT_EQ(whole[i].shown.toStdString(), badges[i].text.toStdString());
        const QList<ShopCardBadgeBox> shared = ShopCardPainter::layBadges(narrow, badges, font);
        ASSERT_FALSE(shared.isEmpty());
        EXPECT_NE(shared.last().shown, badges[shared.size() - 1].text) << "cut to share the row";
        for (const ShopCardBadgeBox& b : shared) EXPECT_TRUE(narrow.contains(b.box)) << b.shown.toStdString();
    }
}

TEST(ShopCardPainterTest, ACoverShowsItsPictureScaledIntoTheRoundedBoxAndANewPictureOfTheSameKey) {
    namespace t = shop_listing_ui_test;
    ShopCardPictures pictures{ShopCardPictures::Load{}, ShopCardPictures::Memory{}};
    const QString key = QStringLiteral("shop/p/7/1/0.jpg");
    const QImage picture = t::patterned(480);
    pictures.put(key, picture);
    ShopCardValue card = t::product(1);
    ShopMedia cover;
    cover.k = key;
    card.product->cover = cover;
    ShopCardPaint how;
    how.pictures = &pictures;
    const ShopCardPainter painter{QFont()};
    // The large card's cover is its width square at its top; an odd width
    // leaves the picture's centre between two pixels.
    for (const QRect rect : {QRect(13, 7, 301, 420), QRect(0, 0, 300, 420)}) {
        SCOPED_TRACE(rect.width());
        const QRect box(rect.topLeft(), QSize(rect.width(), rect.width()));
        const auto paint = [&] {
            QImage out(340, 440, QImage::Format_ARGB32_Premultiplied);
            out.fill(Qt::white);
            QPainter p(&out);
            painter.paint(p, rect, card, ShopViewMode::large, how);
            return out;
        };
        // The picture drawn straight into the rounded box, as it covers it.
        QImage straight(340, 440, QImage::Format_ARGB32_Premultiplied);
        straight.fill(Qt::white);
        {
            QPainter p(&straight);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            QPainterPath clip;
            clip.addRoundedRect(box, ShopCardPainter::kRadius, ShopCardPainter::kRadius);
            p.setClipPath(clip);
            const QSize scaled = picture.size().scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRect(box.center().x() - scaled.width() / 2 + 1, box.center().y() - scaled.height() / 2 + 1,
                              scaled.width(), scaled.height()),
                        picture);
        }
        const QImage first = paint();
        EXPECT_LE(t::largestDifference(first, straight, box.adjusted(-2, -2, 2, 2)), 1) << "the look of a straight draw";
        EXPECT_TRUE(paint() == first) << "drawn again the same";
    }

    // A new picture under the same key is the one shown, not the one fitted before.
    QImage red(480, 480, QImage::Format_RGB32);
    red.fill(Qt::red);
    pictures.put(key, red);
    QImage again(340, 440, QImage::Format_ARGB32_Premultiplied);
    again.fill(Qt::white);
    {
        QPainter p(&again);
        painter.paint(p, QRect(0, 0, 300, 420), card, ShopViewMode::large, how);
    }
    EXPECT_EQ(again.pixel(150, 150), qRgb(255, 0, 0));
    EXPECT_EQ(again.pixel(1, 280), qRgb(255, 0, 0));
    EXPECT_EQ(again.pixel(0, 0), qRgb(255, 255, 255)) << "the rounded corner";
}

TEST(ShopCardListViewTest, RowsAreAsTallAsWhatTheirCardsShow) {
    namespace t = shop_listing_ui_test;
    // The 48-point logo and the 80-point cover with their margins: nothing below a bare card's text.
    struct Case {
        const char* name;
        QList<ShopCardValue> cards;
        int height;
    };
    const Case cases[] = {
        {"bare stores", {t::store("1", false), t::store("2", false)}, 12 + ShopCardPainter::kStoreLogo + 12},
        {"bare products", {t::product(1), t::product(2)}, 8 + ShopCardPainter::kThumbCover + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopCardListModel model;
        model.append(c.cards);
        ShopCardListView view(&model, ShopViewMode::thumb);
        view.resize(1180, 800);
        view.show();
        const QRect first = view.visualRect(model.index(0));
        EXPECT_EQ(first.height(), c.height);
        EXPECT_EQ(view.visualRect(model.index(1)).top(), first.bottom() + 2) << "the next row right under it";
    }

    // A card with badges and every text line is taller; a page that brings
    // one moves no row already there, and the bare row after it stays bare.
    ShopCardListModel model;
    model.append({t::store("1", false), t::store("2", false)});
    ShopCardListView view(&model, ShopViewMode::thumb);
    view.resize(1180, 800);
    view.show();
    const QRect bare = view.visualRect(model.index(1));
    model.append({t::store("3", true), t::store("4", false)});
    EXPECT_EQ(view.visualRect(model.index(1)), bare);
    const QRect full = view.visualRect(model.index(2));
    const QRect after = view.visualRect(model.index(3));
    EXPECT_GT(full.height(), bare.height());
    EXPECT_EQ(full.top(), bare.bottom() + 2);
    EXPECT_EQ(after.top(), full.bottom() + 2);
    EXPECT_EQ(after.height(), bare.height());
    EXPECT_EQ(view.indexAt(QPoint(full.center().x(), full.bottom() - 1)).row(), 2) << "the full card's lowest line";
    EXPECT_EQ(view.indexAt(after.center()).row(), 3);
    ShopCardListModel alone;
    alone.append({t::store("3", true)});
    ShopCardListView single(&alone, ShopViewMode::thumb);
    single.resize(1180, 800);
    EXPECT_EQ(single.visualRect(alone.index(0)).height(), full.height()) << "measured the same on its own";
}

TEST(ShopCardListViewTest, ColumnsRowsAndAppends) {
    namespace t = shop_listing_ui_test;
    EXPECT_EQ(ShopCardListView::columnsFor(ShopViewMode::large, 1000), 3);
    EXPECT_EQ(ShopCardListView::columnsFor(ShopViewMode::large, 1200), 4);
    EXPECT_EQ(ShopCardListView::columnsFor(ShopViewMode::large, 839), 2);
    EXPECT_EQ(ShopCardListView::columnsFor(ShopViewMode::thumb, 1600), 1);

    ShopCardListModel model;
    model.append({t::product(1), t::product(2), t::product(3), t::product(4), t::product(5)});
    ShopCardListView view(&model, ShopViewMode::large);
    view.resize(1024, 600);
    view.show();
    ASSERT_EQ(view.columns(), 3) << "1,000 points inside the grid's margins";
    const QRect first = view.cardRect("shop_card_7:1");
    const QRect fourth = view.cardRect("shop_card_7:4");
    const QRect fifth = view.cardRect("shop_card_7:5");
    EXPECT_EQ(fourth.left(), first.left()) << "the second row starts under the first";
    EXPECT_GT(fourth.top(), first.bottom());
    EXPECT_EQ(fifth.top(), fourth.top());
    EXPECT_EQ(view.indexAt(fifth.center()).row(), 4);
    EXPECT_FALSE(view.indexAt(QPoint(fifth.right() + fifth.width() / 2 + 8, fifth.center().y())).isValid())
        << "the empty cell after the last card";
    EXPECT_GE(view.verticalScrollBar()->maximum(), 1) << "a short list still scrolls";

    // An appended page moves no card already there.
    model.append({t::product(6), t::product(2), t::product(7)});
    EXPECT_EQ(model.rowCount(), 7);
    EXPECT_EQ(view.cardRect("shop_card_7:1"), first);
    EXPECT_EQ(view.cardRect("shop_card_7:7").top(), view.cardRect("shop_card_7:4").bottom() + 1 + ShopCardPainter::kGridGap);

    int tapped = -1;
    view.setOnTap([&](int row) { tapped = row; });
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cardRect("shop_card_7:2").center());
    EXPECT_EQ(tapped, 1);

    view.setMode(ShopViewMode::text);
    EXPECT_EQ(view.columns(), 1);
    EXPECT_EQ(view.cardRect("shop_card_7:2").top(), view.cardRect("shop_card_7:1").bottom() + 2) << "a divider between rows";

    // In a window wider than a page the cards keep to the page's width, centred as the page's header is.
    view.resize(1400, 600);
    const int vw = view.viewport()->width();
    const QRect wide = view.cardRect("shop_card_7:1");
    EXPECT_EQ(wide.left(), (vw - int(AppPageFrame::kDefaultMaxWidth)) / 2);
    EXPECT_EQ(wide.width(), int(AppPageFrame::kDefaultMaxWidth));
    EXPECT_EQ(view.indexAt(wide.center()).row(), 0);
    EXPECT_FALSE(view.indexAt(QPoint(wide.left() - 4, wide.center().y())).isValid()) << "beside the page";
}

TEST(ShopCardListViewTest, MovedAtOnceToTheEndOfARangeEstimatedFromItsFirstRowsItShowsTheLastCards) {
    namespace t = shop_listing_ui_test;
    // The first cards tall, the rest bare: a range estimated from the first rows reaches far past the end.
    QList<ShopCardValue> cards;
    for (int i = 0; i < 600; ++i) {
        ShopCardValue card = t::product(i);
        if (i < 12) {
            card.product->official = true;
            card.product->sales = QString::number(i);
            card.product->title = QStringLiteral("Single origin beans roasted this week in small batches, lot ") + QString::number(i);
        }
        cards.append(card);
    }
    ShopCardListModel model;
    model.append(cards);
    ShopCardListView view(&model, ShopViewMode::thumb);
    view.resize(420, 800);
    view.show();
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->maximum());
    // The frame drawn now shows the last card, not a place below every card.
    const QRect last = view.visualRect(model.index(int(cards.size()) - 1));
    EXPECT_GE(last.top(), 0);
    EXPECT_LE(last.bottom(), view.viewport()->height());
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(view.indexAt(last.center()).row(), int(cards.size()) - 1);
}

TEST(ShopCardListViewTest, ALongPageMeasuredOverLaterTurnsPlacesEveryCardAsMeasuredAtOnce) {
    namespace t = shop_listing_ui_test;
    // Three card shapes: a long title with a badge and a meta line, a short
    // one with both, a bare one; each row as tall as what its card shows.
    QList<ShopCardValue> cards;
    for (int i = 0; i < 900; ++i) {
        ShopCardValue card = t::product(i);
        if (i % 3 < 2) {
            card.product->official = true;
            card.product->sales = QString::number(i);
        }
        if (i % 3 == 0) card.product->title = QStringLiteral("Single origin beans roasted this week in small batches, lot ") + QString::number(i);
        cards.append(card);
    }
    ShopCardListModel model;
    model.append(cards);
    ShopCardListView view(&model, ShopViewMode::thumb);
    view.resize(420, 800);
    view.show();
    const int left = view.visualRect(model.index(0)).left();
    const int width = view.visualRect(model.index(0)).width();
    const ShopCardPainter painter(view.font());
    QList<int> tops{0};
    QSet<int> heights;
    for (const ShopCardValue& card : cards) {
        const int h = painter.heightOf(card, ShopViewMode::thumb, width);
        heights.insert(h);
        tops.append(tops.last() + h + 1);
    }
    ASSERT_EQ(heights.size(), 3) << "the fixture's cards differ in height";
    EXPECT_FALSE(view.measuredAll()) << "the first frame measures what it shows, not the whole page";

    // Asked for before its turn, a card far down is placed as if measured at once.
    const int last = int(cards.size()) - 1;
    ShopCardListView jump(&model, ShopViewMode::thumb);
    jump.resize(420, 800);
    jump.show();
    EXPECT_EQ(jump.visualRect(model.index(last)), QRect(left, tops[last], width, tops[last + 1] - tops[last] - 1));
    ShopCardListView end(&model, ShopViewMode::thumb);
    end.resize(420, 800);
    end.show();
    end.setFocus();
    QTest::keyClick(&end, Qt::Key_End);
    const QRect shown = end.visualRect(model.index(last));
    EXPECT_LE(shown.bottom(), end.viewport()->height()) << "the End key reaches the last card";
    EXPECT_GE(shown.top(), 0);

    // Measured over later turns, every place and the scroll range are the ones of one pass.
    ASSERT_TRUE(spinUntil([&] { return view.measuredAll(); }));
    EXPECT_EQ(view.verticalScrollBar()->maximum(),
              tops.last() - 1 + ShopCardListView::kBottomInset - view.viewport()->height());
    for (int row : {1, 2, 3, 451, last}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(view.visualRect(model.index(row)), QRect(left, tops[row], width, tops[row + 1] - tops[row] - 1));
    }
    view.verticalScrollBar()->setValue(tops[600]);
    EXPECT_EQ(view.indexAt(QPoint(left + width / 2, tops[601] - tops[600] - 2)).row(), 600) << "the long card's lowest line";
}

class ShopCardRefViewTest : public ShopPeerFixture {
protected:
    void flushTurn() {
        const auto due = std::exchange(turns, {});
        for (const auto& fn : due) fn();
    }
    [[nodiscard]] bool settles(ShopCardRefView& view, const QString& state) {
        return spinUntil([&] {
            flushTurn();
            return view.state() == state;
        });
    }
    QList<std::function<void()>> turns;
    ShopCardBatcher batcher{&api, &cache, [this](std::function<void()> fn) { turns.append(std::move(fn)); }};
};

TEST_F(ShopCardRefViewTest, LoadsKeepsAStaleCardAndDropsAnOldReference) {
    const auto& p = shop.products()[0];
    const ShopCardRef ref = ShopCardRef::product(p.merchantid, p.productid);
    ShopCardRefArgs args;
    args.batcher = &batcher;
    ShopCardRefView view(ref, ShopViewMode::thumb, args);
    EXPECT_EQ(view.state(), "shop_card_skeleton");
    ASSERT_TRUE(settles(view, "shop_card_" + p.merchantid + ":" + p.productid));

    // Stale and then failing: the old card stays, no retry row.
    time.clock.advance(60'001);
    shop.featureOff = true;
    ShopCardRefView again(ref, ShopViewMode::thumb, args);
    EXPECT_EQ(again.state(), "shop_card_" + p.merchantid + ":" + p.productid) << "the stale card at once";
    flushTurn();
    ASSERT_TRUE(spinUntil([&] { return sentTo("/shop/cards") >= 2; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(again.failed());

    // Nothing known and failing: the retry row; a new reference while the old one is pending never shows the old.
    const auto& q = shop.products()[1];
    ShopCardRefView fresh(ShopCardRef::product(q.merchantid, q.productid), ShopViewMode::text, args);
    ASSERT_TRUE(settles(fresh, "shop_card_retry"));
    shop.featureOff = false;
    holding = true;
    const auto& r = shop.products()[2];
    fresh.retry();
    flushTurn();
    fresh.setRef(ShopCardRef::product(r.merchantid, r.productid));
    EXPECT_EQ(fresh.state(), "shop_card_skeleton");
    releaseAll();
    ASSERT_TRUE(settles(fresh, "shop_card_" + r.merchantid + ":" + r.productid));

    // A gone item.
    const auto& g = shop.products()[3];
    shop.makeGone(g.merchantid, g.productid);
    ShopCardRefView gone(ShopCardRef::product(g.merchantid, g.productid), ShopViewMode::thumb, args);
    EXPECT_TRUE(settles(gone, "shop_card_gone"));
}

}  // namespace zk::test
