// The texts of changed pack parameters: none, flags, lists, maps, numbers and texts.
#include "page_parts/shop/editing/shop_cap_pack_texts.h"

#include <gtest/gtest.h>

namespace zk::shop_cap_pack_texts_test {

TEST(ShopCapPackTexts, ValueTextRuleTable) {
    struct Case {
        Json value;
        const char* want;
    };
    // No translator in tests: "yes" and "no" read as their keys.
    const QList<Case> cases = {
        {Json(), "—"},
        {Json(false), "no"},
        {Json(true), "yes"},
        {Json::array({"app", "web"}), R"(["app","web"])"},
        {Json{{"max", 3}}, R"({"max":3})"},
        {Json(5), "5"},
        {Json(-1.5), "-1.5"},
        {Json("kopi"), "kopi"},
        {Json(""), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(shopPackValueText(c.value), QString::fromUtf8(c.want)) << c.value.dump();
    EXPECT_EQ(shopPackChangeText(Json(), Json(false)), QStringLiteral("— → no"));
}

}  // namespace zk::shop_cap_pack_texts_test
