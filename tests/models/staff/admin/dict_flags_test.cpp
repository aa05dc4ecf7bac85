/*
 * Checks the rules for editing the flags of dictionary nodes, which are texts such as "type:5" or
 * "noexp". A DictFlagRule read from the dictionary's detail says which kinds of flag each layer
 * may edit. DictFlagValues::parse uses it to split a node's flags into typed values and an
 * untouched rest, and compose joins the two again. The other tests cover when stored flags are
 * left alone, which values are refused and how a server's list of ids is read. Layers are numbered
 * from 1, and the same rule and layer must be given to parse and compose.
 */
#include "models/staff/admin/dict_flags.h"

#include <gtest/gtest.h>

namespace zk {

namespace dict_flags_test {

Json dj(const char* text) { return Json::parse(text); }

// Wraps a rule in a detail that is otherwise valid, so a test states only the part it is about. A
// rule that cannot be read marks the test as failed and gives an empty rule, so the remaining
// cases still run.
DictFlagRule ruleOf(const char* flagRule, const char* proofs = "[]") {
    Json detail = {{"flags_editable", true}, {"flag_rule", dj(flagRule)}, {"proofs", dj(proofs)}};
    const auto rule = DictFlagRule::fromDetail(detail);
    EXPECT_TRUE(rule.has_value()) << flagRule;
    return rule.value_or(DictFlagRule{});
}

QStringList flags(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts) out << QString::fromUtf8(t);
    return out;
}

}  // namespace dict_flags_test

using dict_flags_test::flags;
using dict_flags_test::dj;
using dict_flags_test::ruleOf;

// One malformed layer spoils the whole rule: with "x" or "0" as a key, or a layer that is not a
// list, nothing can be edited. Inside a list the check is milder. Entries that are not text or are
// empty are skipped, and only a list with nothing left, like [2,""], makes the rule invalid.
// flags_editable has to be the boolean true, and 1 is not enough.
TEST(DictFlagRule, ReadsOnlyAWellFormedRuleOfAnEditableDictionary) {
    struct Case {
        const char* detail;
        bool some;
    } cases[] = {
        {R"({"flags_editable":true,"flag_rule":{"1":["type:"],"2":["noexp",3]}})", true},
        {R"({"flags_editable":1,"flag_rule":{"1":["type:"]}})", false},
        {R"({"flags_editable":true,"flag_rule":["type:"]})", false},
        {R"({"flags_editable":true,"flag_rule":{"1":["type:"],"x":["noexp"]}})", false},
        {R"({"flags_editable":true,"flag_rule":{"0":["type:"]}})", false},
        {R"({"flags_editable":true,"flag_rule":{"1":"type:"}})", false},
        {R"({"flags_editable":true,"flag_rule":{"1":[]}})", false},
        {R"({"flags_editable":true,"flag_rule":{"1":[2,""]}})", false},
    };
    for (const Case& c : cases) EXPECT_EQ(DictFlagRule::fromDetail(dj(c.detail)).has_value(), c.some) << c.detail;

    const auto rule = DictFlagRule::fromDetail(
        dj(R"({"flags_editable":true,"flag_rule":{"1":["type:"],"2":["noexp",3,"registry:"]},"proofs":["kyc",1,"doc",""]})"));
    ASSERT_TRUE(rule);
    // The 3 is skipped while its neighbours stay in order, and the proofs are filtered in the same
    // way.
    EXPECT_EQ(rule->layers.value(2), flags({"noexp", "registry:"}));
    EXPECT_EQ(rule->proofs, flags({"kyc", "doc"}));
    EXPECT_TRUE(rule->allows(1, QStringLiteral("type:")));
    EXPECT_FALSE(rule->allows(1, QStringLiteral("noexp")));
    // Layer 3 is not in the rule, so it allows nothing and cannot be edited.
    EXPECT_FALSE(rule->allows(3, QStringLiteral("noexp")));
    EXPECT_TRUE(rule->editsLayer(2));
    EXPECT_FALSE(rule->editsLayer(3));
}

// extra holds whatever the editor cannot represent, so that saving does not lose it: kinds the
// layer does not allow, malformed values, and repeats of a kind that takes a single value. compose
// writes the typed flags first in a fixed order and then extra in its stored order. From "noexp",
// "type:5" with only "type:" allowed, it gives "type:5", "noexp".
TEST(DictFlagValues, ParseAndComposeFollowTheLayersRule) {
    struct Case {
        const char* name;
        const char* rule;
        QStringList in;
        QStringList composed;
        QStringList extra;
    } cases[] = {
        {"a kind the layer does not allow stays extra, behind the typed flag", R"({"1":["type:"]})",
         flags({"noexp", "type:5"}), flags({"type:5", "noexp"}), flags({"noexp"})},
        {"a type that is not a number stays", R"({"1":["type:"]})", flags({"type:x"}), flags({"type:x"}),
         flags({"type:x"})},
        {"a second type stays", R"({"1":["type:"]})", flags({"type:3", "type:4"}), flags({"type:3", "type:4"}),
         flags({"type:4"})},
        {"badge:0 dropped, a second badge:1 and another badge value kept", R"({"1":["badge:"]})",
         flags({"badge:0", "badge:1", "badge:1", "badge:2"}), flags({"badge:1", "badge:1", "badge:2"}),
         flags({"badge:1", "badge:2"})},
        {"repeated noexp collapses; countries deduplicated in order", R"({"1":["noexp","country:"]})",
         flags({"country:MY", "noexp", "country:SG", "noexp", "country:MY"}),
         flags({"noexp", "country:MY", "country:SG"}), {}},
        {"first proof and registry taken, later ones extra", R"({"1":["proof:","registry:"]})",
         flags({"registry:ssm", "proof:kyc", "proof:doc", "registry:lhdn"}),
         flags({"proof:kyc", "registry:ssm", "proof:doc", "registry:lhdn"}), flags({"proof:doc", "registry:lhdn"})},
        {"nothing allowed on the layer keeps all verbatim", R"({"2":["noexp"]})", flags({"noexp", "badge:0"}),
         flags({"noexp", "badge:0"}), flags({"noexp", "badge:0"})},
    };
    for (const Case& c : cases) {
        const DictFlagRule rule = ruleOf(c.rule);
        // Every case is parsed as layer 1, also the last one, whose rule covers only layer 2.
        // Nothing is typed there, so even "badge:0" survives in extra, though it is dropped when
        // badges are allowed.
        const DictFlagValues v = DictFlagValues::parse(c.in, rule, 1);
        EXPECT_EQ(v.compose(rule, 1), c.composed) << c.name;
        EXPECT_EQ(v.extra, c.extra) << c.name;
    }
}

// Composing alone would already rewrite the stored list by dropping "badge:0". dictFlagsApply
// therefore compares values first and returns the stored list as it is when they are equal, so
// opening and saving a node changes nothing.
TEST(DictFlagValues, ApplyKeepsStoredFlagsUnlessTheValuesChanged) {
    const DictFlagRule rule = ruleOf(R"({"1":["type:","badge:"]})");
    const QStringList stored = flags({"badge:0", "type:7"});
    DictFlagValues v = DictFlagValues::parse(stored, rule, 1);
    EXPECT_EQ(v.type, 7);
    EXPECT_EQ(dictFlagsApply(stored, v, rule, 1), stored);
    // With one value changed the list is composed anew, and only now does "badge:0" disappear.
    v.badge = true;
    EXPECT_EQ(dictFlagsApply(stored, v, rule, 1), flags({"type:7", "badge:1"}));

    const DictFlagRule countries = ruleOf(R"({"1":["country:"]})");
    const DictFlagValues a = DictFlagValues::parse(flags({"country:MY", "country:SG", "x", "y"}), countries, 1);
    // The order of countries does not matter for equality, but the order of the extra flags does,
    // as the next check shows with x and y swapped.
    EXPECT_TRUE(a.sameAs(DictFlagValues::parse(flags({"country:SG", "x", "country:MY", "y"}), countries, 1)));
    EXPECT_FALSE(a.sameAs(DictFlagValues::parse(flags({"country:SG", "country:MY", "y", "x"}), countries, 1)));
    // Only "badge:0" is removed, at each place it occurs, and the rest keeps its order.
    EXPECT_EQ(dictFlagsNormalize(flags({"badge:0", "a", "badge:0", "badge:1"})), flags({"a", "badge:1"}));
}

// Type and proof are checked only when typeFree is true, so an existing node with an old value can
// still be saved. Errors are keyed by field, and one check can report several, as the case with
// neither type nor proof shows. A registry is limited to 32 characters, and an empty one is
// accepted.
TEST(DictFlagCheck, ValidatesANewTopLevelNodesTypeAndProofAndASecondLayersRegistry) {
    const DictFlagRule rule = ruleOf(R"({"1":["type:","proof:"],"2":["registry:"]})", R"(["kyc","doc"])");
    struct Case {
        const char* name;
        QStringList in;
        int layer;
        bool typeFree;
        QMap<QString, QString> errors;
    } cases[] = {
        {"a good new node", flags({"type:5", "proof:kyc"}), 1, true, {}},
        {"no type, no proof", {}, 1, true,
         {{"type", "dict_flag_type_range"}, {"proof", "dict_flag_proof_pick"}}},
        {"a type that is not a number", flags({"type:x", "proof:doc"}), 1, true, {{"type", "dict_flag_type_range"}}},
        {"type 1 and 100 are out", flags({"type:100", "proof:doc"}), 1, true, {{"type", "dict_flag_type_range"}}},
        {"a taken type", flags({"type:9", "proof:doc"}), 1, true, {{"type", "dict_flag_type_dup"}}},
        {"a proof not offered", flags({"type:5", "proof:face"}), 1, true, {{"proof", "dict_flag_proof_pick"}}},
        {"an existing top-level node is not checked", flags({"type:1"}), 1, false, {}},
        {"registry fine", flags({"registry:ssm_my-1"}), 2, false, {}},
        {"registry with capitals", flags({"registry:SSM"}), 2, false, {{"registry", "dict_flag_registry_bad"}}},
        {"registry with a dot", flags({"registry:a.b"}), 2, false, {{"registry", "dict_flag_registry_bad"}}},
        {"registry with a final line break", flags({"registry:abc\n"}), 2, false,
         {{"registry", "dict_flag_registry_bad"}}},
        {"registry of 33", {QStringLiteral("registry:") + QString(33, QLatin1Char('a'))}, 2, false,
         {{"registry", "dict_flag_registry_bad"}}},
        {"registry of 32", {QStringLiteral("registry:") + QString(32, QLatin1Char('a'))}, 2, false, {}},
        {"an empty registry is not checked", flags({"registry:"}), 2, false, {}},
    };
    for (const Case& c : cases) {
        const DictFlagValues v = DictFlagValues::parse(c.in, rule, c.layer);
        // The set {9} holds the types already taken, which is why "type:9" gives the duplicate
        // error while "type:5" passes.
        EXPECT_EQ(dictFlagCheck(v, rule, c.layer, c.typeFree, {9}), c.errors) << c.name;
    }
}

// The ids are read all or nothing. One unreadable entry such as "x" voids the list, so a caller
// never shows an incomplete set as the full one. Reals are cut, so 5.7 gives 5.
TEST(DictFlagsInUseIds, TakesNumbersAndNumericTextsOrNothing) {
    const auto ok = dictFlagsInUseIds(dj(R"({"args":{"ids":[3,"4",5.7]}})"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, (QSet<qint64>{3, 4, 5}));
    // Each of these has the wrong kind at a different depth: an entry, ids, args and the root.
    for (const char* bad : {R"({"args":{"ids":[3,"x"]}})", R"({"args":{"ids":3}})", R"({"args":[]})", "[]"}) {
        EXPECT_FALSE(dictFlagsInUseIds(dj(bad))) << bad;
    }
    // A proof without its own label is shown by its raw name.
    EXPECT_EQ(dictProofLabel(QStringLiteral("face")), QStringLiteral("face"));
}

}  // namespace zk
