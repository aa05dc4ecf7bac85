/*
 * Checks the network editor at three depths: the row and switch helpers on hand-built networks,
 * the editor's operations against the fixture's model, and the page drawn from an editor. The
 * operations talk to the user through callbacks that record each question, toast and close, and
 * that take their answers from a queue filled beforehand. What was posted is read from
 * chain.bodies by request path, so a test can show that a request went out or that none did. The
 * model is loaded before an editor is built, because the editor starts from a network the model
 * already shows.
 */
#include "features/staff/sys_chain/sys_chain_fixture.h"
#include "features/staff/sys_chain/sys_chain_network_editor.h"
#include "features/staff/sys_chain/ui/sys_chain_network_view.h"
#include "core/registry.h"
#include "core/translator.h"
#include "support/english_pack.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace zk {
namespace {

// The provider is the same for each node, so the cases differ only in role, state, order and
// deletion.
SysChainNode node(const char* id, std::int64_t role, std::int64_t state, std::int64_t seq, bool deleted = false) {
    SysChainNode n;
    n.nodeid = QString::fromLatin1(id);
    n.providerid = QStringLiteral("1");
    n.role = role;
    n.state = state;
    n.seq = seq;
    n.deleted = deleted;
    return n;
}

// Symbol and id are given apart, so that a tie in seq broken by symbol can be told from one broken
// by id.
SysChainToken token(const char* id, const char* symbol, std::int64_t seq, bool deleted = false) {
    SysChainToken t;
    t.tokenid = QString::fromLatin1(id);
    t.symbol = QString::fromLatin1(symbol);
    t.seq = seq;
    t.deleted = deleted;
    return t;
}

// Flattens each row to text such as "role1:2", so one list comparison checks kind, role, node and
// order together. A role row may have no node, hence the test of r.node before it is read; such a
// row ends in "-".
QStringList rowsOf(const SysChainNetwork& n) {
    QStringList out;
    for (const SysChainNodeRow& r : sysChainNodeRows(n))
        out << QStringLiteral("%1%2:%3").arg(r.roleRow ? "role" : "other").arg(r.role).arg(r.node ? r.node->nodeid : "-");
    return out;
}

TEST(SysChainEditorRows, NodesTokensAndTheSwitch) {
    SysChainNetwork n;
    n.state = 0;
    // A deleted active primary leaves the primary row unset; only the first active backup is listed.
    n.nodes = {node("1", 1, 1, 0, true), node("2", 2, 1, 0), node("3", 2, 1, 1), node("4", 2, 0, 5), node("5", 1, 0, 9),
               node("6", 1, 0, 2), node("7", 1, 0, 0, true)};
    // Node 2 takes the backup row with seq 0 against node 3's seq 1. Among the others role sorts
    // ahead of seq: node 4 with seq 5 still comes after node 5 with seq 9. Within role 1, node 6
    // (seq 2) precedes node 5.
    EXPECT_EQ(rowsOf(n), (QStringList{"role1:-", "role2:2", "other1:6", "other1:5", "other2:4"}));
    // The deleted primary is still the active one, so the off network may be switched on.
    EXPECT_TRUE(sysChainMaySwitch(n));
    // An active backup does not stand in for a primary.
    n.nodes = {node("2", 2, 1, 0)};
    EXPECT_FALSE(sysChainMaySwitch(n));
    // The nodes are still the lone backup from above, so the clean off case asks for a primary.
    // Unsaved edits win over that: the same network, dirty, asks for a save first. The suffix
    // names the switch to be made and not the current state, so state 1 gives save_first_off.
    struct Case {
        std::int64_t state;
        bool dirty;
        const char* key;
    } cases[] = {
        {0, false, "sys_chain_network_need_primary"},
        {1, false, "sys_chain_network_enabled_desc"},
        {1, true, "sys_chain_network_save_first_off"},
        {0, true, "sys_chain_network_save_first_on"},
    };
    for (const Case& c : cases) {
        n.state = c.state;
        EXPECT_EQ(sysChainStateDescKey(n, c.dirty), c.key) << c.state << c.dirty;
    }
    // USDT and DAI share seq 1 and come out by symbol, although USDT has the lower id. AAA would
    // lead with seq 0 but is deleted, so it is left out.
    n.tokens = {token("1", "USDT", 1), token("2", "DAI", 1), token("3", "WETH", 0), token("4", "AAA", 0, true)};
    QStringList symbols;
    for (const SysChainToken& t : sysChainTokenRows(n)) symbols << t.symbol;
    EXPECT_EQ(symbols, (QStringList{"WETH", "DAI", "USDT"}));
}

// Adds to the model fixture the recorders that stand in for the dialogs, toasts and navigation
// around the editor.
class SysChainEditorTest : public test::SysChainModelTest {
protected:
    QStringList asked;
    // Taken from the front, one for each question. An empty queue answers no, so a question the
    // test did not expect refuses the operation and is still found in asked.
    QList<bool> answers;
    QStringList toasts;
    // A count and not a flag, so that a second close can be told from the first.
    int closed = 0;

    // Without an id the editor is for a new network. The callbacks capture the fixture and the
    // editor keeps a pointer to the model, so both must outlive it; the tests see to that by
    // declaring the model before the editor.
    std::unique_ptr<SysChainNetworkEditor> editor(SysChainModel& m, std::optional<QString> id) {
        SysChainEditorDeps d;
        d.ask = [this](QString title, QString content, QString label) {
            // The three texts are joined, so that one comparison covers title, content and button.
            asked << title + "|" + content + "|" + label;
            return readyTask(answers.isEmpty() ? false : answers.takeFirst());
        };
        d.toast = [this](QString t) { toasts << t; };
        d.close = [this] { ++closed; };
        std::optional<SysChainNetwork> n;
        if (id) n = shown(m).network(*id);
        return std::make_unique<SysChainNetworkEditor>(&m, n, QStringLiteral("mainnet"), std::move(d));
    }
    // Takes the path after /admin/walletnode/, for example "network/state". A path that was never
    // posted counts as 0.
    int writes(const char* tail) const { return chain.bodies.value(QStringLiteral("/admin/walletnode/") + tail).size(); }
};

TEST_F(SysChainEditorTest, SwitchingOffAsksFirstAndOnDoesNot) {
    auto m = loaded();
    ASSERT_TRUE(m);
    auto e = editor(*m, QStringLiteral("1"));
    answers = {false};
    EXPECT_FALSE(test::await(e->toggle(false)));
    EXPECT_EQ(asked, (QStringList{"sys_chain_network_disable_title|sys_chain_network_disable_desc|sys_chain_disable_verb"}));
    EXPECT_EQ(writes("network/state"), 0);
    answers = {true};
    // The second question takes the yes, and this time the state is posted.
    ASSERT_TRUE(test::await(e->toggle(false)));
    EXPECT_EQ((*chain.network("1"))["state"], Json(0));
    EXPECT_FALSE(e->form().live()->on());
    EXPECT_FALSE(e->toggling());
    // The answer queue is empty by now: if switching on asked, it would be refused and asked would
    // grow past 2.
    ASSERT_TRUE(test::await(e->toggle(true)));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ((*chain.network("1"))["state"], Json(1));
    // The first switch moved the revision on, so the second one must carry the revision read after
    // it and not that of the first load.
    const Json sent = chain.bodies.value("/admin/walletnode/network/state").last();
    EXPECT_EQ(sent["rev"], "2");
}

TEST_F(SysChainEditorTest, ARowDeleteRunsAloneAndEndsFollowingTheModel) {
    auto m = loaded();
    ASSERT_TRUE(m);
    auto e = editor(*m, QStringLiteral("1"));
    answers = {true};
    // The reload after the delete waits, with another administrator's rename in it.
    listHeld = true;
    // Kept without awaiting it, so the test can act while the delete is still under way.
    auto running = e->removeRow(SysChainTable::node, QStringLiteral("2"), QStringLiteral("Backup · Public nodes"), true);
    // Once the delete is posted, the operation is left waiting for the held list.
    ASSERT_TRUE(test::spinUntil([&] { return writes("node/delete") > 0; }));
    // The busy row is named by table and id, which keeps node 2 apart from a token 2.
    EXPECT_EQ(e->busyRow(), "node:2");
    EXPECT_TRUE(e->anyBusy());
    EXPECT_FALSE(test::await(e->toggle(true)));  // one operation at a time
    EXPECT_FALSE(test::await(e->reprobe()));
    // Made while the list is held, so that one reload brings both the deletion and the new name.
    ASSERT_TRUE(chain.otherAdminRenames(QStringLiteral("network"), QStringLiteral("1"), QStringLiteral("Ethereum One")));
    // Cleared before the signal, so that a waiter that looks at it again on waking finds the list
    // open.
    listHeld = false;
    Q_EMIT listGate.changed();
    EXPECT_TRUE(test::await(std::move(running)));
    EXPECT_EQ(asked.first(), "sys_chain_delete_title|sys_chain_delete_infra_desc|delete");
    EXPECT_EQ(e->busyRow(), "");
    EXPECT_FALSE(e->anyBusy());
    // One toast in all: the two operations refused meanwhile said nothing.
    EXPECT_EQ(toasts, (QStringList{"sys_chain_delete_done"}));
    // Node 2 was the backup; its row stays and becomes unset.
    EXPECT_EQ(rowsOf(*e->form().live()), (QStringList{"role1:1", "role2:-"}));
    // Untouched, the form took the rename once the delete was over.
    EXPECT_EQ(e->form().name, "Ethereum One");
    EXPECT_FALSE(e->form().conflict());
}

TEST_F(SysChainEditorTest, AReprobeToastsAndReloadsOnlyWhenAccepted) {
    auto m = loaded();
    ASSERT_TRUE(m);
    auto e = editor(*m, QStringLiteral("4"));
    // Guards the last check of this test, which would prove nothing if no server were offline to
    // begin with.
    ASSERT_EQ(shown(*m).offlineServers(*e->form().live()), 2);
    // A baseline, since loading the model has already read the list.
    const int lists = chain.bodies.value("/admin/walletnode/list").size();
    caller = test::kOperatorSn;  // refused
    EXPECT_FALSE(test::await(e->reprobe()));
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(chain.bodies.value("/admin/walletnode/list").size(), lists);
    caller = test::kAdminSn;
    EXPECT_TRUE(test::await(e->reprobe()));
    EXPECT_FALSE(e->reprobing());
    EXPECT_EQ(toasts, (QStringList{"sys_chain_reprobe_sent"}));
    // The request names the network by net and key; network 4 is solana on mainnet.
    const Json sent = chain.bodies.value("/admin/walletnode/reprobe").last();
    EXPECT_EQ(sent["net"], "mainnet");
    EXPECT_EQ(sent["netkey"], "solana");
    // The re-probe may finish before its reload is posted, so the count is waited for.
    ASSERT_TRUE(test::spinUntil([&] { return chain.bodies.value("/admin/walletnode/list").size() == lists + 1; }));
    // The mark stays until a read after the peer has cleared it.
    now += peer::ChainCatalogPeer::kReprobeMs;
    test::await(m->load());
    EXPECT_EQ(shown(*m).offlineServers(*e->form().live()), 0);
}

// A re-probe whose answer is lost may have been made: not told as sent, and the
// nodes are read again.
TEST_F(SysChainEditorTest, AReprobeWithoutAnAnswerReadsTheNodesAgain) {
    auto m = loaded();
    ASSERT_TRUE(m);
    auto e = editor(*m, QStringLiteral("4"));
    // Compared with a refusal, which reads nothing, a lost answer leaves the outcome open and must
    // cost exactly one more read of the list.
    const int lists = chain.bodies.value("/admin/walletnode/list").size();
    loseAnswer = true;
    EXPECT_FALSE(test::await(e->reprobe()));
    EXPECT_FALSE(e->reprobing());
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(chain.bodies.value("/admin/walletnode/reprobe").size(), 2) << "the first post and the verified one";
    ASSERT_TRUE(test::spinUntil([&] { return chain.bodies.value("/admin/walletnode/list").size() == lists + 1; }));
}

TEST_F(SysChainEditorTest, LeavingAsksOnlyWithUnsavedEdits) {
    auto m = loaded();
    ASSERT_TRUE(m);
    auto e = editor(*m, QStringLiteral("2"));
    test::await(e->leave());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(asked.isEmpty());
    e->form().name = "Base L2";
    // The name was written straight into the field, so touch() is what lets the form notice the
    // edit.
    e->form().touch();
    EXPECT_FALSE(e->mayClose());
    // The first leave is refused and the page stays open, the second is granted. The clean leave
    // above took no answer from the queue.
    answers = {false, true};
    test::await(e->leave());
    EXPECT_EQ(closed, 1);
    test::await(e->leave());
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(asked.first(), "sys_discard_title|sys_discard_desc|sys_chain_discard");
}

TEST_F(SysChainEditorTest, ASavedNewNetworkBecomesTheEditedOne) {
    auto m = loaded();
    ASSERT_TRUE(m);
    auto e = editor(*m, std::nullopt);
    SysChainNetworkForm& f = e->form();
    f.netkey = "optimism";
    f.chainId = "10";
    f.name = "OP Mainnet";
    f.symbol = "ETH";
    f.decimals = "18";
    f.pickParent("1");
    // The save turns the form from creating to editing in place, so the reference f stays usable.
    // The page is not closed, and the user can go on to add nodes.
    ASSERT_TRUE(test::await(e->save()));
    EXPECT_EQ(toasts, (QStringList{"saved"}));
    EXPECT_EQ(closed, 0);
    ASSERT_FALSE(f.creating());
    EXPECT_EQ(f.live()->parentid, "1");
    // A new network has no nodes: it may not be switched on yet.
    EXPECT_FALSE(sysChainMaySwitch(*f.live()));
    EXPECT_EQ(rowsOf(*f.live()), (QStringList{"role1:-", "role2:-"}));
}

// The page drawn from the editor: a new network by family, then an existing one with its groups.
TEST_F(SysChainEditorTest, ThePageDrawsTheFormAndTheGroups) {
    test::EnglishPack english;
    Registry::instance().bind<Translator>(&english);
    // Declared after the pack and so destroyed before it: the registry lets go of the translator
    // while it still exists, also when a failed ASSERT returns early.
    struct Unbind {
        ~Unbind() { Registry::instance().bind<Translator>(nullptr); }
    } unbind;
    auto m = loaded();
    ASSERT_TRUE(m);
    // Waits for a visible widget of that name. The pointer is reset on each pass, since a redraw
    // between passes may have removed the widget found before. On a timeout the expectation fails
    // and null is returned, which callers check before using the result.
    const auto find = [](QWidget& page, const char* name) -> QWidget* {
        QWidget* found = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            found = nullptr;
            for (QWidget* w : page.findChildren<QWidget*>(QString::fromLatin1(name)))
                if (w->isVisible()) found = w;
            return found != nullptr;
        }));
        return found;
    };
    {
        auto e = editor(*m, std::nullopt);
        // The page is built on the released editor, and the test keeps the plain pointer to reach
        // the form while the page lives.
        SysChainNetworkEditor* ed = e.release();
        SysChainNetworkView page(ed);
        page.resize(420, 1400);
        page.show();
        ed->form().pickFamily("btc");
        // The fixed key shows, locked.
        ASSERT_TRUE(test::spinUntil([&] {
            auto* key = page.findChild<QLineEdit*>("sys_chain_n_netkey_input");
            return key && key->text() == "bitcoin" && !key->isEnabled();
        }));
        EXPECT_TRUE(find(page, "sys_chain_n_param_max_utxos"));
        // findChild also finds hidden widgets, so this shows that the field is not built at all
        // for this family.
        EXPECT_FALSE(page.findChild<QWidget*>("sys_chain_n_chain_id"));
        // Errors show only once a save was tried, and nothing is sent.
        EXPECT_FALSE(page.findChild<QLabel*>("app_text_field_error") && page.findChild<QLabel*>("app_text_field_error")->isVisible());
        auto* save = qobject_cast<QPushButton*>(find(page, "sys_chain_n_save"));
        ASSERT_TRUE(save);
        save->click();
        // The error text is compared through the same pack the page translates with, so a
        // rewording of the pack does not break the test.
        ASSERT_TRUE(test::spinUntil([&] {
            auto* name = page.findChild<AppTextField*>("sys_chain_n_name");
            return name && name->shownError() == english.translate("sys_chain_name_required", {});
        }));
        EXPECT_EQ(writes("network/save"), 0);
        // Typing goes into the form and survives the redraws.
        auto* name = qobject_cast<QLineEdit*>(find(page, "sys_chain_n_name_input"));
        ASSERT_TRUE(name);
        QTest::keyClicks(name, "Bitcoin two");
        ASSERT_TRUE(test::spinUntil([&] { return ed->form().name == "Bitcoin two" && ed->form().dirty(); }));
        // Redrawn with the typed text and, now that it passes, without its error.
        ASSERT_TRUE(test::spinUntil([&] {
            auto* field = page.findChild<AppTextField*>("sys_chain_n_name");
            return field && field->text() == "Bitcoin two" && !field->shownError();
        }));
        page.grab().save(test::shotPath("sys_chain_network_new_btc"));
    }
    {
        auto e = editor(*m, QStringLiteral("1"));
        SysChainNetworkView page(e.release());
        page.resize(420, 1600);
        page.show();
        EXPECT_TRUE(find(page, "sys_chain_n_identity"));
        EXPECT_TRUE(find(page, "sys_chain_node_1"));
        EXPECT_TRUE(find(page, "sys_chain_node_swipe_2"));
        EXPECT_TRUE(find(page, "sys_chain_token_1"));
        EXPECT_FALSE(page.findChild<QWidget*>("sys_chain_token_5"));  // in the trash
        // The key can be entered only for a new network; the page of an existing one has no field
        // for it.
        EXPECT_FALSE(page.findChild<QWidget*>("sys_chain_n_netkey"));
        auto* sw = qobject_cast<AppSwitch*>(find(page, "sys_chain_n_state"));
        ASSERT_TRUE(sw);
        EXPECT_TRUE(sw->isChecked());
        EXPECT_TRUE(sw->isEnabled());
        // Children lock the parent select.
        auto* note = qobject_cast<QLabel*>(find(page, "sys_chain_n_parent_note"));
        ASSERT_TRUE(note);
        EXPECT_EQ(note->text(), english.translate("sys_chain_parent_has_children", {}));
        page.grab().save(test::shotPath("sys_chain_network_edit"));
    }
    {
        // A btc network shows its own token block, with no way to add a token, and an unset row
        // for the missing backup.
        auto e = editor(*m, QStringLiteral("3"));
        SysChainNetworkView page(e.release());
        page.resize(420, 1400);
        page.show();
        EXPECT_TRUE(find(page, "sys_chain_tokens_btc"));
        EXPECT_FALSE(page.findChild<QWidget*>("sys_chain_token_add"));
        EXPECT_TRUE(find(page, "sys_chain_node_unset_2"));
    }
}

// The catalogue's number inputs keep what is typed, past their counters too; the save refuses each with
// its error and sends nothing ("56,1" is never chain 561, nor "180" decimals 18).
TEST_F(SysChainEditorTest, TypedNumbersStayAsTypedAndAreRefused) {
    auto m = loaded();
    auto e = editor(*m, std::nullopt);
    SysChainNetworkEditor* ed = e.release();
    SysChainNetworkView page(ed);
    page.resize(420, 1600);
    page.show();
    ed->form().pickFamily("evm");
    // Each value would pass as another number if it were cleaned up or cut: "1,8" without its
    // comma is 18, and "1e3" read as a float is 1000. The 17 digits still fit in 64 bits, so their
    // refusal does not rest on an overflow, while 12345678901 is above 2147483647.
    const struct {
        const char* field;
        const char* typed;
    } cases[] = {
        {"sys_chain_n_chain_id", "56,1"},        {"sys_chain_n_chain_id", "12345678901234567"},
        {"sys_chain_n_decimals", "180"},         {"sys_chain_n_decimals", "1,8"},
        {"sys_chain_n_seq", "12345678901"},      {"sys_chain_n_seq", "1e3"},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromLatin1(c.field);
        const QString typed = QString::fromLatin1(c.typed);
        QLineEdit* input = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            input = page.findChild<QLineEdit*>(key + QStringLiteral("_input"));
            return input && input->isVisible();
        })) << c.field;
        // Without this the keys would be added to the text already there, such as that of the case
        // before.
        input->clear();
        QTest::keyClicks(input, typed);
        auto* save = page.findChild<QPushButton*>(QStringLiteral("sys_chain_n_save"));
        ASSERT_TRUE(save);
        save->click();
        // Refused values stay in their fields from case to case, so the form can hold several
        // errors at once. The check therefore looks at the typed field's own error.
        ASSERT_TRUE(test::spinUntil([&] {
            auto* field = page.findChild<AppTextField*>(key);
            return field && field->text() == typed && field->shownError().has_value();
        })) << c.field << " " << c.typed;
        EXPECT_EQ(writes("network/save"), 0) << c.typed;
    }
}

}  // namespace
}  // namespace zk
