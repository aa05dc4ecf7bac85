// The checkout's pay method icons as the composition root fills them: the
// kind each pay option shows, and the balance area's icon of that kind.
#include "app/startup/ui/shop_pay_icon.h"

#include "models/shop/common/shop_cart.h"
#include "services/money/balance/ui/pay_method_icon.h"
#include "services/shop/kit/ui/shop_storefront_parts.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace zk::test {

// One table of pay options is checked along two paths: the mapping function called directly, and
// the icon slot that the start-up code fills, which must yield a widget of the same kind. The
// price matters for the balance and crypto only, and methods outside the known ones fall back to
// the offline kind.
TEST(ShopPayIconTest, EachMethodShowsItsKind) {
    const auto option = [](int method, std::optional<ShopAmount> price = std::nullopt) {
        ShopPayOption o;
        o.method = method;
        o.price = std::move(price);
        return o;
    };
    ShopAmount usdt;
    usdt.network = QStringLiteral("1");
    usdt.token = QStringLiteral("31");
    usdt.symbol = QStringLiteral("USDT");
    // Network and token stay set, so the missing symbol alone turns the expected kind from crypto
    // into the generic wallet.
    ShopAmount noSymbol = usdt;
    noSymbol.symbol.clear();
    struct Case {
        const char* what;
        ShopPayOption option;
        PayMethodKind want;
    };
    // Compare the fallbacks: method 1 without a price stays a balance with an empty currency,
    // while 3 without one becomes the wallet, and 0 and 9 both become offline.
    const Case cases[] = {
        {"balance in its price's currency", option(1, ShopAmount::ofFiat("990", "MYR")), PayMethodKind::balance("MYR")},
        {"balance without a price", option(1), PayMethodKind::balance(QString())},
        {"points", option(2), PayMethodKind::points()},
        {"crypto with its symbol, not generic", option(3, usdt), PayMethodKind::crypto("USDT", std::nullopt, false)},
        {"crypto without a symbol", option(3, noSymbol), PayMethodKind::wallet()},
        {"crypto without a price", option(3), PayMethodKind::wallet()},
        {"offline", option(4), PayMethodKind::offline()},
        {"a QR code of no known service", option(5), PayMethodKind::qr(0)},
        {"an unknown method", option(9), PayMethodKind::offline()},
        {"no method", option(0), PayMethodKind::offline()},
    };
    ShopStorefrontParts parts;
    fillShopPayIcon(parts);
    // The loop calls this slot, so the test stops here if filling left it empty.
    ASSERT_TRUE(bool(parts.payIcon));
    QWidget host;
    for (const Case& c : cases) {
        EXPECT_EQ(shopPayKind(c.option), c.want) << c.what << ": " << shopPayKind(c.option).text().toStdString();
        // The cast gives null for any other widget type. The host is the icon's parent and so
        // deletes it at the end of the test.
        auto* icon = qobject_cast<PayMethodIcon*>(parts.payIcon(c.option, &host));
        ASSERT_NE(icon, nullptr) << c.what;
        EXPECT_EQ(icon->parentWidget(), &host);
        EXPECT_EQ(icon->kind(), c.want) << c.what;
    }
}

}  // namespace zk::test
