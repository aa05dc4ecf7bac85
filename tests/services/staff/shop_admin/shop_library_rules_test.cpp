/*
 * Checks three small rules of the staff library screen, each a plain function of its arguments:
 * whether typed text searches by barcode or keyword, when entries may be sorted by hand, and how a
 * clone job is titled.
 */
#include "services/staff/shop_admin/shop_library_rules.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_library_rules_test {

// The text is not trimmed, so a space or line break makes it a keyword. Full-width and Arabic
// digits are digits to Unicode, and so to QChar::isDigit, but must not count here. Exactly one of
// the two fields receives the text, unchanged.
TEST(ShopLibraryRules, OnlyEightToThirtyTwoAsciiDigitsSearchByBarcode) {
    struct Case {
        QString typed;
        bool barcode;
    };
    const QString digits32(32, QLatin1Char('7'));
    for (const Case& c : {Case{"12345678", true}, {digits32, true}, {"1234567", false}, {"1234567a", false},
                          {digits32 + "7", false}, {"", false}, {" 12345678", false}, {"12345678\n", false},
                          {QStringLiteral("１２３４５６７８"), false}, {QStringLiteral("١٢٣٤٥٦٧٨"), false}}) {
        const ShopLibSearch s = shopLibSearchOf(c.typed);
        EXPECT_EQ(s.barcode, c.barcode ? c.typed : QString()) << c.typed.toStdString();
        EXPECT_EQ(s.keyword, c.barcode ? QString() : c.typed) << c.typed.toStdString();
    }
}

TEST(ShopLibraryRules, OnlyAWholeCategoryOfTheCatalogueListIsSortable) {
    const AdminCatalogFilter cat{0, 0, 0, QStringLiteral("11")};
    EXPECT_TRUE(shopLibSortDomain(false, cat));
    EXPECT_FALSE(shopLibSortDomain(true, cat));
    EXPECT_FALSE(shopLibSortDomain(false, AdminCatalogFilter{}));

    struct Case {
        const char* name;
        bool submissions;
        AdminCatalogFilter filter;
        QString keyword;
        bool loaded;
        QString cursor;
        bool sortable;
    };
    // Starts from the one sortable view and changes one thing per case. Sorting needs the whole
    // category on screen: a keyword, another filter or a cursor to more pages would leave entries
    // out of the new order.
    const Case cases[] = {
        {"all on screen", false, cat, {}, true, {}, true},
        {"submissions", true, cat, {}, true, {}, false},
        {"no category", false, {}, {}, true, {}, false},
        {"keyword", false, cat, "tea", true, {}, false},
        {"state", false, cat.copy(2), {}, true, {}, false},
        {"tier", false, cat.copy(std::nullopt, 1), {}, true, {}, false},
        {"source", false, cat.copy(std::nullopt, std::nullopt, 2), {}, true, {}, false},
        {"not loaded", false, cat, {}, false, {}, false},
        {"more pages", false, cat, {}, true, "c2", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shopLibSortable(c.submissions, c.filter, c.keyword, c.loaded, c.cursor), c.sortable) << c.name;
}

// Just the target has an id to fall back on: "Cafe" to a nameless m9 gives "Cafe → m9", while an
// empty source name goes straight to the dash.
TEST(ShopLibraryRules, CloneTitleFallsBackToTheMerchantIdThenADash) {
    struct Case {
        const char* source;
        const char* targetName;
        const char* targetId;
        const char* title;
    };
    for (const Case& c : {Case{"Cafe", "New cafe", "m9", "Cafe → New cafe"}, {"Cafe", "", "m9", "Cafe → m9"},
                          {"", "", "", "— → —"}, {"", "Shop", "m9", "— → Shop"}}) {
        ShopCloneJob job;
        job.sourceName = QString::fromUtf8(c.source);
        job.targetName = QString::fromUtf8(c.targetName);
        job.targetMerchantid = QString::fromUtf8(c.targetId);
        EXPECT_EQ(shopLibCloneTitle(job), QString::fromUtf8(c.title)) << c.title;
    }
}

}  // namespace shop_library_rules_test
}  // namespace zk
