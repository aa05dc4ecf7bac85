// The shared panels of the wallet pages: the busy indicator shows only after
// 200 ms, the done panel shows the restore hint and the registration summary
// (a warning unless registered) or the caller's own children instead.
#include "features/wallet/setup/ui/wallet_setup_parts.h"

#include "support/manual_time.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace wallet_setup_parts_test {

// Both panels are built without a window and inspected through their children's object names. The
// busy panel takes its one-shot timer from ManualTime, so its delay passes only when the test
// advances the clock. The done panel gets new arguments for each table row, and its button is
// clicked to see the callback run once.
TEST(WalletSetupPartsTest, BusyShowsOnlyAfterTwoHundredMilliseconds) {
    test::ManualTime time;
    {
        WalletBusy busy(QStringLiteral("wait"), time.source().oneShot);
        time.advance(WalletBusy::kShowAfterMs - 1);
        EXPECT_FALSE(busy.shown());
    }
    EXPECT_EQ(time.live(), 0) << "a busy panel removed in time leaves no timer behind";
    // The first panel stopped at 199 ms, so these 10 ms pass its 200 ms mark and would fire a
    // timer it had left behind.
    time.advance(10);
    WalletBusy busy(QStringLiteral("wait"), time.source().oneShot);
    // The second panel counts its delay from its own construction, so the full time has to pass
    // again.
    time.advance(WalletBusy::kShowAfterMs);
    EXPECT_TRUE(busy.shown());
    auto* text = busy.findChild<QLabel*>(QStringLiteral("wallet_busy_text"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("wait"));
}

TEST(WalletSetupPartsTest, DonePanelShowsTheHintAndTheSummaryOrTheChildren) {
    const struct {
        const char* name;
        std::optional<QString> summary;
        bool registered;
        bool children;
        bool hint;
        std::optional<bool> summaryRegistered;  // none: no summary line
    } cases[] = {
        {"unregistered summary", QStringLiteral("later"), false, false, true, false},
        {"registered summary", QStringLiteral("ok"), true, false, true, true},
        {"no summary", std::nullopt, false, false, true, std::nullopt},
        {"children instead", QStringLiteral("ok"), true, true, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int done = 0;
        WalletDonePanelArgs args;
        args.title = QStringLiteral("Done");
        args.summary = c.summary;
        args.registered = c.registered;
        // Children replace the hint and the summary together, which is why the last row passes the
        // summary "ok" and still expects no summary line.
        if (c.children) args.children << new QLabel(QStringLiteral("own"));
        args.actions << new QPushButton(QStringLiteral("extra"));
        args.onDone = [&] { ++done; };
        args.doneKey = QStringLiteral("my_done");
        // args is moved from here, so the checks below read the table row instead.
        WalletDonePanel panel(std::move(args));
        EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("wallet_restore_hint")) != nullptr, c.hint);
        QWidget* summary = panel.findChild<QWidget*>(QStringLiteral("wallet_register_summary"));
        EXPECT_EQ(summary != nullptr, c.summaryRegistered.has_value());
        if (summary && c.summaryRegistered) {
            // An unset property reads as false, so the row that expects true is the one that shows
            // the property is written.
            EXPECT_EQ(summary->property("registered").toBool(), *c.summaryRegistered);
        }
        // The button is found by the doneKey given above, so that key has to become its object
        // name.
        auto* button = panel.findChild<QPushButton*>(QStringLiteral("my_done"));
        ASSERT_TRUE(button);
        button->click();
        EXPECT_EQ(done, 1);
    }
}

}  // namespace wallet_setup_parts_test
}  // namespace zk
