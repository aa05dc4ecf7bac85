/*
 * Drives the sheet that builds one rule switching a capability off, first through the controller
 * alone and then through its view. A list of country codes stands in for the country picker, and
 * each addCountry call takes one pick from it. A confirmed rule leaves through deps.done, so the
 * first test compares what that callback last received.
 */
#include "features/staff/shop_admin/shop_cap_off_sheet_controller.h"
#include "features/staff/shop_admin/ui/shop_cap_off_sheet_view.h"

#include "support/test_util.h"
#include "widgets/country_picker.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace zk {
namespace shop_cap_off_sheet_controller_test {

TEST(ShopCapOffSheet, ACapabilityGoesOffInSeveralCountries) {
    // Lower case, a repeat and a blank are mixed in to show how picks are normalised. The lambda
    // below holds this list by reference, so it is declared before the sheet.
    QStringList picks{"my", "SG", "MY", ""};
    std::optional<AdminCapOff> answered;
    ShopCapOffSheetDeps deps;
    deps.caps = {{"cod", "Cash on delivery"}, {"pickup", ""}};
    deps.pickCountry = [&picks]() -> QCoro::Task<std::optional<QString>> {
        if (picks.isEmpty()) co_return std::nullopt;
        co_return std::optional<QString>(picks.takeFirst());
    };
    deps.done = [&answered](AdminCapOff rule) { answered = rule; };
    ShopCapOffSheetController sheet(std::move(deps));
    sheet.onInit();
    // No capability yet: nothing to confirm.
    EXPECT_FALSE(sheet.canConfirm());
    // Called although canConfirm is false: the controller itself must refuse, not just a disabled
    // button.
    sheet.confirm();
    EXPECT_FALSE(answered.has_value());
    // Five calls meet four picks, so the last one gets nullopt, as when the picker is left.
    for (int i = 0; i < 5; ++i) test::await(sheet.addCountry());  // my, SG, MY again, blank, left
    EXPECT_EQ(sheet.countries(), (QStringList{"MY", "SG"}));
    sheet.setCap(QStringLiteral("cod"));
    sheet.removeCountry(QStringLiteral("MY"));
    sheet.confirm();
    ASSERT_TRUE(answered.has_value());
    EXPECT_EQ(answered->toJson().dump(), R"({"cap":"cod","countries":["SG"]})");
    // Without a country the rule holds everywhere.
    sheet.removeCountry(QStringLiteral("SG"));
    // Confirming again runs done again, which overwrites answered.
    sheet.confirm();
    EXPECT_EQ(answered->toJson().dump(), R"({"cap":"cod","countries":[]})");
}

// A picked country's row names it once with its code, as the country field does.
TEST(ShopCapOffSheet, APickedCountryShowsItsCodeOnce) {
    QStringList picks{"MY"};
    ShopCapOffSheetDeps deps;
    deps.caps = {{"cod", "Cash on delivery"}};
    deps.pickCountry = [&picks]() -> QCoro::Task<std::optional<QString>> {
        if (picks.isEmpty()) co_return std::nullopt;
        co_return std::optional<QString>(picks.takeFirst());
    };
    deps.done = [](AdminCapOff) {};
    ShopCapOffSheetController sheet(std::move(deps));
    sheet.onInit();
    test::await(sheet.addCountry());
    ShopCapOffSheetView view(&sheet);
    // The row's object name ends in the country code, so the lookup also proves that MY has a row.
    auto* row = view.findChild<QWidget*>(QStringLiteral("shopadm_caps_country_MY"));
    ASSERT_NE(row, nullptr);
    auto* label = row->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), countryFieldText(QStringLiteral("MY")));
    EXPECT_EQ(label->text().count(QStringLiteral("(MY)")), 1) << label->text().toStdString();
}

}  // namespace shop_cap_off_sheet_controller_test
}  // namespace zk
