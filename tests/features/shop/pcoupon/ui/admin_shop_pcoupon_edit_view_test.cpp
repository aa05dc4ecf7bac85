// What the platform coupon editor shows in each state: a new coupon's save
// button alone; a running one read-only with its hint, stop and the budget
// button only while the flow may be started; a kind-1 coupon over before its
// end with the delete lock instead of delete.
#include "features/shop/pcoupon/ui/admin_shop_pcoupon_edit_view.h"

#include "core/translator.h"
#include "features/shop/pcoupon/shop_pcoupon_fakes.h"
#include "support/test_util.h"
#include "widgets/ui/app_text_field.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {
namespace admin_shop_pcoupon_edit_view_test {

// Each test opens a controller on the scripted client with the clock fixed at this moment, draws a
// view from it and looks its widgets up by object name. The view shows the state at the time of
// drawing, so tests draw again after a change instead of waiting for an update. Input goes through
// the real line edits and is checked in the controller's own inputs.
constexpr qint64 kNow = 1'750'000'000'000;

class AdminShopPCouponEditViewTest : public ::testing::Test {
protected:
    std::shared_ptr<PcouponScript> script = std::make_shared<PcouponScript>();
    // Must stay below script, as members are initialised in the order of declaration and this one
    // takes a copy of that pointer.
    ShopPCouponAdminApi api = pcouponApi(script);
    // Read when the controller asks for the flows, so a test sets it before open().
    bool startable = true;

    std::unique_ptr<AdminShopPCouponEditController> open(std::optional<Json> coupon) {
        AdminShopPCouponEditDeps d;
        d.nowMs = [] { return kNow; };
        // Answers with a list in both cases: one item when startable is true, an empty list and
        // not nullopt when it is false.
        d.startable = [this]() -> QCoro::Task<std::optional<QList<FlowStartItem>>> {
            QList<FlowStartItem> items;
            if (startable) {
                FlowStartItem i;
                i.biztype = QStringLiteral("shop_pcoupon_budget");
                items << i;
            }
            co_return items;
        };
        std::optional<ShopPCoupon> c;
        if (coupon) c = ShopPCoupon::fromJson(*coupon);
        // The controller gets a plain pointer to the fixture's api, so it must be gone before the
        // fixture is; the tests keep it in a local variable.
        auto controller = std::make_unique<AdminShopPCouponEditController>(std::move(d), std::move(c), &api);
        controller->start();
        return controller;
    }
    // The view drawn for the controller's present state.
    std::unique_ptr<AdminShopPCouponEditView> draw(AdminShopPCouponEditController& c) {
        auto v = std::make_unique<AdminShopPCouponEditView>(c);
        v->resize(420, 2400);
        return v;
    }
    // Names come back in the order of the list below, not in layout order, so expected lists must
    // follow it. findChild also finds hidden widgets: a name left out means the button was not
    // created at all.
    static QStringList buttons(QWidget& v) {
        QStringList out;
        for (const char* n :
             {"admin_pcoupon_save", "admin_pcoupon_budget_btn", "admin_pcoupon_stop", "admin_pcoupon_delete"})
            if (v.findChild<QPushButton*>(QString::fromLatin1(n))) out << QString::fromLatin1(n);
        return out;
    }
};

TEST_F(AdminShopPCouponEditViewTest, ButtonsAndNotesByState) {
    auto fresh = open(std::nullopt);
    auto v = draw(*fresh);
    EXPECT_EQ(buttons(*v), QStringList{"admin_pcoupon_save"});
    EXPECT_FALSE(v->findChild<QWidget*>(QStringLiteral("admin_pcoupon_status")));
    EXPECT_TRUE(v->findChild<QWidget*>(QStringLiteral("admin_pcoupon_tier_min_0")) == nullptr);

    // State 2 is the running one. pcCoupon's end of 4'000'000'000'000 lies well after kNow, so the
    // coupon is not over by date.
    Json running = pcCoupon("41", 2);
    running["budget_form"] = {{"pcouponid", "41"}};
    auto live = open(running);
    v = draw(*live);
    // startable is still true here, which together with the budget form brings the budget button.
    EXPECT_EQ(buttons(*v), (QStringList{"admin_pcoupon_budget_btn", "admin_pcoupon_stop"}));
    EXPECT_EQ(v->findChild<QPushButton*>(QStringLiteral("admin_pcoupon_budget_btn"))->text(),
              zk::tr(QStringLiteral("spromo_budget_more")));
    EXPECT_TRUE(v->findChild<QWidget*>(QStringLiteral("admin_pcoupon_live_hint")));
    // The name field of a running coupon is still drawn but disabled, while the button to add a
    // category is left out.
    EXPECT_FALSE(v->findChild<AppTextField*>(QStringLiteral("admin_pcoupon_name"))->lineEdit()->isEnabled());
    EXPECT_FALSE(v->findChild<QWidget*>(QStringLiteral("admin_pcoupon_cat_add")));

    // Not started, a budget form, but no right to start the flow: no budget button.
    startable = false;
    Json notStarted = pcCoupon("42", 1);
    notStarted["budget_form"] = {{"pcouponid", "42"}};
    auto waiting = open(notStarted);
    v = draw(*waiting);
    EXPECT_EQ(buttons(*v), (QStringList{"admin_pcoupon_save", "admin_pcoupon_delete"}));
    EXPECT_FALSE(v->findChild<QWidget*>(QStringLiteral("admin_pcoupon_live_hint")));

    Json over = pcCoupon("43", 3);
    // One millisecond after kNow is the closest end that still lies ahead, so the coupon in state
    // 3 counts as over before its end and delete stays locked.
    over["end_ms"] = kNow + 1;
    auto locked = open(over);
    v = draw(*locked);
    EXPECT_TRUE(buttons(*v).isEmpty());
    EXPECT_TRUE(v->findChild<QWidget*>(QStringLiteral("admin_pcoupon_delete_locked")));
    EXPECT_FALSE(v->findChild<QWidget*>(QStringLiteral("admin_pcoupon_live_hint")));
}

TEST_F(AdminShopPCouponEditViewTest, TheAssetInputKeepsUpperCaseCodes) {
    auto c = open(std::nullopt);
    auto v = draw(*c);
    QLineEdit* asset = v->findChild<AppTextField*>(QStringLiteral("admin_pcoupon_asset"))->lineEdit();
    asset->clear();
    // Lower case is raised, and the hyphen and the space are dropped: "gem-s 2" becomes "GEMS2".
    // The check reads the controller's input, so the cleaned text has reached what a save would
    // use.
    QTest::keyClicks(asset, QStringLiteral("gem-s 2"));
    EXPECT_EQ(c->assetInput().value(), QStringLiteral("GEMS2"));
}

// Numbers stay as typed, past their counters too; the save's check refuses them with the field's error and
// sends nothing: "1,5" points, days or uses are never 15, nor a 16th digit cut off into another amount.
TEST_F(AdminShopPCouponEditViewTest, TypedNumbersStayAsTypedAndTheSaveRefusesThem) {
    const struct {
        // Object name of the text field; errorField below is the name the fault carries for the
        // same input.
        const char* field;
        const char* typed;
        const char* errorField;
        const char* error;
    } cases[] = {
        {"admin_pcoupon_off", "1,5", "off", "spromo_err_amount"},
        {"admin_pcoupon_off", "1234567890123456", "off", "spromo_err_amount"},
        {"admin_pcoupon_valid_days", "1,5", "valid_days", "spromo_err_valid_days"},
        {"admin_pcoupon_issue_max", "1,000", "issue_max", "spromo_err_int"},
        {"admin_pcoupon_per_user", "1,5", "per_user", "spromo_err_per_user_pc"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(tc.field) + " " + tc.typed);
        auto c = open(std::nullopt);
        // Name and amount get acceptable values first, so the only fault left to report is the one
        // typed below.
        c->nameInput().setText(QStringLiteral("Spring"));
        c->offInput().setText(QStringLiteral("5"));
        auto v = draw(*c);
        auto* field = v->findChild<AppTextField*>(QString::fromLatin1(tc.field));
        ASSERT_TRUE(field && field->lineEdit());
        // Selecting everything makes the typed keys replace the present text. Without it "1,5"
        // would be added to the 5 already in the amount field.
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), QString::fromLatin1(tc.typed));
        EXPECT_EQ(field->controller().value(), QString::fromLatin1(tc.typed));
        // The fault is expected as soon as saveNow() returns, with nothing awaited, and the empty
        // log shows that the check ran before any request.
        c->saveNow();
        EXPECT_EQ(c->state().get().err,
                  (ShopPCouponFault{QString::fromLatin1(tc.errorField), QString::fromLatin1(tc.error)}));
        EXPECT_TRUE(script->log.isEmpty());
        // Assigning the new view destroys the old one and its field with it, so the field is
        // looked up again rather than read through the earlier pointer.
        v = draw(*c);
        EXPECT_EQ(v->findChild<AppTextField*>(QString::fromLatin1(tc.field))->shownError(),
                  zk::tr(QString::fromLatin1(tc.error)));
    }
}

}  // namespace admin_shop_pcoupon_edit_view_test
}  // namespace zk::test
