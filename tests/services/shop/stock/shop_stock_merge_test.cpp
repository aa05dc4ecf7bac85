// The pool merge after a conflict, field by field: who changed what decides
// whose value stands; a field both changed differently stays this user's and
// is listed; the server's numbers, version and bindings always come along.
#include "services/shop/stock/shop_stock_merge.h"

#include <gtest/gtest.h>

#include <functional>

namespace zk {
namespace shop_stock_merge_test {

// The common starting point for the three copies of each case. reset and slot are filled in
// because a case writes through p.reset->, which needs a value to be there. Version 3 differs from
// the 4 the server's copy gets later.
ShopStockItem base() {
    ShopStockItem p;
    p.stockid = QStringLiteral("7");
    p.locationid = QStringLiteral("5");
    p.name = QStringLiteral("Beans");
    p.reset = ShopStockReset{};
    p.slot = ShopSlotRule{};
    p.version = QStringLiteral("3");
    return p;
}

using Edit = std::function<void(ShopStockItem&)>;

TEST(ShopStockMergeTest, WhoseValueStandsByWhoChangedIt) {
    struct Case {
        const char* name;
        Edit mine;
        Edit theirs;
        Edit expected;  // on base
        QStringList clashes;
    };
    // A side that changes nothing still needs a callable, since calling an empty std::function
    // throws.
    const Edit none = [](ShopStockItem&) {};
    const QList<Case> cases{
        {"only they renamed", none, [](ShopStockItem& p) { p.name = QStringLiteral("Theirs"); },
         [](ShopStockItem& p) { p.name = QStringLiteral("Theirs"); }, {}},
        {"only I changed the mode", [](ShopStockItem& p) { p.mode = 2; }, none, [](ShopStockItem& p) { p.mode = 2; }, {}},
        {"both switched oversell on", [](ShopStockItem& p) { p.oversell = true; }, [](ShopStockItem& p) { p.oversell = true; },
         [](ShopStockItem& p) { p.oversell = true; }, {}},
        {"both changed the reset differently",
         [](ShopStockItem& p) { p.reset->at = 300; }, [](ShopStockItem& p) { p.reset->n = QStringLiteral("9"); },
         [](ShopStockItem& p) { p.reset->at = 300; }, {QStringLiteral("reset")}},
        {"they disabled it, I renamed it", [](ShopStockItem& p) { p.name = QStringLiteral("Mine"); },
         [](ShopStockItem& p) { p.state = 2; },
         [](ShopStockItem& p) {
             p.name = QStringLiteral("Mine");
             p.state = 2;
         },
         {}},
        {"a trailing zero is no change", [](ShopStockItem& p) { p.showLeft = QStringLiteral("0.000"); },
         [](ShopStockItem& p) { p.showLeft = QStringLiteral("4"); }, [](ShopStockItem& p) { p.showLeft = QStringLiteral("4"); }, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ShopStockItem mine = base(), theirs = base(), expected = base();
        k.mine(mine);
        k.theirs(theirs);
        // Set in every case after the edits and left out of expected, so the checks after the loop
        // alone prove that the server's quantity and version come along.
        theirs.qty = QStringLiteral("8");
        theirs.version = QStringLiteral("4");
        k.expected(expected);
        // The order is base, theirs, mine. With the last two swapped, the reset case would keep
        // their n of 9 instead of my at of 300.
        const ShopStockMerged m = shopStockMerge(base(), theirs, mine);
        for (const QString& f : shopStockMergeFields())
            EXPECT_EQ(shopStockFieldText(m.pool, f), shopStockFieldText(expected, f)) << f.toStdString();
        // An exact comparison, so a needless clash fails too. In the reset case the sides touch
        // different members, at and n, yet the reset counts as one field: it is listed once, and
        // their n is dropped.
        EXPECT_EQ(m.clashes, k.clashes);
        EXPECT_EQ(m.pool.qty, QStringLiteral("8"));
        EXPECT_EQ(m.pool.version, QStringLiteral("4"));
    }
}

}  // namespace shop_stock_merge_test
}  // namespace zk
