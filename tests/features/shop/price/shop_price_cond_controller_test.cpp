// The condition page's working state: what each kind's edits turn into on
// confirm, the checks that keep the page open with their error (cleared by
// the next edit), the date modes leaving the other mode's dates behind, and
// the date wheel's start and bounds.
#include "features/shop/price/shop_price_cond_controller.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_price_cond_controller_test {

// Drives the condition page's controller without any widget: a condition goes in as JSON, the
// edits are method calls, and confirm returns the JSON that comes out or nothing when the page
// refuses. The date wheel is played by pickDay, which notes the dates it was offered in asked and
// takes the next entry from answers, with an empty queue counting as a dismissed wheel. Today is
// fixed at 15 June 2026, so the date bounds do not move. The lambdas capture this, so a Page has
// to stay where it was built.
struct Page {
    explicit Page(const Json& cond, QList<ShopLocation> locations = {}, qint64 storeKind = 2) {
        ShopPriceCondDeps deps;
        deps.today = [] { return QDate(2026, 6, 15); };
        deps.pickDay = [this](QString, QDate initial, QDate min, QDate max) -> QCoro::Task<std::optional<QDate>> {
            asked.append({initial, min, max});
            std::optional<QDate> next;
            if (!answers.isEmpty()) next = answers.takeFirst();
            co_return next;
        };
        ShopManage store;
        store.kind = storeKind;
        c = std::make_unique<ShopPriceCondController>(
            std::move(deps), ShopPriceCondArgs{ShopPriceCond::fromJson(cond), std::move(locations), store});
        QObject::connect(c.get(), &ShopPriceCondController::done, c.get(),
                         [this](const ShopPriceCond& r) { confirmed.append(r); });
    }
    // The confirmed condition, none when the page stayed open.
    std::optional<Json> confirm() {
        // Compares counts because confirmed keeps earlier results: after a refused second confirm,
        // last() would still return the first one. It relies on done being emitted before ok()
        // returns.
        const qsizetype before = confirmed.size();
        c->ok();
        if (confirmed.size() == before) return std::nullopt;
        return confirmed.last().json();
    }
    QString error() const { return c->state().get().error; }

    QList<std::optional<QDate>> answers;
    QList<std::tuple<QDate, QDate, QDate>> asked;
    std::unique_ptr<ShopPriceCondController> c;
    QList<ShopPriceCond> confirmed;
};

// The name is given in English only; the tests tell locations apart by id.
ShopLocation loc(const char* id, const char* name) {
    ShopLocation l;
    l.locationid = id;
    l.name = ShopLabels::fromJson(Json{{"en", name}});
    return l;
}

TEST(ShopPriceCondControllerTest, EachKindsEditsBecomeTheConfirmedCondition) {
    // "keep" is a field the page does not know. It has to come back unchanged, so an edit must not
    // rebuild the condition from known fields alone.
    Page tier(Json{{"t", "tier"}, {"types", Json::array()}, {"rank_min", 0}, {"rank_max", 0}, {"keep", "x"}});
    EXPECT_EQ(tier.c->cond().num("pro"), 0);  // from the server without "pro": must not have it
    tier.c->toggleIn("types", 3, true);
    tier.c->toggleIn("types", 1, true);
    // Ticking 3 a second time adds nothing, and the list ends in ascending order: 3, 1, 3 becomes
    // {1, 3}.
    tier.c->toggleIn("types", 3, true);
    // A minimum of 2 passes with a maximum of 0, so 0 stands for no upper limit and is not
    // compared as a rank.
    tier.c->set(Json{{"rank_min", 2}});
    tier.c->set(Json{{"pro", -1}});
    EXPECT_EQ(tier.confirm(),
              (Json{{"t", "tier"}, {"types", {1, 3}}, {"rank_min", 2}, {"rank_max", 0}, {"keep", "x"}, {"pro", -1}}));

    Page qty(ShopPriceCond::blank("qty").json());
    qty.c->qtyMin().setText(" 2 ");
    // The spaces around the minimum are trimmed, while "2.000" keeps its zeros: the text is passed
    // on, not a reformatted number. Equal bounds are accepted.
    qty.c->qtyMax().setText("2.000");
    EXPECT_EQ(qty.confirm(), (Json{{"t", "qty"}, {"min", "2"}, {"max", "2.000"}}));

    // The segments come in the order 3, 9, 1. Day 9 is no weekday and is dropped, and the rest
    // leave sorted by day.
    Page week(Json{{"t", "week"},
                   {"seg",
                    {Json{{"d", 3}, {"s", 600}, {"e", 700}}, Json{{"d", 9}, {"s", 60}, {"e", 120}},
                     Json{{"d", 1}, {"s", 1320}, {"e", 1560}}}}});
    // Day 2 clashes with itself and with Monday's late segment: marked by the editor, never refused.
    week.c->setWeekDay(2, {ShopSeg{0, 200}, ShopSeg{100, 300}});
    EXPECT_EQ(week.confirm(),
              (Json{{"t", "week"},
                    {"seg",
                     {Json{{"d", 1}, {"s", 1320}, {"e", 1560}}, Json{{"d", 2}, {"s", 0}, {"e", 200}},
                      Json{{"d", 2}, {"s", 100}, {"e", 300}}, Json{{"d", 3}, {"s", 600}, {"e", 700}}}}}));

    Page days(ShopPriceCond::blank("use_week").json());
    days.c->toggleIn("days", 7, true);
    days.c->toggleIn("days", 2, true);
    // Unticking removes the value again, so only day 2 remains of the two that were ticked.
    days.c->toggleIn("days", 7, false);
    EXPECT_EQ(days.confirm(), (Json{{"t", "use_week"}, {"days", {2}}}));

    Page place(ShopPriceCond::blank("location").json(), {loc("9", "Bangsar"), loc("3", "Mont Kiara")});
    place.c->toggleLocation("3", true);
    place.c->toggleLocation("9", true);
    EXPECT_EQ(place.confirm(), (Json{{"t", "location"}, {"ids", {"3", "9"}}}));  // in the order ticked

    Page ch(ShopPriceCond::blank("channel").json());
    // Channels are sorted like the user types, so 32 before 1 becomes {1, 32}, whereas location
    // ids keep the order of ticking.
    ch.c->toggleIn("ch", 32, true);
    ch.c->toggleIn("ch", 1, true);
    EXPECT_EQ(ch.confirm(), (Json{{"t", "channel"}, {"ch", {1, 32}}}));

    // A kind the page has no editor for goes through confirm with all its fields as they came.
    Page odd(Json{{"t", "member_since"}, {"days", 30}});
    EXPECT_EQ(odd.confirm(), (Json{{"t", "member_since"}, {"days", 30}}));
}

TEST(ShopPriceCondControllerTest, ARefusedConfirmStaysOpenWithItsErrorUntilTheNextEdit) {
    struct Case {
        const char* name;
        Json cond;
        QString min, max;
        const char* error;
    };
    // Each row is a condition that confirm must refuse, with the key of its error. Rows of other
    // kinds leave min and max empty, as the quantity fields play no part in them.
    const std::vector<Case> cases{
        {"no user type", ShopPriceCond::blank("tier").json(), {}, {}, "shopr_err_cond_tier"},
        {"ranks the wrong way",
         Json{{"t", "tier"}, {"types", {1}}, {"rank_min", 5}, {"rank_max", 3}},
         {},
         {},
         "shopr_err_cond_rank"},
        {"no quantity bound", ShopPriceCond::blank("qty").json(), " ", "", "shopr_err_cond_qty"},
        {"two points", ShopPriceCond::blank("qty").json(), "1..2", "", "shopr_err_cond_qty"},
        {"2.5 above 2.25", ShopPriceCond::blank("qty").json(), "2.5", "2.25", "shopr_err_cond_qty"},
        {"no segment", ShopPriceCond::blank("week").json(), {}, {}, "shopr_err_cond_empty"},
        {"range without its end",
         Json{{"t", "date"}, {"from", "2026-05-01"}, {"to", ""}},
         {},
         {},
         "shopr_err_cond_date"},
        {"range backwards",
         Json{{"t", "date"}, {"from", "2026-05-02"}, {"to", "2026-05-01"}},
         {},
         {},
         "shopr_err_cond_date"},
        {"no location", ShopPriceCond::blank("location").json(), {}, {}, "shopr_err_cond_empty"},
        {"no channel", ShopPriceCond::blank("channel").json(), {}, {}, "shopr_err_cond_empty"},
    };
    for (const Case& k : cases) {
        Page p(k.cond);
        // Set for each kind, which is harmless where the condition has no quantity: the expected
        // error is still the one of its own kind.
        p.c->qtyMin().setText(k.min);
        p.c->qtyMax().setText(k.max);
        EXPECT_EQ(p.confirm(), std::nullopt) << k.name;
        EXPECT_EQ(p.error(), k.error) << k.name;
    }
    Page qty(ShopPriceCond::blank("qty").json());
    qty.c->qtyMin().setText("1..2");
    qty.c->ok();
    EXPECT_EQ(qty.c->qtyMin().value(), "1..2");  // every input stays as it was
    // The call that reports typing in a quantity field; it clears the error without checking the
    // text again, which is still "1..2" here.
    qty.c->qtyEdited();
    EXPECT_EQ(qty.error(), "");
    // The other kinds have no such call: toggling a type or setting a weekday is itself the edit
    // that clears the error.
    Page tier(ShopPriceCond::blank("tier").json());
    tier.c->ok();
    tier.c->toggleIn("types", 2, true);
    EXPECT_EQ(tier.error(), "");
    Page week(ShopPriceCond::blank("week").json());
    week.c->ok();
    week.c->setWeekDay(5, {ShopSeg{540, 600}});
    EXPECT_EQ(week.error(), "");
}

TEST(ShopPriceCondControllerTest, OnlyTheShownDateModesDatesGoBack) {
    // Holds dates for both modes plus an unknown "x". For this kind the result carries just the
    // shown mode's fields, so "x" is dropped along with the hidden dates.
    const Json both{{"t", "date"}, {"list", {"2026-05-01"}}, {"from", "2026-04-01"}, {"to", "2026-04-30"}, {"x", 1}};
    Page listed(both);
    EXPECT_EQ(listed.c->state().get().dateMode, 1);  // a non-empty list opens in list mode
    EXPECT_EQ(listed.confirm(), (Json{{"t", "date"}, {"list", {"2026-05-01"}}}));
    // Switching after a confirm brings back the stored range, so confirming leaves the other
    // mode's dates out of the result but not out of the working state.
    listed.c->setDateMode(0);
    EXPECT_EQ(listed.confirm(), (Json{{"t", "date"}, {"from", "2026-04-01"}, {"to", "2026-04-30"}}));

    Page p(ShopPriceCond::blank("date").json());
    EXPECT_EQ(p.c->state().get().dateMode, 0);
    // Each assignment replaces the queue, so every pick below gets exactly the dates set just
    // before it.
    p.answers = {QDate(2026, 7, 2)};
    test::await(p.c->pickRange("from"));
    p.answers = {QDate(2026, 7, 2)};
    test::await(p.c->pickRange("to"));  // a single day passes
    p.c->setDateMode(1);
    // The four answers are a new date, an earlier one, a repeat of the first and a dismissed
    // wheel. Two dates remain, sorted with August before September.
    p.answers = {QDate(2026, 9, 1), QDate(2026, 8, 3), QDate(2026, 9, 1), std::nullopt};
    for (int i = 0; i < 4; ++i) test::await(p.c->addDate());  // a repeat and a dismissed wheel change nothing
    EXPECT_EQ(p.c->cond().strs("list"), (QStringList{"2026-08-03", "2026-09-01"}));
    p.c->removeDate("2026-09-01");
    EXPECT_EQ(p.confirm(), (Json{{"t", "date"}, {"list", {"2026-08-03"}}}));
    p.c->setDateMode(0);
    // The range picked before the switch to list mode is still there.
    EXPECT_EQ(p.confirm(), (Json{{"t", "date"}, {"from", "2026-07-02"}, {"to", "2026-07-02"}}));

    Page empty(ShopPriceCond::blank("date").json());
    // A list without dates is refused with the same error key as an incomplete range.
    empty.c->setDateMode(1);
    EXPECT_EQ(empty.confirm(), std::nullopt);
    EXPECT_EQ(empty.error(), "shopr_err_cond_date");
}

TEST(ShopPriceCondControllerTest, TheWheelStartsAtTheStoredDateWithinItsBounds) {
    Page p(Json{{"t", "date"}, {"from", "2019-03-04"}, {"to", "2026-02-30"}});
    // With today in 2026, the wheel runs from 1 January of the year before to 31 December three
    // years later.
    const QDate min(2025, 1, 1), max(2029, 12, 31), today(2026, 6, 15);
    EXPECT_EQ(p.c->wheelMin(), min);
    EXPECT_EQ(p.c->wheelMax(), max);
    // A valid date outside the bounds moves to the nearer bound. Text that is no ISO date, or
    // names a day that does not exist, starts the wheel at today.
    for (const auto& [text, start] : std::vector<std::pair<QString, QDate>>{{"2019-03-04", min},  // before the bounds
                                                                            {"2031-01-01", max},
                                                                            {"2026-07-09", QDate(2026, 7, 9)},
                                                                            {"2026-02-30", today},  // no such day
                                                                            {"2026/07/09", today},
                                                                            {"", today}})
        EXPECT_EQ(p.c->wheelStart(text), start) << text.toStdString();
    p.answers = {std::nullopt};
    test::await(p.c->pickRange("from"));
    EXPECT_EQ(p.asked.size(), 1);
    // The wheel was opened at the bound, not at 2019, yet dismissing it must not write that bound
    // into the condition.
    EXPECT_EQ(std::get<0>(p.asked[0]), min);
    EXPECT_EQ(p.c->cond().str("from"), "2019-03-04");  // stays as stored until another is picked
}

TEST(ShopPriceCondControllerTest, PersonalStoresTitleLocationsWithTheirOwnKeys) {
    // Store kind 1 gets the "_p" keys for title and hint, but only for the location condition: the
    // quantity title below is the same for both kinds.
    Page shop(ShopPriceCond::blank("location").json(), {}, 1);
    EXPECT_EQ(shop.c->titleText(), "shopr_cond_t_location_p");
    EXPECT_EQ(shop.c->hintText(), "shopr_cond_h_location_p");
    Page store(ShopPriceCond::blank("location").json(), {}, 2);
    EXPECT_EQ(store.c->titleText(), "shopr_cond_t_location");
    Page qty(ShopPriceCond::blank("qty").json(), {}, 1);
    EXPECT_EQ(qty.c->titleText(), "shopr_cond_t_qty");
}

}  // namespace shop_price_cond_controller_test
}  // namespace zk
