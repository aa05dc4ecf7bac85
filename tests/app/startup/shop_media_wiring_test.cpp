// The shop's pictures through the composition root against the test peer:
// the real transport signs, the real file service downloads from the peer's
// object store, and the session's end empties what the shop held in memory.
// The storefront's cards show their pictures, fetched once and kept, and the
// storage page lists and clears them. With ZK_TEST_SHOTS set it grabs the
// shop home with its pictures (docs/screens/shop/common/).
#include "app/startup/app_extensions.h"
#include "app/startup/app_startup.h"
#include "app/startup/ui/app_composition.h"
#include "core/net/http_provider.h"
#include "core/media_cache/media_cache.h"
#include "core/registry.h"
#include "features/system/storage/storage_controller.h"
#include "features/system/storage/ui/storage_view.h"
#include "layout/ui/root_window.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "core/router/router.h"
#include "services/account/auth/auth_service.h"
#include "services/account/auth/session_hooks.h"
#include "services/shop/kit/shop_services.h"
#include "support/composed_app_test.h"
#include "support/signed_in_gateway.h"
#include "support/test_util.h"

#include <QAbstractItemView>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace zk {
namespace shop_media_wiring_test {

// Checks how a shop picture gets from its key to its bytes: the signer obtains an address and, for
// private pictures, an expiry; the media store downloads from it and keeps the bytes in memory.
// Most tests call these services directly after signedIn, which has to run first because it starts
// the app's services and binds the gateway. The last one composes the whole window and follows a
// store's logo from its card to the storage page. Since a kept picture looks the same as a fetched
// one, the tests count the peer's sign calls and downloads.
class ShopMediaWiringTest : public test::ComposedAppTest {
protected:
    // 1001 over the peer's session, as the registered gateway reports it (the
    // app lock is not set up: private pictures stay in memory).
    StartupServices signedIn() {
        // Set before the services start, so that their requests meet a peer that already knows the
        // account.
        kex.setSessionSn(QStringLiteral("1001"));
        StartupServices app = test::await(AppStartup::init());
        // One plain request first: a broken transport then shows here and not as a missing picture
        // later on.
        EXPECT_TRUE(test::await(find<HttpProvider>().postApi(QStringLiteral("/open/server-time"))).isSuccess());
        gateway = std::make_unique<test::SignedInGateway>(find<AuthService>(), QStringLiteral("1001"));
        // The registry is given a bare pointer. The fixture's `gateway` member owns the object and
        // keeps it alive for the length of the test.
        Registry::instance().bind<SessionGateway>(gateway.get());
        return app;
    }
    std::unique_ptr<test::SignedInGateway> gateway;
    // Merchant 7 and product 42, the same two numbers as in the gallery/7/42/ keys used below.
    ShopMediaRef owner{false, QStringLiteral("7"), QStringLiteral("42"), {}, false, false};
};

TEST_F(ShopMediaWiringTest, ARefusedSignatureGivesOneResignAndThePicture) {
    StartupServices app = signedIn();
    ASSERT_TRUE(app.shop);
    ASSERT_EQ(app.accountSn(), "1001");
    ShopMediaSigner& signer = app.shop->mediaSigner();
    ShopMedia m;
    m.k = QStringLiteral("gallery/7/42/1.png");
    // The peer turns down one download of this key. The refresh below is sign call 1; the refused
    // download then leads to call 2, which makes the total of 2 checked later.
    shop.media.refuseOnce(m.k);
    test::await(signer.refresh(owner, {m.k}));
    ASSERT_GT(signer.expOf(m), 0) << "a private picture comes signed";
    // Kept to show afterwards that the address really changed and that the old one wasn't just
    // tried again.
    const QString refused = signer.urlOf(m, false);

    const auto bytes = test::await(app.shop->mediaStore().load(m, owner, DownloadCancel(), false));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, peer::ShopMediaPeer::draw(m.k));
    EXPECT_EQ(shop.media.signCalls(), 2) << "one forced re-sign";
    EXPECT_NE(signer.urlOf(m, false), refused) << "the shorter fresh signature replaced the refused one";
    EXPECT_EQ(app.shop->mediaStore().memory(m, false), bytes);

    // The session's end drops the signed URLs and the pictures held in memory.
    find<AppExtensions>().session.shopMedia().onSessionEnd();
    // Both halves have to go: the bytes in the store and the address in the signer. Either one
    // left behind would outlast the account's session.
    EXPECT_EQ(app.shop->mediaStore().memory(m, false), std::nullopt);
    EXPECT_FALSE(signer.held(m.k).has_value());
    EXPECT_EQ(signer.generation(), 1u);
}

TEST_F(ShopMediaWiringTest, TextPendingAndGoneProductsFollowTheServer) {
    StartupServices app = signedIn();
    ShopMediaSigner& signer = app.shop->mediaSigner();
    ShopMedia text;
    // The key ends in .png but the content is text. Signing succeeds all the same; the load must
    // give nothing, so the ending isn't taken as proof of a picture.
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
    // Ten minutes ahead, so the address can't drop out by expiring: only the server's word that
    // the product is gone can remove it.
    held.expMs = QDateTime::currentMSecsSinceEpoch() + 600'000;
    signer.absorb(gone, {held});
    shop.media.goneProducts.insert(QStringLiteral("7:43"));
    // Asks for 2.png while 1.png is the one held. The answer concerns product 43 as a whole, so
    // the address of a picture that wasn't asked for has to go too.
    test::await(signer.refresh(gone, {QStringLiteral("gallery/7/43/2.png")}));
    EXPECT_TRUE(test::spinUntil([&] { return !signer.held(held.k).has_value(); }));
}

// The product detail's gallery pictures come as bare keys: signed first, then
// downloaded; the cover signs to its public address, the others privately.
TEST_F(ShopMediaWiringTest, GalleryPicturesAsBareKeysAreSignedThenLoaded) {
    StartupServices app = signedIn();
    ASSERT_TRUE(app.shop);
    const peer::ShopPeer::Product& p = shop.products()[0];
    // The cases need two keys: index 0 is the cover, index 1 a further picture.
    ASSERT_GE(p.pictureKeys.size(), 2);
    const ShopMediaRef of{false, p.merchantid, p.productid, {}, false, false};
    ShopMediaSigner& signer = app.shop->mediaSigner();
    struct Case {
        QString key;
        bool isPrivate;
    };
    for (const Case& c : {Case{p.pictureKeys[1], true}, Case{p.pictureKeys[0], false}}) {
        SCOPED_TRACE(c.key.toStdString());
        ShopMedia m;
        m.k = c.key;
        // Both cases share one signer and one peer, so each measures its calls from its own
        // starting count.
        const int before = shop.media.signCalls();
        const auto bytes = test::await(app.shop->mediaStore().load(m, of, DownloadCancel(), false));
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, peer::ShopMediaPeer::draw(c.key));
        EXPECT_EQ(shop.media.signCalls(), before + 1) << "signed once";
        // Only a private address carries an expiry; for the cover's public address expOf is not
        // above 0.
        EXPECT_EQ(signer.expOf(m) > 0, c.isPrivate);
        // The same load once more: equal bytes with no further sign call mean that it was answered
        // from memory.
        EXPECT_EQ(test::await(app.shop->mediaStore().load(m, of, DownloadCancel(), false)), bytes);
        EXPECT_EQ(shop.media.signCalls(), before + 1) << "the second time from memory";
    }
}

TEST_F(ShopMediaWiringTest, ACardsPictureIsFetchedOnceKeptAndListedOnTheStoragePage) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
    ASSERT_FALSE(HasFatalFailure());
    window->resize(1000, 760);
    // The home must not open before the caches are installed, since the checks below expect the
    // logo to be kept there.
    ASSERT_TRUE(test::spinUntil([] { return MediaCaches::installed(); }, 10000));
    ShopServices& services = find<ShopServices>();
    AppBrowsePlace malaysia;
    malaysia.name = QStringLiteral("Kuala Lumpur");
    malaysia.country = QStringLiteral("MY");
    services.places().set(malaysia);

    // The home's store cards: the first store's logo comes from its public address, once.
    const auto first = std::find_if(shop.stores().begin(), shop.stores().end(),
                                    [](const auto& s) { return s.country == QLatin1String("MY"); });
    ASSERT_NE(first, shop.stores().end());
    const QString logo = QStringLiteral("shop/s/") + first->merchantid + QStringLiteral("/logo.png");
    const QString path = QStringLiteral("/pub/") + logo;
    // Used twice, so the second opening takes the same path as the first. Its assertions leave
    // only the lambda, hence the failure checks after each call.
    auto openHome = [&] {
        ASSERT_TRUE(openRoute(RouteId::shopHome));
        QAbstractItemView* list = shown<QAbstractItemView>(QStringLiteral("shop_home_scroll"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(test::spinUntil([&] { return list->model()->rowCount() > 0; }));
    };
    ASSERT_NO_FATAL_FAILURE(openHome());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(test::spinUntil([&] { return shop.media.store().http().countFor(path) == 1; }, 10000));
    // The download is counted before the picture has been filed, so the kept row gets a wait of
    // its own.
    ASSERT_TRUE(test::spinUntil([&] { return MediaCaches::port().rowGet(QStringLiteral("shop"), {}, logo).has_value(); }, 10000));
    ShopMedia logoMedia;
    logoMedia.k = logo;
    EXPECT_TRUE(test::spinUntil([&] { return services.mediaStore().memory(logoMedia, true).has_value(); }));
    if (!qEnvironmentVariableIsEmpty("ZK_TEST_SHOTS")) {
        // Lets the pictures that just arrived be painted before the window is grabbed.
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(QStringLiteral("shop_home_pictures")));
    }

    // Shown again: from what the app kept, nothing asked again.
    safeBack(QString());
    ASSERT_NO_FATAL_FAILURE(openHome());
    ASSERT_FALSE(HasFatalFailure());
    QCoreApplication::processEvents();
    // Still 1 in total: the second showing of the home added no download.
    EXPECT_EQ(shop.media.store().http().countFor(path), 1);

    // The storage page lists the shop's pictures with their size and clears them.
    const RouteEntry* storage = nullptr;
    // The storage page is taken from the app's own route table, under /main, so the test uses the
    // bindings that are really registered.
    for (const auto& shell : AppPages::root().children)
        if (shell->name == QLatin1String("/main"))
            for (const auto& e : shell->children)
                if (e->name == QLatin1String("/storage")) storage = e.get();
    ASSERT_TRUE(storage && storage->page);
    RoutePage page;
    page.registry = &Registry::instance();
    // The bindings run before the page is built, because they register what it works with. Only
    // after them can StorageController be found below.
    for (const RouteBinding& b : storage->bindings) b.apply(page);
    std::unique_ptr<QWidget> view(storage->page(page, nullptr));
    view->resize(700, 1200);
    view->show();
    auto& controller = find<StorageController>();
    // Minus 1 means the category isn't listed at all, while 0 means it is listed and empty. The
    // wait after clearing depends on that difference.
    const auto bytesOf = [&]() -> qint64 {
        for (const StorageCategory& c : controller.categories().get())
            if (c.id == QLatin1String("shopimg")) return c.bytes;
        return -1;
    };
    ASSERT_TRUE(test::spinUntil([&] { return !controller.loading().get() && bytesOf() > 0; }, 10000));
    // Searches `view`, because this page was built on its own and isn't part of the fixture's
    // window.
    const auto shownIn = [&](const QString& name) -> QWidget* {
        for (QWidget* w : view->findChildren<QWidget*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    };
    ASSERT_TRUE(test::spinUntil([&] { return shownIn(QStringLiteral("storage_card_shopimg")) != nullptr; }));
    QPushButton* clear = nullptr;
    // The clear button may appear later than its card. The lambda leaves the pointer it found in
    // `clear` for the click.
    ASSERT_TRUE(test::spinUntil([&] {
        clear = qobject_cast<QPushButton*>(shownIn(QStringLiteral("storage_clear_shopimg")));
        return clear != nullptr;
    }));
    clear->click();
    // Waits for the size to be 0 and for the controller to be idle, so the checks below don't run
    // halfway through the clearing.
    ASSERT_TRUE(test::spinUntil([&] { return bytesOf() == 0 && controller.busy().get().isEmpty(); }, 10000));
    // The kept row and the copy in memory are separate, and clearing has to reach both; otherwise
    // the logo would still come from memory.
    EXPECT_FALSE(MediaCaches::port().rowGet(QStringLiteral("shop"), {}, logo).has_value());
    EXPECT_EQ(services.mediaStore().memory(logoMedia, true), std::nullopt);
    // A category with nothing in it loses its card, so the page has followed the new size.
    EXPECT_TRUE(test::spinUntil([&] { return shownIn(QStringLiteral("storage_card_shopimg")) == nullptr; }));
    view.reset();
}

}  // namespace shop_media_wiring_test
}  // namespace zk
