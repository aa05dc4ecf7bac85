/*
 * Checks how contact and group records are read from JSON and what they then report about
 * themselves. The fromJson functions turn numbers and numeric strings into the field's own type
 * and fill in defaults for what is missing, while booleans count only as a real JSON true. Records
 * that can be written out are read back by the same fromJson and compared whole. The display
 * functions then walk a chain of names that ends at the serial number, so a record without names
 * can still be shown.
 */
#include "models/chat/im/contact_records.h"
#include "models/chat/im/group_records.h"

#include <gtest/gtest.h>

namespace zk {
namespace contact_group_records_test {

TEST(FriendRecordTest, ReadsDefaultsDisplaysAndWritesItsRow) {
    // The flags arrive as text: "8193" is 8192 + 1, so two bits are set and both flags tested
    // below must be found in them. The absent state and peerstate become 1, and the numeric
    // createtime is kept as text.
    const Friend f = Friend::fromJson(parseJsonOrThrow(
        R"({"sn":1001,"name":"Anna","remark":"Ann","flags":"8193","source":3,"groupid":null,"createtime":5})"));
    EXPECT_EQ(f.sn, QStringLiteral("1001"));
    EXPECT_EQ(f.state, 1);
    EXPECT_EQ(f.peerstate, 1);
    EXPECT_EQ(f.flags, 8193);
    EXPECT_TRUE(f.hasFlag(FriendFlag::starred));
    EXPECT_TRUE(f.hasFlag(FriendFlag::autoAccept));
    EXPECT_EQ(f.createtime, QStringLiteral("5"));
    // The key count catches a field added to or dropped from the row, which the round trip on the
    // next line could miss if both sides forgot it.
    EXPECT_EQ(f.toRow().size(), 12u);
    EXPECT_EQ(Friend::fromJson(f.toRow()), f);

    // The remark wins over the name, and the serial number 1001 is the last resort.
    const struct {
        const char* remark;
        const char* name;
        const char* shown;
    } cases[] = {{"Ann", "Anna", "Ann"}, {"", "Anna", "Anna"}, {"", "", "1001"}};
    for (const auto& c : cases) {
        Friend g = f;
        g.remark = QString::fromUtf8(c.remark);
        g.name = QString::fromUtf8(c.name);
        EXPECT_EQ(g.display(), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(friendSourceKey(3), QStringLiteral("src_qrcode"));
    // Source 10 still has its own key, while 0 and 11 share the unknown one.
    EXPECT_EQ(friendSourceKey(10), QStringLiteral("src_passive"));
    EXPECT_EQ(friendSourceKey(0), QStringLiteral("src_unknown"));
    EXPECT_EQ(friendSourceKey(11), QStringLiteral("src_unknown"));
}

TEST(FriendRecordTest, FriendIndexFindsBySerialNumber) {
    QList<Friend> friends{Friend::fromJson(parseJsonOrThrow(R"({"sn":"1","name":"a"})")),
                          Friend::fromJson(parseJsonOrThrow(R"({"sn":"2","name":"b"})"))};
    // The index is built from a pointer to the list, so friends stays alive and unchanged while
    // the index is in use.
    FriendIndex index = makeFriendIndex(&friends);
    EXPECT_EQ(index.lookup(QStringLiteral("2"))->name, QStringLiteral("b"));
}

TEST(ContactRecordsTest, RequestsTagsAndPresence) {
    const FriendRequest r = FriendRequest::fromJson(parseJsonOrThrow(R"({"id":9,"sn":"5","name":"N","greeting":"hi","state":1})"));
    EXPECT_EQ(r, (FriendRequest{QStringLiteral("9"), QStringLiteral("5"), QStringLiteral("N"), QStringLiteral("hi")}));

    // Members may mix numbers and strings, and 12.5 keeps its fraction instead of being cut.
    const FriendTag tag = FriendTag::fromJson(parseJsonOrThrow(R"({"id":3,"kind":2,"name":"Work","members":[10,"11",12.5],"seq":4})"));
    EXPECT_TRUE(tag.isGroup());
    EXPECT_EQ(tag.members, (QStringList{QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12.5")}));
    // Members that are not an array give an empty list; the string "10" is not taken as a single
    // member.
    const FriendTag label = FriendTag::fromJson(parseJsonOrThrow(R"({"members":"10"})"));
    EXPECT_EQ(label.kind, 1);
    EXPECT_TRUE(label.members.isEmpty());

    const Presence p = Presence::fromJson(parseJsonOrThrow(R"({"sn":5,"online":"true","lastseen":"1700000000000"})"));
    EXPECT_FALSE(p.online);
    // The time arrives as a string and is too large for 32 bits.
    EXPECT_EQ(p.lastseen, 1'700'000'000'000);
    EXPECT_TRUE(Presence::fromJson(parseJsonOrThrow(R"({"online":true})")).online);
}

TEST(ContactRecordsTest, AvatarLetterTakesTheFirstUserPerceivedCharacter) {
    EXPECT_EQ(avatarLetter(QString(), QString::fromUtf8("\xC3\x89milie"), QStringLiteral("1")), QString::fromUtf8("\xC3\x89"));
    // E followed by a combining acute accent counts as one character.
    EXPECT_EQ(avatarLetter(QString(), QString::fromUtf8("E\xCC\x81va"), QString()), QString::fromUtf8("E\xCC\x81"));
    // This text is one visible character made of several code points. Taking only the first unit
    // or code point would tear it apart.
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    EXPECT_EQ(avatarLetter(QString(), family + QStringLiteral(" home"), QString()), family);
    EXPECT_EQ(avatarLetter(QStringLiteral("Zed"), QStringLiteral("Anna"), QString()), QStringLiteral("Z"));
    EXPECT_EQ(avatarLetter(QString(), QString(), QStringLiteral("42")), QStringLiteral("4"));
    // With no remark, name or number there is still something to draw.
    EXPECT_EQ(avatarLetter(QString(), QString(), QString()), QStringLiteral("?"));
}

TEST(GroupRecordsTest, GroupInfoBriefAndMembers) {
    // Flags "5" is 4 + 1, which sets both bits tested below. The missing role becomes 3 and the
    // missing state 1; only an explicit state such as 0 makes the group disbanded.
    const GroupInfo g = GroupInfo::fromJson(parseJsonOrThrow(R"({"id":7,"name":"T","flags":"5","ownersn":1})"));
    EXPECT_EQ(g.myrole, 3);
    EXPECT_EQ(g.state, 1);
    EXPECT_FALSE(g.disbanded());
    EXPECT_TRUE(g.hasFlag(GroupFlag::muteAll));
    EXPECT_TRUE(g.hasFlag(GroupFlag::needApprove));
    EXPECT_TRUE(GroupInfo::fromJson(parseJsonOrThrow(R"({"state":0})")).disbanded());

    const GroupBrief b = GroupBrief::fromJson(parseJsonOrThrow(R"({"id":7,"membercount":"12","joined":1})"));
    EXPECT_EQ(b.membercount, 12);
    // The integer 1 does not count as true here.
    EXPECT_FALSE(b.joined);

    GroupMember m = GroupMember::fromJson(parseJsonOrThrow(R"({"sn":5,"name":"Bo","nickname":"Boss","role":"1"})"));
    EXPECT_EQ(m.role, 1);
    EXPECT_EQ(m.display(), QStringLiteral("Boss"));
    EXPECT_EQ(m.toJson().size(), 6u);
    EXPECT_EQ(GroupMember::fromJson(m.toJson()), m);
    // Clearing one name after the other walks the chain: nickname, then name, then serial number.
    m.nickname.clear();
    EXPECT_EQ(m.display(), QStringLiteral("Bo"));
    m.name.clear();
    EXPECT_EQ(m.display(), QStringLiteral("5"));
    EXPECT_EQ(GroupMember::fromJson(Json::object()).role, 3);
}

TEST(GroupRecordsTest, RequestsInvitationsAndExpiry) {
    const GroupRequest pending =
        GroupRequest::fromJson(parseJsonOrThrow(R"({"id":1,"state":1,"expired":true,"sn":"9","avatar":"x"})"));
    // Either sign is enough: the expired mark while the state is still 1, or state 5 without the
    // mark. The string "true" is no mark.
    EXPECT_TRUE(pending.isExpired());
    EXPECT_FALSE(GroupRequest::fromJson(parseJsonOrThrow(R"({"state":1,"expired":"true"})")).isExpired());
    EXPECT_TRUE(GroupRequest::fromJson(parseJsonOrThrow(R"({"state":5})")).isExpired());
    EXPECT_EQ(pending.display(), QStringLiteral("9"));

    const GroupRequest invite = GroupRequest::fromJson(
        parseJsonOrThrow(R"({"kind":2,"sn":"1","name":"Inviter","targetsn":"77","targetname":""})"));
    EXPECT_TRUE(invite.isInvite());
    // An invitation is about the person invited, so an empty target name falls back to the
    // target's number 77 and never to the inviter's name.
    EXPECT_EQ(invite.targetDisplay(), QStringLiteral("77"));
    GroupRequest join = GroupRequest::fromJson(parseJsonOrThrow(R"({"kind":"x","sn":"1","name":"Joiner"})"));
    // An unreadable kind becomes 1, a request to join, whose target is the sender itself: first
    // the name, then the number.
    EXPECT_EQ(join.kind, 1);
    EXPECT_EQ(join.targetDisplay(), QStringLiteral("Joiner"));
    join.name.clear();
    EXPECT_EQ(join.targetDisplay(), QStringLiteral("1"));
}

TEST(GroupRecordsTest, ReadStatKeepsBriefsWithASerialNumber) {
    // Entries without a serial number and entries that are not objects are dropped, leaving one
    // reader of three. The counts are taken as sent, so total stays 3 whatever the lists hold, and
    // unreaders given as an object reads as empty.
    const GroupReadStat s = GroupReadStat::fromJson(
        parseJsonOrThrow(R"({"read":1,"total":"3","readers":[{"name":"no sn"},{"sn":7,"name":"Seven"},5],
                            "unreaders":{"sn":1}})"));
    EXPECT_EQ(s.read, 1);
    EXPECT_EQ(s.total, 3);
    EXPECT_EQ(s.readers, (QList<MemberBrief>{{QStringLiteral("7"), QStringLiteral("Seven")}}));
    EXPECT_TRUE(s.unreaders.isEmpty());
}

}  // namespace contact_group_records_test
}  // namespace zk
