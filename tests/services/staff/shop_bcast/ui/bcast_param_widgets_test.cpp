// The audience parameter fields: a kind without a field has no builder; the
// whole-number field keeps what is typed, reports a whole number as one, other
// text as typed (which the check refuses and a field drawn anew shows again)
// and null once cleared; the days field offers its bounded presets.
#include "services/staff/shop_bcast/ui/bcast_param_widgets.h"

#include "services/staff/shop_bcast/bcast_rules.h"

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
    QTest::keyClicks(input, QStringLiteral("9876543210"));
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_EQ(reported.last(), Json(9876543210LL));  // a tenth digit kept: the range check judges it
    BcastParamSpec spec;
    spec.name = QStringLiteral("n");
    spec.kind = QStringLiteral("int");
    spec.max = 999;
    EXPECT_EQ(bcastParamError(spec, reported.last()), QStringLiteral("shop_bcast_param_range"));
    for (const char* typed : {"9a8-7", "1,5", "+5"}) {
        input->clear();
        QTest::keyClicks(input, QString::fromLatin1(typed));
        EXPECT_EQ(input->text(), QString::fromLatin1(typed));
        EXPECT_EQ(reported.last(), Json(typed)) << typed;
        EXPECT_EQ(bcastParamError(spec, reported.last()), QStringLiteral("shop_bcast_param_int_bad")) << typed;
        // Drawn anew from what it reported, the field shows the text again.
        BcastParamCtx again = ctx;
        again.value = reported.last();
        std::unique_ptr<QWidget> redrawn((*bcastParamWidgets(QStringLiteral("int")))(again));
        auto* shown = redrawn->findChild<QLineEdit*>(QStringLiteral("bcast_flt_0_n_input"));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), QString::fromLatin1(typed));
    }
    input->clear();
    EXPECT_TRUE(reported.last().is_null());
}

// What the check takes is what is reported: " 12 " passes the check, which trims, so it is saved as
// the number 12, never as the text " 12 "; a blank field is no value at all.
TEST(BcastParamWidgets, ATypedNumberTheCheckTakesIsReportedAsThatNumber) {
    QList<Json> reported;
    BcastParamCtx ctx;
    ctx.spec.name = QStringLiteral("n");
    ctx.spec.kind = QStringLiteral("int");
    ctx.onChanged = [&reported](const Json& v) { reported << v; };
    ctx.keyPrefix = QStringLiteral("bcast_flt_0_n_");
    std::unique_ptr<QWidget> field((*bcastParamWidgets(QStringLiteral("int")))(ctx));
    auto* input = field->findChild<QLineEdit*>(QStringLiteral("bcast_flt_0_n_input"));
    ASSERT_NE(input, nullptr);
    BcastParamSpec spec = ctx.spec;
    spec.min = 1;
    spec.max = 999;
    const struct {
        const char* typed;
        Json saved;
        const char* error;  // "" when the check takes it
    } cases[] = {
        {" 12 ", Json(12), ""},
        {"12 ", Json(12), ""},
        {"007", Json(7), ""},
        {" 1000", Json(1000), "shop_bcast_param_range"},
        {"   ", Json(), "shop_bcast_param_required"},
        {" 1 2 ", Json(" 1 2 "), "shop_bcast_param_int_bad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        input->clear();
        QTest::keyClicks(input, QString::fromLatin1(c.typed));
        EXPECT_EQ(input->text(), QString::fromLatin1(c.typed));
        ASSERT_FALSE(reported.isEmpty());
        EXPECT_EQ(reported.last(), c.saved);
        EXPECT_EQ(bcastParamError(spec, reported.last()).value_or(QString()), QString::fromLatin1(c.error));
    }
}

}  // namespace bcast_param_widgets_test_detail

}  // namespace zk::test
