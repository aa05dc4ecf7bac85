/*
 * Pins the form rules behind login unlock and account restore requests without building any
 * widget. The checks take typed values and give either error keys by field or the JSON to file;
 * the views turn stored JSON into rows. Shared helpers flatten both results to one string, so a
 * table row can state a whole outcome. The expected error strings name their fields in
 * alphabetical order, whatever order the check ran in.
 */
#include "features/flow/forms/account_unfreeze_forms.h"
#include "features/flow/forms/login_unlock_forms.h"

#include "form_rows_text.h"

#include <gtest/gtest.h>

namespace zk {

namespace login_account_rules_test {

using test::j;
using test::rowsText;

QString errorsText(const FormCheck& c) { return test::errorsText(c.errors); }
QString astral(int n) { return test::astralText(n); }
const QString k200 = QString(200, u'x');


// A stored kind may be a number or a numeric string. A fraction is cut, so 2.9 reads as 2, while
// 7, "x" and null give -1, the value the check reports as no kind chosen.
TEST(LoginUnlockRules, KindsErrorsAndData) {
    EXPECT_EQ(loginUnlockKindOf(Json(7)), -1);
    EXPECT_EQ(loginUnlockKindOf(Json("x")), -1);
    EXPECT_EQ(loginUnlockKindOf(Json("4")), 4);
    EXPECT_EQ(loginUnlockKindOf(Json(2.9)), 2);
    EXPECT_EQ(loginUnlockKindOf(Json()), -1);
    struct Case {
        const char* name;
        LoginUnlockInput in;
        const char* errors;
        const char* data;
    } cases[] = {
        {"no kind chosen", {"5", -1, "", "r"}, "kind:flow_unl_err_kind", ""},
        {"sn 0, empty reason", {"0", 1, "", "  "}, "reason:flow_unl_err_reason sn:flow_unl_err_sn", ""},
        {"sn past 64 bits", {"9223372036854775808", 1, "", "r"}, "sn:flow_unl_err_sn", ""},
        {"device 0 is a device", {" 12 ", 4, "0", " gone "}, "", R"({"sn":12,"kind":4,"devidx":0,"reason":"gone"})"},
        {"device missing", {"12", 4, "", "r"}, "devidx:flow_unl_err_devidx", ""},
        {"a device index without kind 4 is dropped", {"12", 1, "3", "r"}, "", R"({"sn":12,"kind":1,"reason":"r"})"},
        {"200 code points outside the BMP", {"1", 0, "", ""}, "", ""},
    };
    // Index 6 is the last row of the table, so a row added before it must move this index. Outside
    // the BMP a character takes two UTF-16 units: these 200 make a QString of size 400, and a
    // limit counted with size() would refuse them.
    cases[6].in.reason = astral(200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FormCheck r = checkLoginUnlock(c.in);
        EXPECT_EQ(errorsText(r), QString::fromLatin1(c.errors));
        // An empty data column means that the JSON is not compared, not that none is expected; the
        // last row is accepted and does carry data.
        if (*c.data) {
            ASSERT_TRUE(r.data);
            EXPECT_EQ(r.data->dump(), c.data);
        }
        EXPECT_EQ(r.data.has_value(), r.errors.isEmpty());
    }
    LoginUnlockInput tooLong{"1", 0, "", astral(201)};
    EXPECT_EQ(errorsText(checkLoginUnlock(tooLong)), QStringLiteral("reason:flow_unl_err_reason"));
}

// A name is trimmed and joined with its mask unless the mask is empty, and without a name the row
// falls back to the index. Kind 2 gets no device row, and the unknown kind 9 is printed as its
// number.
TEST(LoginUnlockRules, ViewRows) {
    struct Case {
        const char* data;
        const char* rows;
    } cases[] = {
        {R"({"sn":9,"kind":4,"devname":" Pixel ","devmask":"","devidx":2,"reason":"lost"})",
         "flow_unl_sn~=9 | flow_unl_kind=flow_unl_kind_device | flow_unl_device=Pixel | flow_unl_reason*=lost"},
        {R"({"sn":9,"kind":"4","devname":"Pixel","devmask":"ab**","devidx":2})",
         "flow_unl_sn~=9 | flow_unl_kind=flow_unl_kind_device | flow_unl_device=Pixel · ab** | flow_unl_reason*="},
        {R"({"sn":9,"kind":4,"devidx":2})",
         "flow_unl_sn~=9 | flow_unl_kind=flow_unl_kind_device | flow_unl_devidx=2 | flow_unl_reason*="},
        {R"({"kind":9})", "flow_unl_sn~= | flow_unl_kind=9 | flow_unl_reason*="},
        {R"({"kind":2})", "flow_unl_sn~= | flow_unl_kind=sys_lock_trading_pwd | flow_unl_reason*="},
    };
    for (const Case& c : cases) EXPECT_EQ(rowsText(loginUnlockView(j(c.data))), QString::fromUtf8(c.rows)) << c.data;
    // The label function marks an unknown kind with #, unlike the bare 9 in the view above.
    EXPECT_EQ(lockKindLabel(7), QStringLiteral("#7"));
}

// An account number runs from 1 to 9223372036854775807, the largest signed 64-bit value; one more
// is refused. The prefix picks the error keys and leaves the keys of the filed JSON alone.
TEST(AccountRestoreRules, SerialsToTheSignedLimitAndPrefixedKeys) {
    struct Case {
        const char* prefix;
        const char* sn;
        QString reason;
        const char* errors;
        const char* data;
    } cases[] = {
        {"unf", "0", "r", "sn:flow_unf_err_sn", ""},
        {"unf", "9223372036854775807", "r", "", R"({"sn":9223372036854775807,"reason":"r"})"},
        {"unb", "9223372036854775808", "r", "sn:flow_unb_err_sn", ""},
        {"unb", "12", "   ", "reason:flow_unb_err_reason", ""},
        {"unf", "12", astral(200), "", ""},
        {"unf", "12", astral(201), "reason:flow_unf_err_reason", ""},
        {"unf", "", k200 + QStringLiteral("y"), "reason:flow_unf_err_reason sn:flow_unf_err_sn", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sn);
        const FormCheck r = checkAccountRestore(QString::fromLatin1(c.prefix), QString::fromLatin1(c.sn), c.reason);
        EXPECT_EQ(errorsText(r), QString::fromLatin1(c.errors));
        // Missing data dumps as null here, so a wrong refusal fails the comparison instead of
        // reading an empty optional.
        if (*c.data) EXPECT_EQ(r.data.value_or(Json()).dump(), c.data);
        EXPECT_EQ(r.data.has_value(), r.errors.isEmpty());
    }
}

// The state afterwards follows from the previous one: 2 stays banned, while 0, 1, 3 and 4 lead to
// active. 4.7 is cut to 4. A string, even "2", drops both state rows. The state labels keep the
// unf prefix for unb too.
TEST(AccountRestoreRules, ViewShowsThePreviousStateOnlyForANumber) {
    struct Case {
        const char* prefix;
        const char* data;
        const char* rows;
    } cases[] = {
        {"unf", R"({"sn":5,"prevstate":2,"reason":"ok"})",
         "flow_unf_sn~=5 | flow_unf_prevstate=sys_state_banned | flow_unf_after=sys_state_banned | flow_unf_reason*=ok"},
        {"unf", R"({"sn":5,"prevstate":0})",
         "flow_unf_sn~=5 | flow_unf_prevstate=flow_unf_prev_none | flow_unf_after=sys_state_active | flow_unf_reason*="},
        {"unf", R"({"sn":5,"prevstate":4.7})",
         "flow_unf_sn~=5 | flow_unf_prevstate=flow_unf_prev_pending | flow_unf_after=sys_state_active | flow_unf_reason*="},
        {"unf", R"({"sn":5,"prevstate":3})",
         "flow_unf_sn~=5 | flow_unf_prevstate=sys_state_frozen | flow_unf_after=sys_state_active | flow_unf_reason*="},
        {"unf", R"({"sn":5,"prevstate":"2"})", "flow_unf_sn~=5 | flow_unf_reason*="},
        // Outside 64 bits a number is no state.
        {"unf", R"({"sn":5,"prevstate":1e300})", "flow_unf_sn~=5 | flow_unf_reason*="},
        {"unf", R"({"sn":5,"prevstate":-9.3e18})", "flow_unf_sn~=5 | flow_unf_reason*="},
        {"unf", R"({"sn":5,"prevstate":18446744073709551615})", "flow_unf_sn~=5 | flow_unf_reason*="},
        {"unb", R"({"sn":5,"prevstate":1,"reason":"x"})",
         "flow_unb_sn~=5 | flow_unf_prevstate=sys_state_active | flow_unf_after=sys_state_active | flow_unb_reason*=x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowsText(accountRestoreView(QString::fromLatin1(c.prefix))(j(c.data))), QString::fromUtf8(c.rows)) << c.data;
}

}  // namespace login_account_rules_test
}  // namespace zk
