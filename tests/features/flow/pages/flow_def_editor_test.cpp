// The definition editor without its view: at most 20 nodes, the discard
// question, the check before saving, a save failure in the notice, a node
// sheet's answer applied only when it changed something; and the node sheet's
// rules for fresh nodes, kind changes, reject targets and roles.
#include "features/flow/pages/flow_def_editor.h"

#include "core/translator.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace flow_def_editor_test_detail {

// These tests drive the definition editor's controller with no view: each opens it on a small node
// chain through Editor, calls its actions directly and reads its state back. The builders up here
// make the nodes, business types and roles. Editor answers each question the controller puts
// (discard, delete, node sheet, save) from fields a test sets beforehand, and records what it was
// asked. Controller work may finish later, so many checks wait in spinUntil first. The last test
// works on FlowNodeSheetState alone, without a controller.
FlowNode node(const QString& key, int kind, int reject = 0, qint64 role = 10, const QString& form = {}) {
    FlowNode n;
    n.key = key;
    n.names = {{"zh", QStringLiteral("节点") + key}};
    n.kind = kind;
    n.reject = reject;
    n.roleId = role;
    n.roleName = QStringLiteral("Staff");
    n.form = form;
    return n;
}

FlowBiz biz(int origin, QList<FlowForm> forms = {}) {
    FlowBiz b;
    b.type = QStringLiteral("kyc_review");
    b.name = QStringLiteral("KYC review");
    b.origin = origin;
    b.forms = std::move(forms);
    return b;
}

// A valid review chain of n nodes for a business type of origin 2.
QList<FlowNode> chain(int n) {
    // The first node gets reject 3 and the later ones 1, because a first review node may only
    // void. So chain(3) is k0 with 3, then k1 and k2 with 1. The list starts out holding k0, so
    // even chain(0) returns one node.
    QList<FlowNode> out{node(QStringLiteral("k0"), 3, 3)};
    for (int i = 1; i < n; ++i) out << node(QStringLiteral("k%1").arg(i), 3, 1);
    return out;
}

SysRole role(qint64 id, const QString& name) {
    SysRole r;
    r.id = id;
    r.name = name;
    r.state = 1;
    return r;
}

// The callbacks made in open() capture this Editor by pointer. It must therefore outlive the
// controller and stay where it is, which the tests ensure by declaring it before the controller.
struct Editor {
    int asked = 0;
    bool discard = false;
    bool confirmDelete = true;
    int closed = 0;
    QStringList snacks;
    QList<std::shared_ptr<FlowNodeSheetState>> sheets;
    // Plays the user at the node sheet: it may change the state it is given and returns the node
    // to apply. Left unset, the sheet gives no answer. It is looked up at each opening, so a test
    // can swap it between two edits.
    std::function<std::optional<FlowNode>(FlowNodeSheetState&)> answer;
    // One entry for each call of onSave, failed ones included. An empty list therefore proves that
    // the controller stopped before sending.
    QList<QList<FlowNode>> saved;
    std::optional<Result> saveFails;  // none: the save succeeds

    std::unique_ptr<FlowDefEditController> open(QList<FlowNode> nodes, bool readOnly = false, FlowBiz b = biz(2)) {
        FlowDefEditArgs args;
        args.biz = std::move(b);
        FlowDef def;
        def.defid = QStringLiteral("302");
        def.biztype = args.biz.type;
        def.names = {{"zh", QStringLiteral("实名")}};
        def.version = 1;
        def.nodes = std::move(nodes);
        args.def = def;
        args.langs = {QStringLiteral("zh"), QStringLiteral("en")};
        args.roles = {role(10, QStringLiteral("Staff"))};
        args.readOnly = readOnly;
        args.onSave = [this](LangNames, QList<FlowNode> list, FlowFailed onFail) -> QCoro::Task<std::optional<FlowDef>> {
            saved << list;
            std::optional<FlowDef> out;
            if (saveFails) {
                // A failure is reported twice over: the reason goes through onFail and the
                // returned optional stays empty. On success the returned definition is a blank
                // one, so tests can rely on its presence but not on its content.
                onFail(*saveFails);
            } else {
                out = FlowDef{};
            }
            co_return out;
        };
        FlowDefEditPorts ports;
        // This and the other port bodies never wait on anything, and a QCoro task runs from the
        // call itself, so the counters are already updated when the call returns.
        ports.confirmDiscard = [this]() -> QCoro::Task<bool> {
            ++asked;
            co_return discard;
        };
        ports.confirmDelete = [this](QString) -> QCoro::Task<bool> { co_return confirmDelete; };
        ports.fail = [this](QString text) { snacks << text; };
        ports.nodeSheet = [this](std::shared_ptr<FlowNodeSheetState> s) -> QCoro::Task<std::optional<FlowNode>> {
            sheets << s;
            std::optional<FlowNode> out;
            if (answer) out = answer(*s);
            co_return out;
        };
        auto c = std::make_unique<FlowDefEditController>(std::move(args), std::move(ports));
        c->onDone = [this] { ++closed; };
        c->onInit();
        return c;
    }
};

}  // namespace flow_def_editor_test_detail

using namespace flow_def_editor_test_detail;

// Starting from 19 nodes, one add reaches the limit of 20. The second add must not open a sheet,
// which is why the count of sheets stays at 1.
TEST(FlowDefEditorTest, AtMostTwentyNodesAndADeleteMakesRoomAgain) {
    Editor e;
    e.answer = [](FlowNodeSheetState& s) { return s.done(); };
    auto c = e.open(chain(19));
    EXPECT_TRUE(c->canAdd());
    c->addNode();
    ASSERT_TRUE(spinUntil([&] { return c->nodes().get().size() == 20; }));
    EXPECT_FALSE(c->canAdd());
    c->addNode();  // nothing opens at the limit
    EXPECT_EQ(e.sheets.size(), 1);
    EXPECT_TRUE(c->dirty().get());

    // The argument is a position counted from 0, and in this chain position 3 holds k3. Editor
    // agrees to deletions by default, so the node goes without further setup.
    c->deleteNode(3);
    ASSERT_TRUE(spinUntil([&] { return c->nodes().get().size() == 19; }));
    EXPECT_TRUE(c->canAdd());
    for (const FlowNode& n : c->nodes().get()) EXPECT_NE(n.key, QStringLiteral("k3"));
    c->onClose();
}

// Closing here only raises a counter and the controller lives on, so one controller can leave
// several times: unchanged, refused, then agreed.
TEST(FlowDefEditorTest, LeavingAChangedPageAsksFirst) {
    Editor e;
    auto c = e.open(chain(3));
    c->leave();  // unchanged: closes at once
    ASSERT_TRUE(spinUntil([&] { return e.closed == 1; }));
    EXPECT_EQ(e.asked, 0);

    // The second argument is the position the node ends up at: k0, k1, k2 becomes k1, k2, k0.
    c->moveNode(0, 2);
    EXPECT_EQ(c->nodes().get().at(2).key, QStringLiteral("k0"));
    EXPECT_TRUE(c->dirty().get());
    c->leave();
    ASSERT_TRUE(spinUntil([&] { return e.asked == 1; }));
    EXPECT_EQ(e.closed, 1);  // refused: the page stays
    e.discard = true;
    c->leave();
    ASSERT_TRUE(spinUntil([&] { return e.closed == 2; }));
    EXPECT_EQ(e.asked, 2);
    c->onClose();

    // A name edit counts as a change too; a read-only page never asks.
    Editor named;
    auto n = named.open(chain(3));
    n->nameEdited();
    n->leave();
    ASSERT_TRUE(spinUntil([&] { return named.asked == 1; }));
    n->onClose();
    Editor viewing;
    auto v = viewing.open(chain(3), true);
    // The move is ignored on a read-only page, so nothing is marked as changed and leaving has
    // nothing to ask about.
    v->moveNode(0, 1);
    EXPECT_FALSE(v->dirty().get());
    v->leave();
    ASSERT_TRUE(spinUntil([&] { return viewing.closed == 1; }));
    EXPECT_EQ(viewing.asked, 0);
    v->onClose();
}

TEST(FlowDefEditorTest, ABrokenDefinitionIsNotSentAndAFailureShowsInTheNotice) {
    Editor e;
    QList<FlowNode> broken = chain(3);
    broken[0].reject = 1;  // a first review node may only void
    auto c = e.open(broken);
    c->save();
    ASSERT_TRUE(spinUntil([&] { return !e.snacks.isEmpty(); }));
    EXPECT_EQ(e.snacks.first(), zk::tr(QStringLiteral("flow_err_first_reject")));
    EXPECT_TRUE(e.saved.isEmpty());
    c->onClose();

    Editor conflict;
    conflict.saveFails = Result::fromMap(
        Json{{"state", -1}, {"key", "flow.def_conflict"}, {"message", "the definition changed meanwhile"}});
    // The chain has to be valid here, or the check before saving would stop it and onSave would
    // never produce the conflict.
    auto k = conflict.open(chain(3));
    k->save();
    ASSERT_TRUE(spinUntil([&] { return k->saveError().get().has_value(); }));
    EXPECT_EQ(*k->saveError().get(), QStringLiteral("the definition changed meanwhile"));
    EXPECT_FALSE(k->saving().get());
    EXPECT_EQ(conflict.closed, 0);
    EXPECT_EQ(k->nodes().get().size(), 3);  // the working copy stays

    // No message of its own: the generic one; a success closes the page.
    conflict.saveFails = Result::fromMap(Json{{"state", -1}, {"key", "flow.def_conflict"}});
    k->save();
    // The first failure has already left a text in saveError, so waiting for a value there could
    // pass too early. The second recorded call together with the cleared saving flag shows that
    // this attempt has ended.
    ASSERT_TRUE(spinUntil([&] { return conflict.saved.size() == 2 && !k->saving().get(); }));
    EXPECT_EQ(*k->saveError().get(), zk::tr(QStringLiteral("msg_save_failed")));
    conflict.saveFails.reset();
    k->save();
    ASSERT_TRUE(spinUntil([&] { return conflict.closed == 1; }));
    k->onClose();
}

TEST(FlowDefEditorTest, ASheetAnsweredWithoutChangesLeavesThePageUnchanged) {
    Editor e;
    e.answer = [](FlowNodeSheetState& s) {
        // Spacing around a name is no change.
        s.nameControllers().value(QStringLiteral("zh"))->setText(QStringLiteral("  节点k1 "));
        return s.done();
    };
    auto c = e.open(chain(3));
    c->editNode(1);
    // Checked without waiting: the sheet has been requested by the time editNode returns.
    ASSERT_EQ(e.sheets.size(), 1);
    EXPECT_FALSE(c->dirty().get());
    // The second answer changes a real field of the same node, so the contrast with the first
    // shows that the edited node is compared and not merely the fact that a sheet was answered.
    e.answer = [](FlowNodeSheetState& s) {
        s.setStepUp(true);
        return s.done();
    };
    c->editNode(1);
    ASSERT_TRUE(spinUntil([&] { return c->dirty().get(); }));
    EXPECT_TRUE(c->nodes().get().at(1).stepUp);
    c->onClose();
}

TEST(FlowDefEditorTest, TheNodeSheetsRules) {
    const QList<FlowForm> forms{{QStringLiteral("start"), QStringLiteral("Start")},
                                {QStringLiteral("check"), QStringLiteral("Check")}};
    FlowBiz withForms = biz(2, forms);
    withForms.startform = QStringLiteral("start");
    // What a new node starts with, given the business type and the number of nodes already there.
    // Origin 1 starts with kind 1 and goes on with kind 2. Origins 2 and 3 give review nodes of
    // kind 3, with reject 3 in first place and 1 later, but a type with forms of its own gives
    // kind 2 even in first place.
    struct Fresh {
        const char* name;
        FlowBiz biz;
        int existing;
        int kind;
        int reject;
    };
    const QList<Fresh> fresh{
        {"console first", biz(1), 0, 1, 0},  {"console later", biz(1), 2, 2, 0},
        {"node forms", withForms, 0, 2, 0}, {"review first", biz(2), 0, 3, 3},
        {"review later", biz(3), 1, 3, 1},
    };
    for (const Fresh& f : fresh) {
        SCOPED_TRACE(f.name);
        FlowNodeSheetState::Args args;
        args.biz = f.biz;
        // The cut matters for the cases with no existing nodes, since chain(0) still holds one.
        args.nodes = chain(f.existing).mid(0, f.existing);
        FlowNodeSheetState s(args);
        EXPECT_EQ(s.node().get().kind, f.kind);
        EXPECT_EQ(s.node().get().reject, f.reject);
        EXPECT_EQ(s.node().get().key.size(), 8);
        // The submit kind is offered for console flows or a submit node only.
        EXPECT_EQ(s.kindOptions().first().first == 1, f.biz.origin == 1);
    }

    // Kind changes: a review node turned into a fill node loses its reject
    // mode and target; back to review, the first-node rule decides.
    FlowNodeSheetState::Args args;
    args.biz = withForms;
    args.nodes = {node(QStringLiteral("a"), 3, 3), node(QStringLiteral("b"), 3, 2)};
    args.nodes[1].target = QStringLiteral("a");
    // With an index the sheet edits that existing node; the cases above leave it unset and get a
    // fresh one.
    args.index = 1;
    FlowNodeSheetState s(args);
    EXPECT_TRUE(s.showsTarget());
    // Only node a is offered as a target for b: a node cannot send back to itself.
    EXPECT_EQ(s.targetOptions().size(), 1);
    s.setKind(2);
    EXPECT_EQ(s.node().get().reject, 0);
    EXPECT_TRUE(s.node().get().target.isEmpty());
    EXPECT_FALSE(s.showsReject());
    ASSERT_EQ(s.formOptions().size(), 1);  // the start form is no node's
    EXPECT_EQ(s.formOptions().first().first, QStringLiteral("check"));
    s.setForm(QStringLiteral("check"));
    s.setKind(3);
    // The node is second in the list, so it returns to reject 1 and not to its earlier 2. The form
    // chosen while it was a fill node is dropped as well.
    EXPECT_EQ(s.node().get().reject, 1);
    EXPECT_TRUE(s.node().get().form.isEmpty());
    s.setReject(2);
    s.setTarget(QStringLiteral("a"));
    // A target belongs to reject 2 only, so moving to 3 must clear it and not just hide the field.
    s.setReject(3);
    EXPECT_TRUE(s.node().get().target.isEmpty());
    EXPECT_FALSE(s.showsTarget());

    // A role no longer offered stays shown and chosen.
    args.roles = {role(10, QStringLiteral("Staff"))};
    args.nodes[1].roleId = 11;
    args.nodes[1].roleName = QStringLiteral("Auditor");
    FlowNodeSheetState roles(args);
    const FlowChoices<qint64> options = roles.roleOptions();
    ASSERT_EQ(options.size(), 2);
    // The offered role 10 comes first and the node's own role 11 is appended after it, under the
    // name stored in the node.
    EXPECT_EQ(options.last().first, 11);
    EXPECT_EQ(options.last().second, QStringLiteral("Auditor"));
    // Choosing a role replaces the stored name along with the id, so the old name cannot remain
    // beside a new id.
    roles.setRole(10);
    EXPECT_EQ(roles.node().get().roleName, QStringLiteral("Staff"));
}

}  // namespace zk::test
