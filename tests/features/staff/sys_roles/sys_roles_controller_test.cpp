/*
 * Tests the editing of a role's allowed address list, and the page that lists the roles, against a
 * peer that stores the lists and enforces them. A RoleIpsController gets a role, the
 * administrator's address and the roles he holds; its save reads the roles afresh through d.roles,
 * judges the edit again and only then posts through d.write. The beforeRead hook runs inside that
 * read, which lets a test slip in a change after the page was opened. What was really sent is
 * judged by the peer's own lists, write count and recorded bodies.
 */
#include "core/ready_task.h"
#include "features/staff/sys_roles/sys_roles_controller.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/sys_roles_peer.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

namespace zk {
namespace {

const QString kAdminSn = QStringLiteral("100000000000000010");
const QString kStaffSn = QStringLiteral("100000000000000011");

// Edits reach the page as parsed networks and not as text, so the tests use the same parser for
// what they type and what they expect.
QList<Cidr> nets(const QStringList& texts) { return parseRanges(texts); }

// The pages over the roles peer; the step-up answers the plan with the authenticator code,
// as the dialog would.
class SysRolesTest : public ::testing::Test {
protected:
    qint64 now = 1767261600000;
    peer::AdminPeer staff;
    peer::AuthPeer auth{[this] { return now; }};
    peer::SysRolesPeer roles{staff, auth};
    QStringList toasts;
    std::function<void()> beforeRead;  // a second administrator acting between the page and its save

    void SetUp() override {
        // The administrator holds two roles, 2 and 10, and the other account only role 10. Closing
        // role 10 therefore shuts out the second account while the first is still admitted through
        // role 2.
        staff.setStaff(kAdminSn, {}, {peer::AdminPeer::kSysadminRole, peer::AdminPeer::kStaffRole});
        staff.setStaff(kStaffSn, {}, {peer::AdminPeer::kStaffRole});
        // Joins the two peers: a staff call is admitted by address only if the roles peer agrees,
        // which is how a saved list takes effect on the next call.
        staff.addressGate = [this](const QString& sn) { return roles.admits(sn); };
    }
    Result call(const QString& path, const Json& body, const QString& sn = kAdminSn) {
        peer::PeerSession s;
        s.sn = sn;
        return Result::fromMap(roles.answer(path, body, s).map);
    }
    Result list(const QString& sn = kAdminSn) { return call(QStringLiteral("/admin/role/list"), Json::object(), sn); }
    RoleIpsDeps deps() {
        RoleIpsDeps d;
        // The hook is looked up at each read, so a test may set it after the page was built. It
        // runs before list(), so the save already sees the change in the lists it gets.
        d.roles = [this] {
            if (beforeRead) beforeRead();
            return readyTask(list());
        };
        d.write = [this](QString path, Json body) {
            Result r = call(path, body);
            // The first try carries no step. If the peer asks for one, the same body goes again
            // with the code added, once only; whatever the second answer is, it stands.
            if (r.key() == QLatin1String("verify.required")) {
                body["stepname"] = "totpcode";
                body["stepvalue"] = peer::AuthPeer::kDemoCode;
                r = call(path, body);
            }
            // A refusal leaves its key among the toasts and goes back as refused. A success
            // without a value becomes an empty object.
            if (r.isFailure()) {
                toasts << r.key();
                return readyTask(WriteOutcome<Json>::refused(r));
            }
            return readyTask(WriteOutcome<Json>::done(r.value().value_or(Json::object())));
        };
        d.toastSuccess = [this](QString t) { toasts << t; };
        d.toastFailure = [this](QString t) { toasts << t; };
        return d;
    }
    // Reads the role through the list call, so it has the form a page would get. The administrator
    // must still be admitted when this is called, as the reply has to be there to be read. An id
    // that is not listed gives a default role.
    SysRole roleOf(int id) {
        const Result result = list();
        const std::optional<SysRolesReply> reply = SysRolesReply::fromValue(*result.value());
        for (const SysRole& r : reply->roles) {
            if (r.id == id) return r;
        }
        return {};
    }
    // The held roles in full and not just their ids, because the lock-out guard needs each one's
    // saved list.
    QList<SysRole> mine(const QString& sn = kAdminSn) {
        QList<SysRole> out;
        for (int id : staff.rolesOf(sn)) out << roleOf(id);
        return out;
    }
    // Edits the role's list, saves and answers what the page closed with.
    std::optional<QStringList> save(RoleIpsController& page, const QStringList& edited) {
        // Stays empty when the page did not close with a save, which differs from a saved list
        // that is empty. The handler refers to this local variable, so it is set anew on each
        // call.
        std::optional<QStringList> closed;
        page.onSaved = [&closed](QStringList ips) { closed = ips; };
        page.edited(nets(edited), false);
        test::await(page.save());
        return closed;
    }
};

// Whether a list shuts the administrator out is judged over every role he holds, the edited
// one with its new list, as the server admits a call when any of them does.
TEST_F(SysRolesTest, TheLockOutGuardJudgesAllTheAdministratorsRoles) {
    // lockout means the list surely shuts him out; unknown means his own address cannot be read,
    // so nobody can tell.
    struct Case {
        const char* name;
        QList<SysRole> mine;  // ids 2 and 10 with their saved lists
        int edited;
        QStringList list;
        QString myIp;
        bool lockout;
        bool unknown;
    };
    const auto role = [](qint64 id, QStringList ips) {
        SysRole r;
        r.id = id;
        r.scope = 2;
        r.ips = std::move(ips);
        return r;
    };
    const QList<SysRole> bothOpen{role(2, {}), role(10, {})};
    const QList<SysRole> otherClosed{role(2, {}), role(10, {"10.0.0.0/8"})};
    const Case cases[] = {
        {"another role still admits", bothOpen, 2, {"10.0.0.0/8"}, "203.0.113.5", false, false},
        {"no role admits", otherClosed, 2, {"10.0.0.0/8"}, "203.0.113.5", true, false},
        {"own address added", otherClosed, 2, {"10.0.0.0/8", "203.0.113.5"}, "203.0.113.5", false, false},
        {"cleared list admits all", otherClosed, 2, {}, "203.0.113.5", false, false},
        {"mapped address read as v4", otherClosed, 2, {"203.0.113.0/24"}, "::ffff:203.0.113.5", false, false},
        {"a role he does not hold", otherClosed, 12, {"10.0.0.0/8"}, "203.0.113.5", false, false},
        {"unreadable address", otherClosed, 2, {"10.0.0.0/8"}, "", false, true},
        {"unreadable, empty list", otherClosed, 2, {}, "nope", false, false},
        {"unreadable, not his", otherClosed, 12, {"10.0.0.0/8"}, "nope", false, false},
    };
    for (const Case& c : cases) {
        // The page starts from an empty saved list, so every edit with entries is a change and the
        // cleared list is none. The dependencies stay empty because the guard works without a
        // call.
        RoleIpsController page(role(c.edited, {}), QString::fromLatin1(c.myIp.toLatin1()), c.mine, {});
        page.edited(nets(c.list), false);
        EXPECT_EQ(page.locksMeOut(), c.lockout) << c.name;
        EXPECT_EQ(page.cannotCheckMe(), c.unknown) << c.name;
        // An address that cannot be checked does not block the save: the "unreadable address" row
        // expects cannotCheckMe() and canSave() both true.
        EXPECT_EQ(page.canSave(), !c.lockout && !c.list.isEmpty()) << c.name;
    }
}

TEST_F(SysRolesTest, ChangedIsASetComparisonAndPendingTextBlocksTheSave) {
    SysRole r;
    r.id = 12;
    r.ips = {QStringLiteral("10.1.2.3/8"), QStringLiteral("junk"), QStringLiteral("::1")};
    RoleIpsController page(r, QStringLiteral("1.2.3.4"), {}, {});
    EXPECT_FALSE(page.changed());
    page.edited(nets({"::1", "10.0.0.0/8"}), false);
    EXPECT_FALSE(page.changed());
    EXPECT_FALSE(page.canSave());
    page.edited(nets({"::1"}), false);
    EXPECT_TRUE(page.changed());
    EXPECT_TRUE(page.canSave());
    // The list still differs from the saved one, but text not yet turned into an entry holds the
    // save back, as it would otherwise be lost.
    page.edited(nets({"::1"}), true);
    EXPECT_FALSE(page.canSave());
    page.edited(nets({"::1", "10.0.0.0/8", "10.0.0.0/8"}), false);
    EXPECT_TRUE(page.changed());
}

// A role restricted to 10.0.0.0/8 refuses the role-10 account's next staff call from
// 127.0.0.1 and admits it once its own address is added.
TEST_F(SysRolesTest, ASavedListIsEnforcedOnTheNextStaffCall) {
    // The starting point: the account is admitted before the save, so the later denial can only
    // come from the new list.
    ASSERT_FALSE(list(kStaffSn).isFailure());
    RoleIpsController page(roleOf(10), QStringLiteral("127.0.0.1"), mine(), deps());
    EXPECT_EQ(save(page, {"10.1.2.3/8"}), QStringList{QStringLiteral("10.0.0.0/8")});
    EXPECT_EQ(roles.role(10)->ips, QStringList{QStringLiteral("10.0.0.0/8")});
    EXPECT_EQ(toasts, QStringList{zk::tr(QStringLiteral("sys_saved"))});
    EXPECT_EQ(list(kStaffSn).key(), QStringLiteral("system.ip_denied"));
    // The administrator keeps role 2, unrestricted: still admitted.
    EXPECT_FALSE(list().isFailure());

    // Opens over the list just saved. Reading it still works because role 2 admits the
    // administrator.
    RoleIpsController again(roleOf(10), QStringLiteral("127.0.0.1"), mine(), deps());
    EXPECT_TRUE(save(again, {"10.0.0.0/8", "127.0.0.1"}).has_value());
    EXPECT_FALSE(list(kStaffSn).isFailure());
}

TEST_F(SysRolesTest, AListThatShutsTheAdministratorOutIsNeverSent) {
    // Closing role 10 first leaves role 2 as the only one that admits him, so the edit of role 2
    // decides.
    roles.setIps(10, {QStringLiteral("10.0.0.0/8")});
    RoleIpsController page(roleOf(2), QStringLiteral("127.0.0.1"), mine(), deps());
    page.edited(nets({"192.168.0.0/16"}), false);
    EXPECT_TRUE(page.locksMeOut());
    EXPECT_FALSE(page.canSave());
    // save() is called although canSave() is false. The empty record of bodies shows that the save
    // itself holds the guard and does not count on a disabled button.
    test::await(page.save());
    EXPECT_TRUE(roles.bodies.value(QStringLiteral("/admin/role/ips")).isEmpty());
    // The server keeps the rule too.
    EXPECT_EQ(call(QStringLiteral("/admin/role/ips"), Json{{"roleid", 2}, {"ips", Json::array({"192.168.0.0/16"})}}).key(),
              QStringLiteral("sysadmin.ip_lockout"));
    EXPECT_TRUE(roles.role(2)->ips.isEmpty());

    // Another administrator closes role 10 to him after the page opened: the fresh lists
    // judge the save again and nothing is sent.
    roles.setIps(10, {});
    RoleIpsController late(roleOf(2), QStringLiteral("127.0.0.1"), mine(), deps());
    late.edited(nets({"192.168.0.0/16"}), false);
    ASSERT_TRUE(late.canSave());
    beforeRead = [this] { roles.setIps(10, {QStringLiteral("10.0.0.0/8")}); };
    test::await(late.save());
    // The page has taken over the fresh lists, so its warning now agrees with why the save
    // stopped.
    EXPECT_TRUE(late.locksMeOut());
    // Counts what came in as a posted write; setting a list directly on the peer, as this test
    // does, is not counted.
    EXPECT_EQ(roles.writes, 0);
}

TEST_F(SysRolesTest, AChangeBySomeoneElseIsShownAndNothingIsSent) {
    RoleIpsController page(roleOf(12), QStringLiteral("127.0.0.1"), mine(), deps());
    // Kept to show that the number grows when the page swaps its list for the server's, so a view
    // can tell that its entries were replaced.
    const quint64 generation = page.listGeneration();
    beforeRead = [this] { roles.setIps(12, {QStringLiteral("172.16.0.0/12")}); };
    EXPECT_FALSE(save(page, {"10.0.0.0/8"}).has_value());
    EXPECT_TRUE(page.changedOnServer());
    EXPECT_GT(page.listGeneration(), generation);
    EXPECT_EQ(page.role().ips, QStringList{QStringLiteral("172.16.0.0/12")});
    EXPECT_EQ(page.nets(), nets({"172.16.0.0/12"}));
    EXPECT_FALSE(page.saving());
    EXPECT_EQ(roles.writes, 0);
    EXPECT_TRUE(roles.bodies.value(QStringLiteral("/admin/role/ips")).isEmpty());
    // The next save goes through over the list now shown.
    beforeRead = {};
    EXPECT_TRUE(save(page, {"172.16.0.0/12", "10.0.0.0/8"}).has_value());
    EXPECT_EQ(roles.role(12)->ips, (QStringList{"172.16.0.0/12", "10.0.0.0/8"}));
}

TEST_F(SysRolesTest, ThePeerRefusesWhatTheClientNeverSends) {
    struct Case {
        Json body;
        const char* key;
    };
    Json many = Json::array();
    for (int i = 0; i < 33; ++i) many.push_back(QStringLiteral("10.0.%1.0/24").arg(i).toStdString());
    // Each body breaks one rule: a role that does not exist, a role that takes no list, a prefix
    // above the 32 bits of IPv4, a text in place of an array, and too many entries.
    const Case cases[] = {
        {Json{{"roleid", 77}, {"ips", Json::array()}}, "sysadmin.role_not_found"},
        {Json{{"roleid", 50}, {"ips", Json::array()}}, "sysadmin.role_no_ips"},
        {Json{{"roleid", 12}, {"ips", Json::array({"10.0.0.0/33"})}}, "sysadmin.ip_invalid"},
        {Json{{"roleid", 12}, {"ips", "10.0.0.0/8"}}, "sysadmin.ip_invalid"},
        {Json{{"roleid", 12}, {"ips", many}}, "sysadmin.ip_too_many"},
    };
    for (const Case& c : cases) EXPECT_EQ(call(QStringLiteral("/admin/role/ips"), c.body).key(), QString::fromLatin1(c.key));
    // The role is one that takes lists, so the refusal here rests on the caller, who is staff but
    // no system administrator.
    EXPECT_EQ(call(QStringLiteral("/admin/role/ips"), Json{{"roleid", 12}, {"ips", Json::array()}}, kStaffSn).key(),
              QStringLiteral("system.permission_denied"));
}

TEST_F(SysRolesTest, TheListLoadsKeepsRowsOnAFailedReloadAndTakesASavedList) {
    bool fail = false;
    SysRolesDeps d;
    // The flag is captured by reference, so the test can switch the same source between failure
    // and the peer's real list.
    d.roles = [&] {
        return readyTask(fail ? Result::fromMap(Json{{"state", -1}, {"key", "net.down"}, {"code", 1000}}) : list());
    };
    d.myRoles = [this] { return staff.rolesOf(kAdminSn); };
    std::optional<QStringList> answer;
    // Stands in for the role's page: a list means it closed with a save, no value means it was
    // left without one.
    d.openRole = [&](SysRole, QString, QList<SysRole>) { return readyTask(answer); };
    SysRolesController c(std::move(d));
    fail = true;
    test::await(c.load());
    EXPECT_EQ(c.loadState().get(), LoadState::failed);
    fail = false;
    test::await(c.load());
    EXPECT_EQ(c.loadState().get(), LoadState::ready);
    EXPECT_EQ(c.myIp().get(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(c.roles().get().size(), roles.roles.size());
    QList<qint64> held;
    // The account gives only role ids; the controller has matched them to the loaded roles, lists
    // included.
    for (const SysRole& r : c.mine()) held << r.id;
    EXPECT_EQ(held, (QList<qint64>{2, 10}));
    // With rows already shown, a failed read must not turn the page back to the failed state or
    // empty it.
    fail = true;
    test::await(c.load());
    EXPECT_EQ(c.loadState().get(), LoadState::ready);
    EXPECT_FALSE(c.roles().get().isEmpty());

    answer = QStringList{QStringLiteral("10.0.0.0/8")};
    // The source still fails at this point, so the new list in the row can only come from the
    // answer and not from another read.
    test::await(c.open(c.roles().get().at(3)));
    EXPECT_EQ(c.roles().get().at(3).ips, *answer);
    // Role 50 never opens; a page left without a save changes nothing.
    EXPECT_FALSE(SysRolesController::opens(c.roles().get().last()));
    // No value at all, which is not the same as an empty list: that would be a save that clears
    // the ranges.
    answer.reset();
    test::await(c.open(c.roles().get().at(4)));
    EXPECT_TRUE(c.roles().get().at(4).ips.isEmpty());
}

}  // namespace
}  // namespace zk
