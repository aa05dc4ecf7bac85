// The start the IM composed-app tests share: the window shown, the first
// lock set-up answered (a password lock, so no lock screen comes back while
// the test runs), and the sign-in of account 1001 over the test peer's key
// exchange. Each fixture installs its own IM parts of the peer.
#pragma once

#include "core/json.h"
#include "core/registry.h"
#include "features/screen_unlock/unlock_controller.h"
#include "services/app_lock/app_lock_service.h"
#include "services/auth/auth_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <gtest/gtest.h>

namespace zk::test {

class ImSignInTest : public ComposedAppTest {
protected:
    void passTheLockSetUp() {
        window->show();
        ASSERT_TRUE(spinUntil([] { return tryFind<UnlockController>() != nullptr; }, 15000));
        for (OverlayEntry* e : find<OverlayHost>().entries())
            if (e->content() && e->content()->inherits("zk::UnlockView")) e->finish(false);
        ASSERT_TRUE(spinUntil([] { return !tryFind<UnlockController>(); }));
        await(find<AppLockService>().setPin(QStringLiteral("2580"), UnlockType::password));
    }
    void signIn() {
        AuthService& auth = find<AuthService>();
        const KexOutcome kexed = await(auth.keyExchange());
        ASSERT_EQ(kexed.result, KeyExchangeResult::success);
        await(auth.login(Json{{"token", toStd(auth.token())}, {"sn", "1001"}}));
    }
};

}  // namespace zk::test
