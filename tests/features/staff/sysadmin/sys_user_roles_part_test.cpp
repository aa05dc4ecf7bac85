/*
 * Drives SysUserRolesPart against an in-memory account and checks what a save sends and what the
 * selection holds afterwards. The fake's ports append reads, confirmations and writes to one list,
 * so a test compares the order of the calls as well as their number. The part is given a record,
 * roles are toggled, and save() then reads the account again, asks for a confirmation and posts,
 * stopping at the first step that does not go through. The ports capture the fake's address, so
 * the fake has to outlive the part and stay where it is.
 */
#include "features/staff/sysadmin/sys_user_roles_part.h"

#include "core/rx.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace zk {

namespace sys_user_roles_test_detail {

SysUser staff(QList<qint64> roles) {
    SysUser u;
    u.sn = 100045;
    u.name = QStringLiteral("Ann");
    u.kind = UserKind::staff;
    u.roles = std::move(roles);
    return u;
}

// The server's account and what reached it; a confirmation answered as told.
struct FakeServer {
    SysUser account = staff({10, 13});
    bool readFails = false;
    bool confirms = true;
    bool writeRefused = false;
    QStringList calls;
    QList<Json> writes;
    QStringList confirmLines;
    QStringList notices;

    SysUserRolesPorts ports() {
        SysUserRolesPorts p;
        p.reread = [this](qint64 sn) -> QCoro::Task<std::optional<SysUser>> {
            calls << QStringLiteral("get %1").arg(sn);
            // The call is logged before the failure is chosen, so a failed read still shows in
            // calls; nullopt is how this port reports it.
            if (readFails) co_return std::nullopt;
            co_return account;
        };
        p.confirm = [this](QString, QStringList lines) -> QCoro::Task<bool> {
            calls << QStringLiteral("confirm");
            confirmLines = lines;
            co_return confirms;
        };
        p.write = [this](QString path, Json body) -> QCoro::Task<WriteOutcome<Json>> {
            calls << path;
            writes << body;
            // A refused write has already been recorded by now, so its body is checked like that
            // of an accepted one.
            if (writeRefused) co_return WriteOutcome<Json>::refused(Result::fromError(QStringLiteral("refused")));
            co_return WriteOutcome<Json>::done(Json::object());
        };
        p.notice = [this](const QString& text, bool) { notices << text; };
        p.roleName = [](qint64 id) { return QStringLiteral("R%1").arg(id); };
        return p;
    }
};

}  // namespace sys_user_roles_test_detail

namespace surd = sys_user_roles_test_detail;

TEST(SysUserRolesPart, ASaveReadsTheAccountAgainBeforeItPosts) {
    struct Case {
        const char* name;
        QList<qint64> serverRolesNow;  // what another administrator may have saved meanwhile
        bool readFails;
        bool confirms;
        bool writeRefused;
        bool saved;
        QStringList calls;
        QList<qint64> selectionAfter;
        QStringList notices;
    } cases[] = {
        {"unchanged on the server: confirmed and posted sorted", {10, 13}, false, true, false, true,
         {"get 100045", "confirm", "/admin/sys/user/roles"}, {13, 15, 2}, {"sys_saved"}},
        {"changed on the server: its roles shown, nothing posted", {10, 11}, false, true, false, false,
         {"get 100045"}, {10, 11}, {"sys_roles_changed"}},
        {"the read fails: nothing posted, the selection kept", {10, 13}, true, true, false, false, {"get 100045"},
         {13, 15, 2}, {}},
        {"not confirmed", {10, 13}, false, false, false, false, {"get 100045", "confirm"}, {13, 15, 2}, {}},
        {"the write refused", {10, 13}, false, true, true, false, {"get 100045", "confirm", "/admin/sys/user/roles"},
         {13, 15, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        surd::FakeServer server;
        SysUserRolesPart part(server.ports());
        part.setRecord(server.account);
        // From {10, 13}, removing 10 leaves {13}; adding 15 and then 2 gives {13, 15, 2}. The
        // selection keeps the order of the toggles, and only the posted body is sorted.
        part.toggle(10, false);
        part.toggle(15, true);
        part.toggle(2, true);
        ASSERT_TRUE(part.differs());
        // Changed only after setRecord and the toggles, as if someone else had saved in between.
        // With {10, 11} the fresh read no longer matches the record's {10, 13}, so save() gives up
        // before it asks for a confirmation.
        server.account.roles = c.serverRolesNow;
        server.readFails = c.readFails;
        server.confirms = c.confirms;
        server.writeRefused = c.writeRefused;
        EXPECT_EQ(test::await(part.save()), c.saved);
        EXPECT_EQ(server.calls, c.calls);
        EXPECT_EQ(part.selection().get(), c.selectionAfter);
        EXPECT_EQ(server.notices, c.notices);
        EXPECT_FALSE(part.busy().get());
        // Filled only in the cases that get as far as the post. The body is compared as text, so
        // the order of its keys counts too. The confirmation has one line for the added 15 and 2,
        // one for the removed 10, then the note.
        if (!server.writes.isEmpty()) {
            EXPECT_EQ(server.writes[0].dump(), R"({"sn":100045,"roles":[2,13,15]})");
            EXPECT_EQ(server.confirmLines, (QStringList{QStringLiteral("sys_roles_add"), QStringLiteral("sys_roles_remove"),
                                                        QStringLiteral("sys_kick_note")}));
        }
    }
}

TEST(SysUserRolesPart, TheSelectionNeverEmptiesAndCancelRestores) {
    surd::FakeServer server;
    SysUserRolesPart part(server.ports());
    // 99 has no chip: it stays, but it is not the one role an account keeps, so 10 cannot go.
    part.setRecord(surd::staff({99, 10}));
    part.toggle(10, false);
    EXPECT_EQ(part.selection().get(), (QList<qint64>{99, 10}));
    EXPECT_FALSE(part.differs());
    part.toggle(13, true);
    // With 13 selected as well, 10 is free to go: {99, 10, 13} becomes {99, 13}.
    part.toggle(10, false);
    EXPECT_EQ(part.selection().get(), (QList<qint64>{99, 13}));
    part.cancel();
    EXPECT_FALSE(part.differs());
    // A duplicated record id goes with its chip at once while another stays: the save row shows.
    part.setRecord(surd::staff({10, 10, 13}));
    part.toggle(10, false);
    EXPECT_EQ(part.selection().get(), QList<qint64>{13});
    EXPECT_TRUE(part.differs());
    // Nothing to save: no call at all.
    part.cancel();
    part.setRecord(surd::staff({10}));
    // The record {10} is untouched, so save() returns false before its first read. As calls spans
    // the whole test, it also shows that no toggle or cancel above reached the server.
    EXPECT_FALSE(test::await(part.save()));
    EXPECT_TRUE(server.calls.isEmpty());
}

}  // namespace zk
