// The error detail page's state and its state sheet's form. The page loads
// one issue over the list's time range; once a detail shows it stays through
// later loads, and a failed refresh only toasts. The form keeps its build
// texts through a change of the chosen state and checks them only for fixed.
#pragma once

#include "core/async_util.h"
#include "core/result.h"
#include "core/rx.h"
#include "repositories/staff/admin/sys_errors_api.h"
#include "widgets/text_controller.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zk {

// One bar of a distribution: width is the share of the row, 0 or 0.02 to 1.
struct SysErrorBar {
    QString value;
    qint64 n = 0;
    double width = 0;
};
// Higher counts first, equal counts by value.
QList<SysErrorBar> sysErrorBars(const QList<SysErrorCount>& entries);

// The fixed-build lines of an issue's head: (object name, text); none unless fixed.
QList<QPair<QString, QString>> sysErrorFixedLines(const SysErrorIssue& issue);

class SysErrorDetailModel : public QObject {
    Q_OBJECT
public:
    SysErrorDetailModel(std::shared_ptr<SysErrorsApi> api, QString fingerprint, qint64 from, qint64 to,
                        std::function<void(QString)> onError, QObject* parent = nullptr);
    ~SysErrorDetailModel() override;

    std::shared_ptr<SysErrorsApi> api() const { return m_api; }
    const std::optional<SysErrorDetail>& detail() const { return m_detail; }
    bool loading() const { return m_loading; }
    const QString& errorText() const { return m_errorText; }
    const std::optional<Result>& errorResult() const { return m_errorResult; }
    // True once a state change was saved: the list loads again.
    bool changed() const { return m_changed; }
    void markChanged() { m_changed = true; }
    const Rx<quint64>& revision() const { return m_revision; }

    QCoro::Task<> load();
    void dispose();

private:
    void notify();

    std::shared_ptr<SysErrorsApi> m_api;
    QString m_fingerprint;
    qint64 m_from, m_to;
    std::function<void(QString)> m_onError;
    std::optional<SysErrorDetail> m_detail;
    bool m_loading = false;
    QString m_errorText;
    std::optional<Result> m_errorResult;
    bool m_changed = false;
    LoadGeneration m_gen;
    bool m_disposed = false;
    Rx<quint64> m_revision{0};
};

class SysErrorStateForm : public QObject {
    Q_OBJECT
public:
    static constexpr int kBuildDigits = 10;
    static constexpr int kNoteMax = 200;

    SysErrorStateForm(std::shared_ptr<SysErrorsApi> api, SysErrorIssue issue, QStringList platforms,
                      QObject* parent = nullptr);
    ~SysErrorStateForm() override;

    const SysErrorIssue& issue() const { return m_issue; }
    const QStringList& platforms() const { return m_platforms; }
    const Rx<int>& chosen() const { return m_chosen; }
    TextController& general() { return m_general; }
    // Null for a platform the sheet has no field for.
    TextController* platformField(const QString& platform);
    TextController& note() { return m_note; }
    const Rx<QString>& buildError() const { return m_buildError; }
    const Rx<QMap<QString, QString>>& platformErrors() const { return m_platformErrors; }
    const Rx<bool>& saving() const { return m_saving; }

    void choose(int state);
    // A typed build: clears its own error and the general one ("" for the general field).
    void buildEdited(const QString& platform);
    // True when the change went through, or went out without an answer (the
    // sheet closes and the detail, read again, shows which); bad builds stop
    // it before any request.
    QCoro::Task<bool> save();
    bool outcomeUnknown() const { return m_unknown; }
    // The sheet's button: a save nobody awaits; saved() turns true once it went through.
    void requestSave();
    const Rx<bool>& saved() const { return m_saved; }

private:
    std::shared_ptr<SysErrorsApi> m_api;
    SysErrorIssue m_issue;
    QStringList m_platforms;
    Rx<int> m_chosen;
    TextController m_general;
    std::map<QString, std::unique_ptr<TextController>> m_perPlatform;
    TextController m_note;
    Rx<QString> m_buildError;
    Rx<QMap<QString, QString>> m_platformErrors;
    Rx<bool> m_saving{false};
    Rx<bool> m_saved{false};
    bool m_unknown = false;
};

struct SysErrorDetailPorts {
    std::shared_ptr<SysErrorsApi> api;
    std::function<void(QString)> errorToast;
    std::function<void(QString)> successToast;
    // The state sheet over its form; true when a change was saved.
    std::function<QCoro::Task<bool>(std::shared_ptr<SysErrorStateForm>)> stateSheet;
    // Shows a stored report (nobody waits for it).
    std::function<void(SysErrorLog)> logSheet;
    // Leaves the page.
    std::function<void()> close;
};

// The detail page's controller: its model's loads, the state sheet and the way out.
class SysErrorDetailController : public QObject {
    Q_OBJECT
public:
    SysErrorDetailController(SysErrorDetailPorts ports, const SysErrorIssue& issue, qint64 from, qint64 to, QObject* parent = nullptr);
    ~SysErrorDetailController() override;

    SysErrorDetailModel& model() const { return *m_model; }
    const SysErrorDetailPorts& ports() const { return m_ports; }
    void load();
    // Opens the state sheet; a saved change says so and loads the page again.
    void mark();
    void openLog(int index);
    void back();

private:
    QCoro::Task<> markAndReload(std::shared_ptr<SysErrorStateForm> form);

    SysErrorDetailPorts m_ports;
    SysErrorDetailModel* m_model = nullptr;
    bool m_marking = false;
};

}  // namespace zk
