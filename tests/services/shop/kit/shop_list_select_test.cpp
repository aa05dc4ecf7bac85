// A list page's multi-select: the selection's rules, batches cut for the
// server, the bar's pieces following the selection, and back leaving
// selection before it leaves the page.
#include "services/shop/kit/shop_list_select.h"
#include "services/shop/kit/ui/shop_select_bar.h"

#include "core/registry.h"
#include "core/translator.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/kit_animation.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/elided_label.h"

#include <QProgressBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk::test {

namespace {

// Shows each text's key with its parameters, so a test sees what was asked for.
class ParamTexts : public Translator {
public:
    // Binding happens in the constructor and the destructor binds nullptr, so the instance must
    // outlive the widgets that ask it for texts. Tests declare it first; locals die in reverse
    // order, so it goes last.
    ParamTexts() { Registry::instance().bind<Translator>(this); }
    ~ParamTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return "en_US"; }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        // A QMap iterates in key order, so the result doesn't depend on how the caller listed the
        // parameters: n comes before x, as in "shopsel_progress n=120 x=50".
        QStringList parts{key};
        for (auto it = params.cbegin(); it != params.cend(); ++it) parts.append(it.key() + "=" + it.value());
        return parts.join(' ');
    }
};

}  // namespace

TEST(ShopListSelectTest, SelectionRules) {
    QObject ctx;
    ShopListSelect s;
    int changes = 0;
    s.state().changes(&ctx, [&changes](const ShopSelectState&) { ++changes; });
    EXPECT_FALSE(s.on());
    EXPECT_FALSE(s.locked());

    // Two notifications are expected by the end of this block: one for the toggle and one for the
    // first enter, which also drops the earlier pick. Entering again while already on reports
    // nothing.
    s.toggle("a");  // picks without entering
    EXPECT_FALSE(s.on());
    EXPECT_EQ(s.ids(), QStringList{"a"});
    s.enter();
    EXPECT_TRUE(s.on());
    EXPECT_TRUE(s.ids().isEmpty());
    s.enter();
    EXPECT_EQ(changes, 2);

    // The order of picking is kept. "b" is already held, so selectAll appends only "a" and "c"
    // after it, giving b, a, c; toggling "a" then takes it out of the middle.
    s.toggle("b");
    s.selectAll({"a", "b", "c"});
    EXPECT_EQ(s.ids(), (QStringList{"b", "a", "c"}));
    EXPECT_TRUE(s.isOn("c"));
    s.toggle("a");
    EXPECT_EQ(s.ids(), (QStringList{"b", "c"}));
    EXPECT_EQ(s.count(), 2);

    // Only a real change of the lock is reported, so locking twice counts once. The toggle,
    // selectAll and exit that follow are ignored under the lock, which is why the count stays at
    // 1.
    changes = 0;
    s.setLocked(true);
    s.setLocked(true);
    EXPECT_EQ(changes, 1);
    s.toggle("d");
    s.selectAll({"e"});
    s.exit();
    EXPECT_TRUE(s.on());
    EXPECT_EQ(s.ids(), (QStringList{"b", "c"}));
    EXPECT_EQ(changes, 1);
    s.keepOnly({"c", "x"});  // a reload still trims a locked selection
    EXPECT_EQ(s.ids(), QStringList{"c"});
    EXPECT_TRUE(s.on());
    // Nothing held survives this list, so the selection empties and selecting ends with it, locked
    // or not. "x" isn't picked up: keepOnly removes ids and adds none.
    s.keepOnly({"x"});
    EXPECT_FALSE(s.on());
    EXPECT_TRUE(s.ids().isEmpty());

    s.setLocked(false);
    // Reset after unlocking, so that a notification from setLocked doesn't enter the count.
    changes = 0;
    s.exit();  // already off and empty
    EXPECT_EQ(changes, 0);
    // A pick made outside selection must also be cleared by exit. The toggle and the exit are the
    // two changes counted.
    s.toggle("z");
    s.exit();
    EXPECT_TRUE(s.ids().isEmpty());
    EXPECT_EQ(changes, 2);
}

TEST(ShopListSelectTest, ChunksOfFifty) {
    // Sizes expected for n ids. No ids give no pieces at all, not one empty piece, so a caller
    // looping over them sends nothing; 51 ids spill one into a second piece, and 120 give 50, 50
    // and 20.
    const std::pair<int, QList<int>> cases[] = {{0, {}}, {1, {1}}, {50, {50}}, {51, {50, 1}}, {120, {50, 50, 20}}};
    for (const auto& [n, sizes] : cases) {
        QStringList ids;
        for (int i = 0; i < n; ++i) ids.append(QString::number(i));
        const QList<QStringList> pieces = shopChunks(ids);
        QList<int> got;
        QStringList joined;
        for (const QStringList& piece : pieces) {
            got.append(static_cast<int>(piece.size()));
            joined += piece;
        }
        EXPECT_EQ(got, sizes) << n;
        // Joining the pieces must give back the input, so no id is lost, repeated or moved.
        EXPECT_EQ(joined, ids) << n;
    }
}

TEST(ShopListSelectTest, BackLeavesSelectionFirst) {
    ShopListSelect s;
    EXPECT_TRUE(s.back());  // not selecting: the page goes

    s.enter();
    s.selectAll({"1", "2", "3"});
    // False means back was used up by leaving selection, which also clears the picks; true tells
    // the page it may close. That is why the second call answers true.
    EXPECT_FALSE(s.back());
    EXPECT_FALSE(s.on());
    EXPECT_TRUE(s.ids().isEmpty());
    EXPECT_TRUE(s.back());

    s.enter();
    s.selectAll({"1", "2"});
    s.setLocked(true);  // a batch runs: back closes the page and leaves the selection alone
    EXPECT_TRUE(s.back());
    EXPECT_TRUE(s.on());
    EXPECT_EQ(s.count(), 2);
}

TEST(ShopListSelectTest, BarFollowsTheSelection) {
    ParamTexts texts;
    ShopListSelect s;
    QWidget page;
    // The widgets hold a pointer to the selection and belong to page. As page is declared after s,
    // it is destroyed first and takes them along while s still exists.
    auto* action = new ShopSelectAction(&s, "demo_", {}, true, &page);
    auto* check = new ShopSelectCheck(&s, "7", "demo_", &page);
    int runs = 0;
    auto* bottom = new ShopSelectBottom(
        &s, [](int n) { return zk::tr("shopsel_remove", {{"n", QString::number(n)}}); }, "demo_", [&runs] { ++runs; },
        &page);

    EXPECT_EQ(action->objectName(), "demo_select");
    EXPECT_TRUE(action->isEnabled());
    // This switch applies while selection is off. Once on, the button's state follows the listed
    // ids and the lock instead.
    action->setEnabledWhenOff(false);
    EXPECT_FALSE(action->isEnabled());
    action->setEnabledWhenOff(true);
    EXPECT_EQ(check->objectName(), "demo_check_7");
    EXPECT_FALSE(bottom->row()->isEnabled());

    // One button plays two parts, told apart by its object name: the first click enters selection,
    // later ones pick every id of the page.
    action->click();
    EXPECT_TRUE(s.on());
    EXPECT_EQ(action->objectName(), "demo_select_all");
    EXPECT_FALSE(action->isEnabled());  // nothing listed yet
    action->setPageIds({"5", "7"});
    EXPECT_TRUE(action->isEnabled());
    action->click();
    EXPECT_EQ(s.ids(), (QStringList{"5", "7"}));
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(bottom->row()->objectName(), "demo_select_act");
    EXPECT_TRUE(bottom->row()->isEnabled());
    // The label comes from the callback, called with the current count: two picks give
    // "shopsel_remove n=2".
    EXPECT_EQ(bottom->row()->findChild<ElidedLabel*>("app_action_label")->fullText(), "shopsel_remove n=2");
    QTest::keyClick(bottom->row(), Qt::Key_Return);
    EXPECT_EQ(runs, 1);
    // Busy disables the row even though two ids are still picked.
    bottom->setBusy(true);
    EXPECT_FALSE(bottom->row()->isEnabled());
    bottom->setBusy(false);

    check->click();
    EXPECT_FALSE(s.isOn("7"));
    EXPECT_FALSE(check->isChecked());
    s.setLocked(true);
    EXPECT_FALSE(check->isEnabled());
    EXPECT_FALSE(action->isEnabled());
    // Unlocking has to come before exit, since a locked selection ignores it.
    s.setLocked(false);
    s.exit();
    EXPECT_EQ(action->objectName(), "demo_select");
    EXPECT_FALSE(bottom->row()->isEnabled());
}

// The bottom row rises over 200 ms when selection starts and folds away when
// it ends, on the page's clock; one made during selection stands at once.
TEST(ShopListSelectTest, TheBottomRowShowsAndHidesOverItsTime) {
    ParamTexts texts;
    ManualTime time;
    ShopListSelect s;
    QWidget page;
    auto* col = new QVBoxLayout(&page);
    auto* bottom = new ShopSelectBottom(&s, [](int n) { return QString::number(n); }, "demo_", [] {}, &page, time.source());
    col->addWidget(bottom);
    page.resize(360, 400);
    page.show();
    // The row's own size hint is the full height against which the partly risen bar is measured.
    const int full = bottom->row()->sizeHint().height();
    ASSERT_GT(full, 0);
    EXPECT_FALSE(bottom->isVisible()) << "no selection, no row";

    s.enter();
    EXPECT_EQ(bottom->shown(), 0);
    time.advance(ShopSelectBottom::kAnimMs / 2);
    EXPECT_GT(bottom->shown(), 0);
    EXPECT_LT(bottom->shown(), 1);
    EXPECT_TRUE(bottom->isVisible());
    EXPECT_GT(bottom->sizeHint().height(), 0);
    EXPECT_LT(bottom->sizeHint().height(), full);
    // Goes a frame past the full duration, on top of the half already run, so the last tick surely
    // falls after the end.
    time.advance(ShopSelectBottom::kAnimMs + KitAnimation::kFrameMs);
    EXPECT_EQ(bottom->shown(), 1);
    // Qt applies a changed size hint on a later layout event; activating the layout applies it
    // now, so height() is current.
    col->activate();
    EXPECT_EQ(bottom->height(), full);

    s.exit();
    time.advance(ShopSelectBottom::kAnimMs / 2);
    EXPECT_GT(bottom->shown(), 0);
    EXPECT_LT(bottom->shown(), 1);
    time.advance(ShopSelectBottom::kAnimMs + KitAnimation::kFrameMs);
    EXPECT_EQ(bottom->shown(), 0);
    EXPECT_FALSE(bottom->isVisible());

    // Built anew while selecting (a redraw): the row stands without a run.
    s.enter();
    QWidget other;
    auto* again = new ShopSelectBottom(&s, [](int n) { return QString::number(n); }, "demo_", [] {}, &other, time.source());
    EXPECT_EQ(again->shown(), 1);
    EXPECT_EQ(again->sizeHint().height(), again->row()->sizeHint().height());
}

// The page's flow: enter, select all 120 shown, run a locked batch in pieces of
// 50 during which ticks and back leave the selection alone, then back leaves
// selection before the page.
TEST(ShopListSelectTest, LockedBatchOverAPage) {
    ShopListSelect s;
    QStringList ids;
    for (int i = 1; i <= 120; ++i) ids.append(QString::number(i));
    QWidget page;
    auto* action = new ShopSelectAction(&s, "demo_", ids, true, &page);
    auto* check = new ShopSelectCheck(&s, "1", "demo_", &page);
    QList<QStringList> sent;
    bool backDuringBatch = false;
    auto* bottom = new ShopSelectBottom(
        &s, [](int n) { return QString::number(n); }, "demo_",
        [&] {
            // Locking comes first, so that the click, the toggle and back inside the loop can't
            // alter the ids being sent. Back still answers true here, because a locked selection
            // lets the page go.
            s.setLocked(true);
            for (const QStringList& piece : shopChunks(s.ids())) {
                sent.append(piece);
                check->click();
                s.toggle("2");
                backDuringBatch = s.back();
            }
            s.setLocked(false);
        },
        &page);
    // The first click enters selection, the second picks all 120 ids.
    action->click();
    action->click();
    ASSERT_EQ(s.count(), 120);
    QTest::keyClick(bottom->row(), Qt::Key_Return);
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].size(), 50);
    // The last piece holds what is left after two full ones, the 20 ids "101" to "120".
    EXPECT_EQ(sent[2], ids.mid(100));
    EXPECT_TRUE(backDuringBatch);
    EXPECT_EQ(s.ids(), ids);  // nothing moved while the batch ran
    EXPECT_TRUE(check->isChecked());
    EXPECT_FALSE(s.back());
    EXPECT_FALSE(s.on());
    EXPECT_TRUE(s.back());
}

TEST(ShopListSelectTest, ProgressStrip) {
    // A total of 0 gives a maximum of 0, which QProgressBar shows as a busy indicator when its
    // minimum is 0 too. A known total becomes the maximum.
    struct Case {
        int done;
        int total;
        int max;
    };
    ParamTexts texts;
    for (const Case& c : {Case{3, 0, 0}, Case{50, 120, 120}}) {
        // The strip is made without a parent, so the caller owns it.
        std::unique_ptr<QWidget> strip(shopSelectProgress(c.done, c.total));
        EXPECT_EQ(strip->objectName(), "shop_product_select_progress");
        auto* bar = strip->findChild<QProgressBar*>();
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->maximum(), c.max);
        EXPECT_EQ(strip->findChild<ElidedLabel*>()->fullText(),
                  QStringLiteral("shopsel_progress n=%1 x=%2").arg(c.total).arg(c.done));
    }
}

}  // namespace zk::test
