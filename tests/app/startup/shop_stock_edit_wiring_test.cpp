// The product editor's stock parts as the composed app joins them, against the
// test peer: sizes S and M each get a new plain pool of 10 showing what is left
// at 5 through the SKU stock sheet, the product is published, both pools exist
// with those settings, and once S is down to 3 the storefront's hint says so.
#include "app/startup/app_extensions.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "features/shop/editing/shop_product_edit_controller.h"
#include "features/shop/stock/ui/shop_sku_stock_sheet.h"
#include "page_parts/shop/editing/ui/shop_spec_matrix.h"
#include "peer/file_peer.h"
#include "peer/object_store.h"
#include "platform/platform_pc.h"
#include "services/shop/cart/shop_pick_text.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_edit_slots.h"
#include "services/shop/product/ui/shop_product_entries.h"
#include "support/composed_app_test.h"
#include "support/path_picker.h"
#include "support/test_util.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_stock_edit_wiring_test {

// Builds a product in the editor from nothing, gives each of its two sizes a stock pool of its
// own, publishes it and reads the result back through the shop services. Some steps use the
// widgets and others the controller or the matrix model directly; both act on the same product.
// Pools are only pending changes until the publish, so the test checks them in the controller and
// the matrix before, and in the request body and the stored stock after. The last step lowers one
// pool and compares both storefront hints.
class ShopStockEditWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(shop.merchant.ownerSn);
        ASSERT_TRUE(objects.listen(0));
    }

    void tap(const QString& name) {
        QWidget* w = enabled<QWidget>(name, 15000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, 8));
    }

    // Replaces whatever the field holds and ends with Return, so the input is finished as a user
    // would finish it and not just typed.
    void type(const QString& name, const QString& text) {
        auto* edit = enabled<QLineEdit>(name, 15000);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // The SKU matrix shown now: the page builds its sections again as the
    // product changes and frees the old matrix, so nothing holds it across a wait.
    ShopSpecMatrixModel* matrix() {
        // Waits for a visible matrix and returns a pointer into it, null when none appears in
        // time.
        auto* shownMatrix = shown<ShopSpecMatrix>(QStringLiteral("shop_spec_matrix"), 15000);
        return shownMatrix ? &shownMatrix->model() : nullptr;
    }

    // One SKU's stock sheet, opened from its stock cell: a new plain pool of 10, left shown at 5.
    void giveOwnPool(int sku) {
        ShopSpecMatrixModel* m = matrix();
        ASSERT_NE(m, nullptr);
        m->openStock(sku);
        // The sheet may be deleted when it closes, so it is held weakly for the wait at the end.
        QPointer<ShopSkuStockSheet> sheet = shown<ShopSkuStockSheet>(QStringLiteral("shopstk_sku_sheet"), 15000);
        ASSERT_FALSE(sheet.isNull());
        sheet->controller().choose(QStringLiteral("fixed"));
        type(QStringLiteral("shopstk_sku_qty_input"), QStringLiteral("10"));
        // A fatal failure inside type() returns only from there; without this check the next field
        // would be worked on in a broken state.
        if (testing::Test::HasFatalFailure()) return;
        type(QStringLiteral("shopstk_sku_show_left_input"), QStringLiteral("5"));
        if (testing::Test::HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("shopstk_sku_ok")));
        ASSERT_TRUE(test::spinUntil([&] { return sheet.isNull() || !sheet->isVisible(); }, 15000)) << "the sheet stayed";
    }

    QTemporaryDir pictures;
    // Shared between the fixture and the platform's hooks, so the path set later in the test is
    // the one the picker hands out.
    std::shared_ptr<test::PathPicker> picker = std::make_shared<test::PathPicker>();
    peer::ObjectStore objects;
    // Initialised from objects, so it must stay declared after it: members are built in the order
    // of their declaration.
    peer::FilePeer files{peer, objects};
};

TEST_F(ShopStockEditWiringTest, EachSizesNewPoolComesWithThePublishAndTheStorefrontShowsWhatIsLeft) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1000);
    // Put in place before any picture is added, so that addPictures() gets its file from the
    // test's picker.
    find<PlatformPC>().setFilePickerHooks(picker, [](const QString& k, const QMap<QString, QString>&) { return k; },
                                          [](const QString&) {});
    const QString merchantid = shop.stores().at(0).merchantid;
    ShopManage store;
    store.merchantid = merchantid;
    store.currency = shop.stores().at(0).currency;
    store.lang = QStringLiteral("en");
    store.my.rel = 1;
    const ShopProductPages* pages = nullptr;
    const ShopEditSlots* slots = nullptr;
    for (const std::unique_ptr<ExtensionBag>& bag : find<AppExtensions>().windowBags) {
        if (auto* p = dynamic_cast<const ShopProductPages*>(bag.get())) pages = p;
        if (auto* s = dynamic_cast<const ShopEditSlots*>(bag.get())) slots = s;
    }
    ASSERT_TRUE(pages && pages->editor && slots);
    EXPECT_TRUE(slots->stock && slots->limit && slots->skuStockText && slots->openSkuStock);
    runDetached(pages->editor(store, QStringLiteral("0")), QStringLiteral("editor"));
    ASSERT_NE(enabled<QLineEdit>(QStringLiteral("shop_edit_title_en"), 15000), nullptr);
    // Weak on purpose: the pointer turning null is how the test learns that publishing closed the
    // editor.
    QPointer<ShopProductEditController> editor = window->findChild<ShopProductEditController*>();
    ASSERT_FALSE(editor.isNull());
    // A plain pointer for the steps up to the publish; it must not be used once the editor may
    // have closed.
    ShopProductEditController* c = editor.data();

    const QImage image = [] {
        QImage i(64, 48, QImage::Format_RGB32);
        i.fill(Qt::darkGreen);
        return i;
    }();
    picker->path = pictures.filePath(QStringLiteral("front.png"));
    ASSERT_TRUE(image.save(picker->path));
    c->addPictures();
    // The picture is handled in the background, so the test goes on only when there is exactly one
    // block and it is done.
    ASSERT_TRUE(test::spinUntil([&] {
        const auto blocks = c->media().blocks().get();
        return blocks.size() == 1 && blocks.first()->state().get() == AppMediaState::done;
    }, 15000));
    QTest::keyClicks(enabled<QLineEdit>(QStringLiteral("shop_edit_title_en"), 15000), QStringLiteral("Kopi stock"));
    c->pickCategory(QStringLiteral("111"));
    // The category's template arrives later than the pick, and the attribute below is set only
    // once it is there.
    ASSERT_TRUE(test::spinUntil([&] { return c->tpl().has_value(); }, 15000));
    c->product()->attrs["roast"] = 2;
    // The attribute was written straight into the product, so the controller has to be told of the
    // change.
    c->touch();

    tap(QStringLiteral("shop_edit_more"));
    if (HasFatalFailure()) return;
    {
        // No wait between these edits: the matrix stays the one found here.
        ShopSpecMatrixModel* m = matrix();
        ASSERT_NE(m, nullptr);
        m->addDim();
        m->dimName(0).setText(QStringLiteral("Size"));
        ASSERT_TRUE(m->addValue(0, ShopLabels({{QStringLiteral("en"), QStringLiteral("S")}})));
        ASSERT_TRUE(m->addValue(0, ShopLabels({{QStringLiteral("en"), QStringLiteral("M")}})));
        // One dimension with two values gives 1 x 2 = 2 SKUs, S at index 0 and M at index 1.
        ASSERT_EQ(m->skus().size(), 2);
        m->skus()[0]->price = ShopMoney::parse(QStringLiteral("9.90"), c->store().currency).value_or(QString());
        m->skus()[1]->price = ShopMoney::parse(QStringLiteral("12.50"), c->store().currency).value_or(QString());
        // The prices were set directly on the SKUs, so the model is told once after both.
        m->touched();
    }

    for (int sku : {0, 1}) {
        ASSERT_NO_FATAL_FAILURE(giveOwnPool(sku));
        // The pool is still only a change waiting in the product; nothing is created before the
        // publish.
        ASSERT_TRUE(c->product()->skus.at(sku).stock && c->product()->skus.at(sku).stock->pending) << sku;
        EXPECT_TRUE(test::spinUntil([&] {
            for (ShopSpecMatrix* found : window->findChildren<ShopSpecMatrix*>(QStringLiteral("shop_spec_matrix"))) {
                // An old matrix can still be among the window's children while a new one is shown,
                // so hidden ones are passed over. The size check keeps the index below within
                // range.
                if (!found->isVisible() || found->model().skus().size() <= sku) continue;
                const std::optional<ShopSkuStock>& held = found->model().skus()[sku]->stock;
                // The matrix can lag behind the controller's product, which is why this is polled;
                // the quantity shows that it holds this very change and not just some stock.
                return held && held->pending && held->pending->fresh.qty == QLatin1String("10");
            }
            return false;
        }, 15000)) << "the matrix holds the change too";
    }
    EXPECT_TRUE(c->state().get().dirty);

    tap(QStringLiteral("shop_edit_publish"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return editor.isNull(); }, 15000)) << "the editor stayed open";
    // Exactly one save: the pools travel inside the product's own request, not in a second one.
    ASSERT_EQ(shop.merchant.saveBodies.size(), 1);
    const Json sent = shop.merchant.saveBodies.first();
    for (const Json& sku : sent.value("skus", Json::array())) {
        const Json change = sku.value("stock", Json());
        EXPECT_EQ(change.value("op", ""), "new");
        EXPECT_EQ(change.value("new", Json::object()).value("qty", ""), "10");
        EXPECT_EQ(change.value("new", Json::object()).value("show_left", ""), "5");
    }
    QString productid;
    // The id of a new product is not known here beforehand, so it is found by the title typed
    // above among the products listed as "on".
    for (const ShopProductBrief& p : test::await(find<ShopServices>().products().list(merchantid, QStringLiteral("on"))).items)
        if (p.title == QLatin1String("Kopi stock")) productid = p.productid;
    ASSERT_FALSE(productid.isEmpty());

    // Both pools exist, each with its settings.
    const ShopProductEdit stored = test::await(find<ShopServices>().products().get(merchantid, productid));
    ASSERT_EQ(stored.skus.size(), 2);
    QStringList pools;
    for (const ShopSku& sku : stored.skus) {
        // Makes sure there is stock with a default before items[0] is read below.
        ASSERT_TRUE(sku.stock && sku.stock->hasDefault());
        const ShopStockItem pool = test::await(find<ShopServices>().stock().get(merchantid, sku.stock->items[0].stockid));
        EXPECT_EQ(pool.qty, "10");
        EXPECT_EQ(pool.showLeft, "5");
        EXPECT_EQ(pool.mode, 1);
        pools << pool.stockid;
    }
    // Two SKUs sharing one pool would pass every check in the loop, so the ids themselves are
    // compared.
    ASSERT_NE(pools[0], pools[1]);

    // S down to 3: the storefront's hint of S says 3 left, M none.
    const ShopStockItem s = test::await(find<ShopServices>().stock().get(merchantid, pools[0]));
    // Sets the quantity to 3 outright instead of taking 3 away, and passes the version just read
    // along with the pool's id.
    ASSERT_TRUE(test::await(find<ShopServices>().stock().adjust(merchantid, s.stockid, s.version, QStringLiteral("set"),
                                                                QStringLiteral("3"), QString(), {productid}))
                    .isSuccess());
    const ShopProductDetail detail =
        test::await(find<ShopServices>().browse().productDetail(merchantid, productid, QString(), std::nullopt));
    // Keyed by skuid, so the comparison does not rely on the storefront listing the SKUs in the
    // stored order.
    QMap<QString, QString> hintOf;  // skuid -> hint text
    for (const Json& sku : detail.skus)
        hintOf.insert(toQString(sku.value("skuid", std::string())),
                      shopStockHintText(ShopStockHint::maybe(sku.value("stock", Json()))));
    // S has 3 left, which is within its limit of 5, so the hint names the number; M with 10 is
    // above 5 and gets an empty hint.
    EXPECT_EQ(hintOf.value(stored.skus[0].skuid), zk::tr(QStringLiteral("shopstk_hint_left"), {{QStringLiteral("n"), QStringLiteral("3")}}));
    EXPECT_EQ(hintOf.value(stored.skus[1].skuid), QString()) << "10 is above what M shows";
}

}  // namespace zk::shop_stock_edit_wiring_test
