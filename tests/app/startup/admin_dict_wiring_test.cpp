// The dictionary pages as staff use them in the composed app against the
// dictionaries of the test peer: a node added, renamed, moved and disabled and
// saved reaches the app's own copy, so the category picker users see shows it;
// a second administrator's save meets the conflict question; the dictionary
// that asks for verification saves with the authenticator code; a flag change
// is filed as a request on the flow desk. An account without a staff role is
// refused at the route and sends nothing.
#include "app/startup/ui/app_composition.h"

#include "app/startup/step_up_answer.h"
#include "core/router/router.h"
#include "peer/admin_dict_peer.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/flow_peer_forms.h"
#include "routing/app_pages.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/dict_service.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/tap_target.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace zk {
namespace admin_dict_wiring_test {

// Edits dictionaries through the staff pages and compares the result with what the dictionary peer
// stores, counts and records. Edits gather in the open editor, each node sheet confirmed in turn,
// and reach the peer only with the save button. From there a save is stored, meets a conflict,
// asks for a code, or becomes a request on the flow peer, and the tests tell these apart by
// dicts.saves, the recorded bodies and flow.instances. The save button being shown stands for
// unsaved edits throughout. A test must call start before openDict, and openDict before the row
// helpers.
constexpr const char* kStaffSn = "10001";

// The helpers contain ASSERT lines, which leave only the helper they stand in. The tests therefore
// wrap them in ASSERT_NO_FATAL_FAILURE or check HasFatalFailure, or they would run on after a
// failed step.
class AdminDictWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        peer::FlowFormsPeer::seedCatalogue(flow);
        flow.install(peer);
        dicts.seed();
        // The flow peer is handed over because a change of flags is not saved directly but filed
        // there as a request.
        dicts.install(peer, &flow);
    }
    void start() {
        // The peer learns the role before the app is composed with the same one, so the first
        // request a page sends is already judged as staff.
        admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
        composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
        if (HasFatalFailure()) return;
        window->resize(480, 1000);
    }
    // Does nothing unless ZK_TEST_SHOTS is set. The event rounds let layout and painting settle
    // before the window is grabbed.
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
    void tap(const QString& key) {
        auto* t = shown<TapTarget>(key, 15000);
        ASSERT_NE(t, nullptr) << key.toStdString();
        t->tap();
    }
    // Opens the editor of one dictionary from the list.
    void openDict(const char* name) {
        find<Router>().open(routePath(RouteId::adminDict));
        // The entity_doc row serves as the sign that the list has loaded, whichever dictionary is
        // asked for. After the tap, dict-add-top plays the same part for the editor, so callers
        // can use the rows at once.
        ASSERT_NE(shown<QWidget>(QStringLiteral("dict-entity_doc"), 15000), nullptr);
        shot(QStringLiteral("dict-list"));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("dict-") + QString::fromLatin1(name)));
        ASSERT_NE(shown<QWidget>(QStringLiteral("dict_editor_view"), 15000), nullptr);
        ASSERT_NE(shown<QWidget>(QStringLiteral("dict-add-top"), 15000), nullptr);
    }
    // The row menu's entry.
    void menu(qint64 id, const char* value) {
        const QString key = QStringLiteral("dict-menu-") + QString::number(id);
        auto* button = shown<QToolButton>(key, 15000);
        ASSERT_NE(button, nullptr) << key.toStdString();
        ASSERT_NE(button->menu(), nullptr);
        QAction* action = button->menu()->findChild<QAction*>(key + u'-' + QString::fromLatin1(value));
        ASSERT_NE(action, nullptr) << value;
        action->trigger();
    }
    void typeName(const char* lang, const QString& text) {
        auto* edit = shown<QLineEdit>(QStringLiteral("dict-name-") + QString::fromLatin1(lang), 15000);
        ASSERT_NE(edit, nullptr) << lang;
        // Replaces the whole name in that language; nothing is appended to what the node had
        // before.
        edit->setText(text);
    }
    void confirmSheet() {
        auto* ok = enabled<QPushButton>(QStringLiteral("dict-sheet-ok"), 15000);
        ASSERT_NE(ok, nullptr);
        ok->click();
        // Waits until the sheet is gone, because the next step usually works on the rows or the
        // save button beneath it.
        ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("dict_node_sheet"), 0); }, 15000));
    }
    // Gives the button only once it can be pressed. Tests fetch it again for each save, since it
    // goes away when there is nothing left to save.
    QPushButton* saveButton() { return enabled<QPushButton>(QStringLiteral("dict-save"), 15000); }
    // Waits for the row to appear. When it does not, the result is an empty string, which fails a
    // comparison instead of crashing the test.
    QString labelOf(qint64 id) {
        auto* l = shown<QLabel>(QStringLiteral("dict-title-") + QString::number(id), 15000);
        return l ? l->text() : QString();
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    // The order of these members matters: flow and dicts are given the addresses of admin and
    // auth, so those must be built first and destroyed last.
    peer::AdminPeer admin;
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminDictPeer dicts{&admin, &auth, &freshAccount.dataPeer()};
};

TEST_F(AdminDictWiringTest, ANodeAddedRenamedMovedAndDisabledIsSavedAndTheCategoryPickerShowsIt) {
    start();
    if (HasFatalFailure()) return;
    // The app holds the categories as they were before the edit.
    DictService* service = dictService();
    ASSERT_NE(service, nullptr);
    // Loading the dictionary now gives the service an old copy to replace. Without it the picker
    // at the end could load the new tree for the first time, and the test would not notice a
    // missing reload.
    ASSERT_NE(test::await(service->load(QStringLiteral("apps_category"))), nullptr);
    openDict("apps_category");
    if (HasFatalFailure()) return;
    shot(QStringLiteral("dict-editor"));

    // The new node is appended and takes the next free id, 4, which is how the steps below address
    // it.
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("dict-add-top")));
    ASSERT_NO_FATAL_FAILURE(typeName("zh", QStringLiteral("金融")));
    ASSERT_NO_FATAL_FAILURE(typeName("en", QStringLiteral("Finance")));
    shot(QStringLiteral("dict-node-sheet"));
    ASSERT_NO_FATAL_FAILURE(confirmSheet());
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("dict-row-1")));
    ASSERT_NO_FATAL_FAILURE(typeName("en", QStringLiteral("Tools & utilities")));
    ASSERT_NO_FATAL_FAILURE(confirmSheet());
    ASSERT_NO_FATAL_FAILURE(menu(2, "edit"));
    auto* on = shown<AppSwitch>(QStringLiteral("dict-on"), 15000);
    ASSERT_NE(on, nullptr);
    ASSERT_TRUE(on->isChecked());
    on->click();
    ASSERT_NO_FATAL_FAILURE(confirmSheet());
    // Moves Finance one place up. The order 1, 2, 3, 4 becomes 1, 2, 4, 3, so it passes Games and
    // lands right behind the node just disabled.
    ASSERT_NO_FATAL_FAILURE(menu(4, "up"));
    ASSERT_TRUE(test::spinUntil([&] { return labelOf(4) == QStringLiteral("Finance"); }, 15000));
    auto* save = saveButton();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), zk::tr(QStringLiteral("save")));
    save->click();
    ASSERT_TRUE(test::spinUntil([&] { return dicts.saves == 1; }, 15000));
    // The tree is compared as text, so order counts as well: node 2 carries state 0, node 4 stands
    // before 3, and nextid has moved to 5. The new names do not show here because they are kept
    // apart from the tree.
    EXPECT_EQ(dicts.dict(QStringLiteral("apps_category"))->data.dump(),
              R"({"nextid":5,"items":[{"id":1},{"id":2,"state":0},{"id":4},{"id":3}]})");
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("dict-save"), 0); }, 15000));

    // The force reload brings the change to the fields that read the dictionary.
    ASSERT_TRUE(test::spinUntil([&] {
        // The service may have no tree at this moment, hence the null check. Four nodes are stored
        // but three expected, as the disabled one is left out, which puts Finance at index 1.
        const auto tree = service->tree(QStringLiteral("apps_category"));
        return tree && tree->items.size() == 3 && tree->items.at(1).name == QStringLiteral("Finance");
    }, 15000));
    // Built only after the service holds the new tree, so the chips are made from the reloaded
    // copy.
    AppDictPicker picker({QStringLiteral("apps_category"), QString(), {}});
    picker.show();
    QStringList chips;
    for (const char* id : {"1", "4", "3"}) {
        // Chips are found by id, so the loop proves which nodes are offered and how they are
        // labelled, not how they are laid out.
        auto* chip = picker.findChild<AppFilterChip*>(QStringLiteral("dict_chip_") + QString::fromLatin1(id));
        ASSERT_NE(chip, nullptr) << id;
        chips << chip->label();
        // Qt reads an "&" in a button's text as the mark of a keyboard shortcut, so "Tools &
        // utilities" has to be escaped for display while label still returns the plain name.
        EXPECT_TRUE(chip->shortcut().isEmpty()) << "a name's \"&\" is no shortcut";
    }
    EXPECT_EQ(chips, (QStringList{"Tools & utilities", "Finance", "Games"}));
    EXPECT_EQ(picker.findChild<QAbstractButton*>(QStringLiteral("dict_chip_2")), nullptr) << "a disabled node is not offered";
}

TEST_F(AdminDictWiringTest, ASecondAdministratorsSaveMeetsTheConflictQuestionAndReloads) {
    start();
    if (HasFatalFailure()) return;
    openDict("apps_category");
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("dict-row-3")));
    ASSERT_NO_FATAL_FAILURE(typeName("en", QStringLiteral("Play")));
    ASSERT_NO_FATAL_FAILURE(confirmSheet());
    // Changes the same name on the server after the editor has loaded its tree, so the save below
    // is based on an outdated version. Only the names are touched.
    ASSERT_TRUE(dicts.otherAdminSaves(QStringLiteral("apps_category"), [](Json&, Json& names) { names["en"]["3"] = "Puzzles"; }));
    saveButton()->click();
    auto* ok = shown<QAbstractButton>(QStringLiteral("confirm_dialog_ok"), 15000);
    ASSERT_NE(ok, nullptr);
    shot(QStringLiteral("dict-conflict"));
    ok->click();
    // Puzzles, not Play: confirming the question loads the server's tree and gives up the local
    // edit. The count of 0 below shows that the other administrator's save is not counted in
    // saves.
    ASSERT_TRUE(test::spinUntil([&] { return labelOf(3) == QStringLiteral("Puzzles"); }, 15000));
    EXPECT_EQ(dicts.saves, 0);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("dict-save"), 0), nullptr) << "the edits were dropped for the server's";
}

TEST_F(AdminDictWiringTest, TheDictionaryThatAsksForVerificationSavesWithTheCode) {
    start();
    if (HasFatalFailure()) return;
    openDict("shop_carrier");
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("dict-row-4")));
    ASSERT_NO_FATAL_FAILURE(typeName("en", QStringLiteral("GDEX Express")));
    ASSERT_NO_FATAL_FAILURE(confirmSheet());
    // The first press stores nothing. It brings up the note about verification, and the edit stays
    // in the editor for the second press.
    saveButton()->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("dict-stepup-note"), 15000), nullptr);
    EXPECT_EQ(dicts.saves, 0);
    shot(QStringLiteral("dict-stepup"));
    auto* again = saveButton();
    ASSERT_NE(again, nullptr);
    again->click();
    // The second press leads to the question for the code, which is answered here. Only then does
    // the count go from 0 to 1.
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return dicts.saves == 1; }, 15000));
    EXPECT_EQ(dicts.dict(QStringLiteral("shop_carrier"))->names["en"]["4"], "GDEX Express");
    // The verified save goes to its own path and still carries the version the edit started from,
    // as a string.
    EXPECT_EQ(dicts.bodies.value(QStringLiteral("/admin/dict/save_stepup")).last().value("version", std::string()), "1");
}

TEST_F(AdminDictWiringTest, AFlagChangeIsFiledAsARequestAndWaitsOnTheDesk) {
    start();
    if (HasFatalFailure()) return;
    openDict("entity_doc");
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("dict-row-3")));  // the association, whose flags are not in use
    auto* badge = shown<AppSwitch>(QStringLiteral("dict-flag-badge"), 15000);
    ASSERT_NE(badge, nullptr);
    auto* type = shown<QLineEdit>(QStringLiteral("dict-flag-type"), 0);
    ASSERT_NE(type, nullptr);
    EXPECT_FALSE(type->isEnabled()) << "a saved kind keeps its type";
    badge->click();
    shot(QStringLiteral("dict-flags-sheet"));
    ASSERT_NO_FATAL_FAILURE(confirmSheet());
    auto* save = saveButton();
    ASSERT_NE(save, nullptr);
    // The same button changes its text once flags differ, because pressing it now opens a request
    // form and does not save.
    EXPECT_EQ(save->text(), zk::tr(QStringLiteral("dict_flags_submit")));
    EXPECT_NE(shown<QWidget>(QStringLiteral("dict-flags-flow-note"), 0), nullptr);
    shot(QStringLiteral("dict-flags-changed"));
    save->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("flow_form_page"), 15000), nullptr);
    auto* reason = shown<AppTextField>(QStringLiteral("dict_flags_reason"), 15000);
    ASSERT_NE(reason, nullptr);
    reason->controller().setText(QStringLiteral("Associations show a badge."));
    auto* submit = enabled<QAbstractButton>(QStringLiteral("flow_form_submit"), 15000);
    ASSERT_NE(submit, nullptr);
    submit->click();
    // Points into flow.instances, so it is good only while that list is left alone. Nothing after
    // the wait files another request.
    const peer::FlowPeer::Instance* filed = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        for (const peer::FlowPeer::Instance& i : flow.instances)
            if (i.biztype == QLatin1String("dict_flags")) filed = &i;
        return filed != nullptr;
    }, 15000));
    EXPECT_EQ(filed->starter, QString::fromLatin1(kStaffSn));
    const Json data = filed->data.value("flags", Json());
    EXPECT_EQ(data.value("dict", std::string()), "entity_doc");
    EXPECT_EQ(data.value("base", std::string()), "1");
    // The third node is the one edited. It keeps type:4 and proof:doc, and badge:1 from the switch
    // comes last. The request holds the whole tree, with base naming the version it was made from.
    EXPECT_EQ(data.at("data").at("items").at(2).at("flags"), Json({"type:4", "proof:doc", "badge:1"}));
    EXPECT_EQ(dicts.saves, 0) << "nothing is saved before approval";
    // The editor loads the server's tree again: the change waits for approval.
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("dict-save"), 0); }, 15000));
}

TEST_F(AdminDictWiringTest, AChangeToFlagsInUseIsRefusedAndItsNodesAreMarked) {
    start();
    if (HasFatalFailure()) return;
    openDict("entity_doc");
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("dict-row-21")));  // a company document, in use now
    auto* noexp = shown<AppSwitch>(QStringLiteral("dict-flag-noexp"), 15000);
    ASSERT_NE(noexp, nullptr);
    // The switch must be on at first, so that the click is a real change to a flag that is in use.
    ASSERT_TRUE(noexp->isChecked());
    noexp->click();
    ASSERT_NO_FATAL_FAILURE(confirmSheet());
    saveButton()->click();
    auto* reason = shown<AppTextField>(QStringLiteral("dict_flags_reason"), 15000);
    ASSERT_NE(reason, nullptr);
    reason->controller().setText(QStringLiteral("Certificates expire now."));
    auto* submit = enabled<QAbstractButton>(QStringLiteral("flow_form_submit"), 15000);
    ASSERT_NE(submit, nullptr);
    submit->click();
    // Refused: the form stays until it is left.
    ASSERT_TRUE(test::spinUntil([&] { return dicts.bodies.value(QStringLiteral("/admin/flow/start")).size() == 1; }, 15000));
    // The submit button being enabled again shows that the answer has arrived. The recorded body
    // alone only proves that the request was sent.
    ASSERT_TRUE(test::spinUntil([&] { return enabled<QAbstractButton>(QStringLiteral("flow_form_submit"), 0) != nullptr; }, 15000));
    auto* back = enabled<QWidget>(QStringLiteral("flow_form_back"), 15000);
    ASSERT_NE(back, nullptr);
    // The back control is looked up as a plain widget and may be either a button or a TapTarget,
    // which are pressed in different ways.
    if (auto* b = qobject_cast<QAbstractButton*>(back)) {
        b->click();
    } else if (auto* t = qobject_cast<TapTarget*>(back)) {
        ASSERT_NO_FATAL_FAILURE(t->tap());
    }
    // The marks are seen only after leaving the form, as they belong to the editor under it: one
    // general note and one on node 21, whose flag was changed.
    ASSERT_NE(shown<QWidget>(QStringLiteral("dict-flags-in-use"), 15000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("dict-flags-in-use-21"), 0), nullptr);
    shot(QStringLiteral("dict-flags-in-use"));
    // The request reached the peer but must not have become an instance, so nothing waits on the
    // desk for approval.
    EXPECT_TRUE(std::none_of(flow.instances.cbegin(), flow.instances.cend(),
                             [](const peer::FlowPeer::Instance& i) { return i.biztype == QLatin1String("dict_flags"); }));
    EXPECT_NE(shown<QWidget>(QStringLiteral("dict-save"), 0), nullptr) << "the edits stay";
}

TEST_F(AdminDictWiringTest, LeavingWithUnsavedEditsAsksBeforeDroppingThem) {
    start();
    if (HasFatalFailure()) return;
    openDict("apps_category");
    if (HasFatalFailure()) return;
    // Moving a node is enough to count as an unsaved edit; no sheet needs to be opened for it.
    ASSERT_NO_FATAL_FAILURE(menu(1, "down"));
    ASSERT_NE(saveButton(), nullptr);
    auto* page = shown<QWidget>(QStringLiteral("dict_editor_page"), 15000);
    ASSERT_NE(page, nullptr);
    auto* back = page->findChild<QAbstractButton*>(QStringLiteral("appbar_back"));
    ASSERT_NE(back, nullptr);
    back->click();
    auto* cancel = shown<QAbstractButton>(QStringLiteral("confirm_dialog_cancel"), 15000);
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    // The first question has to be gone before Escape is sent, or the key and the next search
    // could meet the old dialog and not a new one.
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("confirm_dialog_cancel"), 0); }, 15000));
    EXPECT_NE(shown<QWidget>(QStringLiteral("dict_editor_page"), 0), nullptr) << "kept: the edit is still there";
    EXPECT_NE(shown<QWidget>(QStringLiteral("dict-save"), 0), nullptr);
    // The window's own back asks too; confirmed, the editor goes without saving.
    QTest::keyClick(page, Qt::Key_Escape);
    auto* ok = shown<QAbstractButton>(QStringLiteral("confirm_dialog_ok"), 15000);
    ASSERT_NE(ok, nullptr);
    ok->click();
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("dict_editor_page"), 0); }, 15000));
    EXPECT_NE(shown<QWidget>(QStringLiteral("dict-apps_category"), 15000), nullptr);
    // Leaving after the confirmation drops the move, so the peer must have counted no save.
    EXPECT_EQ(dicts.saves, 0);
}

TEST_F(AdminDictWiringTest, AnAccountWithoutAStaffRoleIsRefusedAndSendsNothing) {
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {});
    if (HasFatalFailure()) return;
    find<Router>().open(routePath(RouteId::adminDict));
    ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_dict_view"), 0), nullptr);
    // Comes before the direct call on the next line, so that it speaks only for the app: the
    // closed route did not even ask for the list.
    EXPECT_TRUE(dicts.bodies.isEmpty());
    const peer::SealedReply refused = dicts.answer(QStringLiteral("/admin/dict/list"), Json::object(), QStringLiteral("2002"));
    EXPECT_EQ(refused.map.value("key", std::string()), "system.permission_denied");
}

}  // namespace admin_dict_wiring_test
}  // namespace zk
