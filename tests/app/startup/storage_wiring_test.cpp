// The storage page as the app puts it together: the composition root's route
// builds the page over the real storage usage service, whose "appcache" row the
// apps area added at start-up; clearing it empties the boxes and the page
// measures again.
#include "app/startup/ui/app_composition.h"

#include "app/startup/app_extensions.h"
#include "app/startup/platform_service.h"
#include "core/kv_box.h"
#include "core/media_cache/media_cache.h"
#include "core/net/app_build.h"
#include "core/net/constants.h"
#include "core/net/network_util.h"
#include "core/registry.h"
#include "features/system/storage/storage_controller.h"
#include "features/system/storage/ui/storage_view.h"
#include "layout/ui/root_window.h"
#include "peer/default_endpoints.h"
#include "peer/kex_peer.h"
#include "peer/test_peer.h"
#include "routing/app_pages.h"
#include "services/home/apps/apps_service.h"
#include "services/files/storage_usage_service.h"
#include "services/shop/kit/shop_services.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Adds nothing to the shared fixture except a suite name. Each test composes the app first and
// then spins until the service or cache it needs is present, since composeApp returning a window
// is not taken as proof of that.
class StorageWiringTest : public test::ComposedAppTest {};

TEST_F(StorageWiringTest, TheStorageRouteClearsTheAppCachesAndMeasuresAgain) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(test::spinUntil([] { return Registry::instance().isRegistered<StorageService>(); }, 10000));
    // Something must be stored before the page measures: with empty boxes the row could read zero
    // bytes from the start and the check after the click would prove nothing.
    KvBox& apps = KvBox::open(QStringLiteral("apps"));
    apps.put(QStringLiteral("1001:mine"), Json("[60,70]"));
    KvBox::open(QStringLiteral("notice")).put(QStringLiteral("1001:sys"), Json(std::string(3000, 'n')));

    // The walk goes two levels down, from the root to the "/main" shell to its "/storage" entry.
    // The raw pointer does not own the entry, and it stays null when either name is missing.
    const RouteEntry* storage = nullptr;
    for (const auto& shell : AppPages::root().children)
        if (shell->name == QLatin1String("/main"))
            for (const auto& e : shell->children)
                if (e->name == QLatin1String("/storage")) storage = e.get();
    ASSERT_TRUE(storage && storage->page);
    RoutePage page;
    page.registry = &Registry::instance();  // as the app's router hands its pages
    // The bindings are applied before the builder runs, because both work on the same RoutePage.
    for (const RouteBinding& b : storage->bindings) b.apply(page);
    // Built without a parent, so the unique_ptr is the only owner until the reset at the end.
    std::unique_ptr<QWidget> view(storage->page(page, nullptr));
    ASSERT_TRUE(qobject_cast<StorageView*>(view.get())) << "the placeholder is replaced";
    view->resize(700, 1200);
    view->show();

    auto& controller = find<StorageController>();
    // The categories are read only after the first measurement has ended; earlier the list could
    // still be incomplete.
    ASSERT_TRUE(test::spinUntil([&] { return !controller.loading().get(); }, 10000));
    QStringList ids;
    for (const StorageCategory& c : controller.categories().get()) ids << c.id;
    EXPECT_TRUE(ids.contains(QStringLiteral("appcache"))) << ids.join(u',').toStdString();
    // Several widgets may carry one name while the page redraws, so only a visible one counts.
    // Null means none is on screen, which serves both the wait for the button and the wait for the
    // card to go.
    const auto shown = [&](const QString& name) -> QWidget* {
        for (QWidget* w : view->findChildren<QWidget*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    };
    QPushButton* clear = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        clear = qobject_cast<QPushButton*>(shown(QStringLiteral("storage_clear_appcache")));
        return clear != nullptr;
    }));
    clear->click();
    // Zero bytes alone is not enough: busy must be empty too, so the clearing has finished. A
    // missing row counts as not done, so the category has to stay in the list at zero.
    ASSERT_TRUE(test::spinUntil([&] {
        for (const StorageCategory& c : controller.categories().get())
            if (c.id == QLatin1String("appcache")) return c.bytes == 0 && controller.busy().get().isEmpty();
        return false;
    }, 10000));
    // Looks into the boxes themselves, so a row that merely reports zero would not pass.
    EXPECT_FALSE(apps.contains(QStringLiteral("1001:mine")));
    EXPECT_TRUE(KvBox::open(QStringLiteral("notice")).keys().isEmpty());
    // The controller still lists the category at zero bytes; it is the card that disappears.
    EXPECT_TRUE(test::spinUntil([&] { return shown(QStringLiteral("storage_card_appcache")) == nullptr; }));
    view.reset();
}

TEST_F(StorageWiringTest, TheShopPicturesRowMeasuresAndClearsThePartitionsAndMemory) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(test::spinUntil([] { return MediaCaches::installed(); }, 10000));
    const StorageCategorySource* row = find<AppExtensions>().storageCategories.find(QStringLiteral("shopimg"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->titleKey, "storage_shop");
    ShopServices& services = find<ShopServices>();
    ShopMedia cover;
    cover.k = QStringLiteral("cover/7/42.png");
    cover.url = shop.media.coverUrl(cover.k);  // the peer's public cover
    // The expected bytes are drawn from the same key, so the load below is compared with the
    // picture itself and not just checked for being non-empty.
    const QByteArray picture = peer::ShopMediaPeer::draw(cover.k);
    ASSERT_EQ(test::await(services.mediaStore().load(cover, {}, DownloadCancel(), false)), picture);
    // Measures again on each turn, because a finished load does not promise that the picture is
    // already counted.
    ASSERT_TRUE(test::spinUntil([&] { return test::await(row->measure()) > 0; }, 10000));
    test::await(row->clear(true));
    EXPECT_EQ(test::await(row->measure()), 0);
    // A measure of zero does not show what is held in memory, so the store is asked for the same
    // cover directly.
    EXPECT_EQ(services.mediaStore().memory(cover, false), std::nullopt);
}

}  // namespace
}  // namespace zk
