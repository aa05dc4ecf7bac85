/*
 * Holds the editing state of a JSON document shown as a tree or as raw text. The tree belongs to
 * the host, except the empty object that release() puts in its place. Tree edits ask through the
 * dialog ports, change nodes in place and call onChanged; a raw edit parses a new tree, carries
 * the secrets over and hands it on through onReplaced. Moving to another document renews
 * m_docAlive, which drops answers still awaited for the old one. m_markers is keyed by node
 * address, so entries must go before their nodes do.
 */
#include "page_parts/staff/json_tree/json_tree_state.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/uncaught_error.h"

#include <QRegularExpression>

#include <algorithm>

namespace zk {

namespace json_tree_state_detail {

// Forgets the markers of a subtree about to be freed: its nodes' addresses may be reused.
void forget(QHash<const JNode*, QString>& markers, const JNode& top) {
    if (markers.isEmpty()) return;
    forEachJsonNode(top, [&](const JNode& n) { markers.remove(&n); });
}

}  // namespace json_tree_state_detail

QString jsonErrorText(const JsonError& error) {
    // Only listed keys are translated; an unlisted one shows as the bare key. The error's detail
    // fills the {k} place.
    QString message = error.key;
    for (const QString& key :
         {QStringLiteral("sys_json_e_trailing"), QStringLiteral("sys_json_e_eof"), QStringLiteral("sys_json_e_value"),
          QStringLiteral("sys_json_e_arr"), QStringLiteral("sys_json_e_obj"), QStringLiteral("sys_json_e_key"),
          QStringLiteral("sys_json_e_colon"), QStringLiteral("sys_json_e_dup"), QStringLiteral("sys_json_e_unterminated"),
          QStringLiteral("sys_json_e_control"), QStringLiteral("sys_json_e_escape"), QStringLiteral("sys_json_e_unicode"),
          QStringLiteral("sys_json_e_deep")}) {
        if (key == error.key) message = zk::tr(key, {{QStringLiteral("k"), error.detail}});
    }
    return zk::tr(QStringLiteral("sys_json_error"), {{QStringLiteral("line"), QString::number(error.line)},
                                                     {QStringLiteral("col"), QString::number(error.column)},
                                                     {QStringLiteral("msg"), message}});
}

// Depth 0 gives 6, depth 3 gives 48, and depth 7 or deeper stays at 104, so deep rows keep some
// width.
int jsonTreeIndent(int depth) { return std::min(depth, 7) * 14 + 6; }

JsonTreeState::JsonTreeState(JNode* root, bool readOnly) : m_root(root), m_readOnly(readOnly) { collectMarkers(); }

// Returns true when the document is a different one. The tree just parsed from the raw text does
// not count: rendering it again would overwrite what the user is typing.
bool JsonTreeState::show(JNode* root) {
    if (root == m_root || root == m_lastParsed) {
        m_root = root;
        return false;
    }
    m_root = root;
    // Freed only after m_root has moved on, since m_root may have pointed at it.
    m_released.reset();
    m_docAlive = Liveness();
    collectMarkers();
    if (m_raw) {
        m_rawText = m_root->render();
        m_rawError.reset();
    }
    return true;
}

// Takes the markers from a baseline tree, matching nodes by pointer. Only nodes secret in both and
// still kept in the baseline get one. So a secret emptied here whose baseline still holds its
// marker reads as cleared, not unset.
void JsonTreeState::takeMarkers(const JNode& baseline) {
    m_markers.clear();
    forEachJsonNode(*m_root, [&](const JNode& n) {
        if (!n.secret) return;
        const JNode* theirs = baseline.at(n.pointer());
        if (theirs && theirs->secret && theirs->kept()) m_markers.insert(&n, theirs->text);
    });
    // Text that does not parse is left alone, or the user would lose it halfway through a
    // correction.
    if (m_raw && !m_rawError) m_rawText = m_root->render();
}

void JsonTreeState::release() {
    m_docAlive = Liveness();
    // An empty object stands in because the methods here use m_root without a null test.
    m_released = std::make_unique<JNode>(JKind::object);
    m_root = m_released.get();
    m_lastParsed = nullptr;
    m_markers.clear();
    m_rawText.clear();
    m_rawError.reset();
}

// Records the marker texts while the nodes still hold them; a later edit overwrites the text, but
// the entry remains.
void JsonTreeState::collectMarkers() {
    m_markers.clear();
    forEachJsonNode(*m_root, [this](const JNode& n) {
        if (n.secret && n.kept()) m_markers.insert(&n, n.text);
    });
}

// Lists the rows in document order with a stack instead of recursion. Children are pushed last to
// first, so the first is popped next. For {"a":{"b":1},"c":2} with a open the rows are a at 0, b
// at 1, c at 0; with a closed, b is left out. A container root gets no row itself.
QList<JsonTreeRow> JsonTreeState::visibleRows() const {
    QList<JsonTreeRow> rows;
    if (!m_root->isContainer()) {
        rows.append({m_root, 0});
        return rows;
    }
    std::vector<JsonTreeRow> stack;
    const auto& top = m_root->children();
    for (auto it = top.rbegin(); it != top.rend(); ++it) stack.push_back({it->get(), 0});
    while (!stack.empty()) {
        const JsonTreeRow row = stack.back();
        stack.pop_back();
        rows.append(row);
        if (!row.node->isContainer() || !row.node->open) continue;
        const auto& kids = row.node->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({it->get(), row.depth + 1});
    }
    return rows;
}

void JsonTreeState::setAll(bool open) {
    forEachJsonNode(*m_root, [open](JNode& n) { n.open = open; });
    // A container root has no row from which it could be opened again, so collapsing all leaves it
    // open.
    m_root->open = true;
}

void JsonTreeState::toggle(JNode* node) {
    // Nodes below keep their own flags, so reopening shows the subtree as it was.
    if (node->isContainer()) node->open = !node->open;
}

// The order decides: a kept marker first, then anything other than an empty string as replaced. An
// empty string is cleared if a marker was recorded for the node, otherwise unset.
JsonSecretBadge JsonTreeState::secretBadge(const JNode& node) const {
    if (node.kept()) return JsonSecretBadge::kept;
    if (node.kind != JKind::string || !node.text.isEmpty()) return JsonSecretBadge::replaced;
    return m_markers.contains(&node) ? JsonSecretBadge::cleared : JsonSecretBadge::unset;
}

JsonValueLook JsonTreeState::look(const JNode& node) {
    if (node.secret) return JsonValueLook::secret;
    switch (node.kind) {
    case JKind::nul: return JsonValueLook::nul;
    case JKind::boolean: return JsonValueLook::boolean;
    case JKind::number: return JsonValueLook::number;
    case JKind::string: return JsonValueLook::string;
    case JKind::object:
    case JKind::array: break;
    }
    return JsonValueLook::container;
}

// An array item is named by its present position, the third being [2], so labels shift when an
// earlier item is removed. The root has no label.
QString JsonTreeState::label(const JNode& node) {
    const JNode* parent = node.parent();
    if (!parent) return {};
    if (parent->kind == JKind::object) return node.key.value_or(QString());
    return QLatin1Char('[') + QString::number(parent->indexOf(&node)) + QLatin1Char(']');
}

QString JsonTreeState::containerCount(const JNode& node) {
    const QString n = QString::number(node.children().size());
    return node.kind == JKind::object ? QStringLiteral("{ %1 }").arg(n) : QStringLiteral("[ %1 ]").arg(n);
}

// Previews up to three keys of a closed object: a, b, c, d gives "a, b, c, …", while exactly three
// keys get no ellipsis. Arrays show nothing here.
QString JsonTreeState::closedTail(const JNode& node) {
    if (node.kind != JKind::object || node.open || node.children().empty()) return {};
    QStringList keys;
    for (size_t i = 0; i < node.children().size() && i < 3; ++i) keys << node.children()[i]->key.value_or(QString());
    return QStringLiteral("  ") + keys.join(QStringLiteral(", ")) +
           (node.children().size() > 3 ? QStringLiteral(", \u2026") : QString());
}

std::optional<QString> JsonTreeState::markerOf(const JNode* node) const {
    const auto it = m_markers.constFind(node);
    return it == m_markers.constEnd() ? std::nullopt : std::optional(*it);
}

void JsonTreeState::changed() {
    if (onChanged) onChanged();
}

// An array item loses any key it came with. The caller must bring a key the object does not have
// yet, as no check is made here. The container is opened so the new row shows.
void JsonTreeState::add(JNode* container, std::optional<QString> key, std::unique_ptr<JNode> node) {
    node->key = container->kind == JKind::object ? std::move(key) : std::nullopt;
    container->add(std::move(node));
    container->open = true;
    changed();
}

// With the kind unchanged, a container keeps its children and only the key can change; a scalar
// takes the new text. A new kind resets the node and drops its children, so their markers are
// forgotten first.
void JsonTreeState::applyEdit(JNode* node, std::optional<QString> key, const JNode& answer) {
    if (key) node->key = std::move(key);
    if (answer.kind != node->kind) {
        for (const auto& c : node->children()) json_tree_state_detail::forget(m_markers, *c);
        node->reset(answer.kind, answer.text);
    } else if (!node->isContainer()) {
        node->text = answer.text;
    }
    changed();
}

// The node's own marker stays, since its address does: an empty text then reads as cleared, and
// the sheet can still be given the marker.
void JsonTreeState::applySecret(JNode* node, const QString& text) {
    for (const auto& c : node->children()) json_tree_state_detail::forget(m_markers, *c);
    node->reset(JKind::string, text);
    changed();
}

bool JsonTreeState::deleteNeedsConfirm(const JNode& node) {
    return node.secret || (node.isContainer() && !node.children().empty());
}

void JsonTreeState::remove(JNode* node) {
    JNode* parent = node->parent();
    if (!parent) return;  // the root stays
    // Must come before the parent's remove(), which ends the subtree this walks.
    json_tree_state_detail::forget(m_markers, *node);
    parent->remove(node);
    changed();
}

void JsonTreeState::startAdd(JNode* container) { runDetached(addVia(container), QStringLiteral("json_tree.add")); }
void JsonTreeState::startEdit(JNode* node) { runDetached(editVia(node), QStringLiteral("json_tree.edit")); }
void JsonTreeState::startDelete(JNode* node) { runDetached(deleteVia(node), QStringLiteral("json_tree.delete")); }

QCoro::Task<> JsonTreeState::addVia(JNode* container) {
    if (!ports.nodeSheet || !container->isContainer()) co_return;
    // Taken before the sheet opens. If the document is swapped or released meanwhile, the token
    // expires and container is no longer touched.
    const std::weak_ptr<int> alive = m_docAlive.token();
    const QString title = container->kind == JKind::object ? QStringLiteral("sys_json_add_field") : QStringLiteral("sys_json_add_item");
    auto shown = ports.nodeSheet(container, nullptr, zk::tr(title));
    const std::optional<JsonNodeAnswer> answer = co_await shown;
    if (alive.expired() || !answer || !answer->node) co_return;
    add(container, answer->key, answer->node->clone());
}

QCoro::Task<> JsonTreeState::editVia(JNode* node) {
    const std::weak_ptr<int> alive = m_docAlive.token();
    // Tested before the parent check below, so a secret root can still be edited through its own
    // sheet.
    if (node->secret) {
        if (!ports.secretSheet) co_return;
        auto shown = ports.secretSheet(node, markerOf(node));
        const std::optional<QString> text = co_await shown;
        if (alive.expired() || !text) co_return;
        applySecret(node, *text);
        co_return;
    }
    // A scalar root has no parent to edit it under: raw mode edits it.
    if (!ports.nodeSheet || !node->parent()) co_return;
    auto shown = ports.nodeSheet(node->parent(), node, zk::tr(QStringLiteral("sys_json_edit")));
    const std::optional<JsonNodeAnswer> answer = co_await shown;
    if (alive.expired() || !answer || !answer->node) co_return;
    applyEdit(node, answer->key, *answer->node);
}

QCoro::Task<> JsonTreeState::deleteVia(JNode* node) {
    const std::weak_ptr<int> alive = m_docAlive.token();
    if (deleteNeedsConfirm(*node)) {
        // Without a way to ask, nothing that needs a confirmation is deleted.
        if (!ports.confirm) co_return;
        ConfirmDialogArgs args;
        // An array item has no key, so its pointer names it in the title.
        args.title = zk::tr(QStringLiteral("sys_json_delete_title"), {{QStringLiteral("key"), node->key.value_or(node->pointer())}});
        args.content = node->secret ? zk::tr(QStringLiteral("sys_json_delete_secret"))
                                    : zk::trCount(QStringLiteral("sys_json_delete_container"), node->children().size());
        args.confirmText = zk::tr(QStringLiteral("delete"));
        args.danger = true;
        auto asked = ports.confirm(std::move(args));
        const bool yes = co_await asked;
        if (alive.expired() || !yes) co_return;
    }
    remove(node);
}

bool JsonTreeState::holdsNewSecret() const {
    bool found = false;
    forEachJsonNode(*m_root, [&](const JNode& n) {
        // An emptied secret does not count: it holds no value that raw text could show.
        if (n.secret && !n.kept() && !(n.kind == JKind::string && n.text.isEmpty())) found = true;
    });
    return found;
}

// Going raw is refused while the tree holds a newly entered secret. Going back is refused while
// the text does not parse, because the tree is still the last one that did.
JsonRawRefusal JsonTreeState::setRaw(bool raw) {
    if (raw == m_raw) return JsonRawRefusal::none;
    if (raw) {
        if (holdsNewSecret()) return JsonRawRefusal::newSecret;
        m_rawText = m_root->render();
        m_rawError.reset();
        m_raw = true;
        return JsonRawRefusal::none;
    }
    if (m_rawError) return JsonRawRefusal::rawError;
    m_raw = false;
    return JsonRawRefusal::none;
}

void JsonTreeState::rawChanged(const QString& text) {
    m_rawText = text;
    JsonError error;
    std::unique_ptr<JNode> fresh = parseJsonDocument(text, {}, &error);
    if (!fresh) {
        m_rawError = error;
        changed();
        return;
    }
    // Needs the old tree, so it runs before m_root moves to the new one.
    transferSecrets(*m_root, *fresh);
    m_rawError.reset();
    JNode* next = fresh.get();
    // Remembered so that the host's show() of this same tree leaves the typed text alone.
    m_lastParsed = next;
    m_root = next;
    m_released.reset();
    m_docAlive = Liveness();
    collectMarkers();
    // The host takes the document over; until it shows it, this state points at it.
    if (onReplaced) onReplaced(std::move(fresh));
}

JsonNodeDraft::JsonNodeDraft(const JNode* parent, const JNode* node)
    : kind(node ? node->kind : JKind::string), m_member(parent && parent->kind == JKind::object), m_editing(node != nullptr) {
    if (m_member) {
        // When editing, this set includes the node's own key; keyError() makes the exception for
        // it.
        for (const auto& c : parent->children()) m_siblingKeys.insert(c->key.value_or(QString()));
    }
    if (node) {
        key = node->key.value_or(QString());
        if (!node->isContainer()) value = node->text;
        boolValue = node->text == QLatin1String("true");
        m_ownKey = node->key;
        m_ownKind = node->kind;
        m_ownChildren = node->isContainer() ? int(node->children().size()) : 0;
    }
}

// In an object with keys a and b, editing a accepts "a" unchanged, calls "b" a duplicate and ""
// missing. The empty test comes first, so a member whose key was already empty must be given one.
QString JsonNodeDraft::keyError() const {
    if (!isMember()) return {};
    if (key.isEmpty()) return QStringLiteral("sys_json_key_required");
    if (m_editing && m_ownKey == key) return {};
    return m_siblingKeys.contains(key) ? QStringLiteral("sys_json_key_dup") : QString();
}

// Follows JSON's number form: "-0.5" and "1e3" pass, while "01", "1.", ".5" and "+1" do not.
// Spaces around the number are ignored, as answer() trims them too.
QString JsonNodeDraft::valueError() const {
    if (kind != JKind::number) return {};
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("-?(0|[1-9]\\d*)(\\.\\d+)?([eE][+-]?\\d+)?")));
    return re.match(value.trimmed()).hasMatch() ? QString() : QStringLiteral("sys_json_number_bad");
}

bool JsonNodeDraft::canConfirm() const {
    return keyError().isEmpty() && valueError().isEmpty() && !(kind == JKind::number && value.trimmed().isEmpty());
}

// Turning an object of three members into a string gives 3, and so does turning it into an array,
// since applyEdit() resets the node on any change of kind.
int JsonNodeDraft::childrenLost() const { return m_editing && kind != m_ownKind ? m_ownChildren : 0; }

std::unique_ptr<JNode> JsonNodeDraft::answer() const {
    switch (kind) {
    case JKind::nul: return std::make_unique<JNode>(JKind::nul);
    case JKind::boolean: return std::make_unique<JNode>(JKind::boolean, boolValue ? "true" : "false");
    // Stays text and is not converted, so "1.10" keeps its last digit.
    case JKind::number: return std::make_unique<JNode>(JKind::number, value.trimmed());
    case JKind::string: return std::make_unique<JNode>(JKind::string, value);
    case JKind::object:
    case JKind::array: break;
    }
    // Comes back without children; applyEdit() keeps the existing ones when the kind has not
    // changed.
    return std::make_unique<JNode>(kind);
}

// Judges single characters only, so a half-typed "1e-" gets through; valueError() judges the
// whole.
bool JsonNodeDraft::numberChar(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('e') || c == QLatin1Char('E') ||
           c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

}  // namespace zk
