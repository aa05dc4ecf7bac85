// The fee rule form on the flow form page, launched as the console launches
// it: a new rule shows every error of its first submit at once and then sends
// its exact data; a prefilled version starts in edit mode, deleting disables
// all but the mode; the rows stop at eight; the category pick; the rows of a
// filed request, with no confirmation of the last approval.
#include "core/registry.h"
#include "features/staff/shop_ops_forms/ui/register_shop_ops_forms.h"
#include "features/staff/shop_ops_forms/ui/shop_fee_rule_form.h"
#include "routing/root_navigator.h"
#include "services/flow/engine/ui/flow_fields_card.h"
#include "services/flow/engine/ui/flow_form_page.h"
#include "services/staff/shop_ops/shop_ops_launch.h"
#include "support/kit_fakes.h"
#include "support/test_util.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_fee_rule_form_test_detail {

// Three answers kept apart: "<no field>" for a wrong or vanished key, an empty string for a field
// without an error, else the error. A check for no error therefore cannot pass on a field that is
// not there.
QString errorLine(QWidget& w, const QString& key) {
    auto* f = w.findChild<AppTextField*>(key);
    if (!f) return QStringLiteral("<no field>");
    return f->shownError().value_or(QString());
}

// Sets the text in one go without key events. It returns void because a fatal ASSERT needs that;
// such a failure leaves this helper but not the test that called it.
void type(QWidget& w, const QString& key, const QString& text) {
    auto* f = w.findChild<AppTextField*>(key);
    ASSERT_NE(f, nullptr) << key.toStdString();
    f->controller().setText(text);
}

// Types text key by key into an emptied field, as an operator does: the field's own filters apply.
void keys(QWidget& w, const QString& key, const QString& text) {
    auto* f = w.findChild<AppTextField*>(key);
    // The inner line edit is checked as well, since the keys are sent to it and not to the field
    // around it.
    ASSERT_TRUE(f && f->lineEdit()) << key.toStdString();
    f->controller().setText(QString());
    QTest::keyClicks(f->lineEdit(), text);
}

// Reads back the text the field holds, with a marker for a missing field so that it cannot pass
// for an empty one.
QString shown(QWidget& w, const QString& key) {
    auto* f = w.findChild<AppTextField*>(key);
    return f ? f->text() : QStringLiteral("<no field>");
}

// Works the row with the space key, which needs no position inside it as a mouse click would.
void tap(QWidget& w, const char* key) {
    auto* row = w.findChild<AppActionRow*>(QString::fromLatin1(key));
    ASSERT_NE(row, nullptr) << key;
    QTest::keyClick(row, Qt::Key_Space);
}

}  // namespace shop_fee_rule_form_test_detail

// Runs a launch from end to end: launch() starts shopOpsLaunch, which opens the real form page on
// nav; submit() presses its button; data that passes the checks reaches the starter below and
// lands in sent. Only the list of startable forms, the start itself, the category parts and the
// toast are replaced.
class ShopFeeRuleFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be bound before a launch: the page is opened on this navigator, and launch()
        // waits for it there.
        Registry::instance().bind<RootNavigator>(&nav);
        ShopFeeRuleFormParts fee;
        // Knows the one id 12 and gives an empty name for others.
        fee.categoryName = [](qint64 id) { return id == 12 ? QStringLiteral("Shoes") : QString(); };
        // Answers within the call, so a test can check the category right after the tap.
        // pickAnswer is read at each tap, which lets a test change the answer between two of them.
        fee.pickCategory = [this](QWidget*, std::function<void(QString)> picked) { picked(pickAnswer); };
        registerShopOpsForms(flows, {}, {}, fee);
        deps.forms = &flows;
        // Offers the one form to start. Its type and form code match the pair the registration
        // files the fee rule under, which AFiledRequestShowsItsRowsAndAsksNoFinalConfirmation
        // looks up by the same two names.
        deps.startable = []() -> QCoro::Task<std::optional<QList<FlowStartItem>>> {
            FlowStartItem i;
            i.biztype = kShopFeeRuleType;
            i.form = QStringLiteral("rule");
            i.bizname = QStringLiteral("Fee rule");
            co_return QList<FlowStartItem>{i};
        };
        // Records the data and reports success with an empty error key. The lambda is a coroutine
        // that reads this from its closure, so the closure has to outlive the task; deps, a
        // member, keeps it.
        deps.starter = [this](FlowStartItem, Json data) -> QCoro::Task<std::pair<QString, ShopOpsStartResult>> {
            sent << data;
            co_return std::pair<QString, ShopOpsStartResult>{QString(), ShopOpsStartResult::ok};
        };
        deps.openForm = [](QWidget* context, Json initial, std::function<QCoro::Task<bool>(Json)> submit,
                           FlowFormSpec spec, QString title) {
            return openFlowForm(context, std::move(initial), std::move(submit), std::move(spec), std::move(title));
        };
        deps.toast = [](const QString&, int) {};
    }

    // Starts a launch and returns once its page is up, with the launch itself still waiting for
    // the operator. nav must be empty at the call, or the wait would end at once on an old page.
    void launch(Json data) {
        done = false;
        // The lambda captures nothing and takes what it needs as parameters: those are copied into
        // the coroutine's frame, while captures would die with this local closure when launch()
        // returns, long before the task ends.
        auto run = [](ShopFeeRuleFormTest* self, Json data) -> QCoro::Task<> {
            co_await shopOpsLaunch(self->deps, nullptr, kShopFeeRuleType, std::move(data));
            self->done = true;
        };
        runDetached(run(this, std::move(data)), QStringLiteral("test launch"));
        ASSERT_TRUE(spinUntil([&] { return nav.top() != nullptr; }));
        page = qobject_cast<FlowFormPage*>(nav.top());
        ASSERT_NE(page, nullptr);
    }
    // Looks the editor up through the page each time and does not check for null, so it is for use
    // only while the form is open.
    ShopFeeRuleFormEditor& editor() { return *qobject_cast<ShopFeeRuleFormEditor*>(page->editor()); }
    // Waits for either end of a submit: a refused one leaves the page there and no longer busy, an
    // accepted one takes the page away, which turns the QPointer null.
    void submit() {
        page->submitButton()->click();
        ASSERT_TRUE(spinUntil([&] { return !page || !page->busy(); }, 2000));
    }

    FakeNavigator nav;
    FlowRegistries flows;
    ShopOpsLaunchDeps deps;
    QList<Json> sent;
    // Must be a QPointer: the page is deleted outside the fixture's control, and submit() tells
    // that from the null.
    QPointer<FlowFormPage> page;
    bool done = false;
    QString pickAnswer = QStringLiteral("12");
};

TEST_F(ShopFeeRuleFormTest, ANewRuleShowsEveryErrorOfOneSubmitThenSendsItsData) {
    namespace d = shop_fee_rule_form_test_detail;
    // An ASSERT inside launch() leaves only launch(); this wrapper stops the test too, before
    // editor() is used without a page.
    ASSERT_NO_FATAL_FAILURE(launch(Json::object()));
    ASSERT_FALSE(HasFailure());
    // A new rule: no id, no mode.
    EXPECT_EQ(editor().findChild<QWidget*>(QStringLiteral("shopops_fee_ruleid")), nullptr);
    EXPECT_EQ(editor().findChild<QWidget*>(QStringLiteral("shopops_fee_delete")), nullptr);
    // A pick that is no positive id changes nothing.
    pickAnswer = QStringLiteral("0");
    d::tap(editor(), "shopops_fee_cat");
    // 0 is the value of a rule with no category, so the refused pick leaves the field as it
    // started.
    EXPECT_EQ(editor().values().catid, 0);
    pickAnswer = QStringLiteral("12");
    d::tap(editor(), "shopops_fee_cat");
    ASSERT_EQ(editor().values().catid, 12);
    d::tap(editor(), "shopops_fee_add_asset");
    d::tap(editor(), "shopops_fee_add_asset");
    ASSERT_EQ(editor().rowCount(), 2);
    d::type(editor(), QStringLiteral("shopops_fee_rate"), QStringLiteral("30.01"));
    // Typed in lower case, taken in upper case.
    QLineEdit* asset = editor().findChild<AppTextField*>(QStringLiteral("shopops_fee_asset_0"))->lineEdit();
    ASSERT_NE(asset, nullptr);
    QTest::keyClicks(asset, QStringLiteral("myr"));
    // A lowest fee of 500 over a highest of 50: each is a good number alone, and the pair is
    // refused at the highest.
    d::type(editor(), QStringLiteral("shopops_fee_min_0"), QStringLiteral("500"));
    d::type(editor(), QStringLiteral("shopops_fee_max_0"), QStringLiteral("50"));
    d::type(editor(), QStringLiteral("shopops_fee_asset_1"), QStringLiteral("MYR"));
    ASSERT_NO_FATAL_FAILURE(submit());
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(d::errorLine(editor(), QStringLiteral("shopops_fee_rate")), QStringLiteral("shopops_err_rate"));
    EXPECT_EQ(d::errorLine(editor(), QStringLiteral("shopops_fee_max_0")), QStringLiteral("shopops_err_fee_order"));
    // Row 0 failed, so its asset is no duplicate of row 1's.
    EXPECT_EQ(d::errorLine(editor(), QStringLiteral("shopops_fee_asset_1")), QString());
    // Row 1 has an asset but neither fee. The error for the pair stands at the highest fee here
    // too.
    EXPECT_EQ(d::errorLine(editor(), QStringLiteral("shopops_fee_max_1")), QStringLiteral("shopops_err_fee_amount"));
    EXPECT_EQ(editor().findChild<AppTextField*>(QStringLiteral("shopops_fee_asset_0"))->text(), QStringLiteral("MYR"));

    d::type(editor(), QStringLiteral("shopops_fee_rate"), QStringLiteral("2.5"));
    d::type(editor(), QStringLiteral("shopops_fee_max_0"), QStringLiteral("5000"));
    // Row 1 is removed rather than filled in, so its error has to go with it or the next submit
    // would be refused again.
    auto* del = editor().findChild<QToolButton*>(QStringLiteral("shopops_fee_del_1"));
    ASSERT_NE(del, nullptr);
    del->click();
    ASSERT_EQ(editor().rowCount(), 1);
    editor().findChild<AppSelectField<int>*>(QStringLiteral("shopops_fee_method"))->args().onChanged(5);
    ASSERT_NO_FATAL_FAILURE(submit());
    ASSERT_EQ(sent.size(), 1);
    // The typed 2.5 percent goes out as 250 basis points. The fees go out as strings under their
    // asset, as typed, and fields never touched go out as 0.
    EXPECT_EQ(sent[0].dump(), R"({"ruleid":0,"delete":false,"catid":12,"store_kind":0,"credit_tier":0,"method":5,)"
                              R"("rate_bps":250,"min_fee":{"MYR":"500"},"max_fee":{"MYR":"5000"},)"
                              R"("effective_from_ms":0,"effective_to_ms":0})");
    // The launch task writes to this fixture when it ends, so the test must not finish before it.
    ASSERT_TRUE(spinUntil([&] { return done; }));
}

// The rate and the fees stay as typed; their checks refuse what they cannot take ("2,5" is never 25 %).
TEST_F(ShopFeeRuleFormTest, TypedNumbersStayAsTypedAndAreRefusedWithTheirError) {
    namespace d = shop_fee_rule_form_test_detail;
    ASSERT_NO_FATAL_FAILURE(launch(Json::object()));
    ASSERT_FALSE(HasFailure());
    d::tap(editor(), "shopops_fee_add_asset");
    d::type(editor(), QStringLiteral("shopops_fee_asset_0"), QStringLiteral("MYR"));
    const QString rate = QStringLiteral("shopops_fee_rate");
    const QString min = QStringLiteral("shopops_fee_min_0");
    const QString max = QStringLiteral("shopops_fee_max_0");
    // field is where the text is typed and errorAt where the error is looked for. They differ for
    // the lowest fee, as a row shows the error of both its fees at the highest.
    const struct {
        QString field;
        const char* typed;
        QString errorAt;
        const char* error;
    } cases[] = {
        {rate, "2,5", rate, "shopops_err_rate"},
        {rate, "12.505", rate, "shopops_err_rate"},  // past its five characters, kept whole
        {rate, "-2", rate, "shopops_err_rate"},
        {min, "1,5", max, "shopops_err_fee_amount"},
        {min, "-5", max, "shopops_err_fee_amount"},
        {max, "5e3", max, "shopops_err_fee_amount"},
        {max, "123456789012345678901", max, "shopops_err_fee_amount"},
    };
    for (const auto& c : cases) {
        // A refused text stays in its field, so each round first puts three good values back;
        // otherwise the error seen could be left from the case before.
        d::type(editor(), rate, QStringLiteral("2.5"));
        d::type(editor(), min, QStringLiteral("5"));
        d::type(editor(), max, QStringLiteral("50"));
        d::keys(editor(), c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(d::shown(editor(), c.field), QString::fromLatin1(c.typed));
        ASSERT_NO_FATAL_FAILURE(submit());
        EXPECT_TRUE(sent.isEmpty()) << c.typed;
        // Read a second time because the submit could rewrite the text too, not just the typing.
        EXPECT_EQ(d::shown(editor(), c.field), QString::fromLatin1(c.typed));
        EXPECT_EQ(d::errorLine(editor(), c.errorAt), QString::fromLatin1(c.error)) << c.typed;
    }
    // An empty lowest fee is no error as long as the row has a highest: the asset is then missing
    // from min_fee, which goes out as an empty object.
    d::type(editor(), min, QString());
    d::keys(editor(), rate, QStringLiteral("2.5"));
    d::keys(editor(), max, QStringLiteral("50"));
    ASSERT_NO_FATAL_FAILURE(submit());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(QString::fromStdString(sent[0].dump()).contains(QStringLiteral(R"("rate_bps":250,"min_fee":{},"max_fee":{"MYR":"50"})")))
        << sent[0].dump();
    ASSERT_TRUE(spinUntil([&] { return done; }));
}

TEST_F(ShopFeeRuleFormTest, APrefilledVersionEditsAndDeletingLeavesOnlyTheMode) {
    namespace d = shop_fee_rule_form_test_detail;
    // The rows come from both maps together: seven assets in min_fee and two others in max_fee
    // make nine, since none is in both. The data has no delete key, so the form starts by editing.
    Json prefill = Json::parse(R"({"ruleid":4101,"catid":12,"store_kind":1,"credit_tier":2,"method":3,"rate_bps":275,
        "min_fee":{"MYR":"50","A1":"1","A2":"1","A3":"1","A4":"1","A5":"1","A6":"1"},"max_fee":{"USDT":"9","B1":"2"}})");
    ASSERT_NO_FATAL_FAILURE(launch(prefill));
    ASSERT_FALSE(HasFailure());
    auto* id = editor().findChild<QLabel*>(QStringLiteral("shopops_fee_ruleid"));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->text(), QStringLiteral("4101"));
    // 275 basis points are shown as 2.75 percent, the way back from the sending side.
    EXPECT_EQ(editor().findChild<AppTextField*>(QStringLiteral("shopops_fee_rate"))->text(), QStringLiteral("2.75"));
    // Nine rows came with the data: all shown, none can be added.
    EXPECT_EQ(editor().rowCount(), 9);
    EXPECT_EQ(editor().findChild<QWidget*>(QStringLiteral("shopops_fee_add_asset")), nullptr);
    // The last row goes first, so that the index 7 still means the same row afterwards. These two
    // are the rows that came from max_fee; seven stay, below the limit of eight.
    editor().findChild<QToolButton*>(QStringLiteral("shopops_fee_del_8"))->click();
    editor().findChild<QToolButton*>(QStringLiteral("shopops_fee_del_7"))->click();
    EXPECT_NE(editor().findChild<QWidget*>(QStringLiteral("shopops_fee_add_asset")), nullptr);
    EXPECT_NE(editor().findChild<QWidget*>(QStringLiteral("shopops_fee_cat_all")), nullptr);

    editor().findChild<AppSelectField<bool>*>(QStringLiteral("shopops_fee_delete"))->args().onChanged(true);
    // The mode itself must stay usable, or a choice to delete could not be taken back.
    EXPECT_TRUE(editor().findChild<AppSelectField<bool>*>(QStringLiteral("shopops_fee_delete"))->isEnabled());
    for (const char* key : {"shopops_fee_rate", "shopops_fee_asset_0", "shopops_fee_min_0"})
        EXPECT_FALSE(editor().findChild<AppTextField*>(QString::fromLatin1(key))->isEnabled()) << key;
    EXPECT_FALSE(editor().findChild<AppSelectField<int>*>(QStringLiteral("shopops_fee_store_kind"))->isEnabled());
    // These controls are taken out rather than disabled, hence the check for null.
    for (const char* key : {"shopops_fee_add_asset", "shopops_fee_cat_all", "shopops_fee_del_0"})
        EXPECT_EQ(editor().findChild<QWidget*>(QString::fromLatin1(key)), nullptr) << key;
    ASSERT_NO_FATAL_FAILURE(submit());
    ASSERT_EQ(sent.size(), 1);
    // A deletion still sends the whole rule, read from the disabled fields. The rate comes back
    // from "2.75" as 275, and max_fee is empty because both its rows were removed.
    EXPECT_EQ(sent[0].dump(),
              R"({"ruleid":4101,"delete":true,"catid":12,"store_kind":1,"credit_tier":2,"method":3,"rate_bps":275,)"
              R"("min_fee":{"MYR":"50","A1":"1","A2":"1","A3":"1","A4":"1","A5":"1","A6":"1"},"max_fee":{},)"
              R"("effective_from_ms":0,"effective_to_ms":0})");
    ASSERT_TRUE(spinUntil([&] { return done; }));
}

// Works on the registered spec alone, with no launch and no page.
TEST_F(ShopFeeRuleFormTest, AFiledRequestShowsItsRowsAndAsksNoFinalConfirmation) {
    const FlowFormSpec* spec = flows.formOf(kShopFeeRuleType, QStringLiteral("rule"));
    ASSERT_NE(spec, nullptr);
    // The data has no store_kind, credit_tier or method, so the view has to cope with missing
    // keys.
    FlowFieldsCard card(spec->view(Json::parse(R"({"ruleid":4101,"delete":false,"catid":12,"rate_bps":250,
        "min_fee":{"MYR":"50"},"max_fee":{}})")));
    QStringList texts;
    for (QLabel* l : card.findChildren<QLabel*>()) texts << l->text();
    // The name comes from categoryName for the id 12, which shows that the parts handed to the
    // registration reach the view as well as the editor.
    EXPECT_TRUE(texts.contains(QStringLiteral("Shoes"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("4101")));
    EXPECT_EQ(flows.finalConfirmOf(kShopFeeRuleType), nullptr);
    ASSERT_NE(flows.actFailKeysOf(kShopFeeRuleType), nullptr);
    // Compared as a set: the order is free, but a key too many fails as much as a missing one.
    EXPECT_EQ(*flows.actFailKeysOf(kShopFeeRuleType),
              (QSet<QString>{QStringLiteral("flow.resource_busy"), QStringLiteral("flow.party_conflict")}));
}

}  // namespace zk::test
