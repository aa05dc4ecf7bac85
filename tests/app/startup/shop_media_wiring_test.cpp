// The shop's pictures through the composition root against the test peer:
// the real transport signs, the real file service downloads from the peer's
// object store, and the session's end empties what the shop held in memory.
#include "app/startup/app_extensions.h"
#include "app/startup/app_startup.h"
#include "core/net/http_provider.h"
#include "core/registry.h"
#include "services/auth/auth_service.h"
#include "services/auth/session_hooks.h"
#include "services/shop/shop_services.h"
#include "support/composed_app_test.h"
#include "support/signed_in_gateway.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_media_wiring_test {

class ShopMediaWiringTest : public test::ComposedAppTest {
protected:
    // 1001 over the peer's session, as the registered gateway reports it (the
    // app lock is not set up: private pictures stay in memory).
    StartupServices signedIn() {
        kex.setSessionSn(QStringLiteral("1001"));
        StartupServices app = test::await(AppStartup::init());
        EXPECT_TRUE(test::await(find<HttpProvider>().postApi(QStringLiteral("/open/server-time"))).isSuccess());
        gateway = std::make_unique<test::SignedInGateway>(find<AuthService>(), QStringLiteral("1001"));
        Registry::instance().bind<SessionGateway>(gateway.get());
        return app;
    }
    std::unique_ptr<test::SignedInGateway> gateway;
    ShopMediaRef owner{false, QStringLiteral("7"), QStringLiteral("42"), {}, false, false};
};

TEST_F(ShopMediaWiringTest, ARefusedSignatureGivesOneResignAndThePicture) {
    StartupServices app = signedIn();
    ASSERT_TRUE(app.shop);
    ASSERT_EQ(app.accountSn(), "1001");
    ShopMediaSigner& signer = app.shop->mediaSigner();
    ShopMedia m;
    m.k = QStringLiteral("gallery/7/42/1.png");
    shop.media.refuseOnce(m.k);
    test::await(signer.refresh(owner, {m.k}));
    ASSERT_GT(signer.expOf(m), 0) << "a private picture comes signed";
    const QString refused = signer.urlOf(m, false);

    const auto bytes = test::await(app.shop->mediaStore().load(m, owner, DownloadCancel(), false));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, peer::ShopMediaPeer::draw(m.k));
    EXPECT_EQ(shop.media.signCalls(), 2) << "one forced re-sign";
    EXPECT_NE(signer.urlOf(m, false), refused) << "the shorter fresh signature replaced the refused one";
    EXPECT_EQ(app.shop->mediaStore().memory(m, false), bytes);

    // The session's end drops the signed URLs and the pictures held in memory.
    find<AppExtensions>().session.shopMedia().onSessionEnd();
    EXPECT_EQ(app.shop->mediaStore().memory(m, false), std::nullopt);
    EXPECT_FALSE(signer.held(m.k).has_value());
    EXPECT_EQ(signer.generation(), 1u);
}

TEST_F(ShopMediaWiringTest, TextPendingAndGoneProductsFollowTheServer) {
    StartupServices app = signedIn();
    ShopMediaSigner& signer = app.shop->mediaSigner();
    ShopMedia text;
    text.k = QStringLiteral("gallery/7/42/notes.png");
    shop.media.textFiles.insert(text.k);
    test::await(signer.refresh(owner, {text.k}));
    EXPECT_EQ(test::await(app.shop->mediaStore().load(text, owner, DownloadCancel(), false)), std::nullopt);

    // A picture the server still processes: pending, and nothing is fetched for it.
    ShopMedia fresh;
    fresh.k = QStringLiteral("gallery/7/42/new.png");
    shop.media.pendingOnce(fresh.k);
    test::await(signer.refresh(owner, {fresh.k}));
    EXPECT_TRUE(signer.pendingOf(fresh));
    EXPECT_EQ(test::await(app.shop->mediaPorts().store->load(fresh, owner, DownloadCancel(), false)), std::nullopt);

    ShopMediaRef gone{false, QStringLiteral("7"), QStringLiteral("43"), {}, false, false};
    ShopMedia held;
    held.k = QStringLiteral("gallery/7/43/1.png");
    held.url = QStringLiteral("https://obj.example/old");
    held.expMs = QDateTime::currentMSecsSinceEpoch() + 600'000;
    signer.absorb(gone, {held});
    shop.media.goneProducts.insert(QStringLiteral("7:43"));
    test::await(signer.refresh(gone, {QStringLiteral("gallery/7/43/2.png")}));
    EXPECT_TRUE(test::spinUntil([&] { return !signer.held(held.k).has_value(); }));
}

}  // namespace shop_media_wiring_test
}  // namespace zk
