// The pack difference sheet: what it lists for a difference, who gets the
// adopt button, and its answer.
#include "page_parts/shop/editing/ui/shop_cap_pack_diff_sheet.h"

#include "support/test_util.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk::shop_cap_pack_diff_sheet_test {

// The fixture has two newly switched-on capabilities and two parameter changes, picked to reach
// the fallbacks. The first change has an empty name and a null old value, so its row must show the
// key and a dash. The second has a name and array values, so its row must show the name and both
// arrays as compact JSON.
ShopPackDiff diff() {
    return ShopPackDiff::fromJson(Json{
        {"to", "pk-4"},
        {"caps_on", Json::array({"points", "gift_wrap"})},
        {"params", Json::array({Json{{"cap", "buy_code"}, {"key", "case_sensitive"}, {"name", ""}, {"old", nullptr}, {"new", false}},
                                Json{{"cap", "points"}, {"key", "channels"}, {"name", "Channels"},
                                     {"old", Json::array({"app"})}, {"new", Json::array({"app", "web"})}}})}});
}

// Stands in for the caller's name lookup. It knows a single code and returns an empty string for
// the rest, which forces the gift_wrap row to fall back to its code.
QString named(const QString& code) { return code == QLatin1String("points") ? QStringLiteral("Points prices") : QString(); }

// Gathers the non-empty label texts under one row in child order, so the expected lists also pin
// the name before the change. The row must exist: a null pointer is dereferenced here.
QStringList texts(QWidget* row) {
    QStringList out;
    for (QLabel* l : row->findChildren<QLabel*>())
        if (!l->text().isEmpty()) out << l->text();
    return out;
}

TEST(ShopCapPackDiffSheet, ListsTheChangesAndOffersAdoptOnlyToThoseWhoMay) {
    ShopCapPackDiffSheet sheet(ShopCapPackDiffArgs{diff(), &named, true});
    ASSERT_NE(sheet.findChild<QWidget*>("shopcap_pack_diff_caps"), nullptr);
    EXPECT_EQ(texts(sheet.findChild<QWidget*>("shopcap_pack_diff_cap_points")), QStringList{"Points prices"});
    EXPECT_EQ(texts(sheet.findChild<QWidget*>("shopcap_pack_diff_cap_gift_wrap")), QStringList{"gift_wrap"})
        << "an empty name shows the code";
    EXPECT_EQ(texts(sheet.findChild<QWidget*>("shopcap_pack_diff_p_buy_code_case_sensitive")),
              (QStringList{"case_sensitive", "— → no"}));
    EXPECT_EQ(texts(sheet.findChild<QWidget*>("shopcap_pack_diff_p_points_channels")),
              (QStringList{"Channels", R"(["app"] → ["app","web"])"}));
    EXPECT_NE(sheet.findChild<QPushButton*>("shopcap_pack_adopt"), nullptr);
    EXPECT_EQ(sheet.findChild<QWidget*>("shopcap_pack_diff_readonly"), nullptr);
    EXPECT_EQ(sheet.findChild<QWidget*>("shopcap_pack_diff_empty"), nullptr);

    ShopCapPackDiffSheet readOnly(ShopCapPackDiffArgs{diff(), &named, false});
    EXPECT_EQ(readOnly.findChild<QPushButton*>("shopcap_pack_adopt"), nullptr);
    EXPECT_NE(readOnly.findChild<QWidget*>("shopcap_pack_diff_readonly"), nullptr);
    EXPECT_NE(readOnly.findChild<QWidget*>("shopcap_pack_diff_p_points_channels"), nullptr) << "the changes still show";

    // With nothing to adopt, the permission must make no difference: both passes expect the empty
    // note and neither the button nor the read-only note. The streamed value tells which pass
    // failed.
    for (bool may : {true, false}) {
        ShopCapPackDiffSheet empty(ShopCapPackDiffArgs{ShopPackDiff{}, &named, may});
        EXPECT_NE(empty.findChild<QLabel*>("shopcap_pack_diff_empty"), nullptr) << may;
        EXPECT_EQ(empty.findChild<QPushButton*>("shopcap_pack_adopt"), nullptr) << may;
        EXPECT_EQ(empty.findChild<QWidget*>("shopcap_pack_diff_readonly"), nullptr) << may;
        EXPECT_EQ(empty.findChild<QWidget*>("shopcap_pack_diff_caps"), nullptr) << may;
    }
}

TEST(ShopCapPackDiffSheet, AnswersTrueOnlyForAdopt) {
    QWidget window;
    window.resize(420, 820);
    OverlayHost host(&window);
    window.show();
    // The task is kept and awaited after the click, because it has no answer until the sheet is
    // closed.
    auto adopting = ShopCapPackDiffSheet::open(ShopCapPackDiffArgs{diff(), &named, true}, &host);
    QPushButton* adopt = nullptr;
    // The sheet may need some turns of the event loop to appear. The assignment inside the
    // condition both ends the wait and keeps the button for the click.
    ASSERT_TRUE(test::spinUntil([&] { return (adopt = window.findChild<QPushButton*>("shopcap_pack_adopt")); }));
    adopt->click();
    EXPECT_TRUE(test::await(std::move(adopting)));

    auto dismissed = ShopCapPackDiffSheet::open(ShopCapPackDiffArgs{diff(), &named, true}, &host);
    ASSERT_TRUE(test::spinUntil([&] { return host.hasOverlay(); }));
    // Closing the overlay from the host makes no choice on the sheet, and that must count as a
    // refusal.
    ASSERT_TRUE(host.closeTop());
    EXPECT_FALSE(test::await(std::move(dismissed)));
}

}  // namespace zk::shop_cap_pack_diff_sheet_test
