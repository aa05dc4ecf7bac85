// The promotion editor as drawn for each state: a new one with no status card
// and every field open, tier rows with their add and remove controls, a
// running one with only its budget, issue limit and end open beside the live
// hint and the Stop button, a coupon over with its delete locked, a failed
// check's text under its field, and a decimal comma typed into a money field
// refused rather than dropped.
#include "features/shop/promo/ui/shop_mpromo_edit_view.h"

#include "features/shop/promo/shop_mpromo_edit_controller.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_mpromo_edit_view_test {

const qint64 kNow = 1'800'000'000'000;

struct Shown {
    explicit Shown(std::optional<Json> promo) {
        ShopMPromoEditDeps d;
        d.time.clock = &clock;
        d.toast = [](const QString&, MessageType) {};
        ShopManage s;
        s.merchantid = "1001";
        s.currency = "MYR";
        s.tz = "Asia/Kuala_Lumpur";
        c = std::make_unique<ShopMPromoEditController>(std::move(d), s,
                                                       promo ? std::optional<ShopPromo>(ShopPromo::fromJson(*promo)) : std::nullopt);
        view = std::make_unique<ShopMPromoEditView>(*c);
    }
    template <typename T = QWidget>
    T* at(const QString& key) const {
        QApplication::processEvents();  // the form is drawn again at the next turn
        return view->findChild<T*>(key);
    }
    bool open(const QString& key) const {
        auto* edit = at<QLineEdit>(key + QStringLiteral("_input"));
        return edit && edit->isEnabled();
    }
    bool kindOpen() const {
        auto* f = dynamic_cast<AppSelectField<qint64>*>(at("shop_promo_kind"));
        return f && f->canTap();
    }
    test::ManualClock clock{kNow};
    std::unique_ptr<ShopMPromoEditController> c;
    std::unique_ptr<ShopMPromoEditView> view;
};

Json promo(qint64 kind, qint64 state) {
    return Json{{"promoid", "p1"}, {"kind", kind}, {"name", "Spring"}, {"state", state}, {"ver", 2}, {"issue_max", 500}, {"issued", 12},
                {"start", "2027-01-01 10:00"}, {"end", "2027-01-31 22:00"}, {"start_ms", kNow - 10}, {"end_ms", kNow + 10}};
}

TEST(ShopMPromoEditViewTest, ANewPromotionOpensEveryFieldAndItsTiersGrowToFive) {
    Shown s(std::nullopt);
    EXPECT_EQ(s.at("shop_promo_status"), nullptr);
    EXPECT_TRUE(s.kindOpen());
    EXPECT_TRUE(s.open("shop_promo_name"));
    EXPECT_TRUE(s.open("shop_promo_off"));
    EXPECT_EQ(s.at("shop_promo_pct"), nullptr) << "an amount off first";
    EXPECT_NE(s.at("shop_promo_issue_max"), nullptr);
    EXPECT_NE(s.at("shop_promo_save"), nullptr);
    for (const char* gone : {"shop_promo_start", "shop_promo_stop", "shop_promo_delete"}) EXPECT_EQ(s.at(gone), nullptr) << gone;
    EXPECT_TRUE(s.at("shop_promo_time_start")->isEnabled());

    s.c->setKind(2);
    EXPECT_NE(s.at("shop_promo_tier_0"), nullptr);
    EXPECT_EQ(s.at("shop_promo_tier_del_0"), nullptr) << "one tier cannot go";
    EXPECT_EQ(s.at("shop_promo_issue_max"), nullptr) << "coupons only";
    for (int i = 0; i < 4; ++i) s.c->addTier();
    EXPECT_NE(s.at("shop_promo_tier_4"), nullptr);
    EXPECT_NE(s.at("shop_promo_tier_del_0"), nullptr);
    EXPECT_EQ(s.at("shop_promo_tier_add"), nullptr) << "five at most";

    s.c->setScopeKind("cats");
    EXPECT_NE(s.at("shop_promo_scope_add"), nullptr);
    s.c->setScopeKind("all");
    EXPECT_EQ(s.at("shop_promo_scope_add"), nullptr);

    // A failed check: its text under its field, until the next edit.
    const auto errorOf = [&](const char* field) {
        auto* f = s.at<AppTextField>(QString::fromLatin1(field));
        auto* l = f ? f->findChild<QLabel*>(QStringLiteral("app_text_field_error")) : nullptr;
        return l && !l->isHidden() ? l->text() : QString();
    };
    test::await(s.c->save());
    EXPECT_EQ(errorOf("shop_promo_name"), zk::tr("spromo_err_name"));
    s.c->nameInput().setText("Tiers");
    EXPECT_EQ(errorOf("shop_promo_name"), QString());
    test::await(s.c->save());
    EXPECT_EQ(errorOf("shop_promo_tier_min_0"), zk::tr("spromo_err_amount"));
}

TEST(ShopMPromoEditViewTest, ARunningPromotionOpensOnlyItsLimitsAndEnd) {
    Shown s(promo(1, 2));
    EXPECT_NE(s.at("shop_promo_status"), nullptr);
    EXPECT_NE(s.at("shop_promo_live_hint"), nullptr);
    EXPECT_EQ(s.at<QLabel>("shop_promo_issued")->text(), zk::tr("spromo_issued_of", {{"n", "12"}, {"max", "500"}}));
    EXPECT_FALSE(s.kindOpen());
    EXPECT_FALSE(s.open("shop_promo_name"));
    EXPECT_FALSE(s.open("shop_promo_off"));
    EXPECT_FALSE(s.open("shop_promo_per_user"));
    EXPECT_FALSE(s.open("shop_promo_valid_days"));
    EXPECT_TRUE(s.open("shop_promo_budget"));
    EXPECT_TRUE(s.open("shop_promo_issue_max"));
    EXPECT_FALSE(s.at("shop_promo_time_start")->isEnabled());
    EXPECT_TRUE(s.at("shop_promo_time_end")->isEnabled());
    EXPECT_NE(s.at("shop_promo_time_end_local"), nullptr) << "the saved end in the device's time";
    EXPECT_NE(s.at("shop_promo_save"), nullptr);
    EXPECT_NE(s.at("shop_promo_stop"), nullptr);
    EXPECT_EQ(s.at("shop_promo_start"), nullptr);
    EXPECT_EQ(s.at("shop_promo_delete"), nullptr);
}

TEST(ShopMPromoEditViewTest, ACouponOverBeforeItsEndShowsTheDeleteLockAndNoButtons) {
    Shown s(promo(1, 3));
    EXPECT_NE(s.at("shop_promo_delete_locked"), nullptr);
    for (const char* gone : {"shop_promo_save", "shop_promo_start", "shop_promo_stop", "shop_promo_delete"})
        EXPECT_EQ(s.at(gone), nullptr) << gone;
    EXPECT_FALSE(s.open("shop_promo_budget"));
    EXPECT_FALSE(s.at("shop_promo_time_end")->isEnabled());
    Shown other(promo(3, 3));
    EXPECT_NE(other.at("shop_promo_delete"), nullptr) << "another kind goes at once";
    EXPECT_EQ(other.at("shop_promo_delete_locked"), nullptr);
}

// A comma typed into a money field reaches the check: "2,75" is refused with the
// field's error instead of losing its comma and saving 275.00; "1,500.00" groups.
TEST(ShopMPromoEditViewTest, ADecimalCommaTypedIntoAnAmountIsRefusedNotDropped) {
    Shown s(std::nullopt);
    s.c->nameInput().setText("Comma");
    const auto typeInto = [&](const char* key, const char* text) {
        auto* edit = s.at<QLineEdit>(QString::fromLatin1(key) + QStringLiteral("_input"));
        if (!edit) return QString();
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(text));
        return edit->text();
    };
    const auto errorOf = [&](const char* field) {
        auto* f = s.at<AppTextField>(QString::fromLatin1(field));
        auto* l = f ? f->findChild<QLabel*>(QStringLiteral("app_text_field_error")) : nullptr;
        return l && !l->isHidden() ? l->text() : QString();
    };
    EXPECT_EQ(typeInto("shop_promo_min", "12.50"), "12.50");
    EXPECT_EQ(typeInto("shop_promo_off", "2,75"), "2,75");
    test::await(s.c->save());
    EXPECT_EQ(errorOf("shop_promo_off"), zk::tr("spromo_err_amount"));

    EXPECT_EQ(typeInto("shop_promo_off", "2.75"), "2.75");
    EXPECT_EQ(typeInto("shop_promo_budget", "100,50"), "100,50");
    test::await(s.c->save());
    EXPECT_EQ(errorOf("shop_promo_budget"), zk::tr("spromo_err_amount"));
    EXPECT_EQ(typeInto("shop_promo_budget", "1,500.00"), "1,500.00");
    EXPECT_EQ(typeInto("shop_promo_per_user", "1,0"), "10") << "counts take digits only";
}

}  // namespace zk::shop_mpromo_edit_view_test
