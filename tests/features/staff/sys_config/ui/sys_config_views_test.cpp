/*
 * Drives the settings editor page against a controller and a recording peer, and checks that page,
 * controller and peer agree around a write. The fixture opens an item through its base class,
 * builds the view on that controller and installs an overlay host, so sheets opened from the tree
 * land in the test window. Tests edit through the tree state, the document or key presses, then
 * save either straight through or with the reply held, and compare what is shown with the request
 * bodies the peer kept. The last test does the same for the list page, with its own controller.
 */
#include "features/staff/sys_config/sys_config_editor_fixture.h"

#include "core/translator.h"
#include "features/staff/sys_config/ui/sys_config_views.h"
#include "page_parts/staff/json_tree/ui/json_tree_editor.h"
#include "support/test_util.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/pull_refresh.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace sys_config_views_test {

// The editor page in a window whose overlay shows the tree's sheets.
class SysConfigPageTest : public SysConfigEditorTest {
protected:
    // The base comes up first, and the host is parented to the window, which is why nothing here
    // deletes it. The overlay port is shared by the whole process, so a pointer left in it would
    // outlive this test.
    void SetUp() override {
        SysConfigEditorTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(480, 900);
        host = new OverlayHost(window.get());
        kitPorts().overlay = host;
        window->show();
    }
    // The port is cleared before the host it points to goes away. The page must go before the
    // window: it is a child of the window, which would otherwise delete it and leave the page
    // pointer to delete it a second time.
    void TearDown() override {
        kitPorts().overlay = nullptr;
        page.reset();
        window.reset();
        SysConfigEditorTest::TearDown();
    }
    // The old page holds a reference to the old controller, so it is dropped before the assignment
    // destroys that controller. The returned reference is good until the next show().
    SysConfigEditorView& show(const char* name) {
        page.reset();
        controller = open(name);
        page = std::make_unique<SysConfigEditorView>(*controller, window.get());
        page->resize(480, 900);
        page->show();
        return *page;
    }
    QWidget* valueSection() const { return page->findChild<QWidget*>(QStringLiteral("sys_config_value")); }
    // Starts a save whose reply waits for replies.release().
    void saveHeld() {
        // An ASSERT in a helper leaves just the helper, so callers wrap this and land() in
        // ASSERT_NO_FATAL_FAILURE to stop the test itself.
        replies.held = true;
        controller->requestSave();
        ASSERT_TRUE(controller->writes().busy);
    }
    // Lets the held reply through and waits until the page took it.
    void land() {
        replies.release();
        ASSERT_TRUE(test::spinUntil([this] { return !controller->writes().busy; }));
    }
    // processEvents() alone may leave objects passed to deleteLater() alive; sending the
    // DeferredDelete events by hand destroys them before the test looks at its guarded pointers.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<QWidget> window;
    OverlayHost* host = nullptr;
    // Declared before the page, so that it is destroyed after the page that refers to it.
    std::unique_ptr<SysConfigEditorController> controller;
    std::unique_ptr<SysConfigEditorView> page;
};

TEST_F(SysConfigPageTest, TheValueTakesNoInputWhileAWriteRunsAndTakesTheReplyAfter) {
    struct Case {
        const char* item;
        std::function<void(SysConfigEditorView&, ConfigValuePart&)> edit;
    };
    // One case per kind of editor: the tree of a JSON document, the field of a plain value and the
    // field of a secret. The page must lock and unlock all three alike.
    const QList<Case> cases = {
        {"GatewayConfig",
         [](SysConfigEditorView& p, ConfigValuePart&) {
             JsonTreeState& s = p.tree()->state();
             s.applyEdit(s.root()->at("/port"), std::nullopt, JNode(JKind::number, "8443"));
         }},
        {"GatewayTimeoutMs",
         [](SysConfigEditorView& p, ConfigValuePart&) {
             auto* field = p.findChild<QLineEdit*>(QStringLiteral("scalar"));
             ASSERT_TRUE(field);
             field->setFocus();
             QTest::keyClicks(field, "5");
         }},
        {"SessionSigningKey",
         [](SysConfigEditorView& p, ConfigValuePart&) {
             auto* field = p.findChild<QLineEdit*>(QStringLiteral("secret-scalar"));
             ASSERT_TRUE(field);
             QTest::keyClicks(field, "s2");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        SysConfigEditorView& p = show(c.item);
        ASSERT_NO_FATAL_FAILURE(c.edit(p, controller->value()));
        // Read before the save, so the last check compares the request with what was edited and
        // not with what the reply put in its place.
        const QString sent = controller->value().value();
        ASSERT_NO_FATAL_FAILURE(saveHeld());
        EXPECT_FALSE(valueSection()->isEnabled());
        ASSERT_NO_FATAL_FAILURE(land());
        EXPECT_TRUE(valueSection()->isEnabled());
        // The page shows what the server answered to the value sent.
        EXPECT_TRUE(controller->value().changes().isEmpty());
        EXPECT_EQ(config.bodies.value(QStringLiteral("/admin/sys/config/save")).last().value("value", std::string()),
                  toStd(sent));
    }
}

TEST_F(SysConfigPageTest, ASavedDocumentClosesTheNodeSheetAndTheRowMenuOpenOnTheOneBefore) {
    SysConfigEditorView& p = show("GatewayConfig");
    JsonTreeEditor* tree = p.tree();
    JsonTreeState& state = tree->state();
    state.applyEdit(state.root()->at("/port"), std::nullopt, JNode(JKind::number, "8443"));
    // The sheet of a member of the document now shown, and the menu of its row.
    state.startEdit(state.root()->at("/host"));
    // Guarded pointers turn null when their widget is destroyed. The listener below can thus ask
    // whether the field still exists, and the end of the test can prove that both widgets are
    // gone.
    QPointer<QLineEdit> key = window->findChild<QLineEdit*>(QStringLiteral("node-key"));
    ASSERT_TRUE(key);
    tree->showMenu(0, tree->mapToGlobal(QPoint(10, 10)));
    QPointer<QMenu> menu = tree->menu();
    ASSERT_TRUE(menu && menu->isVisible());

    // The reply frees the document they were opened on; a key typed in the same
    // turn, before the sheet is gone, reads nothing of it.
    bool typed = false;
    // Runs inside the revision change that the reply causes, before control returns to the event
    // loop. Changes seen while the write is still busy are skipped, and typed limits the body to
    // one run.
    controller->revision().changes(window.get(), [&](const quint64&) {
        if (controller->writes().busy || typed || !key) return;
        typed = true;
        EXPECT_FALSE(host->hasOverlay());
        EXPECT_TRUE(!menu || !menu->isVisible());
        QTest::keyClicks(key, "x");
    });
    ASSERT_NO_FATAL_FAILURE(saveHeld());
    ASSERT_NO_FATAL_FAILURE(land());
    // The checks in the listener count for nothing if it never got past its guard, so its run is
    // itself asserted.
    EXPECT_TRUE(typed);
    ASSERT_NE(p.tree(), tree);
    settle();
    EXPECT_FALSE(key);
    EXPECT_FALSE(menu);
    // The x typed into the key field must not have renamed the member: it is still found as /host,
    // with its text unchanged.
    EXPECT_EQ(controller->value().doc()->at("/host")->text, "api.zemko.test");
    EXPECT_TRUE(controller->value().changes().isEmpty());
}

TEST_F(SysConfigPageTest, AfterAConflictARestoredSecretGoesBackToTheCurrentReadsMarker) {
    SysConfigEditorView& p = show("GatewayConfig");
    JsonTreeState& state = p.tree()->state();
    state.applySecret(state.root()->at("/tls/key"), QStringLiteral("tls-key-2"));
    // The other save makes the revision this page read out of date, so the save that follows ends
    // in a conflict; keepEditsOnCurrent() then puts the typed secret over a fresh read.
    ASSERT_TRUE(config.otherAdminSaves("GatewayConfig"));
    EXPECT_FALSE(test::await(controller->save()));
    ASSERT_TRUE(controller->writes().conflict);
    ASSERT_TRUE(test::await(controller->keepEditsOnCurrent()));

    // Looked up again through the page, since the state reference taken above may belong to a tree
    // that has been replaced.
    JNode* secret = p.tree()->state().root()->at("/tls/key");
    const QString current = controller->value().baseline()->at("/tls/key")->text;
    ASSERT_EQ(p.tree()->state().markerOf(secret), current);
    // What the secret sheet's restore answers.
    p.tree()->state().applySecret(secret, *p.tree()->state().markerOf(secret));
    EXPECT_EQ(p.tree()->state().secretBadge(*secret), JsonSecretBadge::kept);
    for (const JsonChange& change : controller->value().changes()) EXPECT_NE(change.path, "/tls/key");
    p.tree()->state().applyEdit(p.tree()->state().root()->at("/port"), std::nullopt, JNode(JKind::number, "8443"));
    ASSERT_TRUE(test::await(controller->save()));
    const QString sent = QString::fromStdString(
        config.bodies.value(QStringLiteral("/admin/sys/config/save")).last().value("value", std::string()));
    // The request carries the marker and the peer keeps the key behind it: tls-key-2 was typed,
    // then restored, so the stored key is still tls-key-1.
    EXPECT_EQ(parseJsonDocument(sent)->at("/tls/key")->text, current);
    EXPECT_EQ(parseJsonDocument(config.item("GatewayConfig")->value)->at("/tls/key")->text, "tls-key-1");
}

// The conflict banner says it once, in the user's language, not again in the server's words.
TEST_F(SysConfigPageTest, TheConflictBannerSaysItOnce) {
    SysConfigEditorView& p = show("GatewayConfig");
    // Written straight into the document, past the tree; that is enough of a change for the save
    // to have something to send.
    controller->value().doc()->at("/port")->text = "8443";
    ASSERT_TRUE(config.otherAdminSaves("GatewayConfig"));
    EXPECT_FALSE(test::await(controller->save()));
    ASSERT_TRUE(controller->writes().conflict);
    const QString serverWords = controller->writes().writeError;
    // Every string contains the empty one, so the last check can mean something only if the server
    // did send words.
    ASSERT_FALSE(serverWords.isEmpty());
    QLabel* message = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        auto* banner = p.findChild<QWidget*>(QStringLiteral("sys_config_write_error"));
        message = banner ? banner->findChild<QLabel*>(QStringLiteral("app_notice_message")) : nullptr;
        return message != nullptr;
    }));
    EXPECT_EQ(message->text(), zk::tr(QStringLiteral("sys_config_conflict")));
    EXPECT_FALSE(message->text().contains(serverWords)) << message->text().toStdString();
}

TEST_F(SysConfigPageTest, TheListReloadsByPullOrTheRefreshKey) {
    SysConfigListDeps d;
    // The read is complete as soon as it is asked for, which lets the checks after the key press
    // and the pull run without spinning the event loop.
    d.configs = [this] { return readyTask(call(QStringLiteral("/admin/sys/config/list"), Json::object())); };
    SysConfigController list(d);
    list.onInit();
    SysConfigView view(&list, window.get());
    view.show();
    ASSERT_TRUE(view.findChild<QWidget*>(QStringLiteral("config_item_GatewayConfig")));
    auto* scroll = view.findChild<QScrollArea*>(QStringLiteral("sys_config_list"));
    ASSERT_TRUE(scroll && view.findChild<PullRefresh*>());

    // A colleague adds an item: the refresh key brings it in, the rows already shown staying meanwhile.
    peer::SysConfigPeer::Item added;
    added.name = QStringLiteral("LateItem");
    added.format = QStringLiteral("text");
    added.value = QStringLiteral("x");
    config.addItem(added);
    QTest::keyClick(scroll, Qt::Key_F5);
    EXPECT_EQ(list.loadState().get(), LoadState::ready);
    EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("config_item_LateItem")));

    // Changed in the peer alone, so the list can show the remark only after another read; the
    // count around the pull proves that it was exactly one.
    config.item("LateItem")->remarks = QStringLiteral("pulled");
    const int calls = int(config.bodies.value(QStringLiteral("/admin/sys/config/list")).size());
    view.findChild<PullRefresh*>()->trigger();
    EXPECT_EQ(config.bodies.value(QStringLiteral("/admin/sys/config/list")).size(), calls + 1);
    EXPECT_EQ(list.items().get().last().remarks, "pulled");
}

}  // namespace sys_config_views_test
}  // namespace zk
