// The staff page's and the staff sheet's rules over the user's standing: where
// an invitation starts and which scopes it offers, when the sheet is
// read-only, which roles a scope allows (a scope change drops the others),
// what a submit sends and what stops it, and when inviting is allowed against
// the staff limit; the page's rows, count and names.
#include "features/shop/manage/shop_staff_controller.h"
#include "features/shop/manage/shop_staff_sheet_controller.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_staff_rules_test_detail {

// Leaves state and seq at their defaults; a test that needs a withdrawn or a later role sets them
// on the returned value. The name is "Role " plus the id, so role 11 is expected on the page as
// "Role 11".
ShopRole role(const QString& id, QStringList perms) {
    ShopRole r;
    r.roleid = id;
    r.name = QStringLiteral("Role ") + id;
    r.perms = std::move(perms);
    return r;
}

// The name is stored under "en" only, so a test that compares location names also sets the ui
// language to "en": location 2 then reads "Shop 2".
ShopLocation location(const QString& id) {
    ShopLocation l;
    l.locationid = id;
    l.name = ShopLabels().withLang(QStringLiteral("en"), QStringLiteral("Shop ") + id);
    return l;
}

// Rel 1 with no codes at all: whatever the owner may do in these tests comes from rel, not from a
// permission list.
ShopMy owner() {
    ShopMy my;
    my.rel = 1;
    return my;
}

// A member of staff: store-wide codes, and codes per location.
ShopMy member(QStringList perms, QList<std::pair<QString, QStringList>> byLocation = {}) {
    ShopMy my;
    my.rel = 2;
    my.perms = std::move(perms);
    my.permsByLocation = std::move(byLocation);
    return my;
}

// The default state 2 is used by all the tests here. The serial number is "8800" followed by the
// user id, so the two never coincide and a test can tell which of them was sent.
ShopStaff row(const QString& userid, const QString& locationid, QStringList roles, qint64 state = 2) {
    ShopStaff s;
    s.userid = userid;
    s.sn = QStringLiteral("8800") + userid;
    s.name = QStringLiteral("Member ") + userid;
    s.locationid = locationid;
    s.roles = std::move(roles);
    s.state = state;
    return s;
}

// Without an edited row the sheet invites, with one it updates that member. A non-empty fixed
// location pins the scope of an invitation. The order of the three roles matters: ids sent by the
// sheet are expected in this order, whatever order they were ticked in.
ShopStaffSheetArgs sheetArgs(ShopMy my, std::optional<ShopStaff> edited = std::nullopt, QString fixed = {}) {
    ShopStaffSheetArgs a;
    a.store.merchantid = QStringLiteral("1001");
    a.store.lang = QStringLiteral("en");
    a.store.my = std::move(my);
    a.roles = {role(QStringLiteral("11"), {QStringLiteral("product")}),
               role(QStringLiteral("12"), {QStringLiteral("finance")}),
               role(QStringLiteral("13"), {QStringLiteral("finance"), QStringLiteral("withdraw")})};
    a.locations = {location(QStringLiteral("1")), location(QStringLiteral("2"))};
    a.row = std::move(edited);
    a.fixedLoc = std::move(fixed);
    a.uiLang = QStringLiteral("en");
    return a;
}

QStringList values(const QList<ShopStaffScopeOption>& options) {
    QStringList out;
    for (const ShopStaffScopeOption& o : options) out << o.value;
    return out;
}

// One record serves both calls: an invitation leaves userid empty and an update leaves sn empty,
// so one list keeps the order in which the two kinds were sent.
struct Sent {
    QString path, sn, userid, loc;
    QStringList roles;
};

}  // namespace shop_staff_rules_test_detail

using namespace shop_staff_rules_test_detail;

TEST(ShopStaffSheetRules, StartScopeOptionsAndReadOnlyFollowTheStanding) {
    // Role 13 carries finance and withdraw. The staff case that uses it holds both codes
    // store-wide and is still read-only, so holding a role's codes is not enough when withdraw is
    // among them.
    const QString withdrawer = QStringLiteral("13");
    struct Case {
        const char* what;
        ShopStaffSheetArgs args;
        QString loc;
        QStringList options;
        bool scopeEnabled;
        bool readOnly;
    };
    // An edit is read-only when the member holds a role the user could not grant. In the location
    // 1 edit the user has staff but not product, and role 11 needs product, so the sheet is
    // read-only; the last case adds product store-wide and the same role becomes editable. The
    // scope is disabled both for edits and for an invitation with a fixed location, but only the
    // former can be read-only here.
    const QList<Case> cases = {
        {"the owner invites store-wide", sheetArgs(owner()), "0", {"0", "1", "2"}, true, false},
        {"staff rights at location 2 only: no whole-store option, starts there",
         sheetArgs(member({}, {{"2", {"staff", "product"}}})),
         "2",
         {"2"},
         true,
         false},
        {"store-wide staff rights", sheetArgs(member({"staff"})), "0", {"0", "1", "2"}, true, false},
        {"inviting for one location", sheetArgs(owner(), std::nullopt, "2"), "2", {"0", "1", "2"}, false, false},
        {"editing keeps the member's scope, every location offered",
         sheetArgs(member({"staff"}, {{"1", {"staff"}}}), row("7", "1", {"11"})),
         "1",
         {"0", "1", "2"},
         false,
         true},
        {"a role the store no longer lists makes it read-only for staff",
         sheetArgs(member({"staff", "product"}), row("7", "0", {"11", "99"})),
         "0",
         {"0", "1", "2"},
         false,
         true},
        {"... but not for the owner",
         sheetArgs(owner(), row("7", "0", {"11", "99"})),
         "0",
         {"0", "1", "2"},
         false,
         false},
        {"a member holding withdrawals: read-only for staff",
         sheetArgs(member({"staff", "finance", "withdraw"}), row("7", "0", {withdrawer})),
         "0",
         {"0", "1", "2"},
         false,
         true},
        {"grantable roles only: editable",
         sheetArgs(member({"staff", "product"}), row("7", "0", {"11"})),
         "0",
         {"0", "1", "2"},
         false,
         false},
    };
    for (const Case& c : cases) {
        // Built with empty deps, which is enough because this test reads the starting state and
        // never submits.
        ShopStaffSheetController sheet({}, c.args);
        EXPECT_EQ(sheet.state().get().loc, c.loc) << c.what;
        EXPECT_EQ(values(sheet.scopeOptions()), c.options) << c.what;
        EXPECT_EQ(sheet.scopeEnabled(), c.scopeEnabled) << c.what;
        EXPECT_EQ(sheet.readOnly(), c.readOnly) << c.what;
    }
}

TEST(ShopStaffSheetRules, AScopeOffersOnlyTheRolesItAllowsAndAChangeDropsTheOthers) {
    // Staff rights store-wide, products store-wide, finance only at location 1.
    ShopStaffSheetController sheet({}, sheetArgs(member({"staff", "product"}, {{"1", {"finance"}}})));
    // A reference into the sheet's own args, so it must not be used after the sheet is gone.
    // Indexes 0, 1 and 2 are roles 11 (product), 12 (finance) and 13 (finance and withdraw).
    const QList<ShopRole>& roles = sheet.args().roles;
    EXPECT_TRUE(sheet.roleEnabled(roles[0]));
    EXPECT_FALSE(sheet.roleEnabled(roles[1])) << "finance is held only at location 1";
    sheet.setRole(QStringLiteral("12"), true);
    EXPECT_TRUE(sheet.state().get().roles.isEmpty()) << "a role the scope does not allow cannot be ticked";

    // At location 1 the store-wide codes and the location's own add up to staff, product and
    // finance. That covers role 11 and role 12, while role 13 still fails on withdraw.
    sheet.setScope(QStringLiteral("1"));
    EXPECT_TRUE(sheet.roleEnabled(roles[1]));
    EXPECT_FALSE(sheet.roleEnabled(roles[2])) << "nobody but the owner hands out withdrawals";
    // Ticked in reverse, 12 before 11, so the expected 11, 12 can only come from the order of the
    // offered roles.
    sheet.setRole(QStringLiteral("12"), true);
    sheet.setRole(QStringLiteral("11"), true);
    EXPECT_EQ(sheet.rolesToSend(), (QStringList{"11", "12"})) << "in the offered order";

    // Going back to the whole store takes finance away again, so the ticks 11 and 12 shrink to 11.
    // The check reads the state itself, which shows the tick is removed and not merely left out
    // when sending.
    sheet.setScope(QStringLiteral("0"));
    EXPECT_EQ(sheet.state().get().roles, QStringList{"11"}) << "finance is not grantable store-wide";
}

// Both sheets share the same deps and the same record of calls, so the checks go by position:
// entry 0 is the invitation and entry 1 the update.
TEST(ShopStaffSheetRules, ASubmitWithFaultsSendsNothingAndTheOwnersSaveKeepsUnknownRoles) {
    QList<Sent> sent;
    ShopStaffSheetDeps d;
    // The lambda refers to the test's locals and has no co_await, so it records the call and
    // finishes without suspending; its captures are not needed later.
    d.invite = [&](QString, QString sn, QString loc, QStringList roles) -> QCoro::Task<Result> {
        sent << Sent{QStringLiteral("invite"), sn, {}, loc, roles};
        co_return Result::fromSuccess({});
    };
    d.update = [&](QString, QString userid, QString loc, QStringList roles) -> QCoro::Task<Result> {
        sent << Sent{QStringLiteral("update"), {}, userid, loc, roles};
        co_return Result::fromSuccess({});
    };
    ShopStaffSheetController invite(d, sheetArgs(owner()));
    QList<bool> closed;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&invite, &ShopStaffSheetController::closeWith, &frame, [&](bool r) { closed << r; });
    EXPECT_TRUE(invite.snError().isEmpty() && invite.rolesError().isEmpty()) << "quiet before the first attempt";
    // An empty error key means no error is expected for that field. A leading zero ("0123") and 21
    // digits are both refused as serial numbers, and the last row has a good number but no role,
    // so each field's error is seen with and without the other.
    const struct {
        const char* sn;
        bool tick;
        const char* snError;
        const char* rolesError;
    } faults[] = {
        {"", false, "shopm_err_sn", "shopm_err_roles"},
        {"0123", true, "shopm_err_sn", ""},
        {"123456789012345678901", true, "shopm_err_sn", ""},
        {"8800123", false, "", "shopm_err_roles"},
    };
    // The same sheet is used for all rows, so ticks carry over: role 11 stays ticked from the
    // second row to the third, and the last row has to untick it to get the roles error.
    for (const auto& f : faults) {
        invite.sn().setText(QString::fromLatin1(f.sn));
        invite.setRole(QStringLiteral("11"), f.tick);
        test::await(invite.submit());
        // The first character tells an empty key from a real one. An empty key must give an empty
        // text and is not passed to the translator.
        EXPECT_EQ(invite.snError(), *f.snError ? zk::tr(QString::fromLatin1(f.snError)) : QString()) << f.sn;
        EXPECT_EQ(invite.rolesError(), *f.rolesError ? zk::tr(QString::fromLatin1(f.rolesError)) : QString()) << f.sn;
    }
    EXPECT_TRUE(sent.isEmpty());
    // The four failed attempts leave the sheet usable, and the blanks around the number are cut
    // before it is sent.
    invite.sn().setText(QStringLiteral(" 8800123 "));
    invite.setRole(QStringLiteral("11"), true);
    test::await(invite.submit());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].sn, "8800123");
    EXPECT_EQ(sent[0].loc, "0");
    EXPECT_EQ(sent[0].roles, QStringList{"11"});
    // One entry means that none of the failed attempts closed the sheet; only the accepted one
    // did, with true.
    EXPECT_EQ(closed, QList<bool>{true});

    // The owner saves a member whose role 99 the store no longer lists: it goes back as it came, after the known ones.
    ShopStaffSheetController edit(d, sheetArgs(owner(), row("7", "1", {"99", "12"})));
    // The sheet offers 11, 12 and 13, so of the member's roles 99 and 12 only 99 counts as
    // unknown. It is kept apart from the ticks and joined to them again on sending.
    EXPECT_EQ(edit.unknown(), QStringList{"99"});
    edit.setRole(QStringLiteral("11"), true);
    test::await(edit.submit());
    // Asserted, not just expected, because the lines below read entry 1.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].path, "update");
    EXPECT_EQ(sent[1].userid, "7");
    EXPECT_EQ(sent[1].loc, "1") << "the member's own scope";
    EXPECT_EQ(sent[1].roles, (QStringList{"11", "12", "99"}));
}

// The limit is compared with the number of returned rows, and only on the page of scope "0".
// Reaching it is enough to stop inviting, and being above it stops it as well.
TEST(ShopStaffPageRules, InvitingStopsAtTheStaffLimitOnlyStoreWide) {
    struct Case {
        qint64 limit;
        int rows;
        const char* page;
        bool enabled;
    };
    // A limit of 0 means no limit, so 40 rows still allow an invitation. With a limit of 5, four
    // rows leave room and five do not, while the page of location 2 stays open with the same five
    // rows.
    const Case cases[] = {
        {0, 40, "0", true}, {5, 4, "0", true}, {5, 5, "0", false}, {5, 5, "2", true}, {5, 6, "0", false},
    };
    for (const Case& c : cases) {
        ShopStaffDeps d;
        QList<ShopStaff> rows;
        // Rows alternate between the whole store and location 2. Five rows give three store-wide
        // and two at the location, so the limit of 5 is met only when rows of both scopes are
        // counted.
        for (int i = 0; i < c.rows; ++i) rows << row(QString::number(100 + i), i % 2 ? "2" : "0", {"11"});
        d.staff = [rows](QString, QString) -> QCoro::Task<ShopStaffList> {
            ShopStaffList l;
            l.staff = rows;
            // The owner comes apart from the staff rows and does not use up a place: four rows and
            // the owner under a limit of 5 still allow one more.
            l.owner.userid = QStringLiteral("1");
            co_return l;
        };
        d.roles = [](QString) -> QCoro::Task<QList<ShopRole>> { co_return QList<ShopRole>{}; };
        d.locations = [](QString) -> QCoro::Task<QList<ShopLocation>> {
            co_return QList<ShopLocation>{location(QStringLiteral("2"))};
        };
        ShopManage store;
        store.merchantid = QStringLiteral("1001");
        store.my = owner();
        store.quota.staff = c.limit;
        ShopStaffController page(d, store, QString::fromLatin1(c.page));
        test::await(page.load());
        EXPECT_EQ(page.inviteEnabled(), c.enabled) << c.limit << " " << c.rows << " " << c.page;
    }
}

TEST(ShopStaffPageRules, ALocationPageShowsItsOwnMembersNamedByItsLocation) {
    ShopStaffDeps d;
    d.staff = [](QString, QString) -> QCoro::Task<ShopStaffList> {
        ShopStaffList l;
        // One row each for the whole store, location 2 and location 3. The page of location 2 must
        // show the middle one alone, while its list keeps all three for the count.
        l.staff = {row("7", "0", {"11"}), row("8", "2", {"11", "55"}), row("9", "3", {})};
        co_return l;
    };
    d.roles = [](QString) -> QCoro::Task<QList<ShopRole>> {
        // State 0 takes the role out of the page's list. Member 8 still holds it, so its name
        // falls back to "#55" instead of "Role 55".
        ShopRole gone = role(QStringLiteral("55"), {});
        gone.state = 0;
        // Returned first but given seq 9, so role 11 comes out ahead of it only if the page sorts
        // by seq instead of keeping the order of the answer.
        ShopRole late = role(QStringLiteral("12"), {});
        late.seq = 9;
        co_return QList<ShopRole>{late, gone, role(QStringLiteral("11"), {})};
    };
    d.locations = [](QString) -> QCoro::Task<QList<ShopLocation>> {
        // State 0 drops the location from the page's list. Asking for the name of scope 3 then
        // gives the general text for a single location, not "Shop 3".
        ShopLocation closed = location(QStringLiteral("3"));
        closed.state = 0;
        co_return QList<ShopLocation>{location(QStringLiteral("2")), closed};
    };
    d.uiLang = QStringLiteral("en");
    ShopManage store;
    store.merchantid = QStringLiteral("1001");
    store.kind = 1;
    // The staff code is held at location 2 alone, which is why the same store gives an editable
    // page for "2" and a read-only one for "0".
    store.my = member({}, {{"2", {"staff"}}});
    ShopStaffController page(d, store, QStringLiteral("2"));
    test::await(page.load());
    ASSERT_TRUE(page.state().get().list);
    // The size must be certain before the first row is read below.
    ASSERT_EQ(page.shownRows().size(), 1) << "the store-wide member is not a member of the location";
    EXPECT_EQ(page.shownRows()[0].userid, "8");
    EXPECT_EQ(page.state().get().list->staff.size(), 3) << "the heading counts every returned row";
    EXPECT_TRUE(page.canEdit());
    EXPECT_EQ(page.pageTitle(),
              zk::tr(QStringLiteral("shopr_store_staff_title"), {{QStringLiteral("name"), "Shop 2"}}));
    EXPECT_EQ(page.roleName(QStringLiteral("11")), "Role 11");
    EXPECT_EQ(page.roleName(QStringLiteral("55")), "#55") << "a withdrawn role is not listed";
    EXPECT_EQ(page.state().get().roles.first().roleid, "11") << "by seq";
    EXPECT_EQ(page.scopeName(QStringLiteral("0")), zk::tr(QStringLiteral("shopm_scope_all_p")));
    EXPECT_EQ(page.scopeName(QStringLiteral("3")), zk::tr(QStringLiteral("shopm_scope_single_p")))
        << "a closed location is not listed";

    ShopStaffController storeWide(d, store, QStringLiteral("0"));
    test::await(storeWide.load());
    EXPECT_FALSE(storeWide.canEdit()) << "staff rights at one location do not reach the whole store";
    EXPECT_FALSE(storeWide.ownerTileShown());
    // The standing and the location are those of the first page; the store's state is now 4. This
    // page is asked without being loaded.
    store.state = 4;
    ShopStaffController locked(d, store, QStringLiteral("2"));
    EXPECT_FALSE(locked.canEdit());
}

}  // namespace zk::test
