// The names a staff member gives the resource pages: the option label with
// and without a name, and a new resource's name cut by code points; a name's
// fault in words.
#include "features/shop/resource/shop_res_texts.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(ShopResTextsTest, NamesAMemberByNameElseSerialCutByCodePoints) {
    EXPECT_EQ(shopResStaffName("Ana", "12"), "Ana");
    EXPECT_EQ(shopResStaffName("", "12"), "12");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units, one code point
    QString long33;
    for (int i = 0; i < 33; ++i) long33 += emoji;
    const QString cut = shopResStaffName(long33, "1");
    EXPECT_EQ(cut.toUcs4().size(), 32);
    EXPECT_EQ(cut.size(), 64) << "no surrogate half left over";
    EXPECT_EQ(shopResStaffLabel("", "12"), "12 · sn 12");
    EXPECT_EQ(shopResStaffLabel("Ana", "12"), "Ana · sn 12");
    EXPECT_EQ(shopResStaffKeptLabel("", "12"), "sn 12");
    EXPECT_EQ(shopResStaffKeptLabel("Bo", "12"), "Bo · sn 12");
    EXPECT_EQ(shopResNameErrorText(std::nullopt), "");
    EXPECT_EQ(shopResNameErrorText(QStringLiteral("shopm_err_name_long")), "shopm_err_name_long");
}

}  // namespace zk::test
