/*
 * Checks how SysUsersController pages through staff accounts, looks one up by serial number and
 * names roles, all against a fake server. The fake notes the cursors and lookups it receives, so a
 * test can tell a request that was made from one the controller held back. Opening an account goes
 * through openDetail, whose answer decides whether the list is loaded again from the start.
 */
#include "features/staff/sysadmin/sys_users_controller.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {

namespace sys_users_test_detail {

// Wraps a value in the state and value envelope that Result::fromMap reads, so the controller
// unpacks it as it would a reply.
Result ok(Json value) { return Result::fromMap(Json{{"state", 1}, {"value", std::move(value)}}); }

Json account(qint64 sn) { return Json{{"sn", sn}, {"name", "Staff"}, {"kind", "staff"}, {"roles", Json::array({2})}}; }

// A server of count staff accounts with serial numbers from 1001, 20 a page after a cursor.
struct FakeUsers {
    int count = 25;
    QList<qint64> afters;
    QList<qint64> gets;
    // What openDetail answers: true means the detail changed something, which is what makes the
    // controller reload its list.
    bool detailChanges = false;
    int detailOpened = 0;
    Result rolesReply = ok(Json{{"roles", Json::array({Json{{"id", 2}, {"name", "Sysadmin"}},
                                                                       Json{{"id", 10}, {"name", " "}, {"label", ""}}})}});

    SysUsersDeps deps() {
        SysUsersDeps d;
        d.roles = [this]() -> QCoro::Task<Result> { co_return rolesReply; };
        d.staff = [this](qint64 after) -> QCoro::Task<Result> {
            afters << after;
            Json items = Json::array();
            // With 25 accounts, cursor 0 starts at 1001 and gives 1001 to 1020; cursor 1020 starts
            // at 1021 and gives the last five, up to 1025.
            for (qint64 sn = std::max<qint64>(after + 1, 1001); sn < 1001 + count && items.size() < 20; ++sn)
                items.push_back(account(sn));
            co_return ok(Json{{"items", items}});
        };
        d.user = [this](qint64 sn) -> QCoro::Task<Result> {
            // Answers for whatever number it is asked, so only the controller's own check of the
            // text can keep gets empty.
            gets << sn;
            co_return ok(account(sn));
        };
        d.openDetail = [this](qint64, SysUser, QHash<qint64, QString>) -> QCoro::Task<bool> {
            ++detailOpened;
            co_return detailChanges;
        };
        return d;
    }
};

}  // namespace sys_users_test_detail

namespace sutd = sys_users_test_detail;

TEST(SysUsersController, PagesFollowTheLastSerialNumberAndAReloadAfterAChangeStartsAgain) {
    sutd::FakeUsers server;
    SysUsersController users(server.deps());
    auto paged = users.paged();
    test::await(paged->reload());
    ASSERT_EQ(paged->items().size(), 20);
    EXPECT_FALSE(paged->ended());
    test::await(paged->next());
    EXPECT_EQ(paged->items().size(), 25);
    EXPECT_TRUE(paged->ended());
    // The second cursor is the last serial number of the first page, not a page index or an
    // offset. Two entries also show that the end was known without a third, empty request.
    EXPECT_EQ(server.afters, (QList<qint64>{0, 1020}));

    // A detail that changed nothing leaves the list; one that changed something reloads from the start.
    test::await(users.open(paged->items().first()));
    EXPECT_EQ(users.listGeneration().get(), 0);
    server.detailChanges = true;
    test::await(users.open(paged->items().first()));
    // The reload that open() sets off may still be running when open() returns, so the list is
    // read only once loading has stopped.
    ASSERT_TRUE(test::spinUntil([&] { return !paged->loading(); }));
    EXPECT_EQ(users.listGeneration().get(), 1);
    EXPECT_EQ(server.afters, (QList<qint64>{0, 1020, 0}));
    // 20 and not 45: the first page replaces the 25 items already held, it is not added to them.
    EXPECT_EQ(paged->items().size(), 20);
}

TEST(SysUsersController, OnlyASerialNumberAboveZeroIsLookedUp) {
    struct Case {
        // Spaces around a number are dropped, but spaces, signs or commas within the text rule it
        // out. The largest qint64 is still accepted.
        const char* text;
        QList<qint64> gets;
    } cases[] = {
        {"", {}}, {"0", {}}, {"12a", {}}, {"  ", {}}, {" 1042 ", {1042}}, {"9223372036854775807", {9223372036854775807LL}},
        // What the box now keeps as typed is no number: never the 5 or 1042 it would read as.
        {"+5", {}}, {"10,42", {}}, {"1042 1", {}},
    };
    for (const Case& c : cases) {
        sutd::FakeUsers server;
        SysUsersController users(server.deps());
        test::await(users.search(QString::fromLatin1(c.text)));
        EXPECT_EQ(server.gets, c.gets) << c.text;
        // A detail opens once for the lookup made and not at all for rejected text.
        EXPECT_EQ(server.detailOpened, c.gets.size()) << c.text;
        EXPECT_FALSE(users.searching().get());
    }
}

TEST(SysUsersController, RoleNamesLabelIdsOnceTheyArriveAndAFailureKeepsTheFallback) {
    sutd::FakeUsers server;
    SysUsersController users(server.deps());
    EXPECT_EQ(users.roleName(2), QStringLiteral("#2"));
    test::await(users.loadRoles());
    EXPECT_EQ(users.roleName(2), QStringLiteral("Sysadmin"));
    // An id missing from the loaded roles keeps the number form, just as before loading.
    EXPECT_EQ(users.roleName(11), QStringLiteral("#11"));

    sutd::FakeUsers failing;
    failing.rolesReply = Result::fromError(QStringLiteral("down"));
    SysUsersController other(failing.deps());
    test::await(other.loadRoles());
    EXPECT_EQ(other.roleName(2), QStringLiteral("#2"));
}

}  // namespace zk
