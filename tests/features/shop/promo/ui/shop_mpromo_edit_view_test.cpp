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
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_mpromo_edit_view_test {

// Each test builds the real controller and view over scripted dependencies, drives them through
// the controller or through key events, and then looks widgets up by object name to see what is
// drawn, enabled or refused. Shown ties this together: its clock stands at kNow, its save call
// only counts, and its lookups let the pending redraw happen first. promo() supplies a saved
// promotion whose window surrounds kNow, so the kind and state numbers alone decide what the form
// leaves open. A lookup has to be repeated after a change, because the form may have been drawn
// again.
const qint64 kNow = 1'800'000'000'000;

// The dependencies hold the addresses of clock and saves, so an object of this type has to stay
// where it was built.
struct Shown {
    explicit Shown(std::optional<Json> promo) {
        ShopMPromoEditDeps d;
        d.time.clock = &clock;
        d.toast = [](const QString&, MessageType) {};
        // Counts the call and answers with a fixed id. A test that expects a refusal checks that
        // the count stays 0, which shows that the check stopped the save before the dependency was
        // reached.
        d.save = [count = &saves](QString, ShopPromoSaveBody) -> QCoro::Task<QString> {
            ++*count;
            co_return QStringLiteral("p9");
        };
        // A gift picked: one product without SKUs.
        d.pickProduct = [](QString, QSet<QString>) -> QCoro::Task<std::optional<QPair<QString, QString>>> {
            co_return QPair<QString, QString>{QStringLiteral("1"), QStringLiteral("Mug")};
        };
        d.productSkus = [](QString, QString) -> QCoro::Task<QList<QPair<QString, QString>>> {
            co_return QList<QPair<QString, QString>>{};
        };
        ShopManage s;
        s.merchantid = "1001";
        s.currency = "MYR";
        s.tz = "Asia/Kuala_Lumpur";
        // Without a value the controller starts a new promotion. With one, the JSON goes through
        // ShopPromo::fromJson, so the test feeds the form through the model's own parser.
        c = std::make_unique<ShopMPromoEditController>(std::move(d), s,
                                                       promo ? std::optional<ShopPromo>(ShopPromo::fromJson(*promo)) : std::nullopt);
        view = std::make_unique<ShopMPromoEditView>(*c);
    }
    // Searches the view's whole widget tree by object name and gives null when no child has that
    // name and type. The null is itself a result here: the tests use it to show that a control is
    // not drawn.
    template <typename T = QWidget>
    T* at(const QString& key) const {
        QApplication::processEvents();  // the form is drawn again at the next turn
        return view->findChild<T*>(key);
    }
    // The editable part of a field is named after the field with "_input" added. The result is
    // false for a locked input and also for one that is not drawn.
    bool open(const QString& key) const {
        auto* edit = at<QLineEdit>(key + QStringLiteral("_input"));
        return edit && edit->isEnabled();
    }
    // AppSelectField is a class template, and Qt's meta-object system does not support templates
    // with Q_OBJECT, so the field is found as a plain QWidget and its type is checked with
    // dynamic_cast.
    bool kindOpen() const {
        auto* f = dynamic_cast<AppSelectField<qint64>*>(at("shop_promo_kind"));
        return f && f->canTap();
    }
    // Members are destroyed in reverse order: first the view, then the controller it was built on,
    // then the counter and the clock whose addresses the controller's dependencies hold. Keep
    // clock and saves above c, and c above view.
    test::ManualClock clock{kNow};
    int saves = 0;  // the save calls sent
    std::unique_ptr<ShopMPromoEditController> c;
    std::unique_ptr<ShopMPromoEditView> view;
};

// State 2 is a running promotion and state 3 one that is over. start_ms and end_ms lie 10 ms on
// either side of the test clock, so a promotion in state 3 has stopped before its planned end.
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

    // Kind 2 works with tiers, so the tier rows take the place of the coupon fields such as the
    // issue limit.
    s.c->setKind(2);
    EXPECT_NE(s.at("shop_promo_tier_0"), nullptr);
    EXPECT_EQ(s.at("shop_promo_tier_del_0"), nullptr) << "one tier cannot go";
    EXPECT_EQ(s.at("shop_promo_issue_max"), nullptr) << "coupons only";
    // The form starts this kind with one tier, so four more give the indexes 0 to 4. At five the
    // add control goes, and with more than one tier each the first row has its remove control.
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
    // The edit alone has to clear the message; there is no second save between this line and the
    // check below.
    s.c->nameInput().setText("Tiers");
    EXPECT_EQ(errorOf("shop_promo_name"), QString());
    // With a name in place the save is now refused at the first tier, whose amounts this test
    // never fills in.
    test::await(s.c->save());
    EXPECT_EQ(errorOf("shop_promo_tier_min_0"), zk::tr("spromo_err_amount"));
}

TEST(ShopMPromoEditViewTest, ARunningPromotionOpensOnlyItsLimitsAndEnd) {
    Shown s(promo(1, 2));
    EXPECT_NE(s.at("shop_promo_status"), nullptr);
    EXPECT_NE(s.at("shop_promo_live_hint"), nullptr);
    // The numbers come from promo(): 12 issued out of an issue_max of 500.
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
    // The end is still 10 ms ahead of the clock, which is what locks the delete of a stopped
    // coupon.
    Shown s(promo(1, 3));
    EXPECT_NE(s.at("shop_promo_delete_locked"), nullptr);
    for (const char* gone : {"shop_promo_save", "shop_promo_start", "shop_promo_stop", "shop_promo_delete"})
        EXPECT_EQ(s.at(gone), nullptr) << gone;
    EXPECT_FALSE(s.open("shop_promo_budget"));
    EXPECT_FALSE(s.at("shop_promo_time_end")->isEnabled());
    // The state and the times are the same as above and only the kind differs, so the lock is
    // shown to depend on the kind.
    Shown other(promo(3, 3));
    EXPECT_NE(other.at("shop_promo_delete"), nullptr) << "another kind goes at once";
    EXPECT_EQ(other.at("shop_promo_delete_locked"), nullptr);
}

// A comma typed into a money field stays: "2,75" is refused with the field's
// error instead of losing its comma and saving 275.00; "1,500.00" groups.
TEST(ShopMPromoEditViewTest, ADecimalCommaTypedIntoAnAmountIsRefusedNotDropped) {
    Shown s(std::nullopt);
    s.c->nameInput().setText("Comma");
    // Sends the text key by key, as a user would, and returns what the input holds afterwards. A
    // character that the input swallowed would be missing from the result, for example "275" for
    // "2,75".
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
    const auto textOf = [&](const char* key) {
        auto* edit = s.at<QLineEdit>(QString::fromLatin1(key) + QStringLiteral("_input"));
        return edit ? edit->text() : QString();
    };
    // A valid minimum goes in first, so that the refusal below comes from the cut and not from an
    // empty field beside it.
    EXPECT_EQ(typeInto("shop_promo_min", "12.50"), "12.50");
    EXPECT_EQ(typeInto("shop_promo_off", "2,75"), "2,75");
    test::await(s.c->save());
    EXPECT_EQ(errorOf("shop_promo_off"), zk::tr("typed_dec_bad")) << "the field's own read says why";
    EXPECT_EQ(textOf("shop_promo_off"), "2,75");
    EXPECT_EQ(s.saves, 0);

    // With the cut put right, the budget is the amount that has to stop the next save.
    EXPECT_EQ(typeInto("shop_promo_off", "2.75"), "2.75");
    EXPECT_EQ(typeInto("shop_promo_budget", "100,50"), "100,50");
    test::await(s.c->save());
    EXPECT_EQ(errorOf("shop_promo_budget"), zk::tr("typed_dec_bad"));
    EXPECT_EQ(textOf("shop_promo_budget"), "100,50");
    EXPECT_EQ(s.saves, 0);
    // Here three digits follow the comma, so it can be a thousands separator; in "100,50" only two
    // do. The old error goes with the typing, without another save.
    EXPECT_EQ(typeInto("shop_promo_budget", "1,500.00"), "1,500.00");
    EXPECT_EQ(errorOf("shop_promo_budget"), QString()) << "a grouping comma reads";
    EXPECT_EQ(typeInto("shop_promo_per_user", "1,0"), "1,0") << "a count keeps its comma and is refused";
}

// What a number field cannot take stays in it as typed or pasted, with the field's
// error, and nothing is saved: no "7,5" % read as 75, no count cut to its first digits.
TEST(ShopMPromoEditViewTest, ANumberFieldKeepsWhatItRefusesAndNothingIsSaved) {
    // One refused input: the kind whose form has the field, the field's object name, the text, and
    // whether it arrives by clipboard or key by key.
    struct Case {
        const char* name;
        qint64 kind;
        const char* field;
        QString typed;
        bool paste;
    };
    // The nul is the second of five characters. QString carries its own length, so comparing it
    // with the input's text also covers the "abc" behind the nul.
    const QString nul = QStringLiteral("5") + QChar(u'\0') + QStringLiteral("abc");
    // Both ways of entry are covered because keys reach the input one character at a time while a
    // paste arrives whole. The long amounts have 16 digits, one more than the 15 whole digits
    // allowed.
    const Case cases[] = {
        {"rate with a decimal comma", 3, "shop_promo_pct", QStringLiteral("7,5"), false},
        {"rate pasted with a comma", 4, "shop_promo_pct", QStringLiteral("7,5"), true},
        {"count past its digits", 1, "shop_promo_per_user", QStringLiteral("1000"), false},
        {"count with a decimal comma", 1, "shop_promo_valid_days", QStringLiteral("1,5"), true},
        {"coupon limit past its digits", 1, "shop_promo_issue_max", QStringLiteral("123456789"), true},
        {"negative amount", 3, "shop_promo_min", QStringLiteral("-5"), false},
        {"amount past 15 whole digits", 3, "shop_promo_cap", QStringLiteral("1234567890123456"), true},
        {"count pasted with a nul", 1, "shop_promo_per_user", nul, true},
        {"gift quantity past its digits", 5, "shop_promo_gift_qty_0", QStringLiteral("100"), false},
        {"gift quantity with a decimal comma", 5, "shop_promo_gift_qty_0", QStringLiteral("1,5"), true},
        {"tier amount with a decimal comma", 2, "shop_promo_tier_min_0", QStringLiteral("12,5"), false},
        {"tier cut past 15 whole digits", 2, "shop_promo_tier_off_0", QStringLiteral("1234567890123456"), true},
        {"negative budget", 1, "shop_promo_budget", QStringLiteral("-5"), true},
        {"coupon cut with a decimal comma", 1, "shop_promo_off", QStringLiteral("2,75"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh form for each case starts with no saves counted and no error left from the case
        // before.
        Shown s(std::nullopt);
        // The kind comes before the lookup, since it decides which fields are drawn.
        s.c->setKind(c.kind);
        s.c->nameInput().setText("Typed");
        if (c.kind == 5) test::await(s.c->addGiftTask());  // the row its quantity field is on
        auto* edit = s.at<QLineEdit>(QString::fromLatin1(c.field) + QStringLiteral("_input"));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();  // replaces what the form starts with
        if (c.paste) {
            // This replaces the contents of the application's clipboard, so nothing else in the
            // test may rely on them.
            QApplication::clipboard()->setText(c.typed);
            edit->paste();
        } else {
            QTest::keyClicks(edit, c.typed);
        }
        EXPECT_EQ(edit->text(), c.typed);
        test::await(s.c->save());
        auto* field = s.at<AppTextField>(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr);
        // The message differs from field to field, so only its presence is checked.
        EXPECT_TRUE(field->shownError().has_value()) << "the field says why";
        // The save may have had the form drawn again, so the input is looked up anew and the
        // earlier pointer is not used after it.
        auto* again = s.at<QLineEdit>(QString::fromLatin1(c.field) + QStringLiteral("_input"));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->text(), c.typed) << "kept as typed after the form is drawn again";
        EXPECT_EQ(s.saves, 0);
    }
}

}  // namespace zk::shop_mpromo_edit_view_test
