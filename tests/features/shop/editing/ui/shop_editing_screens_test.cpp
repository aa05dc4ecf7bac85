// Pictures of the product editing parts in English under the light skin, for
// docs/screens/shop/editing: the SKU matrix as a table and as cards, the SKU
// and batch sheets, the description page and the product list. Each picture
// is checked for what it must show before it is saved.
#include "features/shop/editing/ui/shop_product_list_view.h"
#include "page_parts/shop/editing/ui/shop_product_desc_page.h"
#include "page_parts/shop/editing/ui/shop_sku_sheet.h"
#include "page_parts/shop/editing/ui/shop_spec_matrix.h"

#include "core/json.h"
#include "core/registry.h"
#include "core/translator.h"
#include "locales/locales.h"
#include "support/english_pack.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QApplication>
#include <QFile>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace zk {
namespace shop_editing_screens_test {

using EnglishTexts = ::zk::test::EnglishPack;

// The page is taken by value and so lives in the coroutine itself; the lambda that calls this is
// an ordinary function and passes its task on.
QCoro::Task<ShopProductPage> answer(ShopProductPage page) { co_return page; }

class ShopEditingScreensTest : public ::testing::Test {
protected:
    // The registry takes ownership of the theme object but only a plain pointer to the translator,
    // which stays a member of the fixture. Both are in place before the test body creates a
    // widget, since widgets read texts and style while they are built.
    void SetUp() override {
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        find<Themes>().updateTheme(Skins::light);
        const ThemeData& theme = themeDataOf(Skins::light);
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
    }
    // The widgets are local to the test body and so are gone by now; nothing drawn still needs the
    // theme or the translator.
    void TearDown() override {
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
    }
    // Three rounds of events let layout and queued redraws finish before the grab. A file is
    // written when ZK_TEST_SHOTS is not empty; the events run in both cases.
    void shot(QWidget* w, const char* name) {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) w->grab().save(test::shotPath(QString::fromLatin1(name)));
    }

    EnglishTexts texts;
};

TEST_F(ShopEditingScreensTest, TheSpecMatrixTheSheetsAndThePages) {
    QWidget window;
    OverlayHost host(&window);
    auto* scroll = new QScrollArea(&window);
    scroll->setWidgetResizable(true);
    window.resize(900, 1000);
    scroll->setGeometry(0, 0, 900, 1000);
    window.show();
    ShopLocalNumbers numbers;
    QList<ShopSpecDim> specs;
    // The matrix works on these lists through pointers. It starts with one SKU and no dimension,
    // and the test later reads and fills the SKUs that the model has put here.
    QList<ShopSkuRef> skus{std::make_shared<ShopSku>()};
    ShopSpecMatrixArgs a;
    a.data.specs = &specs;
    a.data.skus = &skus;
    a.data.numbers = &numbers;
    a.data.cur = "MYR";
    a.data.lang = "en";
    a.data.stock = true;
    // State 1 reads "12 left" and any other state "Sold out", which is how the third SKU, set to
    // state 2 below, comes to look different.
    a.data.stockText = [](const ShopSku& s) { return std::optional<QString>(s.state == 1 ? "12 left" : "Sold out"); };
    auto* m = new ShopSpecMatrix(std::move(a));
    scroll->setWidget(m);
    ShopSpecMatrixModel& model = m->model();
    // The dimension has to exist before values can be added, as they are added by its index, 0.
    model.addDim();
    model.dimName(0).setText("Size");
    model.addValue(0, ShopLabels({{"en", "S"}}));
    model.addValue(0, ShopLabels({{"en", "M"}}));
    model.addValue(0, ShopLabels({{"en", "L"}}));
    const char* prices[] = {"990", "1250", "1490"};
    // Relies on the model having grown the list: one dimension with the values S, M and L makes
    // three SKUs. The weights come out as 250, 300 and 350.
    for (int i = 0; i < 3; ++i) {
        skus[i]->price = prices[i];
        skus[i]->weightG = 250 + 50 * i;
    }
    skus[1]->barcode = "9551234000017";
    skus[2]->state = 2;
    // The fields above were written straight into the SKUs, past the model, so it has to be told
    // before the table can show them.
    model.touched();
    ASSERT_TRUE(test::spinUntil([&] { return m->findChild<QWidget*>("shop_spec_table") != nullptr; }));
    shot(&window, "shop-spec-table");

    window.resize(460, 1000);
    // The scroll area is in no layout and does not follow the window, so it is narrowed by hand.
    // Going from 900 to 460 makes the same matrix change from a table to cards.
    scroll->setGeometry(0, 0, 460, 1000);
    ASSERT_TRUE(test::spinUntil([&] { return m->findChild<QWidget*>("shop_spec_card_0") != nullptr; }));
    shot(&window, "shop-spec-cards");

    // Index 1 is the M SKU, the one with a barcode, so the sheet has that field filled.
    model.openSku(1);
    ASSERT_TRUE(test::spinUntil([&] { return host.hasOverlay(); }));
    shot(&window, "shop-sku-sheet");
    ASSERT_TRUE(host.closeTop());
    // The next wait is for any overlay at all. Without waiting for this sheet to go, the closing
    // one could satisfy it and end up in the batch picture.
    ASSERT_TRUE(test::spinUntil([&] { return !host.hasOverlay(); }));

    model.openBatch();
    ASSERT_TRUE(test::spinUntil([&] { return host.hasOverlay(); }));
    shot(&window, "shop-batch-sheet");
    ASSERT_TRUE(host.closeTop());

    ShopDescPageArgs d;
    d.merchantid = "7";
    d.lang = "en";
    d.blocks = {ShopDescBlock{"h", "Kopi O, the Ipoh way", std::nullopt},
                ShopDescBlock{"p", "Beans roasted with margarine and sugar, brewed strong and served black.", std::nullopt},
                ShopDescBlock{"q", "The best cup in the old town.", std::nullopt}};
    ShopProductDescPage page(d, {});
    page.resize(720, 640);
    page.show();
    // Checked without a wait: the page has its button as soon as it is built, since the blocks are
    // handed in and nothing is loaded.
    ASSERT_NE(page.findChild<QWidget*>("shop_desc_done"), nullptr);
    shot(&page, "shop-desc-page");

    ShopProductListDeps deps;
    deps.list = [](QString, QString, ShopProductListArgs) {
        // Four rows for four looks: one SKU sold out, one product under audit, two SKUs of four
        // running low, and one banned. The quota is used up, 20 of 20, and "next" says that more
        // pages follow.
        return answer(ShopProductPage::fromJson(Json::parse(R"({
          "items": [
            {"productid": "1", "title": "Kopi O", "price_min": "350", "price_max": "450", "currency": "MYR",
             "stock": {"out": 1, "low": 0, "skus": 1}},
            {"productid": "2", "title": "Teh Tarik", "price_min": "400", "price_max": "400", "currency": "MYR", "audit": 1},
            {"productid": "3", "title": "Roti Bakar", "price_min": "300", "price_max": "300", "currency": "MYR",
             "stock": {"out": 0, "low": 2, "skus": 4}},
            {"productid": "4", "title": "Nasi Lemak", "ban": 1, "price_min": "850", "price_max": "850", "currency": "MYR"}
          ],
          "next": "c1",
          "counts": {"on": 12, "off": 3, "review": 1, "draft": 2, "banned": 1, "hold": 0},
          "quota": {"products": 20, "used": 20}
        })")));
    };
    ShopManage store;
    store.merchantid = "7";
    store.my.rel = 1;
    ShopProductListController list(std::move(deps), store, "on");
    ShopProductListView view(list, {});
    view.resize(720, 720);
    view.show();
    // The list is loaded after the view is shown; row 4 is the last of the reply.
    ASSERT_TRUE(test::spinUntil([&] { return view.findChild<QWidget*>("shop_product_row_4") != nullptr; }));
    shot(&view, "shop-product-list");
}

}  // namespace shop_editing_screens_test
}  // namespace zk
