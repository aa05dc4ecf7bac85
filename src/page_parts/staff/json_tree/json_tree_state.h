// The state of the JSON tree editor: which rows show, how each row's value
// reads, the edits the row menus and sheets make, and the raw text mode. The
// document belongs to the host; the editor edits it in place and tells the
// host (changed), and hands over a new document when raw text parses
// (replaced). Walks run over explicit stacks.
#pragma once

#include "core/async_util.h"
#include "core/controller/dialogs.h"
#include "core/json_doc/json_doc.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct JsonTreeRow {
    JNode* node = nullptr;
    int depth = 0;  // 0 for the children of the root
    bool operator==(const JsonTreeRow&) const = default;
};

// "Line 3, column 7: ..." with the error's translated message.
QString jsonErrorText(const JsonError& error);

// Rows deeper than seven levels share the indent of level seven.
int jsonTreeIndent(int depth);

enum class JsonSecretBadge { kept, replaced, cleared, unset };

// What a row's value cell shows.
enum class JsonValueLook { secret, nul, boolean, number, string, container };

// Why the mode selector stayed where it was.
enum class JsonRawRefusal { none, rawError, newSecret };

// The node sheet's answer: the key (members only) and a node of the chosen kind and text.
struct JsonNodeAnswer {
    std::optional<QString> key;
    std::shared_ptr<JNode> node;
};

// The sheets and questions the row actions open.
struct JsonTreePorts {
    std::function<QCoro::Task<std::optional<JsonNodeAnswer>>(const JNode* parent, const JNode* node, QString title)>
        nodeSheet;
    // Answers the secret's new text (the marker to restore, empty to clear).
    std::function<QCoro::Task<std::optional<QString>>(const JNode* node, std::optional<QString> marker)> secretSheet;
    std::function<QCoro::Task<bool>(ConfirmDialogArgs args)> confirm;
};

class JsonTreeState {
public:
    std::function<void()> onChanged;
    std::function<void(std::unique_ptr<JNode>)> onReplaced;
    JsonTreePorts ports;

    JsonTreeState(JNode* root, bool readOnly);

    JNode* root() const { return m_root; }
    bool readOnly() const { return m_readOnly; }
    // The host shows the editor with a document: a document other than the
    // present one and the editor's own last result is taken in afresh (true).
    bool show(JNode* root);
    // The host rebased its document on a newer one from the server: a secret
    // goes back to the marker the baseline holds at its place, and raw text
    // that parses shows the document's markers as they now are.
    void takeMarkers(const JNode& baseline);
    // The host freed the document: the state holds an empty one of its own,
    // and the answers of sheets opened on the freed one are dropped.
    void release();

    QList<JsonTreeRow> visibleRows() const;
    void setAll(bool open);
    void toggle(JNode* node);

    JsonSecretBadge secretBadge(const JNode& node) const;
    static JsonValueLook look(const JNode& node);
    // "[0]" under an array, the key under an object, nothing for the root.
    static QString label(const JNode& node);
    // "{ 3 }" or "[ 2 ]".
    static QString containerCount(const JNode& node);
    // A closed object's first keys: "  a, b, c" and ", …" past three.
    static QString closedTail(const JNode& node);
    int rootChildren() const { return int(m_root->children().size()); }
    int secrets() const { return secretCount(*m_root); }
    std::optional<QString> markerOf(const JNode* node) const;

    // Edits; each reports to the host.
    void add(JNode* container, std::optional<QString> key, std::unique_ptr<JNode> node);
    // The node sheet's answer: the key (members only) and a node of the chosen kind and text.
    void applyEdit(JNode* node, std::optional<QString> key, const JNode& answer);
    void applySecret(JNode* node, const QString& text);
    static bool deleteNeedsConfirm(const JNode& node);
    void remove(JNode* node);

    // The row actions through the sheets: started here, each answer applies only
    // while the state lives and shows the document the sheet was opened on.
    void startAdd(JNode* container);
    void startEdit(JNode* node);
    void startDelete(JNode* node);
    QCoro::Task<> addVia(JNode* container);
    QCoro::Task<> editVia(JNode* node);
    QCoro::Task<> deleteVia(JNode* node);

    // Raw mode.
    bool raw() const { return m_raw; }
    const QString& rawText() const { return m_rawText; }
    const std::optional<JsonError>& rawError() const { return m_rawError; }
    // Switches modes; the present mode is no change. Leaving raw mode needs a
    // text that parses; entering it needs no secret holding a new value, as
    // raw text would show it.
    JsonRawRefusal setRaw(bool raw);
    void rawChanged(const QString& text);

private:
    void collectMarkers();
    void changed();
    bool holdsNewSecret() const;

    JNode* m_root;
    bool m_readOnly;
    bool m_raw = false;
    QString m_rawText;
    std::optional<JsonError> m_rawError;
    QHash<const JNode*, QString> m_markers;
    const JNode* m_lastParsed = nullptr;
    std::unique_ptr<JNode> m_released;  // the empty document shown after release
    // Renewed with every other document shown.
    Liveness m_docAlive;
};

// The node sheet's fields and checks, for adding to or editing under parent.
// It copies what its checks need: the sheet may outlive the document it was
// opened on.
class JsonNodeDraft {
public:
    JsonNodeDraft(const JNode* parent, const JNode* node);

    JKind kind;
    QString key;
    QString value;
    bool boolValue = false;

    bool isMember() const { return m_member; }
    bool editing() const { return m_editing; }
    // Translation keys, or empty.
    QString keyError() const;
    QString valueError() const;
    // Whether the key error shows: once the key holds text, or when editing.
    bool showKeyError() const { return editing() || !key.isEmpty(); }
    bool canConfirm() const;
    // The children an existing container loses to a change of kind (0: none).
    int childrenLost() const;
    std::unique_ptr<JNode> answer() const;

    // Characters a number field takes while typing.
    static bool numberChar(QChar c);

private:
    bool m_member = false;
    bool m_editing = false;
    QSet<QString> m_siblingKeys;  // the keys under the parent
    std::optional<QString> m_ownKey;
    JKind m_ownKind = JKind::string;
    int m_ownChildren = 0;
};

}  // namespace zk
