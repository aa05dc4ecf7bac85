/*
 * Loads one issue's detail, shapes its counts and fixed builds for display, and saves a changed
 * state. The controller starts the model's load; mark() builds a form from the loaded detail,
 * hands it to the sheet's port and, after a save, loads the detail again. The model signals a
 * change by raising its revision, while the form signals through its own observable fields. Their
 * coroutines can outlive the object that started them, so each checks a guarded pointer after its
 * wait before it touches members.
 */
#include "features/staff/sys_ops/sys_error_detail_state.h"

#include "core/translator.h"
#include "core/uncaught_error.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace zk {

QList<SysErrorBar> sysErrorBars(const QList<SysErrorCount>& entries) {
    QList<SysErrorCount> sorted = entries;
    // Equal counts are ordered by value, so the bars don't change places when the same entries
    // arrive in another order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const SysErrorCount& a, const SysErrorCount& b) {
        if (a.n != b.n) return a.n > b.n;
        return a.v < b.v;
    });
    qint64 max = 0;
    for (const SysErrorCount& c : sorted) max = std::max(max, c.n);
    QList<SysErrorBar> out;
    out.reserve(sorted.size());
    for (const SysErrorCount& c : sorted) {
        // Widths are relative to the highest count, not the sum: counts 200, 50 and 1 give 1.0,
        // 0.25 and 0.02, the last raised from 0.005 so that it stays visible. A zero count gets 0,
        // and the test of max also prevents a division by zero.
        const double width = max <= 0 || c.n <= 0 ? 0.0 : std::clamp(double(c.n) / double(max), 0.02, 1.0);
        out.append({c.v, c.n, width});
    }
    return out;
}

QList<QPair<QString, QString>> sysErrorFixedLines(const SysErrorIssue& issue) {
    QList<QPair<QString, QString>> out;
    if (issue.state != 2 || (issue.fixedBuild <= 0 && issue.fixedBuilds.isEmpty())) return out;
    for (const auto& [platform, build] : issue.fixedBuilds)
        out.append({QStringLiteral("sys_err_fixed_build_") + platform,
                    zk::tr(QStringLiteral("sys_err_fixed_build_on"),
                           {{QStringLiteral("p"), sysErrorPlatformLabel(platform)}, {QStringLiteral("n"), QString::number(build)}})});
    if (issue.fixedBuild > 0) {
        // Next to platform lines the general build is worded as the one for the rest; alone it
        // stands for the whole issue. The object name is the same in both cases.
        const QString key = issue.fixedBuilds.isEmpty() ? QStringLiteral("sys_err_fixed_build") : QStringLiteral("sys_err_fixed_build_rest");
        out.append({QStringLiteral("sys_err_fixed_build"), zk::tr(key, {{QStringLiteral("n"), QString::number(issue.fixedBuild)}})});
    }
    return out;
}

SysErrorDetailModel::SysErrorDetailModel(std::shared_ptr<SysErrorsApi> api, QString fingerprint, qint64 from, qint64 to,
                                         std::function<void(QString)> onError, QObject* parent)
    : QObject(parent), m_api(std::move(api)), m_fingerprint(std::move(fingerprint)), m_from(from), m_to(to),
      m_onError(std::move(onError)) {}

SysErrorDetailModel::~SysErrorDetailModel() { dispose(); }

void SysErrorDetailModel::notify() {
    if (m_disposed) return;
    m_revision.set(m_revision.get() + 1);
}

QCoro::Task<> SysErrorDetailModel::load() {
    QPointer<SysErrorDetailModel> self = this;
    if (m_disposed) co_return;
    // Each load takes a new ticket, which makes the ones before it stale. When two loads overlap,
    // only the later one may store its result, whichever answers first.
    const quint64 ticket = m_gen.next();
    m_loading = true;
    // An old error is cleared at the start only while no detail shows, so a retry begins without
    // the failed text.
    if (!m_detail) m_errorText.clear();
    notify();
    std::optional<SysErrorDetail> got;
    QString failText;
    std::optional<Result> failResult;
    try {
        auto call = m_api->detail(m_fingerprint, m_from, m_to);
        got = co_await call;
    } catch (const SysErrorLoadError& e) {
        failText = e.text();
        failResult = e.result();
    } catch (const std::exception& e) {
        qWarning().noquote() << "sys errors: detail reply unreadable" << e.what();
        failText = sysErrorText(e);
        failResult = Result::fromError(failText);
    }
    // self must be tested first, since the other two conditions read members. A stale load also
    // leaves m_loading alone, because the flag now belongs to the newer load.
    if (!self || m_disposed || !m_gen.isCurrent(ticket)) co_return;
    m_loading = false;
    if (got) {
        m_detail = std::move(got);
        m_errorText.clear();
        m_errorResult.reset();
    } else if (!m_detail) {
        // With no detail to show, the failure becomes the page's content; otherwise the detail
        // stays and the failure goes to the callback.
        m_errorText = failText;
        m_errorResult = failResult;
    } else if (m_onError) {
        m_onError(failText);
    }
    notify();
}

void SysErrorDetailModel::dispose() {
    m_disposed = true;
    m_gen.invalidate();
}

SysErrorStateForm::SysErrorStateForm(std::shared_ptr<SysErrorsApi> api, SysErrorIssue issue, QStringList platforms,
                                     QObject* parent)
    : QObject(parent), m_api(std::move(api)), m_issue(std::move(issue)), m_platforms(std::move(platforms)),
      m_chosen(m_issue.state), m_general(m_issue.fixedBuild > 0 ? QString::number(m_issue.fixedBuild) : QString()),
      m_note(m_issue.note) {
    // Each platform gets a field, prefilled from the issue's fixed build for it or left empty.
    // save() relies on this when it looks fields up with at().
    for (const QString& p : m_platforms) {
        QString text;
        for (const auto& [platform, build] : m_issue.fixedBuilds)
            if (platform == p) text = QString::number(build);
        m_perPlatform.emplace(p, std::make_unique<TextController>(text));
    }
}

SysErrorStateForm::~SysErrorStateForm() = default;

TextController* SysErrorStateForm::platformField(const QString& platform) {
    const auto it = m_perPlatform.find(platform);
    return it == m_perPlatform.end() ? nullptr : it->second.get();
}

void SysErrorStateForm::choose(int state) {
    if (m_saving.get()) return;
    m_chosen.set(state);
    m_buildError.set(QString());
    m_platformErrors.set({});
}

// An edit in a platform field also clears the general error, because that error may say that a
// build is required, and a build in any field meets that.
void SysErrorStateForm::buildEdited(const QString& platform) {
    m_buildError.set(QString());
    if (!platform.isEmpty() && m_platformErrors.get().contains(platform))
        m_platformErrors.update([&platform](QMap<QString, QString>& errors) { errors.remove(platform); });
}

QCoro::Task<bool> SysErrorStateForm::save() {
    if (m_saving.get()) co_return false;
    qint64 general = 0;
    QList<QPair<QString, qint64>> perPlatform;
    // For any other state the typed builds are neither checked nor sent: general stays 0 and the
    // list stays empty.
    if (m_chosen.get() == 2) {
        QString buildError;
        QMap<QString, QString> errors;
        const QString invalid = zk::tr(QStringLiteral("sys_err_build_invalid"));
        if (!m_general.value().isEmpty()) {
            if (const std::optional<qint64> b = sysErrorBuild(m_general.value())) general = *b;
            else buildError = invalid;
        }
        // An empty platform field is left out of the request rather than sent as 0. The loop goes
        // on past a bad build, so the sheet can mark all bad fields at once.
        for (const QString& p : m_platforms) {
            const QString text = m_perPlatform.at(p)->value();
            if (text.isEmpty()) continue;
            if (const std::optional<qint64> b = sysErrorBuild(text)) perPlatform.append({p, *b});
            else errors.insert(p, invalid);
        }
        if (buildError.isEmpty() && errors.isEmpty() && general == 0 && perPlatform.isEmpty())
            buildError = zk::tr(QStringLiteral("sys_err_build_required"));
        if (!buildError.isEmpty() || !errors.isEmpty()) {
            m_buildError.set(buildError);
            m_platformErrors.set(errors);
            co_return false;
        }
    }
    m_buildError.set(QString());
    m_platformErrors.set({});
    // Nothing is awaited between the test at the top and this line, so a second save can't start
    // in between.
    m_saving.set(true);
    QPointer<SysErrorStateForm> self = this;
    // This value stands when the call throws, so an exception counts as not saved.
    WriteEnd end = WriteEnd::left;
    try {
        auto call = m_api->setState(m_issue.fingerprint, m_chosen.get(), general, perPlatform, m_note.value().trimmed());
        end = (co_await call).end();
    } catch (const std::exception& e) {
        qWarning().noquote() << "sys errors: state write failed" << e.what();
    }
    // Not known counts as saved: sent again it would set the same state, but the detail read again tells.
    const bool saved = end == WriteEnd::done || end == WriteEnd::unknown;
    if (self) {
        // The unknown flag is set before m_saved turns true, so whoever reacts to m_saved already
        // reads the right outcome.
        m_unknown = end == WriteEnd::unknown;
        m_saving.set(false);
        if (saved) m_saved.set(true);
    }
    co_return saved;
}

void SysErrorStateForm::requestSave() { runDetached(save(), QStringLiteral("sys errors")); }

SysErrorDetailController::SysErrorDetailController(SysErrorDetailPorts ports, const SysErrorIssue& issue, qint64 from, qint64 to,
                                                   QObject* parent)
    : QObject(parent), m_ports(std::move(ports)) {
    std::function<void(QString)> toast = m_ports.errorToast;
    m_model = new SysErrorDetailModel(m_ports.api, issue.fingerprint, from, to, [toast](QString t) {
        if (toast) toast(std::move(t));
    }, this);
}

SysErrorDetailController::~SysErrorDetailController() { m_model->dispose(); }

void SysErrorDetailController::load() { runDetached(m_model->load(), QStringLiteral("sys errors")); }

void SysErrorDetailController::mark() {
    if (m_marking || !m_model->detail() || !m_ports.stateSheet) return;
    const SysErrorDetail& detail = *m_model->detail();
    // Set before the task starts: a sheet that finishes without suspending resets the flag inside
    // that call, and setting it afterwards would block later calls.
    m_marking = true;
    runDetached(markAndReload(std::make_shared<SysErrorStateForm>(m_ports.api, detail.issue, sysErrorFixPlatforms(detail))),
                QStringLiteral("sys errors"));
}

// The task holds the form by shared pointer, so its outcome can still be read once the sheet has
// closed.
QCoro::Task<> SysErrorDetailController::markAndReload(std::shared_ptr<SysErrorStateForm> form) {
    QPointer<SysErrorDetailController> self = this;
    auto showing = m_ports.stateSheet(form);
    const bool saved = co_await showing;
    if (!self) co_return;
    m_marking = false;
    if (!saved) co_return;
    // Marked before the reload, so the list learns of the change even if that load fails or the
    // page is left meanwhile.
    m_model->markChanged();
    // Without an answer the runner has said it may have been done; the detail read again shows it.
    if (!form->outcomeUnknown() && m_ports.successToast) m_ports.successToast(zk::tr(QStringLiteral("saved")));
    co_await m_model->load();
}

void SysErrorDetailController::openLog(int index) {
    // The index is checked against the present detail, as a reload may have brought fewer logs.
    if (!m_model->detail() || index < 0 || index >= m_model->detail()->logs.size() || !m_ports.logSheet) return;
    m_ports.logSheet(m_model->detail()->logs[index]);
}

void SysErrorDetailController::back() {
    if (m_ports.close) m_ports.close();
}

}  // namespace zk
