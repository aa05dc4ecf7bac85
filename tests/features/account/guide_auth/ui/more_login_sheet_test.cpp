// The more sign-in options sheet: which providers it offers, its tabs and
// their automatic switch, its answers, and the providers' badges.
#include "widgets/ui/app_oauth_icon.h"
#include "features/account/guide_auth/ui/more_login_sheet.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "support/test_util.h"

#include <qcoro/qcorotimer.h>

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Drives the more sign-in sheet from a server's JSON down to the rows on screen. SheetPorts hands
// the sheet coroutines that answer from its fields, and the tests spin the event loop until the
// sheet's state or a row shows that an answer has landed. Checks on the starting state therefore
// come before the first spin. The port closures point back into SheetPorts, so it has to outlive
// the sheets built on it.
OAuthInfo infoOf(const char* json) { return OAuthInfo::fromJson(Json::parse(json)); }

// Ports that answer on the next turn of the event loop, as a server would.
struct SheetPorts {
    Reply<OAuthInfo> providers;
    Reply<WalletLoginConfig> config;
    bool walletLogin = false;
    bool wallet = true;
    // Counted as the request is made, ahead of the wait, so a request not yet answered shows too.
    int configAsked = 0;

    MoreLoginPorts make() {
        MoreLoginPorts p;
        p.providers = keepCaptures([this]() -> QCoro::Task<Reply<OAuthInfo>> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            co_return providers;
        });
        p.walletConfig = keepCaptures([this]() -> QCoro::Task<Reply<WalletLoginConfig>> {
            ++configAsked;
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            co_return config;
        });
        p.walletCapable = [] { return true; };
        // Two keys are known: wallet_login follows walletLogin and wallet follows the wallet flag.
        // Any other key reads as off.
        p.featureOn = [this](const QString& key) {
            return key == QLatin1String("wallet_login") ? walletLogin : key == QLatin1String("wallet") && wallet;
        };
        return p;
    }
};

TEST(MoreLoginSheetTest, OffersKnownProvidersTheServerAllowsInItsOrder) {
    const struct {
        const char* answer;
        QStringList offered;
    } cases[] = {
        {R"({"providers": ["google", "github"]})", {"google"}},
        {R"({"providers": ["google", "apple"], "web": ["apple"]})", {"apple"}},
        {R"({"providers": ["microsoft", "google"], "web": []})", {}},
        {R"({"providers": ["microsoft", "google"], "web": "all"})", {}},
        {R"({"providers": ["apple", "microsoft", "apple"], "native": ["apple"]})", {"apple", "microsoft"}},
        {R"({"providers": "google"})", {}},
        {R"([1, 2])", {}},
    };
    // Of google and github, github is dropped as unknown. A web list narrows the offer, so google
    // and apple with web apple leaves apple, while a web value that is empty or not a list leaves
    // nothing. A native list does not narrow it, and a repeated apple is offered once, at its
    // first place.
    for (const auto& c : cases) EXPECT_EQ(providersToOffer(infoOf(c.answer)), c.offered) << c.answer;
    EXPECT_EQ(oauthEffectiveMode(infoOf(R"({"providers": ["google"]})"), QStringLiteral("google")), OAuthMode::browser);
}

TEST(MoreLoginSheetTest, MovesToTheWalletsUntilTheUserPicksATab) {
    SheetPorts ports;
    ports.walletLogin = false;
    {
        // Wallet login off: no tabs and no configuration request.
        MoreLoginSheet sheet(ports.make(), {});
        EXPECT_FALSE(sheet.state().cryptoOn());
        EXPECT_EQ(sheet.findChild<QWidget*>(QStringLiteral("more_login_tabs")), nullptr);
        // Waiting for the providers' answer gives a configuration request time to be made, so the
        // zero below means there was none.
        ASSERT_TRUE(test::spinUntil([&] { return sheet.state().providers().get().has_value(); }));
        EXPECT_EQ(ports.configAsked, 0);
        EXPECT_NE(sheet.findChild<QWidget*>(QStringLiteral("login-more-soon")), nullptr);
    }
    ports.walletLogin = true;
    ports.config.value = WalletLoginConfig::fromJson(Json{{"enable", true}, {"external", Json::object()}});
    ports.providers.value = infoOf(R"({"providers": ["google"]})");
    {
        MoreLoginSheet sheet(ports.make(), {});
        // Read before the event loop turns: the sheet opens on the providers and moves only when
        // the wallets' answer arrives.
        EXPECT_EQ(sheet.state().tab().get(), MoreLoginState::kProvidersTab);
        ASSERT_TRUE(test::spinUntil([&] { return sheet.state().crypto().get().has_value(); }));
        EXPECT_EQ(sheet.state().tab().get(), MoreLoginState::kCryptoTab);
        EXPECT_EQ(*sheet.state().crypto().get(), (CryptoEntries{true, true}));
    }
    {
        MoreLoginSheet sheet(ports.make(), {});
        // The sheet is already on this tab, yet choosing it counts as the user's pick, and the
        // wallets' answer no longer moves it.
        sheet.state().selectTab(MoreLoginState::kProvidersTab);
        ASSERT_TRUE(test::spinUntil([&] { return sheet.state().crypto().get().has_value(); }));
        EXPECT_EQ(sheet.state().tab().get(), MoreLoginState::kProvidersTab);
    }
    // External settings are still present, but enable false turns off both entries, which leaves
    // no reason to switch tabs.
    ports.config.value = WalletLoginConfig::fromJson(Json{{"enable", false}, {"external", Json::object()}});
    {
        MoreLoginSheet sheet(ports.make(), {});
        ASSERT_TRUE(test::spinUntil([&] { return sheet.state().crypto().get().has_value(); }));
        EXPECT_FALSE(sheet.state().crypto().get()->any());
        EXPECT_EQ(sheet.state().tab().get(), MoreLoginState::kProvidersTab);
    }
}

TEST(MoreLoginSheetTest, RowsAnswerTheirChoiceAndNarrowRowsShowTheName) {
    SheetPorts ports;
    ports.walletLogin = true;
    ports.providers.value = infoOf(R"({"providers": ["google", "apple"]})");
    // Without external settings the local wallet row appears and the external one does not.
    ports.config.value = WalletLoginConfig::fromJson(Json{{"enable", true}});
    QStringList answers, primed;
    MoreLoginPorts withPrime = ports.make();
    withPrime.prime = [&](const QString& provider) { primed << provider; };
    MoreLoginSheet sheet(withPrime, [&](const QString& a) { answers << a; });
    sheet.resize(600, 400);
    sheet.show();
    // Providers and wallet configuration answer separately, so each row is waited for. findChild
    // ignores visibility, so a row on the tab not showing is found and can be clicked.
    ASSERT_TRUE(test::spinUntil([&] { return sheet.findChild<QAbstractButton*>(QStringLiteral("oauth-apple")) != nullptr; }));
    ASSERT_TRUE(test::spinUntil([&] { return sheet.findChild<QPushButton*>(QStringLiteral("wallet-login-local")); }));
    sheet.findChild<QAbstractButton*>(QStringLiteral("oauth-apple"))->click();
    sheet.findChild<QPushButton*>(QStringLiteral("wallet-login-local"))->click();
    EXPECT_EQ(answers, (QStringList{"apple", "walletlogin:local"}));
    EXPECT_EQ(primed, QStringList{"apple"});  // a picked provider's receiver opens at once
    EXPECT_EQ(sheet.findChild<QPushButton*>(QStringLiteral("wallet-login-external")), nullptr);

    auto* title = sheet.findChild<QLabel*>(QStringLiteral("oauth-title-google"));
    ASSERT_NE(title, nullptr);
    QString sentence = zk::tr(QStringLiteral("login_with"));
    sentence.replace(QLatin1String("@name"), QLatin1String("Google"));
    EXPECT_EQ(title->text(), sentence);
    EXPECT_FALSE(MoreLoginSheet::nameOnly(&sheet, 600));
    EXPECT_TRUE(MoreLoginSheet::nameOnly(&sheet, 200));
    // Events are processed after the resize so that the rows have taken the new width before their
    // text is read.
    sheet.resize(200, 400);
    QCoreApplication::processEvents();
    EXPECT_TRUE(title->text().startsWith(QLatin1Char('G'))) << title->text().toStdString();
    EXPECT_NE(title->text(), sentence);
    // The narrow title no longer says the whole sentence, so the accessible name has to keep it
    // for screen readers.
    EXPECT_EQ(sheet.findChild<QAbstractButton*>(QStringLiteral("oauth-google"))->accessibleName(), sentence);
}

TEST(MoreLoginSheetTest, BadgesDrawTheLogoOrTheInitial) {
    for (const char* known : {"google", "apple", "microsoft"}) {
        AppOAuthIcon icon(QString::fromLatin1(known));
        EXPECT_TRUE(icon.showsLogo()) << known;
        EXPECT_EQ(icon.objectName(), QStringLiteral("oauth_icon_") + QLatin1String(known));
        EXPECT_EQ(icon.size(), QSize(40, 40));
    }
    AppOAuthIcon other(QStringLiteral("github"));
    EXPECT_FALSE(other.showsLogo());
    auto* initial = other.findChild<QLabel*>(QStringLiteral("oauth_icon_initial"));
    ASSERT_NE(initial, nullptr);
    EXPECT_EQ(initial->text(), QStringLiteral("G"));
    EXPECT_EQ(AppOAuthIcon::assetOf(QStringLiteral("github")), std::nullopt);
    EXPECT_EQ(AppOAuthIcon::assetOf(QStringLiteral("apple")), QStringLiteral(":/assets/oauth/apple.svg"));
    // A blank name falls back to a question mark, and leading spaces are skipped before the letter
    // is raised to upper case. The last case is one visible letter made of two code points: taking
    // a single QChar would lose the accent.
    EXPECT_EQ(AppOAuthIcon::initial(QStringLiteral("  ")), QStringLiteral("?"));
    EXPECT_EQ(AppOAuthIcon::initial(QStringLiteral(" éclair")), QStringLiteral("É"));
    EXPECT_EQ(AppOAuthIcon::initial(QStringLiteral("e\u0301t")), QStringLiteral("E\u0301"));
}

}  // namespace
}  // namespace zk
