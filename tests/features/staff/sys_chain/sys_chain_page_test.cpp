/*
 * Tests the chain catalogue's admin page on three levels: the functions that pick texts, badges
 * and trash sections, the page state that deletes rows and switches testnet, and the drawn
 * widgets. A test changes the peer's records or acts on the page, then compares what is shown with
 * what was sent. Confirmations and toasts go to recorders in the fixture, so no dialog has to be
 * answered by hand. Loads and redraws take event loop turns, so tests await a task or spin until
 * the expected widget or text is there. Tests that don't bind the English pack see the translation
 * keys themselves as texts.
 */
#include "features/staff/sys_chain/sys_chain_fixture.h"
#include "features/staff/sys_chain/sys_chain_page_state.h"
#include "features/staff/sys_chain/ui/register_sys_chain_page.h"
#include "features/staff/sys_chain/ui/sys_chain_view.h"
#include "core/registry.h"
#include "core/translator.h"
#include "support/english_pack.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/tap_target.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace zk {
namespace {

// Adds the recorders and the page to the model fixture. The callbacks made here capture the
// fixture by this, so the page and page states that hold them must go before it does.
class SysChainPageTest : public test::SysChainModelTest {
protected:
    // Each question as "title|content", in the order asked.
    QList<QString> asked;
    // The answer to a question, read when it is asked, so a test can change it between two
    // removals on the same page state.
    bool confirm = true;
    QStringList toasts;
    std::unique_ptr<QWidget> page;
    std::unique_ptr<test::EnglishPack> m_english;

    SysChainPageDeps pageDeps() {
        SysChainPageDeps d;
        d.confirm = [this](QString title, QString content) {
            asked << title + "|" + content;
            // The answer is ready at once; a removal goes on without waiting for a dialog.
            return readyTask(confirm);
        };
        d.toast = [this](QString t) { toasts << t; };
        return d;
    }
    // The English pack for the texts a test reads, until the test ends.
    void english() {
        m_english = std::make_unique<test::EnglishPack>();
        // The registry is handed a raw pointer, so the pack has to stay alive until TearDown
        // clears the binding.
        Registry::instance().bind<Translator>(m_english.get());
    }
    void TearDown() override {
        // The order matters: the page goes first, while its translator is still bound and the
        // recorders its callbacks write to still exist. The binding is cleared next, before the
        // pack is destroyed with the fixture's members.
        page.reset();
        if (m_english) Registry::instance().bind<Translator>(nullptr);
        test::SysChainModelTest::TearDown();
    }
    // The page over the peer, shown at 420 x 900.
    void openPage() {
        SysChainPagesDeps deps;
        // The local deps hides the inherited method of that name, hence this->.
        deps.api = [this] { return this->deps(); };
        deps.page = pageDeps();
        deps.onError = [this](QString t) { errors << t; };
        // The fixture owns the page from here; a second call would destroy the previous one.
        page.reset(makeSysChainPage(deps));
        page->resize(420, 900);
        page->show();
    }
    QStringList badgeKeys(const QList<SysChainBadge>& badges) {
        QStringList out;
        for (const SysChainBadge& b : badges) out << b.key;
        return out;
    }
};

// With ever true the text depends on the table, and provider and node share one. With ever false,
// network and provider both get the purge text.
TEST(SysChainPageRules, DeleteTextsAndWarnings) {
    struct Case {
        SysChainTable table;
        bool ever;
        const char* key;
    } cases[] = {
        {SysChainTable::network, true, "sys_chain_delete_network_desc"},
        {SysChainTable::token, true, "sys_chain_delete_archive_desc"},
        {SysChainTable::provider, true, "sys_chain_delete_infra_desc"},
        {SysChainTable::node, true, "sys_chain_delete_infra_desc"},
        {SysChainTable::network, false, "sys_chain_delete_purge_desc"},
        {SysChainTable::provider, false, "sys_chain_delete_purge_desc"},
    };
    for (const Case& c : cases) EXPECT_EQ(sysChainDeleteDescKey(c.table, c.ever), c.key);
    // The first list keeps its order and the second adds what is not there yet: b, a and then c,
    // with the repeated a and b dropped.
    EXPECT_EQ(sysChainMergedWarnings({"b", "a"}, {"a", "c", "b"}), (QStringList{"b", "a", "c"}));
}

TEST_F(SysChainPageTest, BadgesFollowTheNetAndTheProvidersKeys) {
    auto m = loaded();
    ASSERT_TRUE(m);
    const SysChainSnapshot& s = shown(*m);
    // Mainnet Bitcoin has no backup; testnet Solana has none either, but only mainnet says so.
    EXPECT_TRUE(badgeKeys(sysChainNetworkBadges(s, *s.network("3"))).contains("sys_chain_net_nobackup_3"));
    EXPECT_FALSE(badgeKeys(sysChainNetworkBadges(s, *s.network("14"))).contains("sys_chain_net_nobackup_14"));
    EXPECT_TRUE(badgeKeys(sysChainNetworkBadges(s, *s.network("4"))).contains("sys_chain_net_offline_4"));
    // TRON's primary uses TronGrid, whose key is not held; public nodes never lack a key.
    EXPECT_TRUE(badgeKeys(sysChainNetworkBadges(s, *s.network("5"))).contains("sys_chain_net_nokey_5"));
    EXPECT_FALSE(badgeKeys(sysChainNetworkBadges(s, *s.network("3"))).contains("sys_chain_net_nokey_3"));
    // Index 1 is the badge for the key's state. Provider 3 has a single badge, so this index would
    // be out of range for it.
    EXPECT_EQ(sysChainProviderBadges(*s.provider("2"))[1].text, "sys_chain_key_bad");
    EXPECT_EQ(sysChainProviderBadges(*s.provider("1"))[1].text, "sys_chain_key_set");
    EXPECT_EQ(sysChainProviderBadges(*s.provider("3")).size(), 1);  // needs no key
    EXPECT_EQ(sysChainProviderBadges(*s.provider("4")).last().key, "sys_chain_provider_off_4");
    // No translator is bound in this test, so the subtitle is made of bare keys joined by a middle
    // dot.
    EXPECT_EQ(sysChainProviderSubtitle(*s.provider("3")), "sys_chain_auth_none · sys_chain_used_by");
    EXPECT_EQ(sysChainNetworkSubtitle(*s.network("2")), "base · evm · sys_chain_chain_id");
}

TEST_F(SysChainPageTest, TheTrashAsksForTheParentFirst) {
    auto m = loaded();
    ASSERT_TRUE(m);
    test::await(m->loadTrash());
    // A deleted token of a live network and the node of a deleted network.
    const QList<SysChainTrashSection> sections = sysChainTrashSections(*m->state().trash, 0);
    // Each row is flattened to "section title:row key:blocking parent". An empty last part, as in
    // "network:6:", means nothing blocks the restore; node 10 has to wait for Polygon.
    QStringList seen;
    for (const auto& section : sections)
        for (const auto& row : section.rows) seen << section.titleKey + ":" + row.key() + ":" + row.blockedBy;
    EXPECT_EQ(seen, (QStringList{"sys_chain_trash_networks:network:6:", "sys_chain_nodes:node:10:Polygon",
                                 "sys_chain_tokens:token:5:"}));
    // The second argument narrows the trash: 0 gave all three rows, 1 gives no section at all, and
    // 2 gives one section whose first row is the token with id 5.
    EXPECT_EQ(sysChainTrashSections(*m->state().trash, 1).size(), 0);
    // The size is asserted, not just expected, because the next line indexes into the list.
    ASSERT_EQ(sysChainTrashSections(*m->state().trash, 2).size(), 1);
    EXPECT_EQ(sysChainTrashSections(*m->state().trash, 2)[0].rows[0].id, "5");
}

TEST_F(SysChainPageTest, DeletesOneRowAtATime) {
    auto m = loaded();
    ASSERT_TRUE(m);
    // This local page is the state without widgets and hides the fixture's page member.
    SysChainPageState page(m.get(), pageDeps());
    // A parent with a live child: refused here, nothing asked or sent.
    EXPECT_FALSE(test::await(page.remove(SysChainTable::network, "1", "Ethereum", true)));
    EXPECT_EQ(errors, QStringList{"sys_chain_delete_has_children"});
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(sentPaths.isEmpty());
    // Cancelled: nothing sent, no row marked.
    confirm = false;
    QStringList pendingSeen;
    // Notes the marked row at every change. The same list serves the cancelled and the confirmed
    // removal, so it must still be empty after the first.
    page.changes().changes(&page, [&](quint64) { pendingSeen << page.pendingRow(); });
    EXPECT_FALSE(test::await(page.remove(SysChainTable::network, "2", "Base", true)));
    EXPECT_TRUE(pendingSeen.isEmpty());
    EXPECT_TRUE(sentPaths.isEmpty());
    confirm = true;
    EXPECT_TRUE(test::await(page.remove(SysChainTable::provider, "4", "Spare RPC", false)));
    // The last argument of remove was false, so the purge text is asked for, as in the rules test
    // above.
    EXPECT_EQ(asked.last(), "sys_chain_delete_title|sys_chain_delete_purge_desc");
    // Two changes: the row is marked while the delete runs, then the mark is taken off. A mark
    // left behind would be missing its empty second entry.
    EXPECT_EQ(pendingSeen, (QStringList{"provider:4", ""}));
    EXPECT_EQ(toasts, QStringList{"sys_chain_delete_done"});
    // The model's own catalogue has dropped the row too, with no load called by the test.
    EXPECT_FALSE(shown(*m).provider("4"));
}

TEST_F(SysChainPageTest, TheTestnetSwitchHoldsThePageWhileItWrites) {
    auto m = loaded();
    ASSERT_TRUE(m);
    SysChainPageState page(m.get(), pageDeps());
    QList<bool> idleSeen;
    // Records idle at each change. The expected false, true means one change when the write begins
    // and one when it ends; an extra notification would fail the comparison.
    page.changes().changes(&page, [&](quint64) { idleSeen << page.idle(); });
    EXPECT_TRUE(test::await(page.setTestnet(false)));
    EXPECT_EQ(idleSeen, (QList<bool>{false, true}));
    EXPECT_EQ(shown(*m).testnetState, 0);
    const Json sent = chain.bodies.value("/admin/walletnode/testnet/state").last();
    EXPECT_EQ(sent["state"], 0);
    // The write carries the revision as a string, not a number.
    EXPECT_EQ(sent["rev"], "1");
}

// The page itself: every tab and the trash drawn from the peer's catalogue.
TEST_F(SysChainPageTest, ThePageShowsTheTabsAndTheTrash) {
    // Bound before the page is built, so that its texts and the toast checked at the end are in
    // English.
    english();
    const auto shownNamed = [&](const char* name) {
        // The name is looked up again on every turn, because a redraw can replace the widget and a
        // kept pointer would go stale. Being found is not enough; it must be visible as well.
        return test::spinUntil([&] {
            QWidget* w = page->findChild<QWidget*>(name);
            return w && w->isVisible();
        });
    };
    openPage();
    auto* view = qobject_cast<SysChainNodesView*>(page.get());
    ASSERT_TRUE(view);
    ASSERT_TRUE(shownNamed("sys_chain_net_1"));
    EXPECT_TRUE(page->findChild<QWidget*>("sys_chain_net_child_2"));
    EXPECT_TRUE(page->findChild<QWidget*>("sys_chain_net_nobackup_3"));
    EXPECT_FALSE(page->findChild<QWidget*>("sys_chain_net_6"));  // in the trash
    page->grab().save(test::shotPath("sys_chain_mainnet"));
    view->state().setTab(1);
    ASSERT_TRUE(shownNamed("sys_chain_testnet"));
    page->grab().save(test::shotPath("sys_chain_testnet"));
    view->state().setTab(2);
    ASSERT_TRUE(shownNamed("sys_chain_provider_1"));
    page->grab().save(test::shotPath("sys_chain_providers"));
    // Back to the first tab before the trash opens, since the test has just left the page on the
    // providers.
    view->state().setTab(0);
    view->state().setTrash(true);
    ASSERT_TRUE(shownNamed("sys_chain_trash_node_10"));
    auto* blocked = page->findChild<QPushButton*>("sys_chain_restore_node_10");
    ASSERT_TRUE(blocked);
    // A blocked row keeps its restore button, disabled, and gets a label beside it that names the
    // obstacle.
    EXPECT_FALSE(blocked->isEnabled());
    EXPECT_TRUE(page->findChild<QLabel*>("sys_chain_restore_blocked_node_10"));
    page->grab().save(test::shotPath("sys_chain_trash"));
    // Restoring the network lets its node come back.
    auto* restore = page->findChild<QPushButton*>("sys_chain_restore_network_6");
    ASSERT_TRUE(restore && restore->isEnabled());
    restore->click();
    // The rows drawn before the reload go a little later.
    ASSERT_TRUE(test::spinUntil([&] {
        // Old and new rows can exist side by side for a while, with two buttons of the same name.
        // All of them are checked, as findChild might return the old one, which stays disabled.
        for (auto* b : page->findChildren<QPushButton*>("sys_chain_restore_node_10"))
            if (b->isVisible() && b->isEnabled()) return true;
        return false;
    }));
    EXPECT_EQ(toasts, QStringList{"Restored"});
}

// The tree is kept across redraws: a change of one network makes that row
// again and leaves the others, and what every row shows and does stays right.
TEST_F(SysChainPageTest, ARedrawAfterOneNetworkChangedKeepsTheTreeRight) {
    english();
    openPage();
    auto* view = qobject_cast<SysChainNodesView*>(page.get());
    ASSERT_TRUE(view);
    // What a row is compared by. The widget pointer is part of it, so equality means the very same
    // row was kept and not just one that looks alike.
    struct Seen {
        QWidget* row;
        QString id, name, badges;
        int indent;
        bool operator==(const Seen&) const = default;
    };
    auto* tree = page->findChild<AppRowColumn*>("sys_chain_tree");
    ASSERT_TRUE(tree);
    // Reads all rows and checks their layout on the way, so these expectations also run on each
    // turn of a spinUntil that calls it.
    const auto seen = [&] {
        QList<Seen> out;
        for (int i = 0; i < tree->count(); ++i) {
            QWidget* row = tree->rowAt(i);
            auto* tile = row->findChild<TapTarget*>();
            // Cuts the id out of the tile's name: "sys_chain_net_2" gives "2".
            const QString id = tile->objectName().mid(int(qstrlen("sys_chain_net_")));
            const auto* title = row->findChild<QWidget*>("sys_chain_net_title_" + id);
            QStringList badges;
            for (const AppBadge* b : title->findChildren<AppBadge*>()) badges << b->objectName() + "=" + b->text();
            // Laid out in order, one under the other, and shown.
            EXPECT_TRUE(row->isVisible()) << id.toStdString();
            if (i > 0) EXPECT_EQ(tree->rowTop(i), tree->rowTop(i - 1) + tree->rowAt(i - 1)->height()) << id.toStdString();
            // The left margin of the tile's layout serves as the indent: 16 for a top-level
            // network, 24 for a child.
            out << Seen{row, id, title->findChild<QLabel*>()->text(), badges.join(","), tile->layout()->contentsMargins().left()};
        }
        return out;
    };
    ASSERT_TRUE(test::spinUntil([&] { return tree->count() == 5 && tree->isVisible(); }));
    const QList<Seen> before = seen();
    QStringList ids;
    for (const Seen& r : before) ids << r.id + ":" + QString::number(r.indent);
    // Network 2 is a child and stands directly under its parent, network 1.
    EXPECT_EQ(ids, (QStringList{"1:16", "2:24", "3:16", "4:16", "5:16"}));

    // Another administrator renames Base and switches it off.
    ASSERT_TRUE(chain.otherAdminRenames("network", "2", "Base Two"));
    (*chain.network("2"))["state"] = 0;
    const qint64 measured = tree->measures();
    view->state().startLoad();
    // value(1) gives an empty entry when the list is short, where an index would fail, so the
    // check holds up in the middle of a redraw.
    ASSERT_TRUE(test::spinUntil([&] { return seen().value(1).name == "Base Two"; }));
    const QList<Seen> after = seen();
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        if (i == 1) continue;
        EXPECT_EQ(after[i], before[i]) << after[i].id.toStdString();
    }
    // The old pointer is compared but not followed, as its widget may already be gone.
    EXPECT_NE(after[1].row, before[1].row);
    EXPECT_EQ(after[1].id, "2");
    EXPECT_EQ(after[1].indent, 24);
    EXPECT_EQ(after[1].badges, "sys_chain_net_state_2=Off");
    EXPECT_TRUE(after[1].row->findChild<QWidget*>("sys_chain_net_child_2"));
    EXPECT_EQ(tree->measures() - measured, 1);  // the new row alone

    // A kept row and the new one each delete their own network, under its current name.
    confirm = false;
    // Row 2 is Bitcoin, which was kept, and row 1 is Base Two, which was made again. The order of
    // the clicks fixes the order of the questions below.
    for (int i : {2, 1}) {
        auto* swipe = tree->rowAt(i)->findChild<AppSwipeDelete*>();
        ASSERT_TRUE(swipe && swipe->action());
        swipe->action()->click();
    }
    ASSERT_TRUE(test::spinUntil([&] { return asked.size() == 2; }));
    EXPECT_TRUE(asked[0].startsWith("Delete Bitcoin?|")) << asked[0].toStdString();
    EXPECT_TRUE(asked[1].startsWith("Delete Base Two?|")) << asked[1].toStdString();
    // Both questions were turned down, so nothing was written. The reload above is not listed
    // either: sentPaths doesn't record plain reads.
    EXPECT_TRUE(sentPaths.isEmpty());
}

// A reload that finds the catalogue as shown makes no row again and asks no
// row's height; one that brings a change still redraws (the test above).
TEST_F(SysChainPageTest, AReloadOfTheSameCatalogueLeavesTheTreeAsItIs) {
    openPage();
    auto* view = qobject_cast<SysChainNodesView*>(page.get());
    ASSERT_TRUE(view);
    auto* tree = page->findChild<AppRowColumn*>("sys_chain_tree");
    ASSERT_TRUE(tree);
    ASSERT_TRUE(test::spinUntil([&] { return tree->count() == 5 && tree->isVisible(); }));
    QCoreApplication::processEvents();  // the turn that draws the first rows
    QList<QWidget*> rows;
    for (int i = 0; i < tree->count(); ++i) rows << tree->rowAt(i);
    const qint64 measured = tree->measures();
    SysChainModel& model = view->state().model();
    // The counter is read before the load starts. Waiting for loading to be false alone could
    // succeed before the load had even begun.
    const quint64 changes = model.changes().get();
    view->state().startLoad();
    ASSERT_TRUE(test::spinUntil([&] { return model.changes().get() > changes && !model.state().loading; }));
    // Gives a redraw caused by the reload its turn; without it, one still pending would go
    // unnoticed.
    QCoreApplication::processEvents();
    QList<QWidget*> now;
    for (int i = 0; i < tree->count(); ++i) now << tree->rowAt(i);
    // Same pointers in the same order: no row was replaced or moved.
    EXPECT_EQ(now, rows);
    EXPECT_EQ(tree->measures(), measured);
    EXPECT_TRUE(tree->isVisible());
}

// A long tree comes with the rows that fill the page, then a part per turn,
// top first, in the tree's order.
TEST_F(SysChainPageTest, ALongTreeComesAPartPerTurn) {
    // Adds 30 networks copied from network 3, with ids 200 to 229 and their own keys and names.
    // With the five the tree already shows, that makes 35 rows.
    for (int i = 0; i < 30; ++i) {
        Json n = *chain.network("3");
        const std::string id = std::to_string(200 + i);
        n["networkid"] = id;
        n["netkey"] = "chain" + id;
        n["name"] = "Chain " + id;
        // Runs from 10 to 39, which places the copies after the five existing networks.
        n["seq"] = 10 + i;
        n["nodes"] = Json::array();
        n["tokens"] = Json::array();
        chain.networks << n;
    }
    openPage();
    auto* tree = page->findChild<AppRowColumn*>("sys_chain_tree");
    ASSERT_TRUE(tree);
    // Stops at the first rows, so that the next check sees the tree while it is still partial.
    ASSERT_TRUE(test::spinUntil([&] { return tree->count() > 0; }));
    EXPECT_LT(tree->count(), 35) << "the rest over later turns";
    // The rows shown with the page fill it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const auto* scroll = page->findChild<QScrollArea*>("sys_chain_scroll");
    ASSERT_TRUE(scroll);
    const QWidget* last = tree->rowAt(tree->count() - 1);
    // The last row's bottom edge, in viewport coordinates, must reach the viewport's lower edge:
    // with a viewport 800 high, y has to be 800 or more.
    EXPECT_GE(last->mapTo(scroll->viewport(), QPoint(0, last->height())).y(), scroll->viewport()->height())
        << tree->count() << " rows";
    ASSERT_TRUE(test::spinUntil([&] { return tree->count() == 35; }));
    QStringList ids;
    for (int i = 0; i < tree->count(); ++i) ids << tree->rowAt(i)->findChild<TapTarget*>()->objectName();
    QStringList want{"sys_chain_net_1", "sys_chain_net_2", "sys_chain_net_3", "sys_chain_net_4", "sys_chain_net_5"};
    for (int i = 0; i < 30; ++i) want << "sys_chain_net_" + QString::number(200 + i);
    EXPECT_EQ(ids, want);
}

TEST_F(SysChainPageTest, ARefusedFirstReadShowsTheFailure) {
    // Set before the page is built, so that its very first read is made as this caller and
    // refused.
    caller = test::kOperatorSn;
    SysChainPagesDeps deps;
    deps.api = [this] { return this->deps(); };
    deps.page = pageDeps();
    page.reset(makeSysChainPage(deps));
    page->show();
    ASSERT_TRUE(test::spinUntil([&] { return page->findChild<QWidget*>("sys_chain_error") != nullptr; }));
    // One request in all: the failure is shown and the read is not repeated by itself.
    EXPECT_EQ(chain.bodies.value("/admin/walletnode/list").size(), 1);
    EXPECT_TRUE(sentPaths.isEmpty());
}

}  // namespace
}  // namespace zk
