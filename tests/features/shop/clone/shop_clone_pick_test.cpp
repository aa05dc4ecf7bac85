// The pick page over a scripted source: a previous choice shows ticked, a top
// section ticks its children and a child unticked unticks its parent only,
// ticked sections lock their products, a search is cut to 64 code points and
// the same keyword again loads nothing, an emptied field loads the whole
// tree, an older search's answer is dropped, and a product picked before a
// search still counts once.
#include "features/shop/clone/shop_clone_pick_controller.h"

#include "core/keep_captures.h"
#include "support/test_util.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace zk::shop_clone_pick_test {

// Tests the pick page's controller over a made-up tree source that notes each request and can
// delay the answer to one keyword. page() builds and starts the controller, so the first entry in
// asked is the load of the whole tree, and each search adds another. The tests then tick sections
// and products and compare the controller's state, total and result. Requests are noted before any
// delay, so the size of asked counts what was sent, not what was answered.
struct Ask {
    QString keyword;
    QString cursor;
};

class ShopClonePickTest : public ::testing::Test {
protected:
    // Section A has the children A1 and A2, and B names a parent X that isn't in the tree. A
    // keyword changes the products alone; the sections and their counts of 5, 2, 3 and 1 stay the
    // same.
    ShopCloneTree tree(const QString& keyword) const {
        Json sections =
            Json::array({Json{{"key", "A"}, {"count", 5}}, Json{{"key", "A1"}, {"parent_key", "A"}, {"count", 2}},
                         Json{{"key", "A2"}, {"parent_key", "A"}, {"count", 3}},
                         Json{{"key", "B"}, {"parent_key", "X"}, {"count", 1}}});
        Json products =
            Json::array({Json{{"key", "p1"}, {"section_key", "A1"}}, Json{{"key", "p2"}, {"section_key", "B"}}});
        if (!keyword.isEmpty())
            products =
                Json::array({Json{{"key", keyword == QLatin1String("slow") ? "ps" : "p9"}, {"section_key", "A2"}}});
        return ShopCloneTree::fromJson(Json{{"sections", sections}, {"products", products}});
    }
    std::unique_ptr<ShopClonePickController> page(ShopClonePickArgs args = {}) {
        ShopClonePickDeps d;
        // This lambda can suspend in the middle and needs this and keyword afterwards, so
        // keepCaptures keeps the lambda object alive.
        d.tree = keepCaptures([this](qint64, QString, QString, QString keyword, QString cursor) -> QCoro::Task<ShopCloneTree> {
            asked.append({keyword, cursor});
            // The delay runs on real time, which lets a later search overtake this one.
            if (!hold.isEmpty() && keyword == hold) co_await QCoro::sleepFor(std::chrono::milliseconds(50));
            co_return tree(keyword);
        });
        auto c = std::make_unique<ShopClonePickController>(std::move(d), std::move(args));
        c->start();
        QCoreApplication::processEvents();
        return c;
    }
    QList<Ask> asked;
    // The keyword whose answer is delayed; empty delays none.
    QString hold;
};

TEST_F(ShopClonePickTest, SectionsTickTheirChildrenAndLockTheirProducts) {
    ShopClonePickArgs args;
    // The earlier choice is product p2 with no sections, and byProducts opens the page on the
    // products tab.
    args.previous = ShopClonePick{{QStringLiteral("p2")}, {}, 1};
    args.byProducts = true;
    auto c = page(args);
    EXPECT_EQ(c->state().get().tab, 1);
    EXPECT_TRUE(c->productOn(c->state().get().tree.products[1]));
    const auto rows = c->sectionRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[3].first.key, "B") << "a section of an unknown parent is a top one";
    EXPECT_FALSE(rows[3].second);
    c->toggleSection(QStringLiteral("A"), true);
    EXPECT_EQ(c->state().get().sections, QStringList({"A", "A1", "A2"}));
    EXPECT_TRUE(c->productLocked(c->state().get().tree.products[0]));
    // The three ticked sections give 5 + 2 + 3, and p2 adds 1 because its section B isn't ticked:
    // 11.
    EXPECT_EQ(c->total(), 5 + 2 + 3 + 1);
    // A can no longer stand for all of its children, so it is unticked along with A1, while A2
    // stays. That frees p1, which lies in A1.
    c->toggleSection(QStringLiteral("A1"), false);
    EXPECT_EQ(c->state().get().sections, QStringList{"A2"});
    EXPECT_FALSE(c->productLocked(c->state().get().tree.products[0]));
    const ShopClonePick done = c->result();
    EXPECT_EQ(done.sections, QStringList{"A2"});
    EXPECT_EQ(done.products, QStringList{"p2"});
    EXPECT_EQ(done.total, 3 + 1);
}

TEST_F(ShopClonePickTest, SearchesAreCutRepeatedOnesIgnoredAndAnOlderAnswerDropped) {
    auto c = page();
    c->toggleProduct(QStringLiteral("p1"), true);
    c->search(QString(70, QLatin1Char('k')));
    QCoreApplication::processEvents();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].keyword.size(), 64);
    c->search(QString(70, QLatin1Char('k')));
    QCoreApplication::processEvents();
    EXPECT_EQ(asked.size(), 2) << "the same keyword again loads nothing";
    // The searched tree no longer holds p1, yet the tick is kept and counted.
    EXPECT_EQ(c->total(), 1) << "a product picked before the search counts once";

    hold = QStringLiteral("slow");
    // Both searches are sent without a pause between them, so the answer to the second arrives
    // while the first is still held back.
    c->search(hold);
    c->search(QStringLiteral("fast"));
    EXPECT_TRUE(test::spinUntil([&] { return asked.size() == 4 && !c->state().get().searching; }, 30000));
    QCoreApplication::processEvents();
    // Waits well past the 50 ms delay, so the older answer has had time to arrive before the
    // checks; checking earlier would prove nothing.
    test::spinIdle(120);
    EXPECT_EQ(c->state().get().query, "fast");
    EXPECT_EQ(c->state().get().tree.products.first().key, "p9") << "the older search's answer is dropped";
    // Clearing the field loads at once, without a call to search().
    c->typed(QString());
    QCoreApplication::processEvents();
    ASSERT_EQ(asked.size(), 5);
    EXPECT_EQ(asked[4].keyword, "") << "an emptied field loads the whole tree";
    // Text and cursor are both cut from 66 to 64, since a cursor left at 66 would lie beyond the
    // end of the text.
    const TextEditValue cut = shopRuneLimitFormatter()({}, {QString(66, QLatin1Char('x')), 66});
    EXPECT_EQ(cut.text.size(), 64);
    EXPECT_EQ(cut.cursor, 64);
}

}  // namespace zk::shop_clone_pick_test
