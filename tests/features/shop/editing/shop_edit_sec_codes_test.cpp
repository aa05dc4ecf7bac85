// The purchase codes editor: the list the sale map carries, the sheet's
// refusals, the saved and unsaved codes reopened, and the rows it shows.
#include "features/shop/editing/ui/shop_edit_sec_codes_view.h"

#include "models/shop/common/shop_product_edit.h"
#include "core/ready_task.h"
#include "support/test_util.h"
#include "widgets/ui/app_record_row.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_edit_sec_codes_test_detail {

// Covers purchase codes from the sheet's text check to the rows on screen, all kept in the
// product's sale["codes"] array. The fixture stands in for the sheet: it records what each opening
// was asked, hands back the scripted answer, and counts change notices. Tests set the answer,
// await editTask with an index, or -1 to add, and then read the codes back. The last test leaves
// the fixture aside and clicks through ShopBuyCodesEditor on a product of its own.
struct CodesFixture {
    CodesFixture() : product(QStringLiteral("7"), {}, {}) {}
    ShopCodesModel& model(qint64 max = 5) {
        ShopCodesPorts ports;
        ports.sheet = [this](qint64 usesMax, bool editing) -> QCoro::Task<std::optional<ShopCodeEntry>> {
            asked.push_back({usesMax, editing});
            // The exchange empties the answer as it is used, so an opening without a newly set
            // answer behaves like a dismissed sheet.
            co_return std::exchange(answer, std::nullopt);
        };
        // Each call replaces the previous model but keeps the same product, so a test can change
        // the product's data and read it through a new model.
        m = std::make_unique<ShopCodesModel>(product, max, [this] { ++changes; }, ports);
        return *m;
    }
    ShopProductEdit product;
    std::unique_ptr<ShopCodesModel> m;
    std::optional<ShopCodeEntry> answer;
    std::vector<std::pair<qint64, bool>> asked;
    int changes = 0;
};

}  // namespace shop_edit_sec_codes_test_detail

using namespace shop_edit_sec_codes_test_detail;

// Length is judged after trimming: " Zz99 " passes as four characters, while "abc" and a text of
// seventeen are refused. A limit that is no number or is negative becomes 0 instead of refusing
// the code. Empty text passes only when editing, but a space inside the text is refused even then.
TEST(ShopEditSecCodesTest, SheetAcceptsOnlyCodesOfFourToSixteenLettersAndDigits) {
    struct Case { const char* text; const char* limit; bool editing; std::optional<ShopCodeEntry> want; };
    const Case cases[] = {
        {"AB12", "", false, ShopCodeEntry{"AB12", 0}},
        {"abcdefghijklmnop", "3", false, ShopCodeEntry{"abcdefghijklmnop", 3}},
        {" Zz99 ", "x", false, ShopCodeEntry{"Zz99", 0}},
        {"Zz99", "-4", false, ShopCodeEntry{"Zz99", 0}},
        {"abc", "3", false, std::nullopt},
        {"ab c1", "3", true, std::nullopt},
        {"abcdefghijklmnopq", "", false, std::nullopt},
        {"", "2", false, std::nullopt},
        {"", "2", true, ShopCodeEntry{"", 2}},
        {"ÄBCD", "", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shopCodeAccept(QString::fromUtf8(c.text), QString::fromLatin1(c.limit), c.editing), c.want)
            << c.text << " editing " << c.editing;
}

TEST(ShopEditSecCodesTest, ListIsNormalisedOnFirstRead) {
    CodesFixture fx;
    EXPECT_TRUE(fx.model().codes().empty());
    // Reading the codes is enough to create the array in a product that had none.
    EXPECT_TRUE(fx.product.sale["codes"].is_array());

    // Three entries go in and two come out: the bare string is dropped. The entry with id "12" and
    // no text gains keep = true, while the one with id "0" gets no keep flag.
    fx.product.sale["codes"] = Json::array({Json{{"codeid", "12"}, {"code", ""}}, "junk",
                                            Json{{"codeid", "0"}, {"code", "NEW1"}}});
    const Json& codes = fx.model().codes();
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0]["keep"], true);
    EXPECT_FALSE(codes[1].contains("keep"));
}

TEST(ShopEditSecCodesTest, AddedCodeTravelsWithTheProductAndReadsBack) {
    CodesFixture fx;
    fx.answer = ShopCodeEntry{"SPRING24", 0};
    await(fx.model().editTask(-1));
    ASSERT_EQ(fx.asked.size(), 1u);
    // A new code opens the sheet with limit 0 and not as an edit.
    EXPECT_EQ(fx.asked[0], std::make_pair(qint64(0), false));
    EXPECT_EQ(fx.changes, 1);

    ShopLocalNumbers numbers;
    // Writing the product out and parsing it again shows that the code survives the save form, not
    // just the model's memory.
    ShopProductEdit back = ShopProductEdit::fromJson(fx.product.toWrite(QStringLiteral("draft")), numbers);
    const Json want = Json::array({Json{{"codeid", "0"}, {"code", "SPRING24"}, {"keep", false}, {"uses_max", 0},
                                        {"used", 0}}});
    EXPECT_EQ(shopSaleCodes(back), want);
    EXPECT_EQ(shopCodeSubtitle(want[0]), QStringLiteral("shopp_code_used"));
}

TEST(ShopEditSecCodesTest, ReopenedCodesNeverLeaveWithoutText) {
    CodesFixture fx;
    fx.product.sale["codes"] = Json::array({Json{{"codeid", "12"}, {"code", ""}, {"uses_max", 4}, {"used", 1}},
                                            Json{{"codeid", "0"}, {"code", "TYPED1"}, {"keep", false}, {"uses_max", 0}},
                                            Json{{"codeid", "0"}, {"code", ""}, {"uses_max", 0}}});
    ShopCodesModel& m = fx.model();

    // A saved code confirmed empty keeps the stored code; only its limit changes.
    fx.answer = ShopCodeEntry{"", 9};
    await(m.editTask(0));
    // Id "12" marks a saved code, so the sheet opens as an edit with the stored limit of 4.
    EXPECT_EQ(fx.asked.back(), std::make_pair(qint64(4), true));
    EXPECT_EQ(m.codes()[0]["keep"], true);
    EXPECT_EQ(m.codes()[0]["uses_max"], 9);
    EXPECT_EQ(shopCodeSubtitle(m.codes()[0]).count(QStringLiteral("shopp_code_reset")), 0);
    // A new text replaces it, and the row says so.
    fx.answer = ShopCodeEntry{"FRESH1", 9};
    await(m.editTask(0));
    // Typed text turns keep off, since the stored code is no longer the one wanted.
    EXPECT_EQ(m.codes()[0]["keep"], false);
    EXPECT_EQ(m.codes()[0]["code"], "FRESH1");
    EXPECT_TRUE(shopCodeSubtitle(m.codes()[0]).endsWith(QStringLiteral(" · shopp_code_reset")));

    // An unsaved code opens as a new one, where an empty text is refused, and keeps its text
    // whatever reaches it.
    fx.answer = ShopCodeEntry{"", 2};
    await(m.editTask(1));
    // Id "0" makes the sheet open as for a new code, although the entry is already in the list.
    EXPECT_FALSE(fx.asked.back().second);
    // The scripted sheet returns empty text without any check, so this proves that the model
    // itself holds on to "TYPED1" while still taking the new limit of 2.
    EXPECT_EQ(m.codes()[1]["code"], "TYPED1");
    EXPECT_EQ(m.codes()[1]["keep"], false);
    EXPECT_EQ(m.codes()[1]["uses_max"], 2);
    fx.answer = ShopCodeEntry{"OTHER2", 0};
    await(m.editTask(1));
    EXPECT_EQ(m.codes()[1]["code"], "OTHER2");

    // A dismissed sheet changes nothing.
    const Json before = m.codes();
    const int changes = fx.changes;
    await(m.editTask(1));
    EXPECT_EQ(m.codes(), before);
    EXPECT_EQ(fx.changes, changes);
}

// Two codes against a maximum of 2 leave no room for the add row. Deleting one makes it one of
// two, and the row returns.
TEST(ShopEditSecCodesTest, EditorHidesTheAddRowAtMaxAndDeletesWithoutAsking) {
    ShopProductEdit product(QStringLiteral("7"), {}, {});
    product.sale["codes"] = Json::array({Json{{"codeid", "12"}, {"uses_max", 0}, {"used", 3}},
                                         Json{{"codeid", "0"}, {"code", "AAAA"}}});
    int changes = 0;
    ShopCodesPorts ports;
    ports.sheet = [](qint64, bool) { return readyTask(std::optional<ShopCodeEntry>()); };
    ShopBuyCodesEditor editor(product, 2, [&] { ++changes; }, ports);
    // findChild also finds hidden widgets, so null means the row was not built at all.
    EXPECT_EQ(editor.findChild<QWidget*>(QStringLiteral("shop_edit_code_add")), nullptr);
    ASSERT_NE(editor.findChild<QWidget*>(QStringLiteral("shop_edit_code_1")), nullptr);

    editor.findChild<QToolButton*>(QStringLiteral("shop_edit_code_del_0"))->click();
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(product.sale["codes"].size(), 1u);
    EXPECT_EQ(product.sale["codes"][0]["code"], "AAAA");
    EXPECT_NE(editor.findChild<QWidget*>(QStringLiteral("shop_edit_code_add")), nullptr);
    // Row names follow the index, so "AAAA" has moved from row 1 to row 0. No event loop runs
    // after the click, so the old rows must have left the widget tree within it.
    EXPECT_EQ(editor.findChild<QWidget*>(QStringLiteral("shop_edit_code_1")), nullptr);
}

}  // namespace zk::test
