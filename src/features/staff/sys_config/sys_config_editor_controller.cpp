/*
 * Runs the editing of one configuration item: it loads the detail into m_value, sends saves and
 * rollbacks, and settles what a refused or unanswered write means for the edits. save() and
 * rollback() ask for confirmation and then share write(), which holds m_writes.busy until the
 * outcome is settled. Each write carries the version of the detail in m_value, so that detail has
 * to follow the server after every success or conflict. touched() tells the page to redraw once
 * state has changed. Members are read after an await only once the QPointer guard has been
 * checked.
 */
#include "features/staff/sys_config/sys_config_editor_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/uncaught_error.h"

#include <QPointer>

#include <memory>

namespace zk {

void ConfigHistorySheetState::reload() { runDetached(load(), QStringLiteral("sys_config.history")); }

QCoro::Task<> ConfigHistorySheetState::load() {
    QPointer<ConfigHistorySheetState> guard = this;
    // A retry clears the failure and bumps the revision before the call, so the sheet stops
    // showing the old failure while it waits. On a first load nothing has failed and this step is
    // skipped.
    if (m_failed) {
        m_failed = false;
        m_revision.set(m_revision.get() + 1);
    }
    auto call = m_loader();
    const auto [entries, result] = co_await call;
    if (!guard) co_return;
    if (entries) {
        // Entries of an earlier load stay in place when a later one fails; only m_failed tells the
        // two apart.
        m_entries = entries;
    } else {
        m_failed = true;
        m_failure = result;
    }
    m_revision.set(m_revision.get() + 1);
}

SysConfigEditorController::SysConfigEditorController(QString name, SysConfigEditorDeps deps, QObject* parent)
    : BaseController(parent), m_name(std::move(name)), m_deps(std::move(deps)) {}

void SysConfigEditorController::onInit() {
    BaseController::onInit();
    updateTitle(m_name);
    launch(load());
}

// Either source is enough: the flag on the loaded detail, or the text left by a write refused as
// suspect.
bool SysConfigEditorController::suspect() const {
    return (m_value.detail() && m_value.detail()->suspect) || !m_writes.suspectText.isEmpty();
}

bool SysConfigEditorController::canSave(bool rawBlocked) const {
    return m_value.detail() && !m_value.readOnly() && !m_writes.busy && !m_value.changes().isEmpty() &&
           m_value.scalarError().isEmpty() && !rawBlocked;
}

QCoro::Task<> SysConfigEditorController::load() {
    QPointer<SysConfigEditorController> guard = this;
    auto call = m_deps.detail(m_name);
    const Result result = co_await call;
    if (!guard || isClosed()) co_return;
    m_loading = false;
    // A failed call leaves m_value untouched, so a detail loaded earlier stays on the page along
    // with its edits.
    m_loadFailure = result.isFailure() ? std::optional(result) : std::nullopt;
    if (!result.isFailure() && result.value() && result.value()->is_object()) {
        if (const auto detail = SysConfigDetail::fromMap(*result.value())) {
            m_value.apply(*detail);
            m_writes.suspectText.clear();
        }
    }
    touched();
}

// A suspect refusal sets neither writeError nor conflict, but turns suspect() on. Its text
// outlives the next attempt, as write() clears it only on success. Any other refusal becomes
// writeError, and only the stale key also raises conflict.
void SysConfigEditorController::onWriteFail(const Result& result) {
    if (isClosed()) return;
    if (result.key() == QLatin1String("sysadmin.config_suspect")) {
        m_writes.suspectText = result.message().isEmpty() ? QStringLiteral("sys_config_suspect_desc") : result.message();
    } else {
        m_writes.writeError = result.message().isEmpty() ? QStringLiteral("msg_save_failed") : result.message();
        m_writes.conflict = result.key() == QLatin1String("sysadmin.config_stale");
    }
    touched();
}

// Returns true only when the server is known to have written. Busy is set before the first await,
// so canSave() is false for the whole exchange. Every path that goes on with a living controller
// has to clear it again: the unknown case leaves that to lookUpUnanswered(), the others do it
// here.
QCoro::Task<bool> SysConfigEditorController::write(QString path, Json body) {
    QPointer<SysConfigEditorController> guard = this;
    m_writes.busy = true;
    m_writes.writeError.clear();
    m_writes.conflict = false;
    touched();
    // Taken before the await, because the lookup must compare with the version that was current
    // when the write went out.
    const QString sentVersion = m_value.detail() ? m_value.detail()->version : QString();
    auto sent = m_deps.stepUp(std::move(path), std::move(body));
    const WriteOutcome<Json> outcome = co_await sent;
    if (!guard || isClosed()) co_return false;
    switch (outcome.end()) {
        case WriteEnd::done:
            break;
        case WriteEnd::unknown: {
            // A write that went out without an answer is no refusal: it is looked up.
            auto looking = lookUpUnanswered(sentVersion);
            co_return co_await looking;
        }
        case WriteEnd::refused:
            onWriteFail(outcome.failure());
            [[fallthrough]];
        // This end sets no message of its own; the page is just unlocked with the edits as they
        // were. A refusal falls through to here after onWriteFail() has stored its text.
        case WriteEnd::left:
            m_writes.busy = false;
            touched();
            co_return false;
    }
    const Json& reply = outcome.value();
    // The server wrote: the page says so even when the reply is not this item's detail.
    m_writes.saved = true;
    m_writes.suspectText.clear();
    if (m_deps.toast) m_deps.toast(QStringLiteral("sys_config_saved"));
    const std::optional<SysConfigDetail> detail = SysConfigDetail::fromMap(reply);
    if (!detail || detail->item.name != m_name) {
        // Without the new version the next write would be refused as outdated: read
        // it afresh, the value still taking no input until it is shown.
        touched();
        auto reread = load();
        co_await reread;
        // Still true when the controller has gone: the write itself was made.
        if (!guard || isClosed()) co_return true;
    } else {
        m_value.apply(*detail);
    }
    m_writes.busy = false;
    touched();
    co_return true;
}

// Example: the write went out on version "7". If the server still holds "7", it was not made and
// the edits stay. If it holds "8" and nothing differs after rebase(), the write counts as saved.
// If it holds "8" and something differs, the edits stay on the new baseline and the page says the
// item changed.
QCoro::Task<bool> SysConfigEditorController::lookUpUnanswered(QString sentVersion) {
    QPointer<SysConfigEditorController> guard = this;
    auto call = m_deps.detail(m_name);
    const Result result = co_await call;
    if (!guard || isClosed()) co_return false;
    m_writes.busy = false;
    const std::optional<SysConfigDetail> fresh =
        !result.isFailure() && result.value() && result.value()->is_object() ? SysConfigDetail::fromMap(*result.value())
                                                                             : std::nullopt;
    if (!fresh) {
        m_writes.writeError = QStringLiteral("sys_config_unanswered_unread");
    } else if (fresh->version == sentVersion) {
        // Every write moves the version: this one was not made.
        m_writes.writeError = QStringLiteral("sys_config_unanswered_unsaved");
    } else {
        // Against what the server holds now, so the next write is not refused as outdated.
        m_value.rebase(*fresh);
        if (m_value.changes().isEmpty()) {
            // rebase() kept the edited state, so apply() now takes the server's detail in whole
            // and moves the generation.
            m_value.apply(*fresh);
            m_writes.saved = true;
            m_writes.suspectText.clear();
            if (m_deps.toast) m_deps.toast(QStringLiteral("sys_config_saved"));
            touched();
            co_return true;
        }
        m_writes.writeError = QStringLiteral("sys_config_unanswered_changed");
    }
    touched();
    co_return false;
}

// Tests only for a loaded, writable detail; a running write, an empty change list and failed
// checks are answered by canSave(). The detail is tested again after the question, since the body
// is built from it.
QCoro::Task<bool> SysConfigEditorController::save() {
    QPointer<SysConfigEditorController> guard = this;
    if (!m_value.detail() || m_value.readOnly()) co_return false;
    auto asked = m_deps.confirmChanges(m_value.changes());
    const bool confirmed = co_await asked;
    if (!guard || isClosed() || !confirmed || !m_value.detail()) co_return false;
    Json body = Json::object();
    body["name"] = toStd(m_name);
    body["version"] = toStd(m_value.detail()->version);
    body["value"] = toStd(m_value.value());
    auto written = write(QStringLiteral("/admin/sys/config/save"), std::move(body));
    co_return co_await written;
}

QCoro::Task<bool> SysConfigEditorController::loadCurrent() { return reread(false); }

QCoro::Task<bool> SysConfigEditorController::keepEditsOnCurrent() { return reread(true); }

QCoro::Task<bool> SysConfigEditorController::reread(bool keepEdits) {
    QPointer<SysConfigEditorController> guard = this;
    auto call = m_deps.detail(m_name);
    const Result result = co_await call;
    if (!guard || isClosed()) co_return false;
    const std::optional<SysConfigDetail> fresh =
        !result.isFailure() && result.value() && result.value()->is_object() ? SysConfigDetail::fromMap(*result.value())
                                                                             : std::nullopt;
    // When the detail can't be read, the conflict and its message stay, so both ways out can be
    // tried again.
    if (!fresh) co_return false;
    if (keepEdits) {
        m_value.rebase(*fresh);
    } else {
        m_value.apply(*fresh);
    }
    m_writes.conflict = false;
    m_writes.writeError.clear();
    touched();
    co_return true;
}

// Sends the entry's id in place of a value. On success write() takes the reply's detail in through
// apply(), which drops pending edits; that is why the question is told whether there are any.
QCoro::Task<bool> SysConfigEditorController::rollback(ConfigHistory entry) {
    QPointer<SysConfigEditorController> guard = this;
    if (!m_value.detail() || m_value.readOnly()) co_return false;
    auto asked = m_deps.confirmRollback(entry, !m_value.changes().isEmpty());
    const bool confirmed = co_await asked;
    if (!guard || isClosed() || !confirmed || !m_value.detail()) co_return false;
    Json body = Json::object();
    body["name"] = toStd(m_name);
    body["version"] = toStd(m_value.detail()->version);
    body["id"] = toStd(entry.id);
    auto written = write(QStringLiteral("/admin/sys/config/rollback"), std::move(body));
    co_return co_await written;
}

QCoro::Task<bool> SysConfigEditorController::mayLeave() {
    if (!m_value.detail() || m_value.changes().isEmpty()) co_return true;
    QPointer<SysConfigEditorController> guard = this;
    auto asked = m_deps.confirmDiscard();
    const bool discard = co_await asked;
    // A controller that went away during the question answers false, so nobody acts on it as
    // permission to close.
    co_return guard && discard;
}

QCoro::Task<std::pair<std::optional<QList<ConfigHistory>>, Result>> SysConfigEditorController::loadHistory() {
    QPointer<SysConfigEditorController> guard = this;
    auto call = m_deps.history(m_name);
    const Result result = co_await call;
    // Starts out as "no entries" with the call's result, so each early return already carries the
    // failure. A reply that is not an array also gives no entries, which the sheet state treats as
    // failed.
    std::pair<std::optional<QList<ConfigHistory>>, Result> out{std::nullopt, result};
    if (!guard || result.isFailure() || !result.value() || !result.value()->is_array()) co_return out;
    QList<ConfigHistory> entries;
    for (const Json& e : *result.value()) {
        if (e.is_object()) entries.append(ConfigHistory::fromMap(e));
    }
    out.first = std::move(entries);
    co_return out;
}

}  // namespace zk

namespace zk {

QCoro::Task<> SysConfigEditorController::history() {
    QPointer<SysConfigEditorController> guard = this;
    if (!m_deps.historySheet) co_return;
    // The sheet state is shared and may outlive this controller, so its loader holds a QPointer
    // and answers with no entries once the controller is gone. Without a detail the sheet is
    // read-only, as there is no version to roll back from.
    auto sheet = std::make_shared<ConfigHistorySheetState>(
        keepCaptures([guard]() -> QCoro::Task<std::pair<std::optional<QList<ConfigHistory>>, Result>> {
            if (!guard) co_return std::pair<std::optional<QList<ConfigHistory>>, Result>{std::nullopt, Result()};
            co_return co_await guard->loadHistory();
        }),
        !m_value.detail() || m_value.readOnly());
    auto shown = m_deps.historySheet(sheet);
    const std::optional<ConfigHistory> entry = co_await shown;
    if (!guard || isClosed() || !entry || !m_value.detail()) co_return;
    co_await rollback(*entry);
}

void SysConfigEditorController::requestSave() {
    // The guard is passed as a parameter, not captured: parameters are copied into the coroutine
    // frame, while captures would live in the temporary lambda, which is destroyed at the end of
    // this statement even if the coroutine is still suspended.
    launch([](QPointer<SysConfigEditorController> self) -> QCoro::Task<> {
        if (self) co_await self->save();
    }(this));
}

// The bool conversion asks whether the dependency was supplied at all; without a wheel the item is
// edited as text only.
bool SysConfigEditorController::canPick() const {
    if (!m_value.detail() || m_value.readOnly()) return false;
    return m_value.format() == ConfigFormat::date ? bool(m_deps.pickDay)
           : m_value.format() == ConfigFormat::time ? bool(m_deps.pickTime)
                                                     : false;
}

QCoro::Task<> SysConfigEditorController::pickDay(QDate today) {
    QPointer<SysConfigEditorController> guard = this;
    if (!canPick() || m_value.format() != ConfigFormat::date) co_return;
    const auto [first, last] = configPickDayRange(today);
    auto asked = m_deps.pickDay(zk::tr(QStringLiteral("sys_config_pick_date")), configPickStartDay(m_value.valueText, today),
                                first, last);
    const std::optional<QDate> day = co_await asked;
    // canPick() is asked again because the detail may have been replaced, and turned read-only,
    // while the wheel was open.
    if (!guard || isClosed() || !day || !canPick()) co_return;
    m_value.valueText = configDayText(*day);
    touched();
}

QCoro::Task<> SysConfigEditorController::pickTime() {
    QPointer<SysConfigEditorController> guard = this;
    if (!canPick() || m_value.format() != ConfigFormat::time) co_return;
    auto asked = m_deps.pickTime(zk::tr(QStringLiteral("sys_config_pick_time")), configPickStartTime(m_value.valueText));
    const std::optional<QTime> time = co_await asked;
    if (!guard || isClosed() || !time || !canPick()) co_return;
    m_value.valueText = configTimeText(*time);
    touched();
}

void SysConfigEditorController::requestPick() {
    // Formats other than date and time start nothing.
    if (m_value.format() == ConfigFormat::date) launch(pickDay(QDate::currentDate()));
    else if (m_value.format() == ConfigFormat::time) launch(pickTime());
}

void SysConfigEditorController::requestLoadCurrent() {
    launch([](QPointer<SysConfigEditorController> self) -> QCoro::Task<> {
        if (self) co_await self->loadCurrent();
    }(this));
}

void SysConfigEditorController::requestKeepEdits() {
    launch([](QPointer<SysConfigEditorController> self) -> QCoro::Task<> {
        if (self) co_await self->keepEditsOnCurrent();
    }(this));
}

void SysConfigEditorController::leave() {
    launch([](QPointer<SysConfigEditorController> self) -> QCoro::Task<> {
        if (!self) co_return;
        const bool may = co_await self->mayLeave();
        // self is tested again since the controller may go while mayLeave() waits for its answer.
        if (self && may && self->onDone) self->onDone(self->m_writes.saved);
    }(this));
}

}  // namespace zk
