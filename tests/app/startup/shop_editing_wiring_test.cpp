// The way into a store's products as the composed app builds it, against the
// test peer: Services lists "My stores", a store opens its console with the
// product rows, and the product editor the console's pages open saves a new
// product's draft and reads it back by its new id; a draft whose answer was
// lost on the way is found among the store's products, not made twice; a saved
// product of a store writing in another language offers its title translated;
// a product priced in points edits and saves whole points in a store of money.
#include "app/startup/app_extensions.h"
#include "core/text/shop_money.h"
#include "core/uncaught_error.h"
#include "core/registry.h"
#include "peer/data_peer.h"
#include "features/shop/editing/shop_product_edit_controller.h"
#include "page_parts/shop/editing/ui/shop_spec_matrix.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "services/shop/product/ui/shop_product_entries.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/text_scale.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_editing_wiring_test {

class ShopEditingWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(shop.merchant.ownerSn); }

    void tap(const QString& name) {
        QWidget* w = enabled<QWidget>(name, 15000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, 8));
    }
    const ShopProductPages* productPages() {
        for (const std::unique_ptr<ExtensionBag>& bag : find<AppExtensions>().windowBags)
            if (auto* pages = dynamic_cast<const ShopProductPages*>(bag.get())) return pages;
        return nullptr;
    }
};

TEST_F(ShopEditingWiringTest, ServicesMyStoresTheStoreAndANewProductsDraft) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    const QString merchantid = shop.stores().at(0).merchantid;
    ASSERT_TRUE(openRoute(RouteId::homeServices));
    // "My stores" sits in the shop's sort of the catalogue, on the system tab.
    tap(QStringLiteral("app_tab_1"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("catalog_tile_91"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::shopMine); }, 15000))
        << currentRouteName().toStdString();
    tap(QStringLiteral("shop_mine_store_") + merchantid);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::shopManage); }, 15000));
    // The console holds the product area's rows and the order area's.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_manage_products"), 15000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_manage_optgroups"), 0), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_manage_name"), 0), nullptr);
    EXPECT_EQ(shop.manage.posts(QStringLiteral("/shop/manage/get")), 1);

    // What the product list's "New" opens.
    const ShopProductPages* pages = productPages();
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(pages->editor);
    ShopManage store;
    store.merchantid = merchantid;
    store.currency = shop.stores().at(0).currency;
    store.lang = QStringLiteral("en");
    store.my.rel = 1;
    runDetached(pages->editor(store, QStringLiteral("0")), QStringLiteral("editor"));
    auto* title = enabled<QLineEdit>(QStringLiteral("shop_edit_title_en"), 15000);
    ASSERT_NE(title, nullptr);
    QTest::keyClicks(title, QStringLiteral("Kopi sampler"));
    auto* price = enabled<QLineEdit>(QStringLiteral("shop_edit_price_input"), 15000);
    ASSERT_NE(price, nullptr);
    QTest::keyClicks(price, QStringLiteral("9.90"));
    tap(QStringLiteral("shop_edit_draft"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return shop.merchant.saveBodies.size() == 1; }, 15000));
    EXPECT_EQ(shop.merchant.saveBodies.first().value("title", Json::object()).value("en", ""), "Kopi sampler");
    EXPECT_EQ(shop.merchant.saveBodies.first().value("skus", Json::array()).at(0).value("price", ""), "990");
    // Read back by the id the save gave it.
    ASSERT_TRUE(test::spinUntil([&] { return shop.merchant.posts(QStringLiteral("/shop/product/get")) == 1; }, 15000));
    auto* c = window->findChild<ShopProductEditController*>();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->product()->productid, QStringLiteral("0"));
    EXPECT_FALSE(c->state().get().dirty);
}

// The "more" link under the required fields is drawn at the kit's field text
// size, not the buttons' larger one.
TEST_F(ShopEditingWiringTest, TheEditorsLinkIsAtTheFieldsTextSize) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    const ShopProductPages* pages = productPages();
    ASSERT_TRUE(pages && pages->editor);
    ShopManage store;
    store.merchantid = shop.stores().at(0).merchantid;
    store.currency = shop.stores().at(0).currency;
    store.lang = QStringLiteral("en");
    store.my.rel = 1;
    runDetached(pages->editor(store, QStringLiteral("0")), QStringLiteral("editor"));
    auto* title = enabled<QLineEdit>(QStringLiteral("shop_edit_title_en"), 15000);
    ASSERT_NE(title, nullptr);
    auto* more = enabled<QPushButton>(QStringLiteral("shop_edit_more"), 15000);
    ASSERT_NE(more, nullptr);
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) window->grab().save(test::shotPath(QStringLiteral("shop-edit-link")));
    const auto pixels = [](const QWidget* w) { return QFontInfo(w->font()).pixelSize(); };
    EXPECT_EQ(pixels(more), pixels(title)) << "link " << pixels(more) << " px, field " << pixels(title) << " px";
    EXPECT_EQ(pixels(more), KitTextScale::pixels(12));
}

TEST_F(ShopEditingWiringTest, ANewProductsDraftWhoseAnswerWasLostIsNotMadeTwice) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    const ShopProductPages* pages = productPages();
    ASSERT_TRUE(pages && pages->editor);
    ShopManage store;
    store.merchantid = shop.stores().at(0).merchantid;
    store.currency = shop.stores().at(0).currency;
    store.lang = QStringLiteral("en");
    store.my.rel = 1;
    runDetached(pages->editor(store, QStringLiteral("0")), QStringLiteral("editor"));
    auto* title = enabled<QLineEdit>(QStringLiteral("shop_edit_title_en"), 15000);
    ASSERT_NE(title, nullptr);
    QTest::keyClicks(title, QStringLiteral("Kaya toast set"));
    auto* price = enabled<QLineEdit>(QStringLiteral("shop_edit_price_input"), 15000);
    ASSERT_NE(price, nullptr);
    QTest::keyClicks(price, QStringLiteral("6.80"));
    // The server makes the product, and its answer never arrives.
    peer.dropNextReply(QStringLiteral("/api/v1/shop/product/save"));
    tap(QStringLiteral("shop_edit_draft"));
    if (HasFatalFailure()) return;
    auto* c = window->findChild<ShopProductEditController*>();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return shop.merchant.saveBodies.size() == 1 && !c->state().get().saving; }, 15000))
        << shop.merchant.saveBodies.size() << " saving " << c->state().get().saving;
    EXPECT_EQ(c->product()->productid, QStringLiteral("0")) << "no answer: still the new product";
    EXPECT_TRUE(c->state().get().dirty);
    // Saved again: the editor looks the product up and takes it instead of making a second one.
    tap(QStringLiteral("shop_edit_draft"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return c->product()->productid != QLatin1String("0") && !c->state().get().saving; }, 15000));
    EXPECT_EQ(shop.merchant.saveBodies.size(), 1) << "one product save reached the server";
    EXPECT_GE(shop.merchant.posts(QStringLiteral("/shop/product/list")), 1);
    EXPECT_TRUE(shop.merchant.record(store.merchantid, c->product()->productid).has_value());
    EXPECT_EQ(c->titleText().of("en"), QStringLiteral("Kaya toast set"));
    EXPECT_FALSE(c->state().get().dirty);
}

// A saved product's pictures load in the editor's picture strip (they are the store's
// private pictures, so they go through the shop's signer and store).
TEST_F(ShopEditingWiringTest, ASavedProductsPicturesShowInTheEditor) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    const peer::ShopPeer::Store& first = shop.stores().at(0);
    const peer::ShopPeer::Product* product = nullptr;
    for (const peer::ShopPeer::Product& p : shop.products())
        if (p.merchantid == first.merchantid && p.pictureKeys.size() >= 2) {
            product = &p;
            break;
        }
    ASSERT_NE(product, nullptr);
    const ShopProductPages* pages = productPages();
    ASSERT_TRUE(pages && pages->editor);
    ShopManage store;
    store.merchantid = first.merchantid;
    store.currency = first.currency;
    store.lang = QStringLiteral("en");
    store.my.rel = 1;
    runDetached(pages->editor(store, product->productid), QStringLiteral("editor"));
    // The editor draws its sections again as its reads come in: look the strip up each time.
    auto states = [&] {
        QList<ShopMediaImage::State> out;
        if (QWidget* strip = shown<QWidget>(QStringLiteral("shop_media_grid"), 0))
            for (ShopMediaImage* i : strip->findChildren<ShopMediaImage*>()) out << i->state();
        return out;
    };
    ASSERT_TRUE(test::spinUntil([&] {
        const QList<ShopMediaImage::State> got = states();
        return got.size() == product->pictureKeys.size() &&
               std::all_of(got.begin(), got.end(), [](ShopMediaImage::State s) { return s == ShopMediaImage::State::shown; });
    }, 15000)) << [&] {
        std::string out;
        for (ShopMediaImage::State s : states()) out += std::to_string(int(s)) + " ";
        return out + "of " + std::to_string(product->pictureKeys.size());
    }();
}

// The app reads in English; the store writes in Malay: the saved title comes translated from the
// server and goes into the English input on request.
TEST_F(ShopEditingWiringTest, ASavedProductOfAStoreInAnotherLanguageOffersItsTitleTranslated) {
    const peer::ShopPeer::Store& first = shop.stores().at(0);
    const peer::ShopPeer::Product* product = nullptr;
    for (const peer::ShopPeer::Product& p : shop.products())
        if (p.merchantid == first.merchantid) {
            product = &p;
            break;
        }
    ASSERT_NE(product, nullptr);
    const QString productid = product->productid;
    peer::DataPeer& data = freshAccount.dataPeer();
    for (const char* lang : {"en", "en_US"})
        data.putTexts(19, productid, QString::fromLatin1(lang), Json{{"title", "Kopi from the hills"}});
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    const ShopProductPages* pages = productPages();
    ASSERT_TRUE(pages && pages->editor);
    ShopManage store;
    store.merchantid = first.merchantid;
    store.currency = first.currency;
    store.lang = QStringLiteral("ms");
    store.my.rel = 1;
    runDetached(pages->editor(store, productid), QStringLiteral("editor"));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_edit_translate"), 15000), nullptr);
    auto* action = enabled<QAbstractButton>(QStringLiteral("app-translate-action"), 15000);
    ASSERT_NE(action, nullptr);
    action->click();
    auto* line = shown<QLabel>(QStringLiteral("shop_edit_tr_title"), 15000);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->text().contains(QStringLiteral("Kopi from the hills"))) << line->text().toStdString();
    const auto asked = std::find_if(data.calls.begin(), data.calls.end(),
                                    [](const auto& c) { return c.path.endsWith(QStringLiteral("/translate")); });
    ASSERT_NE(asked, data.calls.end());
    EXPECT_EQ(asked->body["type"], 19);
    EXPECT_EQ(asked->body["id"], productid.toStdString());
    auto* fill = enabled<QAbstractButton>(QStringLiteral("shop_edit_tr_fill_title"), 15000);
    ASSERT_NE(fill, nullptr);
    fill->click();
    ASSERT_TRUE(test::spinUntil([&] {
        auto* en = shown<QLineEdit>(QStringLiteral("shop_edit_title_en"), 0);
        return en && en->text() == QStringLiteral("Kopi from the hills");
    }, 15000));
}

// The store keeps its money in ringgit; some of its products are sold for points. A SKU's
// price sheet shows and takes its own product's unit, and the save carries that.
struct CurrencyCase {
    const char* currency;
    const char* refused;  // what the unit cannot hold
    const char* typed;
    const char* saved;
};

class ShopEditingCurrencyTest : public ShopEditingWiringTest, public testing::WithParamInterface<CurrencyCase> {};

TEST_P(ShopEditingCurrencyTest, ASkuPriceIsEditedAndSavedInItsProductsCurrency) {
    const CurrencyCase& c = GetParam();
    const QString currency = QString::fromLatin1(c.currency);
    const peer::ShopPeer::Store& first = shop.stores().at(0);
    ASSERT_EQ(first.currency, QStringLiteral("MYR"));
    const peer::ShopPeer::Product* product = nullptr;
    for (const peer::ShopPeer::Product& p : shop.products())
        if (p.merchantid == first.merchantid && p.currency == currency) {
            product = &p;
            break;
        }
    ASSERT_NE(product, nullptr);
    const QString productid = product->productid;
    const QString held = product->skus.at(0).price;
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    const ShopProductPages* pages = productPages();
    ASSERT_TRUE(pages && pages->editor);
    ShopManage store;
    store.merchantid = first.merchantid;
    store.currency = first.currency;
    store.lang = QStringLiteral("en");
    store.my.rel = 1;
    runDetached(pages->editor(store, productid), QStringLiteral("editor"));
    tap(QStringLiteral("shop_edit_more"));
    if (HasFatalFailure()) return;
    auto* matrix = shown<ShopSpecMatrix>(QStringLiteral("shop_spec_matrix"), 15000);
    ASSERT_NE(matrix, nullptr);
    matrix->model().openSku(0);
    QPointer<QWidget> sheet = shown<QWidget>(QStringLiteral("shop_sku_sheet"), 15000);
    ASSERT_FALSE(sheet.isNull());
    auto* price = test::enabledIn<QLineEdit>(sheet, QStringLiteral("shop_sku_price"), 15000);
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->text(), ShopMoney::input(held, currency)) << "held " << held.toStdString();
    auto* save = test::enabledIn<QPushButton>(sheet, QStringLiteral("shop_sku_save"), 15000);
    ASSERT_NE(save, nullptr);
    price->selectAll();
    QTest::keyClicks(price, QString::fromLatin1(c.refused));
    save->click();
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(sheet->isVisible()) << "the sheet took " << c.refused;
    price->selectAll();
    QTest::keyClicks(price, QString::fromLatin1(c.typed));
    save->click();
    auto* editor = window->findChild<ShopProductEditController*>();
    ASSERT_NE(editor, nullptr);
    // The matrix writes the sheet's SKU into the product once the sheet has closed.
    ASSERT_TRUE(test::spinUntil([&] {
        return editor->product() && !editor->product()->skus.isEmpty() &&
               editor->product()->skus.first().price == QLatin1String(c.saved);
    }, 15000)) << "the sheet's price never reached the product";
    tap(QStringLiteral("shop_edit_draft"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return shop.merchant.saveBodies.size() == 1; }, 15000));
    const Json skus = shop.merchant.saveBodies.first().value("skus", Json::array());
    ASSERT_FALSE(skus.empty());
    EXPECT_EQ(skus.at(0).value("price", ""), c.saved);
}

// Points are whole; ringgit have two decimals.
INSTANTIATE_TEST_SUITE_P(Units, ShopEditingCurrencyTest,
                         testing::Values(CurrencyCase{"PTS", "2.50", "250", "250"},
                                         CurrencyCase{"MYR", "2.505", "2.50", "250"}),
                         [](const testing::TestParamInfo<CurrencyCase>& info) { return std::string(info.param.currency); });

}  // namespace zk::shop_editing_wiring_test
