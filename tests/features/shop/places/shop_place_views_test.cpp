// The places pages' bodies offscreen: the hours page's rows per source and
// state (the follow switch, a full day's segment editor, the past badge, the
// add row at 60 exceptions, the danger notice, the rest rows), the sections'
// name sheet on a window (33 code points or a name only in another language
// keep it open), and the locations list per standing (handles, add row,
// swipe delete).
#include "features/shop/manage/shop_loc_list_controller.h"
#include "features/shop/manage/ui/shop_loc_list_view.h"
#include "features/shop/manage/ui/shop_sec_sheet.h"
#include "page_parts/shop/manage/shop_hours_controller.h"
#include "page_parts/shop/manage/ui/shop_hours_view.h"

#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_place_views_test_detail {

// Feeds the hours page from memory, opens the section name sheet on a bare window and shows the
// locations list over a one-place loader, then reads the child widgets by object name to see which
// exist, are enabled or carry which text. A test fills a ViewHours before it builds the page,
// because load hands out a copy and later changes to the member do not reach a page that has
// loaded. save answers with a default Result without looking at its arguments, so the clash a test
// provokes is found on the page's side. Widget work runs through the event loop, so checks follow
// settle or spinUntil.
class ViewHours : public ShopHoursSource {
public:
    // week is indexed by weekday number, 1 for Monday to 7 for Sunday, and a segment counts
    // minutes from midnight: {600, 700} is 10:00 to 11:40.
    ShopHours hours;
    bool follows = false;
    bool canEdit() const override { return true; }
    bool followable() const override { return follows; }
    bool offersRest() const override { return true; }
    QString title() const override { return QStringLiteral("Hours"); }
    QString followLabel() const override { return QStringLiteral("Same as the store"); }
    QCoro::Task<ShopHours> load() override { co_return ShopHours(hours); }
    QCoro::Task<Result> save(QString, ShopHours, bool) override { co_return Result(); }
};

// Returns null when no child has that name, which is how the tests prove that a row is absent; the
// root itself is not searched.
QWidget* named(QWidget& root, const QString& key) {
    return root.findChild<QWidget*>(key);
}

// Runs a fixed number of event rounds with no condition to meet. A step that may take longer needs
// spinUntil instead.
void settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

}  // namespace shop_place_views_test_detail

using namespace shop_place_views_test_detail;

class ShopHoursViewTest : public ::testing::Test {
protected:
    // Expects source to be filled in already, since start() asks it for the hours. The page is
    // made tall enough to hold the long list of exceptions, and the caller owns it.
    std::unique_ptr<QWidget> page(std::shared_ptr<ViewHours> source) {
        ShopManage s;
        s.merchantid = QStringLiteral("1001");
        s.tz = QStringLiteral("Asia/Kuala_Lumpur");
        s.my.rel = 1;
        ShopHoursDeps d;
        d.source = std::move(source);
        d.clock = &clock;
        d.toast = [](QString, MessageType) {};
        d.rest = [](QString, QString, qint64) -> QCoro::Task<Result> { co_return Result(); };
        // The page is handed this controller and the fixture keeps only a raw pointer to it, so
        // use controller while the returned page is alive.
        auto* c = new ShopHoursController(std::move(d), s, std::nullopt);
        controller = c;
        c->start();
        std::unique_ptr<QWidget> p(shopHoursPage(c));
        p->resize(420, 2400);
        p->show();
        settle();
        return p;
    }
    // 2 March 2026, 10:00 UTC, which is 18:00 the same Monday in Kuala Lumpur. The exception dates
    // below count as past or ahead from this day.
    ManualClock clock{1'772'445'600'000};
    ShopHoursController* controller = nullptr;
};

TEST_F(ShopHoursViewTest, TheRowsOfTheStoresOwnHours) {
    auto source = std::make_shared<ViewHours>();
    // Four segments fill Monday; Tuesday stays empty, so the two days show the two forms of the
    // add row.
    source->hours.week[1] = {{0, 10}, {20, 30}, {40, 50}, {60, 70}};
    source->hours.today = QStringLiteral("2026-03-02");
    source->hours.exc << ShopExc{"2026-02-27", {{600, 700}}};
    // Runs from 2 March to 30 April, today included. With the past date before them these take
    // indexes 1 to 60, so row 0 is past and row 1 is today.
    for (int i = 0; i < 60; ++i) source->hours.exc << ShopExc{QDate(2026, 3, 2).addDays(i).toString(Qt::ISODate), {}};
    // One hour after the manual clock's time, so the rest still runs and its end button shows.
    source->hours.restUntilMs = clock.nowMs() + 3'600'000;
    auto p = page(source);
    EXPECT_EQ(named(*p, QStringLiteral("shop_hours_follow")), nullptr) << "the store's own hours follow nothing";
    EXPECT_NE(named(*p, QStringLiteral("shop_hours_d1_full")), nullptr) << "four segments: no add";
    EXPECT_EQ(named(*p, QStringLiteral("shop_hours_d1_add")), nullptr);
    EXPECT_NE(named(*p, QStringLiteral("shop_hours_d2_add")), nullptr);
    EXPECT_NE(named(*p, QStringLiteral("shop_hours_exc_past_0")), nullptr);
    EXPECT_EQ(named(*p, QStringLiteral("shop_hours_exc_past_1")), nullptr);
    auto* closedPast = qobject_cast<QAbstractButton*>(named(*p, QStringLiteral("shop_hours_exc_closed_0")));
    ASSERT_NE(closedPast, nullptr);
    EXPECT_FALSE(closedPast->isEnabled()) << "a past date is not edited";
    QWidget* add = named(*p, QStringLiteral("shop_hours_exc_add"));
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->isEnabled()) << "60 dates ahead";
    EXPECT_NE(named(*p, QStringLiteral("shop_hours_rest_end")), nullptr);
    auto* rest = qobject_cast<QLabel*>(named(*p, QStringLiteral("shop_hours_rest_text")));
    ASSERT_NE(rest, nullptr);
    // Compared with the controller's own text, so the wording and the time format can change
    // without touching this test.
    EXPECT_EQ(rest->text(), controller->restText());
    auto* tz = qobject_cast<QLabel*>(named(*p, QStringLiteral("shop_hours_tz")));
    ASSERT_NE(tz, nullptr);
    EXPECT_EQ(tz->text(),
              zk::tr(QStringLiteral("shopm_hours_tz"), {{QStringLiteral("tz"), QStringLiteral("Asia/Kuala_Lumpur")}}));

    // Minutes 5 to 10 lie in both segments. setDay takes the clash; it is the save that reports
    // it.
    controller->setDay(2, {{0, 10}, {5, 20}});
    auto* save = qobject_cast<QAbstractButton*>(named(*p, QStringLiteral("shop_hours_save")));
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isEnabled());
    save->click();
    // Saving runs as a task and the rows are rebuilt from its outcome, so the notice is waited for
    // rather than expected right after the click.
    ASSERT_TRUE(spinUntil([&] { return named(*p, QStringLiteral("shop_hours_err")) != nullptr; }, 30000));
    EXPECT_NE(named(*p, QStringLiteral("shop_hours_d2_err_0")), nullptr) << "the clashing rows are marked";
}

TEST_F(ShopHoursViewTest, AFollowingLocationHidesThePlan) {
    auto source = std::make_shared<ViewHours>();
    // follows offers the switch, hours.follow sets its position; both are needed for a switch that
    // is shown and checked.
    source->follows = true;
    source->hours.follow = true;
    auto p = page(source);
    auto* follow = qobject_cast<QAbstractButton*>(named(*p, QStringLiteral("shop_hours_follow")));
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(follow->isChecked());
    EXPECT_EQ(named(*p, QStringLiteral("shop_hours_day_1")), nullptr);
    EXPECT_EQ(named(*p, QStringLiteral("shop_hours_exc_add")), nullptr);
    follow->click();
    // Sunday's row is the last of the week, and it was absent while the switch was on. Its arrival
    // shows that the plan came back with no save in between.
    ASSERT_TRUE(spinUntil([&] { return named(*p, QStringLiteral("shop_hours_day_7")) != nullptr; }, 30000));
    EXPECT_EQ(named(*p, QStringLiteral("shop_hours_rest_end")), nullptr) << "no rest running";
}

TEST(ShopSecSheetTest, TheNameSheetRefusesWhatTheServerWould) {
    QWidget window;
    window.resize(420, 820);
    OverlayHost host(&window);
    window.show();
    // The task stays pending while the sheet is up, so it is kept and awaited only after the sheet
    // has been closed.
    auto asked = ShopSecSheet::open(QStringLiteral("en"), QStringLiteral("Add"), ShopLabels(), &host);
    QLineEdit* en = nullptr;
    // The assignment inside the condition is intended: it stores the field and is true once the
    // field exists.
    ASSERT_TRUE(spinUntil([&] { return (en = window.findChild<QLineEdit*>(QStringLiteral("shop_sec_name_en"))); }));
    auto* ok = window.findChild<QAbstractButton*>(QStringLiteral("shop_sec_ok"));
    ASSERT_NE(ok, nullptr);
    auto* ms = window.findChild<QLineEdit*>(QStringLiteral("shop_sec_name_ms"));
    ASSERT_NE(ms, nullptr);
    QTest::keyClicks(ms, QStringLiteral("Minuman"));
    // Only Malay is filled while the sheet was opened for "en", so confirming must leave it open
    // with the required-name error.
    ok->click();
    settle();
    auto* sheet = window.findChild<ShopSecSheet*>();
    ASSERT_NE(sheet, nullptr) << "a name only in another language keeps the sheet open";
    EXPECT_EQ(sheet->form().error(), "shopm_err_name_required");
    // Looked up again instead of reusing the earlier pointer, so the keys go to the field that is
    // in the window after the refused confirm.
    en = window.findChild<QLineEdit*>(QStringLiteral("shop_sec_name_en"));
    // Typed key by key so that the field's own limit applies: the 33rd letter is dropped and the
    // remaining 32 make a valid name.
    QTest::keyClicks(en, QString(33, QLatin1Char('d')));
    EXPECT_EQ(en->text().size(), 32) << "the field takes 32";
    EXPECT_EQ(sheet->form().error(), std::nullopt);
    ok->click();
    const std::optional<ShopLabels> name = await(std::move(asked));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->of(QStringLiteral("en")), QString(32, QLatin1Char('d')));
    // The other language's name travels with the result although only "en" is required.
    EXPECT_EQ(name->of(QStringLiteral("ms")), QStringLiteral("Minuman"));
}

TEST(ShopSecSheetTest, AStoredNameOverTheLimitIsRefused) {
    QWidget window;
    window.resize(420, 820);
    OverlayHost host(&window);
    window.show();
    // The stored name is passed in, not typed, and this is how 33 characters get past the limit
    // that stops a typist at 32.
    auto asked = ShopSecSheet::open(QStringLiteral("en"), QStringLiteral("Rename"),
                                    ShopLabels({{QStringLiteral("en"), QString(33, QLatin1Char('e'))}}), &host);
    ShopSecSheet* sheet = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (sheet = window.findChild<ShopSecSheet*>()); }));
    auto* ok = window.findChild<QAbstractButton*>(QStringLiteral("shop_sec_ok"));
    ASSERT_NE(ok, nullptr);
    ok->click();
    settle();
    ASSERT_NE(window.findChild<ShopSecSheet*>(), nullptr) << "33 code points keep the sheet open";
    EXPECT_EQ(sheet->form().shownError(), zk::tr(QStringLiteral("shopm_err_name_long")));
    // Closing the overlay from outside completes the pending task with no value, which a caller
    // must tell apart from a confirmed name.
    ASSERT_TRUE(host.closeTop());
    EXPECT_FALSE(await(std::move(asked))) << "dismissed: no name";
}

TEST(ShopLocListViewTest, HandlesAddAndSwipeFollowTheStanding) {
    struct Case {
        const char* name;
        ShopMy my;
        bool handle, add, swipe;
    };
    ShopMy owner;
    owner.rel = 1;
    ShopMy staff;
    staff.rel = 2;
    // Permissions are held per location id, so this standing has "staff" at place 1 and nothing
    // for the store as a whole.
    staff.permsByLocation = {{QStringLiteral("1"), {QStringLiteral("staff")}}};
    ShopMy settings;
    settings.rel = 2;
    settings.permsByLocation = {{QStringLiteral("1"), {QStringLiteral("settings")}}};
    // Handles and the add row come with the owner's standing; swiping also comes with "settings"
    // at that place, but not with "staff".
    for (const Case& k : {Case{"owner", owner, true, true, true}, Case{"staff at 1", staff, false, false, false},
                          Case{"settings at 1", settings, false, false, true}}) {
        // Names the case in each failure message. A failed ASSERT inside the loop ends the whole
        // test, so the later cases are then not run.
        SCOPED_TRACE(k.name);
        ShopManage s;
        s.merchantid = QStringLiteral("1001");
        s.kind = 2;
        s.my = k.my;
        ShopLocListDeps d;
        d.locations = [](QString) -> QCoro::Task<QList<ShopLocation>> {
            ShopLocation l;
            l.locationid = QStringLiteral("1");
            // The name exists in Chinese only, yet the row must still be there.
            l.name = ShopLabels({{QStringLiteral("zh"), QStringLiteral("总店")}});
            l.place.address = QStringLiteral("1 Jalan Satu");
            l.place.region1 = QStringLiteral("Selangor");
            co_return QList<ShopLocation>{l};
        };
        ShopLocListController c(std::move(d), s);
        c.start();
        // Declared after the controller it refers to, so it is destroyed first.
        ShopLocListView view(c);
        view.resize(420, 600);
        view.show();
        settle();
        ASSERT_NE(named(view, QStringLiteral("shop_loc_1")), nullptr);
        EXPECT_EQ(named(view, QStringLiteral("shop_loc_drag_1")) != nullptr, k.handle);
        EXPECT_EQ(named(view, QStringLiteral("shop_loc_add")) != nullptr, k.add);
        EXPECT_EQ(view.findChild<AppSwipeDelete*>() != nullptr, k.swipe);
        auto* line = qobject_cast<QLabel*>(named(view, QStringLiteral("shop_loc_line_1")));
        ASSERT_NE(line, nullptr);
        // Address and region are joined by a comma and the unset parts of the place leave no gaps.
        EXPECT_EQ(line->text(), "1 Jalan Satu, Selangor");
        EXPECT_NE(named(view, QStringLiteral("shop_loc_badge_1")), nullptr);
    }
}

}  // namespace zk::test
