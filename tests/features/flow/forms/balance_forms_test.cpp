// The balance editors over a fake asset list and configuration: what each
// collects (its exact data, keys in order), every error of one submit, and
// the asset choice's states.
#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/util/load_fail.h"
#include "features/flow/forms/ui/balance_form_parts.h"
#include "features/flow/forms/ui/balance_forms.h"
#include "features/flow/forms/ui/register_balance_forms.h"
#include "services/flow/engine/flow_registries.h"
#include "support/test_util.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <qcoro/qcorosignal.h>

#include <map>
#include <memory>

namespace zk {
namespace {

// The optional is dereferenced unchecked, so raw must be a map that fromMap accepts: a code that
// is not blank and whole decimals in range.
BalanceFlowAsset assetOf(const Json& raw) { return *BalanceFlowAsset::fromMap(raw); }

// Kind 2 is what the order form offers as points and the switch form leaves out. The ver of 1 in
// these lists differs from the 7 in the MYR detail below, so a test can tell which of the two a
// version was taken from.
const Json kPts{{"asset", "PTS"}, {"kind", 2}, {"decimals", 2}, {"symbol", ""}, {"state", 1}, {"ver", 1}};
const Json kMyr{{"asset", "MYR"}, {"kind", 1}, {"decimals", 2}, {"symbol", "RM"}, {"state", 1}, {"ver", 1}};
const Json kEth{{"asset", "ETH"}, {"kind", 1}, {"decimals", 18}, {"symbol", "Ξ"}, {"state", 1}, {"ver", 1}};

// A list and configurations served at once, or a refusal.
struct FakeAssets {
    std::optional<QList<BalanceFlowAsset>> list = QList<BalanceFlowAsset>{assetOf(kPts), assetOf(kMyr), assetOf(kEth)};
    bool refuse = false;
    QMap<QString, Json> details;
    int detailCalls = 0;

    // Both functions capture this, so the fake must outlive every form or widget built from its
    // deps; the tests declare it first. Neither body suspends, so the captured pointer is read
    // only while the call is still running.
    BalanceFormDeps deps() {
        BalanceFormDeps d;
        // The co_return makes this a coroutine, so the throw on refusal is kept in the task and
        // reaches the caller when it awaits. The list is passed as const, so it is copied out and
        // stays for the next load.
        d.assets = [this](bool) -> QCoro::Task<std::optional<QList<BalanceFlowAsset>>> {
            if (refuse) throw LoadFailError(Result::fromErrorCode(QStringLiteral("perm.denied"), QString()));
            co_return std::as_const(list);
        };
        d.detail = [this](QString code) -> QCoro::Task<std::optional<BalanceFlowAsset>> {
            // Counted before the lookup, so a request that ends in nullopt counts too; the retry
            // test depends on that.
            ++detailCalls;
            if (!details.contains(code)) co_return std::nullopt;
            co_return BalanceFlowAsset::fromMap(details.value(code));
        };
        return d;
    }
};

AppTextField* balField(QWidget& w, const char* key) { return w.findChild<AppTextField*>(QString::fromUtf8(key)); }
// A failed ASSERT returns from this helper only, so callers wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop the test as well.
void type(QWidget& w, const char* key, const QString& text) {
    AppTextField* f = balField(w, key);
    ASSERT_NE(f, nullptr) << key;
    f->controller().setText(text);
}
// A missing field and a field without an error both give an empty string, so only a text that is
// not empty proves something.
QString balError(QWidget& w, const char* key) {
    AppTextField* f = balField(w, key);
    return f && f->shownError() ? *f->shownError() : QString();
}
AppSelectField<QString>* assetField(QWidget& w) {
    return w.findChild<AppSelectField<QString>*>(QStringLiteral("bal_asset_field"));
}

TEST(BalanceOrderFormTest, ThePointsAssetIsChosenAndTheLinesComeFromTheData) {
    FakeAssets fake;
    // Stored amounts are minor units, as text or as a number: with 2 decimals "500" becomes 5 and
    // 750 becomes 7.5. The amount "x" cannot be read, so 10002 is left out of the field and of the
    // collected data.
    const Json initial{{"asset", ""}, {"items", Json::array({{{"sn", 10001}, {"amount", "500"}}, {{"sn", 10002}, {"amount", "x"}},
                                                             {{"sn", 10003}, {"amount", 750}}})},
                       {"reason", "monthly"}};
    BalanceOrderForm form(QStringLiteral("order"), initial, false, fake.deps());
    ASSERT_TRUE(test::spinUntil([&] { return assetField(form) != nullptr; }));
    EXPECT_EQ(form.asset(), QStringLiteral("PTS"));
    EXPECT_EQ(assetField(form)->args().options.size(), 1u);  // points only
    EXPECT_EQ(balField(form, "bal_lines")->text(), QStringLiteral("10001,5\n10003,7.5"));
    EXPECT_EQ(balField(form, "bal_reason")->text(), QStringLiteral("monthly"));
    const std::optional<Json> data = form.collect();
    ASSERT_TRUE(data.has_value());
    // Comparing the dump as text pins the order of the keys and the types too: the amount that
    // came in as the number 750 leaves as a string, while sn stays a number.
    EXPECT_EQ(data->dump(), R"({"asset":"PTS","items":[{"sn":10001,"amount":"500"},{"sn":10003,"amount":"750"}],"reason":"monthly"})");
}

TEST(BalanceOrderFormTest, OneSubmitShowsTheItemAndReasonErrors) {
    FakeAssets fake;
    BalanceOrderForm form(QStringLiteral("order"), Json{{"asset", "PTS"}}, false, fake.deps());
    ASSERT_TRUE(test::spinUntil([&] { return assetField(form) != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(type(form, "bal_lines", QStringLiteral("10001,1\n\n10002,1.005")));
    EXPECT_EQ(form.collect(), std::nullopt);
    EXPECT_EQ(form.errors().keys().size(), 2);
    EXPECT_FALSE(balError(form, "bal_lines").isEmpty());
    EXPECT_FALSE(balError(form, "bal_reason").isEmpty());
    // One amount for many in the other mode; the lines keep their text.
    auto* mode = form.findChild<AppSelectField<int>*>(QStringLiteral("bal_mode_field"));
    ASSERT_NE(mode, nullptr);
    // The callback is called directly, as a choice in the field would. From here collect reads the
    // amount and the serial numbers, so the bad text still held by the lines no longer blocks the
    // submit. 2.5 becomes "250" for each number.
    mode->args().onChanged(1);
    ASSERT_NO_FATAL_FAILURE(type(form, "bal_amount", QStringLiteral("2.5")));
    ASSERT_NO_FATAL_FAILURE(type(form, "bal_sns", QStringLiteral("10001，10002")));
    ASSERT_NO_FATAL_FAILURE(type(form, "bal_reason", QStringLiteral("ok")));
    const std::optional<Json> data = form.collect();
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->dump(), R"({"asset":"PTS","items":[{"sn":10001,"amount":"250"},{"sn":10002,"amount":"250"}],"reason":"ok"})");
    mode = form.findChild<AppSelectField<int>*>(QStringLiteral("bal_mode_field"));
    mode->args().onChanged(0);
    EXPECT_EQ(balField(form, "bal_lines")->text(), QStringLiteral("10001,1\n\n10002,1.005"));
}

TEST(BalanceOrderFormTest, TheAssetChoiceWithoutPointsOrWithAFailedList) {
    FakeAssets fake;
    fake.list = QList<BalanceFlowAsset>{assetOf(kMyr)};
    BalanceOrderForm empty(QStringLiteral("order"), Json(), false, fake.deps());
    ASSERT_TRUE(test::spinUntil([&] { return empty.findChild<QWidget*>(QStringLiteral("bal_asset_empty")) != nullptr; }));
    EXPECT_EQ(empty.collect(), std::nullopt);
    EXPECT_EQ(empty.errorOf(QStringLiteral("asset")), QStringLiteral("flow_bal_err_asset"));

    fake.refuse = true;
    BalanceOrderForm failed(QStringLiteral("order"), Json{{"asset", "PTS"}}, false, fake.deps());
    ASSERT_TRUE(test::spinUntil([&] { return failed.findChild<QWidget*>(QStringLiteral("bal_asset_retry")) != nullptr; }));
    EXPECT_EQ(failed.collect(), std::nullopt);
    EXPECT_EQ(failed.errorOf(QStringLiteral("asset")), QStringLiteral("flow_bal_assets_failed"));
    // The retry that succeeds offers the list again.
    fake.refuse = false;
    // Set before the click, since the retry asks the same fake again and gets what it holds at
    // that time.
    fake.list = QList<BalanceFlowAsset>{assetOf(kPts)};
    auto* retry = failed.findChild<QAbstractButton*>(QStringLiteral("bal_asset_retry"));
    ASSERT_NE(retry, nullptr);
    retry->click();
    ASSERT_TRUE(test::spinUntil([&] { return assetField(failed) != nullptr; }));
}

TEST(BalanceOrderFormTest, BusyDisablesEveryInput) {
    FakeAssets fake;
    BalanceOrderForm form(QStringLiteral("order"), Json{{"asset", "PTS"}}, false, fake.deps());
    ASSERT_TRUE(test::spinUntil([&] { return assetField(form) != nullptr; }));
    form.setBusy(true);
    EXPECT_FALSE(assetField(form)->canTap());
    EXPECT_FALSE(form.findChild<AppSelectField<int>*>(QStringLiteral("bal_mode_field"))->canTap());
    EXPECT_FALSE(balField(form, "bal_lines")->isEnabled());
    EXPECT_FALSE(balField(form, "bal_reason")->isEnabled());
}

class BalanceAssetFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Limits and fees are in minor units, so the single_max of "100000" shows as 1000. The
        // fixture is built anew for each test, so a test may remove or replace a detail without
        // touching the others.
        fake.details.insert(QStringLiteral("MYR"),
                            Json{{"asset", "MYR"}, {"decimals", 2}, {"ver", 7}, {"state", 1}, {"kyc_level", 1},
                                 {"can_transfer", true}, {"can_deposit", false}, {"can_withdraw", true},
                                 {"limits", {{"single_max", "100000"}, {"hourly_amount_max", "0"}, {"daily_amount_max", "500000"},
                                             {"min", "100"}, {"daily_count_max", 20}}},
                                 {"fee", {{"bps", 30}, {"min", "100"}, {"max", "5000"}}},
                                 {"symbol", "RM"}, {"seq", 2}});
        fake.details.insert(QStringLiteral("ETH"), Json{{"asset", "ETH"}, {"decimals", 18}, {"state", 1}});
    }
    FakeAssets fake;
};

TEST_F(BalanceAssetFormTest, OnlyTheChangedGroupGoesWithTheVersion) {
    BalanceAssetForm form(QStringLiteral("asset"), Json{{"asset", "MYR"}}, false, fake.deps());
    ASSERT_TRUE(test::spinUntil([&] { return balField(form, "bal_fee.max") != nullptr; }));
    EXPECT_EQ(balField(form, "bal_limits.single_max")->text(), QStringLiteral("1000"));
    ASSERT_NO_FATAL_FAILURE(type(form, "bal_reason", QStringLiteral("fee")));
    EXPECT_EQ(form.collect(), std::nullopt);
    EXPECT_EQ(form.errorOf(QStringLiteral("changes")), QStringLiteral("flow_bal_err_no_change"));
    EXPECT_NE(form.findChild<QLabel*>(QStringLiteral("flow_choice_error")), nullptr);
    // A switch turned on and off again is no change either.
    auto* sw = form.findChild<AppSwitch*>(QStringLiteral("bal_can_deposit"));
    ASSERT_NE(sw, nullptr);
    sw->setChecked(true);
    sw->setChecked(false);
    EXPECT_EQ(form.collect(), std::nullopt);
    ASSERT_NO_FATAL_FAILURE(type(form, "bal_fee.max", QStringLiteral("60")));
    // The fee has changed, so it goes as a whole and each of its boxes must hold a valid value.
    // The emptied minimum therefore blocks the submit.
    ASSERT_NO_FATAL_FAILURE(type(form, "bal_fee.min", QString()));
    EXPECT_EQ(form.collect(), std::nullopt);
    EXPECT_FALSE(balError(form, "bal_fee.min").isEmpty());
    ASSERT_NO_FATAL_FAILURE(type(form, "bal_fee.min", QStringLiteral("1")));
    const std::optional<Json> data = form.collect();
    ASSERT_TRUE(data.has_value());
    // Minimum 1 is the "100" it started from and 60 becomes "6000", yet bps and min go along with
    // the changed max. The unchanged limits stay out, and ver is the 7 of the detail, not the 1 of
    // the list.
    EXPECT_EQ(data->dump(), R"({"asset":"MYR","ver":7,"changes":{"fee":{"bps":30,"min":"100","max":"6000"}},"reason":"fee"})");
}

TEST_F(BalanceAssetFormTest, AReturnedRequestShowsItsChangesAndAnAssetWithoutVersionCannotBeSent) {
    // The request was stored against version 6 while the server now has 7. Its changes are laid
    // over the fresh configuration, and collect sends them with 7.
    const Json initial{{"asset", "MYR"}, {"ver", 6}, {"changes", {{"state", 2}, {"symbol", "RM2"}}}, {"reason", "again"}};
    BalanceAssetForm form(QStringLiteral("asset"), initial, false, fake.deps());
    ASSERT_TRUE(test::spinUntil([&] { return balField(form, "bal_symbol") != nullptr; }));
    EXPECT_EQ(balField(form, "bal_symbol")->text(), QStringLiteral("RM2"));
    const std::optional<Json> data = form.collect();
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->dump(), R"({"asset":"MYR","ver":7,"changes":{"state":2,"symbol":"RM2"},"reason":"again"})");

    // Another asset: errors cleared, its own configuration, here without a version.
    assetField(form)->args().onChanged(QStringLiteral("ETH"));
    ASSERT_TRUE(test::spinUntil([&] { return form.findChild<AppNotice*>() != nullptr; }));
    EXPECT_EQ(balField(form, "bal_symbol"), nullptr);
    EXPECT_EQ(form.collect(), std::nullopt);
    EXPECT_EQ(form.errorOf(QStringLiteral("asset")), QStringLiteral("flow_bal_asset_meta_missing"));
    // Back to the first: filled afresh from the server, the stored changes not again.
    assetField(form)->args().onChanged(QStringLiteral("MYR"));
    ASSERT_TRUE(test::spinUntil([&] { return balField(form, "bal_symbol") != nullptr; }));
    // The server's symbol is RM, so RM2 shows that MYR still carries its stored change after the
    // visit to ETH.
    EXPECT_EQ(balField(form, "bal_symbol")->text(), QStringLiteral("RM2"));  // filled once per asset
}

TEST_F(BalanceAssetFormTest, AFailedDetailOffersItsRetry) {
    fake.details.remove(QStringLiteral("MYR"));
    BalanceAssetForm form(QStringLiteral("asset"), Json{{"asset", "MYR"}}, false, fake.deps());
    ASSERT_TRUE(test::spinUntil([&] { return form.findChild<QWidget*>(QStringLiteral("bal_detail_error")) != nullptr; }));
    EXPECT_EQ(form.collect(), std::nullopt);
    EXPECT_EQ(form.errorOf(QStringLiteral("asset")), QStringLiteral("flow_bal_asset_detail_failed"));
    const int calls = fake.detailCalls;
    // The count is read right after the click with no wait, so the retry has to start its request
    // inside the click.
    form.findChild<QAbstractButton*>(QStringLiteral("bal_detail_retry"))->click();
    EXPECT_EQ(fake.detailCalls, calls + 1);
}

TEST_F(BalanceAssetFormTest, ALateDetailOfAnEarlierChoiceNeverFillsTheControls) {
    fake.details.insert(QStringLiteral("ETH"), Json{{"asset", "ETH"}, {"decimals", 18}, {"ver", 2}, {"symbol", "ETH"}});
    // One signal per asset code holds back each reply until the test emits it. The map is declared
    // before the form and so destroyed after it; the lambda holds it by reference.
    std::map<QString, std::unique_ptr<FlightSignal>> held;
    BalanceFormDeps deps = fake.deps();
    // Captures of a coroutine lambda live in the lambda object, not in the coroutine frame, and
    // this body reads fake after it resumes, so they have to last until then. The parameter code
    // is held in the frame itself.
    deps.detail = keepCaptures([this, &held](QString code) -> QCoro::Task<std::optional<BalanceFlowAsset>> {
        // A reference into a std::map stays valid when other codes are added. A second request for
        // the same code would replace the signal, and so destroy the one that the first is waiting
        // on.
        auto& slot = held[code];
        slot = std::make_unique<FlightSignal>();
        FlightSignal* signal = slot.get();
        co_await qCoro(signal, &FlightSignal::done);
        co_return BalanceFlowAsset::fromMap(fake.details.value(code));
    });
    BalanceAssetForm form(QStringLiteral("asset"), Json{{"asset", "MYR"}}, false, deps);
    ASSERT_TRUE(test::spinUntil([&] { return held.count(QStringLiteral("MYR")) == 1; }));
    assetField(form)->args().onChanged(QStringLiteral("ETH"));
    // No wait here: the change of asset must ask for the new detail at once. Both requests are now
    // open, and the later one is answered first.
    ASSERT_EQ(held.count(QStringLiteral("ETH")), 1u);
    Q_EMIT held[QStringLiteral("ETH")]->done();
    ASSERT_TRUE(test::spinUntil([&] { return balField(form, "bal_symbol") != nullptr; }));
    EXPECT_EQ(balField(form, "bal_symbol")->text(), QStringLiteral("ETH"));
    Q_EMIT held[QStringLiteral("MYR")]->done();  // the first choice's reply, late
    // Lets whatever the late reply has queued run; without it the checks could pass simply because
    // the reply had not been handled yet.
    QCoreApplication::processEvents();
    ASSERT_NE(balField(form, "bal_symbol"), nullptr);
    EXPECT_EQ(balField(form, "bal_symbol")->text(), QStringLiteral("ETH"));
    // The baseline must be ETH's as well as the boxes. Had the MYR values replaced it, the symbol
    // ETH would differ from RM and count as a change.
    EXPECT_EQ(form.collect(), std::nullopt);
    EXPECT_EQ(form.errorOf(QStringLiteral("changes")), QStringLiteral("flow_bal_err_no_change"));
}

TEST(BalanceSmallFormsTest, UnfreezeSwitchAndRefundCollectTheirData) {
    FakeAssets fake;
    // Three errors at once: the leading zero makes 0123 no serial number, GONE is not in the list,
    // and the reason is empty.
    BalanceUnfreezeForm unfreeze(QStringLiteral("unfreeze"), Json{{"sn", "0123"}, {"asset", "GONE"}}, false, fake.deps());
    ASSERT_TRUE(test::spinUntil([&] { return assetField(unfreeze) != nullptr; }));
    EXPECT_EQ(unfreeze.collect(), std::nullopt);
    EXPECT_EQ(unfreeze.errors().keys().size(), 3);
    EXPECT_EQ(unfreeze.errorOf(QStringLiteral("asset")), QStringLiteral("flow_bal_err_asset_unknown"));
    ASSERT_NO_FATAL_FAILURE(type(unfreeze, "bal_sn", QStringLiteral("9007199254740991")));
    ASSERT_NO_FATAL_FAILURE(type(unfreeze, "bal_reason", QStringLiteral("appeal")));
    assetField(unfreeze)->args().onChanged(QStringLiteral("MYR"));
    EXPECT_EQ(unfreeze.collect()->dump(), R"({"sn":9007199254740991,"asset":"MYR","reason":"appeal"})");

    // The switch leaves points out; a prefilled points code stays, marked.
    BalanceSwitchForm sw(QStringLiteral("switch"), Json{{"asset", "PTS"}}, false, fake.deps());
    ASSERT_TRUE(test::spinUntil([&] { return assetField(sw) != nullptr; }));
    EXPECT_EQ(assetField(sw)->args().options.size(), 3u);  // MYR, ETH and the prefilled PTS
    EXPECT_EQ(assetField(sw)->errorText(), QStringLiteral("flow_bal_err_asset_unknown"));
    QString evidence;
    // 500 characters, each a surrogate pair, make a QString of size 1000. The evidence must pass
    // at this length: the errors below name only asset and to.
    for (int i = 0; i < 500; ++i) evidence += QStringLiteral("\U0001F4C4");
    ASSERT_NO_FATAL_FAILURE(type(sw, "bal_evidence", evidence));
    ASSERT_NO_FATAL_FAILURE(type(sw, "bal_reason", QStringLiteral("move")));
    ASSERT_NO_FATAL_FAILURE(type(sw, "bal_to", QStringLiteral("cust b")));
    EXPECT_EQ(sw.collect(), std::nullopt);
    QStringList keys = sw.errors().keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"asset", "to"}));
    assetField(sw)->args().onChanged(QStringLiteral("ETH"));
    // Spaces at both ends are trimmed, so 32 letters remain and pass, whereas the space inside
    // "cust b" was refused.
    ASSERT_NO_FATAL_FAILURE(
        type(sw, "bal_to", QStringLiteral("  ") + QString(32, QLatin1Char('c')) + QStringLiteral(" ")));
    const std::optional<Json> moved = sw.collect();
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ((*moved)["to"], std::string(32, 'c'));
    EXPECT_EQ(moved->begin().key(), "asset");
    QString astral;
    for (int i = 0; i < 32; ++i) astral += QStringLiteral("\U0001F600");
    ASSERT_NO_FATAL_FAILURE(type(sw, "bal_to", astral));
    EXPECT_EQ(sw.collect(), std::nullopt);

    // The prefilled txnid is 2^64, one above the largest unsigned 64-bit value, so it is refused
    // until the last digit is lowered.
    BalanceRefundForm refund(QStringLiteral("refund"), Json{{"sn", 10001}, {"txnid", "18446744073709551616"}}, false);
    ASSERT_NO_FATAL_FAILURE(type(refund, "bal_reason", QStringLiteral("dup")));
    EXPECT_EQ(refund.collect(), std::nullopt);
    EXPECT_EQ(refund.errors().keys(), QStringList{"txnid"});
    ASSERT_NO_FATAL_FAILURE(type(refund, "bal_txnid", QStringLiteral("18446744073709551615")));
    EXPECT_EQ(refund.collect()->dump(), R"({"sn":10001,"txnid":"18446744073709551615","reason":"dup"})");
}

TEST(BalanceViewFieldsTest, AmountsWaitForTheListThenShowInTheirUnits) {
    FakeAssets fake;
    const Json data{{"asset", "PTS"},
                    {"items", Json::array({{{"sn", 1}, {"amount", "150"}}, {{"sn", 2}, {"amount", "1.5"}}})},
                    {"reason", "r"}};
    // The indexes below rely on the order of the fields: the total is at 2 and the note on bad
    // items at 3. The amount "1.5" is not in whole minor units, so its item stays out of the
    // total, which is 150 and shows as 1.5.
    const QList<FlowField> fields = balanceOrderView(fake.deps(), data);
    ASSERT_EQ(fields.size(), 6);
    ASSERT_TRUE(fields[2].child);
    std::unique_ptr<QWidget> total(fields[2].child(nullptr));
    EXPECT_EQ(total->objectName(), QStringLiteral("bal_view_total"));
    auto* amount = qobject_cast<BalanceFlowAmount*>(total.get());
    ASSERT_NE(amount, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return !amount->text().isEmpty(); }));
    EXPECT_EQ(amount->text(), QStringLiteral("1.5 balance_points"));
    std::unique_ptr<QWidget> bad(fields[3].child(nullptr));
    EXPECT_EQ(bad->objectName(), QStringLiteral("bal_view_bad_items"));
    // A code the list lacks: the minor units with the code.
    fake.list = QList<BalanceFlowAsset>{};
    // Without the asset the decimals are unknown, so 150 is shown unscaled and marked as minor
    // units.
    BalanceFlowAmount gone(fake.deps(), QStringLiteral("GONE"), 150);
    ASSERT_TRUE(test::spinUntil([&] { return !gone.text().isEmpty(); }));
    EXPECT_EQ(gone.text(), QStringLiteral("150 GONE flow_bal_min_unit"));
}

}  // namespace
}  // namespace zk
