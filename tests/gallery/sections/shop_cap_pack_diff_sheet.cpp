#include "gallery/gallery_section.h"
#include "page_parts/shop/editing/ui/shop_cap_pack_diff_sheet.h"

namespace zk::gallery::shop_cap_pack_diff_sheet_demo {

ShopPackDiff demoDiff() {
    return ShopPackDiff::fromJson(Json{
        {"to", "pk-4"},
        {"caps_on", Json::array({"points", "gift_wrap"})},
        {"params", Json::array({Json{{"cap", "sale_window"}, {"key", "windows_max"}, {"name", "Windows per product"},
                                     {"old", 3}, {"new", 5}},
                                Json{{"cap", "buy_code"}, {"key", "case_sensitive"}, {"name", ""}, {"old", nullptr}, {"new", false}},
                                Json{{"cap", "points"}, {"key", "channels"}, {"name", "Channels"},
                                     {"old", Json::array({"app"})}, {"new", Json::array({"app", "web"})}}})}});
}

QString demoName(const QString& code) { return code == QLatin1String("points") ? QStringLiteral("Points prices") : QString(); }

// Tall enough for every row without scrolling.
QWidget* sized(QWidget* sheet, int height) {
    sheet->setFixedSize(400, height);
    return sheet;
}

}  // namespace zk::gallery::shop_cap_pack_diff_sheet_demo

ZK_GALLERY_SECTION(shop_cap_pack_diff_sheet, "Capability pack difference sheet") {
    namespace d = shop_cap_pack_diff_sheet_demo;
    auto* page = new SectionPage(QStringLiteral("Capability pack difference sheet"));
    page->add(QStringLiteral("Two capabilities on and three changed values (a name, none → a flag, lists); adopt"),
              d::sized(new ShopCapPackDiffSheet(ShopCapPackDiffArgs{d::demoDiff(), &d::demoName, true}), 540));
    page->add(QStringLiteral("The same for a user who may not adopt: the read-only note, no button"),
              d::sized(new ShopCapPackDiffSheet(ShopCapPackDiffArgs{d::demoDiff(), &d::demoName, false}), 540));
    page->add(QStringLiteral("Nothing changes"),
              d::sized(new ShopCapPackDiffSheet(ShopCapPackDiffArgs{ShopPackDiff{}, &d::demoName, true}), 160));
    return page;
}
