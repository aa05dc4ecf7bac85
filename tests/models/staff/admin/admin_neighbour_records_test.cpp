/*
 * Reads small admin records from JSON literals and checks what is kept, what falls back to a
 * default and what is refused. Flag changes are flattened to one line before the comparison, while
 * the other records are compared field by field. The readers differ in how they refuse: stored
 * flag changes come back as an empty optional, entity records throw, and several fields merely
 * drop the part that does not fit. No test leaves state behind for another.
 */
#include "models/staff/admin/admin_entity_records.h"
#include "models/staff/admin/dict_flag_change.h"
#include "models/staff/admin/shop_bcast_records.h"
#include "models/staff/admin/sys_state_labels.h"

#include <gtest/gtest.h>

namespace zk {

namespace {

// A literal that is not valid JSON throws here, so a typing slip ends the test instead of passing
// for a refused record.
Json j(const char* text) { return Json::parse(text); }

// Writes each change as id:before>after, so a change of id 5 from [a] to [a,2] reads "5:a>a,2" and
// an empty side leaves nothing beside the arrow. The order of the changes is kept and therefore
// tested too.
QString flagsText(const QList<DictFlagChange>& changes) {
    QStringList out;
    for (const DictFlagChange& c : changes)
        out << QStringLiteral("%1:%2>%3").arg(c.id).arg(c.before.join(','), c.after.join(','));
    return out.join(' ');
}

}  // namespace

// Nodes are matched by id at any depth, and a missing node counts as one without flags. Changes
// found along the after tree come first, then the nodes only the before tree has: in the last row
// 3 leads, 7 and 9 follow, and 8 is left out because it had no flags to lose.
TEST(DictFlagsDiff, WalksBothTreesAndSkipsTheEmptyBadge) {
    struct Case {
        const char* name;
        const char* before;
        const char* after;
        const char* changes;
    } cases[] = {
        {"same flags", R"([{"id":1,"flags":["a"]}])", R"([{"id":1,"flags":["a"]}])", ""},
        {"badge:0 added is no change", R"([{"id":1,"flags":["a"]}])", R"([{"id":1,"flags":["a","badge:0"]}])", ""},
        {"order counts", R"([{"id":1,"flags":["a","b"]}])", R"([{"id":1,"flags":["b","a"]}])", "1:a,b>b,a"},
        {"a new node with flags", "[]", R"([{"id":2,"flags":["noexp"]}])", "2:>noexp"},
        {"children are walked, a node without id too",
         R"([{"children":[{"id":5,"flags":["x"]}]}])", R"(["junk",{"children":[{"id":5,"flags":[]}]}])", "5:x>"},
        {"removed node with flags last, in before order",
         R"([{"id":7,"flags":["t"]},{"id":8,"flags":[]},{"id":9,"flags":[1]}])", R"([{"id":3,"flags":["n"]}])",
         "3:>n 7:t> 9:1>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(flagsText(dictFlagsDiff(j(c.before), j(c.after))), QString::fromLatin1(c.changes));
    }
}

// Entry 4 vanishes because badge:0 is ignored, which leaves both its sides empty. One malformed
// entry, such as a text id or a missing after list, refuses the whole list instead of being
// skipped.
TEST(DictFlagsDiff, StoredChangesAreReadWholeOrNotAtAll) {
    const auto ok = dictFlagsChangesOf(
        j(R"([{"id":4,"before":["badge:0"],"after":[]},{"id":5,"before":["a"],"after":["a",2]}])"));
    // Stops the test here, since the next line dereferences the optional.
    ASSERT_TRUE(ok);
    EXPECT_EQ(flagsText(*ok), QStringLiteral("5:a>a,2"));
    EXPECT_FALSE(dictFlagsChangesOf(j(R"({"id":1})")));
    EXPECT_FALSE(dictFlagsChangesOf(j(R"([{"id":"4","before":[],"after":[]}])")));
    EXPECT_FALSE(dictFlagsChangesOf(j(R"([{"id":4,"before":[]}])")));
    EXPECT_FALSE(dictFlagsChangesOf(Json()));
}

// Numbers and texts are both taken for ids and etype, and an absent count reads as 0. Of the two
// lines valid() keeps the one with state 1, not the one with state 2.
TEST(AdminEntityRecords, ReadsLinesStrictAboutListsAndSn) {
    const AdminEntityOf of = AdminEntityOf::fromJson(j(
        R"({"sn":1001,"lines":[{"lineid":77,"etype":"2","name_mask":"A*","state":1},{"lineid":"78","state":2}]})"));
    EXPECT_EQ(of.sn, QStringLiteral("1001"));
    ASSERT_EQ(of.lines.size(), 2);
    EXPECT_EQ(of.lines[0].lineid, QStringLiteral("77"));
    EXPECT_EQ(of.lines[0].etype, 2);
    EXPECT_EQ(of.lines[1].stores, 0);
    ASSERT_EQ(of.valid().size(), 1);
    EXPECT_EQ(of.valid()[0].lineid, QStringLiteral("77"));
    EXPECT_TRUE(AdminEntityOf::fromJson(j(R"({"sn":"5"})")).lines.isEmpty());
    // A leading zero in sn, lines that are an object, a numeric open and a top-level list each
    // refuse the record, whereas absent lines just read as an empty list.
    for (const char* bad : {R"({"sn":"05"})", R"({"sn":"5","lines":{}})", R"({"sn":"5","open":3})", "[]"}) {
        SCOPED_TRACE(bad);
        try {
            AdminEntityOf::fromJson(j(bad));
            // Reached only when the reader accepted the bad input; without it such a row would
            // pass silently.
            ADD_FAILURE() << "read";
        } catch (const AdminEntityFormatError& e) {
            EXPECT_TRUE(QString::fromLatin1(e.what()).startsWith(QLatin1String("admin_entity.")));
        }
    }
}

// Only 2 and 10 survive: 0 and 100 are dropped although they hold true, x is no number, and 3
// holds the text "true" instead of a boolean.
TEST(AdminEntityRecords, ShopOpenKeepsKindsWithBooleans) {
    const AdminEntityConfig c = AdminEntityConfig::fromJson(
        j(R"({"value":{"require":{"shop_open":{"2":true,"10":false,"0":true,"x":true,"3":"true","100":true}}},"stars":["a",null,3]})"));
    const QMap<QString, bool> expected{{QStringLiteral("2"), true}, {QStringLiteral("10"), false}};
    EXPECT_EQ(c.shopOpen(), expected);
    // A null entry keeps its place as an empty text, so the positions of the others do not shift.
    EXPECT_EQ(c.stars, (QStringList{QStringLiteral("a"), QString(), QStringLiteral("3")}));
    EXPECT_TRUE(AdminEntityConfig::fromJson(j(R"({"value":{"require":[]}})")).shopOpen().isEmpty());
    EXPECT_THROW(AdminEntityConfig::fromJson(j(R"({"stars":"a"})")), AdminEntityFormatError);
}

// The default language moves to the front only if it is in the list; fr is not, so it is not added
// and the three are simply sorted.
TEST(ShopBcastRecords, LanguagesDefaultFirstThenSorted) {
    const QStringList langs{QStringLiteral("ms"), QStringLiteral("en"), QStringLiteral("zh")};
    EXPECT_EQ(bcastLangsDefFirst(langs, QStringLiteral("zh")).join(','), QStringLiteral("zh,en,ms"));
    EXPECT_EQ(bcastLangsDefFirst(langs, QStringLiteral("fr")).join(','), QStringLiteral("en,ms,zh"));
    const BcastDetail d = BcastDetail::fromJson(
        j(R"({"ver":"4","texts":{"zh":{"t":"标题"},"en":"x"},"land":{"kind":"store","ref":"0","label":"L"}})"));
    EXPECT_EQ(d.ver, 4);
    // A text that is no object keeps its language with an empty title and body.
    EXPECT_EQ(d.texts.keys(), (QStringList{QStringLiteral("zh"), QStringLiteral("en")}));
    EXPECT_EQ(d.texts.value(QStringLiteral("en")).t, QString());
    EXPECT_EQ(d.texts.value(QStringLiteral("zh")).b, QString());
    EXPECT_EQ(d.land.ref, QString());  // "0" is no id
    const BcastMeta m = BcastMeta::fromJson(j(R"({"lands":[{"kind":"store"},{"kind":"url","label":"Link","need_ref":true}]})"));
    ASSERT_TRUE(m.land(QStringLiteral("store")));
    // Without a label the kind itself serves as one.
    EXPECT_EQ(m.land(QStringLiteral("store"))->label, QStringLiteral("store"));
    EXPECT_TRUE(m.land(QStringLiteral("url"))->needRef);
    EXPECT_FALSE(m.land(QStringLiteral("none")));
}

// An unknown user state still gets a label key, while admin kind 0 gives a plain dash that is no
// key.
TEST(SysStateLabels, KnownCodesAndTheRest) {
    EXPECT_EQ(userStateLabel(2), QStringLiteral("sys_state_banned"));
    EXPECT_EQ(userStateLabel(9), QStringLiteral("sys_state_other"));
    EXPECT_EQ(adminKindLabel(3), QStringLiteral("sys_dev_kind_web"));
    EXPECT_EQ(adminKindLabel(0), QStringLiteral("-"));
}

}  // namespace zk
