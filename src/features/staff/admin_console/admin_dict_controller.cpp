/*
 * Loads the list of dictionaries and runs the editing session of one: read it, change it in
 * memory, then save it or file it for approval. Edits and moves go through touch, which marks the
 * state dirty. A save first compares the flags with the loaded tree: a difference goes to the
 * approval flow, anything else is posted directly or through step-up. Coroutines that use the
 * controller after a wait check a QPointer first, and a counter raised by each load lets an answer
 * meant for an older tree be dropped.
 */
#include "features/staff/admin_console/admin_dict_controller.h"

#include "core/net/not_known.h"
#include "core/translator.h"
#include "repositories/staff/admin/admin_repository.h"

#include <QPointer>

#include <memory>

namespace zk {

namespace admin_dict_controller_detail {

const QString kConflict = QStringLiteral("dict.conflict");
const QString kNeedFlow = QStringLiteral("dict.flags_need_flow");
const QString kStepUp = QStringLiteral("dict.stepup_required");
const QString kInUse = QStringLiteral("dict.flags_in_use");

// The version a save answered; the one saved on when the answer names none.
QString versionOf(const std::optional<Json>& value, const QString& base) {
    // A reply without a version, or with a null one, still counts as saved; the caller then keeps
    // the base it sent.
    if (!value || !value->is_object() || !value->contains("version") || value->at("version").is_null()) return base;
    return jsonText(value->at("version"));
}

// Taken after a load and after a save, so a top-level node added since then is missing from the
// result, which is how canFormat tells it is unsaved.
QList<qint64> topIds(const QList<AdminDictNode>& roots) {
    QList<qint64> out;
    for (const AdminDictNode& n : roots) out.append(n.id);
    return out;
}

}  // namespace admin_dict_controller_detail

AdminDictController::AdminDictController(AdminRepository* repository, std::function<QCoro::Task<bool>(AdminDictSummary)> openEditor,
                                         QObject* parent)
    : BaseController(parent), m_repository(repository), m_openEditor(std::move(openEditor)) {}

void AdminDictController::onInit() {
    BaseController::onInit();
    retranslate();
    reload();
}

void AdminDictController::retranslate() { updateTitle(zk::tr(QStringLiteral("admin_dict"))); }

QCoro::Task<> AdminDictController::load() {
    if (!m_repository) co_return;
    // When two loads overlap, the older one finds a higher number after its wait and leaves
    // everything alone, including the loading mark, which now belongs to the newer load.
    const quint64 gen = ++m_gen;
    loading().set(true);
    m_state.update([](AdminDictListState& s) { s.failed = false; });
    QPointer<AdminDictController> self = this;
    const Result result = co_await m_repository->dictList();
    if (!self || isClosed() || gen != m_gen) co_return;
    loading().set(false);
    const std::optional<Json>& value = result.value();
    // A successful reply that is not an array falls through to the failure branch below, with the
    // reply itself stored as the failure.
    if (result.isSuccess() && value && value->is_array()) {
        QList<AdminDictSummary> items;
        for (const Json& m : *value) {
            if (m.is_object()) items.append(AdminDictSummary::fromMap(m));
        }
        m_state.update([&items](AdminDictListState& s) {
            s.items = std::move(items);
            s.failed = false;
            s.failure.reset();
        });
        co_return;
    }
    // The rows of an earlier load stay.
    m_state.update([&result](AdminDictListState& s) {
        s.failed = true;
        s.failure = result;
    });
}

void AdminDictController::open(const AdminDictSummary& summary) {
    if (!m_openEditor) return;
    // The task is passed as a parameter so that the coroutine's frame owns it until it ends; the
    // bool it yields is dropped.
    launch([](QCoro::Task<bool> pushed) -> QCoro::Task<> { co_await std::move(pushed); }(m_openEditor(summary)));
}

AdminDictEditController::AdminDictEditController(AdminDictEditDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

void AdminDictEditController::onInit() {
    BaseController::onInit();
    reload();
}

// Compares the items as they came from the server with the edited tree. save relies on this to
// choose its route, so a flag edit that is undone by hand no longer counts as a change.
QList<DictFlagChange> AdminDictEditController::flagChanges() const {
    const AdminDictEditState& s = m_state.get();
    return adminDictFlagChanges(s.doc.rule, s.doc.loadedItems, s.doc.roots);
}

QString AdminDictEditController::label(qint64 id) const {
    return adminDictLabel(m_state.get().doc.names, id, m_deps.presentLang ? m_deps.presentLang() : QString());
}

Json AdminDictEditController::saveBody() const {
    const AdminDictDoc& doc = m_state.get().doc;
    return adminDictSaveBody(m_deps.dict, doc.base, doc.nextid, doc.roots, doc.names);
}

// Carries the same tree, names and base version as a save, so the request describes the whole
// edited dictionary and not just the changed flags.
Json AdminDictEditController::flagsRequest() const {
    const AdminDictDoc& doc = m_state.get().doc;
    return Json{{"dict", toStd(m_deps.dict)},
                {"base", toStd(doc.base)},
                {"data", adminDictData(doc.nextid, doc.roots)},
                {"names", doc.names}};
}

// The way for user edits to enter the state: changing the document without it would leave dirty
// unset, and leave would then close without asking.
void AdminDictEditController::touch(const std::function<void(AdminDictEditState&)>& change) {
    m_state.update([&change](AdminDictEditState& s) {
        change(s);
        s.dirty = true;
    });
}

void AdminDictEditController::say(const QString& key, MessageType type) const {
    if (m_deps.toast) m_deps.toast(zk::tr(key), type);
}

QCoro::Task<> AdminDictEditController::load() {
    if (!m_deps.repository) co_return;
    const quint64 gen = ++m_gen;
    // The old document stays in the state while loading; the loading and failed marks are what
    // keep edit and save away from it.
    m_state.update([](AdminDictEditState& s) {
        s.loading = true;
        s.failed = false;
    });
    QPointer<AdminDictEditController> self = this;
    const Result result = co_await m_deps.repository->dictDetail(m_deps.dict);
    if (!self || isClosed() || gen != m_gen) co_return;
    std::optional<AdminDictDoc> doc;
    if (result.isSuccess() && result.value()) doc = AdminDictDoc::fromDetail(*result.value());
    if (!doc) {
        // A tree this client cannot read whole is never shown, so it can never be saved back short.
        const Result failure = result.isFailure() ? result : Result::fromError(zk::tr(QStringLiteral("dict_load_unreadable")));
        m_state.update([&failure](AdminDictEditState& s) {
            s.loading = false;
            s.failed = true;
            s.failure = failure;
        });
        co_return;
    }
    // Everything derived from the tree is replaced in one update, so no observer sees new nodes
    // beside old ids. The saving mark is left alone because this load can run inside save, which
    // clears it itself.
    m_state.update([&doc](AdminDictEditState& s) {
        s.doc = std::move(*doc);
        s.loadedIds = adminDictIds(s.doc.roots);
        s.savedTopIds = admin_dict_controller_detail::topIds(s.doc.roots);
        s.inUse = false;
        s.inUseIds.reset();
        s.flagsUnknown = false;
        s.dirty = false;
        s.loading = false;
        s.failed = false;
        s.failure.reset();
    });
}

// Opens the node sheet and writes its answer into the tree. With a path it changes that node;
// without one it appends a new node under parent, or at the top. The sheet works on copied values,
// so nothing changes in the document until it is confirmed.
QCoro::Task<> AdminDictEditController::edit(std::optional<QList<int>> path, std::optional<QList<int>> parent) {
    // Remembered without raising it: if a load starts while the sheet is open, the numbers differ
    // afterwards and the answer is dropped, since its path and id belong to the earlier tree.
    const quint64 gen = m_gen;
    const AdminDictEditState& s = m_state.get();
    if (s.loading || s.failed || s.saving || !m_deps.editNode) co_return;
    const bool isNew = !path.has_value();
    QList<AdminDictNode> roots = s.doc.roots;
    // A new node takes the counter's value, but the counter moves only when the node is appended,
    // so a dismissed sheet uses up no id.
    qint64 id = s.doc.nextid;
    int depth = 0;
    QStringList flags;
    bool on = true;
    if (!isNew) {
        const AdminDictNode* node = adminDictNodeAt(roots, *path);
        if (!node) co_return;
        id = node->id;
        // Depth counts from 0 and layers from 1: path {2, 0} has two steps, so its depth is 1 and
        // its layer 2.
        depth = static_cast<int>(path->size()) - 1;
        flags = node->flags;
        on = node->enabled;
    } else if (parent) {
        if (!adminDictNodeAt(roots, *parent)) co_return;
        depth = static_cast<int>(parent->size());
        // A child of the top-level node {2} would have depth 1; with a maxdepth of 1 that gives 2
        // > 1 and the sheet does not open.
        if (depth + 1 > s.doc.maxdepth) co_return;
    }
    const int layer = depth + 1;
    AdminDictSheetInput input;
    input.title = zk::tr(isNew ? QStringLiteral("dict_add") : QStringLiteral("dict_edit"));
    input.langs = s.doc.langs;
    input.names = adminDictNamesOf(s.doc.names, s.doc.langs, id);
    input.on = on;
    // The sheet gets a flag section only where the rule lets this layer be edited; elsewhere the
    // node's flags pass through untouched.
    if (s.doc.rule && s.doc.rule->editsLayer(layer)) {
        AdminDictFlagEdit fe;
        fe.rule = *s.doc.rule;
        fe.layer = layer;
        fe.values = DictFlagValues::parse(flags, fe.rule, layer);
        fe.typeFree = adminDictTypeFree(layer, id, s.loadedIds);
        fe.takenTypes = adminDictTakenTypes(fe.rule, roots, layer, id);
        input.flagEdit = std::move(fe);
    }
    // Copied before the wait, because the state may change while the sheet is open.
    const std::optional<DictFlagRule> rule = s.doc.rule;
    const bool flagEdit = input.flagEdit.has_value();
    QPointer<AdminDictEditController> self = this;
    const std::optional<AdminDictEdited> edited = co_await m_deps.editNode(std::move(input));
    if (!self || isClosed() || !edited || gen != m_gen) co_return;
    touch([&](AdminDictEditState& st) {
        adminDictSetNames(st.doc.names, st.doc.langs, id, edited->names);
        std::optional<QStringList> newFlags;
        // The sheet's values are applied on top of the flags read before it opened. When this
        // stays empty, an existing node keeps its flags and a new one starts with none.
        if (flagEdit && edited->values && rule) newFlags = dictFlagsApply(flags, *edited->values, *rule, layer);
        if (isNew) {
            AdminDictNode n;
            n.id = id;
            n.flags = newFlags.value_or(QStringList());
            n.enabled = edited->on;
            QList<AdminDictNode>* target = &st.doc.roots;
            if (parent) {
                // The parent is looked up again in the live document, since the pointer checked
                // earlier led into the local copy.
                AdminDictNode* p = adminDictNodeAt(st.doc.roots, *parent);
                if (!p) return;
                target = &p->children;
            }
            target->append(std::move(n));
            st.doc.nextid = id + 1;
        } else if (AdminDictNode* n = adminDictNodeAt(st.doc.roots, *path)) {
            n->enabled = edited->on;
            if (newFlags) n->flags = *newFlags;
        }
    });
}

void AdminDictEditController::move(const QList<int>& path, int step) {
    // The move is tried on a copy, so one that is refused at the edge of the list neither notifies
    // the view nor marks the document dirty.
    QList<AdminDictNode> roots = m_state.get().doc.roots;
    if (m_state.get().saving || !adminDictMove(roots, path, step)) return;
    touch([&roots](AdminDictEditState& s) { s.doc.roots = std::move(roots); });
}

// Takes one of three routes: the approval flow when flags changed, a verified write when the
// dictionary asks for step-up, or a plain save. The last two meet again in version, key and
// notKnown, which decide what happens to the edits.
QCoro::Task<> AdminDictEditController::save() {
    namespace d = admin_dict_controller_detail;
    const AdminDictEditState& s = m_state.get();
    if (s.saving || s.loading || s.failed || !m_deps.repository) co_return;
    // Set before the first wait so that a second save, an edit or a move is turned away while this
    // one runs; each path that goes on with a living, open controller has to clear it.
    m_state.update([](AdminDictEditState& st) { st.saving = true; });
    QPointer<AdminDictEditController> self = this;
    if (!flagChanges().isEmpty()) {
        co_await startFlagsFlow();
        if (self) m_state.update([](AdminDictEditState& st) { st.saving = false; });
        co_return;
    }
    // Kept as sent, since it is the version to fall back on when the reply names none.
    const QString base = s.doc.base;
    const Json body = saveBody();
    std::optional<QString> version;
    QString key;
    bool notKnown = false;
    if (s.doc.stepup && m_deps.stepUp) {
        const WriteOutcome<Json> outcome = co_await m_deps.stepUp(QStringLiteral("/admin/dict/save_stepup"), body);
        if (!self || isClosed()) co_return;
        switch (outcome.end()) {
            case WriteEnd::done:
                version = d::versionOf(outcome.value(), base);
                break;
            case WriteEnd::refused:
                key = outcome.failure().key();
                break;
            case WriteEnd::unknown:
                notKnown = true;
                break;
            // Nothing was written and there is nothing to report: version, key and notKnown stay
            // unset, and the edits remain for another try.
            case WriteEnd::left:
                break;
        }
    } else {
        // Taken out of the same body the step-up route posts, so both routes send the same
        // content.
        const Json data = body.at("data"), names = body.at("names");
        const Result result = co_await m_deps.repository->dictSave(m_deps.dict, data, names, base);
        if (!self || isClosed()) co_return;
        if (result.isSuccess()) {
            version = d::versionOf(result.value(), base);
        } else if (result.key() == d::kStepUp) {
            // The admin saves again, now with verification.
            m_state.update([](AdminDictEditState& st) {
                st.saving = false;
                st.doc.stepup = true;
            });
            co_return;
        } else {
            key = result.key();
            notKnown = key == kNotKnownKey;
        }
    }
    // The server can ask for the flow even though the comparison here found no flag change.
    // Without a rule there is no flag editing to file, so the key is handled as an ordinary
    // failure.
    if (!version && key == d::kNeedFlow && m_state.get().doc.rule) {
        co_await startFlagsFlow();
        if (self) m_state.update([](AdminDictEditState& st) { st.saving = false; });
        co_return;
    }
    m_state.update([](AdminDictEditState& st) { st.saving = false; });
    if (version) {
        m_state.update([&version](AdminDictEditState& st) {
            // The next save has to build on the version just written; keeping the old base would
            // present this save's own result as someone else's change.
            st.doc.base = *version;
            st.savedTopIds = d::topIds(st.doc.roots);
            st.dirty = false;
        });
        if (m_deps.reloadDict) m_deps.reloadDict(m_deps.dict);
        say(QStringLiteral("saved"), MessageType::success);
        co_return;
    }
    if (notKnown) {
        // No answer: it may have been saved. The dictionary read back shows
        // whether, and the next save carries its version.
        co_await load();
        if (self && !isClosed() && m_deps.reloadDict) m_deps.reloadDict(m_deps.dict);
        co_return;
    }
    if (key == d::kConflict && m_deps.confirmConflict) {
        const bool reload = co_await m_deps.confirmConflict();
        // Answering no keeps both the edits and the old base; answering yes replaces them with the
        // server's tree.
        if (!self || isClosed() || !reload) co_return;
        co_await load();
    }
    // Any other failure keeps the edits; the transport has told the admin.
}

// Files the whole edited tree as an approval request: find the flow, open its form, and let the
// form call submit, perhaps more than once. What the server answered comes back through a shared
// record, because the form itself reports only whether it was submitted.
QCoro::Task<> AdminDictEditController::startFlagsFlow() {
    namespace d = admin_dict_controller_detail;
    if (!m_deps.startable || !m_deps.openForm || !m_deps.startFlow) co_return;
    // An earlier request may already be waiting, so none is sent until a successful load clears
    // this mark.
    if (m_state.get().flagsUnknown) {
        say(QStringLiteral("flow_request_unknown"), MessageType::warn);
        co_return;
    }
    QPointer<AdminDictEditController> self = this;
    const std::optional<QList<FlowStartItem>> items = co_await m_deps.startable();
    if (!self || isClosed()) co_return;
    // A failed lookup is told apart from a list without the flow: the first leaves the question
    // open, the second means there is nothing to start.
    if (!items) {
        say(QStringLiteral("dict_flags_start_unknown"), MessageType::warn);
        co_return;
    }
    std::optional<FlowStartItem> item;
    for (const FlowStartItem& i : *items) {
        if (i.biztype == kFlagsBiz) {
            item = i;
            break;
        }
    }
    if (!item || (m_deps.hasForm && !m_deps.hasForm(*item))) {
        say(QStringLiteral("dict_flags_no_flow"), MessageType::warn);
        co_return;
    }
    // A refusal because the flags are in use, with the ids it names (none: all
    // changed); or a request sent without an answer, which closes the form too:
    // it may have been filed.
    struct Heard {
        WriteEnd last = WriteEnd::left;
        std::optional<std::optional<QSet<qint64>>> inUse;
    };
    // Shared between this coroutine and submit, which the form holds as its own copy; a reference
    // to a local could outlive this frame.
    auto heard = std::make_shared<Heard>();
    const auto start = m_deps.startFlow;
    const FlowStartItem started = *item;
    // Returns true to let the form close and false to keep it open for another try. It captures
    // the start function by value and not the controller.
    const std::function<QCoro::Task<bool>(Json)> submit = [start, started, heard](Json data) -> QCoro::Task<bool> {
        const WriteOutcome<QString> outcome = co_await start(started, std::move(data));
        heard->last = outcome.end();
        switch (outcome.end()) {
            case WriteEnd::done:
            case WriteEnd::unknown:
                co_return true;
            case WriteEnd::refused:
                if (outcome.failure().key() == d::kInUse)
                    heard->inUse = dictFlagsInUseIds(outcome.failure().value().value_or(Json()));
                break;
            case WriteEnd::left:
                break;
        }
        co_return false;
    };
    const Json initial = flagsRequest();
    const bool filed = co_await m_deps.openForm(initial, *item, submit);
    if (!self || isClosed()) co_return;
    // Checked before filed, because submit answers true for an unknown end as well and the request
    // would otherwise be announced as started.
    if (heard->last == WriteEnd::unknown) {
        // Nothing here shows whether it waits for approval now: said, and no
        // second request until the dictionary is loaded again.
        m_state.update([](AdminDictEditState& st) { st.flagsUnknown = true; });
        say(QStringLiteral("flow_request_unknown"), MessageType::warn);
        co_return;
    }
    // The outer optional says that such a refusal came, the inner one whether it named ids. It is
    // recorded even when the form was then closed without filing, so the view can mark the nodes.
    if (heard->inUse) {
        const std::optional<QSet<qint64>> ids = *heard->inUse;
        m_state.update([&ids](AdminDictEditState& st) {
            st.inUse = true;
            st.inUseIds = ids;
        });
    }
    if (!filed) co_return;
    say(QStringLiteral("dict_flags_started"), MessageType::success);
    // The change now waits for approval: the server's tree replaces the edits.
    co_await load();
}

bool AdminDictEditController::canFormat(const AdminDictRow& row) const {
    // An id that is not in the saved set belongs to a node the server does not know yet.
    return m_deps.openQrKind && m_deps.dict == kQrKindDict && row.depth == 0 && m_state.get().savedTopIds.contains(row.id);
}

QCoro::Task<> AdminDictEditController::qrFormat(qint64 id) {
    if (!m_deps.openQrKind) co_return;
    const QString name = label(id);
    co_await m_deps.openQrKind(id, name);
}

// Closes at once when nothing is dirty; otherwise a no to the question keeps the page and its
// edits.
QCoro::Task<> AdminDictEditController::leave() {
    QPointer<AdminDictEditController> self = this;
    if (m_state.get().dirty && m_deps.confirmDiscard) {
        const bool drop = co_await m_deps.confirmDiscard();
        if (!self || isClosed() || !drop) co_return;
    }
    if (m_deps.close) m_deps.close();
}

}  // namespace zk
