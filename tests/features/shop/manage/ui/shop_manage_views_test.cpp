// The console, the store list, the log and the transfer sheet drawn offscreen
// with the English pack over fake answers: which rows, notices and actions
// each standing and state shows, the list's blocks and cards, and the
// pictures of docs/screens/shop/manage/ (ZK_TEST_SHOTS).
#include "features/shop/manage/shop_manage_controller.h"
#include "features/shop/manage/shop_mine_controller.h"
#include "features/shop/manage/shop_oplog_controller.h"
#include "features/shop/manage/shop_transfer_controller.h"
#include "features/shop/manage/ui/shop_console_rows.h"
#include "features/shop/manage/ui/shop_manage_view.h"
#include "features/shop/manage/ui/shop_mine_view.h"
#include "features/shop/manage/ui/shop_oplog_view.h"
#include "features/shop/manage/ui/shop_transfer_sheet.h"

#include "core/registry.h"
#include "features/shop/manage/shop_manage_texts.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_notice.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace zk::test {

namespace shop_manage_views_test_detail {

// Six passes rather than one, because handling an event can post another, such as a layout request
// after a widget is rebuilt. It does not wait for timers or outside replies, so it is enough only
// while the fakes answer at once.
void settle() {
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

// The size is set before show(), so the first layout already has the final width, and settle()
// runs before grab() so that pending layout work is in the picture. The result of save() is not
// looked at: a picture is output and not a check, and a test passes whether or not the file was
// written.
void shoot(QWidget& w, const QString& name, int height = 900) {
    w.resize(420, height);
    w.show();
    settle();
    w.grab().save(shotPath(name));
}

// Starts from an open store seen by its owner (state 1, kind 0, rel 1) and goes through fromJson,
// so a test names only the keys in which its store differs. For example store({{"kind", 2}}) still
// has state 1 and rel 1.
ShopManage store(Json changes = Json::object()) {
    Json s{{"merchantid", "1001"},
           {"kind", 0},
           {"state", 1},
           {"version", "v1"},
           {"name", {{"en", "Kopi Kampung"}, {"zh", "甘榜咖啡"}}},
           {"lang", "en"},
           {"open", {{"state", "open"}, {"next_ms", 0}}},
           {"my", {{"rel", 1}}}};
    // Replaces whole top-level keys and does not merge below them: passing "my" with rel 2 drops
    // the base "my" object, so nothing of the owner's standing is left. Keys the base lacks, such
    // as "transfer", are added.
    for (auto it = changes.begin(); it != changes.end(); ++it) s[it.key()] = it.value();
    return ShopManage::fromJson(s);
}

// Takes the store by value so that the coroutine frame owns its copy. With no co_await in it, the
// task is finished as soon as it is called.
QCoro::Task<std::optional<ShopManage>> answer(ShopManage s) { co_return s; }

// Contributed rows as their areas declare them: a test of the standing each.
struct Contributed {
    QString key;
    QString title;
    std::function<bool(const ShopManage&)> visible;
};

// Keeps the order in which the rows were declared. The expected lists in the tests compare order
// too, so reordering the declared rows changes the results.
QList<ShopConsoleRowView> shown(const QList<Contributed>& rows, const ShopManage& s) {
    QList<ShopConsoleRowView> out;
    for (const Contributed& c : rows)
        if (c.visible(s)) out << ShopConsoleRowView{c.key, AppIcon::tune, c.title, {}};
    return out;
}

// The keys come in the order of the child tree, which need not be the order on screen. A missing
// card and a card with no rows both give an empty list.
QStringList rowKeys(QWidget& root) {
    QStringList keys;
    if (QWidget* card = root.findChild<QWidget*>(QStringLiteral("shop_manage_rows")))
        for (QWidget* w : card->findChildren<QWidget*>())
            if (w->inherits("zk::AppActionRow")) keys << w->objectName();
    return keys;
}

// The result follows the order of this array and not the layout, so expected actions must be
// written as toggle, transfer, close, leave. It asks only whether a button exists: a disabled or
// hidden one counts as well.
QStringList buttons(QWidget& root) {
    QStringList out;
    for (const char* key : {"shop_manage_toggle", "shop_manage_transfer", "shop_manage_close", "shop_manage_leave"})
        if (root.findChild<QPushButton*>(QString::fromLatin1(key))) out << QString::fromLatin1(key);
    return out;
}

// Sets the skin in two places: in the Themes service, for code that asks it, and in the
// application's palette and style sheet, which apply to all widgets. Themes must already be
// registered when this runs.
void skin() {
    find<Themes>().updateTheme(Skins::light);
    const ThemeData& theme = themeDataOf(Skins::light);
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
}

}  // namespace shop_manage_views_test_detail

using namespace shop_manage_views_test_detail;

class ShopManageViewsTest : public ::testing::Test {
protected:
    // The order matters: skin() looks Themes up, so it has to be registered first.
    void SetUp() override {
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        skin();
    }
    // The application object outlives the single test, so a style sheet left on it would carry
    // over into whatever test runs next.
    void TearDown() override {
        Registry::instance().remove<Themes>({}, true);
        qApp->setStyleSheet(QString());
    }
    // The view is built on a reference to the controller. Members are destroyed in reverse order,
    // so declaring the view last makes it go first; swapping the two would leave it with a
    // dangling reference. Holding the controller by pointer also keeps its address the same when a
    // Console is moved.
    struct Console {
        std::unique_ptr<ShopManageController> controller;
        std::unique_ptr<ShopManageView> view;
    };
    // Gives back a console that has loaded its store and is shown. The view is created before
    // start(), so it already exists when the fake answer arrives, and settle() lets it catch up
    // before a test looks for widgets.
    Console console(ShopManage s) {
        ShopManageDeps d;
        // The store is captured by value because the function lives on in the controller after
        // this call returns. Both arguments are ignored, so a reload gives the same store again.
        d.load = [s](QString, bool) { return answer(s); };
        d.uiLang = [] { return QStringLiteral("en"); };
        Console c;
        c.controller = std::make_unique<ShopManageController>(std::move(d), s.merchantid);
        ShopManageViewParts parts;
        // A copy for the lambda below, so that the row builder owns its list and does not reach
        // back into the fixture.
        const QList<Contributed> areas = contributed;
        // Called with the store to be shown, so the contributed rows are filtered anew for it.
        // They go into group c3 alone, which the console places between the sections row and the
        // staff row, as the owner's expected lists below show.
        parts.rows = [areas](const ShopManage& st) {
            ShopConsoleGroups g;
            g.c3 = shown(areas, st);
            return shopConsoleRowList(st, {}, g);
        };
        c.view = std::make_unique<ShopManageView>(*c.controller, std::move(parts));
        c.controller->start();
        c.view->resize(420, 1400);
        c.view->show();
        settle();
        return c;
    }

    // As a fixture member it is built before SetUp() and destroyed after TearDown(), so it covers
    // the whole life of the views made in a test body.
    ShopManageTextsScope english;
    // Stands in for the rows other areas add, with one rule based on a permission and one on
    // ownership. A test may change the list before it calls console(), which copies it.
    QList<Contributed> contributed{
        {QStringLiteral("shop_manage_stock"), QStringLiteral("Stock"),
         [](const ShopManage& s) {
             // No list at all counts as visible, a list with entries counts as visible, and only
             // an empty list hides the row. With "stock" given at location 11 the list has an
             // entry and the row shows; with only "staff" or "settings" given the row stays away.
             const std::optional<QStringList> at = s.my.locationsWith(QStringLiteral("stock"));
             return !at || !at->isEmpty();
         }},
        {QStringLiteral("shop_manage_orders"), QStringLiteral("Orders"), [](const ShopManage& s) { return s.my.owner(); }},
    };
};

// Compares whole lists, order included, so a new console row or action has to be added to each
// case that should show it. The checks are EXPECTs labelled with the case name, so one failing
// standing does not hide the others.
TEST_F(ShopManageViewsTest, EachStandingSeesItsRowsAndActions) {
    struct Case {
        const char* name;
        Json store;
        QStringList rows;
        QStringList actions;
    };
    // "perms" holds permissions for the whole store, while "perms_by_location" maps a location id
    // to the permissions held there. The pair of cases built on them shows that staff rights bring
    // the staff and log rows, while settings at one location bring only the row for the member's
    // own locations.
    const Json stockAtOne{{"rel", 2}, {"perms_by_location", {{"11", {"stock"}}}}};
    const Json staffWide{{"rel", 2}, {"perms", {"staff"}}};
    const Json settingsAtOne{{"rel", 2}, {"perms_by_location", {{"11", {"settings"}}}}};
    // For the owner, the state changes the actions and not the rows: states 4 and 3 list the same
    // nine rows, but 4 leaves only the close button and 3 leaves none. Kind 2 works the other way
    // round: it loses the visibility row and keeps all three actions.
    const Case cases[] = {
        {"stock at one location", {{"my", stockAtOne}}, {"shop_manage_stock"}, {"shop_manage_leave"}},
        {"staff store-wide", {{"my", staffWide}}, {"shop_manage_staff", "shop_manage_oplog"}, {"shop_manage_leave"}},
        {"settings at one location", {{"my", settingsAtOne}}, {"shop_manage_my_locations"}, {"shop_manage_leave"}},
        {"the owner of a group's store", {{"kind", 2}},
         {"shop_manage_profile", "shop_manage_locations", "shop_manage_hours", "shop_manage_sections", "shop_manage_stock",
          "shop_manage_orders", "shop_manage_staff", "shop_manage_oplog"},
         {"shop_manage_toggle", "shop_manage_transfer", "shop_manage_close"}},
        {"the owner of a suspended store", {{"state", 4}},
         {"shop_manage_profile", "shop_manage_locations", "shop_manage_hours", "shop_manage_visibility", "shop_manage_sections",
          "shop_manage_stock", "shop_manage_orders", "shop_manage_staff", "shop_manage_oplog"},
         {"shop_manage_close"}},
        {"the owner of a closed store", {{"state", 3}},
         {"shop_manage_profile", "shop_manage_locations", "shop_manage_hours", "shop_manage_visibility", "shop_manage_sections",
          "shop_manage_stock", "shop_manage_orders", "shop_manage_staff", "shop_manage_oplog"},
         {}},
    };
    for (const Case& k : cases) {
        // A fresh controller and view for each case, destroyed at the end of the pass, so no
        // widget from an earlier standing can be found by name.
        Console c = console(store(k.store));
        EXPECT_EQ(rowKeys(*c.view), k.rows) << k.name;
        EXPECT_EQ(buttons(*c.view), k.actions) << k.name;
    }
}

// Each console starts from the owner's open store, so a notice that is found or absent can be tied
// to the few keys passed in. Widgets that are dereferenced later are checked with ASSERT first.
TEST_F(ShopManageViewsTest, TheHeaderAndNoticesFollowTheStore) {
    Console group = console(store({{"kind", 2}}));
    ASSERT_NE(group.view->findChild<AppBadge*>(QStringLiteral("shop_manage_kind")), nullptr);
    EXPECT_EQ(group.view->findChild<AppNotice*>(QStringLiteral("shop_manage_locked")), nullptr);

    // Suspension has to stand out as danger and not just be mentioned, so the style of the notice
    // is checked as well as its presence.
    Console locked = console(store({{"state", 4}, {"state_reason", "risk:1"}}));
    auto* notice = locked.view->findChild<AppNotice*>(QStringLiteral("shop_manage_locked"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isDanger());

    // A pending transfer the server does not let the owner cancel: no cancel action, and no transfer button.
    Console pending = console(store({{"transfer", {{"to_sn", "100200"}, {"to_name", "Ana"}, {"can_cancel", false}}}}));
    ASSERT_NE(pending.view->findChild<AppNotice*>(QStringLiteral("shop_manage_transfer_pending")), nullptr);
    EXPECT_EQ(pending.view->findChild<QWidget*>(QStringLiteral("shop_manage_transfer_cancel")), nullptr);
    EXPECT_EQ(pending.view->findChild<QPushButton*>(QStringLiteral("shop_manage_transfer")), nullptr);
    // The counterpart of the case above: can_cancel is now true and the cancel action appears. The
    // recipient's name is left out here, so the action does not depend on it.
    Console cancellable = console(store({{"transfer", {{"to_sn", "100200"}, {"can_cancel", true}}}}));
    EXPECT_NE(cancellable.view->findChild<QWidget*>(QStringLiteral("shop_manage_transfer_cancel")), nullptr);

    // The owner's entity notices, and no binding row for an official store.
    Console lapsed = console(store({{"entity_line", "31"}, {"entity_state", 2}, {"entity_label_mask", "Ko** Sdn Bhd · 88"}}));
    EXPECT_NE(lapsed.view->findChild<AppNotice*>(QStringLiteral("shop_manage_entity_lapsed")), nullptr);
    EXPECT_NE(lapsed.view->findChild<QLabel*>(QStringLiteral("shop_manage_entity_label")), nullptr);
    // The line is "0" here and in the unbound store below, yet only that one gets the binding row.
    // Kind 3 is what keeps it away.
    Console official = console(store({{"entity_line", "0"}, {"kind", 3}}));
    EXPECT_FALSE(rowKeys(*official.view).contains(QStringLiteral("shop_manage_entity_bind")));
    // Two notices must be able to stand together, and the binding row must come first. value(0)
    // gives an empty string for an empty list, so a console without rows fails the comparison and
    // does not crash.
    Console unbound = console(store({{"entity_line", "0"}, {"entity_type", 2}, {"need_location", true}}));
    EXPECT_EQ(rowKeys(*unbound.view).value(0), QStringLiteral("shop_manage_entity_bind"));
    EXPECT_NE(unbound.view->findChild<AppNotice*>(QStringLiteral("shop_manage_entity_unverified")), nullptr);
    EXPECT_NE(unbound.view->findChild<AppNotice*>(QStringLiteral("shop_manage_need_location")), nullptr);
}

// Only draws, with no expectations of its own. Heights differ because each store shows a different
// number of rows and notices; a new row may need a taller picture.
TEST_F(ShopManageViewsTest, ConsolePictures) {
    Console owner = console(store({{"entity_line", "0"}, {"entity_type", 2}, {"need_location", true},
                                   {"open", {{"state", "open"}, {"next_ms", 1893456000000}}}}));
    shoot(*owner.view, QStringLiteral("console_owner"), 1300);
    Console pending = console(store({{"state", 2}, {"transfer", {{"to_sn", "100200"}, {"to_name", "Ana"}, {"can_cancel", true},
                                                                 {"expire_ms", 1893456000000}}}}));
    shoot(*pending.view, QStringLiteral("console_paused_transfer"), 1100);
    Console suspended = console(store({{"state", 4}, {"state_reason", "risk:1"}}));
    shoot(*suspended.view, QStringLiteral("console_suspended"), 1100);
    // Replaces the whole "my" object, so this viewer has no owner rights left and gets the short
    // console, hence the smaller height.
    Console stock = console(store({{"my", {{"rel", 2}, {"perms_by_location", {{"11", {"stock"}}}}}}}));
    shoot(*stock.view, QStringLiteral("console_stock_staff"), 600);
}

namespace shop_manage_views_test_detail {

// Same pattern as answer(): the frame owns its copy and the task is complete at once.
QCoro::Task<std::optional<ShopMine>> mineAnswer(ShopMine m) { co_return m; }

ShopMine mine(Json value) { return ShopMine::fromJson(value); }

// Fills every block of the list at once. Card widgets are named after the merchantid, so the ids
// must stay distinct. The extra braces matter: a brace list made up only of key and value pairs
// becomes an object, so a block with one store needs one more level to become an array holding one
// object.
const Json kFull{
    {"transfers", {{{"merchantid", "1007"}, {"name", "Roti Bakar"}, {"from_name", "Ben"}, {"from_sn", "100300"}, {"expire_ms", 1893456000000}}}},
    {"invites",
     {{{"merchantid", "1008"}, {"name", "Teh Tarik"}, {"inviter_name", "Chen"}, {"inviter_sn", "100400"}, {"scope", "0"},
       {"roles", {"Cashier", "Waiter"}}, {"expire_ms", 1893456000000}}}},
    {"stores",
     {{{"merchantid", "1001"}, {"name", "Kopi Kampung"}, {"state", 1}, {"rel", 1}, {"kind", 3}, {"open", {{"state", "open"}}}},
      {{"merchantid", "1002"}, {"name", "Nasi Lemak"}, {"state", 2}, {"rel", 2}, {"clone_job", "55"}},
      {{"merchantid", "1003"}, {"name", "Cendol"}, {"state", 1}, {"rel", 2}, {"roles", {"Cashier", "Stock keeper"}},
       {"open", {{"state", "rest"}}}}}},
    {"closed", {{{"merchantid", "1009"}, {"name", "Old stall"}, {"state", 3}}}}};

}  // namespace shop_manage_views_test_detail

// Inherits the theme and the English texts. Tests registered on the base class are not run again
// for this one.
class ShopMineViewsTest : public ShopManageViewsTest {
protected:
    // As in Console, the view comes last so that it is destroyed before the controller it refers
    // to.
    struct Page {
        std::unique_ptr<ShopMineController> controller;
        std::unique_ptr<ShopMineView> view;
    };
    // Only load is filled in, and the view parts are left at their defaults. A test that needs
    // another dependency has to supply it here before the controller is made.
    Page page(ShopMine m) {
        ShopMineDeps d;
        d.load = [m](bool) { return mineAnswer(m); };
        Page p;
        p.controller = std::make_unique<ShopMineController>(std::move(d));
        p.view = std::make_unique<ShopMineView>(*p.controller, ShopMineViewParts{});
        p.controller->start();
        p.view->resize(420, 1400);
        p.view->show();
        settle();
        return p;
    }
    // Lets a test compare text without caring whether a badge or a label carries it. A missing
    // widget gives "(none)", so the comparison fails with a readable message and no null pointer
    // is followed.
    static QString text(QWidget& root, const QString& name) {
        if (auto* b = root.findChild<AppBadge*>(name)) return b->text();
        if (auto* l = root.findChild<QLabel*>(name)) return l->text();
        return QStringLiteral("(none)");
    }
};

TEST_F(ShopMineViewsTest, AnEmptyListShowsOnlyTheEmptyStateAndTheOpenButton) {
    Page p = page(mine(Json::object()));
    EXPECT_NE(p.view->findChild<QWidget*>(QStringLiteral("shop_mine_empty")), nullptr);
    EXPECT_NE(p.view->findChild<QPushButton*>(QStringLiteral("shop_mine_open")), nullptr);
    EXPECT_EQ(p.view->findChild<QWidget*>(QStringLiteral("shop_mine_clone_jobs")), nullptr);
    shoot(*p.view, QStringLiteral("mine_empty"), 500);
}

// A closed store alone is enough to replace the empty state. The general row for clone jobs is
// there although nothing is being cloned; the marker for a running clone is a separate widget.
TEST_F(ShopMineViewsTest, OnlyClosedStoresShowFoldedWithTheCloneJobsRow) {
    Page p = page(mine(Json{{"closed", {{{"merchantid", "1009"}, {"name", "Old stall"}, {"state", 3}}}}}));
    EXPECT_EQ(p.view->findChild<QWidget*>(QStringLiteral("shop_mine_empty")), nullptr);
    ASSERT_NE(p.view->findChild<QWidget*>(QStringLiteral("shop_mine_closed_toggle")), nullptr);
    // While folded, the closed card is not created at all, so it is looked for by existence and
    // not by visibility.
    EXPECT_EQ(p.view->findChild<QWidget*>(QStringLiteral("shop_mine_closed_1009")), nullptr);
    EXPECT_NE(p.view->findChild<QWidget*>(QStringLiteral("shop_mine_clone_jobs")), nullptr);
    EXPECT_EQ(p.view->findChild<QWidget*>(QStringLiteral("shop_mine_clone_running")), nullptr);
    p.controller->toggleClosed();
    settle();
    EXPECT_NE(p.view->findChild<QWidget*>(QStringLiteral("shop_mine_closed_1009")), nullptr);
}

// The three stores cover the ways a role is named: rel 1 reads as owner, rel 2 without roles falls
// back to the staff text, and rel 2 with roles shows them joined, as in "Cashier / Stock keeper".
TEST_F(ShopMineViewsTest, CardsNameTheStandingScopeAndRunningClones) {
    Page p = page(mine(kFull));
    EXPECT_EQ(text(*p.view, QStringLiteral("shop_mine_role_1001")), zk::tr(QStringLiteral("shopm_rel_owner")));
    EXPECT_EQ(text(*p.view, QStringLiteral("shop_mine_role_1002")), zk::tr(QStringLiteral("shopm_rel_staff")));
    EXPECT_EQ(text(*p.view, QStringLiteral("shop_mine_role_1003")), QStringLiteral("Cashier / Stock keeper"));
    EXPECT_NE(p.view->findChild<QWidget*>(QStringLiteral("shop_mine_official_1001")), nullptr);
    // The invite's scope "0" is expected to read as the text for all locations, placed after the
    // joined roles.
    EXPECT_EQ(text(*p.view, QStringLiteral("shop_mine_invite_roles_1008")),
              QStringLiteral("Cashier / Waiter · ") + zk::tr(QStringLiteral("shopm_scope_all_p")));
    EXPECT_NE(p.view->findChild<QWidget*>(QStringLiteral("shop_mine_clone_running")), nullptr);
    EXPECT_NE(p.view->findChild<QPushButton*>(QStringLiteral("shop_mine_transfer_accept_1007")), nullptr);
    EXPECT_NE(p.view->findChild<QPushButton*>(QStringLiteral("shop_mine_invite_accept_1008")), nullptr);
    // A store's last line keeps room above the divider to its "view the store" row.
    for (const char* id : {"1001", "1003"}) {
        SCOPED_TRACE(id);
        auto* line = p.view->findChild<QLabel*>(QStringLiteral("shop_mine_line_") + QLatin1String(id));
        auto* view = p.view->findChild<QWidget*>(QStringLiteral("shop_mine_view_store_") + QLatin1String(id));
        ASSERT_TRUE(line && view);
        // The two widgets may have different parents, so both positions are mapped to the page
        // before they are compared. If the line starts at y 100 and is 20 high, its bottom is 120
        // and the row must start at 130 or lower.
        const int lineBottom = line->mapTo(p.view.get(), QPoint(0, line->height())).y();
        EXPECT_GE(view->mapTo(p.view.get(), QPoint(0, 0)).y() - lineBottom, 10);
    }
    // Unfolds the closed block so that the picture includes its card.
    p.controller->toggleClosed();
    settle();
    shoot(*p.view, QStringLiteral("mine_full"), 1500);
}

class ShopManageSheetsTest : public ShopManageViewsTest {};

TEST_F(ShopManageSheetsTest, LogAndTransferPictures) {
    ShopOplogDeps d;
    // Gives the same page for any arguments, with "more" set so that the button for older entries
    // appears. Entry 118 has no actor and the action 99, and must still get its row.
    d.oplog = [](QString, QString, QString) -> QCoro::Task<ShopOplogPage> {
        co_return ShopOplogPage::fromJson(Json{{"logs",
                                                {{{"logid", "120"}, {"actor_sn", "100100"}, {"actor_name", "Shop Owner"}, {"action", 2},
                                                  {"create_ms", 1767225600000}},
                                                 {{"logid", "119"}, {"actor_sn", "100200"}, {"actor_name", "Ana"}, {"action", 7},
                                                  {"create_ms", 1767222000000}},
                                                 {{"logid", "118"}, {"action", 99}, {"create_ms", 1767218400000}}}},
                                               {"more", true}});
    };
    ShopOplogController log(std::move(d), QStringLiteral("1001"));
    // Declared after the controller it refers to, so it is destroyed first; the transfer sheet
    // below follows the same order.
    ShopOplogView logView(log, TimeSource::system());
    log.start();
    settle();
    EXPECT_NE(logView.findChild<QWidget*>(QStringLiteral("shop_oplog_more")), nullptr);
    EXPECT_NE(logView.findChild<QWidget*>(QStringLiteral("shop_oplog_118")), nullptr);
    shoot(logView, QStringLiteral("oplog"), 600);

    ShopTransferController transfer(ShopTransferDeps{}, store({{"kind", 2}, {"entity_line", "31"}}));
    ShopTransferSheet sheet(transfer);
    // Compares the label with the controller's own lines, so a change of wording does not break
    // the test. The count below does pin the number: this store must give exactly three.
    EXPECT_EQ(sheet.findChild<AppNotice*>(QStringLiteral("shop_transfer_notice"))->findChild<QLabel*>(QStringLiteral("app_notice_message"))->text(),
              transfer.noticeLines().join(QLatin1Char('\n')));
    EXPECT_EQ(transfer.noticeLines().size(), 3);
    // Started with nothing entered and with empty dependencies, to bring up the error picture.
    transfer.startNow();
    settle();
    shoot(sheet, QStringLiteral("transfer_sheet_error"), 560);
}

}  // namespace zk::test
