// The console's money forms on the flow form page, launched as the console
// launches them: every error of a first submit shown at once, the exact data
// sent once they are fixed, one launch at a time, the refusals and the left
// step-up; the rows of a filed request; and the registration run twice.
#include "core/registry.h"
#include "features/staff/shop_ops_forms/ui/register_shop_ops_forms.h"
#include "features/staff/shop_ops_forms/ui/shop_ops_money_forms.h"
#include "routing/root_navigator.h"
#include "services/flow/engine/ui/flow_fields_card.h"
#include "services/flow/engine/ui/flow_form_page.h"
#include "services/staff/shop_ops/shop_ops_launch.h"
#include "support/kit_fakes.h"
#include "support/test_util.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_ops_forms_test_detail {

// The time the forms are given as now, so that no result depends on the day the tests run.
constexpr qint64 kNow = 1'767'000'000'000;

using Outcome = std::pair<QString, ShopOpsStartResult>;

// The list a launch chooses from is made of these. The form code has to be one registered for the
// type, as the launch finds its form by the pair.
FlowStartItem item(const QString& type, const char* form) {
    FlowStartItem i;
    i.biztype = type;
    i.form = QString::fromLatin1(form);
    i.bizname = QStringLiteral("Request");
    return i;
}

// Gives an empty string for a field without an error and a marker for a missing one, so a check
// that expects no error cannot pass on a wrong key.
QString errorLine(QWidget& w, const char* key) {
    auto* f = w.findChild<AppTextField*>(QString::fromLatin1(key));
    if (!f) return QStringLiteral("<no field>");
    return f->shownError().value_or(QString());
}

template <typename T>
AppSelectField<T>* choice(QWidget& w, const char* key) {
    // T has to be the value type the field was built with: here QString for an operation or a
    // reason, bool for a yes or no, int for the penalty's kind.
    return w.findChild<AppSelectField<T>*>(QString::fromLatin1(key));
}

// Puts the text in at once, without key events. keys() below is for the tests about what typing
// itself does.
void type(QWidget& w, const char* key, const QString& text) {
    auto* f = w.findChild<AppTextField*>(QString::fromLatin1(key));
    ASSERT_NE(f, nullptr) << key;
    f->controller().setText(text);
}

// Types text key by key into an emptied field, as an operator does: the field's own filters apply.
void keys(QWidget& w, const char* key, const QString& text) {
    auto* f = w.findChild<AppTextField*>(QString::fromLatin1(key));
    ASSERT_NE(f, nullptr) << key;
    ASSERT_NE(f->lineEdit(), nullptr) << key;
    // keyClicks adds to the present text, so a field used again in a loop must be emptied first.
    f->controller().setText(QString());
    QTest::keyClicks(f->lineEdit(), text);
}

// The text as the field holds it now; a missing field gives a marker and not an empty string.
QString shown(QWidget& w, const char* key) {
    auto* f = w.findChild<AppTextField*>(QString::fromLatin1(key));
    return f ? f->text() : QStringLiteral("<no field>");
}

}  // namespace shop_ops_forms_test_detail

// Each test plays the operator on a real form page. launch() opens it, submit() presses its
// button, and finish() waits for shopOpsLaunch to return. The server's side is three queues: items
// is what may be started, starts the answers to come, and sent the data that got through the
// checks.
class ShopOpsFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The page is opened on this navigator, so it has to be bound before the first launch.
        Registry::instance().bind<RootNavigator>(&nav);
        registerShopOpsForms(flows, [] { return shop_ops_forms_test_detail::kNow; });
        deps.forms = &flows;
        deps.startable = [this]() -> QCoro::Task<std::optional<QList<FlowStartItem>>> {
            // Takes items at the time of the call, so launch() can set the list for each form
            // without touching deps.
            QList<FlowStartItem> listed = items;  // a copy: the task takes what it returns
            co_return listed;
        };
        // Takes the prepared answers in order and falls back to success when there are none, so a
        // test needs to set starts only for a start that goes wrong. The closure must outlive the
        // task that reads this from it; deps keeps it.
        deps.starter = [this](FlowStartItem, Json data) -> QCoro::Task<shop_ops_forms_test_detail::Outcome> {
            // Recorded before the answer is chosen: a start that is then refused or closed counts
            // in sent too.
            sent << data;
            co_return starts.isEmpty() ? shop_ops_forms_test_detail::Outcome{QString(), ShopOpsStartResult::ok}
                                       : starts.takeFirst();
        };
        deps.openForm = [](QWidget* context, Json initial, std::function<QCoro::Task<bool>(Json)> submit,
                           FlowFormSpec spec, QString title) {
            return openFlowForm(context, std::move(initial), std::move(submit), std::move(spec), std::move(title));
        };
        // Keeps the key of each toast, in order, so that a test can also prove that none was
        // shown.
        deps.toast = [this](const QString& key, int) { toasts << key; };
    }

    // Launches type with data and waits for its page.
    void launch(const QString& biztype, const char* form, Json data) {
        namespace d = shop_ops_forms_test_detail;
        // The list holds just this form, replacing the one from an earlier launch.
        items = {d::item(biztype, form)};
        // Cleared so that an outcome left from the launch before cannot be taken for this one's.
        result.reset();
        // Captures nothing on purpose: the task outlives this closure, and its parameters are
        // copied into the coroutine's frame where captures would not be.
        auto run = [](ShopOpsFormsTest* self, QString biztype, Json data) -> QCoro::Task<> {
            self->result = co_await shopOpsLaunch(self->deps, nullptr, std::move(biztype), std::move(data));
            self->done = true;
        };
        // Cleared before the task starts, since the task could in principle run straight on and
        // set it.
        done = false;
        runDetached(run(this, biztype, std::move(data)), QStringLiteral("test launch"));
        // Waits for any page at all, so the page of an earlier launch must have left nav first;
        // the tests with several launches call finish() in between.
        ASSERT_TRUE(spinUntil([&] { return nav.top() != nullptr; }));
        page = qobject_cast<FlowFormPage*>(nav.top());
        ASSERT_NE(page, nullptr);
    }
    // For use only while the page is open: the pointer is not checked.
    QWidget& editor() { return *page->editor(); }
    // Ends when the page is no longer busy or no longer there. The first is a refused or closed
    // submit, the second one that went through; page is a QPointer and turns null by itself.
    void submit() {
        page->submitButton()->click();
        ASSERT_TRUE(spinUntil([&] { return !page || !page->busy(); }, 2000));
    }
    // The task stores result before it sets done, so result can be read as soon as this returns.
    // It also keeps the task from writing to a fixture that is gone.
    void finish() { ASSERT_TRUE(spinUntil([&] { return done; })); }

    FakeNavigator nav;
    FlowRegistries flows;
    ShopOpsLaunchDeps deps;
    QList<FlowStartItem> items;
    // Answers for the coming starts, first in, first out.
    QList<shop_ops_forms_test_detail::Outcome> starts;
    QList<Json> sent;
    QStringList toasts;
    QPointer<FlowFormPage> page;
    // Empty both while a launch runs and after one that started nothing; done tells the two apart.
    std::optional<ShopOpsStartResult> result;
    bool done = false;
};

TEST_F(ShopOpsFormsTest, AdjustOwnerShowsEveryErrorThenSendsItsData) {
    namespace d = shop_ops_forms_test_detail;
    // What stands under _ctx feeds the form's display and limits and is not part of what is sent.
    // r is in the smallest unit: 1000 with 2 decimals is 10.00.
    ASSERT_NO_FATAL_FAILURE(launch(kShopAdjustType, "adjust",
                                   Json{{"op", "owner"},
                                        {"_ctx",
                                         {{"merchantid", "3001"},
                                          {"fundid", "8101"},
                                          {"asset", "MYR"},
                                          {"symbol", ""},
                                          {"decimals", 2},
                                          {"r", "1000"},
                                          {"escrow", true}}}}));
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(editor().findChild<QWidget*>(QStringLiteral("shopops_adj_ctx")), nullptr);
    // 10.01 is 1001 in the smallest unit, one over the 1000 of r.
    d::type(editor(), "shopops_adj_amount", QStringLiteral("10.01"));
    // This reason needs a note. The error then stands at the note, while the reason itself is
    // accepted.
    d::choice<QString>(editor(), "shopops_adj_reason")->args().onChanged(QStringLiteral("other"));
    ASSERT_NO_FATAL_FAILURE(submit());
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(d::errorLine(editor(), "shopops_adj_amount"), QStringLiteral("shopops_err_amount_over"));
    EXPECT_EQ(d::errorLine(editor(), "shopops_adj_note"), QStringLiteral("shopops_err_note_required"));
    EXPECT_EQ(d::choice<QString>(editor(), "shopops_adj_reason")->errorText(), std::nullopt);

    // The limit itself passes: 10 becomes 1000.
    d::type(editor(), "shopops_adj_amount", QStringLiteral("10"));
    d::type(editor(), "shopops_adj_note", QStringLiteral(" fix "));
    ASSERT_NO_FATAL_FAILURE(submit());
    ASSERT_EQ(sent.size(), 1);
    // The note has lost the blanks around it, and the amount goes out in the smallest unit as a
    // string.
    EXPECT_EQ(sent[0].dump(),
              R"({"op":"owner","merchantid":"3001","fundid":"8101","amount":"1000","reason":"other","note":"fix"})");
    ASSERT_NO_FATAL_FAILURE(finish());
    EXPECT_EQ(result, ShopOpsStartResult::ok);
    EXPECT_EQ(toasts, QStringList{"shopops_started"});
}

// Two launches in a row: one whose data names no bill, which can only be left, and one complete
// enough to be sent.
TEST_F(ShopOpsFormsTest, AdjustDebtAndABlockedLaunch) {
    namespace d = shop_ops_forms_test_detail;
    ASSERT_NO_FATAL_FAILURE(launch(kShopAdjustType, "adjust", Json{{"op", "debt"}, {"merchantid", "3001"}}));
    ASSERT_FALSE(HasFailure());
    auto* notice = editor().findChild<AppNotice*>(QStringLiteral("shopops_need_ctx"));
    ASSERT_NE(notice, nullptr);
    // With the notice in place a submit must do nothing, even though the button can still be
    // clicked.
    ASSERT_NO_FATAL_FAILURE(submit());
    EXPECT_TRUE(sent.isEmpty());
    page->back();
    ASSERT_NO_FATAL_FAILURE(finish());
    // Leaving a form that never started anything is neither a success nor a failure: no result and
    // no toast.
    EXPECT_EQ(result, std::nullopt);
    EXPECT_TRUE(toasts.isEmpty());

    ASSERT_NO_FATAL_FAILURE(
        launch(kShopAdjustType, "adjust", Json{{"op", "debt"}, {"merchantid", "3001"}, {"billid", "9"}}));
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(submit());
    // Neither yes nor no is chosen beforehand, so the operator has to decide.
    EXPECT_EQ(d::choice<bool>(editor(), "shopops_debt_compensate")->errorText(), std::optional<QString>("shopops_err_pick"));
    d::choice<bool>(editor(), "shopops_debt_compensate")->args().onChanged(true);
    // The instance id is asked for once compensation is chosen, and 0 is not an id.
    d::type(editor(), "shopops_debt_comp_inst", QStringLiteral("0"));
    ASSERT_NO_FATAL_FAILURE(submit());
    EXPECT_EQ(d::errorLine(editor(), "shopops_debt_comp_inst"), QStringLiteral("shopops_err_comp_inst"));
    d::type(editor(), "shopops_debt_comp_inst", QStringLiteral("77"));
    ASSERT_NO_FATAL_FAILURE(submit());
    ASSERT_EQ(sent.size(), 1);
    // comp_inst goes out as a string, and the note may stay empty here, unlike in a forced refund.
    EXPECT_EQ(sent[0].dump(),
              R"({"op":"debt","merchantid":"3001","billid":"9","compensate":true,"note":"","comp_inst":"77"})");
    finish();
}

// The cap of 5000 is 50.00 MYR in the smallest unit. The test goes one step over it, 50.01 or
// 5001, and then exactly to it, which passes.
TEST_F(ShopOpsFormsTest, ForcedRefundWithinItsCap) {
    namespace d = shop_ops_forms_test_detail;
    ASSERT_NO_FATAL_FAILURE(
        launch(kShopForceRefundType, "refund",
               Json{{"_ctx", {{"merchantid", "3001"}, {"orderid", "7101"}, {"currency", "MYR"}, {"cap", "5000"}}}}));
    ASSERT_FALSE(HasFailure());
    d::type(editor(), "shopops_refund_amount", QStringLiteral("50.01"));
    ASSERT_NO_FATAL_FAILURE(submit());
    EXPECT_EQ(d::errorLine(editor(), "shopops_refund_amount"), QStringLiteral("shopops_err_amount_over"));
    // The missing note is reported by the same submit as the amount: the first error does not stop
    // the other checks.
    EXPECT_EQ(d::errorLine(editor(), "shopops_refund_note"), QStringLiteral("shopops_err_note_required"));
    d::type(editor(), "shopops_refund_amount", QStringLiteral("50"));
    d::type(editor(), "shopops_refund_note", QStringLiteral("buyer never got it"));
    ASSERT_NO_FATAL_FAILURE(submit());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].dump(), R"({"merchantid":"3001","orderid":"7101","amount":"5000","note":"buyer never got it"})");
    finish();
}

// What an operator types into a number field stays there; the check refuses it with its error, so
// nothing is sent that was not typed ("1,5" never goes out as 15, nor "-5" as 5).
TEST_F(ShopOpsFormsTest, TypedAmountsStayAsTypedAndAreRefusedWithTheirError) {
    namespace d = shop_ops_forms_test_detail;
    ASSERT_NO_FATAL_FAILURE(
        launch(kShopForceRefundType, "refund",
               Json{{"_ctx", {{"merchantid", "3001"}, {"orderid", "7101"}, {"currency", "MYR"}, {"cap", "5000"}}}}));
    ASSERT_FALSE(HasFailure());
    // Typed once and kept through the refused submits, so the amount is the only thing left to
    // refuse.
    d::type(editor(), "shopops_refund_note", QStringLiteral("buyer never got it"));
    // Five texts that are no amount for this currency, such as 1.234 with one decimal too many,
    // and one that is a good amount but over the cap. The last gets another error, which shows
    // that the limit is tested only on a number that could be read.
    const struct {
        const char* typed;
        const char* error;
    } cases[] = {
        {"1,5", "shopops_err_amount"},
        {"-5", "shopops_err_amount"},
        {"1e1", "shopops_err_amount"},
        {"1.234", "shopops_err_amount"},
        {"12345678901234567890123", "shopops_err_amount"},  // past the counter, kept whole
        {"50.01", "shopops_err_amount_over"},
    };
    for (const auto& c : cases) {
        d::keys(editor(), "shopops_refund_amount", QString::fromLatin1(c.typed));
        EXPECT_EQ(d::shown(editor(), "shopops_refund_amount"), QString::fromLatin1(c.typed));
        ASSERT_NO_FATAL_FAILURE(submit());
        EXPECT_TRUE(sent.isEmpty()) << c.typed;
        // Checked again after the submit, since the form could rewrite the field then as well.
        EXPECT_EQ(d::shown(editor(), "shopops_refund_amount"), QString::fromLatin1(c.typed));
        EXPECT_EQ(d::errorLine(editor(), "shopops_refund_amount"), QString::fromLatin1(c.error)) << c.typed;
    }
    // The same field takes a good text after six refusals: 1.5 becomes 150.
    d::keys(editor(), "shopops_refund_amount", QStringLiteral("1.5"));
    ASSERT_NO_FATAL_FAILURE(submit());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].dump(), R"({"merchantid":"3001","orderid":"7101","amount":"150","note":"buyer never got it"})");
    finish();
}

// The penalty's point delta is a typed number too: a comma or a letter is refused, not dropped.
TEST_F(ShopOpsFormsTest, ATypedPenaltyDeltaStaysAsTyped) {
    namespace d = shop_ops_forms_test_detail;
    ASSERT_NO_FATAL_FAILURE(launch(kShopPenaltyType, "penalty", Json{{"merchantid", "3001"}}));
    ASSERT_FALSE(HasFailure());
    d::choice<QString>(editor(), "shopops_pen_op")->args().onChanged(QStringLiteral("adjust"));
    // A comma, a letter and a number out of range all end in the same error. The test of the kept
    // values below refuses 101 in the same way.
    for (const char* typed : {"1,5", "5x", "-1000"}) {
        d::keys(editor(), "shopops_pen_delta", QString::fromLatin1(typed));
        ASSERT_NO_FATAL_FAILURE(submit());
        EXPECT_TRUE(sent.isEmpty()) << typed;
        EXPECT_EQ(d::shown(editor(), "shopops_pen_delta"), QString::fromLatin1(typed));
        EXPECT_EQ(d::errorLine(editor(), "shopops_pen_delta"), QStringLiteral("shopops_err_delta")) << typed;
    }
    // A minus sign typed by key gets through, and the delta goes out as a JSON number, not as a
    // string like the ids.
    d::keys(editor(), "shopops_pen_delta", QStringLiteral("-15"));
    ASSERT_NO_FATAL_FAILURE(submit());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].dump(), R"({"merchantid":"3001","op":"adjust","delta":-15,"note":""})");
    finish();
}

// A typed merchant or instance id stays as typed, past its counter too; its check refuses it with its
// error and nothing is sent ("3001,2" never goes out as merchant 30012).
TEST_F(ShopOpsFormsTest, TypedIdsStayAsTypedAndAreRefusedWithTheirError) {
    namespace d = shop_ops_forms_test_detail;
    // One row for each field that takes a typed id: the form that has it, the field, and its
    // error.
    const struct {
        const char* form;
        const char* field;
        const char* error;
    } forms[] = {
        {"hold", "shopops_f_merchantid", "shopops_err_merchantid"},
        {"penalty", "shopops_f_merchantid", "shopops_err_merchantid"},
        {"debt", "shopops_debt_comp_inst", "shopops_err_comp_inst"},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        // Wrapped so that == below compares the characters; on two const char* it would compare
        // addresses.
        const QByteArrayView form(f.form);
        if (form == "hold") {
            // No merchantid is given, so the field is open for typing. The penalty test further
            // down shows it locked when the launch brings one.
            ASSERT_NO_FATAL_FAILURE(launch(kShopSettleHoldType, "hold", Json{{"action", "hold"}}));
        } else if (form == "penalty") {
            ASSERT_NO_FATAL_FAILURE(launch(kShopPenaltyType, "penalty", Json::object()));
        } else {
            ASSERT_NO_FATAL_FAILURE(
                launch(kShopAdjustType, "adjust", Json{{"op", "debt"}, {"merchantid", "3001"}, {"billid", "9"}}));
        }
        ASSERT_FALSE(HasFailure());
        if (form == "hold") {
            // The rest of the form is filled with values that pass, so that the id alone decides
            // the submit.
            d::choice<bool>(editor(), "shopops_hold_scope")->args().onChanged(true);
            d::type(editor(), "shopops_hold_asset", QStringLiteral("usdt"));
            d::type(editor(), "shopops_hold_note", QStringLiteral("chargebacks"));
        } else if (form == "penalty") {
            d::choice<QString>(editor(), "shopops_pen_op")->args().onChanged(QStringLiteral("adjust"));
            d::type(editor(), "shopops_pen_delta", QStringLiteral("-5"));
        } else {
            // Makes the instance field count; the debt form's other ids come with the launch.
            d::choice<bool>(editor(), "shopops_debt_compensate")->args().onChanged(true);
        }
        // A comma, a sign, a blank, a letter, and 20 digits where the field's counter allows 19.
        for (const char* typed : {"3001,2", "+3001", "30 01", "3001x", "12345678901234567890"}) {
            d::keys(editor(), f.field, QString::fromLatin1(typed));
            EXPECT_EQ(d::shown(editor(), f.field), QString::fromLatin1(typed));
            ASSERT_NO_FATAL_FAILURE(submit());
            EXPECT_TRUE(sent.isEmpty()) << typed;
            EXPECT_EQ(d::shown(editor(), f.field), QString::fromLatin1(typed));
            EXPECT_EQ(d::errorLine(editor(), f.field), QString::fromLatin1(f.error)) << typed;
        }
        // Each form is left unsent, so that nav is empty for the next launch and sent is still
        // empty at the end of the loop.
        page->back();
        ASSERT_NO_FATAL_FAILURE(finish());
    }
    // Typed whole, an id of the counter's 19 digits goes out as typed.
    ASSERT_NO_FATAL_FAILURE(launch(kShopPenaltyType, "penalty", Json::object()));
    ASSERT_FALSE(HasFailure());
    d::choice<QString>(editor(), "shopops_pen_op")->args().onChanged(QStringLiteral("adjust"));
    d::type(editor(), "shopops_pen_delta", QStringLiteral("-5"));
    d::keys(editor(), "shopops_f_merchantid", QStringLiteral("3001234567890123456"));
    ASSERT_NO_FATAL_FAILURE(submit());
    ASSERT_EQ(sent.size(), 1);
    // The id is a string in the JSON, so its 19 digits do not pass through a floating-point
    // number, which could not hold them exactly.
    EXPECT_EQ(sent[0].dump(), R"({"merchantid":"3001234567890123456","op":"adjust","delta":-5,"note":""})");
    finish();
}

// Goes from adjust to add and back in one form. The delta typed for the first must survive the
// detour, and nothing that belongs to add may be sent.
TEST_F(ShopOpsFormsTest, PenaltyKeepsOtherOperationsValuesAndSendsOnlyTheChosenOnes) {
    namespace d = shop_ops_forms_test_detail;
    ASSERT_NO_FATAL_FAILURE(launch(kShopPenaltyType, "penalty", Json{{"merchantid", "3001"}}));
    ASSERT_FALSE(HasFailure());
    // A merchant given by the launch is fixed: the operator must not turn the request to another
    // one.
    EXPECT_FALSE(editor().findChild<AppTextField*>(QStringLiteral("shopops_f_merchantid"))->isEnabled());
    ASSERT_NO_FATAL_FAILURE(submit());
    EXPECT_EQ(d::choice<QString>(editor(), "shopops_pen_op")->errorText(), std::optional<QString>("shopops_err_pick"));
    d::choice<QString>(editor(), "shopops_pen_op")->args().onChanged(QStringLiteral("adjust"));
    // 101 is too much for a delta. The good value typed next is the one followed through the
    // changes below.
    d::type(editor(), "shopops_pen_delta", QStringLiteral("101"));
    ASSERT_NO_FATAL_FAILURE(submit());
    EXPECT_EQ(d::errorLine(editor(), "shopops_pen_delta"), QStringLiteral("shopops_err_delta"));
    d::type(editor(), "shopops_pen_delta", QStringLiteral("-5"));
    // Changing the operation brings in the fields of add and puts the delta aside without losing
    // it.
    d::choice<QString>(editor(), "shopops_pen_op")->args().onChanged(QStringLiteral("add"));
    EXPECT_NE(editor().findChild<QWidget*>(QStringLiteral("shopops_pen_end")), nullptr);
    ASSERT_NO_FATAL_FAILURE(submit());
    // The refusal is now about the kind alone, because the checks follow the chosen operation.
    EXPECT_EQ(d::choice<int>(editor(), "shopops_pen_kind")->errorText(), std::optional<QString>("shopops_err_pick"));
    d::choice<QString>(editor(), "shopops_pen_op")->args().onChanged(QStringLiteral("adjust"));
    EXPECT_EQ(editor().findChild<AppTextField*>(QStringLiteral("shopops_pen_delta"))->text(), QStringLiteral("-5"));
    auto* effect = editor().findChild<AppNotice*>(QStringLiteral("shopops_pen_effect"));
    ASSERT_NE(effect, nullptr);
    ASSERT_NO_FATAL_FAILURE(submit());
    ASSERT_EQ(sent.size(), 1);
    // Neither a kind nor an end is in the data, although the form has shown both.
    EXPECT_EQ(sent[0].dump(), R"({"merchantid":"3001","op":"adjust","delta":-5,"note":""})");
    finish();
}

// Three launches: a new hold, a release that names no hold and can only be left, and a release
// with its hold.
TEST_F(ShopOpsFormsTest, SettleHoldAndItsRelease) {
    namespace d = shop_ops_forms_test_detail;
    ASSERT_NO_FATAL_FAILURE(launch(kShopSettleHoldType, "hold", Json{{"action", "hold"}}));
    ASSERT_FALSE(HasFailure());
    // A leading zero is enough for the refusal.
    d::type(editor(), "shopops_f_merchantid", QStringLiteral("0123"));
    // Chooses the narrower scope, which asks for an asset; "1:2" is then refused as one.
    d::choice<bool>(editor(), "shopops_hold_scope")->args().onChanged(true);
    d::type(editor(), "shopops_hold_asset", QStringLiteral("1:2"));
    ASSERT_NO_FATAL_FAILURE(submit());
    EXPECT_EQ(d::errorLine(editor(), "shopops_f_merchantid"), QStringLiteral("shopops_err_merchantid"));
    EXPECT_EQ(d::errorLine(editor(), "shopops_hold_asset"), QStringLiteral("shopops_err_hold_crypto"));
    EXPECT_EQ(d::errorLine(editor(), "shopops_hold_note"), QStringLiteral("shopops_err_note_required"));
    d::type(editor(), "shopops_f_merchantid", QStringLiteral("3001"));
    d::type(editor(), "shopops_hold_asset", QStringLiteral("usdt"));
    d::type(editor(), "shopops_hold_note", QStringLiteral("chargebacks"));
    ASSERT_NO_FATAL_FAILURE(submit());
    ASSERT_EQ(sent.size(), 1);
    // The asset was typed in lower case and goes out in upper case.
    EXPECT_EQ(sent[0].dump(), R"({"merchantid":"3001","action":"hold","asset":"USDT","note":"chargebacks"})");
    ASSERT_NO_FATAL_FAILURE(finish());

    ASSERT_NO_FATAL_FAILURE(launch(kShopSettleHoldType, "hold", Json{{"action", "release"}, {"merchantid", "3001"}}));
    ASSERT_FALSE(HasFailure());
    // A release needs the hold it ends. Without holdid the form shows the notice instead of
    // letting the operator guess one.
    EXPECT_NE(editor().findChild<AppNotice*>(QStringLiteral("shopops_need_ctx")), nullptr);
    page->back();
    ASSERT_NO_FATAL_FAILURE(finish());

    // Cause 2 shows no system warning. The view of a filed request further down has cause 3 and
    // does show its system notice.
    ASSERT_NO_FATAL_FAILURE(launch(
        kShopSettleHoldType, "hold",
        Json{
            {"merchantid", "3001"}, {"action", "release"}, {"holdid", "61"}, {"_ctx", {{"cause", 2}, {"asset", ""}}}}));
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(editor().findChild<QWidget*>(QStringLiteral("shopops_hold_system_warn")), nullptr);
    d::type(editor(), "shopops_hold_note", QStringLiteral("cleared"));
    ASSERT_NO_FATAL_FAILURE(submit());
    // The second entry, not the third: the release that was left sent nothing.
    ASSERT_EQ(sent.size(), 2);
    // The cause and the asset were in _ctx for display, so they do not go out; holdid is what
    // names the hold.
    EXPECT_EQ(sent[1].dump(), R"({"merchantid":"3001","action":"release","holdid":"61","note":"cleared"})");
    finish();
}

// The first form stays open over the refused second launch and the closed step-up, and its typed
// amount is checked after each. The loop then needs a clean start, which finish() gives it.
TEST_F(ShopOpsFormsTest, OneLaunchAtATimeRefusalsAndALeftStepUp) {
    namespace d = shop_ops_forms_test_detail;
    const Json ctx{{"_ctx", {{"merchantid", "3001"}, {"orderid", "7101"}, {"currency", "MYR"}, {"cap", "5000"}}}};
    ASSERT_NO_FATAL_FAILURE(launch(kShopForceRefundType, "refund", ctx));
    ASSERT_FALSE(HasFailure());
    // A second launch while the form is open: none at once, nothing shown, the form untouched.
    d::type(editor(), "shopops_refund_amount", QStringLiteral("12"));
    // Awaited directly and not through launch(), which would wait for a new page that must not
    // come.
    EXPECT_EQ(test::await(shopOpsLaunch(deps, nullptr, kShopPenaltyType, Json::object())), std::nullopt);
    EXPECT_EQ(nav.open.size(), 1u);
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(editor().findChild<AppTextField*>(QStringLiteral("shopops_refund_amount"))->text(), QStringLiteral("12"));

    // The step-up left: the form stays with what was typed; leaving it then is unsure.
    d::type(editor(), "shopops_refund_note", QStringLiteral("n"));
    // Closed means the start got no definite answer. It is neither success nor refusal, so the
    // page must stay.
    starts = {{QString(), ShopOpsStartResult::closed}};
    ASSERT_NO_FATAL_FAILURE(submit());
    // The data did reach the starter, which is why leaving the form now differs from leaving one
    // that was never submitted.
    ASSERT_EQ(sent.size(), 1);
    ASSERT_TRUE(page);
    EXPECT_EQ(editor().findChild<AppTextField*>(QStringLiteral("shopops_refund_amount"))->text(), QStringLiteral("12"));
    page->back();
    ASSERT_NO_FATAL_FAILURE(finish());
    // Compare the debt form that was left without a submit: there the result is empty and no toast
    // appears.
    EXPECT_EQ(result, ShopOpsStartResult::unsure);
    EXPECT_EQ(toasts, QStringList{"shopops_start_unsure"});

    // An error key given by the start, and the toast the operator gets for it.
    struct Case {
        const char* key;
        const char* toast;
    };
    for (const Case& c : {Case{"shop.adjust_conflict", "shopops_adjust_conflict"}, Case{"flow.resource_busy", "shopops_dup_open"}}) {
        toasts.clear();
        ASSERT_NO_FATAL_FAILURE(launch(kShopForceRefundType, "refund", ctx));
        ASSERT_FALSE(HasFailure());
        d::type(editor(), "shopops_refund_amount", QStringLiteral("1"));
        d::type(editor(), "shopops_refund_note", QStringLiteral("n"));
        // One answer is prepared for each round, and the submit uses it up.
        starts = {{QString::fromLatin1(c.key), ShopOpsStartResult::refused}};
        ASSERT_NO_FATAL_FAILURE(submit());
        ASSERT_NO_FATAL_FAILURE(finish());
        EXPECT_EQ(result, ShopOpsStartResult::refused);
        EXPECT_EQ(toasts, QStringList{QString::fromLatin1(c.toast)});
        // Unlike a closed step-up, a refusal takes the form away, which also leaves nav empty for
        // the next round.
        EXPECT_TRUE(nav.open.empty());
    }
}

TEST_F(ShopOpsFormsTest, FiledRequestsShowTheirRowsAndRegisteringAgainChangesNothing) {
    const FlowFormSpec* hold = flows.formOf(kShopSettleHoldType, QStringLiteral("hold"));
    ASSERT_NE(hold, nullptr);
    // The cause and the asset stand at the top level here: a filed request has no _ctx.
    FlowFieldsCard card(hold->view(Json{{"merchantid", "3001"}, {"action", "release"}, {"holdid", "61"},
                                         {"hold_cause", 3}, {"hold_asset", "MYR"}, {"note", "cleared"}}));
    EXPECT_NE(card.findChild<AppNotice*>(QStringLiteral("shopops_hold_view_effect")), nullptr);
    EXPECT_NE(card.findChild<AppNotice*>(QStringLiteral("shopops_hold_view_system")), nullptr);
    EXPECT_NE(card.findChild<AppNotice*>(QStringLiteral("shopops_exec_fail_note")), nullptr);
    const FlowFormSpec* refund = flows.formOf(kShopForceRefundType, QStringLiteral("refund"));
    FlowFieldsCard refundCard(refund->view(Json{{"merchantid", "3001"}, {"orderid", "7101"}, {"amount", "5000"},
                                                 {"currency", "MYR"}, {"buyer_sn", "12"}}));
    auto* amount = refundCard.findChild<QLabel*>(QStringLiteral("shopops_refund_view_amount"));
    ASSERT_NE(amount, nullptr);
    // 5000 in the smallest unit of MYR is 50.00. A part of the text is compared, so the currency
    // may stand on either side.
    EXPECT_TRUE(amount->text().contains(QStringLiteral("50.00"))) << amount->text().toStdString();

    // Flattens what is registered into lines of text, so that two states can be compared as one
    // list. The sign after the type tells the kinds apart: ':' for form codes, '=' for the final
    // confirmation and '!' for the failure keys.
    auto snapshot = [](const FlowRegistries& r) {
        QStringList out;
        for (const QString& t : r.formTypes()) out << t + QLatin1Char(':') + r.formCodes(t).join(QLatin1Char(','));
        for (const QString& t : r.finalConfirmTypes()) {
            const FlowFinalConfirm* c = r.finalConfirmOf(t);
            out << t + QLatin1Char('=') + c->title + QLatin1Char(',') + c->body + QLatin1Char(',') + c->verb;
        }
        for (const QString& t : r.actFailTypes()) {
            QStringList keys = r.actFailKeysOf(t)->values();
            // The keys come from a QSet, whose order is not fixed; unsorted, two equal registries
            // could give different lines.
            keys.sort();
            out << t + QLatin1Char('!') + keys.join(QLatin1Char(','));
        }
        return out;
    };
    const QStringList once = snapshot(flows);
    // Five forms but four confirmations: the fee rule has none. The adjustment is the one with a
    // failure key beyond the two they share.
    EXPECT_EQ(once,
              (QStringList{"shop_adjust:adjust", "shop_fee_rule:rule", "shop_force_refund:refund", "shop_penalty:penalty",
                           "shop_settle_hold:hold",
                           "shop_adjust=shopops_final_adjust_title,shopops_final_adjust_desc,shopops_final_exec",
                           "shop_force_refund=shopops_final_refund_title,shopops_final_refund_desc,shopops_final_refund_verb",
                           "shop_penalty=shopops_final_penalty_title,shopops_final_penalty_desc,shopops_final_exec",
                           "shop_settle_hold=shopops_final_hold_title,shopops_final_hold_desc,shopops_final_exec",
                           "shop_adjust!flow.party_conflict,flow.resource_busy,shop.adjust_conflict",
                           "shop_fee_rule!flow.party_conflict,flow.resource_busy",
                           "shop_force_refund!flow.party_conflict,flow.resource_busy",
                           "shop_penalty!flow.party_conflict,flow.resource_busy",
                           "shop_settle_hold!flow.party_conflict,flow.resource_busy"}));
    // Registered without the clock this time, which the snapshot cannot show: it compares names
    // and keys, not the functions behind them.
    registerShopOpsForms(flows);
    EXPECT_EQ(snapshot(flows), once);
}

}  // namespace zk::test
