/*
 * Checks the state behind a JSON tree editor: which rows are visible, how closed containers and
 * secrets are shown, and what edits, raw text and node sheets do to the document. Most tests go
 * through a small host that owns the document, while the state works on a plain pointer to it;
 * each tree parsed from raw text is handed to the host, which keeps it and shows it again. A
 * secret is followed by its marker text: a node still holding the marker counts as kept. Several
 * tests free or swap the document while a sheet is open, since an answer may come later than that.
 */
#include "page_parts/staff/json_tree/json_tree_state.h"

#include "support/kit_fakes.h"
#include "support/await.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

namespace zk {
namespace {

// The text a secret node holds while its stored value is untouched. Writing it back is what
// restoring a secret means in these tests.
const QString kMarker = QStringLiteral("\u00abkeep:7\u00bb");

// A host as the configuration editor is one: it owns the document and takes
// over each one raw text gives.
struct Host {
    // Declared before state, which is built from this pointer and does not own the tree.
    std::unique_ptr<JNode> doc;
    JsonTreeState state;
    int changes = 0;

    explicit Host(const QString& text, QStringList secrets = {}, bool readOnly = false)
        : doc(parseJsonDocument(text, secrets)), state(doc.get(), readOnly) {
        state.onChanged = [this] { ++changes; };
        // The assignment frees the old tree while the state still points into it, so show has to
        // follow at once with the new root.
        state.onReplaced = [this](std::unique_ptr<JNode> fresh) {
            doc = std::move(fresh);
            state.show(doc.get());
        };
    }
    QStringList rowTexts() const {
        QStringList out;
        // A row is written as its depth and then its label: 2[0] is the first element of an array
        // at depth 2. This lets one list check order, nesting and labels together.
        for (const JsonTreeRow& r : state.visibleRows()) out << QString::number(r.depth) + JsonTreeState::label(*r.node);
        return out;
    }
};

TEST(JsonTreeStateTest, VisibleRowsFollowOpenContainersAndIndentStopsAtSevenLevels) {
    Host h(R"({"a":{"x":1,"y":[true,null]},"b":2})");
    // The root object has no row of its own; its children stand at depth 0.
    EXPECT_EQ(h.rowTexts(), (QStringList{"0a", "1x", "1y", "2[0]", "2[1]", "0b"}));
    h.state.toggle(h.doc->at("/a/y"));
    EXPECT_EQ(h.rowTexts(), (QStringList{"0a", "1x", "1y", "0b"}));
    h.state.setAll(false);
    EXPECT_EQ(h.rowTexts(), (QStringList{"0a", "0b"}));
    // Closing everything leaves the root open, otherwise no row would be left to open again.
    EXPECT_TRUE(h.doc->open);
    h.state.setAll(true);
    EXPECT_EQ(h.state.visibleRows().size(), 6);
    EXPECT_EQ(h.changes, 0);  // opening and closing are no edits

    // A scalar root is one row of its own; an empty container none.
    Host scalar("42");
    EXPECT_EQ(scalar.state.visibleRows(), (QList<JsonTreeRow>{{scalar.doc.get(), 0}}));
    EXPECT_TRUE(Host("{}").state.visibleRows().isEmpty());

    struct Case {
        int depth;
        int indent;
    };
    // The indent is 6 plus 14 for each level, so depth 1 gives 20 and depth 7 gives 6 + 98 = 104.
    // Depth 10 gets the same 104, because deeper levels add nothing.
    for (const Case& c : QList<Case>{{0, 6}, {1, 20}, {7, 104}, {10, 104}}) EXPECT_EQ(jsonTreeIndent(c.depth), c.indent);
}

TEST(JsonTreeStateTest, ClosedObjectsShowTheirCountAndFirstKeys) {
    Host h(R"({"five":{"a":1,"b":2,"c":3,"d":4,"e":5},"three":{"a":1,"b":2,"c":3},"list":[1,2]})");
    JNode* five = h.doc->at("/five");
    JNode* three = h.doc->at("/three");
    EXPECT_EQ(JsonTreeState::containerCount(*five), "{ 5 }");
    EXPECT_EQ(JsonTreeState::containerCount(*h.doc->at("/list")), "[ 2 ]");
    EXPECT_EQ(JsonTreeState::closedTail(*five), "");  // open
    h.state.setAll(false);
    // At most three keys are named, and the ellipsis appears only when there are more: five keys
    // end in it, exactly three do not.
    EXPECT_EQ(JsonTreeState::closedTail(*five), QStringLiteral("  a, b, c, \u2026"));
    EXPECT_EQ(JsonTreeState::closedTail(*three), "  a, b, c");
    // A closed array has no keys to name, so its count is all it shows.
    EXPECT_EQ(JsonTreeState::closedTail(*h.doc->at("/list")), "");
}

TEST(JsonTreeStateTest, SecretBadgesMoveBetweenKeptReplacedClearedAndRestored) {
    Host h(QStringLiteral(R"({"pw":"%1","empty":"","n":1})").arg(kMarker), {"/pw", "/empty"});
    JNode* pw = h.doc->at("/pw");
    // A copy taken before any edit, so the comparison at the end can show that a restored secret
    // leaves no difference behind.
    const auto baseline = h.doc->clone();
    EXPECT_EQ(JsonTreeState::look(*pw), JsonValueLook::secret);
    EXPECT_EQ(h.state.secretBadge(*pw), JsonSecretBadge::kept);
    // Empty from the start is unset, while a secret emptied by the user reads as cleared below.
    // The difference is whether a marker was known for the node.
    EXPECT_EQ(h.state.secretBadge(*h.doc->at("/empty")), JsonSecretBadge::unset);
    EXPECT_FALSE(h.state.markerOf(h.doc->at("/empty")));  // no restore for a secret sent empty
    EXPECT_EQ(h.state.secrets(), 2);

    h.state.applySecret(pw, "typed");
    EXPECT_EQ(h.state.secretBadge(*pw), JsonSecretBadge::replaced);
    h.state.applySecret(pw, "");
    EXPECT_EQ(h.state.secretBadge(*pw), JsonSecretBadge::cleared);
    h.state.applySecret(pw, *h.state.markerOf(pw));
    EXPECT_EQ(h.state.secretBadge(*pw), JsonSecretBadge::kept);
    EXPECT_TRUE(diffJson(*baseline, *h.doc).isEmpty());
    // Typing, clearing and restoring count as one change each, even though the document ends up as
    // it began.
    EXPECT_EQ(h.changes, 3);
}

TEST(JsonTreeStateTest, EditsChangeKindsKeysAndChildrenAndDeletesAskForContainersAndSecrets) {
    Host h(QStringLiteral(R"({"obj":{"a":1,"b":2,"c":3},"n":1,"s":"%1","e":{}})").arg(kMarker), {"/s"});
    JNode* obj = h.doc->at("/obj");
    // To a string: the warning counts the children, confirming drops them.
    JsonNodeDraft draft(h.doc.get(), obj);
    draft.kind = JKind::string;
    // The loss follows the kind chosen at the moment: 3 for a string, and 0 again once the kind
    // goes back to object. Nothing is dropped until the answer is applied.
    EXPECT_EQ(draft.childrenLost(), 3);
    draft.kind = JKind::object;
    EXPECT_EQ(draft.childrenLost(), 0);
    h.state.applyEdit(obj, "obj", *draft.answer());
    EXPECT_EQ(obj->children().size(), 3u);  // the same kind keeps them
    draft.kind = JKind::string;
    // The spaces must survive, since a string is taken as typed. A number with spaces around it is
    // accepted too, as the node sheet's cases show.
    draft.value = " text ";
    h.state.applyEdit(obj, "renamed", *draft.answer());
    EXPECT_EQ(h.doc->at("/renamed")->render(), "\" text \"");
    EXPECT_TRUE(h.doc->at("/renamed")->children().empty());

    struct Case {
        const char* pointer;
        bool asks;
    };
    // A plain value and an empty container go without a question; a secret asks although it is a
    // single value.
    for (const Case& c : QList<Case>{{"/n", false}, {"/e", false}, {"/s", true}}) {
        EXPECT_EQ(JsonTreeState::deleteNeedsConfirm(*h.doc->at(c.pointer)), c.asks) << c.pointer;
    }
    EXPECT_TRUE(JsonTreeState::deleteNeedsConfirm(*parseJsonDocument("[[1]]")->at("/0")));
    h.state.remove(h.doc->at("/s"));
    EXPECT_FALSE(h.doc->at("/s"));
    h.state.add(h.doc.get(), "added", std::make_unique<JNode>(JKind::nul));
    h.state.add(h.doc->at("/e"), "k", std::make_unique<JNode>(JKind::number, "1"));
    EXPECT_EQ(h.doc->at("/added")->kind, JKind::nul);
    EXPECT_EQ(h.doc->at("/e/k")->text, "1");
    h.state.remove(h.doc.get());  // the root stays
    // Two edits, two additions and one removal make five. The attempt to remove the root is
    // ignored and must not count.
    EXPECT_EQ(h.changes, 5);
}

TEST(JsonTreeStateTest, NodeSheetChecksKeysAndNumbers) {
    const auto parent = parseJsonDocument(R"({"a":1,"b":2})");
    struct Case {
        const JNode* node;  // none: adding
        QString key;
        JKind kind;
        QString value;
        QString keyError;
        QString valueError;
        bool confirm;
    };
    // The node under edit keeps its own key free: a is accepted for a itself, whereas adding a
    // second b is a duplicate.
    const JNode* a = parent->at("/a");
    // Number texts follow the JSON grammar once outer spaces are set aside: a sign, a fraction and
    // an exponent are fine, but an exponent without digits, a leading zero and an empty text are
    // not. A key with a leading space differs from b and is no duplicate.
    const QList<Case> cases = {
        {nullptr, "b", JKind::string, "", "sys_json_key_dup", "", false},
        {nullptr, "", JKind::string, "", "sys_json_key_required", "", false},
        {nullptr, "c", JKind::string, "", "", "", true},
        {nullptr, " b", JKind::string, "", "", "", true},  // keys are taken as typed
        {a, "a", JKind::number, "1", "", "", true},
        {a, "", JKind::number, "1", "sys_json_key_required", "", false},
        {a, "a", JKind::number, "-1.5e+3", "", "", true},
        {a, "a", JKind::number, " 12 ", "", "", true},
        {a, "a", JKind::number, "1e", "", "sys_json_number_bad", false},
        {a, "a", JKind::number, "01", "", "sys_json_number_bad", false},
        {a, "a", JKind::number, "", "", "sys_json_number_bad", false},
    };
    for (const Case& c : cases) {
        JsonNodeDraft d(parent.get(), c.node);
        d.key = c.key;
        d.kind = c.kind;
        d.value = c.value;
        EXPECT_EQ(d.keyError(), c.keyError) << c.key.toStdString() << "/" << c.value.toStdString();
        EXPECT_EQ(d.valueError(), c.valueError) << c.value.toStdString();
        EXPECT_EQ(d.canConfirm(), c.confirm) << c.key.toStdString() << "/" << c.value.toStdString();
    }
    // While adding, the empty key's error does not show yet; when editing it does.
    EXPECT_FALSE(JsonNodeDraft(parent.get(), nullptr).showKeyError());
    // This tells only whether an error may be displayed; the key a itself is valid here.
    EXPECT_TRUE(JsonNodeDraft(parent.get(), a).showKeyError());
    // Under an array there is no key to check.
    const auto list = parseJsonDocument("[1]");
    EXPECT_TRUE(JsonNodeDraft(list.get(), nullptr).canConfirm());
    EXPECT_EQ(JsonNodeDraft(parent.get(), a).value, "1");
    EXPECT_EQ(JsonNodeDraft(parent.get(), nullptr).kind, JKind::string);
    EXPECT_TRUE(JsonNodeDraft::numberChar('E'));
    EXPECT_FALSE(JsonNodeDraft::numberChar('a'));
}

TEST(JsonTreeStateTest, RawModeParsesEachChangeAndKeepsSecretsAndRefusesWhatWouldLeak) {
    Host h(QStringLiteral(R"({"pw":"%1","n":1})").arg(kMarker), {"/pw"});
    const auto baseline = h.doc->clone();
    EXPECT_EQ(h.state.setRaw(true), JsonRawRefusal::none);
    EXPECT_EQ(h.state.rawText(), h.doc->render());
    // Back without typing: the document is as it was.
    EXPECT_EQ(h.state.setRaw(false), JsonRawRefusal::none);
    EXPECT_TRUE(diffJson(*baseline, *h.doc).isEmpty());

    h.state.setRaw(true);
    // The comma after the 2 makes the parser expect another key where the closing brace stands.
    // That is on the second line, which is why the text contains a line break.
    h.state.rawChanged(QStringLiteral("{\"pw\":\"%1\",\n\"n\":2,}").arg(kMarker));
    ASSERT_TRUE(h.state.rawError());
    EXPECT_EQ(h.state.rawError()->key, "sys_json_e_key");
    EXPECT_EQ(h.state.rawError()->line, 2);
    EXPECT_EQ(h.state.setRaw(false), JsonRawRefusal::rawError);
    EXPECT_TRUE(h.state.raw());
    EXPECT_EQ(h.doc->at("/n")->text, "1");  // the host keeps the last text that parsed
    // Text that does not parse still counts as a change, though it brings no new tree. Entering
    // and leaving raw mode counted as none.
    EXPECT_EQ(h.changes, 1);

    h.state.rawChanged(QStringLiteral("{\"pw\":\"%1\",\n\"n\":2}").arg(kMarker));
    EXPECT_FALSE(h.state.rawError());
    // The parsed tree went to the host and came back through show, so both now point to the same
    // root.
    EXPECT_EQ(h.state.root(), h.doc.get());
    EXPECT_TRUE(h.doc->at("/pw")->secret);  // the untouched marker is still a secret
    EXPECT_EQ(h.state.secretBadge(*h.doc->at("/pw")), JsonSecretBadge::kept);
    EXPECT_EQ(h.state.setRaw(false), JsonRawRefusal::none);
    EXPECT_EQ(diffJson(*baseline, *h.doc), (QList<JsonChange>{{"/n", ChangeKind::modified}}));

    // A secret typed in this session never shows as raw text; a cleared one may.
    h.state.applySecret(h.doc->at("/pw"), "typed-secret");
    // The typed value stands in the document in the clear, so showing the text would reveal it.
    // Clearing it removes that reason, and raw mode opens again.
    EXPECT_EQ(h.state.setRaw(true), JsonRawRefusal::newSecret);
    EXPECT_FALSE(h.state.raw());
    h.state.applySecret(h.doc->at("/pw"), "");
    EXPECT_EQ(h.state.setRaw(true), JsonRawRefusal::none);
    EXPECT_EQ(h.state.rawText().indexOf("typed-secret"), -1);

    // Another document shown by the host is taken in afresh, also in raw mode.
    auto other = parseJsonDocument(QStringLiteral(R"({"k":"%1"})").arg(kMarker), {"/k"});
    h.state.show(other.get());
    EXPECT_EQ(h.state.rawText(), other->render());
    EXPECT_TRUE(h.state.markerOf(other->at("/k")));
}

// A node sheet whose answer comes once gate lets it through.
QCoro::Task<std::optional<JsonNodeAnswer>> answerLater(test::ReplyGate* gate, JsonNodeAnswer answer) {
    // Suspends here while the gate is held, which keeps the sheet open for as long as a test
    // needs.
    co_await gate->pass();
    co_return answer;
}

TEST(JsonTreeStateTest, ASheetsAnswerAppliesOnlyToTheDocumentItWasOpenedOn) {
    // The host shows another document, or frees its own, while the sheet is open.
    for (const bool released : {false, true}) {
        SCOPED_TRACE(released);
        Host h(R"({"a":1})");
        test::ReplyGate gate;
        gate.held = true;
        h.state.ports.nodeSheet = [&gate](const JNode*, const JNode*, QString) {
            return answerLater(&gate, JsonNodeAnswer{QStringLiteral("a"), std::make_shared<JNode>(JKind::number, "2")});
        };
        // The task starts at once and stops at the gate, having been given a node of the document
        // that is about to go.
        auto edit = h.state.editVia(h.doc->at("/a"));
        auto other = parseJsonDocument(R"({"b":1})");
        if (released) {
            h.state.release();
        } else {
            h.state.show(other.get());
        }
        // By now the state has let go of this tree. Freeing it before the answer arrives means
        // that an edit applied to the old node would touch freed memory.
        h.doc.reset();
        gate.release();
        test::await(std::move(edit));
        EXPECT_EQ(h.changes, 0);
        EXPECT_EQ(other->render(), parseJsonDocument(R"({"b":1})")->render());
        // After release the state still has a root to show, an empty object, so callers need not
        // expect a null one.
        EXPECT_EQ(h.state.root()->render(), released ? JNode(JKind::object).render() : other->render());
    }
}

TEST(JsonTreeStateTest, ANodeSheetsChecksOutliveTheDocumentItWasOpenedOn) {
    auto doc = parseJsonDocument(R"({"a":{"x":1,"y":2},"b":2})");
    JsonNodeDraft draft(doc.get(), doc->at("/a"));
    // The draft must have taken what its checks need, the sibling keys and the number of children,
    // when it was built.
    doc.reset();  // a write's reply replaced it while the sheet was open
    struct Case {
        QString key;
        JKind kind;
        QString keyError;
        int lost;
    };
    // Only the same kind keeps the children: object loses none, while array loses both, although
    // it is a container too.
    for (const Case& c : QList<Case>{{"b", JKind::object, "sys_json_key_dup", 0},
                                     {"a", JKind::string, "", 2},
                                     {"c", JKind::array, "", 2}}) {
        draft.key = c.key;
        draft.kind = c.kind;
        EXPECT_EQ(draft.keyError(), c.keyError) << c.key.toStdString();
        EXPECT_EQ(draft.childrenLost(), c.lost) << c.key.toStdString();
    }
}

TEST(JsonTreeStateTest, ARebasedDocumentsSecretsGoBackToTheBaselinesMarkers) {
    const QString newer = QStringLiteral("\u00abkeep:8\u00bb");
    Host h(QStringLiteral(R"({"pw":"%1","old":"%1","n":1})").arg(kMarker), {"/pw", "/old"});
    h.state.applySecret(h.doc->at("/pw"), "");
    ASSERT_EQ(h.state.setRaw(true), JsonRawRefusal::none);
    // The server's current document: a new marker for pw, and old no longer stored.
    h.doc->at("/old")->text = newer;  // what the host's rebase writes into a secret still kept
    // Here pw carries the newer marker and old is empty. So pw, cleared by the user, can be
    // restored to the newer marker, while old loses its restore.
    const auto baseline = parseJsonDocument(QStringLiteral(R"({"pw":"%1","old":"","n":1})").arg(newer), {"/pw", "/old"});
    h.state.takeMarkers(*baseline);
    EXPECT_EQ(h.state.markerOf(h.doc->at("/pw")), newer);
    EXPECT_FALSE(h.state.markerOf(h.doc->at("/old")));
    // The node's text was written directly, with no notice to the state, so takeMarkers also has
    // to render the raw text anew.
    EXPECT_EQ(h.state.rawText(), h.doc->render());
    EXPECT_NE(h.state.rawText().indexOf(newer), -1);
}

TEST(JsonTreeStateTest, ThousandsOfLeavesAreListedAsRows) {
    QString text = QStringLiteral("[");
    for (int i = 0; i < 5000; ++i) text += QStringLiteral("{\"k\":%1,\"s\":\"v\"},").arg(i);
    text += QStringLiteral("0]");
    Host h(text);
    // The array holds 5000 objects and the closing 0, which makes 5001 rows. Each object adds two
    // rows for its keys, 10000 in all, and closing everything leaves the 5001.
    EXPECT_EQ(h.state.visibleRows().size(), 5001 + 10000);
    h.state.setAll(false);
    EXPECT_EQ(h.state.visibleRows().size(), 5001);
}

}  // namespace
}  // namespace zk
