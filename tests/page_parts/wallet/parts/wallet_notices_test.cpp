// The wallet's notice box and its software-vault warnings: a selectable body
// in place of the text, an action without a callback disabled, the spinner
// while busy, and nothing at all for a hardware vault.
#include "core/translator.h"
#include "page_parts/wallet/parts/ui/wallet_notices.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_notice.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace {

// Builds notices, warnings and marks from plain arguments and inspects the widget trees by object
// name and label text, without showing them. The first test carries one argument struct through
// three builds, adding a callback and then the busy flag. The other two run the vault warnings and
// the token marks through combinations of inputs. The builders hand back widgets that the tests
// then own.
TEST(WalletNoticesTest, TheNoticeShowsOneBodyAndAnActionOnlyWhenItCanAct) {
    WalletNoticeArgs args;
    args.text = QStringLiteral("plain");
    args.selectableText = QStringLiteral("1.25 ETH");
    args.actionLabel = QStringLiteral("Check");
    args.actionKey = QStringLiteral("act");
    args.key = QStringLiteral("n");
    std::unique_ptr<AppNotice> notice(walletNotice(args));
    QStringList texts;
    for (QLabel* l : notice->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("1.25 ETH")));
    EXPECT_FALSE(texts.contains(QStringLiteral("plain"))) << "the selectable text replaces the text";
    // The body's object name is the notice key plus "_text", so key "n" gives "n_text".
    auto* body = notice->findChild<QLabel*>(QStringLiteral("n_text"));
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->textInteractionFlags() & Qt::TextSelectableByMouse);
    auto* action = notice->findChild<QPushButton*>(QStringLiteral("act"));
    ASSERT_TRUE(action);
    // The button is still built, only disabled, so its label stays readable when there is nothing
    // to run.
    EXPECT_FALSE(action->isEnabled()) << "no callback";

    // Declared before the notices that hold the callback, so the counter outlives each reference
    // to it.
    int ran = 0;
    args.onAction = [&] { ++ran; };
    std::unique_ptr<AppNotice> live(walletNotice(args));
    live->findChild<QPushButton*>(QStringLiteral("act"))->click();
    EXPECT_EQ(ran, 1);
    // The callback is still set here, so the missing button shows that busy takes precedence over
    // it.
    args.busy = true;
    std::unique_ptr<AppNotice> busy(walletNotice(args));
    EXPECT_FALSE(busy->findChild<QPushButton*>(QStringLiteral("act"))) << "the spinner instead";
}

TEST(WalletNoticesTest, SoftVaultWarningsFollowWhatTheVaultReports) {
    // Takes ownership of the box and copies the names out before it is deleted. The result is a
    // list, so the comparisons below check the order of the notices too.
    const auto keysOf = [](QWidget* box) {
        std::unique_ptr<QWidget> owned(box);
        QStringList out;
        for (AppNotice* n : box->findChildren<AppNotice*>()) out << n->objectName();
        return out;
    };
    // The same last two values give three notices for a software vault below, so it is the first
    // argument that silences them.
    EXPECT_TRUE(keysOf(walletSoftNotices(true, false, true)).isEmpty()) << "a hardware vault warns of nothing";
    // An unset second value means not known and must not be read as false: it gives the same
    // single notice as true.
    EXPECT_EQ(keysOf(walletSoftNotices(false, std::nullopt, false)), QStringList{"wallet_soft_notice"});
    EXPECT_EQ(keysOf(walletSoftNotices(false, true, false)), QStringList{"wallet_soft_notice"});
    EXPECT_EQ(keysOf(walletSoftNotices(false, false, true)),
              (QStringList{"wallet_soft_notice", "wallet_persist_warn", "wallet_keyring_missing"}));
    EXPECT_TRUE(keysOf(walletSoftScreenWarn(false)).isEmpty());
    EXPECT_EQ(keysOf(walletSoftScreenWarn(true)), QStringList{"wallet_soft_screen_warn"});
    std::unique_ptr<AppBadge> mark(walletTestnetMark(QStringLiteral("m")));
    EXPECT_EQ(mark->objectName(), QStringLiteral("m"));
    EXPECT_EQ(mark->tone(), BadgeTone::warn);
}

TEST(WalletNoticesTest, TokenMarksFollowTheBridgeAndTheReviewAndStaySmallerThanABadge) {
    struct Case {
        const char* bridge;
        int user;
        QStringList labels;
    };
    // Expected labels go through the same translation as the badges, so the test does not depend
    // on the wording.
    const QString bridged = zk::tr(QStringLiteral("wallet_bridge_other"));
    const QString unreviewed = zk::tr(QStringLiteral("wallet_token_unreviewed"));
    // User values 0 and 1 add no mark and 2 adds the unreviewed one. A bridge without a label of
    // its own falls back to the general label, and the bridge mark stands before the review mark.
    const Case cases[] = {
        {"", 0, {}},
        {"", 1, {}},
        {"binance", 0, {zk::tr(QStringLiteral("wallet_bridge_binance"))}},
        {"BitGo", 1, {bridged}},
        {"", 2, {unreviewed}},
        {"usdt0", 2, {zk::tr(QStringLiteral("wallet_bridge_usdt0")), unreviewed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bridge);
        WalletToken token;
        token.symbol = QStringLiteral("USDT");
        token.bridge = QString::fromLatin1(c.bridge);
        token.user = c.user;
        const QList<QWidget*> marks =
            walletBridgeMarks(token, QStringLiteral("b")) + walletUnreviewedMarks(token, QStringLiteral("u"));
        QStringList labels;
        for (QWidget* m : marks) {
            auto* badge = qobject_cast<AppBadge*>(m);
            ASSERT_TRUE(badge);
            labels << badge->text();
            // Measured against a freshly built default badge instead of a number, so the rule
            // holds if the default size changes.
            EXPECT_LT(badge->labelPoints(), AppBadge(QStringLiteral("x")).labelPoints());
        }
        EXPECT_EQ(labels, c.labels);
        // Finding the badges below the title shows that the marks were placed in its tree, so they
        // are deleted with it. With no marks a title widget must still come back.
        auto title = std::unique_ptr<QWidget>(walletMarkedTitle(new QLabel(token.symbol), marks));
        EXPECT_EQ(title->findChildren<AppBadge*>().size(), c.labels.size());
    }
}

}  // namespace
}  // namespace zk
