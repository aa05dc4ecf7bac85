// An editable JSON document: an ordered tree of nodes read from text by a
// strict parser that keeps numbers as written and reports errors by line and
// column, written back as indented text. Server configuration values carry
// their secret leaves as keep markers, which this model recognises but never
// looks into.
//
// Positions, lines and columns count UTF-16 code units. No walk here recurses
// per level: the parser refuses a document nested deeper than kMaxJsonDepth,
// and everything else runs with an explicit stack, so a tree built by hand to
// any depth is still rendered, cloned, compared and freed.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zk {

enum class JKind { object, array, string, number, boolean, nul };

class JNode {
public:
    explicit JNode(JKind kind, QString text = {});
    ~JNode();
    JNode(const JNode&) = delete;
    JNode& operator=(const JNode&) = delete;

    JKind kind;
    // The decoded text of a string, a number exactly as written, "true" or
    // "false"; empty for containers and null.
    QString text;
    // The member name under an object; none for array items and the root.
    std::optional<QString> key;
    bool open = true;
    bool secret = false;

    const std::vector<std::unique_ptr<JNode>>& children() const { return children_; }
    JNode* parent() const { return parent_; }
    bool isContainer() const { return kind == JKind::object || kind == JKind::array; }

    // Appends the child and becomes its parent; answers the child.
    JNode* add(std::unique_ptr<JNode> child);
    // Takes that very node out of the children; none when it is not one of them.
    std::unique_ptr<JNode> remove(const JNode* child);
    // Takes a new kind and text and drops every child.
    void reset(JKind newKind, QString newText = {});
    bool hasKey(const QString& name) const;
    // The index of the child among the children (by identity), or -1.
    int indexOf(const JNode* child) const;

    // The node at a JSON pointer below this one, or none.
    JNode* at(const QString& pointer);
    const JNode* at(const QString& pointer) const;
    // This node's JSON pointer from its root.
    QString pointer() const;
    bool kept() const;

    std::unique_ptr<JNode> clone() const;
    // Every leaf in document order: its JSON pointer and its rendered text.
    QList<std::pair<QString, QString>> leaves() const;
    // Indented JSON text of this node and everything below it.
    QString render() const;

private:
    std::vector<std::unique_ptr<JNode>> children_;
    JNode* parent_ = nullptr;
};

// The only error the parser raises.
struct JsonError {
    QString key;
    QString detail;
    int line = 1;
    int column = 1;

    // "line:column key detail".
    QString text() const;
};

// One segment of a JSON pointer for a member name.
QString jsonPointerSegment(const QString& key);
// A JSON string literal of the text, as render writes it.
QString jsonStringLiteral(const QString& text);

// Reads a whole JSON text into a document. Each node a pointer of secrets
// finds is flagged secret; a pointer that finds nothing is passed over.
// Throws JsonError, and only that.
std::unique_ptr<JNode> parseJsonDocument(const QString& text, const QStringList& secrets = {});
// As parseJsonDocument, with the error given back in place of thrown.
std::unique_ptr<JNode> parseJsonDocument(const QString& text, const QStringList& secrets, JsonError* error);

// A keep marker: "«keep:", anything, and "»" as its last character.
bool isKeepMarker(const QString& text);

// Marks the secret nodes of a document freshly parsed from raw text that
// replaces previous: every keep marker, and each replaced or cleared secret
// of previous that is found again with the same key and text.
void transferSecrets(const JNode& previous, JNode& fresh);

// The number of nodes flagged secret, the root included.
int secretCount(const JNode& root);

// Calls f for the node and every node below it, each before its children.
template <typename Node, typename F>
void forEachJsonNode(Node& root, F&& f) {
    std::vector<Node*> stack{&root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        f(*n);
        const auto& kids = n->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(it->get());
    }
}

enum class ChangeKind { added, removed, modified, secretReplaced, secretCleared };

struct JsonChange {
    QString path;
    ChangeKind kind = ChangeKind::modified;
    bool operator==(const JsonChange&) const = default;
};

// The changes from before to after, sorted by path in UTF-16 code units.
QList<JsonChange> diffJson(const JNode& before, const JNode& after);

}  // namespace zk
