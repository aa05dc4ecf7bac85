// The composed app signed in as a fresh account whose wallet calls reach the
// test peer's wallet module; the wallet setup pages' tests build on it.
#pragma once

#include "core/registry.h"
#include "layout/ui/root_window.h"
#include "peer/wallet_peer.h"
#include "routing/app_pages.h"
#include "routing/boot_state.h"
#include "services/account/auth/auth_service.h"
#include "services/wallet/state/wallet_password.h"
#include "support/composed_app_test.h"
#include "support/signed_in_gateway.h"
#include "support/test_util.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

namespace zk::test {

class WalletSetupAppTest : public ComposedAppTest {
protected:
    void installPeer() override {
        for (const QString& path : peer::WalletPeer::paths())
            peer.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const peer::SealedCall& call) {
                return wallet.answer(path, call.body.is_object() ? call.body : Json::object(), sn);
            });
    }
    void TearDown() override {
        if (session) {
            Registry::instance().bind<SessionGateway>(&find<AuthService>());
            AppPages::setSession(&find<AuthService>());
        }
        ComposedAppTest::TearDown();
        session.reset();
    }
    void composeSignedIn() {
        window = await(composeApp({}));
        ASSERT_NE(window, nullptr);
        window->resize(1000, 760);
        window->show();
        window->activateWindow();  // the words show only in the active window
        ASSERT_TRUE(spinUntil([] { return bootState().bootGateReleased; }, 10000));
        session = std::make_unique<SignedInGateway>(find<AuthService>(), sn);
        Registry::instance().bind<SessionGateway>(session.get());
        AppPages::setSession(session.get());
        await(find<WalletPassword>().deleteWallet(sn));
    }
    void typeInto(const QString& name, const QString& text) {
        auto* field = shown<QLineEdit>(name);
        ASSERT_TRUE(field) << name.toStdString();
        field->setText(text);
    }
    // The page may be rebuilt while the button waits to be enabled: the one
    // clicked is the one shown then, never the one first found.
    void click(const QString& name) {
        ASSERT_TRUE(shown<QPushButton>(name)) << name.toStdString();
        auto* button = enabled<QPushButton>(name);
        ASSERT_TRUE(button) << name.toStdString() << " stays disabled";
        button->click();
    }
    // A button that is not a push button (a circle entry).
    void tap(const QString& name) {
        ASSERT_TRUE(shown<QAbstractButton>(name)) << name.toStdString();
        auto* button = enabled<QAbstractButton>(name);
        ASSERT_TRUE(button) << name.toStdString() << " stays disabled";
        button->click();
    }
    // The pages as the window shows them without the unlock screen a fresh profile opens.
    void shot(const QString& name) {
        QCoreApplication::processEvents();
        QWidget* pages = shown<QWidget>(QStringLiteral("root_layout"), 0);
        (pages ? pages : window.data())->grab().save(shotPath(name));
    }
    peer::WalletPeer wallet;
    const QString sn = QString::number(3'000'000 + QCoreApplication::applicationPid());
    std::unique_ptr<SignedInGateway> session;
};

}  // namespace zk::test
