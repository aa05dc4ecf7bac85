// The pay code page as drawn: the code with its ring and amount entries over
// the source bar, the fixed amount once its code arrived, and the chooser.
#include "features/money/balance/code/paycode_fixture.h"
#include "features/money/balance/code/ui/paycode_view.h"
#include "services/money/balance/ui/pay_method_sheet.h"
#include "widgets/ui/app_qr_image.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QLabel>
#include <QToolButton>

#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace paycode_view_test_detail {

// The shown row of that name (a page rebuilt leaves its old rows hidden until deleted).
void tapShown(QWidget& root, const QString& name) {
    AppRecordRow* row = nullptr;
    // Keeps the last visible match once it has a height, since a row not yet laid out has no point
    // to click. A failed wait returns from this helper only; the calling test goes on.
    ASSERT_TRUE(spinUntil([&] {
        for (AppRecordRow* r : root.findChildren<AppRecordRow*>(name))
            if (r->isVisible() && r->height() > 0) row = r;
        return row != nullptr;
    }));
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
}

PaycodeViewParts parts() {
    PaycodeViewParts p;
    p.sourceBar = [](const std::optional<PaySource>& source, bool hasChoices, std::function<void()> onTap) {
        PayMethodBarArgs bar;
        bar.source = source;
        // The bar's object names grow from this prefix; the test looks up "balance_paycode_method"
        // and "balance_paycode_method_name".
        bar.keyPrefix = QStringLiteral("balance_paycode_method");
        bar.hasChoices = hasChoices;
        bar.onTap = std::move(onTap);
        bar.framed = true;
        return static_cast<QWidget*>(new PayMethodBar(std::move(bar)));
    };
    return p;
}

}  // namespace paycode_view_test_detail

TEST(PaycodeViewTest, ShowsTheCodeRingAndAmountAndOpensTheChooser) {
    PaycodeFixture f;
    QWidget window;
    window.resize(420, 820);
    OverlayHost host(&window);
    auto c = f.make([&](PaycodeDeps& deps) {
        // Opens the real chooser on the test's overlay host, so it can be found and clicked inside
        // the same window.
        deps.pickSource = [&host](std::optional<PaySource> current, QList<PaySource> sources) {
            PayMethodSheetArgs args;
            args.current = std::move(current);
            args.sources = std::move(sources);
            args.cryptoOffKey = QStringLiteral("balance_pay_crypto_no_wallet");
            return PayMethodSheet::show(std::move(args), &host);
        };
    });
    auto* view = new PaycodeView(*c, paycode_view_test_detail::parts(), &window);
    view->resize(window.size());
    window.show();
    // The code is fetched asynchronously, so the picture is missing at first.
    ASSERT_TRUE(spinUntil([&] { return window.findChild<AppQrImage*>(QStringLiteral("balance_paycode_qr")); }));
    // The picture must carry the controller's current code, not merely some code.
    EXPECT_EQ(window.findChild<AppQrImage*>(QStringLiteral("balance_paycode_qr"))->data(), c->code().get()->content);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("balance_paycode_method_name"))->text(), QStringLiteral("MYR"));
    // 20 seconds gone and 40 shown means the count started at 60.
    f.time.advance(20'000);
    QString left;
    // Several labels can bear this name after a rebuild; only the visible one shows the current
    // count.
    for (QLabel* l : window.findChildren<QLabel*>(QStringLiteral("balance_paycode_left")))
        if (l->isVisible()) left = l->text();
    EXPECT_EQ(left, QStringLiteral("40"));
    window.grab().save(shotPath(QStringLiteral("pay_code")));
    // A fixed amount shows under its own code.
    ASSERT_TRUE(await(c->applyAmount(QStringLiteral("12.5"))));
    ASSERT_TRUE(spinUntil([&] {
        for (QWidget* w : window.findChildren<QWidget*>(QStringLiteral("balance_paycode_amount_shown")))
            if (w->isVisible()) return true;
        return false;
    }));
    EXPECT_FALSE(window.findChildren<QToolButton*>(QStringLiteral("balance_paycode_clear")).isEmpty());
    window.grab().save(shotPath(QStringLiteral("pay_code_amount")));
    // The bar opens the chooser; picking points issues a code for it.
    paycode_view_test_detail::tapShown(window, QStringLiteral("balance_paycode_method"));
    ASSERT_TRUE(spinUntil([&] { return window.findChild<QWidget*>(QStringLiteral("pay_method_sheet")); }));
    // Gives the sheet a turn of the event loop to be laid out before it is captured.
    QCoreApplication::processEvents();
    window.grab().save(shotPath(QStringLiteral("pay_method_sheet")));
    paycode_view_test_detail::tapShown(window, QStringLiteral("pay_method_balance:PTS"));
    // Both conditions are needed: the chosen id alone does not show that a code is there for the
    // new source.
    ASSERT_TRUE(spinUntil([&] { return c->chosenId().get() == QStringLiteral("balance:PTS") && c->code().get(); }));
    // The pick is also stored, not just applied to this page.
    EXPECT_EQ(f.savedSource, QStringLiteral("balance:PTS"));
    // The 12.5 set earlier belonged to the MYR code and is dropped with the change of source.
    EXPECT_FALSE(c->shownAmount().get().has_value());
}

}  // namespace zk::test
