// The wallet password prompt and its sheet: the typed text leaves the field
// before the check, a wrong password keeps the sheet open with its error, an
// accepted one closes it with true, and idle time closes it with false.
#include "features/wallet/setup/ui/wallet_password_prompt.h"

#include "core/registry.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/password_widget.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Drives the password sheet through its real widgets in a shown window, with a manual clock and a
// check that records each password it receives. A test starts the sheet, spins until the prompt
// can be found, types and clicks, and finally awaits the sheet's answer.
class WalletPasswordPromptTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(480, 800);
        host = new OverlayHost(window.get());
        window->show();
    }
    WalletPasswordPromptArgs args() {
        WalletPasswordPromptArgs a;
        a.title = QStringLiteral("Unlock");
        a.time = time.source();
        a.onSubmit = [this](QString password) { return check(std::move(password)); };
        return a;
    }
    QCoro::Task<std::optional<QString>> check(QString password) {
        seen << password;
        // No value means accepted; a text is the error to show.
        if (password == QLatin1String("right")) co_return std::nullopt;
        co_return QStringLiteral("wrong password");
    }
    // Null until the sheet has been built, so tests wait for it before they type or click.
    WalletPasswordPrompt* prompt() const { return window->findChild<WalletPasswordPrompt*>(); }
    void type(const QString& text) const { prompt()->text().setText(text); }

    test::ManualTime time;
    std::unique_ptr<QWidget> window;
    OverlayHost* host = nullptr;
    QStringList seen;
};

TEST_F(WalletPasswordPromptTest, AWrongPasswordKeepsTheSheetOpenAndTheRightOneClosesItWithTrue) {
    // The task is kept rather than awaited here, because it finishes only when the sheet closes.
    auto showing = showWalletPasswordSheet(args(), host);
    ASSERT_TRUE(test::spinUntil([&] { return prompt() != nullptr; }));
    prompt()->button()->click();
    EXPECT_TRUE(seen.isEmpty()) << "an empty field checks nothing";

    type(QStringLiteral("wrong"));
    prompt()->button()->click();
    // The check is a coroutine, so its error may arrive after the click has returned.
    ASSERT_TRUE(test::spinUntil([&] { return !prompt()->error().isEmpty(); }));
    EXPECT_EQ(seen, QStringList{QStringLiteral("wrong")});
    EXPECT_TRUE(prompt()->text().value().isEmpty()) << "the text leaves the field before the check";
    EXPECT_EQ(prompt()->field()->field()->findChild<QLabel*>() != nullptr, true);
    EXPECT_TRUE(window->findChild<AppFormSheet*>()) << "the sheet stays open";

    type(QStringLiteral("right"));
    prompt()->button()->click();
    EXPECT_TRUE(test::await(std::move(showing)));
}

TEST_F(WalletPasswordPromptTest, TwoIdleMinutesCloseTheSheetWithFalse) {
    auto showing = showWalletPasswordSheet(args(), host);
    ASSERT_TRUE(test::spinUntil([&] { return prompt() != nullptr; }));
    type(QStringLiteral("half typed"));
    // Moves the manual clock by the whole idle limit at once, so the test does not wait in real
    // time.
    time.advance(WalletUnlockGuard::kIdleMs);
    EXPECT_FALSE(test::await(std::move(showing)));
    // The half-typed text is dropped on closing, not submitted.
    EXPECT_TRUE(seen.isEmpty());
}

}  // namespace
}  // namespace zk
