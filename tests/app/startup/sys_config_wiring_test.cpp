// The server configuration pages as a system administrator reaches them in the
// composed app against the configuration peer: the list, a json item edited
// (a leaf, a new member, one secret replaced and another cleared) and saved
// through the changes sheet and the real step-up dialog; a colleague's save
// making the next one stale, the conflict and "load the current value"; a
// save whose answer is slow or lost still shows as saved.
#include "app/startup/ui/app_composition.h"

#include "app/startup/step_up_answer.h"
#include "core/json_doc/json_doc.h"
#include "core/registry.h"
#include "core/translator.h"
#include "core/router/router.h"
#include "locales/locales.h"
#include "features/staff/sys_config/ui/sys_config_views.h"
#include "page_parts/staff/json_tree/ui/json_tree_editor.h"
#include "page_parts/staff/kit/ui/save_action.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "peer/sys_config_peer.h"
#include "routing/app_pages.h"
#include "support/composed_app_test.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/date_time_wheel_sheet.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QDateTime>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

constexpr const char* kAdminSn = "10001";

class SysConfigWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kAdminSn));
        auth.attachSealed(peer);
        admin.install(peer);
        config.seed();
        config.install(peer);
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
    }

    void start(QList<int> roles) {
        admin.setStaff(QString::fromLatin1(kAdminSn), {}, roles);
        composeSignedInWithRoles(QString::fromLatin1(kAdminSn), roles);
    }

    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    // Opens an item from the list; true once its editor shows.
    bool openRow(const char* name) {
        find<Router>().open(routePath(RouteId::adminSysConfig));
        auto* row = shown<QWidget>(QStringLiteral("config_item_") + QString::fromLatin1(name), 10000);
        if (!row) return false;
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(8, 8));
        return shown<QWidget>(QStringLiteral("sys_config_editor_view"), 10000) != nullptr;
    }

    JsonTreeEditor* openItem(const char* name) {
        if (!openRow(name)) return nullptr;
        return shown<JsonTreeEditor>(QStringLiteral("json_tree_editor"), 10000);
    }

    StepUpDialog* dialog() { return dynamic_cast<StepUpDialog*>(tryFind<StepUpVerifier>()); }

    // Saves and confirms the changes sheet; the step-up dialog once it asks for the code.
    ValidateView* saveToTheDialog() {
        auto* save = shown<SaveAction>(QStringLiteral("sys_config_save"), 5000);
        if (!save || !test::spinUntil([&] { return save->hasAction() && save->isEnabled(); }, 5000)) return nullptr;
        save->click();
        auto* confirm = shown<QPushButton>(QStringLiteral("sys_changes_confirm"), 5000);
        if (!confirm) return nullptr;
        confirm->click();
        ValidateView* v = nullptr;
        if (!test::spinUntil([&] {
                v = dialog() ? dialog()->view() : nullptr;
                if (v) v->flush();
                return v && v->isVisible() && v->findChild<QLineEdit*>(QStringLiteral("verify_code_input"));
            }, 10000))
            return nullptr;
        return v;
    }

    bool savedSaid() {
        return test::spinUntil([&] {
            for (QLabel* l : window->findChildren<QLabel*>(QStringLiteral("snackbar_message")))
                if (l->isVisible() && l->text() == zk::tr(QStringLiteral("sys_config_saved"))) return true;
            return false;
        }, 15000);
    }

    // The page holds what the server does: nothing to save, no error, a next edit saves on its version.
    void expectSavedAndASecondSaveGoesThrough(int version) {
        EXPECT_EQ(config.item("GatewayConfig")->version, version);
        auto* save = shown<SaveAction>(QStringLiteral("sys_config_save"), 5000);
        ASSERT_NE(save, nullptr);
        EXPECT_TRUE(test::spinUntil([&] { return !save->hasAction(); }, 5000)) << "nothing left to save";
        EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_config_write_error"), 0), nullptr);
        JsonTreeEditor* tree = shown<JsonTreeEditor>(QStringLiteral("json_tree_editor"), 5000);
        ASSERT_NE(tree, nullptr);
        tree->state().applyEdit(tree->state().root()->at("/retry/max"), std::nullopt, JNode(JKind::number, "7"));
        ASSERT_TRUE(saveThroughSheet());
        EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_config_write_error"), 0), nullptr) << "not refused as outdated";
        EXPECT_EQ(config.item("GatewayConfig")->version, version + 1);
    }

    // Saves through the changes sheet and the step-up dialog; true once the peer wrote.
    bool saveThroughSheet() {
        const int before = config.writes;
        auto* save = shown<SaveAction>(QStringLiteral("sys_config_save"), 5000);
        if (!save || !test::spinUntil([&] { return save->hasAction() && save->isEnabled(); }, 5000)) return false;
        save->click();
        auto* confirm = shown<QPushButton>(QStringLiteral("sys_changes_confirm"), 5000);
        if (!confirm) return false;
        shot(QStringLiteral("sysconfig-03-changes"));
        confirm->click();
        test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
        if (!test::spinUntil([&] { return config.writes > before; }, 15000)) return false;
        // The page takes the saved value from the reply: an edit made before it lands is replaced.
        return test::spinUntil([&] {
            for (QLabel* l : window->findChildren<QLabel*>(QStringLiteral("snackbar_message")))
                if (l->isVisible() && l->text() == zk::tr(QStringLiteral("sys_config_saved"))) return true;
            return false;
        }, 15000);
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::SysConfigPeer config{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
};

TEST_F(SysConfigWiringTest, AnAdministratorEditsAJsonItemAndSavesThroughTheStepUp) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole, peer::SysConfigPeer::kSysRole}));
    JsonTreeEditor* tree = openItem("GatewayConfig");
    ASSERT_NE(tree, nullptr);
    shot(QStringLiteral("sysconfig-02-json-editor"));
    JsonTreeState& state = tree->state();
    JNode* doc = state.root();
    state.applyEdit(doc->at("/port"), std::nullopt, JNode(JKind::number, "8443"));
    state.add(doc, QStringLiteral("strict"), std::make_unique<JNode>(JKind::boolean, "true"));
    state.applySecret(doc->at("/upstreams/0/token"), QStringLiteral("up-a-2"));
    state.applySecret(doc->at("/upstreams/1/token"), QString());
    ASSERT_TRUE(saveThroughSheet());
    const Json body = config.bodies.value(QStringLiteral("/admin/sys/config/save")).last();
    EXPECT_EQ(body.value("version", std::string()), "1");
    const auto stored = parseJsonDocument(config.item("GatewayConfig")->value);
    EXPECT_EQ(stored->at("/tls/key")->text, "tls-key-1");  // kept on the peer
    EXPECT_EQ(stored->at("/upstreams/0/token")->text, "up-a-2");
    EXPECT_EQ(stored->at("/upstreams/1/token")->text, "");
    EXPECT_EQ(stored->at("/strict")->text, "true");
    EXPECT_EQ(config.item("GatewayConfig")->version, 2);

    // A colleague saves meanwhile: the next save shows the conflict, and after
    // keeping one's own edit it saves on the new version.
    ASSERT_TRUE(config.otherAdminSaves("GatewayConfig"));
    tree = shown<JsonTreeEditor>(QStringLiteral("json_tree_editor"), 5000);
    ASSERT_NE(tree, nullptr);
    tree->state().applyEdit(tree->state().root()->at("/retry/max"), std::nullopt, JNode(JKind::number, "5"));
    auto* save = shown<SaveAction>(QStringLiteral("sys_config_save"), 5000);
    ASSERT_TRUE(test::spinUntil([&] { return save->hasAction(); }, 5000));
    save->click();
    shown<QPushButton>(QStringLiteral("sys_changes_confirm"), 5000)->click();
    auto* load = shown<QPushButton>(QStringLiteral("sys_config_load_current"), 10000);
    ASSERT_NE(load, nullptr);
    shot(QStringLiteral("sysconfig-04-conflict"));
    EXPECT_EQ(config.bodies.value(QStringLiteral("/admin/sys/config/save")).last().value("version", std::string()), "2");
    auto* keep = shown<QPushButton>(QStringLiteral("sys_config_keep_mine"), 5000);
    ASSERT_NE(keep, nullptr);
    keep->click();
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("sys_config_load_current"), 0); }, 10000));
    ASSERT_TRUE(saveThroughSheet());
    EXPECT_EQ(parseJsonDocument(config.item("GatewayConfig")->value)->at("/retry/max")->text, "5");
    EXPECT_EQ(config.item("GatewayConfig")->version, 4);
}

// In the Chinese interface a colleague's save makes one's own (7000) outdated:
// the conflict shows once, in the page's banner and in Chinese, with no toast
// of the server's English; "Load the current value" then shows the colleague's
// 4500, with nothing left to save.
TEST_F(SysConfigWiringTest, AConflictSaysItOnceAndLoadingTheCurrentValueShowsTheColleagues) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole, peer::SysConfigPeer::kSysRole}));
    find<Locales>().updateLocale(QStringLiteral("zh_CN"));
    QStringList toasts;
    test::onToast([&toasts](const QString& text, int) { toasts << text; });
    ASSERT_TRUE(openRow("GatewayTimeoutMs"));
    auto* field = shown<AppTextField>(QStringLiteral("scalar_field"), 5000);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->lineEdit(), nullptr);
    field->lineEdit()->setText(QStringLiteral("7000"));
    ASSERT_TRUE(config.otherAdminSaves("GatewayTimeoutMs", QStringLiteral("4500")));
    auto* save = shown<SaveAction>(QStringLiteral("sys_config_save"), 5000);
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return save->hasAction(); }, 5000));
    save->click();
    shown<QPushButton>(QStringLiteral("sys_changes_confirm"), 5000)->click();
    auto* load = shown<QPushButton>(QStringLiteral("sys_config_load_current"), 10000);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->text(), QStringLiteral("载入当前值"));
    auto* banner = shown<QWidget>(QStringLiteral("sys_config_write_error"), 0);
    ASSERT_NE(banner, nullptr);
    auto* message = banner->findChild<QLabel*>(QStringLiteral("app_notice_message"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("此项已被他人修改。"));
    shot(QStringLiteral("sysconfig-10-conflict-zh"));
    QCoreApplication::processEvents();
    for (const QString& t : toasts)
        EXPECT_FALSE(t.contains(QLatin1String("changed meanwhile"))) << t.toStdString();
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(QLatin1Char('|')).toStdString();

    load->click();
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("sys_config_load_current"), 0); }, 10000));
    field = shown<AppTextField>(QStringLiteral("scalar_field"), 5000);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return field->text() == QStringLiteral("4500"); }, 5000)) << field->text().toStdString();
    save = shown<SaveAction>(QStringLiteral("sys_config_save"), 5000);
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->hasAction()) << "nothing of one's own is left to save";
    EXPECT_EQ(config.item("GatewayTimeoutMs")->value, QStringLiteral("4500"));
    find<Locales>().updateLocale(QStringLiteral("en_US"));
}

// The server is slow to answer the verified save. Escape, the close button and
// a tap outside leave the dialog up meanwhile, saying it waits; closed all the
// same (as the end of a session closes every dialog), the answer still reaches
// the page: it says "Saved", offers nothing more to save, and the next save is
// no conflict.
TEST_F(SysConfigWiringTest, ASlowSaveReachesThePageWhateverBecameOfItsDialog) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole, peer::SysConfigPeer::kSysRole}));
    JsonTreeEditor* tree = openItem("GatewayConfig");
    ASSERT_NE(tree, nullptr);
    tree->state().applyEdit(tree->state().root()->at("/port"), std::nullopt, JNode(JKind::number, "8443"));
    ASSERT_NE(saveToTheDialog(), nullptr);
    peer.holdNextReply(QStringLiteral("/api/v1/admin/sys/config/save"));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return peer.heldCount() == 1; }, 15000));
    EXPECT_EQ(config.writes, 1) << "written; the answer waits";

    ValidateView* v = dialog()->view();
    ASSERT_NE(v, nullptr);
    test::expectVerifyInSight(v);
    OverlayEntry* entry = OverlayHost::entryOf(v);
    ASSERT_NE(entry, nullptr);
    QTest::keyClick(entry, Qt::Key_Escape);
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(2, 2));
    v->findChild<QToolButton*>(QStringLiteral("step_up_close"))->click();
    v->flush();
    EXPECT_TRUE(dialog()->dialogOpen());
    QWidget* waiting = v->findChild<QWidget*>(QStringLiteral("step_up_waiting"));
    ASSERT_NE(waiting, nullptr);
    EXPECT_FALSE(waiting->isHidden());
    shot(QStringLiteral("sysconfig-09-stepup-waiting"));
    ASSERT_TRUE(find<OverlayHost>().closeTop());
    EXPECT_FALSE(dialog()->dialogOpen());

    peer.releaseHeld();
    ASSERT_TRUE(savedSaid());
    expectSavedAndASecondSaveGoesThrough(2);
}

// The verified save is written but its answer is lost on the way: the dialog
// says no answer came, and the page looks the item up, finds it saved and says so.
TEST_F(SysConfigWiringTest, ASaveWhoseAnswerIsLostIsLookedUpAndShownSaved) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole, peer::SysConfigPeer::kSysRole}));
    JsonTreeEditor* tree = openItem("GatewayConfig");
    ASSERT_NE(tree, nullptr);
    tree->state().applyEdit(tree->state().root()->at("/port"), std::nullopt, JNode(JKind::number, "8443"));
    ASSERT_NE(saveToTheDialog(), nullptr);
    peer.dropNextReply(QStringLiteral("/api/v1/admin/sys/config/save"));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(savedSaid());
    EXPECT_FALSE(dialog()->dialogOpen());
    EXPECT_EQ(config.writes, 1);
    expectSavedAndASecondSaveGoesThrough(2);
}

// The save is written and the connection closes before any byte of the answer:
// written once (no copy refused as outdated), looked up and shown saved, and
// the loss not said by the transport besides the dialog.
TEST_F(SysConfigWiringTest, ASaveWhoseConnectionClosesIsWrittenOnceAndShownSaved) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole, peer::SysConfigPeer::kSysRole}));
    JsonTreeEditor* tree = openItem("GatewayConfig");
    ASSERT_NE(tree, nullptr);
    tree->state().applyEdit(tree->state().root()->at("/port"), std::nullopt, JNode(JKind::number, "8443"));
    ASSERT_NE(saveToTheDialog(), nullptr);
    const QString save = QStringLiteral("/api/v1/admin/sys/config/save");
    peer.closeNextReply(save);
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(savedSaid());
    EXPECT_FALSE(toastShown(zk::tr(QStringLiteral("unable_connect")), 0)) << "the same loss said twice";
    EXPECT_FALSE(dialog()->dialogOpen());
    EXPECT_EQ(config.writes, 1);
    EXPECT_EQ(peer.countFor(save), 2) << "the first post and the verified one, each once";
    expectSavedAndASecondSaveGoesThrough(2);
}

TEST_F(SysConfigWiringTest, RawTextThatDoesNotParseBlocksTheSaveAndARollbackRestoresAnEntry) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole, peer::SysConfigPeer::kSysRole}));
    find<Router>().open(routePath(RouteId::adminSysConfig));
    ASSERT_NE(shown<QWidget>(QStringLiteral("config_item_GatewayConfig"), 10000), nullptr);
    shot(QStringLiteral("sysconfig-01-list"));
    JsonTreeEditor* tree = openItem("FeeTable");
    ASSERT_NE(tree, nullptr);
    tree->setRawMode(true);
    auto* raw = shown<QPlainTextEdit>(QStringLiteral("json-raw"), 5000);
    ASSERT_NE(raw, nullptr);
    raw->setPlainText(raw->toPlainText().replace(QStringLiteral("\"2.50\""), QStringLiteral("\"3.00\",")));
    ASSERT_TRUE(tree->state().rawError().has_value());
    auto* save = shown<SaveAction>(QStringLiteral("sys_config_save"), 5000);
    EXPECT_FALSE(save->hasAction());
    shot(QStringLiteral("sysconfig-05-raw-error"));
    raw->setPlainText(raw->toPlainText().replace(QStringLiteral("\"3.00\","), QStringLiteral("\"3.00\"")));
    ASSERT_FALSE(tree->state().rawError().has_value());
    ASSERT_TRUE(test::spinUntil([&] { return save->hasAction(); }, 5000));
    ASSERT_TRUE(saveThroughSheet());
    EXPECT_NE(config.item("FeeTable")->value.indexOf(QStringLiteral("3.00")), -1);

    // The history lists the save over the seeded entry; rolling back to that restores it.
    shown<QPushButton>(QStringLiteral("config-history"), 5000)->click();
    const QString seeded = config.history.value(QStringLiteral("FeeTable")).last().id;
    auto* roll = shown<QPushButton>(QStringLiteral("sys_rollback_") + seeded, 10000);
    ASSERT_NE(roll, nullptr);
    shot(QStringLiteral("sysconfig-06-history"));
    roll->click();
    auto* ok = shown<QPushButton>(QStringLiteral("confirm_dialog_ok"), 5000);
    ASSERT_NE(ok, nullptr);
    ok->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return config.item("FeeTable")->value.indexOf(QStringLiteral("3.00")) == -1; }, 15000));
    EXPECT_EQ(config.history.value(QStringLiteral("FeeTable")).first().action, 2);
}

TEST_F(SysConfigWiringTest, ReadOnlyItemsOfferNoSaveAndNoRollback) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole, peer::SysConfigPeer::kSysRole}));
    ASSERT_NE(openItem("TokenKeyRing"), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("sys_config_readonly_notice"), 5000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_config_save"), 0), nullptr);
    shown<QPushButton>(QStringLiteral("config-history"), 5000)->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_history_sheet"), 5000), nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("sys_history_loading"), 0) == nullptr; }, 10000));
    EXPECT_EQ(config.history.value(QStringLiteral("TokenKeyRing")).size(), 1);
    const QString seeded = config.history.value(QStringLiteral("TokenKeyRing")).first().id;
    EXPECT_NE(shown<QWidget>(QStringLiteral("sys_history_entry_") + seeded, 5000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_rollback_") + seeded, 0), nullptr);
}

TEST_F(SysConfigWiringTest, DateAndTimeItemsArePickedOnTheWheelSavedAndLeftWithBack) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole, peer::SysConfigPeer::kSysRole}));
    struct Case {
        const char* item;
        const char* pickKey;
        const char* titleKey;
        QDateTime shownAtStart;  // the wheel starts from the field's text
        QDateTime picked;
        const char* written;  // the field's form; a time's seconds are dropped
    };
    const QDate today = QDate::currentDate();
    const Case cases[] = {
        {"MaintenanceDate", "scalar-pick-date", "sys_config_pick_date", QDateTime(QDate(2031, 4, 7), QTime(0, 0)),
         QDateTime(QDate(2032, 1, 9), QTime(12, 0)), "2032-01-09"},
        {"NightlyJobTime", "scalar-pick-time", "sys_config_pick_time", QDateTime(today, QTime(2, 30)),
         QDateTime(today, QTime(4, 15)), "04:15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(openRow(c.item));
        auto* field = shown<AppTextField>(QStringLiteral("scalar_field"), 5000);
        ASSERT_NE(field, nullptr);
        auto* pick = shown<QWidget>(QString::fromLatin1(c.pickKey), 5000);
        ASSERT_NE(pick, nullptr);
        QTest::mouseClick(pick, Qt::LeftButton);
        auto* sheet = shown<DateTimeWheelSheet>(QStringLiteral("wheel_sheet"), 5000);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(shown<QLabel>(QStringLiteral("wheel_title"), 0)->text(), zk::tr(QString::fromLatin1(c.titleKey)));
        EXPECT_EQ(sheet->state().dateTime().get(), c.shownAtStart);
        sheet->state().setDateTime(c.picked);
        shown<QPushButton>(QStringLiteral("wheel_confirm"), 0)->click();
        ASSERT_TRUE(test::spinUntil([&] { return field->text() == QString::fromLatin1(c.written); }, 5000))
            << field->text().toStdString();
        // The page above the field is drawn once. A rebuilt section shows its widgets on the next turn of the
        // event loop, so wait for it to settle rather than count at once.
        const auto historyButtons = [&] {
            int n = 0;
            for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("config-history"))) n += w->isVisible() ? 1 : 0;
            return n;
        };
        ASSERT_TRUE(test::spinUntil([&] { return historyButtons() == 1; }, 5000)) << historyButtons();
        auto* save = shown<SaveAction>(QStringLiteral("sys_config_save"), 5000);
        ASSERT_TRUE(test::spinUntil([&] { return save->hasAction(); }, 5000));
        ASSERT_TRUE(saveThroughSheet());
        EXPECT_EQ(config.item(c.item)->value, QString::fromLatin1(c.written));
        // Saved and unchanged since: once the step-up dialog has gone, back leaves at once.
        ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("step_up_dialog"), 0); }, 10000));
        QWidget* editor = shown<QWidget>(QStringLiteral("sys_config_editor_view"), 0);
        ASSERT_NE(editor, nullptr);
        auto* back = editor->findChild<QAbstractButton*>(QStringLiteral("appbar_back"));
        ASSERT_NE(back, nullptr);
        back->click();
        ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("sys_config_editor_view"), 0); }, 10000));
    }
}

TEST_F(SysConfigWiringTest, AnAccountWithoutAStaffRoleMeetsTheGuardAndAsksNothing) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    find<Router>().open(routePath(RouteId::adminSysConfig));
    ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
    EXPECT_EQ(find<Router>().currentLocation(), QStringLiteral("/feature_off?why=staff"));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_config_view"), 0), nullptr);
    EXPECT_TRUE(config.bodies.isEmpty()) << config.bodies.keys().join(QLatin1Char(' ')).toStdString();
}

TEST_F(SysConfigWiringTest, PlainStaffSeeTheServersRefusal) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole}));
    find<Router>().open(routePath(RouteId::adminSysConfig));
    auto* failed = shown<AppLoadFailState>(QStringLiteral("sys_config_error"), 10000);
    ASSERT_NE(failed, nullptr);
    // The lock, not a retry or an empty list: the server said who may look.
    EXPECT_TRUE(failed->denied());
    EXPECT_NE(shown<QWidget>(QStringLiteral("app_denied_state"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_config_empty"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("config_item_GatewayConfig"), 0), nullptr);
    EXPECT_EQ(config.bodies.keys(), QStringList{QStringLiteral("/admin/sys/config/list")});
    EXPECT_EQ(config.writes, 0);
}

}  // namespace
}  // namespace zk
