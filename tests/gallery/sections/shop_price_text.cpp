#include "gallery/gallery_section.h"
#include "services/shop/kit/ui/shop_price_text.h"

ZK_GALLERY_SECTION(shop_price_text, "Shop price and amount") {
    auto* page = new SectionPage(QStringLiteral("Shop price and amount"));
    auto price = [](const char* amount, const char* currency, const char* list, bool ranged, bool each, int size,
                    int weight) {
        return new zk::ShopPriceText({QString::fromLatin1(amount),
                                      QString::fromLatin1(currency),
                                      QString::fromLatin1(list),
                                      ranged,
                                      each,
                                      size,
                                      weight,
                                      {},
                                      Qt::AlignLeft});
    };
    page->add(QStringLiteral("Card: MYR 12.50, from, each, list price struck"),
              price("1250", "MYR", "1500", true, true, 14, 600));
    page->add(QStringLiteral("Product page: JPY 500"), price("500", "JPY", "", false, false, 20, 700));
    page->add(QStringLiteral("Product page: -KWD 1.250"), price("-1250", "KWD", "", false, false, 20, 700));
    auto* narrow = price("123456789", "SGD", "200000000", false, false, 20, 700);
    narrow->setFixedWidth(140);
    page->add(QStringLiteral("Scaled down to 140 wide"), narrow);
    zk::ShopAmount pts;
    pts.asset = QStringLiteral("PTS");
    pts.amount = QStringLiteral("1234");
    pts.decimals = 2;
    zk::ShopAmount crypto;
    crypto.network = QStringLiteral("tron");
    crypto.symbol = QStringLiteral("USDT");
    crypto.amount = QStringLiteral("1500000");
    crypto.decimals = 6;
    page->addRow(QStringLiteral("Amounts: points, crypto, fiat"),
                 {new zk::ShopAmountText(pts), new zk::ShopAmountText(crypto),
                  new zk::ShopAmountText(zk::ShopAmount::ofFiat(QStringLiteral("990"), QStringLiteral("MYR")))});
    return page;
}
