// "/admin/dict": the server dictionaries staff may edit, and the editor of one.
// The editor keeps the tree as loaded and as edited: rows, names per language,
// reorder and disable; a save carries the loaded version ("dict.conflict" asks
// whether to load the server's), goes through step-up verification once the
// server asks for it, and makes the app's own copy of the dictionary reload.
// Flag changes are never saved directly: they are filed as a "dict_flags"
// request. Leaving with unsaved edits asks first.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/snackbar_util.h"
#include "core/write_outcome.h"
#include "features/staff/admin_console/admin_dict_tree.h"
#include "models/flow/common/flow_zone.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class AdminRepository;

struct AdminDictListState {
    QList<AdminDictSummary> items;
    bool failed = false;
    std::optional<Result> failure;
};

class AdminDictController : public BaseController {
    Q_OBJECT
public:
    AdminDictController(AdminRepository* repository, std::function<QCoro::Task<bool>(AdminDictSummary)> openEditor,
                        QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    const Rx<AdminDictListState>& state() const { return m_state; }
    QCoro::Task<> load();
    void reload() { launch(load()); }
    // Pushes the editor of one dictionary.
    void open(const AdminDictSummary& summary);

private:
    AdminRepository* m_repository;
    std::function<QCoro::Task<bool>(AdminDictSummary)> m_openEditor;
    Rx<AdminDictListState> m_state;
    quint64 m_gen = 0;
};

// The flags a node sheet edits, when the rule allows any on the node's layer.
struct AdminDictFlagEdit {
    DictFlagRule rule;
    int layer = 1;
    DictFlagValues values;
    bool typeFree = false;
    QSet<qint64> takenTypes;
};

struct AdminDictSheetInput {
    QString title;
    QStringList langs;
    QMap<QString, QString> names;
    bool on = true;
    std::optional<AdminDictFlagEdit> flagEdit;
};

struct AdminDictEdited {
    QMap<QString, QString> names;  // as typed
    bool on = true;
    std::optional<DictFlagValues> values;
};

struct AdminDictEditDeps {
    AdminRepository* repository = nullptr;
    QString dict;
    // The staff step-up (stepUpWrite): done with the reply's value.
    std::function<QCoro::Task<WriteOutcome<Json>>(QString path, Json body)> stepUp;
    // The node sheet; none when dismissed.
    std::function<QCoro::Task<std::optional<AdminDictEdited>>(AdminDictSheetInput input)> editNode;
    // The conflict question: true to load the server's dictionary.
    std::function<QCoro::Task<bool>()> confirmConflict;
    // The question before unsaved edits are dropped: true to drop them.
    std::function<QCoro::Task<bool>()> confirmDiscard;
    // The app's own copy of the dictionary reloads (not awaited).
    std::function<void(QString name)> reloadDict;
    std::function<void(const QString& text, MessageType type)> toast;
    std::function<QString()> presentLang;
    // The flow engine: the startable flows (none after a failure), whether the
    // request's form is registered, its form page (true once submitted) and the start.
    std::function<QCoro::Task<std::optional<QList<FlowStartItem>>>()> startable;
    std::function<bool(const FlowStartItem& item)> hasForm;
    std::function<QCoro::Task<bool>(Json initial, FlowStartItem item, std::function<QCoro::Task<bool>(Json)> submit)>
        openForm;
    // Done with the started instance's id.
    std::function<QCoro::Task<WriteOutcome<QString>>(FlowStartItem item, Json data)> startFlow;
    // "balance_qr_kind": the QR kind page of a saved top-level node (its id and label); the answer is not used.
    std::function<QCoro::Task<std::optional<bool>>(qint64 id, QString name)> openQrKind;
    // The page goes.
    std::function<void()> close;
};

struct AdminDictEditState {
    bool loading = true;
    bool failed = false;
    std::optional<Result> failure;
    bool saving = false;
    bool dirty = false;
    AdminDictDoc doc;
    QList<qint64> loadedIds;
    QList<qint64> savedTopIds;
    bool inUse = false;
    std::optional<QSet<qint64>> inUseIds;  // none: every changed node
    // A flag change was sent for approval without an answer: it may have been
    // filed, and the tree does not show it. None other is filed until the
    // dictionary is loaded again.
    bool flagsUnknown = false;
};

class AdminDictEditController : public BaseController {
    Q_OBJECT
public:
    static inline const QString kFlagsBiz = QStringLiteral("dict_flags");
    static inline const QString kQrKindDict = QStringLiteral("balance_qr_kind");

    explicit AdminDictEditController(AdminDictEditDeps deps, QObject* parent = nullptr);

    void onInit() override;

    const Rx<AdminDictEditState>& state() const { return m_state; }
    const QString& dict() const { return m_deps.dict; }
    QList<AdminDictRow> rows() const { return adminDictRows(m_state.get().doc.roots); }
    QList<DictFlagChange> flagChanges() const;
    QString label(qint64 id) const;
    // The row's menu: whether it may take a child.
    bool canAddChild(const AdminDictRow& row) const { return row.depth + 1 < m_state.get().doc.maxdepth; }
    // The row's menu: the QR kind page, for a top-level node of "balance_qr_kind" once it is saved.
    bool canFormat(const AdminDictRow& row) const;
    // The save body as it would be posted now.
    Json saveBody() const;
    // The request's initial data: {"dict", "base", "data", "names"}.
    Json flagsRequest() const;

    QCoro::Task<> load();
    // An existing node (its row's path), or a new one appended under parent (none: at the top).
    QCoro::Task<> edit(std::optional<QList<int>> path, std::optional<QList<int>> parent = std::nullopt);
    void move(const QList<int>& path, int step);
    QCoro::Task<> save();
    QCoro::Task<> startFlagsFlow();
    // Back: asks before unsaved edits go.
    QCoro::Task<> leave();

    // The view's intents.
    void reload() { launch(load()); }
    void editRow(const QList<int>& path) { launch(edit(path)); }
    void addTop() { launch(edit(std::nullopt)); }
    void addChild(const QList<int>& parent) { launch(edit(std::nullopt, parent)); }
    void saveNow() { launch(save()); }
    void leaveNow() { launch(leave()); }
    void formatRow(qint64 id) { launch(qrFormat(id)); }
    QCoro::Task<> qrFormat(qint64 id);

private:
    void touch(const std::function<void(AdminDictEditState&)>& change);
    void say(const QString& key, MessageType type) const;

    AdminDictEditDeps m_deps;
    Rx<AdminDictEditState> m_state;
    quint64 m_gen = 0;
};

}  // namespace zk
