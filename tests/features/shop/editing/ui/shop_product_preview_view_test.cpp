// The preview page as the merchant sees it: the product's head with the
// price and stock line following the picked size, its parts below, the pay
// icons injected by the caller; the gone state and the error with its retry.
#include "features/shop/editing/ui/shop_product_preview_view.h"

#include "core/text/shop_money.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/product/shop_product_api.h"
#include "support/test_util.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace zk {
namespace shop_product_preview_view_test {

// Draws the real preview view over a real controller and replaces only the product read, then
// finds widgets by object name to check what shows. The JSON below becomes a ShopProductDetail in
// read(), which make() hands to the controller as its preview dependency. The read is a coroutine
// and the view draws from its result, so the tests spin the event loop before they look. Reader,
// controller and view are declared in that order because each is used by the next one and must be
// destroyed after it.
Json product() {
    // Value 1 (S) costs 350 and is in stock without a count, value 2 (M) costs 450 with 2 left, so
    // one pick changes both the price and the stock line. The key 11 in each sku's spec must match
    // the dimid of the Size entry.
    return Json{
        {"title", "Kopi"},
        {"subtitle", "Roasted in Ipoh"},
        {"preview", true},
        {"available", false},
        {"reason", "off"},
        {"price_range", Json{{"min", "350"}, {"max", "450"}, {"currency", "MYR"}}},
        {"specs", Json::array({Json{{"dimid", "11"}, {"name", "Size"},
                                    {"values", Json::array({Json{{"valid", "1"}, {"name", "S"}}, Json{{"valid", "2"}, {"name", "M"}}})}}})},
        {"skus", Json::array({Json{{"spec", Json{{"11", "1"}}}, {"price", Json{{"unit_price", "350"}}}, {"stock", Json{{"in_stock", true}}}},
                              Json{{"spec", Json{{"11", "2"}}}, {"price", Json{{"unit_price", "450"}}},
                                   {"stock", Json{{"in_stock", true}, {"left", "2"}}}}})},
        {"optgroups", Json::array({Json{{"name", "Sugar"}, {"options", Json::array({Json{{"name", "Less"}}, Json{{"name", "Normal"}}})}}})},
        {"attrs", Json::array({Json{{"label", "Origin"}, {"value", "Perak"}, {"unit", ""}}})},
        {"aftersale", Json{{"policy", 1}, {"days", 7}}},
        {"pay", Json::array({Json{{"method", 1}, {"asset", "MYR"}}, Json{{"method", 2}}})}};
}

struct Reader {
    // When set, each read throws it; when empty, each read gives the product.
    std::optional<Result> fail;
    int asked = 0;
};

QCoro::Task<ShopProductDetail> read(Reader* r) {
    ++r->asked;
    // Thrown inside a coroutine, the error is kept in the task and reaches the controller where it
    // awaits the read.
    if (r->fail) throw ShopManageError(*r->fail);
    co_return ShopProductDetail::fromJson(product());
}

std::unique_ptr<ShopProductPreviewController> make(Reader* r) {
    ShopPreviewDeps d;
    // A plain lambda that hands on the task of read(): the pointer is copied into the coroutine's
    // frame as a parameter, so nothing depends on the lambda's capture later.
    d.preview = [r](QString, QString) { return read(r); };
    return std::make_unique<ShopProductPreviewController>(std::move(d), "7", "5");
}

// The shown label of that name (a replaced body waits hidden for its deletion).
QString text(QWidget& view, const char* name) {
    for (QLabel* l : view.findChildren<QLabel*>(name))
        if (l->isVisible()) return l->text();
    // Differs from an empty text, so a test can tell a missing label from a blank one.
    return QStringLiteral("<none>");
}

TEST(ShopProductPreviewViewTest, TheProductWithItsPartsAndThePriceOfThePickedSize) {
    Reader r;
    auto c = make(&r);
    ShopProductPreviewViewParts parts;
    // Names each icon by its method, so the two pay entries become pay_1 and pay_2 and can be told
    // apart below.
    parts.payIcon = [](const Json& entry, QWidget* parent) {
        auto* icon = new QWidget(parent);
        icon->setObjectName("pay_" + QString::number(entry.value("method", 0)));
        return icon;
    };
    ShopProductPreviewView view(*c, std::move(parts));
    view.resize(480, 900);
    // text() counts only visible labels, and none is visible until the view itself is shown.
    view.show();
    ASSERT_TRUE(test::spinUntil([&] { return text(view, "shop_preview_title") != "<none>"; }));
    EXPECT_EQ(text(view, "shop_preview_title"), "Kopi");
    EXPECT_EQ(text(view, "shop_preview_price"), ShopMoney::text("350", "MYR")) << "the first size in stock";
    EXPECT_EQ(text(view, "shop_preview_stock"), "<none>") << "in stock without a count shows no line";
    EXPECT_EQ(text(view, "shop_preview_aftersale"), "shopp_as_days_text");
    EXPECT_NE(view.findChild<QWidget*>("shop_preview_spec_11"), nullptr);
    EXPECT_NE(view.findChild<QWidget*>("shop_preview_qty"), nullptr);
    EXPECT_NE(view.findChild<QWidget*>("shop_preview_optgroups"), nullptr);
    EXPECT_NE(view.findChild<QWidget*>("shop_preview_attrs"), nullptr);
    EXPECT_NE(view.findChild<QWidget*>("shop_preview_reason"), nullptr) << "not for sale: the reason's notice";
    QWidget* pay = nullptr;
    for (QWidget* w : view.findChildren<QWidget*>("shop_preview_pay"))
        if (w->isVisible()) pay = w;
    ASSERT_NE(pay, nullptr);
    // Searched under the visible pay row, not the whole view, so the icons must sit in that row.
    EXPECT_NE(pay->findChild<QWidget*>("pay_1"), nullptr);
    EXPECT_NE(pay->findChild<QWidget*>("pay_2"), nullptr);
    c->pick("11", "2");
    ASSERT_TRUE(test::spinUntil([&] { return text(view, "shop_preview_price") == ShopMoney::text("450", "MYR"); }));
    EXPECT_EQ(text(view, "shop_preview_stock"), "shopstk_hint_left");
}

TEST(ShopProductPreviewViewTest, AGoneProductAndAFailedLoad) {
    struct Case {
        const char* key;
        const char* shows;
    };
    // The error key decides the page: shop.not_found leads to the gone state, shop.busy to the
    // error. Neither may leave the product list behind.
    for (const Case& k : {Case{"shop.not_found", "shop_preview_gone"}, Case{"shop.busy", "shop_preview_error"}}) {
        Reader r;
        r.fail = Result::fromMap(Json{{"state", -1}, {"key", k.key}, {"message", k.key}});
        auto c = make(&r);
        ShopProductPreviewView view(*c, {});
        view.show();
        ASSERT_TRUE(test::spinUntil([&] { return view.findChild<QWidget*>(k.shows) != nullptr; })) << k.key;
        EXPECT_EQ(view.findChild<QWidget*>("shop_preview_list"), nullptr) << k.key;
    }
}

}  // namespace shop_product_preview_view_test
}  // namespace zk
