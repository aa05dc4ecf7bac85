// The start of tests that compose the whole app: a test peer with the key
// exchange and the default endpoints, the app pointed at it, a private
// key-value directory, the peer's WalletConnect relay in place of the
// deployment's, and the window once a test composes one. Fixtures add
// their own peer parts in installPeer().
#pragma once

#include "app/startup/ui/app_composition.h"
#include "app/startup/wallet_ext_wc_binding.h"
#include "core/kv_box.h"
#include "core/net/app_build.h"
#include "core/net/constants.h"
#include "core/net/network_util.h"
#include "core/registry.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "layout/ui/root_window.h"
#include "peer/default_endpoints.h"
#include "peer/im_http_peer.h"
#include "peer/im_peer.h"
#include "peer/kex_peer.h"
#include "peer/shop_peer.h"
#include "peer/ugc_peer.h"
#include "peer/test_peer.h"
#include "peer/wc_relay_peer.h"
#include "routing/boot_state.h"
#include "routing/navigation.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "support/fresh_account_peer.h"
#include "support/test_util.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace zk::test {

// The visible widget of that name under root once it is enabled (none after the
// wait). It is looked up again on every turn: pages rebuild their controls when
// their state changes, so the one seen disabled may be deleted by the time its
// replacement is enabled.
template <typename T>
T* enabledIn(QWidget* root, const QString& name, int waitMs = 5000) {
    const QPointer<QWidget> top(root);
    QPointer<T> found;
    // A probe: the caller judges a missing widget (some wait for one to go).
    if (!spinUntil([&] {
            found = nullptr;
            if (!top) return false;
            for (T* w : top->findChildren<T*>(name))
                if (w->isVisible()) found = w;
            return found && found->isEnabled();
        }, waitMs))
        return nullptr;
    return found && found->isEnabled() ? found.data() : nullptr;
}

class ComposedAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A home of the test's own: the data folders (the local database, the
        // secure store, the wallet vault) are not shared with other tests that
        // run at the same time or ran before.
        oldHome = qgetenv("HOME");
        const QString home = dir.path() + QStringLiteral("/home");
        QDir().mkpath(home);
        qputenv("HOME", home.toUtf8());
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        peer.attachKexPeer(&kex);
        ASSERT_TRUE(peer.listen(0));
        peer::DefaultEndpoints::install(peer);
        // The IM socket and lists of a signed-in app, empty; fixtures that need
        // more install their own over them.
        defaultIm.install(peer);
        defaultImHttp.install(peer);
        // The other pages' answers to a fresh account, likewise.
        freshAccount.install(peer);
        shop.install(peer);
        // The reviews the product and store pages show; fixtures that need some install their own over it.
        reviews.install(peer);
        installPeer();
        kex.setFreshTokens(true);
        Constants::overrideServer(peer.baseUrl());
        ASSERT_TRUE(relay.listen());
        WcExtNetwork::overrideRelay(relay.url());
        NetworkUtil::setProbe([] { return QList<NetworkUtil::ConnKind>{NetworkUtil::ConnKind::ethernet}; });
        AppBuild::setBuild(217);
    }
    void TearDown() override {
        if (window) window->close();
        QCoreApplication::processEvents();
        // The window and the router go too, as at the app's end, rather than
        // hanging off the application until the test program ends.
        closeComposition();
        // Every call the app made is one the peer serves (but the known gaps below).
        QStringList unserved = peer.unserved();
        unserved.removeIf([](const QString& path) { return notServedYet().contains(path); });
        unserved.removeDuplicates();
        EXPECT_TRUE(unserved.isEmpty()) << "not served by the test peer: "
                                        << unserved.join(QStringLiteral(", ")).toStdString();
        KvBox::closeAll();
        qputenv("HOME", oldHome);
    }
    // Calls some fixtures still leave to the "not served" answer (their pages
    // show that failure); each is to be served where it is called and then
    // struck from here. Any other call the peer does not serve fails the test.
    static const QStringList& notServedYet() {
        static const QStringList paths;
        return paths;
    }
    // Further endpoints of the fixture's own, installed after the default ones.
    virtual void installPeer() {}

    // A fresh device asks for a new app lock first: that screen is left aside
    // and the lock set directly, with the PIN "2580".
    void passTheLockSetUp() {
        window->show();
        ASSERT_TRUE(spinUntil([] { return tryFind<UnlockController>() != nullptr; }, 15000));
        for (OverlayEntry* e : find<OverlayHost>().entries())
            if (e->content() && e->content()->inherits("zk::UnlockView")) e->finish(false);
        ASSERT_TRUE(spinUntil([] { return !tryFind<UnlockController>(); }));
        await(find<AppLockService>().setPin(QStringLiteral("2580"), UnlockType::password));
    }

    // Signs sn in with a session of the key exchange.
    void signIn(const QString& sn) {
        AuthService& auth = find<AuthService>();
        ASSERT_EQ(await(auth.keyExchange()).result, KeyExchangeResult::success);
        await(auth.login(Json{{"token", toStd(auth.token())}, {"sn", toStd(sn)}}));
    }

    // The window shown, the lock set up and sn signed in.
    void unlockAndSignIn(const QString& sn) {
        passTheLockSetUp();
        if (::testing::Test::HasFatalFailure()) return;
        signIn(sn);
    }

    // The app composed, then as unlockAndSignIn.
    void composeSignedIn(const QString& sn) {
        window = await(composeApp({}));
        ASSERT_NE(window, nullptr);
        unlockAndSignIn(sn);
    }

    // The app composed, the lock set up and sn signed in with roles (none: a
    // plain account), once the landing after the sign-in has switched shells
    // and settled on "/home" (the guards let everything through meanwhile).
    void composeSignedInWithRoles(const QString& sn, const QList<int>& roles) {
        window = await(composeApp({}));
        ASSERT_NE(window, nullptr);
        passTheLockSetUp();
        if (::testing::Test::HasFatalFailure()) return;
        AuthService& session = find<AuthService>();
        ASSERT_EQ(await(session.keyExchange()).result, KeyExchangeResult::success);
        Json reply{{"token", toStd(session.token())}, {"sn", toStd(sn)}};
        if (!roles.isEmpty()) {
            reply["roles"] = Json::array();
            for (int role : roles) reply["roles"].push_back(role);
        }
        await(session.login(reply));
        ASSERT_TRUE(spinUntil([] { return !bootState().shellSwitching && currentRouteName().startsWith(QStringLiteral("/home")); },
                              15000))
            << currentRouteName().toStdString();
    }

    // A visible widget of that name in the window, once there is one (none after the wait).
    template <typename T>
    T* shown(const QString& name, int waitMs = 5000) {
        T* found = nullptr;
        // A probe: the caller judges a missing widget (some wait for one to go).
        if (!spinUntil([&] {
                for (T* w : window->findChildren<T*>(name))
                    if (w->isVisible()) found = w;
                return found != nullptr;
            }, waitMs))
            return nullptr;
        return found;
    }
    // As shown, once the widget is also enabled; never hold a control across a wait.
    template <typename T>
    T* enabled(const QString& name, int waitMs = 5000) {
        return enabledIn<T>(window, name, waitMs);
    }
    // Whether a toast showing text comes within the wait.
    [[nodiscard]] bool toastShown(const QString& text, int waitMs = 10000) {
        return spinUntil([&] {
            for (QLabel* l : window->findChildren<QLabel*>(QStringLiteral("snackbar_message")))
                if (l->isVisible() && l->text() == text) return true;
            return false;
        }, waitMs);
    }

    QTemporaryDir dir;
    QByteArray oldHome;
    peer::KexPeer kex;
    peer::ImPeer defaultIm;  // outlives the peer's connections
    peer::ImHttpPeer defaultImHttp;
    FreshAccountPeer freshAccount{&defaultIm, &defaultImHttp};
    peer::ShopPeer shop;  // the demo marketplace
    peer::UgcPeer reviews;  // no posts: every target's area with its type's defaults
    peer::TestPeer peer;
    peer::WcRelayPeer relay;
    QPointer<RootWindow> window;
};

}  // namespace zk::test
