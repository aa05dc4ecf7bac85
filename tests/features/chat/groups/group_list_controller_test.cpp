// The group list's controller: the filter and order of the user's groups, the
// state texts of applications, answering invitations once, and joining by code.
#include "features/chat/groups/group_list_controller.h"

#include "features/chat/groups/group_fixture.h"
#include "services/chat/im/group_join.h"

namespace zk {
namespace {

using test::GroupFixture;

// Only the id and name are set; the filter cases below depend on nothing else.
GroupBrief brief(const char* id, const char* name) {
    GroupBrief g;
    g.id = QString::fromLatin1(id);
    g.name = QString::fromUtf8(name);
    return g;
}

// Keeps the list's order, so comparing the ids checks the sorting as well as which groups were
// found.
QStringList ids(const QList<GroupBrief>& list) {
    QStringList out;
    for (const GroupBrief& g : list) out << g.id;
    return out;
}

TEST(GroupListFilterTest, FiltersByNameOrIdAndSortsByShownName) {
    // Given out of order on purpose. Sorting ignores case: "Alpha", "beta", "Gamma" gives 200,
    // 300, 412, while a case-sensitive order would put "Gamma" before "beta". The unnamed group is
    // shown as "123", and digits come before letters.
    const QList<GroupBrief> all{brief("300", "beta"), brief("123", ""), brief("200", "Alpha"), brief("412", "Gamma")};
    struct Case {
        const char* keyword;
        QStringList expected;
    };
    // The keyword is trimmed and matched without regard to case, so "  ALPHA " finds "Alpha". An
    // empty keyword keeps every group, and one that matches nothing gives an empty list.
    const Case cases[] = {
        {"", {"123", "200", "300", "412"}},  // the unnamed group sorts by its id
        {"  ALPHA ", {"200"}},
        {"12", {"123", "412"}},  // part of an id finds a named group too
        {"a", {"200", "300", "412"}},
        {"zzz", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(ids(GroupListController::filterGroups(all, QString::fromLatin1(c.keyword))), c.expected);
    }
}

TEST(GroupListFilterTest, ApplicationStatesReadAsTheListShowsThem) {
    struct Case {
        qint64 state;
        bool expired;
        const char* handle;
        const char* create;
        const char* key;
        const char* time;
    };
    // The expired flag is tried here on state 1, where it turns waiting into expired; the unlisted
    // state 9 reads as expired too. The time is handletime, or createtime when that is empty, but
    // an application still waiting shows none even though its createtime is "c".
    const Case cases[] = {
        {1, false, "", "c", "group_apply_waiting", ""},
        {1, true, "", "c", "group_req_state_expired", "c"},
        {2, false, "h", "c", "group_req_state_accepted", "h"},
        {2, false, "", "c", "group_req_state_accepted", "c"},
        {3, false, "h", "", "group_req_state_rejected", "h"},
        {4, false, "", "", "group_req_state_revoked", ""},
        {9, false, "", "c", "group_req_state_expired", "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        GroupRequest r;
        r.state = c.state;
        r.expired = c.expired;
        r.handletime = QString::fromLatin1(c.handle);
        r.createtime = QString::fromLatin1(c.create);
        EXPECT_EQ(GroupListController::applyStateKey(r), QString::fromLatin1(c.key));
        EXPECT_EQ(GroupListController::applyStateTime(r), QString::fromLatin1(c.time));
    }
}

TEST(GroupCodeTest, ParsesGroupQrTexts) {
    struct Case {
        const char* text;
        std::optional<GroupCode> expected;
    };
    // The prefix must match exactly, with no leading space and no other case. After it, the first
    // colon ends the id and the rest is the token, so "42:a:b" gives id "42" and token "a:b". The
    // id is trimmed, and a blank one makes the whole text invalid even if a token follows.
    const Case cases[] = {
        {"im:group:42", GroupCode{"42", ""}},
        {"im:group:42:tok", GroupCode{"42", "tok"}},
        {"im:group:42:a:b", GroupCode{"42", "a:b"}},
        {"im:group:  42  ", GroupCode{"42", ""}},
        {"im:group:", std::nullopt},
        {"im:group:   ", std::nullopt},
        {"im:group::tok", std::nullopt},
        {" im:group:42", std::nullopt},
        {"IM:GROUP:42", std::nullopt},
        {"zk:pay:42", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GroupJoin::parseQr(QString::fromLatin1(c.text)), c.expected);
    }
}

TEST(GroupCodeTest, CardsKeepTheirMemberOrderAndAreRecognised) {
    // Compared as text rather than as parsed JSON, so a changed member order fails here. The
    // quotes in the name must come out escaped.
    EXPECT_EQ(GroupJoin::cardBody(QStringLiteral("42"), QStringLiteral("Team \"A\""), QStringLiteral("t:1")),
              QStringLiteral("{\"t\":\"group\",\"id\":\"42\",\"token\":\"t:1\",\"name\":\"Team \\\"A\\\"\"}"));
    // The type alone decides: a card without token or name still counts, "group " with a trailing
    // space does not, and an array is refused rather than read as an object.
    EXPECT_TRUE(isGroupCard(Json{{"t", "group"}, {"id", "42"}}));
    EXPECT_FALSE(isGroupCard(Json{{"t", "group "}}));
    EXPECT_FALSE(isGroupCard(Json::array()));
}

class GroupListControllerTest : public GroupFixture {
protected:
    // The deps hold raw pointers into the fixture and lambdas that capture it, so the controller
    // must be destroyed before the fixture; a local in the test body is.
    std::unique_ptr<GroupListController> openList() {
        GroupListDeps d;
        d.repo = repo.get();
        d.im = service.get();
        d.confirm = [this](ConfirmDialogArgs a) -> QCoro::Task<bool> {
            asked << a.title;
            co_return confirmAnswer;
        };
        d.open = [this](RouteId id, Json args) { opened.append({id, args}); };
        d.showResult = [this](const Result& r) { results << r.key(); };
        auto c = std::make_unique<GroupListController>(d);
        c->onInit();
        // Waits for exactly two groups, so a test must not put the user in a third before calling
        // this. EXPECT is used because ASSERT returns without a value, which this function cannot
        // do.
        EXPECT_TRUE(settle([&] { return c->allGroups().get().size() == 2 && !c->busy().get(); }));
        return c;
    }
    QList<QPair<RouteId, Json>> opened;
};

TEST_F(GroupListControllerTest, LoadsTheUsersGroupsAndOpensOne) {
    auto list = openList();
    EXPECT_EQ(ids(list->groups()), (QStringList{other, team}));
    // Lower-case "tea" must leave just "Team", so first() below is the group the test expects.
    list->setKeyword(QStringLiteral("tea"));
    ASSERT_EQ(list->groups().size(), 1);
    list->open(list->groups().first());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().first, RouteId::imGroup);
    EXPECT_EQ(jsonText(opened.first().second["id"]), team);
    EXPECT_EQ(jsonText(opened.first().second["name"]), QStringLiteral("Team"));
}

TEST_F(GroupListControllerTest, AnInviteIsAnsweredOnceAndItsGroupListedAfterTheSync) {
    const QString third = groups.addGroup(QStringLiteral("Third"), QStringLiteral("1002"));
    imHttp.setInvites(QStringLiteral("1001"),
                      {Json{{"id", "i1"}, {"groupid", toStd(third)}, {"groupname", "Third"}, {"kind", 2}, {"sn", "1002"}}});
    auto list = openList();
    // openList() waits for the groups and the busy flag, not for the invites, so they need their
    // own wait.
    ASSERT_TRUE(settle([&] { return list->invites().get().size() == 1; }));
    // A copy, because answering empties the list this entry came from.
    const GroupRequest invite = list->invites().get().first();
    list->answerInvite(invite, true);
    list->answerInvite(invite, true);  // a second tap while the first is in flight
    ASSERT_TRUE(settle([&] { return list->invites().get().isEmpty(); }));
    // The conversation key is the type and the id joined by a colon, with type 2 for a group.
    ASSERT_TRUE(settle([&] { return convOf(QStringLiteral("2:") + third).has_value(); }));
    EXPECT_EQ(calls("request/accept"), 1);
    EXPECT_NE(groups.member(third, QStringLiteral("1001")), nullptr);
}

TEST_F(GroupListControllerTest, JoiningByCodeAppliesAndListsTheGroup) {
    const QString open = groups.addGroup(QStringLiteral("Open"), QStringLiteral("1002"));
    QStringList notes;
    GroupJoin join(GroupJoinDeps{repo.get(), service.get(), [&] { notes << QStringLiteral("group_applied"); },
                                 [&](const Result& r) { results << r.key(); }});
    // An empty id is refused before any request goes out. It reports nothing either, as the exact
    // results list checked further down shows.
    EXPECT_FALSE(test::await(join.apply(QString(), QStringLiteral("x"))));
    EXPECT_EQ(calls("apply"), 0);

    // A wrong token still parses, since parsing looks only at the form; the refusal comes from the
    // answer to the request.
    const std::optional<GroupCode> code = GroupJoin::parseQr(peer::ImGroupPeer::qrPayload(open, QStringLiteral("bad")));
    ASSERT_TRUE(code);
    EXPECT_FALSE(test::await(join.apply(code->id, code->token)));
    EXPECT_EQ(results, QStringList{QStringLiteral("verify.group_token_invalid")});

    const std::optional<GroupCode> good = GroupJoin::parseQr(peer::ImGroupPeer::qrPayload(open, groups.group(open)->token));
    EXPECT_TRUE(test::await(join.apply(good->id, good->token)));
    // Exactly one note, so neither failed attempt announced success.
    EXPECT_EQ(notes, QStringList{QStringLiteral("group_applied")});
    // Checked without settling first: the conversation must already be listed when apply()
    // completes.
    EXPECT_TRUE(convOf(QStringLiteral("2:") + open).has_value());
}

}  // namespace
}  // namespace zk
