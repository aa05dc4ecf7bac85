// The wallet chain catalogue as the composed app reaches it against the
// catalogue peer: a system administrator opens the page and closes testnet
// through the real step-up dialog; an account without staff is turned away before anything is asked, and a staff
// member without the system administration meets the server's refusal.
#include "app/startup/ui/app_composition.h"

#include "app/startup/step_up_answer.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "layout/ui/appbar_widget.h"
#include "peer/admin_peer.h"
#include "peer/file_peer.h"
#include "peer/object_store.h"
#include "peer/auth_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "peer/sys_chain_peer.h"
#include "platform/image/file_picker.h"
#include "routing/app_pages.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/tap_target.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

// One number serves the key exchange session, the staff record and the sign-in. They must agree,
// or the roles would belong to a different account than the one signed in.
constexpr const char* kChainAdminSn = "10001";

// Hands out one PNG, as the administrator choosing a file would.
class OneIconPicker : public FilePickSource {
public:
    // Ignores the requested type and options and finishes without suspending. The picture is
    // encoded in memory, so the test needs no file on disk and no system dialog.
    QCoro::Task<QList<PickedFileData>> pickFiles(PickFileType, PickOptions) override {
        QImage image(256, 256, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        co_return QList<PickedFileData>{{QStringLiteral("op.png"), bytes, QStringLiteral("png")}};
    }
    // An empty list, the same as choosing nothing.
    QCoro::Task<QList<PickedFile>> pickPaths(PickFileType, bool) override { co_return {}; }
};

// Runs the composed app against local peers. The tests drive the widgets, then read what the
// catalogue peer stored or was sent, so both ends of each action are checked.
class SysChainWiringTest : public test::ComposedAppTest {
protected:
    // The catalogue is seeded before it is installed, so even the first request meets a filled
    // one. The object store listens on port 0, which leaves the choice of a free port to the
    // system. A failed ASSERT here leaves only this method.
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kChainAdminSn));
        auth.attachSealed(peer);
        admin.install(peer);
        chain.seed();
        chain.install(peer);
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
        ASSERT_TRUE(store.listen(0));
    }

    // The roles go to both sides: the admin peer, which answers for the server, and the signed-in
    // session, which the app's own guard reads. Callers wrap this in ASSERT_NO_FATAL_FAILURE
    // because a fatal failure inside returns only from here.
    void open(QList<int> roles) {
        admin.setStaff(QString::fromLatin1(kChainAdminSn), {}, roles);
        ASSERT_NO_FATAL_FAILURE(composeSignedInWithRoles(QString::fromLatin1(kChainAdminSn), roles));
        find<Router>().open(routePath(RouteId::adminSysChainNodes));
    }

    // Counts the list requests that reached the peer; a path that was never asked gives an empty
    // list and so 0.
    int lists() const { return chain.bodies.value(QStringLiteral("/admin/walletnode/list")).size(); }

    // Declaration order matters from here on: chain takes the addresses of admin and auth, and
    // files refers to store, so each is declared after what it uses and destroyed before it.
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::ChainCatalogPeer chain{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
    peer::ObjectStore store;
    peer::FilePeer files{peer, store};
};

TEST_F(SysChainWiringTest, AnAdministratorClosesTestnetThroughTheStepUp) {
    ASSERT_NO_FATAL_FAILURE(open({peer::AdminPeer::kStaffRole, peer::AdminPeer::kSysadminRole}));
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_chain_net_1"), 15000), nullptr);
    // A timeout of 0 looks once without waiting. That is enough here, because the row awaited just
    // above shows that the catalogue has been drawn.
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_chain_net_child_2"), 0), nullptr);
    // The testnet tab's switch, saved with the authenticator code.
    auto* tab = shown<QWidget>(QStringLiteral("sys_chain_tabs"), 0);
    ASSERT_NE(tab, nullptr);
    // The switch may sit behind another tab, so it is looked for at once and the tab is clicked
    // only when it is not visible. The tab is found by its translated text and so follows the
    // current language.
    auto* sw = shown<AppSwitch>(QStringLiteral("sys_chain_testnet"), 0);
    if (!sw) {
        for (auto* b : tab->findChildren<QAbstractButton*>())
            if (b->text() == zk::tr(QStringLiteral("wallet_net_testnet"))) b->click();
        sw = shown<AppSwitch>(QStringLiteral("sys_chain_testnet"), 5000);
    }
    ASSERT_NE(sw, nullptr);
    EXPECT_TRUE(sw->isChecked());
    sw->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return chain.testnetState == 0; }, 15000));
    // Takes the newest body sent to this path. The revision travels as the string "1" while the
    // state is the number 0, and the checks keep the two types apart.
    const Json sent = chain.bodies.value(QStringLiteral("/admin/walletnode/testnet/state")).last();
    EXPECT_EQ(sent.value("rev", std::string()), "1");
    EXPECT_EQ(sent.value("state", Json()), Json(0));
    // The reload shows it closed.
    ASSERT_TRUE(test::spinUntil([&] {
        // The switch is searched for afresh on each turn, since the reload may have replaced the
        // widget that was clicked.
        for (auto* s : window->findChildren<AppSwitch*>(QStringLiteral("sys_chain_testnet")))
            if (s->isVisible() && !s->isChecked()) return true;
        return false;
    }, 15000));
}

TEST_F(SysChainWiringTest, AnAdministratorAddsAChildNetworkWithANodeAndAToken) {
    ASSERT_NO_FATAL_FAILURE(open({peer::AdminPeer::kStaffRole, peer::AdminPeer::kSysadminRole}));
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_chain_net_1"), 15000), nullptr);
    auto* add = test::enabledIn<QToolButton>(window, QStringLiteral("sys_chain_network_add"));
    ASSERT_NE(add, nullptr);
    add->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_chain_network_page"), 5000), nullptr);
    // Takes the field's base name and adds "_input", so "sys_chain_n_name" types into
    // "sys_chain_n_name_input". Key events are used instead of setText, so the field reacts as it
    // does to a user. The ASSERT leaves only the lambda, which is why each call is wrapped.
    const auto type = [this](const char* key, const char* text) {
        auto* edit = shown<QLineEdit>(QString::fromLatin1(key) + QStringLiteral("_input"), 5000);
        ASSERT_NE(edit, nullptr) << key;
        QTest::keyClicks(edit, QString::fromLatin1(text));
    };
    ASSERT_NO_FATAL_FAILURE(type("sys_chain_n_netkey", "optimism"));
    ASSERT_NO_FATAL_FAILURE(type("sys_chain_n_chain_id", "10"));
    ASSERT_NO_FATAL_FAILURE(type("sys_chain_n_name", "OP Mainnet"));
    ASSERT_NO_FATAL_FAILURE(type("sys_chain_n_symbol", "ETH"));
    ASSERT_NO_FATAL_FAILURE(type("sys_chain_n_decimals", "18"));
    // The page redraws after the typing; the select is taken from the new drawing.
    QCoreApplication::processEvents();
    auto* parent = test::enabledIn<QWidget>(window, QStringLiteral("sys_chain_n_parent"));
    ASSERT_NE(parent, nullptr);
    QTest::mouseClick(parent, Qt::LeftButton);
    // The option's name ends in the network's id: "opt-1" is network 1, the same row the catalogue
    // showed first.
    auto* ethereum = shown<QWidget>(QStringLiteral("sys_chain_n_parent_opt-1"), 5000);
    ASSERT_NE(ethereum, nullptr);
    QTest::mouseClick(ethereum, Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] {
        // The select is a class template, which cannot have Qt's Q_OBJECT macro, so dynamic_cast
        // is used instead of qobject_cast. It is fetched again each turn because choosing an
        // option may redraw it.
        auto* field = dynamic_cast<AppSelectField<QString>*>(shown<QWidget>(QStringLiteral("sys_chain_n_parent"), 0));
        return field && field->args().value == QStringLiteral("1");
    }, 5000));
    auto* save = test::enabledIn<QPushButton>(window, QStringLiteral("sys_chain_n_save"));
    ASSERT_NE(save, nullptr);
    save->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    // The id is not known beforehand, so it is read from the peer once a network with the typed
    // netkey exists. The later checks and widget names are built on it.
    QString id;
    ASSERT_TRUE(test::spinUntil([&] {
        for (const Json& n : chain.networks)
            if (n.value("netkey", std::string()) == "optimism") id = QString::fromStdString(n.value("networkid", std::string()));
        return !id.isEmpty();
    }, 15000));
    const Json saved = *chain.network(id);
    // The parent is kept as a string id, while the typed "10" must have arrived as the number 10.
    EXPECT_EQ(saved["parentid"], "1");
    EXPECT_EQ(saved["chain_id"], Json(10));
    EXPECT_EQ(saved["name"], "OP Mainnet");
    // The page now edits the saved network: its identity is fixed and its groups show.
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_chain_n_identity"), 15000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("sys_chain_node_unset_1"), 0), nullptr);
    // The netkey field is gone because the identity can no longer be edited. Checking at once is
    // sound only after the wait for the identity block above.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_chain_n_netkey"), 0), nullptr);
    // Its primary node, in the node sheet with a provider from the picker.
    auto* unset = shown<TapTarget>(QStringLiteral("sys_chain_node_unset_1"), 0);
    ASSERT_NE(unset, nullptr);
    unset->tap();
    auto* providerRow = shown<TapTarget>(QStringLiteral("sys_chain_node_provider"), 5000);
    ASSERT_NE(providerRow, nullptr);
    providerRow->tap();
    auto* publicNodes = test::enabledIn<QAbstractButton>(window, QStringLiteral("sys_chain_pick_3"));
    ASSERT_NE(publicNodes, nullptr);
    publicNodes->click();
    // Waits for the sheet to name the chosen provider before going on, so the node is not saved
    // without one.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* name = shown<QLabel>(QStringLiteral("sys_chain_node_provider_name"), 0);
        return name && name->text() == QStringLiteral("Public nodes");
    }, 5000));
    // Typed with a space at each end; the loop below matches the address without them, so it has
    // to be trimmed on the way to the peer.
    ASSERT_NO_FATAL_FAILURE(type("sys_chain_node_url", " https://mainnet.optimism.io "));
    auto* nodeSave = test::enabledIn<QPushButton>(window, QStringLiteral("sys_chain_node_save"));
    ASSERT_NE(nodeSave, nullptr);
    nodeSave->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    QString nodeId;
    ASSERT_TRUE(test::spinUntil([&] {
        for (const Json& n : (*chain.network(id))["nodes"])
            if (n.value("url", std::string()) == "https://mainnet.optimism.io") nodeId = QString::fromStdString(n.value("nodeid", std::string()));
        return !nodeId.isEmpty();
    }, 15000));
    // The sheet closed and the node is the network's (a candidate until enabled).
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_chain_node_") + nodeId, 15000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("sys_chain_node_cand_") + nodeId, 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_chain_node_sheet"), 0), nullptr);
    // A token, in the token sheet.
    auto* addToken = test::enabledIn<QPushButton>(window, QStringLiteral("sys_chain_token_add"));
    ASSERT_NE(addToken, nullptr);
    addToken->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_chain_token_sheet"), 5000), nullptr);
    ASSERT_NO_FATAL_FAILURE(type("sys_chain_token_symbol", "OP"));
    ASSERT_NO_FATAL_FAILURE(type("sys_chain_token_contract", "0x4200000000000000000000000000000000000042"));
    ASSERT_NO_FATAL_FAILURE(type("sys_chain_token_decimals", "18"));
    // Its icon, picked and uploaded while the sheet is open.
    OneIconPicker picker;
    FilePickSource* platformPicker = tryFind<FilePickSource>();
    Registry::instance().bind<FilePickSource>(&picker);
    // Puts the former picker back on every way out, including a failed ASSERT that returns early.
    // Being declared after the picker, it is destroyed first, so the registry does not keep a
    // pointer to a dead object.
    struct Rebind {
        FilePickSource* was;
        ~Rebind() { Registry::instance().bind<FilePickSource>(was); }
    } rebind{platformPicker};
    auto* pickIcon = test::enabledIn<QPushButton>(window, QStringLiteral("sys_chain_token_icon_pick"));
    ASSERT_NE(pickIcon, nullptr);
    pickIcon->click();
    // The preview is awaited before saving; a save made earlier could store the token without its
    // icon, which is checked below.
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_chain_token_icon_preview"), 15000), nullptr);
    auto* tokenSave = test::enabledIn<QPushButton>(window, QStringLiteral("sys_chain_token_save"));
    ASSERT_NE(tokenSave, nullptr);
    tokenSave->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    QString tokenId;
    ASSERT_TRUE(test::spinUntil([&] {
        for (const Json& t : (*chain.network(id))["tokens"])
            if (t.value("symbol", std::string()) == "OP") tokenId = QString::fromStdString(t.value("tokenid", std::string()));
        return !tokenId.isEmpty();
    }, 15000));
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_chain_token_") + tokenId, 15000), nullptr);
    // Reads the token again by its id once its row is on screen, and copies it out of the peer.
    const Json token = [&] {
        for (const Json& t : (*chain.network(id))["tokens"])
            if (t.value("tokenid", std::string()) == tokenId.toStdString()) return t;
        return Json();
    }();
    EXPECT_FALSE(token.value("icon", std::string()).empty());
    EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_chain_token_sheet"), 0), nullptr);
    // Nothing is left unsaved, so back closes it at once onto the catalogue with the new child.
    auto* page = shown<QWidget>(QStringLiteral("sys_chain_network_page"), 0);
    ASSERT_NE(page, nullptr);
    // Searched inside the page and not the whole window, where another page's bar could be found
    // first.
    auto* bar = page->findChild<AppbarWidget*>();
    ASSERT_NE(bar, nullptr);
    QToolButton* back = bar->backButton();
    ASSERT_NE(back, nullptr);
    back->click();
    // The child's row carries the new id, so seeing it shows that the catalogue below has taken in
    // the saved network and is not the list drawn at the start.
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_chain_net_child_") + id, 15000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_chain_network_page"), 0), nullptr);
}

TEST_F(SysChainWiringTest, AnAdministratorSetsAndClearsAProvidersKey) {
    ASSERT_NO_FATAL_FAILURE(open({peer::AdminPeer::kStaffRole, peer::AdminPeer::kSysadminRole}));
    auto* tabs = shown<QWidget>(QStringLiteral("sys_chain_tabs"), 15000);
    ASSERT_NE(tabs, nullptr);
    // The tab is chosen by its translated label, as in the testnet test.
    for (auto* b : tabs->findChildren<QAbstractButton*>())
        if (b->text() == zk::tr(QStringLiteral("sys_chain_tab_providers"))) b->click();
    auto* row = shown<TapTarget>(QStringLiteral("sys_chain_provider_4"), 5000);
    ASSERT_NE(row, nullptr);
    row->tap();
    auto* set = test::enabledIn<QPushButton>(window, QStringLiteral("sys_chain_key_set_btn"));
    ASSERT_NE(set, nullptr);
    set->click();
    auto* input = shown<QLineEdit>(QStringLiteral("sys_chain_key_input"), 5000);
    ASSERT_NE(input, nullptr);
    // The key is typed with surrounding spaces, and the peer must end up holding it without them.
    QTest::keyClicks(input, QStringLiteral(" spare-key-0123 "));
    auto* save = test::enabledIn<QPushButton>(window, QStringLiteral("sys_chain_key_save"));
    ASSERT_NE(save, nullptr);
    save->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return chain.keys.value(QStringLiteral("4")) == QStringLiteral("spare-key-0123"); }, 15000));
    // The sheet is gone and the page shows the key as set, never the key itself.
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("sys_chain_key_sheet"), 0); }, 5000));
    // The clear button stands for a key that is set. It is awaited before the labels are scanned,
    // so the scan covers the page as it looks after the save.
    auto* clear = test::enabledIn<QPushButton>(window, QStringLiteral("sys_chain_key_clear"), 15000);
    ASSERT_NE(clear, nullptr);
    // Goes through hidden labels as well as visible ones, and searches for just a part of the key,
    // so a shortened form would be caught too.
    for (auto* label : window->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("spare-key"))) << label->objectName().toStdString();
    clear->click();
    auto* ok = shown<QPushButton>(QStringLiteral("confirm_dialog_ok"), 5000);
    ASSERT_NE(ok, nullptr);
    ok->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return !chain.keys.contains(QStringLiteral("4")); }, 15000));
    // Clearing is sent as an empty key. The "?" default tells an empty value from a missing one:
    // had the field been left out, the result would be "?" and the check would fail.
    EXPECT_EQ(chain.bodies.value(QStringLiteral("/admin/walletnode/provider/key")).last().value("key", std::string("?")), "");
}

TEST_F(SysChainWiringTest, AStaffMemberWithoutTheSystemAdministrationMeetsTheServersRefusal) {
    ASSERT_NO_FATAL_FAILURE(open({peer::AdminPeer::kStaffRole}));
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_chain_error"), 15000), nullptr);
    // Exactly one list request: the app's guard let a staff member through to ask, and the refusal
    // had not been followed by a second try when the error appeared.
    EXPECT_EQ(lists(), 1);
    EXPECT_TRUE(chain.bodies.value(QStringLiteral("/admin/walletnode/testnet/state")).isEmpty());
}

TEST_F(SysChainWiringTest, AnAccountWithoutStaffIsTurnedAwayBeforeAnythingIsAsked) {
    ASSERT_NO_FATAL_FAILURE(open({}));
    // With no roles the guard shows its own panel in place of the page. The count of 0 below
    // separates this from the plain staff member, whose request does reach the server.
    ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_chain_page"), 0), nullptr);
    EXPECT_EQ(lists(), 0);
}

}  // namespace
}  // namespace zk
