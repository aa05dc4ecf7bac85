/*
 * Tests the provider form, the API key entry and the node, token and key sheets against the fake
 * peer. The editor works on a loaded model: it fills its fields from the shown provider, follows
 * reloads until the form is touched, and sends its writes through the model. Questions are
 * answered from a prepared list, while toasts and closes are recorded, so each test can tell a
 * refused step from a finished one. The last test builds the widgets themselves and checks which
 * parts each state shows.
 */
#include "features/staff/sys_chain/sys_chain_fixture.h"
#include "features/staff/sys_chain/sys_chain_provider_editor.h"
#include "features/staff/sys_chain/ui/sys_chain_node_sheet.h"
#include "features/staff/sys_chain/ui/sys_chain_provider_view.h"
#include "features/staff/sys_chain/ui/sys_chain_token_sheet.h"
#include "core/registry.h"
#include "core/translator.h"
#include "support/english_pack.h"

#include <QLabel>
#include "widgets/ui/app_text_field.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace zk {
namespace {

// Adds a scripted dialog and counters to the model fixture. The editors made here point at the
// test's model and at this fixture, so they must be destroyed before both; the tests declare the
// model first for that reason.
class SysChainProviderTest : public test::SysChainModelTest {
protected:
    QStringList asked;
    // Answers are taken from the front, one per question. With none left the answer is no, so an
    // unexpected question stops the action.
    QList<bool> answers;
    QStringList toasts;
    // How often the editor asked for its page to be closed.
    int closed = 0;

    // Without an id the form is for a new provider; with one it starts from that provider in the
    // shown catalogue.
    std::unique_ptr<SysChainProviderEditor> editor(SysChainModel& m, std::optional<QString> id) {
        SysChainProviderDeps d;
        d.sheet.ask = [this](QString title, QString content, QString label) {
            asked << title + "|" + content + "|" + label;
            return readyTask(answers.isEmpty() ? false : answers.takeFirst());
        };
        d.sheet.toast = [this](QString t) { toasts << t; };
        d.sheet.close = [this] { ++closed; };
        std::optional<SysChainProvider> p;
        if (id) p = shown(m).provider(*id);
        return std::make_unique<SysChainProviderEditor>(&m, p, std::move(d));
    }
    // Takes the path after the common prefix, such as "provider/save". A request must have been
    // made to it before, since last() needs an entry.
    const Json& lastBody(const char* tail) const {
        return chain.bodies[QStringLiteral("/admin/walletnode/") + tail].last();
    }
};

TEST_F(SysChainProviderTest, KindsDecideTheAuthenticationAndTheHeader) {
    auto m = loaded();
    ASSERT_TRUE(m);
    auto e = editor(*m, std::nullopt);
    // A new form starts with a kind and its authentication already chosen, and with no live record
    // behind it.
    EXPECT_EQ(e->kind(), "alchemy");
    EXPECT_EQ(e->auth(), "suffix");
    EXPECT_EQ(e->seq, "0");
    EXPECT_FALSE(e->live());
    struct Case {
        const char* kind;
        const char* auth;
        const char* header;
    } cases[] = {
        {"trongrid", "header", "TRON-PRO-API-KEY"},
        {"public", "none", ""},
        {"other", "none", ""},  // other keeps what it had
    };
    // The cases share one editor and build on each other: other follows public, so what it keeps
    // is none and an empty header.
    for (const Case& c : cases) {
        e->pickKind(c.kind);
        EXPECT_EQ(e->draft().auth, c.auth) << c.kind;
        EXPECT_EQ(e->draft().header, c.header) << c.kind;
        // The field stays hidden even for trongrid, which uses a header, because the kind already
        // supplies the name.
        EXPECT_FALSE(e->headerShown());
    }
    e->pickAuth("header");
    EXPECT_TRUE(e->headerShown());
    e->name = "Ankr";
    // Underscores are refused in a header name, while hyphens pass below. The failed save must
    // leave the form open.
    e->header = "X_API_KEY";
    EXPECT_EQ(e->firstError(), "sys_chain_header_invalid");
    EXPECT_FALSE(test::await(e->save()));
    // The spaces around the name are trimmed before sending; the request below has "X-Api-Key".
    e->header = " X-Api-Key ";
    ASSERT_TRUE(test::await(e->save()));
    const Json& sent = lastBody("provider/save");
    // The id "0" stands for a provider that is not stored yet.
    EXPECT_EQ(sent["providerid"], "0");
    EXPECT_EQ(sent["kind"], "other");
    EXPECT_EQ(sent["auth"], "header");
    EXPECT_EQ(sent["header"], "X-Api-Key");
    // One toast and one close in all, so the refused save caused neither.
    EXPECT_EQ(toasts, (QStringList{"saved"}));
    EXPECT_EQ(closed, 1);
}

// The key goes once to the server and nowhere else: the typed text is gone
// from the field and from the sheet once it was stored.
TEST_F(SysChainProviderTest, AKeyIsSetThroughTheSheetThenCleared) {
    auto m = loaded();
    ASSERT_TRUE(m);
    auto e = editor(*m, QStringLiteral("4"));
    ASSERT_FALSE(e->live()->hasKey);
    int stored = 0;
    // The first callback submits the key, the second hears the result. Adding ok counts successes
    // alone.
    auto* entry = new SysChainKeyEntry([&](QString key) { return e->sendKey(std::move(key)); }, [&](bool ok) { stored += ok; });
    SysChainKeySheetBody sheet(entry, false);
    sheet.show();
    auto* input = sheet.findChild<QLineEdit*>("sys_chain_key_input");
    ASSERT_TRUE(input);
    EXPECT_EQ(input->echoMode(), QLineEdit::Password);
    // Typed as key events, so the text takes the route of real input. The space inside makes the
    // key invalid, and it is refused before any request is made.
    QTest::keyClicks(input, "bad key");
    sheet.findChild<QPushButton*>("sys_chain_key_save")->click();
    ASSERT_TRUE(test::spinUntil([&] { return entry->error() == std::optional<QString>("sys_chain_key_invalid"); }));
    EXPECT_FALSE(chain.bodies.contains("/admin/walletnode/provider/key"));
    // Field and entry are both emptied, so the second attempt starts with no text and no leftover
    // from the first.
    input->clear();
    entry->type({});
    // Outer spaces are trimmed, unlike the inner space refused above.
    QTest::keyClicks(input, "  spare-key-0123  ");
    sheet.findChild<QPushButton*>("sys_chain_key_save")->click();
    ASSERT_TRUE(test::spinUntil([&] { return stored == 1; }));
    EXPECT_EQ(lastBody("provider/key")["key"], "spare-key-0123");
    EXPECT_EQ(chain.keys.value("4"), "spare-key-0123");
    EXPECT_EQ(input->text(), "");
    EXPECT_EQ(entry->typed(), "");
    EXPECT_TRUE(e->live()->hasKey);
    // Clearing asks first and sends an empty key.
    answers = {false, true};
    EXPECT_FALSE(test::await(e->clearKey()));
    // Counted after the refusal, so any growth belongs to the confirmed call.
    const qsizetype sends = chain.bodies.value("/admin/walletnode/provider/key").size();
    ASSERT_TRUE(test::await(e->clearKey()));
    EXPECT_GT(chain.bodies.value("/admin/walletnode/provider/key").size(), sends);
    EXPECT_EQ(lastBody("provider/key")["key"], "");
    EXPECT_FALSE(chain.keys.contains("4"));
    EXPECT_EQ(toasts, (QStringList{"sys_chain_key_cleared"}));
    EXPECT_EQ(closed, 0);  // the page stays
}

TEST_F(SysChainProviderTest, FollowsAnotherAdministratorUntilEdited) {
    auto m = loaded();
    ASSERT_TRUE(m);
    auto e = editor(*m, QStringLiteral("1"));
    ASSERT_TRUE(chain.otherAdminRenames("provider", "1", "Alchemy EU"));
    // The form is untouched, so the reload simply refills it with the new name.
    test::await(m->load());
    EXPECT_EQ(e->name, "Alchemy EU");
    EXPECT_FALSE(e->conflict());
    e->remarks = "EVM only";
    // Marks the form as edited. From here a reload with another administrator's change raises a
    // conflict and leaves the typed fields alone.
    e->touch();
    ASSERT_TRUE(chain.otherAdminRenames("provider", "1", "Alchemy US"));
    test::await(m->load());
    EXPECT_TRUE(e->conflict());
    EXPECT_EQ(e->name, "Alchemy EU");
    // Saving is refused during a conflict, which keeps the other administrator's rename from being
    // overwritten.
    EXPECT_FALSE(test::await(e->save()));
    // Switching off is still allowed with the edit in the form, and the page stays.
    answers = {true};
    ASSERT_TRUE(test::await(e->toggle(false)));
    EXPECT_EQ(asked.last(), "sys_chain_provider_disable_title|sys_chain_provider_disable_desc|sys_chain_disable_verb");
    EXPECT_FALSE(e->live()->on());
    EXPECT_EQ(e->remarks, "EVM only");
    EXPECT_EQ(closed, 0);
    // Takes over the live record and drops the local edit, which ends both the conflict and the
    // dirty state.
    e->refill();
    EXPECT_FALSE(e->conflict());
    EXPECT_FALSE(e->dirty());
    EXPECT_EQ(e->name, "Alchemy US");
}

// The sheets' bodies and the provider page, drawn from the peer's catalogue.
TEST_F(SysChainProviderTest, TheSheetsAndTheProviderPageDraw) {
    test::EnglishPack english;
    Registry::instance().bind<Translator>(&english);
    // Clears the binding on every way out, including an early return from an ASSERT. Declared
    // after the pack and before the widgets, it runs once the widgets are gone and while the pack
    // still exists.
    struct Unbind {
        ~Unbind() { Registry::instance().bind<Translator>(nullptr); }
    } unbind;
    auto m = loaded();
    ASSERT_TRUE(m);
    // Builds the sheet for a node of network 1. An id that is not found would leave found empty,
    // so the editor would get no node.
    const auto node = [&](const char* id) {
        std::optional<SysChainNode> found;
        const std::optional<SysChainNetwork> net = shown(*m).network("1");
        for (const SysChainNode& n : net->nodes)
            if (n.nodeid == QLatin1String(id)) found = n;
        return std::make_unique<SysChainNodeSheetBody>(new SysChainNodeEditor(m.get(), "1", found, 1, {}));
    };
    auto primary = node("1");
    primary->resize(420, 700);
    primary->show();
    // The primary node shows a note in place of the disable button; the backup below has the
    // button and no note.
    EXPECT_TRUE(primary->findChild<QLabel*>("sys_chain_node_primary_note"));
    EXPECT_FALSE(primary->findChild<QWidget*>("sys_chain_node_disable"));
    primary->grab().save(test::shotPath("sys_chain_node_sheet"));
    auto backup = node("2");
    EXPECT_TRUE(backup->findChild<QWidget*>("sys_chain_node_disable"));
    EXPECT_FALSE(backup->findChild<QLabel*>("sys_chain_node_primary_note"));

    SysChainTokenSheetBody token(new SysChainTokenEditor(m.get(), "1", shown(*m).network("1")->tokens.first(), {}));
    token.resize(420, 1100);
    token.show();
    EXPECT_TRUE(token.findChild<QWidget*>("sys_chain_token_disable"));
    // Compared with the pack's own translation, so a change of wording doesn't break the test.
    EXPECT_EQ(token.findChild<QLabel*>("sys_chain_token_icon_status")->text(), english.translate("sys_chain_icon_set", {}));
    EXPECT_FALSE(token.findChild<QWidget*>("sys_chain_token_icon_pick")->isEnabled());  // no picker given
    token.grab().save(test::shotPath("sys_chain_token_sheet"));

    // release() hands the editor over to the view; the unique_ptr no longer deletes it.
    SysChainProviderView bad(editor(*m, QStringLiteral("2")).release());
    bad.resize(420, 1100);
    bad.show();
    auto* status = bad.findChild<QLabel*>("sys_chain_key_status");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text(), english.translate("sys_chain_key_bad_desc", {}));
    EXPECT_TRUE(bad.findChild<QWidget*>("sys_chain_key_clear"));
    bad.grab().save(test::shotPath("sys_chain_provider_page"));
    SysChainProviderView open(editor(*m, QStringLiteral("3")).release());
    EXPECT_FALSE(open.findChild<QWidget*>("sys_chain_key_status"));  // needs no key
    EXPECT_TRUE(open.findChild<QWidget*>("sys_chain_p_state"));

    // The true flag brings up the notice about a bad key. Nothing is clicked here, so the submit
    // callback is just a placeholder.
    SysChainKeySheetBody key(new SysChainKeyEntry([](QString) { return readyTask(false); }, {}), true);
    key.resize(420, 360);
    key.show();
    EXPECT_TRUE(key.findChild<QWidget*>("sys_chain_key_bad"));
    key.grab().save(test::shotPath("sys_chain_key_sheet"));
}

}  // namespace
}  // namespace zk
