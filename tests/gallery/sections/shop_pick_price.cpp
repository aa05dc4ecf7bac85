#include "gallery/gallery_section.h"
#include "services/shop/cart/ui/shop_pick_price.h"

ZK_GALLERY_SECTION(shop_pick_price, "Shop pick price line") {
    auto* page = new SectionPage(QStringLiteral("Shop pick price line"));
    const zk::ShopProductDetail wide = zk::ShopProductDetail::fromJson(
        zk::Json{{"price_range", {{"min", "650"}, {"max", "1290"}, {"currency", "MYR"}}}});
    const zk::ShopProductDetail narrow = zk::ShopProductDetail::fromJson(
        zk::Json{{"price_range", {{"min", "650"}, {"max", "650"}, {"currency", "MYR"}}}});
    const zk::Json sku{{"skuid", "5"}, {"price", {{"unit_price", "890"}}}};
    const zk::ShopPriceBreakdown quote = zk::ShopPriceBreakdown::fromJson(zk::Json{{"line", "3120"}, {"currency", "MYR"}});
    page->add(QStringLiteral("The quote of this pick: 3 with an add-on"),
              zk::shopPickPrice(wide, QStringLiteral("g_quote"), QStringLiteral("3"), quote, QStringLiteral("k"),
                                QStringLiteral("k"), sku));
    page->add(QStringLiteral("A quote of another pick: the SKU's price, each"),
              zk::shopPickPrice(wide, QStringLiteral("g_each"), QStringLiteral("2"), quote, QStringLiteral("k"),
                                QStringLiteral("other"), sku));
    page->add(QStringLiteral("One of the SKU"),
              zk::shopPickPrice(wide, QStringLiteral("g_one"), QStringLiteral("1"), std::nullopt, {}, QStringLiteral("k"), sku));
    page->add(QStringLiteral("No SKU yet: from the lowest"),
              zk::shopPickPrice(wide, QStringLiteral("g_from"), QStringLiteral("1"), std::nullopt, {}, {}, std::nullopt));
    page->add(QStringLiteral("No SKU yet, one price"),
              zk::shopPickPrice(narrow, QStringLiteral("g_plain"), QStringLiteral("1"), std::nullopt, {}, {}, std::nullopt));
    return page;
}
