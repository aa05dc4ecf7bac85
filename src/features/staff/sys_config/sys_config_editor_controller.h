// The configuration editor of one item: its value section (ConfigValuePart),
// the writes (save and rollback through the staff step-up, their refusals and
// the conflict of an outdated version) and the history. Every continuation
// stops when the controller has gone.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "features/staff/sys_config/config_value_part.h"
#include "models/staff/admin/sys_config_records.h"
#include "services/account/step_up/staff_step_up.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zk {

// The history sheet's state: its entries once loaded, or the failure.
class ConfigHistorySheetState : public QObject {
    Q_OBJECT
public:
    using Loader = std::function<QCoro::Task<std::pair<std::optional<QList<ConfigHistory>>, Result>>()>;
    ConfigHistorySheetState(Loader loader, bool readOnly) : m_loader(std::move(loader)), m_readOnly(readOnly) {}

    bool readOnly() const { return m_readOnly; }
    // Bumped when the entries or the failure change.
    const Rx<quint64>& revision() const { return m_revision; }
    const std::optional<QList<ConfigHistory>>& entries() const { return m_entries; }
    bool failed() const { return m_failed; }
    const Result& failure() const { return m_failure; }
    void reload();
    QCoro::Task<> load();

private:
    Loader m_loader;
    bool m_readOnly;
    std::optional<QList<ConfigHistory>> m_entries;
    bool m_failed = false;
    Result m_failure;
    Rx<quint64> m_revision{0};
};

struct SysConfigEditorDeps {
    std::function<QCoro::Task<Result>(QString name)> detail;
    std::function<QCoro::Task<Result>(QString name)> history;
    StaffStepUpWrite stepUp;
    // The changes sheet; true: confirmed.
    std::function<QCoro::Task<bool>(QList<JsonChange> changes)> confirmChanges;
    // The rollback question; pendingEdits: the page holds edits a rollback replaces.
    std::function<QCoro::Task<bool>(ConfigHistory entry, bool pendingEdits)> confirmRollback;
    // The discard question on leaving with changes.
    std::function<QCoro::Task<bool>()> confirmDiscard;
    std::function<void(QString text)> toast;
    // The wheels beside a date and a time item: the title, where the wheel
    // starts and (for a day) its first and last day; none when nothing was picked.
    std::function<QCoro::Task<std::optional<QDate>>(QString title, QDate initial, QDate first, QDate last)> pickDay;
    std::function<QCoro::Task<std::optional<QTime>>(QString title, QTime initial)> pickTime;
    // The history sheet over its state; the entry chosen for rollback, or none.
    std::function<QCoro::Task<std::optional<ConfigHistory>>(std::shared_ptr<ConfigHistorySheetState> sheet)> historySheet;
};

// The writes of the page.
struct ConfigWrites {
    bool busy = false;
    QString writeError;
    QString suspectText;
    // A save was refused because the item changed meanwhile.
    bool conflict = false;
    // At least one write succeeded while the page was open.
    bool saved = false;
};

class SysConfigEditorController : public BaseController {
    Q_OBJECT
public:
    SysConfigEditorController(QString name, SysConfigEditorDeps deps, QObject* parent = nullptr);

    void onInit() override;

    const QString& name() const { return m_name; }
    ConfigValuePart& value() { return m_value; }
    const ConfigValuePart& value() const { return m_value; }
    const ConfigWrites& writes() const { return m_writes; }
    bool loading() const { return m_loading; }
    const std::optional<Result>& loadFailure() const { return m_loadFailure; }
    // Bumped on every change the page shows.
    const Rx<quint64>& revision() const { return m_revision; }
    void touched() { m_revision.set(m_revision.get() + 1); }

    bool suspect() const;
    // rawBlocked: the tree editor is in raw mode with text that does not parse.
    bool canSave(bool rawBlocked) const;

    QCoro::Task<> load();
    QCoro::Task<bool> save();
    // The two ways out of a conflict: the server's current detail in place of
    // the edits, or as the baseline under them (the next save sends the edits
    // on the current version).
    QCoro::Task<bool> loadCurrent();
    QCoro::Task<bool> keepEditsOnCurrent();
    // Asks, then restores the entry.
    QCoro::Task<bool> rollback(ConfigHistory entry);
    // Whether the page may close (asks when there are changes).
    QCoro::Task<bool> mayLeave();
    // The history sheet's load: the entries, or none with the failure.
    QCoro::Task<std::pair<std::optional<QList<ConfigHistory>>, Result>> loadHistory();
    // The history sheet, then the rollback of the chosen entry.
    QCoro::Task<> history();
    // The wheel of a date or time item, started from its text; a pick is
    // written in the item's own form (today: where a date wheel starts without one).
    QCoro::Task<> pickDay(QDate today);
    QCoro::Task<> pickTime();
    bool canPick() const;

    // The page's intents.
    void requestSave();
    void requestLoadCurrent();
    void requestKeepEdits();
    void requestHistory() { launch(history()); }
    void requestRetry() { launch(load()); }
    void requestPick();
    // Leaves once mayLeave agrees: onDone gets whether something was written.
    void leave();
    std::function<void(bool saved)> onDone;

private:
    void onWriteFail(const Result& result);
    QCoro::Task<bool> write(QString path, Json body);
    QCoro::Task<bool> reread(bool keepEdits);
    // A write went out and no answer came back: the item as the server holds
    // it now says whether it was made (true when it was).
    QCoro::Task<bool> lookUpUnanswered(QString sentVersion);

    QString m_name;
    SysConfigEditorDeps m_deps;
    ConfigValuePart m_value;
    ConfigWrites m_writes;
    bool m_loading = true;
    std::optional<Result> m_loadFailure;
    Rx<quint64> m_revision{0};
};

}  // namespace zk
