// The stores a shop payment went to on the transaction page: drawn by the
// builder the storefront hands in, else as their merchant ids.
#include "features/money/balance/ui/balance_view_parts.h"

#include "core/translator.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace {

// Covers the three shapes a payment can take: several legs, a single merchant, and neither, the
// first two both with and without a builder.
TEST(BalanceStoreRowsTest, StoresAreDrawnByTheBuilderElseAsTheirIds) {
    BalanceTxn legs;
    legs.shopLegs = {BalanceShopLeg{QStringLiteral("31"), BigInt(), true}, BalanceShopLeg{QStringLiteral("32"), BigInt(), false}};
    BalanceTxn one;
    one.merchant = QStringLiteral("31");
    const BalanceTxn none;

    // Without a builder: the ids as today, a leg's in bold.
    std::unique_ptr<QWidget> plain(balanceStoreRows(legs, true, {}));
    // Each label is found by an object name that ends in its merchant id, so the id is part of
    // what this lookup depends on.
    auto* leg = plain->findChild<QLabel*>(QStringLiteral("balance_txn_leg_31"));
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(leg->text(), "31");
    EXPECT_TRUE(leg->font().bold());
    std::unique_ptr<QWidget> single(balanceStoreRows(one, true, {}));
    EXPECT_EQ(single->objectName(), "balance_txn_merchant");
    ASSERT_EQ(single->findChildren<QLabel*>().size(), 1);
    EXPECT_EQ(single->findChildren<QLabel*>().first()->text(), "31");

    // Keeps the arguments of each builder call in order, so the test can check the calls as well
    // as the widgets they return.
    QList<std::pair<QString, bool>> asked;
    const BalanceStoreRow card = [&asked](const QString& merchantid, bool isLeg) -> QWidget* {
        asked.append({merchantid, isLeg});
        auto* w = new QLabel(QStringLiteral("Store ") + merchantid);
        w->setObjectName(QStringLiteral("card_") + merchantid);
        return w;
    };
    // The builder is asked once per leg, in list order, with isLeg true; a lone merchant is asked
    // for with isLeg false. That gives 31, 32, then 31 again.
    std::unique_ptr<QWidget> cards(balanceStoreRows(legs, true, card));
    EXPECT_NE(cards->findChild<QLabel*>(QStringLiteral("card_32")), nullptr);
    EXPECT_EQ(cards->findChild<QLabel*>(QStringLiteral("balance_txn_leg_31")), nullptr) << "no id beside the card";
    std::unique_ptr<QWidget> oneCard(balanceStoreRows(one, true, card));
    EXPECT_NE(oneCard->findChild<QLabel*>(QStringLiteral("card_31")), nullptr);
    EXPECT_EQ(asked, (QList<std::pair<QString, bool>>{{"31", true}, {"32", true}, {"31", false}}));

    // With neither legs nor a merchant, the first label falls back to the translated shop text
    // even though a builder is given.
    std::unique_ptr<QWidget> shop(balanceStoreRows(none, true, card));
    EXPECT_EQ(shop->findChildren<QLabel*>().first()->text(), zk::tr(QStringLiteral("balance_shop")));
    EXPECT_EQ(asked.size(), 3) << "a payment without a store asks for no card";
}

}  // namespace
}  // namespace zk
