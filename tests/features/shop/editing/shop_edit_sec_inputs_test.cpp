// The buyer inputs section: the sheet's limits per type, its refusals, the
// temporary id of a new input, keys it does not know kept, and the rows.
#include "features/shop/editing/ui/shop_edit_sec_inputs_view.h"

#include "models/shop/common/shop_product_edit.h"
#include "support/test_util.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_text_field.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_edit_sec_inputs_test_detail {

// Starts from the working copy of a new input, which carries the limits of the other types too,
// and changes just the type. The date check below relies on that: max_len 50 is there although the
// type is date.
Json typed(const char* type) {
    Json x = shopInputWorking(nullptr);
    x["type"] = type;
    return x;
}

// An accepted answer gives an empty string, so comparing with an error key fails both for a wrong
// error and for no error at all.
QString errorOf(const std::variant<Json, QString>& r) {
    const QString* e = std::get_if<QString>(&r);
    return e ? *e : QString();
}

}  // namespace shop_edit_sec_inputs_test_detail

using namespace shop_edit_sec_inputs_test_detail;

TEST(ShopEditSecInputsTest, LimitsAreHeldToTheirTypesBounds) {
    struct Case { const char* type; const char* a; const char* b; const char* key; Json want; };
    // Each row gives the type, the two limit fields as typed, and the stored key to look at. For
    // text, "0" is raised to 1, "1000" is cut to 500 and a blank field gives 50. Unreadable text
    // gives the lowest value, 1 for images and 0 for days. A number limit is stored as trimmed
    // text, so " 1.5 " becomes "1.5".
    const Case cases[] = {
        {"text", "0", "", "max_len", 1},        {"text", "1000", "", "max_len", 500},
        {"text", "", "", "max_len", 50},        {"image", "12", "", "max_images", 9},
        {"image", "x", "", "max_images", 1},    {"date", "3", "x", "days_max", 0},
        {"number", " 1.5 ", "9", "min", "1.5"},
    };
    for (const Case& c : cases) {
        const auto r = shopInputAccept(typed(c.type), "en", "USD", "Name", "", c.a, c.b, "");
        ASSERT_TRUE(std::holds_alternative<Json>(r)) << c.type;
        EXPECT_EQ(std::get<Json>(r)[c.key], c.want) << c.type << " " << c.a;
        // An empty price field is stored as the text "0", not left out.
        EXPECT_EQ(std::get<Json>(r)["add_price"], "0");
    }
    // Fields of the type not chosen keep their values.
    const Json date = std::get<Json>(shopInputAccept(typed("date"), "en", "USD", "Day", "", "2", "30", ""));
    EXPECT_EQ(date["max_len"], 50);
    EXPECT_EQ(date["days_min"], 2);
}

TEST(ShopEditSecInputsTest, RefusesBadPricesBeforeBadLabels) {
    // One character over the longest label taken; the accepted case below uses exactly 32.
    const QString long33 = QString(33, QLatin1Char('a'));
    EXPECT_EQ(errorOf(shopInputAccept(typed("text"), "en", "USD", long33, "", "", "", "")), "shopp_input_err_label");
    EXPECT_EQ(errorOf(shopInputAccept(typed("text"), "en", "USD", "  ", "", "", "", "")), "shopp_input_err_label");
    // Label and price are both wrong here, and the price error is the one returned, which fixes
    // the order of the two checks.
    EXPECT_EQ(errorOf(shopInputAccept(typed("text"), "en", "USD", "", "", "", "", "1.2.3")), "shopp_err_price");
    const auto ok = shopInputAccept(typed("text"), "en", "USD", QString(32, QLatin1Char('a')), " hint ", "", "", "1.50");
    ASSERT_TRUE(std::holds_alternative<Json>(ok));
    // The typed price is stored as text in the currency's smallest unit: 1.50 USD becomes "150".
    EXPECT_EQ(std::get<Json>(ok)["add_price"], "150");
    EXPECT_EQ(std::get<Json>(ok)["hint"]["en"], "hint");
}

TEST(ShopEditSecInputsTest, NewInputTakesTheNextFreeIdAndChangesKeepUnknownKeys) {
    // Ids 1 and 3 are taken, so the gap at 2 must be filled rather than 4 being used. The first
    // input also carries a key the sheet has no field for.
    ShopProductEdit product(QStringLiteral("7"), {}, {});
    product.inputs = {Json{{"inid", "1"}, {"type", "text"}, {"label", Json{{"en", "A"}}}, {"extra", 7}},
                      Json{{"inid", "3"}, {"type", "image"}, {"label", Json{{"zh", "图"}}}, {"add_price", "250"},
                           {"required", true}}};
    std::optional<Json> answer;
    std::vector<Json> shown;
    int changes = 0;
    // The 3 is the highest number of inputs. The last argument stands in for the sheet: it records
    // what it was shown and returns the prepared answer.
    ShopInputsModel m(product, QStringLiteral("en"), QStringLiteral("USD"), 3, [&] { ++changes; },
                      [&](Json input) -> QCoro::Task<std::optional<Json>> {
                          shown.push_back(input);
                          // The answer is handed out once and then emptied, so a second opening
                          // without a new answer acts like a dismissed sheet.
                          co_return std::exchange(answer, std::nullopt);
                      });
    answer = std::get<Json>(shopInputAccept(shopInputWorking(nullptr), "en", "USD", "New", "", "", "", ""));
    // Index -1 asks for a new input; an index from 0 up edits that entry in place.
    await(m.editTask(-1));
    ASSERT_EQ(product.inputs.size(), 3);
    EXPECT_EQ(product.inputs[2]["inid"], "2");
    EXPECT_FALSE(m.canAdd());

    // Editing goes through a working copy of the stored input, and this is how the unknown key
    // "extra" gets back into the product after the label and limit change.
    const Json working = shopInputWorking(product.inputs[0]);
    answer = std::get<Json>(shopInputAccept(working, "en", "USD", "Renamed", "", "20", "", ""));
    await(m.editTask(0));
    EXPECT_EQ(product.inputs[0]["extra"], 7);
    EXPECT_EQ(product.inputs[0]["label"]["en"], "Renamed");
    EXPECT_EQ(product.inputs[0]["max_len"], 20);
    // One change for the added input and one for the edited one.
    EXPECT_EQ(changes, 2);

    // The label exists in zh alone, so asking for en falls back to it instead of giving an empty
    // title.
    EXPECT_EQ(shopInputTitle(product.inputs[1], "en"), QStringLiteral("图"));
    // Type, required mark and extra price are joined in that order, with the stored "250" shown as
    // 2.50. The names appear as translation keys.
    EXPECT_EQ(shopInputSubtitle(product.inputs[1], "USD"),
              QStringLiteral("shopp_input_image · shopp_cf_required · +USD 2.50"));
    // The new input is optional and its price is "0", so both of those parts are left out.
    EXPECT_EQ(shopInputSubtitle(product.inputs[2], "USD"), QStringLiteral("shopp_input_text"));
}

TEST(ShopEditSecInputsTest, SheetSwitchesLimitFieldsWithTheType) {
    std::unique_ptr<AppFormSheet> sheet(shopInputSheet(nullptr, QStringLiteral("en"), QStringLiteral("USD")));
    // Tells a missing field (nullopt) from an empty one, which the check on shop_input_b needs: a
    // text input has one limit, so the second field must not exist.
    auto textOf = [&](const char* key) {
        auto* f = sheet->findChild<AppTextField*>(QString::fromLatin1(key));
        return f ? std::optional<QString>(f->text()) : std::nullopt;
    };
    EXPECT_EQ(textOf("shop_input_a"), QStringLiteral("50"));
    EXPECT_EQ(textOf("shop_input_b"), std::nullopt);
    EXPECT_EQ(textOf("shop_input_price"), QStringLiteral("0.00"));
    // The confirm refuses an empty label on the label field.
    sheet->findChild<QPushButton*>(QStringLiteral("shop_input_ok"))->click();
    EXPECT_EQ(sheet->findChild<AppTextField*>(QStringLiteral("shop_input_label"))->shownError(),
              QStringLiteral("shopp_input_err_label"));
}

}  // namespace zk::test
