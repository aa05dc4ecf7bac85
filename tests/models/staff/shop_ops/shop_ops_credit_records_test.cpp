// The credit block's rules: which merchant a typed search names, the penalty
// flows' values in their key order, and what each state of the block shows.
#include "models/staff/shop_ops/shop_ops_credit_records.h"

#include <gtest/gtest.h>

namespace zk::shop_ops_credit_records_test {

// An empty expected merchant means the text names none. Blanks around the id are trimmed, but one
// inside it, a sign or a leading zero refuses the whole text instead of being repaired. Length is
// the upper limit: 9223372036854775807 has 19 digits and passes, 12345678901234567890 has 20 and
// does not.
TEST(ShopOpsCreditRecords, ATypedSearchNamesAMerchantOnlyAsAPositiveIdOfAtMost19Digits) {
    const struct {
        const char* typed;
        const char* merchant;
    } cases[] = {
        {"3005", "3005"},
        {"  3005 ", "3005"},
        {"0123", ""},
        {"0", ""},
        {"", ""},
        {"9223372036854775807", "9223372036854775807"},
        {"12345678901234567890", ""},
        {"30 05", ""},
        {"-3005", ""},
        {"\xd9\xa3\xd9\xa0", ""},  // Arabic-Indic digits are no id
    };
    // The typed text has to be read as UTF-8: Latin-1 would turn each byte of the last row into a
    // character of its own, and non-ASCII digits would go untested.
    for (const auto& c : cases)
        EXPECT_EQ(shopOpsCreditMerchant(QString::fromUtf8(c.typed)), QString::fromLatin1(c.merchant)) << c.typed;
}

TEST(ShopOpsCreditRecords, PenaltyFlowsStartWithTheirValuesInKeyOrder) {
    // Comparing the dumped text pins the key order, and also that the id stays a quoted string and
    // not a number.
    EXPECT_EQ(shopOpsPenaltyAskValues(QStringLiteral("3005")).dump(), R"({"merchantid":"3005"})");
    ShopPenalty p;
    // The kind is set to show that it is not handed on: the lift values below hold the store, the
    // op and the penalty id, nothing else.
    p.kind = 3;
    p.penaltyid = QStringLiteral("5601");
    const std::optional<Json> lift = shopOpsPenaltyLiftValues(QStringLiteral("3005"), p);
    ASSERT_TRUE(lift);
    EXPECT_EQ(lift->dump(), R"({"merchantid":"3005","op":"lift","penaltyid":"5601"})");
    // A penalty without an id cannot be lifted.
    p.penaltyid.clear();
    EXPECT_FALSE(shopOpsPenaltyLiftValues(QStringLiteral("3005"), p));
}

TEST(ShopOpsCreditRecords, WhatEachStateOfTheBlockShows) {
    using Body = ShopOpsCreditShown::Body;
    ShopCredit credit;
    credit.score = 78;
    struct Case {
        const char* what;
        // Matters once access is denied: a standalone block then shows the denied state alone, an
        // embedded one drops its credit part but keeps the fund links.
        bool standalone;
        ShopOpsCreditState state;
        // deniedOnly, creditPart, warn, body, liftOffered, liftEnabled, penaltyRow, penaltyEnabled, fundPart
        ShopOpsCreditShown shown;
    };
    // Builds one input state from positional flags, so their order must match the rows below. With
    // withCredit unset the credit stays empty, which is how a row says that nothing has been
    // loaded yet.
    auto state = [&](bool loading, bool withCredit, bool denied, bool launching, bool checked, std::optional<bool> may,
                     std::optional<QString> error = std::nullopt) {
        ShopOpsCreditState s;
        s.loading = loading;
        if (withCredit) s.credit = credit;
        s.denied = denied;
        s.launching = launching;
        // Tells a list not yet asked for from one that gave no answer. With mayPenalise empty,
        // false here shows no warning (the first load) and true shows it.
        s.startableChecked = checked;
        // Three-valued: true offers the penalty actions, false hides them quietly, and empty hides
        // them with a warning once the check is done.
        s.mayPenalise = may;
        s.errorText = std::move(error);
        return s;
    };
    // A loaded credit wins over both the spinner and the error, so a reload or a late failure
    // keeps the card. Launching leaves the actions visible and only disables them.
    const Case cases[] = {
        {"first load, nothing checked", true, state(true, false, false, false, false, std::nullopt),
         {false, true, false, Body::spinner, false, false, false, false, true}},
        {"a reload keeps the credit", true, state(true, true, false, false, true, true),
         {false, true, false, Body::card, true, true, true, true, true}},
        {"may penalise", true, state(false, true, false, false, true, true),
         {false, true, false, Body::card, true, true, true, true, true}},
        {"launching disables lift and the row", true, state(false, true, false, true, true, true),
         {false, true, false, Body::card, true, false, true, false, true}},
        {"may not penalise", true, state(false, true, false, false, true, false),
         {false, true, false, Body::card, false, false, false, false, true}},
        {"startable list unknown", true, state(false, true, false, false, true, std::nullopt),
         {false, true, true, Body::card, false, false, false, false, true}},
        {"may penalise, no credit yet: no row", true, state(false, false, false, false, true, true, QStringLiteral("x")),
         {false, true, false, Body::error, false, false, false, false, true}},
        {"a failure with a credit keeps the card", true, state(false, true, false, false, true, true, QStringLiteral("x")),
         {false, true, false, Body::card, true, true, true, true, true}},
        {"standalone denied: the denied state only", true, state(false, false, true, false, true, true),
         {true, false, false, Body::none, false, false, false, false, false}},
        {"embedded denied: the fund links only", false, state(false, false, true, false, true, true),
         {false, false, false, Body::none, false, false, false, false, true}},
        {"embedded and allowed: all of it", false, state(false, true, false, false, true, true),
         {false, true, false, Body::card, true, true, true, true, true}},
    };
    // Flags are compared one by one, so a failure names both the row and the flag that differs.
    for (const Case& c : cases) {
        const ShopOpsCreditShown s = shopOpsCreditShown(c.state, c.standalone);
        const ShopOpsCreditShown& e = c.shown;
        EXPECT_EQ(s.deniedOnly, e.deniedOnly) << c.what;
        EXPECT_EQ(s.creditPart, e.creditPart) << c.what;
        EXPECT_EQ(s.startableWarn, e.startableWarn) << c.what;
        EXPECT_EQ(s.body, e.body) << c.what;
        EXPECT_EQ(s.liftOffered, e.liftOffered) << c.what;
        EXPECT_EQ(s.liftEnabled, e.liftEnabled) << c.what;
        EXPECT_EQ(s.penaltyRow, e.penaltyRow) << c.what;
        EXPECT_EQ(s.penaltyEnabled, e.penaltyEnabled) << c.what;
        EXPECT_EQ(s.fundPart, e.fundPart) << c.what;
    }
}

}  // namespace zk::shop_ops_credit_records_test
