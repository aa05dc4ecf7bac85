// The contact index: names land in their sections ordered ★, A–Z, #; the
// keyword finds a friend by name, pinyin, abbreviation or part of the sn; the
// pinyin maps empty themselves one at a time when full.
#include "features/chat/contacts/contact_index.h"
#include "features/chat/contacts/pinyin_cache.h"

#include <gtest/gtest.h>

namespace zk::contact_index_test {

// Leaves state at its default, which the index lists; a test that needs an inactive friend changes
// it afterwards.
Friend person(const QString& sn, const QString& name, qint64 flags = 0, const QString& remark = {}) {
    Friend f;
    f.sn = sn;
    f.name = name;
    f.flags = flags;
    f.remark = remark;
    return f;
}

// Returns the key of the first section holding the sn, or "(none)", so presence and absence are
// checked with the same call.
QString sectionOf(const ContactSections& sections, const QString& sn) {
    for (const auto& [key, list] : sections)
        for (const Friend& f : list)
            if (f.sn == sn) return key;
    return QStringLiteral("(none)");
}

TEST(ContactIndexTest, NamesLandInTheirSections) {
    struct Case {
        const char* name;
        const char* section;
    } cases[] = {
        {"Alice", "A"}, {"alice", "A"}, {"bob", "B"},  {"张三", "Z"},  {"銀行", "Y"},  {"吕布", "L"},
        {"〇号", "#"},  {"3D", "#"},    {"😀 Sun", "#"}, {"Émile", "#"}, {"曾", "C"},   {"", "#"},
    };
    PinyinCache pinyin;
    QList<Friend> friends;
    int n = 0;
    // The sn is 100 plus the row number, so the twelve rows get 100 to 111, and the loop below
    // counts again from 0 to find them. The last row has no name and shows "111", hence #.
    for (const Case& c : cases) friends.append(person(QString::number(100 + n++), QString::fromUtf8(c.name)));
    // An empty name shows the sn, which begins with a digit.
    const ContactSections sections = ContactIndex::build(std::nullopt, friends, {}, QStringLiteral("1"), pinyin);
    n = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(sectionOf(sections, QString::number(100 + n++)), QString::fromUtf8(c.section)) << c.name;
    }
}

TEST(ContactIndexTest, SectionsAreOrderedStarLettersHash) {
    PinyinCache pinyin;
    const QList<Friend> friends = {person("1", "zed"), person("2", "#x"), person("3", "amy", FriendFlag::starred),
                                   person("4", "张三"), person("5", "Ann")};
    const ContactSections sections = ContactIndex::build(std::nullopt, friends, {}, QStringLiteral("9"), pinyin);
    // Sections without friends have no key: five friends give four keys, with "zed" and "张三"
    // sharing Z.
    EXPECT_EQ(ContactIndex::orderedKeys(sections), (QStringList{QStringLiteral("★"), "A", "Z", "#"}));
    // Within a letter: lower-cased display names by code unit, Latin before Chinese.
    for (const auto& [key, list] : sections)
        if (key == QLatin1String("Z")) {
            // Sn 1 is "zed" and sn 4 is "张三": z is U+007A and 张 is U+5F20, so the Latin name comes
            // first.
            ASSERT_EQ(list.size(), 2);
            EXPECT_EQ(list[0].sn, "1");
            EXPECT_EQ(list[1].sn, "4");
        }
    EXPECT_EQ(sectionOf(sections, "3"), QStringLiteral("★")) << "a starred friend is only under the star";
}

TEST(ContactIndexTest, HiddenInactiveAndSnlessFriendsNeverShowTheOwnAccountDoes) {
    PinyinCache pinyin;
    Friend gone = person("2", "Gone");
    gone.state = 2;
    const QList<Friend> friends = {person("1", "Ann"), gone, person("3", "Hid", FriendFlag::hidden), person("", "NoSn")};
    const std::optional<Friend> self = person("77", "Me", FriendFlag::starred);
    // An empty and a blank keyword must both list everyone who may be shown. "e" occurs in "Gone"
    // as well as in "Me", so it proves that a match does not bring an inactive friend back.
    for (const QString& keyword : {QString(), QStringLiteral("  "), QStringLiteral("e")}) {
        const ContactSections sections = ContactIndex::build(self, friends, keyword, QStringLiteral("77"), pinyin);
        EXPECT_EQ(sectionOf(sections, "2"), "(none)");
        EXPECT_EQ(sectionOf(sections, "3"), "(none)");
        EXPECT_EQ(sectionOf(sections, ""), "(none)");
        EXPECT_EQ(sectionOf(sections, "77"), "M") << "the own account sits under its letter, never starred";
    }
}

TEST(ContactIndexTest, KeywordsFindByNamePinyinAbbreviationAndSn) {
    PinyinCache pinyin;
    // The second friend has both a name and a remark, and either must find him: "boss" hits the
    // remark and "li si" the name behind it.
    const QList<Friend> friends = {person("100234", "张三"), person("100500", "Li Si", 0, "Boss"), person("100600", "吕")};
    struct Case {
        const char* keyword;
        QStringList found;
    } cases[] = {
        {"zs", {"100234"}},
        {"zhangsan", {"100234"}},
        {"ZHANG", {"100234"}},
        {"zhang san", {}},
        {"0234", {"100234"}},
        {"boss", {"100500"}},
        {"li si", {"100500"}},
        {"lv", {"100600"}},
        {"nobody", {}},
    };
    for (const Case& c : cases) {
        const ContactSections sections =
            ContactIndex::build(std::nullopt, friends, QString::fromUtf8(c.keyword), QStringLiteral("1"), pinyin);
        QStringList found;
        for (const auto& s : sections)
            for (const Friend& f : s.second) found << f.sn;
        // Compares the whole list, so a friend who matches in several ways must still appear once.
        EXPECT_EQ(found, c.found) << c.keyword;
    }
}

TEST(ContactIndexTest, TheReaderSpellsTextsAsTheIndexNeeds) {
    PinyinReader reader;
    // Only the Chinese characters are replaced; the space, the capital and the digit pass through
    // as they are, so lower-casing is not the reader's work.
    EXPECT_EQ(reader.full(QStringLiteral("张三 A1")), QStringLiteral("zhangsan A1"));
    EXPECT_EQ(reader.abbreviation(QStringLiteral("张三 A1")), QStringLiteral("zs A1"));
    // ü is spelled v, which is why the keyword "lv" finds 吕.
    EXPECT_EQ(reader.full(QStringLiteral("吕")), QStringLiteral("lv"));
    EXPECT_EQ(reader.full(QStringLiteral("銀行")), QStringLiteral("yinxing"));
    // The reader does know 〇, so its place under # is decided by the index and not by a missing
    // reading.
    EXPECT_EQ(reader.syllable(QChar(u'〇')), QStringLiteral("ling"));
    EXPECT_TRUE(reader.ready());
}

TEST(ContactIndexTest, TheNextTextAfterFiveThousandEmptiesOnlyItsMap) {
    PinyinCache pinyin;
    // The texts n0, n1 and so on are all different, so this fills the map exactly to its limit
    // without passing it.
    for (int i = 0; i < PinyinCache::kMaxEntries; ++i) pinyin.full(QStringLiteral("n%1").arg(i));
    pinyin.abbr(QStringLiteral("kept"));
    // The caller passes in the function that works out the initial; a fixed "K" is enough here, as
    // only the number of entries is checked.
    pinyin.initial(QStringLiteral("kept"), [](const QString&) { return QStringLiteral("K"); });
    EXPECT_EQ(pinyin.fullSize(), PinyinCache::kMaxEntries);
    pinyin.full(QStringLiteral("n0"));  // a hit stores nothing
    EXPECT_EQ(pinyin.fullSize(), PinyinCache::kMaxEntries);
    pinyin.full(QStringLiteral("the 5001st"));
    // The full map is emptied first and the new text stored after, which leaves 1 and not 0. The
    // other two maps keep their single entry, since each has its own limit.
    EXPECT_EQ(pinyin.fullSize(), 1);
    EXPECT_EQ(pinyin.abbrSize(), 1);
    EXPECT_EQ(pinyin.initialSize(), 1);
}

}  // namespace zk::contact_index_test
