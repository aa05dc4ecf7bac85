/*
 * Exercises the dictionary tree model on JSON literals, with no network or window involved. A
 * detail document is read into a tree of nodes; the tree is then walked into rows, reordered,
 * named and checked for flags, and finally written back as a save body. Much of the checking is
 * about what has to survive that round trip: unknown keys, stored ids, names in languages not on
 * offer, and the version that was loaded. The tests share a node parser and one constant flag rule
 * and otherwise build their own documents, so they can run in any order.
 */
#include "features/staff/admin_console/admin_dict_tree.h"

#include <gtest/gtest.h>

namespace zk {

namespace {

// Reports unreadable JSON with EXPECT because ASSERT cannot be used in a function that returns a
// value. The default node returned then lets the remaining cases of a table run instead of
// dereferencing an empty optional.
AdminDictNode nodeOf(const char* json) {
    const auto n = AdminDictNode::fromMap(Json::parse(json));
    EXPECT_TRUE(n) << json;
    return n.value_or(AdminDictNode{});
}

// Built once on first use and shared by reference, so it has to stay const. Layer 1 may carry a
// type and a proof, layer 2 just "noexp"; the type tests below depend on that split.
const DictFlagRule& typeRule() {
    static const DictFlagRule rule = *DictFlagRule::fromDetail(
        Json::parse(R"({"flags_editable":true,"flag_rule":{"1":["type:","proof:"],"2":["noexp"]},"proofs":["kyc"]})"));
    return rule;
}

}  // namespace

// Both sides are compared as dumped text so that key order counts: "zeta" has to stay ahead of
// "alpha", and both come after the known keys.
TEST(AdminDictNode, AMapReadsAndWritesBackWithUnknownKeysInOrder) {
    struct Case {
        const char* name;
        const char* in;
        const char* out;
    } cases[] = {
        {"state 2 is disabled and is written as 0", R"({"id":4,"state":2})", R"({"id":4,"state":0})"},
        {"state 1 and no state are enabled and written without it", R"({"id":4,"state":1})", R"({"id":4})"},
        {"a null state is enabled", R"({"id":4,"state":null})", R"({"id":4})"},
        {"a fractional id is truncated", R"({"id":7.9})", R"({"id":7})"},
        {"an icon of any kind becomes text; empty lists are left out",
         R"({"id":1,"icon":12,"flags":[],"children":[]})", R"({"id":1,"icon":"12"})"},
        {"flags become texts in order", R"({"id":1,"flags":["type:3",5,"noexp"]})", R"({"id":1,"flags":["type:3","5","noexp"]})"},
        {"unknown keys follow the known ones in their order, children too",
         R"({"zeta":1,"id":2,"alpha":{"k":[1]},"children":[{"id":3,"x":true}]})",
         R"({"id":2,"children":[{"id":3,"x":true}],"zeta":1,"alpha":{"k":[1]}})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nodeOf(c.in).toMap().dump(), Json::parse(c.out).dump()) << c.name;
    }
}

// The refusals are a missing id, an id given as text, flags or children that are not lists, a bad
// child, and a value that is not an object. A number such as 7.9 is still taken as an id, but the
// text "5" is not.
TEST(AdminDictNode, ANodeThatCannotBeReadWholeIsRefused) {
    for (const char* bad : {R"({"icon":"x"})", R"({"id":"5"})", R"({"id":1,"flags":"noexp"})",
                            R"({"id":1,"children":{"id":2}})", R"({"id":1,"children":[{"id":null}]})", R"([1])"}) {
        EXPECT_FALSE(AdminDictNode::fromMap(Json::parse(bad))) << bad;
    }
    // One bad node anywhere and the whole detail is not taken, so it is never saved back short.
    EXPECT_FALSE(AdminDictDoc::fromDetail(Json::parse(R"({"data":{"items":[{"id":1},{"id":2,"children":[{"x":1}]}]}})")));
}

TEST(AdminDictDoc, TheDetailReadsItsDefaultsAndNeverHandsOutAnIdTwice) {
    // An empty object is a valid detail, unlike an empty node, which lacks its id. With no items
    // and no counter, nextid starts at 0.
    const auto empty = AdminDictDoc::fromDetail(Json::object());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->base, QString());
    EXPECT_EQ(empty->maxdepth, 1);
    EXPECT_EQ(empty->nextid, 0);
    EXPECT_EQ(empty->langs, QStringList{QStringLiteral("zh")});
    EXPECT_FALSE(empty->rule);

    // Worked through: " en" is trimmed and its repeat dropped, "default" and the empty entry are
    // left out, and zh moves to the front, giving zh, en, ms. Among the names, 5 becomes "5" and
    // "bad" goes because its value is not a map. The stored counter 2 is behind id 9, so nextid
    // becomes 9 + 1 = 10.
    const auto doc = AdminDictDoc::fromDetail(Json::parse(
        R"({"version":17,"stepup":true,"maxdepth":2.6,"langs":[" en","default","zh","ms","en",""],
            "names":{"en":{"1":"Tools","2":5},"bad":"x"},"data":{"nextid":2,"items":[{"id":1},{"id":9}]}})"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->base, QStringLiteral("17"));
    EXPECT_TRUE(doc->stepup);
    EXPECT_EQ(doc->maxdepth, 2);
    EXPECT_EQ(doc->langs, (QStringList{"zh", "en", "ms"}));
    EXPECT_EQ(doc->names.dump(), R"({"en":{"1":"Tools","2":"5"}})");
    EXPECT_EQ(doc->nextid, 10) << "a counter behind the tree would give a stored id again";
}

TEST(AdminDictRows, RowsWalkDepthFirstAndADisabledParentMutesItsSubtree) {
    const auto doc = AdminDictDoc::fromDetail(Json::parse(R"({"data":{"items":[
        {"id":1,"state":0,"children":[{"id":11,"children":[{"id":111}]},{"id":12}]},{"id":2}]}})"));
    ASSERT_TRUE(doc);
    const QList<AdminDictRow> rows = adminDictRows(doc->roots);
    // A row's enabled flag is the node's own state, while ancestorsOn covers the whole chain above
    // it. Node 111 shows the difference: its parent 11 is enabled, yet ancestorsOn is false
    // because node 1 is off two levels up.
    struct Expect {
        qint64 id;
        int depth;
        bool enabled, ancestorsOn, hasChildren, first, last;
    } expect[] = {
        {1, 0, false, true, true, true, false}, {11, 1, true, false, true, true, false},
        {111, 2, true, false, false, true, true}, {12, 1, true, false, false, false, true},
        {2, 0, true, true, false, false, true},
    };
    // A fatal check, since the loop below indexes five rows and would run past the end of a
    // shorter list.
    ASSERT_EQ(rows.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const AdminDictRow& r = rows.at(i);
        const Expect& e = expect[i];
        EXPECT_EQ(r.id, e.id);
        EXPECT_EQ(r.depth, e.depth) << e.id;
        EXPECT_EQ(r.enabled, e.enabled) << e.id;
        EXPECT_EQ(r.ancestorsOn, e.ancestorsOn) << e.id;
        EXPECT_EQ(r.hasChildren, e.hasChildren) << e.id;
        EXPECT_EQ(r.first(), e.first) << e.id;
        EXPECT_EQ(r.last(), e.last) << e.id;
        EXPECT_EQ(r.live(), e.enabled && e.ancestorsOn) << e.id;
    }
    EXPECT_EQ(adminDictIds(doc->roots), (QList<qint64>{1, 11, 111, 12, 2}));
}

// A path lists child indexes from the root, so {0, 1} is the second child of the first root. The
// successful moves run in order: 12 goes above 11, then root 1 passes root 2 and takes its
// children along, giving 2, 1, 12, 11. A path that leads to no node, such as {5}, is refused.
TEST(AdminDictRows, MovingStaysAmongSiblings) {
    auto doc = *AdminDictDoc::fromDetail(Json::parse(R"({"data":{"items":[{"id":1,"children":[{"id":11},{"id":12}]},{"id":2}]}})"));
    EXPECT_FALSE(adminDictMove(doc.roots, {0}, -1)) << "the first cannot go up";
    EXPECT_FALSE(adminDictMove(doc.roots, {0, 1}, 1)) << "the last child cannot leave its parent";
    EXPECT_TRUE(adminDictMove(doc.roots, {0, 1}, -1));
    EXPECT_TRUE(adminDictMove(doc.roots, {0}, 1));
    EXPECT_EQ(adminDictIds(doc.roots), (QList<qint64>{2, 1, 12, 11}));
    EXPECT_FALSE(adminDictMove(doc.roots, {5}, -1));
}

TEST(AdminDictSave, TheBodyIsInKeyOrderWithTheLoadedVersion) {
    auto doc = *AdminDictDoc::fromDetail(Json::parse(
        R"({"version":"v3","names":{"zh":{"1":"甲"}},"data":{"nextid":5,"items":[{"id":1,"state":2,"later":0}]}})"));
    // The version sent is the one read at load, kept in base. The counter stays 5 because it is
    // already past the highest id, 1; state 2 goes out as 0, and the unknown key "later" follows
    // the known ones.
    const Json body = adminDictSaveBody(QStringLiteral("apps_category"), doc.base, doc.nextid, doc.roots, doc.names);
    EXPECT_EQ(body.dump(),
              R"({"name":"apps_category","version":"v3","data":{"nextid":5,"items":[{"id":1,"state":0,"later":0}]},)"
              R"("names":{"zh":{"1":"甲"}}})");
}

// For id 1, "en_US" finds the "en" names, while "ms_MY" has no names and falls back to zh. For id
// 2, en has no entry and the zh text is empty, so the default name is used. Id 4 is named nowhere
// and shows as "#4".
TEST(AdminDictNames, LabelsFallBackAndNamesAreTrimmedOrRemoved) {
    Json names = Json::parse(R"({"zh":{"1":"工具","2":""},"en":{"1":"Tools"},"default":{"2":"Life","3":"Kept"}})");
    struct Case {
        qint64 id;
        const char* lang;
        const char* label;
    } cases[] = {
        {1, "en_US", "Tools"}, {1, "ms_MY", "工具"}, {1, "", "工具"}, {2, "en", "Life"}, {4, "en", "#4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(adminDictLabel(names, c.id, QString::fromLatin1(c.lang)), QString::fromUtf8(c.label)) << c.id << c.lang;

    const QStringList langs{"zh", "en"};
    adminDictSetNames(names, langs, 3, {{"zh", "  游戏 "}, {"en", "Games"}});
    EXPECT_EQ(adminDictNamesOf(names, langs, 3), (QMap<QString, QString>{{"zh", "游戏"}, {"en", "Games"}}));
    // A blank and an empty text both count as clearing the name. Both languages that name id 1 are
    // cleared here, so nothing is left to fall back on.
    adminDictSetNames(names, langs, 1, {{"zh", " "}, {"en", ""}});
    EXPECT_EQ(adminDictLabel(names, 1, QStringLiteral("en")), QStringLiteral("#1")) << "a name cleared everywhere";
    EXPECT_EQ(names["default"]["3"], "Kept") << "a language not offered stays as it was";
    adminDictSetNames(names, {"ms"}, 9, {{"ms", "Baru"}});
    EXPECT_EQ(names["ms"]["9"], "Baru") << "a language's map is made when missing";
}

// Layers count from 1, and a node is new when its id is not among the loaded ones. For new node 4
// the taken types are 2 and 5: "type:x" holds no number, and type 7 sits on a child. Node 3 leaves
// out its own 5, so it can keep that type without clashing with itself.
TEST(AdminDictFlags, OnlyANewTopLevelNodeChoosesItsTypeAndOtherTopLevelTypesAreTaken) {
    const auto doc = *AdminDictDoc::fromDetail(Json::parse(R"({"data":{"items":[
        {"id":1,"flags":["type:2"]},{"id":2,"flags":["type:x"]},{"id":3,"flags":["type:5"],"children":[{"id":31,"flags":["type:7"]}]}]}})"));
    const QList<qint64> loaded = adminDictIds(doc.roots);
    struct Case {
        const char* name;
        int layer;
        qint64 id;
        bool typeFree;
        QSet<qint64> taken;
    } cases[] = {
        {"a new top-level node", 1, 4, true, {2, 5}},
        {"a loaded top-level node keeps its type and does not count its own", 1, 3, false, {2}},
        {"a new child", 2, 4, false, {}},
        {"a loaded child", 2, 31, false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(adminDictTypeFree(c.layer, c.id, loaded), c.typeFree) << c.name;
        EXPECT_EQ(adminDictTakenTypes(typeRule(), doc.roots, c.layer, c.id), c.taken) << c.name;
    }
    // With those, a new node reusing a taken type is refused and a free one passes.
    DictFlagValues v;
    // The last check expects no errors at all, so the proof is set to one the rule lists, leaving
    // the type as the value under test. Type 5 belongs to node 3, and 6 is free.
    v.proof = QStringLiteral("kyc");
    v.type = 5;
    EXPECT_EQ(dictFlagCheck(v, typeRule(), 1, true, adminDictTakenTypes(typeRule(), doc.roots, 1, 4)).value("type"),
              QStringLiteral("dict_flag_type_dup"));
    v.type = 6;
    EXPECT_TRUE(dictFlagCheck(v, typeRule(), 1, true, adminDictTakenTypes(typeRule(), doc.roots, 1, 4)).isEmpty());
}

// The comparison runs against loadedItems, which edits to doc.roots do not touch. A change holds
// the id, the flags before and the flags after, so node 2 gives an empty list and then "badge:1".
// Without a rule the same edit yields no changes.
TEST(AdminDictFlags, ChangesAreNoneWithoutARuleAndOtherwiseAgainstTheLoadedItems) {
    auto doc = *AdminDictDoc::fromDetail(Json::parse(
        R"({"flags_editable":true,"flag_rule":{"1":["badge:"]},"data":{"items":[{"id":1,"flags":["badge:0"]},{"id":2}]}})"));
    ASSERT_TRUE(doc.rule);
    EXPECT_TRUE(adminDictFlagChanges(doc.rule, doc.loadedItems, doc.roots).isEmpty());
    doc.roots[0].flags.clear();  // "badge:0" alone means no badge: no change
    EXPECT_TRUE(adminDictFlagChanges(doc.rule, doc.loadedItems, doc.roots).isEmpty());
    doc.roots[1].flags = QStringList{QStringLiteral("badge:1")};
    EXPECT_EQ(adminDictFlagChanges(doc.rule, doc.loadedItems, doc.roots),
              (QList<DictFlagChange>{{2, {}, {QStringLiteral("badge:1")}}}));
    EXPECT_TRUE(adminDictFlagChanges(std::nullopt, doc.loadedItems, doc.roots).isEmpty());
}

TEST(AdminDictSummary, TheTitleAndLevelsHaveTheirDefaults) {
    // A numeric name is read as text. An empty remark counts as none, so the title falls back to
    // the name, and a missing maxdepth becomes 1.
    const AdminDictSummary s = AdminDictSummary::fromMap(Json::parse(R"({"name":7,"remarks":""})"));
    EXPECT_EQ(s.name, QStringLiteral("7"));
    EXPECT_EQ(s.shownTitle(), QStringLiteral("7"));
    EXPECT_EQ(s.maxdepth, 1);
    EXPECT_EQ(AdminDictSummary::fromMap(Json::parse(R"({"name":"a","remarks":"Apps","maxdepth":3})")).shownTitle(),
              QStringLiteral("Apps"));
}

}  // namespace zk
