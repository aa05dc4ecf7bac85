// The "@" picker of a group: its rows, the edits of the input at the cursor,
// and the mentions a send then carries.
#include "features/chat/room/mention_picker.h"

#include "core/translator.h"
#include "features/chat/room/chat_room_controller.h"
#include "features/chat/room/fake_room_engine.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Checks that a mention pick changes the input text and the registry of picks together, first on a
// MentionEditor alone and then through a whole group room. The editor takes an InputState, the
// text with its cursor, and returns the new one, which the tests feed into the next edit, while
// the picks themselves stay in the shared registry. That is why a pick made by one call shows in a
// later rows() call. The last test goes through ChatRoomController and reads the picks off the
// message the fake engine was given.
GroupMember member(const QString& sn, const QString& name, const QString& nickname = {}) {
    GroupMember m;
    m.sn = sn;
    m.name = name;
    m.nickname = nickname;
    return m;
}

class MentionPickerTest : public ::testing::Test {
protected:
    // Declared before the editor, which is constructed from it: members are built in this order.
    MentionRegistry registry;
    MentionEditor editor{registry, [] { return QStringLiteral("All"); }};
    GroupMember ann = member("42", "Ann");
    GroupMember bob = member("43", "Robert", "Bob");
};

TEST_F(MentionPickerTest, RowsLeaveTheUserOutAndAQueryHidesTheAllRow) {
    const QList<GroupMember> members{member("1001", "Me"), ann, bob, member("44", "Anna")};
    struct Case {
        const char* query;
        QStringList names;
    };
    // The query is trimmed and matched without regard to case, so "  AN " finds Ann and Anna. It
    // is held against the name shown: "bob" finds the nickname, "robert" finds nothing. "me" stays
    // empty because 1001 is the user.
    for (const Case& k : QList<Case>{{"", {"All", "Ann", "Bob", "Anna"}},
                                      {"  AN ", {"Ann", "Anna"}},
                                      {"bob", {"Bob"}},
                                      {"robert", {}},
                                      {"me", {}}}) {
        QStringList names;
        for (const MentionRow& r : editor.rows(members, QStringLiteral("1001"), QString::fromUtf8(k.query))) names << r.name;
        EXPECT_EQ(names, k.names) << k.query;
    }
    editor.insertMention({}, bob);
    const QList<MentionRow> rows = editor.rows(members, QStringLiteral("1001"), QString());
    EXPECT_FALSE(rows[0].picked);
    EXPECT_FALSE(rows[1].picked);
    EXPECT_TRUE(rows[2].picked) << "the picked member's box is checked";
}

TEST_F(MentionPickerTest, PicksGoInAtTheCursorAndComeOutAgain) {
    // In the middle of the text, the cursor after the mention.
    InputState in = editor.insertMention({QStringLiteral("Hi there"), 3}, ann);
    // The cursor moves by what went in: 3 plus the five characters of "@Ann " gives 8.
    EXPECT_EQ(in, (InputState{QStringLiteral("Hi @Ann there"), 8}));
    EXPECT_EQ(editor.insertMention(in, ann), in) << "picked already";
    in = editor.insertMention(in, bob);
    EXPECT_EQ(in.text, QStringLiteral("Hi @Ann @Bob there"));
    // All takes both out and writes itself where they were; a member afterwards takes all out again.
    in = editor.mentionAll(in);
    EXPECT_EQ(in, (InputState{QStringLiteral("Hi @All there"), 8}));
    EXPECT_TRUE(registry.pickedAll().get());
    EXPECT_TRUE(registry.picked().get().isEmpty());
    in = editor.insertMention(in, ann);
    EXPECT_EQ(in.text, QStringLiteral("Hi @Ann there"));
    EXPECT_FALSE(registry.pickedAll().get());
    // A mention the user edited is left alone when unchecked.
    in.text = QStringLiteral("Hi @Anne there");
    EXPECT_EQ(editor.removeMention(in, ann).text, in.text);
    // The pick is dropped although its text stayed, so text and registry can differ after a hand
    // edit.
    EXPECT_FALSE(registry.picked().get().contains(QStringLiteral("42")));
    in = editor.mentionAll({QStringLiteral("x"), -1});
    // A cursor of -1 counts as the end of the text: "x" plus the five characters of "@All " puts
    // it at 6.
    EXPECT_EQ(in, (InputState{QStringLiteral("x@All "), 6}));
    EXPECT_EQ(editor.removeMentionAll(in), (InputState{QStringLiteral("x"), 1}));
    // A cursor past the end is held to the length, so 99 in "ab" inserts at 2 and ends at 3.
    EXPECT_EQ(InputEdits::insert({QStringLiteral("ab"), 99}, QStringLiteral("@")), (InputState{QStringLiteral("ab@"), 3}));
}

TEST(MentionSendTest, AGroupRoomFillsThePickerFromItsMembersAndSendsThePicks) {
    test::ManualTime time{1'800'000'000'000};
    test::FakeRoomEngine engine;
    Json list = Json::array({Json{{"sn", "1001"}, {"name", "Me"}}, Json{{"sn", "42"}, {"name", "Ann"}},
                             Json{{"sn", "43"}, {"name", "Robert"}, {"nickname", "Bob"}}});
    // Queued before onInit(), so that the rows read right after it already hold the members.
    engine.memberReplies.push_back(Result::fromMap(Json{{"state", 1}, {"value", {{"epoch", 2}, {"list", list}}}}));
    ChatRoomDeps deps;
    deps.engine = &engine;
    deps.time = time.source();
    ChatRoomController c(deps, ChatRoomArgs{2, QStringLiteral("g1"), QStringLiteral("Team")});
    c.onInit();
    QStringList names;
    for (const MentionRow& r : c.composer().mentionRows(QString())) names << r.name;
    EXPECT_EQ(names, (QStringList{zk::tr(QStringLiteral("chat_at_all")), "Ann", "Bob"}));
    c.composer().setInput(QStringLiteral("lunch?"));
    c.composer().setInputCursor(0);
    c.composer().insertMention(c.composer().mentionRows(QStringLiteral("bob"))[0].member);
    EXPECT_EQ(c.composer().input().get(), QStringLiteral("@Bob lunch?"));
    EXPECT_EQ(c.composer().inputCursor(), 5);
    c.composer().send();
    ASSERT_EQ(engine.sent.size(), 1);
    // The send carries the member's sn, not the nickname that the text shows.
    EXPECT_EQ(engine.sent[0].at, QStringList{"43"});
    EXPECT_FALSE(engine.sent[0].atAll);
    c.onClose();
}

}  // namespace
}  // namespace zk
