// The audience parameter fields: a kind without a field has no builder; the
// whole-number field takes digits only, at most nine, and reports null once
// cleared; the days field offers its bounded presets.
#include "services/staff/shop_bcast/ui/bcast_param_widgets.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace zk::test {

namespace bcast_param_widgets_test_detail {

TEST(BcastParamWidgets, KindsAndTheWholeNumberField) {
    for (const char* kind : {"langs", "countries", "merchants", "days", "int"}) EXPECT_NE(bcastParamWidgets(QString::fromLatin1(kind)), nullptr) << kind;
    EXPECT_EQ(bcastParamWidgets(QStringLiteral("dates")), nullptr);

    QList<Json> reported;
    BcastParamCtx ctx;
    ctx.spec.name = QStringLiteral("n");
    ctx.spec.kind = QStringLiteral("int");
    ctx.value = Json(12);
    ctx.onChanged = [&reported](const Json& v) { reported << v; };
    ctx.keyPrefix = QStringLiteral("bcast_flt_0_n_");
    std::unique_ptr<QWidget> field((*bcastParamWidgets(QStringLiteral("int")))(ctx));
    auto* input = field->findChild<QLineEdit*>(QStringLiteral("bcast_flt_0_n_input"));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->text(), QStringLiteral("12"));
    input->clear();
    QTest::keyClicks(input, QStringLiteral("9a8-7654321099"));
    EXPECT_EQ(input->text(), QStringLiteral("987654321"));  // digits only, nine at most
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_EQ(reported.last(), Json(987654321));
    input->clear();
    EXPECT_TRUE(reported.last().is_null());
}

}  // namespace bcast_param_widgets_test_detail

}  // namespace zk::test
