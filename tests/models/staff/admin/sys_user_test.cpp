/*
 * Checks how an account's JSON becomes a SysUser, and how a state number leads to a block kind
 * with its path, text keys and restore flow. Loose scalars are accepted with fallbacks, but a
 * roles member that is no list makes fromMap return nothing.
 */
#include "models/staff/admin/sys_user.h"

#include <gtest/gtest.h>

namespace zk {

namespace {
Json uj(const char* text) { return Json::parse(text); }
}  // namespace

TEST(SysUserRecord, ReadsScalarsLeniently) {
    struct Case {
        const char* name;
        const char* json;
        qint64 state;
        QList<qint64> roles;
        UserKind kind;
        SysSetup setup;
        bool deadline;
    } cases[] = {
        {"state as text", R"({"state":"3","kind":"staff","setup":"pending","deadline":1700000000000})", 3, {},
         UserKind::staff, SysSetup::pending, true},
        {"a fraction truncated", R"({"state":2.9,"kind":"super"})", 2, {}, UserKind::superAdmin, SysSetup::none, false},
        {"unreadable text is 0", R"({"state":"x","kind":"Super","setup":"Pending"})", 0, {}, UserKind::user,
         SysSetup::none, false},
        {"roles of mixed types", R"({"roles":[2,"11",null],"setup":"expired","deadline":0})", 0, {2, 11, 0},
         UserKind::user, SysSetup::expired, false},
        {"a negative deadline is none", R"({"deadline":-5,"kind":""})", 0, {}, UserKind::user, SysSetup::none, false},
        {"nothing at all", "{}", 0, {}, UserKind::user, SysSetup::none, false},
    };
    // "3" reads as 3, 2.9 is cut to 2 and "x" gives 0. kind and setup are matched by exact case,
    // so "Super" falls back to a plain user and "Pending" to none. A null role stays in the list
    // as 0, and a deadline of 0 or below counts as absent.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto u = SysUser::fromMap(uj(c.json));
        ASSERT_TRUE(u);
        EXPECT_EQ(u->state, c.state);
        EXPECT_EQ(u->roles, c.roles);
        EXPECT_EQ(u->kind, c.kind);
        EXPECT_EQ(u->setup, c.setup);
        EXPECT_EQ(u->deadline.has_value(), c.deadline);
    }
}

TEST(SysUserRecord, ReadsTheWholeAccountAndRejectsRolesThatAreNoList) {
    const auto u = SysUser::fromMap(uj(R"({"sn":"100045","name":"Ann","uname":"ann_1","roles":[10,13],"state":1,
        "kind":"staff","created":1700000000000,"devices":"2","loginat":1700000600000,"loginip":"10.0.0.7"})"));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->sn, 100045);
    EXPECT_EQ(u->uname, QStringLiteral("ann_1"));
    EXPECT_EQ(u->devices, 2);
    ASSERT_TRUE(u->loginAt);
    EXPECT_EQ(u->loginAt->toMSecsSinceEpoch(), 1700000600000);
    EXPECT_EQ(u->loginIp, QStringLiteral("10.0.0.7"));
    // A number, a comma text and an object are refused instead of being read as an account without
    // roles. A missing roles member is accepted, as the table above shows.
    for (const char* bad : {R"({"roles":2})", R"({"roles":"2,3"})", R"({"roles":{}})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(SysUser::fromMap(uj(bad)));
    }
}

TEST(BlockKinds, CarryTheirPathsKeysAndRestoreFlows) {
    // State 2 is a ban and 3 a freeze; 0 and 1 block nothing, so the result is empty.
    EXPECT_FALSE(blockKindOf(1));
    EXPECT_FALSE(blockKindOf(0));
    EXPECT_EQ(blockKindOf(3), BlockKind::freeze);
    EXPECT_EQ(blockKindOf(2), BlockKind::ban);
    const BlockKindInfo& f = blockInfo(BlockKind::freeze);
    // STREQ compares the characters; EXPECT_EQ would compare the addresses of the C strings.
    EXPECT_STREQ(f.path, "/admin/sys/user/freeze");
    EXPECT_STREQ(f.notice, "sys_frozen_notice");
    EXPECT_STREQ(f.restoreBizType, "account_unfreeze");
    const BlockKindInfo& b = blockInfo(BlockKind::ban);
    EXPECT_EQ(b.state, 2);
    EXPECT_STREQ(b.prefix, "sys_ban");
    EXPECT_STREQ(b.restore, "sys_unban");
    EXPECT_STREQ(b.restoreBizType, "account_unban");
}

}  // namespace zk
