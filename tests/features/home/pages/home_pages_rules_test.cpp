// The home pages' rules without a server: search matching and history, the
// pay shortcuts by feature switch, and the dashboard's pull, scroll reports
// and compose choices over a fake news feed.
#include "features/home/pages/dashboard_controller.h"
#include "features/home/pages/home_search_controller.h"
#include "features/home/pages/pay_shortcuts.h"
#include "layout/home_page_ports.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace {

// Entries differ only by id and name, since the route is the same for each. Names are read as
// UTF-8 so that accented ones like "Café" arrive intact.
ServiceEntry entry(qint64 id, const char* name) {
    ServiceItem item;
    item.id = id;
    item.name = QString::fromUtf8(name);
    item.route = QStringLiteral("/main/system");
    return ServiceEntry::ofItem(item);
}

// Keeps order and repeats, so comparing against an expected list checks the ranking as well as
// which entries were found.
QStringList names(const QList<ServiceEntry>& entries) {
    QStringList out;
    for (const ServiceEntry& e : entries) out << e.name;
    return out;
}

TEST(MatchLocalTest, PrefixMatchesFirstThenTheRestInCatalogueOrder) {
    const QList<ServiceEntry> wal = {entry(1, "Wallet"), entry(2, "My wallet"), entry(3, "Swallow")};
    // Prefix and inner matches alternate here, so neither the plain list order nor an alphabetical
    // sort gives the expected result: ids 2 and 4 lead as prefixes, in that order although "Wallet
    // A" sorts before "Wallet B", then ids 1 and 3.
    const QList<ServiceEntry> mixed = {entry(1, "Swallow"), entry(2, "Wallet B"), entry(3, "My wallet"),
                                       entry(4, "Wallet A")};
    // Separates case folding from accent folding: "café" must reach ids 1 and 2 through case
    // alone, while "cafe" must reach only id 3.
    const QList<ServiceEntry> accents = {entry(1, "Café"), entry(2, "CAFÉ bar"), entry(3, "cafe")};
    // Same name under different ids: dropping repeats by name would lose one of them.
    const QList<ServiceEntry> twins = {entry(1, "Notice"), entry(2, "Notice")};
    const struct {
        const char* what;
        QList<ServiceEntry> entries;
        const char* text;
        QStringList expected;
    } cases[] = {
        {"the Part's example", wal, "wal", {"Wallet", "My wallet", "Swallow"}},
        {"upper-case query", wal, "WAL", {"Wallet", "My wallet", "Swallow"}},
        {"both groups keep the given order", mixed, "wal", {"Wallet B", "Wallet A", "Swallow", "My wallet"}},
        {"no match", wal, "pay", {}},
        {"empty list", {}, "wal", {}},
        {"no accent folding", accents, "cafe", {"cafe"}},
        {"accented letters fold their case", accents, "café", {"Café", "CAFÉ bar"}},
        {"no splitting into words", wal, "wallet my", {}},
        {"inner spaces are part of the text", wal, "my wal", {"My wallet"}},
        {"equal names both stay", twins, "not", {"Notice", "Notice"}},
        {"a whole name", wal, "swallow", {"Swallow"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names(HomeSearchController::matchLocal(c.entries, QString::fromUtf8(c.text))), c.expected) << c.what;
    }
}

TEST(MatchLocalTest, HasNoLimitOnHits) {
    QList<ServiceEntry> many;
    // Odd ids begin with the query and even ids only contain it, 150 of each. The hits are
    // therefore 1, 3, ... 299 at positions 0 to 149, then 0, 2, ... from position 150.
    for (int i = 0; i < 300; ++i) many << entry(i, i % 2 ? "Pay bills" : "Top up pay");
    const QList<ServiceEntry> hits = HomeSearchController::matchLocal(many, QStringLiteral("pay"));
    ASSERT_EQ(hits.size(), 300);
    EXPECT_EQ(hits.first().id, 1);    // the prefix matches lead
    EXPECT_EQ(hits.at(150).id, 0);    // then the others, in order
}

TEST(SearchHistoryRuleTest, NewestFirstTenAtMostExactDuplicatesOnly) {
    // Feeds each result back in as the next history, so the texts are given oldest first while the
    // returned list reads newest first.
    const auto run = [](const QStringList& texts) {
        QStringList h;
        for (const QString& t : texts) h = HomeSearchController::remembered(h, t);
        return h;
    };
    // Repeating a text moves it to the front instead of adding it twice: [x], then [y, x], then
    // [x, y].
    EXPECT_EQ(run({"x", "y", "x"}), (QStringList{"x", "y"}));
    EXPECT_EQ(run({"X", "x"}), (QStringList{"x", "X"}));
    // Outer spaces are dropped before the comparison, so both texts count as one; a text of spaces
    // alone, as in the next check, leaves the history as it was.
    EXPECT_EQ(run({"  pay  ", "pay"}), (QStringList{"pay"}));
    EXPECT_EQ(run({"a", "   ", ""}), (QStringList{"a"}));
    QStringList eleven;
    for (int i = 1; i <= 11; ++i) eleven << QString::number(i);
    const QStringList kept = run(eleven);
    ASSERT_EQ(kept.size(), 10);
    EXPECT_EQ(kept.first(), QStringLiteral("11"));
    EXPECT_EQ(kept.last(), QStringLiteral("2"));  // "1" pushed out
}

TEST(SearchHistoryRuleTest, EmptyStateCutsLongQueriesByWhatReadersSeeAsCharacters) {
    // A flag is two code points, each a surrogate pair. 24 flags take 96 code units and must still
    // come back uncut, which a cut by QString length would get wrong.
    const QString flag = QStringLiteral("🇲🇾");  // one character, four code units
    const struct {
        QString query;
        QString shown;
    } cases[] = {
        {QString(24, u'a'), QString(24, u'a')},
        {QString(25, u'a'), QString(24, u'a') + QStringLiteral("…")},
        {flag.repeated(24), flag.repeated(24)},
        {flag.repeated(30), flag.repeated(24) + QStringLiteral("…")},
        {QStringLiteral("wal"), QStringLiteral("wal")},
    };
    // The size printed on failure is in code units, so the flag rows show up as 96 and 120.
    for (const auto& c : cases) EXPECT_EQ(HomeSearchController::shortQuery(c.query), c.shown) << c.query.size();
}

TEST(PayShortcutsTest, EntriesFollowTheTwoSwitches) {
    const auto keys = [](bool balance, bool wallet) {
        QStringList out;
        for (const PayShortcut& s : payShortcuts(balance, wallet)) out << QString::fromLatin1(s.labelKey);
        return out;
    };
    // The balance switch brings receive, payment and balance together; the wallet switch adds only
    // its own entry, at the end.
    EXPECT_EQ(keys(true, true), (QStringList{"receive", "payment", "balance", "wallet"}));
    EXPECT_EQ(keys(true, false), (QStringList{"receive", "payment", "balance"}));
    EXPECT_EQ(keys(false, true), (QStringList{"wallet"}));
    EXPECT_TRUE(keys(false, false).isEmpty());
    // Routes are compared in the same order as the labels above, which ties each label to its
    // page.
    QStringList routes;
    for (const PayShortcut& s : payShortcuts(true, true)) routes << routePath(s.route);
    EXPECT_EQ(routes, (QStringList{"/pay/receive", "/pay/payment", "/balance", "/pay/pay_wallet"}));
}

// Records what the controller reports instead of acting on it. loadMore() has no guard of its own,
// so each call shows up in the count.
class FakeFeed : public NewsFeedSource {
public:
    double savedOffset() const override { return 120; }
    const Rx<int>& scrollToTop() const override { return m_top; }
    const Rx<QList<NewsFeedTab>>& tops() const override { return m_tops; }
    const Rx<int>& topIndex() const override { return m_index; }
    const Rx<QStringList>& subs() const override { return m_subs; }
    void noteOffset(double offset) override { offsets << offset; }
    void loadMore() override { ++loads; }
    void selectTop(int index) override { m_index.set(index); }

    QList<double> offsets;
    int loads = 0;
    Rx<int> m_top{0};
    Rx<QList<NewsFeedTab>> m_tops{{{QStringLiteral("news"), true}, {QStringLiteral("Local"), false}}};
    Rx<int> m_index{0};
    Rx<QStringList> m_subs;
};

class FakePublishGate : public NewsPublishGate {
public:
    QCoro::Task<bool> canPublish() override {
        // Counted before the answer, so a refused request is seen as well.
        ++asked;
        co_return allowed;
    }
    bool allowed = false;
    int asked = 0;
};

// The controller's callbacks point into this fixture, so a controller must not outlive it; the
// tests keep theirs in locals.
class DashboardRulesTest : public ::testing::Test {
protected:
    std::unique_ptr<DashboardController> make(bool withFeed = true) {
        DashboardDeps deps;
        // With no feed the callback returns null, the state of a dashboard without news. The
        // pointer is captured by value because this local is gone once make() returns.
        NewsFeedSource* shown = withFeed ? &feed : nullptr;
        deps.feed = [shown] { return shown; };
        deps.publish = [this]() -> NewsPublishGate* { return &gate; };
        deps.openRoute = [this](const QString& r) { opened << r; };
        // Reads the choice when called, so one controller can serve several cases. An empty choice
        // arrives as a present but empty string, not as nullopt.
        deps.pickCompose = [this]() -> QCoro::Task<std::optional<QString>> { co_return choice; };
        return std::make_unique<DashboardController>(deps);
    }

    FakeFeed feed;
    FakePublishGate gate;
    QString choice;
    QStringList opened;
};

TEST_F(DashboardRulesTest, PullArmsAtEightyPointsAndOpensTheRecentPanelOnlyThen) {
    auto c = make();
    ASSERT_TRUE(c->pullStart(true));
    c->pullMove(79);
    EXPECT_EQ(c->pullPhase().get(), PullPhase::pulling);
    EXPECT_NEAR(c->pullProgress().get(), 79.0 / 80, 1e-9);
    EXPECT_FALSE(c->pullRelease());  // short of 80: slides back
    EXPECT_EQ(c->pullPhase().get(), PullPhase::idle);
    EXPECT_EQ(c->pullProgress().get(), 0);

    ASSERT_TRUE(c->pullStart(true));
    // 400 / 80 would be 5, so this shows the cap.
    c->pullMove(400);
    EXPECT_EQ(c->pullProgress().get(), 1.5);  // held at 1.5
    c->pullMove(80);
    EXPECT_EQ(c->pullPhase().get(), PullPhase::armed);
    // After a successful release the phase stays at loading until recentClosed() is called.
    EXPECT_TRUE(c->pullRelease());
    EXPECT_EQ(c->pullPhase().get(), PullPhase::loading);
    EXPECT_FALSE(c->pullStart(true));  // no second pull while the panel is open
    c->recentClosed();
    EXPECT_EQ(c->pullPhase().get(), PullPhase::idle);

    EXPECT_FALSE(c->pullStart(false));  // the list was scrolled down
    // 200 is well past the limit, so only the refused start keeps this move from arming the pull.
    c->pullMove(200);
    EXPECT_EQ(c->pullPhase().get(), PullPhase::idle);
    EXPECT_FALSE(c->pullRelease());
}

TEST_F(DashboardRulesTest, ScrollReportsReachTheFeedOnlyForVerticalScrolls) {
    auto c = make();
    // Only 50 would be left here, near enough to load if the direction were not checked.
    c->onScroll(Qt::Horizontal, 0, 50, 100);  // a sideways tab strip
    EXPECT_TRUE(feed.offsets.isEmpty());
    EXPECT_EQ(feed.loads, 0);
    // 4900 left: the offset is reported but nothing is loaded.
    c->onScroll(Qt::Vertical, 0, 100, 5000);
    EXPECT_EQ(feed.offsets, (QList<double>{100}));
    EXPECT_EQ(feed.loads, 0);
    c->onScroll(Qt::Vertical, 0, 4300, 5000);  // 700 left below the view
    EXPECT_EQ(feed.loads, 1);
    c->onScroll(Qt::Vertical, 1, 10, 20);  // a nested list: no offset, but near its end
    EXPECT_EQ(feed.offsets.size(), 2);
    EXPECT_EQ(feed.loads, 2);
    // 500 - 900 is -400, taken as zero left, so it loads again.
    c->onScroll(Qt::Vertical, 0, 900, 500);  // past the end counts as nothing left
    EXPECT_EQ(feed.loads, 3);

    auto without = make(false);
    // Nothing left would normally load; the unchanged count shows that a missing feed is skipped.
    without->onScroll(Qt::Vertical, 0, 0, 0);
    EXPECT_EQ(feed.loads, 3);
    EXPECT_EQ(without->feed(), nullptr);
}

TEST_F(DashboardRulesTest, ComposeChoicesOpenTheirPagesAndPublishAsksFirst) {
    auto c = make();
    const struct {
        const char* choice;
        bool allowed;
        QStringList opened;
        int asked;
    } cases[] = {
        {"publish", false, {}, 1},
        {"publish", true, {"/news_publish"}, 1},
        {"mine", true, {"/news_mine"}, 0},
        {"follow", true, {"/news_follow"}, 0},
        {"", true, {}, 0},
    };
    for (const auto& k : cases) {
        // All cases share one controller and one gate, so what the previous case recorded must be
        // cleared first.
        opened.clear();
        gate.asked = 0;
        gate.allowed = k.allowed;
        choice = QString::fromLatin1(k.choice);
        c->openCompose();
        // For a case that expects no page and no question this holds at once, so the events are
        // processed and the pages compared again below to catch one that opens late.
        EXPECT_TRUE(spinUntil([&] { return opened == k.opened && gate.asked == k.asked; }, 1000)) << k.choice;
        QCoreApplication::processEvents();
        EXPECT_EQ(opened, k.opened) << k.choice;
    }
}

}  // namespace
}  // namespace zk::test
