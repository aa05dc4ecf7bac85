// The funds page over held replies: statement windows from the server's today
// or the device's date, a tab switch mid-load showing only the new tab, the
// truncated notice across "more", a reload dropping an older walk, downloads
// opened once however often pressed, the export sheet's outcome; and what the
// asset, statement and receipt rows show.
#include "features/shop/fund/shop_mfund_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/waker.h"
#include "models/shop/common/shop_query.h"
#include "support/test_util.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_mfund_controller_test {

// A period is a letter and a date, "D2024-04-20" for a day or "M2024-04" for a month. Amounts are
// strings, and those not set here keep their defaults.
ShopFundStatement line(const char* period, const char* paid = "100") {
    ShopFundStatement s;
    s.period = QString::fromLatin1(period);
    s.asset = QStringLiteral("MYR");
    s.method = 1;
    s.paid = QString::fromLatin1(paid);
    return s;
}

ShopFundStatements reply(QList<ShopFundStatement> items, bool hasMore, bool truncated = false) {
    ShopFundStatements r;
    r.items = std::move(items);
    r.hasMore = hasMore;
    r.truncated = truncated;
    return r;
}

// One held statements request.
struct Call {
    // The window asked for, in the same period form as the statement lines.
    QString from, to;
    bool monthly = false;
    std::shared_ptr<Waker> gate = std::make_shared<Waker>();
    ShopFundStatements answer;
};

class ShopMFundControllerTest : public ::testing::Test {
protected:
    // Builds a controller on fakes that read and write this fixture's fields, starts it and lets
    // the first load run. Tests steer it by changing the fields before or after the call. A second
    // controller opened in the same test shares the same counters and lists.
    std::unique_ptr<ShopMFundController> open(bool owner = true) {
        ShopMFundDeps d;
        // Answers without waiting, so a load gets past the summary within one settle() and the
        // statements request is the first one held.
        d.summary = [this](QString) -> QCoro::Task<ShopFundSummary> {
            ++summaries;
            // Holding the failure as an exception pointer lets a test choose its type, as the
            // controller treats ShopFeatureOffError differently from ShopFundFailure.
            if (summaryFailure) std::rethrow_exception(summaryFailure);
            co_return std::as_const(summary);
        };
        // The body reads stmtsThrow through the captured this after waiting, so the captures have
        // to live as long as the coroutine. keepCaptures is used for the fakes that wait, and not
        // for those that run straight through.
        d.statements = keepCaptures([this](QString, QString from, bool monthly, QString to) -> QCoro::Task<ShopFundStatements> {
            auto call = std::make_shared<Call>();
            call->from = from;
            call->to = to;
            call->monthly = monthly;
            calls.append(call);
            co_await call->gate->next();
            // Checked after the gate, so whether a request fails is settled when it is released
            // and not when it is made. The message is empty, which brings out the general text.
            if (stmtsThrow) throw ShopFundFailure(QStringLiteral("shop.bad_request"), QString());
            co_return std::as_const(call->answer);
        });
        d.exports = [this](QString) -> QCoro::Task<QList<ShopFundExport>> {
            ++exportLoads;
            co_return std::as_const(jobs);
        };
        // All link requests wait on the one urlGate, unlike statements requests, which have a gate
        // each. The id is noted before waiting, so urlAsked counts requests even while they are
        // held.
        d.exportUrl = keepCaptures([this](QString, QString id) -> QCoro::Task<QString> {
            urlAsked << id;
            co_await urlGate->next();
            if (urlFails) throw ShopFundFailure(QStringLiteral("shop.not_found"), QString());
            co_return QStringLiteral("https://files.example.test/") + id;
        });
        d.openUrl = [this](QString url) -> QCoro::Task<bool> {
            opened << url;
            co_return std::as_const(browserOpens);
        };
        // Stands in for the sheet: keeps the arguments it was opened with and reports at once
        // whether an export was started.
        d.exportSheet = [this](ShopMFundExportArgs args) -> QCoro::Task<bool> {
            sheetArgs = args;
            co_return std::as_const(sheetStarts);
        };
        d.toast = [this](const QString& text, MessageType type) { toasts << std::make_pair(text, type); };
        d.nowMs = [this] { return deviceNow; };
        auto c = std::make_unique<ShopMFundController>(std::move(d), QStringLiteral("1001"), owner);
        c->start();
        settle();
        return c;
    }
    void settle() {
        for (int k = 0; k < 4; ++k) QCoreApplication::processEvents();
    }
    // An ASSERT here leaves only this helper, not the test that called it. Callers therefore wrap
    // it in ASSERT_NO_FATAL_FAILURE, so that a request never made stops the test too.
    void answer(int i, ShopFundStatements r) {
        ASSERT_LT(i, calls.size());
        calls[i]->answer = std::move(r);
        calls[i]->gate->notify();
        settle();
    }

    // The fakes reach these fields through this. The controllers are locals of the test bodies and
    // are gone before the fixture is.
    ShopFundSummary summary;
    std::exception_ptr summaryFailure;
    int summaries = 0;
    // Shared, so a test may clear the list while an earlier request is still waiting: the
    // coroutine holds its own pointer.
    QList<std::shared_ptr<Call>> calls;
    bool stmtsThrow = false;
    QList<ShopFundExport> jobs;
    int exportLoads = 0;
    QStringList urlAsked, opened;
    std::shared_ptr<Waker> urlGate = std::make_shared<Waker>();
    bool urlFails = false;
    bool browserOpens = true;
    bool sheetStarts = true;
    std::optional<ShopMFundExportArgs> sheetArgs;
    QList<std::pair<QString, MessageType>> toasts;
    // Noon in local time, so the device's date is 20 May 2024 whatever zone the test runs in.
    qint64 deviceNow = QDateTime(QDate(2024, 5, 20), QTime(12, 0)).toMSecsSinceEpoch();
};

TEST_F(ShopMFundControllerTest, StatementsEndAtTheServersTodayElseAtTheDevicesDate) {
    auto c = open();
    ASSERT_EQ(calls.size(), 1);
    // The summary has no today yet, so the window ends on the date taken from deviceNow.
    EXPECT_EQ(calls[0]->to, "D2024-05-20");
    EXPECT_EQ(exportLoads, 1);
    summary.today = QDate(2024, 3, 15);
    calls.clear();
    c->reload();
    settle();
    ASSERT_EQ(calls.size(), 1);
    // The window starts 30 days before its end: 15 days back from 15 March is 29 February, and 15
    // more is 14 February.
    EXPECT_EQ(calls[0]->from, "D2024-02-14");
    EXPECT_EQ(calls[0]->to, "D2024-03-15");
}

TEST_F(ShopMFundControllerTest, ATabSwitchMidLoadShowsOnlyTheNewTab) {
    summary.today = QDate(2024, 4, 20);
    auto c = open();
    ASSERT_EQ(calls.size(), 1);
    // Tab 1 lists months. The day request from opening the page is still held and is not waited
    // for.
    c->setTab(1);
    settle();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(calls[1]->monthly);
    EXPECT_EQ(calls[1]->to, "M2024-04");
    ASSERT_NO_FATAL_FAILURE(answer(1, reply({line("M2024-04")}, false)));
    // The older reply comes last and says there is more. Had it been taken, the day line would
    // show and nextAnchor would be set, so both are checked below.
    ASSERT_NO_FATAL_FAILURE(answer(0, reply({line("D2024-04-20")}, true)));
    const ShopMFundState& s = c->state().get();
    ASSERT_EQ(s.statements.size(), 1);
    EXPECT_EQ(s.statements[0].period, "M2024-04");
    EXPECT_FALSE(s.nextAnchor);
    EXPECT_FALSE(s.stmtsLoading);
    // Choosing the present tab asks nothing.
    c->setTab(1);
    settle();
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(ShopMFundControllerTest, TheTruncatedNoticeStaysOverMoreAndGoesWithATabChange) {
    summary.today = QDate(2024, 4, 20);
    auto c = open();
    // Two lines of the same day, so the count after the next page is of lines and not of days.
    ASSERT_NO_FATAL_FAILURE(answer(0, reply({line("D2024-04-20"), line("D2024-04-20")}, true, true)));
    ASSERT_TRUE(c->state().get().truncated);
    // The next window ends the day before the 20 April lines, so that day is not fetched twice.
    EXPECT_EQ(c->state().get().nextAnchor, QDate(2024, 4, 19));
    c->more();
    settle();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1]->to, "D2024-04-19");
    ASSERT_NO_FATAL_FAILURE(answer(1, reply({line("D2024-04-19")}, false)));
    // The second reply was not truncated, yet the flag stays, because the lines of the first are
    // still on show.
    EXPECT_TRUE(c->state().get().truncated);
    // The two lines from the first reply and one from the second; hasMore being false then ends
    // the walk with no anchor.
    EXPECT_EQ(c->state().get().statements.size(), 3);
    EXPECT_FALSE(c->state().get().nextAnchor);
    c->setTab(1);
    settle();
    // The new tab's request is still held here, so the flag and the old lines go at the switch
    // itself and not when the reply comes.
    EXPECT_FALSE(c->state().get().truncated);
    EXPECT_TRUE(c->state().get().statements.isEmpty());
}

TEST_F(ShopMFundControllerTest, AReloadDropsTheWalkOfTheEarlierLoad) {
    auto c = open();
    c->reload();
    settle();
    ASSERT_EQ(calls.size(), 2);
    // The first load's reply arrives after the reload. The list stays empty because the reload's
    // own request has not answered yet.
    ASSERT_NO_FATAL_FAILURE(answer(0, reply({line("D2024-05-01", "111")}, false)));
    EXPECT_TRUE(c->state().get().statements.isEmpty());
    ASSERT_NO_FATAL_FAILURE(answer(1, reply({line("D2024-05-02", "222")}, false)));
    ASSERT_EQ(c->state().get().statements.size(), 1);
    // The differing paid amounts tell which of the two loads the line came from.
    EXPECT_EQ(c->state().get().statements[0].paid, "222");
}

TEST_F(ShopMFundControllerTest, FailuresShowTheServersMessageAndAStatementsFailureOnlyInItsSection) {
    summaryFailure = std::make_exception_ptr(ShopFundFailure(QStringLiteral("shop.forbidden"), QStringLiteral("Finance staff only")));
    auto c = open();
    EXPECT_EQ(c->state().get().error, QStringLiteral("Finance staff only"));
    EXPECT_FALSE(c->state().get().summary);
    // With no summary there is no statements request, as the statements are asked for only after
    // it has come.
    EXPECT_TRUE(calls.isEmpty());
    summaryFailure = std::make_exception_ptr(ShopFundFailure(QStringLiteral("x"), QString()));
    c->reload();
    settle();
    EXPECT_EQ(c->state().get().error, zk::tr(QStringLiteral("msg_load_failed")));
    summaryFailure = nullptr;
    stmtsThrow = true;
    c->reload();
    settle();
    ASSERT_EQ(calls.size(), 1);
    // Opens the gate without setting an answer: stmtsThrow is on, so the fake throws before it
    // would read one.
    calls[0]->gate->notify();
    settle();
    // The summary stays and the page's own error, left by the last reload, is cleared. The
    // statements failure has its own field.
    EXPECT_TRUE(c->state().get().summary);
    EXPECT_FALSE(c->state().get().error);
    EXPECT_EQ(c->state().get().stmtsError, zk::tr(QStringLiteral("msg_load_failed")));
    EXPECT_FALSE(c->state().get().stmtsLoading);
    // The feature being off is told by the exception's type and sets its own flag.
    summaryFailure = std::make_exception_ptr(ShopFeatureOffError());
    c->reload();
    settle();
    EXPECT_TRUE(c->state().get().featureOff);
}

TEST_F(ShopMFundControllerTest, TwoQuickPressesOpenTheLinkOnceAndAFailureSaysSo) {
    auto c = open();
    c->download(QStringLiteral("900"));
    // The id is already among those opening, so this press asks for no second link.
    c->download(QStringLiteral("900"));
    settle();
    EXPECT_TRUE(c->state().get().opening.contains(QStringLiteral("900")));
    urlGate->notify();
    settle();
    EXPECT_EQ(urlAsked, QStringList{"900"});
    EXPECT_EQ(opened, QStringList{"https://files.example.test/900"});
    // The id leaves the set once the link has been opened, which lets the same file be downloaded
    // again later.
    EXPECT_FALSE(c->state().get().opening.contains(QStringLiteral("900")));
    EXPECT_TRUE(toasts.isEmpty());
    // The first pass fails to get the link. The second gets it but the browser does not open. Both
    // end in the same toast.
    for (const bool linkFails : {true, false}) {
        urlFails = linkFails;
        browserOpens = linkFails;
        // The same id in both passes: were it still marked as opening after the first failure, the
        // second press would be ignored and no toast would come.
        c->download(QStringLiteral("901"));
        urlGate->notify();
        settle();
        ASSERT_FALSE(toasts.isEmpty());
        EXPECT_EQ(toasts.last(), std::make_pair(zk::tr(QStringLiteral("shopm_fund_open_failed")), MessageType::fail));
        toasts.clear();
    }
}

TEST_F(ShopMFundControllerTest, AStartedExportToastsAndReloadsTheListAClosedSheetNeither) {
    summary.today = QDate(2024, 3, 1);
    summary.tz = QStringLiteral("Asia/Kuala_Lumpur");
    auto c = open();
    EXPECT_EQ(exportLoads, 1);
    // The sheet reports that nothing was started, as when it is closed without a choice.
    sheetStarts = false;
    c->askExport();
    settle();
    ASSERT_TRUE(sheetArgs);
    // The sheet gets the server's day and time zone from the loaded summary, so its ranges end on
    // the same day as the page's.
    EXPECT_EQ(sheetArgs->today, QDate(2024, 3, 1));
    EXPECT_EQ(sheetArgs->tz, "Asia/Kuala_Lumpur");
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(exportLoads, 1);
    sheetStarts = true;
    c->askExport();
    settle();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0], std::make_pair(zk::tr(QStringLiteral("shopm_fund_export_started")), MessageType::success));
    // One load on opening the page and one after the started export; the closed sheet added none.
    EXPECT_EQ(exportLoads, 2);
    // Anyone else has no export to ask for.
    sheetArgs.reset();
    auto staff = open(false);
    staff->askExport();
    settle();
    // sheetArgs was emptied just before, so a value here could only have come from the controller
    // opened without owner rights.
    EXPECT_FALSE(sheetArgs);
}

TEST_F(ShopMFundControllerTest, AssetRowsShowTheDebtAlwaysAndTheirCurrencyInItsScale) {
    ShopFundAsset myr{QStringLiteral("MYR"), "12345", "500", "900000", "0", "0", "0"};
    QList<ShopMFundRow> rows = ShopMFundController::assetRows(myr);
    QStringList names;
    for (const ShopMFundRow& r : rows) names << r.name;
    // In-flight and overdue amounts of zero get no row, while the debt keeps its row at zero
    // without the danger mark.
    EXPECT_EQ(names, (QStringList{"escrow", "reserve", "settled", "debt"}));
    EXPECT_FALSE(rows.last().danger);
    ASSERT_TRUE(rows[0].amount);
    EXPECT_EQ(rows[0].amount->fiat, "MYR");
    EXPECT_EQ(rows[0].amount->decimals, 2);
    myr.inFlight = "7";
    myr.outstanding = "40";
    myr.overdue = "10";
    rows = ShopMFundController::assetRows(myr);
    names.clear();
    for (const ShopMFundRow& r : rows) names << r.name;
    // Both optional rows take their place in the order once they are not zero, which moves the
    // debt from index 3 to 4.
    EXPECT_EQ(names, (QStringList{"escrow", "reserve", "settled", "inflight", "debt", "overdue"}));
    EXPECT_TRUE(rows[4].danger);
    EXPECT_TRUE(rows[5].danger);
    const ShopFundAsset eth{QStringLiteral("1:0"), "5", "0", "0", "0", "0", "0"};
    // "1:0" is an asset id and not a currency code, so the row has no fiat amount to format.
    EXPECT_FALSE(ShopMFundController::assetRows(eth)[0].amount);
}

TEST_F(ShopMFundControllerTest, AnAssetBlockIsNamedByItsCodeOrItsCoinsSymbol) {
    // A local summary that hides the fixture's member of the same name; assetTitle works from its
    // arguments alone.
    ShopFundSummary summary;
    QList<ShopFundStatement> lines;
    EXPECT_EQ(ShopMFundController::assetTitle("MYR", summary, lines), "MYR");
    // Nothing here names the coin yet, so its id serves as the title.
    EXPECT_EQ(ShopMFundController::assetTitle("1:0", summary, lines), "1:0");
    ShopFundStatement other = line("D2024-03-15");
    other.asset = "56:0";
    other.symbol = "BNB";
    ShopFundStatement eth = line("D2024-03-15");
    eth.asset = "1:0";
    eth.symbol = "ETH";
    // The line for another coin comes first, so the title has to be found by matching the asset
    // and not by taking the first symbol.
    lines = {other, eth};
    EXPECT_EQ(ShopMFundController::assetTitle("1:0", summary, lines), "ETH");
    summary.offPlatform = {ShopFundOffplat{3, QStringLiteral("1:0"), "1", "0", QStringLiteral("WETH"), 18}};
    // With no statement lines to look in, the symbol comes from the off-platform entry with the
    // same asset.
    EXPECT_EQ(ShopMFundController::assetTitle("1:0", summary, {}), "WETH");
}

TEST_F(ShopMFundControllerTest, StatementRowsShowOnlyWhatIsNotZero) {
    ShopFundStatement s = line("D2024-03-15");
    s.refunded = "0";
    s.fee = "-5";
    s.adjusted = "-3";
    s.reserveOut = "-0";
    QStringList names;
    for (const ShopMFundRow& r : ShopMFundController::stmtRows(s)) names << r.name;
    EXPECT_EQ(names, (QStringList{"fee", "reserve_out"}));
    s.adjusted = "3";
    s.subsidy = "1";
    names.clear();
    for (const ShopMFundRow& r : ShopMFundController::stmtRows(s)) names << r.name;
    // Rows come in a fixed order, not the order in which the fields were set: the subsidy goes
    // between the fee and the adjustment.
    EXPECT_EQ(names, (QStringList{"fee", "subsidy", "adjusted", "reserve_out"}));
    // Methods outside the known range, above it or at 0, share one key, so an unfamiliar number
    // still gets a label.
    EXPECT_EQ(ShopMFundController::methodKey(9), "shoppay_kind_unknown");
    EXPECT_EQ(ShopMFundController::methodKey(0), "shoppay_kind_unknown");
    ShopFundOffplat crypto{3, QStringLiteral("1:0"), "1", "0", QStringLiteral("ETH"), -1};
    // Decimals of -1 give no unit even though the symbol is known, as the amount could not be
    // scaled.
    EXPECT_FALSE(ShopMFundController::offplatUnit(crypto));
    crypto.decimals = 18;
    EXPECT_EQ(ShopMFundController::offplatUnit(crypto)->symbol, "ETH");
}

}  // namespace zk::shop_mfund_controller_test
