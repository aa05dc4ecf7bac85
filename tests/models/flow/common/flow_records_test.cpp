/*
 * Checks the flow records from reading to validation. JSON goes through the lenient fromMap
 * readers first; the records built from it then answer questions such as the current node, the
 * extra node and the forms a node may use. Later tests copy, compare and write nodes, and the last
 * one runs whole definitions through validateFlowDef. The builders below make valid parts, so a
 * test needs to spell out only what it changes.
 */
#include "models/flow/common/flow_records.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace zk::test {

namespace flow_records_test_detail {

Json j(const char* text) { return Json::parse(text); }

// Builds a node with a valid zh name, so that a test of another rule does not fail on the name
// first. The flags and the legacy name keep their defaults.
FlowNode node(const QString& key, int kind, qint64 role, const QString& form = {}, int reject = 0,
              const QString& target = {}) {
    FlowNode n;
    n.key = key;
    n.names = {{QStringLiteral("zh"), QStringLiteral("节点")}};
    n.kind = kind;
    n.roleId = role;
    n.form = form;
    n.reject = reject;
    n.target = target;
    return n;
}

// Origin picks the rule set in validateFlowDef. With no forms given, no node has to carry one,
// which lets the node count be tested by itself.
FlowBiz biz(int origin, QStringList forms = {}, const QString& startform = {}) {
    FlowBiz b;
    b.type = QStringLiteral("t");
    b.origin = origin;
    b.startform = startform;
    for (const QString& f : forms) b.forms.append({f, f + QStringLiteral(" form")});
    return b;
}

// A definition name that passes, for the cases that break some other rule.
const LangNames kName{{QStringLiteral("zh"), QStringLiteral("流程")}};

}  // namespace flow_records_test_detail

using namespace flow_records_test_detail;

TEST(FlowRecords, LenientReadersFollowTheirRules) {
    // One broken field must not spoil the others, so nearly every field here has a wrong type.
    const FlowDetail d = FlowDetail::fromMap(j(R"({"instid":123,"title":null,"ver":"7","state":2.9,
        "rejectcodes":[3,"5","x",0,-1,2.9],"can":["approve",5,null],"stepup":"true","data":{"a":{"x":1},"b":3},
        "forms":[{"code":"order","name":"Order"},"skip",7],"nodeidx":"bad","steps":{"not":"a list"}})"));
    EXPECT_EQ(d.instid, QStringLiteral("123"));
    EXPECT_EQ(d.title, QString());
    EXPECT_EQ(d.ver, 7);
    EXPECT_EQ(d.state, 2);
    EXPECT_EQ(d.nodeidx, 0);
    EXPECT_EQ(d.origin, 1);  // missing
    // Of 3, "5", "x", 0, -1 and 2.9 only those that read as positive integers stay: numeric text
    // counts, 2.9 is cut to 2, and "x" is dropped along with 0 and -1.
    EXPECT_EQ(d.rejectcodes, (QList<int>{3, 5, 2}));
    // Here nothing is dropped: the null stays as an empty text, unlike in the list of codes above.
    EXPECT_EQ(d.canList, (QStringList{"approve", "5", ""}));
    EXPECT_TRUE(d.can(QStringLiteral("approve")));
    EXPECT_FALSE(d.can(QStringLiteral("reject")));
    EXPECT_FALSE(d.stepup);  // the text "true" is no flag
    // Entries that are not objects are skipped, not read as empty forms.
    ASSERT_EQ(d.forms.size(), 1);
    EXPECT_EQ(d.forms.first(), (FlowForm{"order", "Order"}));
    EXPECT_TRUE(d.steps.isEmpty());
    // The answer is an object in each case, so the caller can look up fields without checking
    // whether the form has data.
    EXPECT_EQ(d.formData(QStringLiteral("a")).dump(), R"({"x":1})");
    EXPECT_EQ(d.formData(QStringLiteral("b")).dump(), "{}");  // not an object
    EXPECT_EQ(d.formData(QStringLiteral("none")).dump(), "{}");
    // A readable 2 is kept; text that is no number falls back to 1, as a missing key does.
    EXPECT_EQ(FlowDetail::fromMap(j(R"({"origin":2})")).origin, 2);
    EXPECT_EQ(FlowDetail::fromMap(j(R"({"origin":"x"})")).origin, 1);
    EXPECT_EQ(FlowDetail::fromMap(j(R"({"can":"approve"})")).canList, QStringList());
}

TEST(FlowRecords, StepsTellWhetherTheyCarryAnActor) {
    struct Case {
        const char* json;
        qint64 sn;
        bool hasSn;
    };
    // The sn is 0 in three of these cases, but only the last of the three really sent it. Code
    // that asks whether a step has an actor must look at hasSn, not compare sn with 0.
    for (const Case& c : {Case{R"({})", 0, false}, Case{R"({"sn":null})", 0, false}, Case{R"({"sn":0})", 0, true},
                          Case{R"({"sn":"42"})", 42, true}}) {
        SCOPED_TRACE(c.json);
        const FlowStep s = FlowStep::fromMap(j(c.json));
        EXPECT_EQ(s.sn, c.sn);
        EXPECT_EQ(s.hasSn, c.hasSn);
    }
    // A time of 0 means no time, so it must not show up as a date in 1970. Other numbers are
    // milliseconds since the epoch, as the last check shows.
    const FlowStep s = FlowStep::fromMap(j(R"({"time":0,"action":"3","comment":12})"));
    EXPECT_FALSE(s.time.has_value());
    EXPECT_EQ(s.action, 3);
    EXPECT_EQ(s.comment, QStringLiteral("12"));
    EXPECT_EQ(FlowStep::fromMap(j(R"({"time":1767261600000})")).time->toMSecsSinceEpoch(), 1767261600000);
}

TEST(FlowRecords, NodesReadNamesFlagsAndExtra) {
    const FlowNode n = FlowNode::fromMap(
        j(R"({"key":"k1","names":{"zh":"审核","en":null,"ms":3},"roleid":"10","kind":3,"reject":2,"stepup":true,"extra":"true"})"));
    // Reading keeps a language whose name is null, with an empty text; such blanks are dropped
    // only when the node is written by toMap.
    EXPECT_EQ(n.names, (LangNames{{"zh", "审核"}, {"en", ""}, {"ms", "3"}}));
    EXPECT_EQ(n.roleId, 10);
    EXPECT_TRUE(n.stepUp);
    EXPECT_FALSE(n.extra.has_value());  // only a JSON boolean sets it
    // The field has three states: unset leaves the decision to the node's key, role and place,
    // while true or false overrides them. An explicit false must therefore not be read as unset.
    EXPECT_EQ(FlowNode::fromMap(j(R"({"extra":false})")).extra, std::optional<bool>(false));
    EXPECT_TRUE(FlowNode::fromMap(j(R"({"names":["zh"]})")).names.isEmpty());
}

TEST(FlowRecords, ExtraNodesAndTheCurrentNode) {
    struct Case {
        const char* name;
        QString key;
        qint64 role;
        bool last;
        std::optional<bool> extra;
        bool isExtra;
    };
    // Without a flag a node is extra only if three things hold together: it is last, its role is
    // 1, and its key is "compliance" once leading "x_" prefixes are gone. So "x_x_compliance"
    // matches and "xcompliance" does not. A flag decides alone, even for a plain key in the
    // middle.
    const QList<Case> cases = {
        {"compliance last by role 1", "compliance", 1, true, std::nullopt, true},
        {"two x_ prefixes", "x_x_compliance", 1, true, std::nullopt, true},
        {"role 2", "x_x_compliance", 2, true, std::nullopt, false},
        {"not last", "compliance", 1, false, std::nullopt, false},
        {"other key", "xcompliance", 1, true, std::nullopt, false},
        {"flag false wins", "compliance", 1, true, false, false},
        {"flag true wins", "plain", 5, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowNode x = node(c.key, 3, c.role);
        x.extra = c.extra;
        FlowDetail d;
        // The node under test sits at index 1 either way; a node after it makes it not the last.
        // The neighbours are never extra, so hasExtraNodes must give the same answer as
        // isExtraNode(1).
        d.nodes = c.last ? QList<FlowNode>{node("a", 2, 3), x} : QList<FlowNode>{node("a", 2, 3), x, node("b", 3, 4)};
        EXPECT_EQ(d.isExtraNode(1), c.isExtra);
        EXPECT_EQ(d.hasExtraNodes(), c.isExtra);
        // An index outside the list, on either side, answers false and reads nothing.
        EXPECT_FALSE(d.isExtraNode(-1));
        EXPECT_FALSE(d.isExtraNode(d.nodes.size()));
    }
    FlowDetail d;
    d.nodes = {node("a", 2, 3), node("b", 3, 4)};
    d.state = 1;
    d.nodeidx = 1;
    ASSERT_TRUE(d.currentNode());
    EXPECT_EQ(d.currentNode()->key, QStringLiteral("b"));
    // One past the last of the two nodes: there is no current node, though the state is still
    // running.
    d.nodeidx = 2;
    EXPECT_FALSE(d.currentNode());
    d.nodeidx = 0;
    d.state = 2;
    EXPECT_FALSE(d.currentNode());  // only a running instance stands at a node
}

TEST(FlowRecords, ItemsDefsAndBusinessTypes) {
    // The list must be the JSON array itself. The entry 1 is skipped, while an object with a
    // missing field stays and gets defaults. An object wrapping the array gives an empty list.
    const QList<FlowItem> items =
        FlowItem::listFrom(j(R"([{"instid":"9","nodename":"N","state":1,"updated":5},1,{"instid":"10"}])"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].nodeName, QStringLiteral("N"));
    EXPECT_EQ(items[0].updated->toMSecsSinceEpoch(), 5);
    EXPECT_EQ(items[1].instid, QStringLiteral("10"));
    EXPECT_TRUE(FlowItem::listFrom(j(R"({"items":[]})")).isEmpty());

    const FlowDef def = FlowDef::fromMap(j(R"({"defid":1,"version":"4","state":3,"names":{"zh":"甲"},"nodes":[{"key":"a"}]})"));
    EXPECT_EQ(def.defid, QStringLiteral("1"));
    EXPECT_EQ(def.version, 4);
    ASSERT_EQ(def.nodes.size(), 1);
    EXPECT_FALSE(def.created);

    // An origin of 0 reads as 1. The start form is left out of nodeForms, since nodes may not use
    // it, and an unknown code serves as its own name so that there is still something to show.
    const FlowBiz b = FlowBiz::fromMap(
        j(R"({"type":"kyc","forms":[{"code":"start","name":"S"},{"code":"fill","name":"F"}],"startform":"start","origin":0,"extra":1})"));
    EXPECT_EQ(b.origin, 1);
    EXPECT_FALSE(b.extra);  // 1 is no flag
    EXPECT_EQ(b.nodeForms(), (QList<FlowForm>{{"fill", "F"}}));
    EXPECT_EQ(b.formName(QStringLiteral("fill")), QStringLiteral("F"));
    EXPECT_EQ(b.formName(QStringLiteral("gone")), QStringLiteral("gone"));
    FlowBiz open = b;
    open.startform.clear();
    EXPECT_EQ(open.nodeForms(), open.forms);  // no start form: every form
}

TEST(FlowRecords, NodeMapCopiesAndComparison) {
    FlowNode n = node("k", 3, 10, {}, 2, "a");
    n.name = QStringLiteral("legacy");
    n.roleName = QStringLiteral("Reviewer");
    n.extra = true;
    // Writing trims each name and drops those left blank, so " 甲 " becomes "甲" and en disappears.
    // The legacy name, the role name and the extra flag are set above to show that they are not
    // written.
    n.names = {{"zh", " 甲 "}, {"en", "  "}};
    EXPECT_EQ(n.toMap().dump(),
              R"({"key":"k","names":{"zh":"甲"},"roleid":10,"kind":3,"form":"","stepup":false,"reject":2,"target":"a"})");

    // Only the members named in the edit change. Designated initializers must follow the order in
    // which the struct declares its members, so a reordering there breaks these calls.
    const FlowNode renamed = n.copyWith({.names = LangNames{{"zh", "乙"}}, .stepUp = true});
    EXPECT_EQ(renamed.name, QString());  // new names drop the legacy name
    EXPECT_TRUE(renamed.stepUp);
    EXPECT_EQ(renamed.key, n.key);
    EXPECT_EQ(renamed.extra, n.extra);
    // The legacy name goes only when the edit brings new names; a change of kind leaves it.
    EXPECT_EQ(n.copyWith({.kind = 2}).name, QStringLiteral("legacy"));

    FlowNode spaced = n;
    spaced.names = {{"en", ""}, {"zh", "甲"}};
    EXPECT_TRUE(sameNode(n, spaced));  // spacing and blank names are no change
    spaced.roleName = QStringLiteral("Other");
    EXPECT_TRUE(sameNode(n, spaced));  // the role name is not sent
    // Setting the target to an empty text is an edit, not the same as leaving it out: it clears
    // "a", and the comparison must see that.
    EXPECT_FALSE(sameNode(n, n.copyWith({.target = QString()})));
    EXPECT_FALSE(sameNode(n, n.copyWith({.names = LangNames{{"zh", "乙"}}})));
}

TEST(FlowRecords, NewNodeKeysAreEightRandomHexDigits) {
    const QRegularExpression hex(QStringLiteral("^[0-9a-f]{8}$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString key = newFlowNodeKey();
        EXPECT_TRUE(hex.match(key).hasMatch()) << key.toStdString();
        seen.insert(key);
    }
    // Eight hex digits give 2^32 keys, so even one repeat among 50 is very unlikely. The looser
    // bound tolerates a chance repeat but catches a generator stuck on a few values.
    EXPECT_GT(seen.size(), 45);
}

TEST(FlowRecords, ExtraHintKeys) {
    // This type has a hint of its own; the other falls back to the shared key.
    EXPECT_EQ(flowExtraHintKey(QStringLiteral("balance_asset_update")),
              QStringLiteral("flow_extra_hint_balance_asset_update"));
    EXPECT_EQ(flowExtraHintKey(QStringLiteral("kyc_review")), QStringLiteral("flow_extra_hint"));
}

// Each case breaks one rule of a definition that passes otherwise.
TEST(FlowRecords, ValidateFlowDefFailsEachRuleAlone) {
    // Origin 1 starts with a submit node (kind 1), then may have fill nodes (kind 2), and ends in
    // a review (kind 3). The forms order and check are each used once, and the review's target is
    // an earlier node.
    const FlowBiz console = biz(1, {"start", "order", "check"}, "start");
    const QList<FlowNode> consoleOk = {node("s", 1, 10, "order"), node("f", 2, 10, "check"),
                                       node("r", 3, 10, {}, 2, "s")};
    // Origin 2 has no submit node and may open with a review. Only "fill" is left for its nodes,
    // as "start" is the start form.
    const FlowBiz user = biz(2, {"start", "fill"}, "start");
    const QList<FlowNode> userOk = {node("r0", 3, 10, {}, 3), node("f", 2, 10, "fill"), node("r", 3, 1, {}, 1)};
    // If a base definition failed, the cases below would prove nothing, so the test stops here.
    ASSERT_EQ(validateFlowDef(kName, consoleOk, console), std::nullopt);
    ASSERT_EQ(validateFlowDef(kName, userOk, user), std::nullopt);

    struct Case {
        const char* name;
        LangNames names;
        QList<FlowNode> nodes;
        FlowBiz biz;
        std::optional<QString> error;
    };
    // Takes the list by value, so each case edits its own copy and the base definitions stay valid
    // for the next.
    const auto with = [](QList<FlowNode> nodes, int i, const FlowNodeEdit& e) {
        nodes[i] = nodes[i].copyWith(e);
        return nodes;
    };
    // These reviews use mode 3, which passes without a target, so 20 of them pass and the 21st
    // breaks only the count.
    QList<FlowNode> many;
    for (int i = 0; i < 20; ++i) many.append(node(QString::number(i), 3, 10, {}, 3));
    QList<FlowNode> tooMany = many;
    tooMany.append(node("x", 3, 10, {}, 3));
    // A name in another language does not make up for a missing zh one.
    QList<FlowNode> noNames = consoleOk;
    noNames[1].names = {{"en", "only en"}};
    // Some cases break several rules, so the expected error also fixes the order of the checks. An
    // empty console list reports too few nodes before the missing last review; a user list has no
    // such minimum and reports the review. A last node of kind 2 with the unknown form "x" fails
    // as no review before its form is looked at. Repeating "order" leaves "check" unused, yet the
    // repeat is reported. A target must come earlier in the list, so neither the node itself nor a
    // later one will do.
    const QList<Case> cases = {
        {"name missing", {{"en", "x"}}, consoleOk, console, "flow_err_name"},
        {"name too long", {{"zh", QString(65, QChar('a'))}}, consoleOk, console, "flow_err_name"},
        {"name bad char", {{"zh", "a<b"}}, consoleOk, console, "flow_err_name_char"},
        {"console one node", kName, {node("s", 1, 10, "order")}, console, "flow_err_too_few"},
        {"console none", kName, {}, console, "flow_err_too_few"},
        {"user none", kName, {}, user, "flow_err_last_review"},
        {"20 nodes pass that rule", kName, many, biz(2), std::nullopt},
        {"21 nodes", kName, tooMany, biz(2), "flow_err_too_many"},
        {"console first not submit", kName, with(consoleOk, 0, {.kind = 2}), console, "flow_err_first_submit"},
        {"user first review returns", kName, with(userOk, 0, {.reject = 1}), user, "flow_err_first_reject"},
        {"user submit node", kName, with(userOk, 1, {.kind = 1}), user, "flow_err_no_submit"},
        {"user start form used", kName, with(userOk, 1, {.form = QStringLiteral("start")}), user, "flow_err_form"},
        {"last not review", kName, with(consoleOk, 2, {.form = QStringLiteral("x"), .kind = 2}), console,
         "flow_err_last_review"},
        {"node name bad", kName, with(consoleOk, 1, {.names = LangNames{{"zh", "a;b"}}}), console,
         "flow_err_name_char"},
        {"node name missing", kName, noNames, console, "flow_err_node_name"},
        {"no role", kName, with(consoleOk, 1, {.roleId = 0}), console, "flow_err_role"},
        {"submit not first", kName, with(consoleOk, 1, {.kind = 1}), console, "flow_err_submit_only_first"},
        {"fill with unknown form", kName, with(consoleOk, 1, {.form = QStringLiteral("nope")}), console,
         "flow_err_form"},
        {"fill repeats a form", kName, with(consoleOk, 1, {.form = QStringLiteral("order")}), console,
         "flow_err_form"},
        {"submit without form", kName, with(consoleOk, 0, {.form = QString()}), console, "flow_err_form"},
        {"review without mode", kName, with(consoleOk, 2, {.reject = 0}), console, "flow_err_reject"},
        {"review mode 4", kName, with(consoleOk, 2, {.reject = 4}), console, "flow_err_reject"},
        {"target is itself", kName, with(consoleOk, 2, {.target = QStringLiteral("r")}), console, "flow_err_target"},
        {"target later", kName,
         {node("s", 1, 10, "order"), node("r1", 3, 10, {}, 2, "r2"), node("f", 2, 10, "check"), node("r2", 3, 10, {}, 3)},
         console, "flow_err_target"},
        {"unknown kind", kName, with(consoleOk, 1, {.kind = 4}), console, "flow_err_form"},
        {"node form unused", kName, {node("s", 1, 10, "order"), node("r", 3, 10, {}, 1)}, console,
         "flow_err_form_missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No value means that the definition passed; otherwise the result is the key of a single
        // error, not a list of them.
        EXPECT_EQ(validateFlowDef(c.names, c.nodes, c.biz), c.error);
    }
}

}  // namespace zk::test
