// The all-networks rail in a scroll area of its own: the highlight follows the
// section being read, a tap jumps there on manual time and keeps its cell lit
// until the user scrolls, the rail sticks below the pinned header, and a new
// list of networks keeps the highlight by key.
#include "page_parts/wallet/parts/ui/wallet_asset_rail.h"

#include "support/manual_time.h"
#include "support/test_util.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk {
namespace {

constexpr int kHeader = 100;
constexpr int kPinned = 40;

QList<WalletNetwork> nets(const QStringList& keys) {
    QList<WalletNetwork> out;
    for (const QString& k : keys) {
        WalletNetwork n;
        n.key = k;
        n.name = k.toUpper();
        n.family = QStringLiteral("evm");
        out << n;
    }
    return out;
}

// Section bodies of 300 px, the last one 60 so that its title cannot reach the top.
QWidget* body(int i, int count) {
    auto* w = new QWidget;
    w->setFixedHeight(i + 1 == count ? 60 : 300);
    return w;
}

class WalletAssetRailTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        auto* header = new QWidget;
        header->setFixedHeight(kHeader);
        col->addWidget(header);
        const QList<WalletNetwork> sections = nets({"eth", "bsc", "tron", "sol", "btc"});
        WalletAssetRailArgs args;
        args.sections = sections;
        args.sectionBuilder = [n = int(sections.size())](int i) { return body(i, n); };
        args.pinnedTop = kPinned;
        args.time = time.source();
        rail = new WalletAssetRail(std::move(args));
        col->addWidget(rail);
        outer.setWidgetResizable(true);
        outer.setWidget(content);
        outer.resize(480, 400);
        outer.show();
        settle();
        ASSERT_TRUE(rail->sectionOffsets());
    }
    void settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QScrollBar* bar() { return outer.verticalScrollBar(); }
    QList<double> offsets() { return rail->sectionOffsets().value_or(QList<double>{}); }
    void userScroll(int to) {
        bar()->setValue(to);
        settle();
    }
    QAbstractButton* cell(const char* key) {
        return rail->findChild<QAbstractButton*>(QStringLiteral("wallet_rail_") + QLatin1String(key));
    }

    test::ManualTime time;
    QScrollArea outer;
    WalletAssetRail* rail = nullptr;
};

TEST_F(WalletAssetRailTest, TheHighlightFollowsTheTitleThatReachedThePinnedHeaderAndTheLastAtTheEnd) {
    const QList<double> at = offsets();
    ASSERT_EQ(at.size(), 5);
    EXPECT_EQ(at[0], kHeader - kPinned) << "a title's offset puts it just below the pinned header";
    EXPECT_EQ(rail->current(), 0);
    const struct {
        int pixels;
        int current;
    } cases[] = {{int(at[2]), 2}, {int(at[2]) - 1, 1}, {int(at[1]), 1}, {0, 0}, {int(at[3]) + 5, 3}};
    for (const auto& c : cases) {
        userScroll(c.pixels);
        EXPECT_EQ(rail->current(), c.current) << c.pixels;
        EXPECT_TRUE(cell(rail->currentKey().toLatin1())->isChecked());
    }
    ASSERT_GT(at[4], bar()->maximum()) << "the fixture's last title cannot reach the top";
    userScroll(bar()->maximum());
    EXPECT_EQ(rail->current(), 4) << "at the very end the last section is the one read";

    // The rail stays below the pinned header, and the end of the sections pushes it up.
    userScroll(400);
    const int viewportTop = -rail->mapTo(outer.viewport(), QPoint()).y();
    EXPECT_EQ(rail->railRect().top(), viewportTop + kPinned);
    EXPECT_LE(rail->railRect().height(), outer.viewport()->height() - kPinned);
    userScroll(bar()->maximum());
    EXPECT_LE(rail->railRect().bottom(), rail->height());
}

TEST_F(WalletAssetRailTest, AJumpAnimatesOnTheClockKeepsItsCellAndAUserScrollUnlocks) {
    const QList<double> at = offsets();
    cell("tron")->click();
    EXPECT_EQ(rail->current(), 2);
    EXPECT_TRUE(rail->locked());
    EXPECT_TRUE(rail->animating());
    EXPECT_EQ(bar()->value(), 0) << "nothing moves before the clock does";
    time.advance(120);
    settle();
    EXPECT_GT(bar()->value(), 0);
    EXPECT_LT(bar()->value(), int(at[2]));
    EXPECT_EQ(rail->current(), 2) << "passing sections do not take the highlight";
    time.advance(WalletAssetRail::kJumpMs);
    settle();
    EXPECT_EQ(bar()->value(), int(at[2]));
    EXPECT_FALSE(rail->animating());
    EXPECT_TRUE(rail->locked());

    // The section that cannot reach the top: the jump stops at the end, the tapped cell stays lit.
    cell("sol")->click();
    time.advance(WalletAssetRail::kJumpMs + 16);
    settle();
    cell("btc")->click();
    time.advance(WalletAssetRail::kJumpMs + 16);
    settle();
    EXPECT_EQ(bar()->value(), bar()->maximum());
    EXPECT_EQ(rail->current(), 4);
    cell("sol")->click();
    time.advance(60);
    settle();
    // A drag during the jump unlocks at once; the spy takes over and the jump moves no more.
    userScroll(int(at[1]));
    EXPECT_FALSE(rail->locked());
    EXPECT_EQ(rail->current(), 1);
    time.advance(WalletAssetRail::kJumpMs * 2);
    settle();
    EXPECT_EQ(bar()->value(), int(at[1]));

    // Tapping the section already in place moves nothing and holds until a scroll of a pixel.
    cell("bsc")->click();
    EXPECT_TRUE(rail->locked());
    EXPECT_FALSE(rail->animating());
    cell("tron")->click();
    time.advance(WalletAssetRail::kJumpMs + 16);
    settle();
    ASSERT_EQ(rail->current(), 2);
    userScroll(bar()->value() + 1);
    EXPECT_FALSE(rail->locked());
}

TEST_F(WalletAssetRailTest, NewNetworksKeepTheHighlightByKeyAndADroppedLockUnlocks) {
    cell("sol")->click();
    time.advance(WalletAssetRail::kJumpMs + 16);
    settle();
    ASSERT_EQ(rail->currentKey(), QStringLiteral("sol"));
    auto builder = [](int i) { return body(i, 9); };
    rail->setSections(nets({"btc", "sol", "eth"}), builder);
    EXPECT_EQ(rail->current(), 1) << "the locked network, found by its key";
    EXPECT_TRUE(rail->locked());
    rail->setSections(nets({"btc", "eth"}), builder);
    settle();
    EXPECT_FALSE(rail->locked()) << "its network left";
    EXPECT_EQ(rail->current(), 1) << "kept index, capped at the last section";
    EXPECT_EQ(rail->findChild<QAbstractButton*>(QStringLiteral("wallet_rail_sol")), nullptr);
    rail->setSections({}, builder);
    settle();
    EXPECT_EQ(rail->current(), 0);
    EXPECT_TRUE(rail->railRect().isEmpty());

    // A rebuilt rail takes over the highlight and a settled lock.
    WalletAssetRailArgs args;
    args.sections = nets({"eth", "bsc"});
    args.memory = {QStringLiteral("bsc"), QStringLiteral("bsc"), 7};
    WalletAssetRail again(args);
    EXPECT_EQ(again.current(), 1);
    EXPECT_TRUE(again.locked());
    EXPECT_EQ(again.memory().lockPixels, 7);
}

}  // namespace
}  // namespace zk
