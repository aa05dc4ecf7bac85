// The wallet's notice box and its software-vault warnings: a selectable body
// in place of the text, an action without a callback disabled, the spinner
// while busy, and nothing at all for a hardware vault.
#include "core/translator.h"
#include "page_parts/wallet/ui/wallet_notices.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_notice.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace {

// The same args are built three times, with one field changed before each later build, so each
// difference in the box comes from that field alone.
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
    auto* body = notice->findChild<QLabel*>(QStringLiteral("n_text"));
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->textInteractionFlags() & Qt::TextSelectableByMouse);
    auto* action = notice->findChild<QPushButton*>(QStringLiteral("act"));
    ASSERT_TRUE(action);
    EXPECT_FALSE(action->isEnabled()) << "no callback";

    int ran = 0;
    // click() does nothing on a disabled button, so a count of 1 also proves that setting the
    // callback enabled the action.
    args.onAction = [&] { ++ran; };
    std::unique_ptr<AppNotice> live(walletNotice(args));
    live->findChild<QPushButton*>(QStringLiteral("act"))->click();
    EXPECT_EQ(ran, 1);
    // onAction is still set here, so the missing button is due to busy and not to a missing
    // callback.
    args.busy = true;
    std::unique_ptr<AppNotice> busy(walletNotice(args));
    EXPECT_FALSE(busy->findChild<QPushButton*>(QStringLiteral("act"))) << "the spinner instead";
}

TEST(WalletNoticesTest, SoftVaultWarningsFollowWhatTheVaultReports) {
    // Takes ownership of the box and frees it on return, so the names are copied out first and the
    // box must not be used afterwards.
    const auto keysOf = [](QWidget* box) {
        std::unique_ptr<QWidget> owned(box);
        QStringList out;
        for (AppNotice* n : box->findChildren<AppNotice*>()) out << n->objectName();
        return out;
    };
    // The same last two arguments give three notices for a software vault below, so the first
    // argument alone silences them.
    EXPECT_TRUE(keysOf(walletSoftNotices(true, false, true)).isEmpty()) << "a hardware vault warns of nothing";
    // An unknown second value is treated like true: only an explicit false brings the extra
    // warnings.
    EXPECT_EQ(keysOf(walletSoftNotices(false, std::nullopt, false)), QStringList{"wallet_soft_notice"});
    EXPECT_EQ(keysOf(walletSoftNotices(false, true, false)), QStringList{"wallet_soft_notice"});
    // List equality compares order too, so moving a notice within the box fails here.
    EXPECT_EQ(keysOf(walletSoftNotices(false, false, true)),
              (QStringList{"wallet_soft_notice", "wallet_persist_warn", "wallet_keyring_missing"}));
    EXPECT_TRUE(keysOf(walletSoftScreenWarn(false)).isEmpty());
    EXPECT_EQ(keysOf(walletSoftScreenWarn(true)), QStringList{"wallet_soft_screen_warn"});
    std::unique_ptr<AppBadge> mark(walletTestnetMark(QStringLiteral("m")));
    EXPECT_EQ(mark->objectName(), QStringLiteral("m"));
    EXPECT_EQ(mark->tone(), BadgeTone::warn);
}

}  // namespace
}  // namespace zk
