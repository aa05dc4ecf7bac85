/*
 * Runs the configuration editor's controller against a peer that holds the items, their versions
 * and their history. A test opens an item, changes its value part as the page would, and saves;
 * the save goes through the confirmation and the step-up, and the result is checked in the
 * controller, the toasts and the peer's stored item. Most of the cases concern what happens to
 * typed edits when a write is refused, outdated or left without an answer. One test types through
 * the real view, and the last covers the list of items, which reloads depending on what its open
 * callback answers.
 */
#include "features/staff/sys_config/sys_config_editor_fixture.h"

#include "core/ready_task.h"
#include "features/staff/sys_config/sys_config_controller.h"
#include "features/staff/sys_config/sys_config_editor_controller.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/sys_config_peer.h"
#include "features/staff/sys_config/ui/sys_config_views.h"
#include "services/account/step_up/step_up_rules.h"
#include "widgets/ui/app_text_field.h"
#include "support/await.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

namespace zk {
namespace {

TEST_F(SysConfigEditorTest, JsonEditsAndSecretsSaveThroughTheStepUpAndKeptSecretsStayOnTheServer) {
    auto c = open("GatewayConfig");
    ConfigValuePart& v = c->value();
    ASSERT_EQ(v.format(), ConfigFormat::json);
    // Freshly opened, the value equals what the server holds, so there is nothing to save.
    EXPECT_FALSE(c->canSave(false));
    JNode* doc = v.doc();
    doc->at("/port")->text = "8443";
    auto member = std::make_unique<JNode>(JKind::boolean, "true");
    // The key gives the new member its path, "/strict", under which the change list reports it.
    member->key = QStringLiteral("strict");
    doc->add(std::move(member));
    doc->at("/upstreams/0/token")->text = "up-a-2";
    // An emptied secret is a change of its own: it is reported as cleared, while a non-empty text
    // such as "up-a-2" above is reported as replaced.
    doc->at("/upstreams/1/token")->text = "";
    EXPECT_TRUE(c->canSave(false));
    EXPECT_FALSE(c->canSave(true));  // raw text that does not parse
    // A copy taken before the save, since detail() afterwards describes the saved item.
    const QString before = v.detail()->version;
    ASSERT_TRUE(test::await(c->save()));
    ASSERT_EQ(sheets.size(), 1);
    // The order is part of the check, and each secret is listed by path and kind without its text.
    EXPECT_EQ(sheets[0], (QList<JsonChange>{{"/port", ChangeKind::modified},
                                            {"/strict", ChangeKind::added},
                                            {"/upstreams/0/token", ChangeKind::secretReplaced},
                                            {"/upstreams/1/token", ChangeKind::secretCleared}}));
    EXPECT_NE(v.detail()->version, before);
    // The saved document has become the one edits are compared with, so the same edits no longer
    // count.
    EXPECT_TRUE(v.changes().isEmpty());
    EXPECT_TRUE(c->writes().saved);
    EXPECT_EQ(toasts, (QStringList{"sys_config_saved"}));
    const auto stored = parseJsonDocument(config.item("GatewayConfig")->value);
    // The document the editor sent held a marker for this untouched secret; the peer still stores
    // the real text.
    EXPECT_EQ(stored->at("/tls/key")->text, "tls-key-1");  // kept
    EXPECT_EQ(stored->at("/upstreams/0/token")->text, "up-a-2");
    EXPECT_EQ(stored->at("/upstreams/1/token")->text, "");

    // Reopened: the kept secret is still a marker, the new version read.
    auto again = open("GatewayConfig");
    EXPECT_TRUE(again->value().doc()->at("/tls/key")->kept());
    EXPECT_EQ(again->value().detail()->version, v.detail()->version);
}

// A colleague saved meanwhile: the save shows the conflict, and each of its
// two ways out does what it says. "Load the current value" shows what the
// colleague saved, with nothing left to save; keeping one's edits puts them
// over the current version, so the next save writes them.
TEST_F(SysConfigEditorTest, AnOutdatedVersionShowsTheConflictAndEachWayOutDoesWhatItSays) {
    {
        SCOPED_TRACE("a scalar: load the current value, or keep one's own");
        const struct {
            bool keep;
            const char* shown;
            bool changes;
        } cases[] = {{false, "4500", false}, {true, "7000", true}};
        for (const auto& k : cases) {
            SCOPED_TRACE(k.keep);
            // Opened before the colleague's save below, so the editor holds a version that is
            // outdated by the time it saves.
            auto c = open("GatewayTimeoutMs");
            c->value().valueText = QStringLiteral("7000");
            ASSERT_TRUE(config.otherAdminSaves("GatewayTimeoutMs", QStringLiteral("4500")));
            EXPECT_FALSE(test::await(c->save()));
            EXPECT_TRUE(c->writes().conflict);
            EXPECT_FALSE(c->writes().writeError.isEmpty());
            // Either way out clears the conflict and its error and takes the server's 4500 as the
            // value to compare with. They differ in the field: loadCurrent() shows 4500 and leaves
            // no change, keepEditsOnCurrent() leaves 7000, which now counts as a change from 4500.
            ASSERT_TRUE(test::await(k.keep ? c->keepEditsOnCurrent() : c->loadCurrent()));
            EXPECT_FALSE(c->writes().conflict);
            EXPECT_TRUE(c->writes().writeError.isEmpty());
            EXPECT_EQ(c->value().valueText, QString::fromLatin1(k.shown));
            EXPECT_EQ(c->value().detail()->value, QStringLiteral("4500"));
            EXPECT_EQ(!c->value().changes().isEmpty(), k.changes);
            EXPECT_EQ(c->canSave(false), k.changes);
            // After loading the current value there is nothing left to save; only the kept edit
            // goes on to a second save.
            if (!k.keep) continue;
            ASSERT_TRUE(test::await(c->save()));
            EXPECT_EQ(config.item("GatewayTimeoutMs")->value, QStringLiteral("7000"));
        }
    }

    SCOPED_TRACE("a json item: the edits kept over the colleague's document");
    auto c = open("GatewayConfig");
    c->value().doc()->at("/port")->text = "8443";
    // Parsed from the peer's own stored text, so it carries the real secrets, and the colleague's
    // save differs in the host alone.
    const auto theirs = parseJsonDocument(config.item("GatewayConfig")->value);
    theirs->at("/host")->text = "edge.zemko.test";
    ASSERT_TRUE(config.otherAdminSaves("GatewayConfig", theirs->render()));
    EXPECT_FALSE(test::await(c->save()));
    EXPECT_TRUE(c->writes().conflict);
    ASSERT_TRUE(test::await(c->keepEditsOnCurrent()));
    EXPECT_FALSE(c->writes().conflict);
    // The whole edited document is laid over the current version, not merged member by member,
    // which is why the old host returns as a change below.
    EXPECT_EQ(c->value().doc()->at("/port")->text, "8443");  // nothing typed is lost
    // Against what the server now holds: the port, and the host they changed reads as ours to undo.
    EXPECT_EQ(c->value().changes(), (QList<JsonChange>{{"/host", ChangeKind::modified}, {"/port", ChangeKind::modified}}));
    ASSERT_TRUE(test::await(c->save()));
    const auto stored = parseJsonDocument(config.item("GatewayConfig")->value);
    EXPECT_EQ(stored->at("/port")->text, "8443");
    EXPECT_EQ(stored->at("/tls/key")->text, "tls-key-1");  // the new markers kept the secrets

    // Loading the current value instead shows their document, with nothing to save.
    ASSERT_TRUE(config.otherAdminSaves("GatewayConfig", theirs->render()));
    // The save above put the old host back, so the colleague's document was stored once more. That
    // makes the editor's version outdated again and sets up a second conflict.
    c->value().doc()->at("/port")->text = "9443";
    EXPECT_FALSE(test::await(c->save()));
    ASSERT_TRUE(test::await(c->loadCurrent()));
    EXPECT_EQ(c->value().doc()->at("/host")->text, "edge.zemko.test");
    // The expected port comes from the peer, because the 9443 typed here must be gone.
    EXPECT_EQ(c->value().doc()->at("/port")->text, parseJsonDocument(config.item("GatewayConfig")->value)->at("/port")->text);
    EXPECT_TRUE(c->value().changes().isEmpty());
}

TEST_F(SysConfigEditorTest, AJsonItemEditedAsTextSavesOnlyTextThatParsesOrBlankText) {
    auto c = open("PushChannels");  // holds a duplicate key
    ConfigValuePart& v = c->value();
    // An item whose text does not parse as JSON is edited as plain text, so it can still be
    // repaired.
    EXPECT_EQ(v.format(), ConfigFormat::text);
    EXPECT_EQ(v.scalarError(), "sys_config_bad_json");
    ASSERT_TRUE(v.textJsonError());
    EXPECT_EQ(v.textJsonError()->key, "sys_json_e_dup");
    v.valueText = QStringLiteral("{\"ios\":1,\n\"ios\":3}");
    EXPECT_FALSE(c->canSave(false));
    EXPECT_EQ(v.textJsonError()->line, 2);
    v.valueText = QStringLiteral("{\"ios\":1,\"android\":3}");
    EXPECT_TRUE(c->canSave(false));
    ASSERT_TRUE(test::await(c->save()));
    // The reference v still points into the same controller, whose value part has changed its
    // format after the save.
    EXPECT_EQ(v.format(), ConfigFormat::json);  // it parses now

    auto blank = open("SmsTemplates");
    EXPECT_EQ(blank->value().format(), ConfigFormat::text);
    EXPECT_EQ(blank->value().scalarError(), "");
    blank->value().valueText = QStringLiteral("  \n ");
    // Two blanks, a line break and a blank hold no JSON at all, yet may be saved: blank text is
    // exempt from the parse check.
    EXPECT_TRUE(blank->canSave(false));
}

TEST_F(SysConfigEditorTest, SuspectAndOtherRefusalsKeepTheEdits) {
    auto c = open(peer::SysConfigPeer::kSuspectItem);
    c->value().doc()->at("/maxDaily")->text = "1";
    EXPECT_FALSE(test::await(c->save()));
    // A suspect item has its own text, apart from writeError and from the conflict, so the page
    // can tell this refusal from others.
    EXPECT_EQ(c->writes().suspectText, "sys_config_suspect_desc");
    EXPECT_TRUE(c->suspect());
    EXPECT_TRUE(c->writes().writeError.isEmpty());
    EXPECT_FALSE(c->writes().busy);
    // The one edit is still pending after the refusal.
    EXPECT_EQ(c->value().changes().size(), 1);

    // A refused confirmation writes nothing.
    auto other = open("WelcomeText");
    other->value().valueText = QStringLiteral("Hello");
    confirm = false;
    EXPECT_FALSE(test::await(other->save()));
    // The peer's counter covers the whole test, so the refused suspect save above has not counted
    // as a write either.
    EXPECT_EQ(config.writes, 0);
    // Leaving with pending edits asks whether to discard them, and the fixture answers that
    // question from the same confirm flag.
    EXPECT_FALSE(test::await(other->mayLeave()));
    confirm = true;
    EXPECT_TRUE(test::await(other->mayLeave()));
}

TEST_F(SysConfigEditorTest, RollbackSaysWhenItReplacesPendingEditsAndRestoresTheEntry) {
    auto c = open("GatewayTimeoutMs");
    c->value().valueText = QStringLiteral("5000");
    ASSERT_TRUE(test::await(c->save()));
    const auto [entries, failure] = test::await(c->loadHistory());
    ASSERT_TRUE(entries);
    // Newest first: the save of 5000 stands at the front and the value the item began with, 3000,
    // at the end.
    ASSERT_EQ(entries->size(), 2);
    EXPECT_FALSE(entries->at(0).isRollback);

    c->value().valueText = QStringLiteral("6000");  // pending
    // Goes back to the oldest entry while 6000 is typed but not saved. The question is told of the
    // pending edit, and the answer yes gives it up.
    ASSERT_TRUE(test::await(c->rollback(entries->last())));
    EXPECT_EQ(rollbackAsked, (QList<bool>{true}));
    EXPECT_EQ(c->value().valueText, "3000");
    EXPECT_EQ(config.item("GatewayTimeoutMs")->value, "3000");
    EXPECT_TRUE(test::await(c->loadHistory()).first->first().isRollback);
    // The first rollback left nothing pending, so this time the question is asked with false.
    ASSERT_TRUE(test::await(c->rollback(entries->last())));
    EXPECT_EQ(rollbackAsked, (QList<bool>{true, false}));

    // A read-only item neither saves nor rolls back.
    auto ro = open("TokenKeyRing");
    EXPECT_TRUE(ro->value().readOnly());
    // The document can be changed in memory even here; the read-only state is enforced when saving
    // and rolling back.
    ro->value().doc()->at("/current")->text = "x";
    EXPECT_FALSE(ro->canSave(false));
    // The entry comes from another item's history, which does not matter: the rollback is refused
    // before any question is asked.
    EXPECT_FALSE(test::await(ro->rollback(entries->last())));
    EXPECT_EQ(rollbackAsked.size(), 2);
}

TEST_F(SysConfigEditorTest, AWriteWhoseReplyIsNoDetailCountsAsSavedAndReadsTheItemAfresh) {
    // What the runner answers for a reply value that is no object, and a detail that does not read.
    for (const Json& unreadable : {Json::object(), Json{{"name", "GatewayTimeoutMs"}, {"secrets", 5}}}) {
        SCOPED_TRACE(unreadable.dump());
        toasts.clear();
        SysConfigEditorDeps d = deps();
        // The capture copies the fixture's stepUp before the assignment replaces it. The write
        // therefore really reaches the peer and its version advances; only the value of a
        // successful reply is swapped for the unreadable one.
        d.stepUp = [inner = d.stepUp, unreadable](QString path, Json body) {
            return mapTask(inner(std::move(path), std::move(body)), [unreadable](WriteOutcome<Json> r) {
                return r.map([unreadable](const Json&) { return unreadable; });
            });
        };
        SysConfigEditorController odd(QStringLiteral("GatewayTimeoutMs"), d);
        test::await(odd.load());
        // An added digit makes a change from whatever is stored: 3000 becomes 30000 in the first
        // round, and the 1234 left by that round becomes 12340 in the second.
        odd.value().valueText = odd.value().valueText + QStringLiteral("0");
        const QString sent = odd.value().valueText;
        ASSERT_TRUE(test::await(odd.save()));
        EXPECT_TRUE(odd.writes().saved);
        EXPECT_FALSE(odd.writes().busy);
        // The write succeeded, so an unreadable reply must not turn it into an error; the
        // controller gets the new version by reading the item again.
        EXPECT_EQ(toasts, (QStringList{"sys_config_saved"}));
        // The page holds what the server now holds, on its new version.
        EXPECT_EQ(odd.value().detail()->version, QString::number(config.item("GatewayTimeoutMs")->version));
        EXPECT_EQ(odd.value().valueText, sent);
        EXPECT_TRUE(odd.value().changes().isEmpty());
        // So the next write is not refused as outdated.
        odd.value().valueText = QStringLiteral("1234");
        ASSERT_TRUE(test::await(odd.save()));
        EXPECT_FALSE(odd.writes().conflict);
        EXPECT_EQ(config.item("GatewayTimeoutMs")->value, "1234");
    }
}

// A write that went out without an answer is no refusal: the item read afresh
// says whether it was made, and either way the next write is not refused as outdated.
TEST_F(SysConfigEditorTest, AWriteWithoutAnAnswerIsLookedUp) {
    // What the peer has done by the time the reply is lost. The editor is not told, and has to
    // find out by reading the item.
    enum class Server { wrote, didNot, wroteThenColleague, unreadable };
    struct Case {
        const char* name;
        Server server;
        bool saved;
        const char* error;
    };
    const Case cases[] = {
        {"written", Server::wrote, true, ""},
        {"not written", Server::didNot, false, "sys_config_unanswered_unsaved"},
        {"written, then a colleague's save", Server::wroteThenColleague, false, "sys_config_unanswered_changed"},
        {"the item cannot be read", Server::unreadable, false, "sys_config_unanswered_unread"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        bool detailFails = false;
        SysConfigEditorDeps d = deps();
        // Reads go through to the peer until detailFails is set. The flag lives outside the lambda
        // because the stepUp below switches it on in the middle of a save.
        d.detail = [this, &detailFails, inner = d.detail](QString name) {
            return detailFails ? readyTask(Result::fromMap(Json{{"state", -1}, {"key", "system.busy"}})) : inner(name);
        };
        bool lose = true;
        d.stepUp = [this, &c, &detailFails, &lose, inner = d.stepUp](QString path, Json body) {
            if (!lose) return inner(std::move(path), std::move(body));
            // Writes to the peer and drops the reply. answer() does all its work during the call,
            // so the discarded task loses nothing but the result.
            if (c.server != Server::didNot) (void)answer(path, body);
            // Comes after our own write, so the item read afresh holds 999 and a later version,
            // which no longer shows whether ours was made.
            if (c.server == Server::wroteThenColleague) config.otherAdminSaves(QStringLiteral("GatewayTimeoutMs"), "999");
            // Set only now, so that load() below can still read the item and just the lookup after
            // the write fails.
            detailFails = c.server == Server::unreadable;
            return readyTask(WriteOutcome<Json>::unknown(notKnownOutcome()));
        };
        SysConfigEditorController editor(QStringLiteral("GatewayTimeoutMs"), d);
        test::await(editor.load());
        const QString sent = editor.value().valueText + QStringLiteral("0");
        editor.value().valueText = sent;
        EXPECT_EQ(test::await(editor.save()), c.saved);
        // Saved is claimed only when the item read back holds what was sent. The other outcomes
        // each have their own error text and are not shown as a conflict.
        EXPECT_EQ(editor.writes().saved, c.saved);
        EXPECT_FALSE(editor.writes().busy);
        EXPECT_FALSE(editor.writes().conflict);
        EXPECT_EQ(editor.writes().writeError, QString::fromLatin1(c.error));
        EXPECT_EQ(toasts, c.saved ? QStringList{"sys_config_saved"} : QStringList{});
        EXPECT_EQ(editor.value().valueText, sent) << "nothing typed is lost";
        // The peer's reads still fail here, so the editor has had no chance to learn the current
        // version.
        if (c.server == Server::unreadable) continue;
        // Against the version the server holds: the next write goes through.
        lose = false;
        // The position in the table gives each round a value of its own: 4000, 4001, 4002. This
        // works because c refers to the array element itself and is not a copy.
        const QString again = QString::number(4000 + int(&c - cases));
        editor.value().valueText = again;
        ASSERT_TRUE(test::await(editor.save())) << editor.writes().writeError.toStdString();
        EXPECT_EQ(config.item("GatewayTimeoutMs")->value, again);
    }
}

TEST_F(SysConfigEditorTest, ScalarFormatsCheckTheirTextAndSecretItemsKeepReplaceOrClear) {
    auto hex = open("LedgerShardCount");
    EXPECT_EQ(hex->value().scalarError(), "");  // 0x10
    // Blanks around the number are accepted by the part's check, although isValidConfigInt by
    // itself refuses a leading blank.
    hex->value().valueText = QStringLiteral(" 42 ");
    EXPECT_EQ(hex->value().scalarError(), "");
    EXPECT_EQ(hex->value().value(), " 42 ");  // saved with its blanks
    hex->value().valueText.clear();
    EXPECT_EQ(hex->value().scalarError(), "sys_config_bad_int");
    EXPECT_FALSE(hex->canSave(false));

    auto flag = open("GatewayOpen");  // stored as "1"
    EXPECT_EQ(flag->value().format(), ConfigFormat::bool_);
    flag->value().valueText = QStringLiteral("true");
    // Changes are judged by the text, so "true" over a stored "1" is one even if both mean the
    // same.
    EXPECT_EQ(flag->value().changes().size(), 1);

    auto secret = open("SessionSigningKey");
    ConfigValuePart& v = secret->value();
    EXPECT_EQ(v.secretState(), ConfigSecretState::kept);
    EXPECT_FALSE(secret->canSave(false));
    v.secretTyped("s2");
    EXPECT_EQ(v.secretState(), ConfigSecretState::replaced);
    // Emptying the field takes back the replacement; it does not clear the secret. Clearing needs
    // the explicit secretClear() below, so that a stray keystroke cannot wipe a stored secret.
    v.secretTyped("");
    EXPECT_EQ(v.secretState(), ConfigSecretState::kept);
    v.secretClear();
    EXPECT_EQ(v.secretState(), ConfigSecretState::cleared);
    ASSERT_TRUE(test::await(secret->save()));
    EXPECT_EQ(config.item("SessionSigningKey")->value, "");
    // Nothing is stored any more, so the state moves from cleared, which is a pending change, to
    // unset.
    EXPECT_EQ(secret->value().secretState(), ConfigSecretState::unset);
}

// A typed number stays as typed; its check refuses it and nothing can be saved ("1,5" is never 15).
TEST_F(SysConfigEditorTest, TypedNumbersStayAsTypedAndAreRefused) {
    const struct {
        const char* item;
        const char* typed;
        const char* error;
    } cases[] = {
        {"GatewayTimeoutMs", "1,5", "sys_config_bad_int"},
        {"GatewayTimeoutMs", "3000ms", "sys_config_bad_int"},
        {"GatewayRateScale", "1,25", "sys_config_bad_float"},
        {"GatewayRateScale", "x2", "sys_config_bad_float"},
    };
    for (const auto& c : cases) {
        auto editor = open(c.item);
        // The view works on the same controller, so what is typed into its field can be checked in
        // the value part.
        SysConfigEditorView view(*editor);
        auto* field = view.findChild<AppTextField*>(QStringLiteral("scalar_field"));
        ASSERT_TRUE(field && field->lineEdit()) << c.item;
        // Selects the loaded value, so that the first key replaces it instead of adding to it.
        field->lineEdit()->selectAll();
        // Sends real key presses one by one. A field that dropped or rewrote characters would turn
        // "1,5" into "15", a valid number the user never meant.
        QTest::keyClicks(field->lineEdit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.typed)) << c.item;
        EXPECT_EQ(editor->value().valueText, QString::fromLatin1(c.typed)) << c.item;
        EXPECT_EQ(editor->value().scalarError(), QString::fromLatin1(c.error)) << c.typed;
        EXPECT_FALSE(editor->canSave(false)) << c.typed;
    }
}

TEST_F(SysConfigEditorTest, TheListGroupsTheServersItemsAndReloadsOnlyAfterAWrite) {
    QList<bool> wrote = {false, true};
    int opened = 0;
    SysConfigListDeps d;
    d.configs = [this] { return readyTask(call(QStringLiteral("/admin/sys/config/list"), Json::object())); };
    // Each open takes the next answer: the first reports that nothing was written, the second that
    // something was.
    d.open = [&](QString) { return readyTask(wrote.at(opened++)); };
    SysConfigController list(d);
    test::await(list.load());
    EXPECT_EQ(list.loadState().get(), LoadState::ready);
    const auto groups = list.grouped();
    ASSERT_EQ(groups.size(), 5);
    EXPECT_EQ(groups[0].first, "gateway");
    // Counted before the opens, so the checks below measure only the reloads they cause.
    const int calls = config.bodies.value("/admin/sys/config/list").size();
    test::await(list.open("A"));
    EXPECT_EQ(config.bodies.value("/admin/sys/config/list").size(), calls);
    test::await(list.open("B"));
    EXPECT_EQ(config.bodies.value("/admin/sys/config/list").size(), calls + 1);
    // A failed reload keeps the list.
    staff.setStaff(kAdminSn, {}, {peer::AdminPeer::kStaffRole});
    // Without kSysRole the peer refuses the list. The state stays ready and the items stay shown;
    // the refusal can be read from lastResult().
    test::await(list.load());
    EXPECT_EQ(list.loadState().get(), LoadState::ready);
    EXPECT_EQ(list.items().get().size(), config.items.size());
    EXPECT_EQ(list.lastResult()->key(), "system.permission_denied");
}

}  // namespace
}  // namespace zk
