/*
 * Exercises a JSON tree from text to tree and back: strict parsing with positioned errors,
 * rendering, pointer lookup, leaf listing, diffs and secret flags. Most cases build their trees
 * with parsed(), which records a failed parse and still hands back a node. Round trips feed
 * render() output into the parser again and compare the two trees with sameTree(). Trees past the
 * parser's depth limit are built by hand with add(), and a seeded generator supplies varied
 * documents for the last test.
 */
#include "core/json_doc/json_doc.h"

#include <gtest/gtest.h>

#include <random>

namespace zk {
namespace {

// Goes into test documents through arg(), which replaces each %1, so one marker can stand at
// several paths of the same text.
const QString kMarker = QStringLiteral("\u00abkeep:k1\u00bb");

// A failed parse is recorded with EXPECT, which does not stop the test, so a null-kind node is
// returned in place of an empty pointer and callers may dereference the result unchecked. The
// paths in secrets are handed to the parser, which flags the nodes found there.
std::unique_ptr<JNode> parsed(const QString& text, const QStringList& secrets = {}) {
    JsonError e;
    auto root = parseJsonDocument(text, secrets, &e);
    EXPECT_TRUE(root) << text.toStdString() << " -> " << e.text().toStdString();
    return root ? std::move(root) : std::make_unique<JNode>(JKind::nul);
}

// Same kinds, keys, member order and texts, walked without recursion.
bool sameTree(const JNode& a, const JNode& b) {
    // Pairs still to be compared wait here instead of on the call stack. Secret flags and parent
    // pointers take no part in the comparison, so trees that differ only in those count as the
    // same.
    std::vector<std::pair<const JNode*, const JNode*>> stack{{&a, &b}};
    while (!stack.empty()) {
        // The pair is copied out, not bound by reference, because pop_back() destroys the stack's
        // element on the next line.
        const auto [x, y] = stack.back();
        stack.pop_back();
        // Keys are optional, so a node without a key differs from one whose key is empty. Child
        // counts have to match before the loop below, which indexes both child lists with the same
        // i.
        if (x->kind != y->kind || x->text != y->text || x->key != y->key ||
            x->children().size() != y->children().size()) {
            return false;
        }
        for (size_t i = 0; i < x->children().size(); ++i) stack.emplace_back(x->children()[i].get(), y->children()[i].get());
    }
    return true;
}

TEST(JsonDocTest, EachErrorKeyAtItsLineAndColumn) {
    struct Case {
        QString text;
        const char* key;
        int line;
        int column;
        QString detail;
    };
    const QList<Case> cases = {
        {"", "sys_json_e_eof", 1, 1, {}},
        {"   ", "sys_json_e_eof", 1, 4, {}},
        {"[", "sys_json_e_eof", 1, 2, {}},
        {"  {} x", "sys_json_e_trailing", 1, 6, {}},
        {"{\"a\":1,}", "sys_json_e_key", 1, 8, {}},
        {"{", "sys_json_e_key", 1, 2, {}},
        {"[1,]", "sys_json_e_value", 1, 4, {}},
        {"[1 2]", "sys_json_e_arr", 1, 4, {}},
        {"[1", "sys_json_e_arr", 1, 3, {}},
        {"{\"a\" 1}", "sys_json_e_colon", 1, 6, {}},
        {"{\"a\":1 \"b\":2}", "sys_json_e_obj", 1, 8, {}},
        {"{\"a\":1", "sys_json_e_obj", 1, 7, {}},
        {"{\"a\":1,\"a\":2}", "sys_json_e_dup", 1, 11, "a"},
        {"{\"a\":1,\"\\u0061\":2}", "sys_json_e_dup", 1, 16, "a"},
        {"01", "sys_json_e_trailing", 1, 2, {}},
        {"-", "sys_json_e_value", 1, 1, {}},
        {".5", "sys_json_e_value", 1, 1, {}},
        {"+1", "sys_json_e_value", 1, 1, {}},
        {"1.", "sys_json_e_trailing", 1, 2, {}},
        {"[1e]", "sys_json_e_arr", 1, 3, {}},
        {"tru", "sys_json_e_value", 1, 1, {}},
        {"nul", "sys_json_e_value", 1, 1, {}},
        {"truex", "sys_json_e_trailing", 1, 5, {}},
        {"\n\"a\nb\"", "sys_json_e_control", 2, 3, {}},
        {"\"abc\\", "sys_json_e_unterminated", 1, 1, {}},
        {"[\"ab", "sys_json_e_unterminated", 1, 2, {}},
        {"\"a\\xb\"", "sys_json_e_escape", 1, 3, "\\x"},
        {"\"\\u12\"", "sys_json_e_unicode", 1, 2, {}},
        {"\"\\u12g4\"", "sys_json_e_unicode", 1, 2, {}},
        {"[\n1,\n2 x]", "sys_json_e_arr", 3, 3, {}},
        // A carriage return and a tab each count as a column.
        {"1\r x", "sys_json_e_trailing", 1, 4, {}},
        {"\t\tx", "sys_json_e_value", 1, 3, {}},
    };
    for (const Case& c : cases) {
        // A fresh error for each case, so that nothing left by the previous one can satisfy the
        // checks.
        JsonError e;
        EXPECT_FALSE(parseJsonDocument(c.text, {}, &e)) << c.text.toStdString();
        EXPECT_EQ(e.key, QString::fromLatin1(c.key)) << c.text.toStdString();
        EXPECT_EQ(std::pair(e.line, e.column), std::pair(c.line, c.column)) << c.text.toStdString();
        EXPECT_EQ(e.detail, c.detail) << c.text.toStdString();
    }
    // The text form ends in a blank when there is no detail.
    JsonError e{"sys_json_e_eof", {}, 1, 1};
    EXPECT_EQ(e.text(), "1:1 sys_json_e_eof ");
    // With no error object to fill, a refused text throws instead of returning an empty pointer.
    EXPECT_THROW(parseJsonDocument("[1,]"), JsonError);
}

TEST(JsonDocTest, ValuesAreReadAsWrittenAndRenderedIndented) {
    const auto root = parsed(" {\"n\": 1.50E+3 , \"a\":[1,2],\"e\":{}, \"t\":true,\"z\":null,\"s\":\"x\"} ");
    ASSERT_EQ(root->children().size(), 6u);
    // Numbers stay as source text and are not converted, so the trailing zero, the capital E and
    // the plus sign survive into render().
    EXPECT_EQ(root->children()[0]->text, "1.50E+3");
    EXPECT_EQ(root->children()[0]->kind, JKind::number);
    EXPECT_EQ(root->children()[1]->children()[1]->parent(), root->children()[1].get());
    // Only object members carry a key; an array item has none, which is not the same as an empty
    // one.
    EXPECT_FALSE(root->children()[1]->children()[0]->key.has_value());
    EXPECT_EQ(root->children()[3]->kind, JKind::boolean);
    EXPECT_EQ(root->children()[4]->kind, JKind::nul);
    EXPECT_EQ(root->render(),
              "{\n  \"n\": 1.50E+3,\n  \"a\": [\n    1,\n    2\n  ],\n  \"e\": {},\n  \"t\": true,\n  \"z\": null,\n"
              "  \"s\": \"x\"\n}");
    for (const char* number : {"0", "-0", "12", "-3.25", "1e5", "2E-7", "4.0e+10"}) {
        EXPECT_EQ(parsed(QString::fromLatin1(number))->render(), QString::fromLatin1(number));
    }
    EXPECT_EQ(parsed("[]")->render(), "[]");
    EXPECT_EQ(parsed("[[[]]]")->render(), "[\n  [\n    []\n  ]\n]");
}

TEST(JsonDocTest, StringsDecodeAndRenderByTheEscapeRules) {
    struct Case {
        QString text;     // the JSON text read
        QString decoded;  // what the node holds
        QString rendered;
    };
    const QList<Case> cases = {
        {R"("\"\\\/\b\f\n\r\t")", QStringLiteral("\"\\/\b\f\n\r\t"), R"("\"\\/\b\f\n\r\t")"},
        {R"("\u0001\u001F")", QString(QChar(1)) + QChar(0x1f), R"("\u0001\u001f")"},
        {R"("\u0041")", "A", R"("A")"},
        {QStringLiteral("\"\u007f\u00e9\u4e2d\""), QStringLiteral("\u007f\u00e9\u4e2d"),
         QStringLiteral("\"\u007f\u00e9\u4e2d\"")},
        // A pair written as two escapes is one character; a lone half stays an escape.
        {R"("\uD83D\uDE00")", QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\"\xF0\x9F\x98\x80\"")},
        {R"("a\uD800b")", QString("a") + QChar(0xd800) + "b", R"("a\ud800b")"},
        {R"("\uDC00\uD800")", QString(QChar(0xdc00)) + QChar(0xd800), R"("\udc00\ud800")"},
    };
    for (const Case& c : cases) {
        const auto root = parsed(c.text);
        EXPECT_EQ(root->text, c.decoded) << c.text.toStdString();
        EXPECT_EQ(root->render(), c.rendered) << c.text.toStdString();
        // The tree made from the rendered text is a temporary that lives to the end of this full
        // expression, long enough for sameTree() to walk it.
        EXPECT_TRUE(sameTree(*root, *parsed(root->render()))) << c.text.toStdString();
    }
    // Keys are decoded and written by the same rules.
    EXPECT_EQ(parsed(R"({"a\"b":1})")->render(), "{\n  \"a\\\"b\": 1\n}");
}

TEST(JsonDocTest, PointersEscapeAndResolve) {
    const auto root = parsed(R"({"a/b":1,"m~n":2,"~1":3,"arr":[10,11,{"x":true}],"one":[5],"n":4})");
    struct Case {
        QString pointer;
        std::optional<QString> rendered;  // none: finds nothing
    };
    // In a pointer ~1 stands for a slash and ~0 for a tilde. The case /~01 has to reach the key
    // ~1: turning ~0 into ~ first and then decoding ~1 would look for the key / instead. Array
    // indices are read as numbers, so 01 and +1 both find item 1, while a negative index, one
    // equal to the size, a word or an empty step finds nothing.
    const QList<Case> cases = {
        {"/a~1b", "1"},        {"/m~0n", "2"},       {"/~01", "3"},       {"/arr/0", "10"},
        {"/arr/01", "11"},     {"/arr/+1", "11"},    {"/arr/2/x", "true"}, {"/arr/x", std::nullopt},
        {"/arr/-1", std::nullopt}, {"/arr/3", std::nullopt}, {"/one/1", std::nullopt},
        {"/n/0", std::nullopt}, {"/missing", std::nullopt}, {"/arr/", std::nullopt},
    };
    for (const Case& c : cases) {
        const JNode* n = root->at(c.pointer);
        // The optional keeps a pointer that finds nothing apart from one that finds a node,
        // whatever that node renders to.
        EXPECT_EQ(n ? std::optional(n->render()) : std::nullopt, c.rendered) << c.pointer.toStdString();
    }
    EXPECT_EQ(root->at(""), root.get());
    // pointer() is the inverse of at() for every node.
    forEachJsonNode(*root, [&](const JNode& n) { EXPECT_EQ(root->at(n.pointer()), &n) << n.pointer().toStdString(); });
    EXPECT_EQ(root->children()[0]->pointer(), "/a~1b");
    EXPECT_EQ(root->children()[1]->pointer(), "/m~0n");
    EXPECT_EQ(root->at("/arr/2/x")->pointer(), "/arr/2/x");
    EXPECT_EQ(root->pointer(), "");
}

TEST(JsonDocTest, LeavesListEveryLeafInDocumentOrder) {
    const auto root = parsed(QStringLiteral("{\"a\":[1,{}],\"b\":{\"c\":\"x\",\"d\":[]},\"s\":\"\u00abkeep:1\u00bb\",\"z\":null}"));
    // An empty container counts as a leaf, since it would otherwise leave no trace in the list.
    // Values are in rendered form, so strings keep their quotes and the text "1" cannot be
    // mistaken for the number 1.
    const QList<std::pair<QString, QString>> want = {
        {"/a/0", "1"}, {"/a/1", "{}"}, {"/b/c", "\"x\""}, {"/b/d", "[]"},
        {"/s", QStringLiteral("\"\u00abkeep:1\u00bb\"")}, {"/z", "null"}};
    EXPECT_EQ(root->leaves(), want);
    // The extra parentheses keep the commas inside the template arguments and braces from
    // splitting the macro's arguments.
    EXPECT_EQ(parsed("7")->leaves(), (QList<std::pair<QString, QString>>{{"", "7"}}));
    EXPECT_EQ(parsed("{}")->leaves(), (QList<std::pair<QString, QString>>{{"", "{}"}}));
}

TEST(JsonDocTest, DiffKindsSortedByCodeUnits) {
    const auto before = parsed(QStringLiteral(
        "{\"2\":1,\"10\":1,\"s1\":\"%1\",\"s2\":\"%1\",\"s3\":\"%1\",\"n\":1,\"old\":true,\"c\":{\"x\":1},\"e\":{}}")
                                   .arg(kMarker));
    const auto after = parsed(QStringLiteral(
        "{\"2\":2,\"10\":3,\"s1\":\"\",\"s2\":\"new\",\"s3\":\"\u00abkeep:other\u00bb\",\"n\":\"1\",\"new\":true,"
        "\"c\":5,\"e\":0}"));
    // Paths are ordered as text, so /10 comes before /2. Changes are found leaf by leaf: when c
    // turns from {"x":1} into 5, the leaf /c/x goes and a leaf /c appears, whereas e stays a leaf
    // at the same path and is merely modified. No secret paths were given to either parse, so the
    // marker in the old text is what makes s1 to s3 secret changes; a different marker counts as a
    // replacement.
    const QList<JsonChange> want = {
        {"/10", ChangeKind::modified},        {"/2", ChangeKind::modified},         {"/c", ChangeKind::added},
        {"/c/x", ChangeKind::removed},        {"/e", ChangeKind::modified},         {"/n", ChangeKind::modified},
        {"/new", ChangeKind::added},          {"/old", ChangeKind::removed},        {"/s1", ChangeKind::secretCleared},
        {"/s2", ChangeKind::secretReplaced},  {"/s3", ChangeKind::secretReplaced},
    };
    EXPECT_EQ(diffJson(*before, *after), want);
    EXPECT_TRUE(diffJson(*before, *before->clone()).isEmpty());
    // A renamed key is the old path removed and the new one added.
    EXPECT_EQ(diffJson(*parsed(R"({"a":1})"), *parsed(R"({"b":1})")),
              (QList<JsonChange>{{"/a", ChangeKind::removed}, {"/b", ChangeKind::added}}));
    EXPECT_EQ(diffJson(*parsed("1"), *parsed("2")), (QList<JsonChange>{{"", ChangeKind::modified}}));
}

TEST(JsonDocTest, SecretsAreFlaggedByPathAndKeepMarkersRecognised) {
    const auto root = parsed(QStringLiteral("{\"db\":{\"pw\":\"%1\"},\"keys\":[\"%1\",\"\"]}").arg(kMarker),
                             {"/db/pw", "/keys/1", "/nothing/here", "/keys/9"});
    EXPECT_TRUE(root->at("/db/pw")->secret);
    EXPECT_TRUE(root->at("/db/pw")->kept());
    EXPECT_TRUE(root->at("/keys/1")->secret);
    EXPECT_FALSE(root->at("/keys/0")->secret);
    // The two paths that lead nowhere are ignored without an error, and the empty text at /keys/1
    // counts like any other secret.
    EXPECT_EQ(secretCount(*root), 2);
    const auto copy = root->clone();
    EXPECT_TRUE(copy->at("/db/pw")->secret);
    // A clone's parent pointers have to lead into the copy; pointing into the source, they would
    // dangle once the source is destroyed.
    EXPECT_EQ(copy->at("/db/pw")->parent(), copy->at("/db"));
    EXPECT_EQ(copy->parent(), nullptr);

    struct Case {
        QString text;
        bool marker;
    };
    // The prefix and the closing quote must enclose the whole text. What stands between them may
    // be empty or contain a slash, but a character before or after, even a blank, rules the marker
    // out.
    for (const Case& c : QList<Case>{{QStringLiteral("\u00abkeep:\u00bb"), true},
                                     {QStringLiteral("\u00abkeep:a/b\u00bb"), true},
                                     {QStringLiteral("\u00abkeep:"), false},
                                     {QStringLiteral("\u00abkeep\u00bb"), false},
                                     {QStringLiteral("x\u00abkeep:1\u00bb"), false},
                                     {QStringLiteral("\u00abkeep:1\u00bb "), false}}) {
        EXPECT_EQ(isKeepMarker(c.text), c.marker) << c.text.toStdString();
    }
    // Marker text alone does not make a node kept: this number node holds the same text as /db/pw.
    auto number = std::make_unique<JNode>(JKind::number, kMarker);
    EXPECT_FALSE(number->kept());
}

TEST(JsonDocTest, TransferSecretsCarriesReplacedSecretsToTheFreshDocument) {
    auto previous = parsed(QStringLiteral("{\"a\":\"%1\",\"b\":\"typed\",\"c\":\"\",\"d\":\"dup\",\"e\":\"moved\"}").arg(kMarker),
                           {"/a", "/b", "/c", "/d", "/e"});
    // The raw text keeps a's marker elsewhere, leaves b in place, moves c's cleared secret to
    // another key, changes d (whose old text now stands twice elsewhere) and moves e under another member.
    const auto fresh = parsed(QStringLiteral(
        "{\"x\":{\"a\":\"%1\"},\"b\":\"typed\",\"c2\":\"\",\"d\":\"other\",\"l\":[\"dup\"],\"m\":{\"d\":\"dup\"},"
        "\"n\":{\"d\":\"dup\"},\"o\":{\"e\":\"moved\"},\"p\":\"plain\"}").arg(kMarker));
    // The new document was parsed without secret paths, so each flag seen below was set by this
    // call.
    transferSecrets(*previous, *fresh);
    EXPECT_TRUE(fresh->at("/x/a")->secret);   // a keep marker anywhere
    EXPECT_TRUE(fresh->at("/b")->secret);     // same path, same key and text
    EXPECT_FALSE(fresh->at("/c2")->secret);   // a cleared secret that moved is lost
    EXPECT_FALSE(fresh->at("/d")->secret);    // its text changed
    EXPECT_FALSE(fresh->at("/m/d")->secret);  // two candidates match: neither
    EXPECT_FALSE(fresh->at("/n/d")->secret);
    EXPECT_FALSE(fresh->at("/l/0")->secret);  // no key, so no match
    EXPECT_TRUE(fresh->at("/o/e")->secret);   // the only node with its key and text
    EXPECT_FALSE(fresh->at("/p")->secret);
    // Flags already set are never cleared.
    fresh->at("/p")->secret = true;
    // Nothing in the previous document matches /p, so a second run that recomputed the flags from
    // scratch would lose this one.
    transferSecrets(*previous, *fresh);
    EXPECT_TRUE(fresh->at("/p")->secret);
}

TEST(JsonDocTest, EditingKeepsParentsAndKeys) {
    auto root = parsed(R"({"a":{"x":1,"y":[1,2]},"b":2})");
    // Does not own the node. It stays valid after remove(), because ownership moves to taken and
    // the node itself is not destroyed.
    JNode* a = root->at("/a");
    EXPECT_TRUE(root->hasKey("a"));
    // Only direct members are looked at; x belongs to a, one level down.
    EXPECT_FALSE(root->hasKey("x"));
    auto taken = root->remove(a);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->parent(), nullptr);
    EXPECT_FALSE(root->remove(taken.get()));  // no longer among the children
    EXPECT_EQ(root->children().size(), 1u);
    // The detached node is now a root of its own, so pointers resolve from it and no longer start
    // with /a.
    JNode* y = taken->at("/y");
    // Changing the kind also drops the old items, as a string has no children.
    y->reset(JKind::string, "s");
    EXPECT_TRUE(y->children().empty());
    auto item = std::make_unique<JNode>(JKind::nul);
    // add() takes ownership and returns a plain pointer to the node in its new place; item is
    // empty after the move.
    JNode* added = y->parent()->add(std::move(item));
    EXPECT_EQ(added->parent(), taken.get());
}

// Documents nested far past the parser's limit never reach a recursive walk.
TEST(JsonDocTest, DeepNestingIsRefusedAndHandBuiltDepthIsWalkedWithoutRecursion) {
    EXPECT_TRUE(parseJsonDocument(QString(kMaxJsonDepth, '[') + QString(kMaxJsonDepth, ']')));
    // The last two texts are never closed, yet the error is about depth and not about the missing
    // end, so the limit has to act while the parser descends.
    for (const QString& text : {QString(kMaxJsonDepth + 1, '[') + QString(kMaxJsonDepth + 1, ']'),
                                QString(200000, '['), QString("{\"a\":").repeated(300000)}) {
        JsonError e;
        EXPECT_FALSE(parseJsonDocument(text, {}, &e));
        EXPECT_EQ(e.key, "sys_json_e_deep");
        EXPECT_EQ(e.line, 1);
    }
    JsonError e;
    parseJsonDocument(QString("[\n") + QString(kMaxJsonDepth, '['), {}, &e);
    EXPECT_EQ(std::pair(e.line, e.column), std::pair(2, kMaxJsonDepth));

    // A chain built by hand, deeper than any stack would take one frame per level.
    auto chain = [](int depth) {
        // The result has depth + 1 arrays, counting this root, with a single secret string in the
        // innermost. Hence the 20001 slashes in the leaf's path and the 2001 brackets expected
        // below.
        auto root = std::make_unique<JNode>(JKind::array);
        JNode* tip = root.get();
        for (int i = 0; i < depth; ++i) tip = tip->add(std::make_unique<JNode>(JKind::array));
        tip->add(std::make_unique<JNode>(JKind::string, "s"))->secret = true;
        return root;
    };
    {
        // Both trees are destroyed at the end of this block, so destruction has to cope with
        // 300000 levels just as clone() and the other walks do.
        const auto root = chain(300000);
        const auto copy = root->clone();
        EXPECT_EQ(secretCount(*copy), 1);
        transferSecrets(*root, *copy);
    }
    {
        // Leaves carry their whole path, and indentation grows with depth: shallower here.
        const auto root = chain(20000);
        const auto copy = root->clone();
        const auto leaves = copy->leaves();
        ASSERT_EQ(leaves.size(), 1);
        EXPECT_EQ(leaves.first().first.count('/'), 20001);
        EXPECT_TRUE(diffJson(*root, *copy).isEmpty());
        copy->at(leaves.first().first)->text = "t";
        EXPECT_EQ(diffJson(*root, *copy).size(), 1);
    }
    // Rendering has no such depth limit, so a tree built by hand can produce text that the parser
    // then refuses.
    const QString text = chain(2000)->render();
    EXPECT_EQ(text.count('['), 2001);
    EXPECT_FALSE(parseJsonDocument(text, {}, &e));
    EXPECT_EQ(e.key, "sys_json_e_deep");
}

// Render then parse gives an equal tree, over generated documents.
class TreeGen {
public:
    // The standard fixes the mt19937 sequence for a given seed, so a failing document comes up
    // again on the next run.
    explicit TreeGen(unsigned seed) : rng_(seed) {}

    std::unique_ptr<JNode> tree(int depth = 0) {
        // Picks 4 and 5 are the containers. Beyond depth 5 only the four scalar kinds remain,
        // which bounds the recursion: containers sit at depths 0 to 5 and the deepest scalar at 6.
        const int pick = int(rng_() % (depth > 5 ? 4 : 6));
        switch (pick) {
        case 0: return std::make_unique<JNode>(JKind::string, text());
        case 1: {
            static const char* kNumbers[] = {"0", "-0", "7", "-12", "3.140", "1e9", "2E+3", "-5.5e-10", "12345678901234567890"};
            // The 9 must equal the number of entries in kNumbers; a larger value would read past
            // the array.
            return std::make_unique<JNode>(JKind::number, QString::fromLatin1(kNumbers[rng_() % 9]));
        }
        case 2: return std::make_unique<JNode>(JKind::boolean, rng_() % 2 ? "true" : "false");
        case 3: return std::make_unique<JNode>(JKind::nul);
        default: {
            const bool object = pick == 4;
            auto node = std::make_unique<JNode>(object ? JKind::object : JKind::array);
            // Zero to four children, so empty objects and arrays come up as well.
            const int count = int(rng_() % 5);
            for (int i = 0; i < count; ++i) {
                auto child = tree(depth + 1);
                if (object) {
                    // Random texts can repeat within one object, and the parser refuses duplicate
                    // keys. Underscores are appended until the key is new, so "a" becomes "a_" if
                    // "a" is taken.
                    QString k = text();
                    while (node->hasKey(k)) k += QLatin1Char('_');
                    child->key = k;
                }
                node->add(std::move(child));
            }
            return node;
        }
        }
    }

private:
    QString text() {
        // Chosen for the escape rules: quotes, backslash, control characters, and surrogate halves
        // that form a pair or stay alone depending on which units happen to land side by side.
        static const char16_t kUnits[] = {u'a', u'Z', u' ', u'"', u'\\', u'/', u'\n', u'\t', 0x01, 0x1f, 0x7f,
                                          0xe9, 0x4e2d, 0xd83d, 0xde00, 0xd800, 0xdfff, 0xab, 0xbb, u'~', u'{'};
        QString s;
        // Length 0 is possible, so empty strings and empty keys are covered too.
        const int len = int(rng_() % 7);
        for (int i = 0; i < len; ++i) s.append(QChar(kUnits[rng_() % (sizeof kUnits / sizeof kUnits[0])]));
        return s;
    }

    std::mt19937 rng_;
};

TEST(JsonDocTest, RenderThenParseGivesAnEqualTree) {
    TreeGen gen(20261230);
    for (int i = 0; i < 500; ++i) {
        const auto tree = gen.tree();
        const QString text = tree->render();
        JsonError e;
        const auto back = parseJsonDocument(text, {}, &e);
        // ASSERT ends the test here, because the lines below dereference back.
        ASSERT_TRUE(back) << text.toStdString() << " -> " << e.text().toStdString();
        EXPECT_TRUE(sameTree(*tree, *back)) << text.toStdString();
        // Rendering must also be stable: text that has been through the parser once comes out
        // unchanged.
        EXPECT_EQ(back->render(), text);
        EXPECT_TRUE(diffJson(*tree, *back).isEmpty());
        EXPECT_TRUE(sameTree(*tree, *tree->clone()));
    }
}

}  // namespace
}  // namespace zk
