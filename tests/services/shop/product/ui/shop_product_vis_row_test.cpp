// The product visibility row (when it opens, what it says, the callback after
// the page closes), the editor slot it sits in, and the store logo's fallback
// picture and staff signing.
#include "services/shop/product/ui/shop_product_vis_row.h"
#include "core/async_util.h"
#include "services/shop/kit/ui/shop_category_icon.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "services/shop/store/ui/shop_store_logo.h"

#include "core/keep_captures.h"
#include "support/test_util.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/clamped_label.h"

#include <QtTest/QTest>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_product_vis_row_test_detail {

// Builds store 7 with the given state and permissions. The owner differs from other users only in
// rel, 1 against 2, so a case can give an owner no permissions at all.
ShopManage storeOf(qint64 state, QStringList perms, bool owner = false) {
    ShopManage s;
    s.merchantid = QStringLiteral("7");
    s.state = state;
    s.my.rel = owner ? 1 : 2;
    s.my.perms = std::move(perms);
    return s;
}

// A visibility page the test closes by hand (closer's done).
struct Page {
    QStringList opened;
    // Held by pointer so that the page callback can wait on it and the test can emit done whenever
    // it wants the page to close.
    std::unique_ptr<FlightSignal> closer = std::make_unique<FlightSignal>();
    int returns = 0;
    // Both callbacks capture this page, so it has to outlive the row and also any callback still
    // waiting after the row is gone.
    ShopProductVisRowArgs args(ShopManage store, QString id, qint64 vis) {
        ShopProductVisRowArgs a;
        a.store = std::move(store);
        a.productid = std::move(id);
        a.vis = vis;
        // A lambda coroutine reaches its captures through the closure object, not through its own
        // frame. This one stays suspended until done is emitted, and the row that was given it may
        // be destroyed in the meantime.
        a.open = keepCaptures([this](const ShopManage& s, QString productid) -> QCoro::Task<> {
            opened << s.merchantid + "/" + productid;
            co_await qCoro(closer.get(), &FlightSignal::done);
        });
        // Runs to its end without suspending, so a plain lambda is enough here.
        a.afterReturn = [this]() -> QCoro::Task<> {
            ++returns;
            co_return;
        };
        return a;
    }
};

}  // namespace shop_product_vis_row_test_detail

namespace pvr = shop_product_vis_row_test_detail;

TEST(ShopProductVisRowTest, OpensOnlyForASavedProductItsUserMayEditInAnOpenStore) {
    struct Case {
        const char* id;
        qint64 state;
        QStringList perms;
        bool owner;
        bool withPage;
        bool enabled;
        const char* sub;
    };
    // The mode is 0 in every case, so the subtitle turns on the id alone: "0" and the empty id ask
    // for a save first, even with an owner and a page. The later cases each take away or swap one
    // condition for id "12".
    const Case cases[] = {
        {"0", 1, {"product"}, true, true, false, "shopr_vis_need_save"},
        {"", 1, {"product"}, true, true, false, "shopr_vis_need_save"},
        {"12", 1, {"product"}, false, true, true, "shopr_vis_follow"},
        {"12", 1, {}, true, true, true, "shopr_vis_follow"},       // the owner holds every permission
        {"12", 1, {"order"}, false, true, false, "shopr_vis_follow"},  // no "product": the mode, no way in
        {"12", 3, {"product"}, true, true, false, "shopr_vis_follow"},  // a locked store
        {"12", 1, {"product"}, true, false, false, "shopr_vis_follow"},  // no page given yet
    };
    for (const Case& c : cases) {
        // A new page for each case keeps opened and returns from carrying over. It is declared
        // before the row, so it is destroyed after it.
        pvr::Page page;
        ShopProductVisRowArgs a = page.args(pvr::storeOf(c.state, c.perms, c.owner), c.id, 0);
        if (!c.withPage) a.open = nullptr;
        ShopProductVisRow row(a);
        EXPECT_EQ(row.rowEnabled(), c.enabled) << c.id << " state " << c.state;
        auto* record = row.findChild<AppRecordRow*>();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->hasChevron(), c.enabled);
        EXPECT_EQ(row.findChild<ClampedLabel*>("shopr_vis_sub")->text(), c.sub);
        QTest::mouseClick(record, Qt::LeftButton);
        // Lets queued work from the tap run first, so an empty opened list means the tap was
        // ignored and not merely delayed.
        QCoreApplication::processEvents();
        EXPECT_EQ(page.opened.isEmpty(), !c.enabled) << "a shut row ignores taps: " << c.id;
        // Must follow the tap: a signal is not remembered, so a callback that began waiting later
        // would never resume. For a shut row nothing is waiting and this has no effect.
        Q_EMIT page.closer->done();
        // Waiting for the return also keeps the page alive until the callback chain that points to
        // it has finished.
        if (c.enabled) EXPECT_TRUE(spinUntil([&] { return page.returns == 1; }));
    }
    // Modes other than 1 read as "follow", including the negative and unknown values tried here,
    // so an unexpected number never shows as restricted.
    for (qint64 mode : {0, 2, -1, 5}) {
        EXPECT_EQ(ShopProductVisRow::subtitleKey({.store = {}, .productid = "9", .vis = mode, .afterReturn = {}, .open = {}}),
                  "shopr_vis_follow")
            << mode;
    }
    EXPECT_EQ(ShopProductVisRow::subtitleKey({.store = {}, .productid = "9", .vis = 1, .afterReturn = {}, .open = {}}),
              "shopr_vis_restricted");
}

TEST(ShopProductVisRowTest, ClosingThePageWithoutSavingStillRunsTheCallback) {
    pvr::Page page;
    auto row = std::make_unique<ShopProductVisRow>(page.args(pvr::storeOf(1, {"product"}), "12", 1));
    QTest::mouseClick(row->findChild<AppRecordRow*>(), Qt::LeftButton);
    // The callback notes "7/12", store then product, just before it suspends. Once that entry is
    // seen, the page counts as open and waiting.
    ASSERT_TRUE(spinUntil([&] { return page.opened == QStringList{"7/12"}; }));
    // From here the waiting callback has no row to go back to, so what runs after the page closes
    // must not depend on the widget.
    row.reset();  // the editor may rebuild its rows while the page is open
    EXPECT_EQ(page.returns, 0) << "not before the page closes";
    Q_EMIT page.closer->done();
    EXPECT_TRUE(spinUntil([&] { return page.returns == 1; }));
}

TEST(ShopProductVisRowTest, TheSlotBuildsTheRowOnlyInsideTheEditorsScope) {
    ShopEditSlots slots;
    // The slot gets a pointer to slots and looks at it on each build, so slots must outlive it and
    // a page set later is picked up without making a new slot.
    const ShopProductEditSlot slot = shopProductVisSlot(&slots);
    EXPECT_EQ(slot.id, "shop_edit_slot_vis");
    EXPECT_EQ(slot.section, "sale");
    ShopProductEdit product(QStringLiteral("7"), {}, {{QStringLiteral("vis"), true}});
    product.productid = QStringLiteral("12");
    product.vis = 1;
    EXPECT_EQ(slot.build(nullptr, product, ShopProductEditScope{}, [] {}), nullptr) << "no scope, no row";

    const ShopManage store = pvr::storeOf(1, {"product"});
    int reloads = 0;
    // The scope holds the store's address, so the store has to stay alive while rows are built
    // from it.
    const ShopProductEditScope scope{&store, [&reloads]() -> QCoro::Task<> {
                                         ++reloads;
                                         co_return;
                                     }};
    // No parent is passed, so the returned widget belongs to the caller.
    std::unique_ptr<QWidget> shut(slot.build(nullptr, product, scope, [] {}));
    ASSERT_NE(shut, nullptr);
    EXPECT_FALSE(shut->findChild<ShopProductVisRow*>("shopr_vis_row")->rowEnabled()) << "no visibility page yet";
    EXPECT_EQ(shut->findChild<ClampedLabel*>("shopr_vis_sub")->text(), "shopr_vis_restricted");

    QStringList opened;
    // Set only after the first build; the same slot now gives a row that opens. This page closes
    // at once, so the reload can follow without a signal.
    slots.openVisibility = [&opened](const ShopManage& s, QString id) -> QCoro::Task<> {
        opened << s.merchantid + "/" + id;
        co_return;
    };
    std::unique_ptr<QWidget> open(slot.build(nullptr, product, scope, [] {}));
    QTest::mouseClick(open->findChild<AppRecordRow*>(), Qt::LeftButton);
    EXPECT_TRUE(spinUntil([&] { return reloads == 1; })) << "the editor reloads after the page";
    EXPECT_EQ(opened, QStringList{"7/12"});
}

TEST(ShopStoreLogoTest, WithoutALogoTheIconTakesTheJoinedPictureElseTheLetter) {
    ShopStoreLogoArgs a;
    a.name = QStringLiteral("Kopi Kampung");
    a.merchantid = QStringLiteral("7");
    a.size = 40;
    a.imageBase = QStringLiteral("https://img.example/");
    a.imagePath = QStringLiteral("/logos/k.png");
    // The base ends in a slash and the path starts with one, yet the joined address has a single
    // slash between them.
    ShopStoreLogo joined(a);
    EXPECT_EQ(joined.findChild<ShopCategoryIcon*>()->acceptedUrl(), "https://img.example/logos/k.png");
    a.imageBase.clear();
    ShopStoreLogo letter(a);
    // The path is still set here; without a base it is dropped and not used as an address by
    // itself.
    EXPECT_EQ(letter.findChild<ShopCategoryIcon*>()->acceptedUrl(), "") << "an empty base: the letter tile";
    EXPECT_FALSE(letter.findChild<ShopCategoryIcon*>()->showsImage());

    // The image base is still empty at this point, so the picture can only come from the logo
    // itself.
    a.logo = ShopMedia::fromJson(Json{{"k", "logo-key"}, {"t", 1}});
    a.admin = true;
    ShopStoreLogo staff(a);
    auto* image = staff.findChild<ShopMediaImage*>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(staff.size(), QSize(40, 40));
    EXPECT_TRUE(image->owner().admin) << "platform staff sign through their own path";
    // A logo belongs to the store and not to a product, which the owner record expresses as
    // product "0".
    EXPECT_EQ(image->owner().productid, "0");
    EXPECT_EQ(image->args().radius, 0) << "square corners";
    EXPECT_FALSE(image->args().full);
}

}  // namespace zk::test
