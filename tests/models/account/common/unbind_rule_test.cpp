#include "models/account/common/unbind_rule.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace zk::test {

namespace unbind_rule_test_detail {

// Facts from letters: e-mail, mobile, totp, password, user name, wallet login.
UnbindFacts facts(const char* letters) {
    const QString s = QString::fromLatin1(letters);
    UnbindFacts f;
    f.hasEmail = s.contains(u'e');
    f.hasMobile = s.contains(u'm');
    f.hasTotp = s.contains(u't');
    f.hasPwd = s.contains(u'p');
    f.hasUname = s.contains(u'u');
    f.hasWalletLogin = s.contains(u'w');
    return f;
}

struct Row {
    const char* facts;
    const char* email;  // the key refusing each removal; "" allows it
    const char* phone;
    const char* totp;
    const char* wallet;  // with no other wallet login left
};

const QString kE = QStringLiteral("unbind_email_needs_method");
const QString kP = QStringLiteral("unbind_phone_needs_method");
const QString kT = QStringLiteral("unbind_totp_needs_contact");
const QString kW = QStringLiteral("wallet_login_unbind_needs_method");

}  // namespace unbind_rule_test_detail

TEST(UnbindRule, OneWayInIsAlwaysKept) {
    namespace d = unbind_rule_test_detail;
    const char* E = "unbind_email_needs_method";
    const char* P = "unbind_phone_needs_method";
    const char* T = "unbind_totp_needs_contact";
    const char* W = "wallet_login_unbind_needs_method";
    const d::Row rows[] = {
        // each sign-in method alone
        {"e", E, "", "", ""},
        {"m", "", P, "", ""},
        {"w", "", "", "", W},
        {"upt", "", "", T, ""},
        // the combination is broken by a missing part
        {"up", E, P, T, W},
        {"ut", E, P, T, W},
        {"pt", E, P, T, W},
        {"", E, P, T, W},
        // two methods: either may go
        {"em", "", "", "", ""},
        {"uptw", "", "", "", ""},
        {"eupt", "", "", "", ""},
    };
    for (const d::Row& r : rows) {
        const UnbindFacts f = d::facts(r.facts);
        SCOPED_TRACE(r.facts);
        EXPECT_EQ(unbindBlockedKey(bindEmail, f), QString::fromLatin1(r.email));
        EXPECT_EQ(unbindBlockedKey(bindPhone, f), QString::fromLatin1(r.phone));
        EXPECT_EQ(unbindBlockedKey(bindTotp, f), QString::fromLatin1(r.totp));
        EXPECT_EQ(canUnbindWalletLogin(f, 0), QString::fromLatin1(r.wallet));
    }
    // Another wallet login left is a way in of its own.
    EXPECT_EQ(canUnbindWalletLogin(d::facts("w"), 1), QString());
    // Types no rule covers may go.
    EXPECT_EQ(unbindBlockedKey(7, d::facts("")), QString());
    EXPECT_THROW(canUnbindContact(d::facts("e"), bindTotp), std::invalid_argument);
}

TEST(UnbindRule, FactsComeFromTheBindListAndTheUserNameFlag) {
    SetupState setup;
    setup.hasUname = true;
    const UnbindFacts f = UnbindFacts::of({0, 1, 0, 1, 0, 1, 1}, setup);
    EXPECT_TRUE(f.hasPwd && f.hasEmail && f.hasTotp && f.hasWalletLogin && f.hasUname);
    EXPECT_FALSE(f.hasMobile);
    // A short list (an old record without the wallet digit) reads as not bound.
    const UnbindFacts shortList = UnbindFacts::of({1, 1, 1, 1, 1, 1}, SetupState{});
    EXPECT_FALSE(shortList.hasWalletLogin);
    EXPECT_FALSE(shortList.hasUname);
}

TEST(UnbindRule, LoginsDifferingOnlyInCaseAreOneAddress) {
    const QList<WalletLoginRow> rows{{QStringLiteral("0xAbC1"), 1, {}},
                                     {QStringLiteral("0xabc1"), 2, QStringLiteral("Rabby")},
                                     {QStringLiteral("0xDEF2"), 2, {}}};
    EXPECT_EQ(otherWalletLogins(rows, QStringLiteral("0xABC1")), 1);
    EXPECT_EQ(otherWalletLogins(rows.mid(0, 2), QStringLiteral("0xabc1")), 0);
    // So the only address, listed twice, may not go without another method.
    UnbindFacts walletOnly;
    walletOnly.hasWalletLogin = true;
    EXPECT_EQ(canUnbindWalletLogin(walletOnly, otherWalletLogins(rows.mid(0, 2), QStringLiteral("0xabc1"))),
              QStringLiteral("wallet_login_unbind_needs_method"));
}

}  // namespace zk::test
