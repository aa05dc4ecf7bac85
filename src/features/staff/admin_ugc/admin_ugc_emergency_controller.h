// The emergency takedown pane: the form (posts, a target or an author, a
// reason, a danger confirmation, the step-up) and the server jobs a takedown
// starts. Job reads are bounded every way: 20 jobs tracked, the 5 newest read
// on their own, 5 reads at once, every 15 s or 30 s by state, 30 minutes of
// planned delays per job, three keyed failures in a row end them. Reads run
// only while the pane runs (its tab selected, the app in front, no page over
// it); resuming reads every such job at once. Every continuation after a wait
// stops once the pane is disposed.
#pragma once

#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "models/staff/admin/admin_ugc_records.h"
#include "models/staff/admin/admin_ugc_rules.h"
#include "repositories/staff/admin/admin_ugc_api.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zk {

// The calls the pane makes; adminUgcEmergencyCallsOver binds them to a client.
struct AdminUgcEmergencyCalls {
    std::function<QCoro::Task<QList<AdminUgcType>>()> types;
    std::function<QCoro::Task<WriteOutcome<Json>>(Json body)> emergency;
    std::function<QCoro::Task<AdminUgcJob>(QString jobid)> job;
};
AdminUgcEmergencyCalls adminUgcEmergencyCallsOver(std::shared_ptr<AdminUgcApi> api);

struct AdminUgcConfirm {
    QString title;
    QString content;
};

// What the pane asks of the app around it.
struct AdminUgcEmergencyPorts {
    TimeSource time;
    // The app's own content types, (number, translated label) in registration order.
    std::function<QList<std::pair<int, QString>>()> localTypes;
    // A registered type's translated label; "" when the number is not registered.
    std::function<QString(int code)> registeredLabel;
    // A server key's text (dots read as underscores), else "ugc_action_failed"'s.
    std::function<QString(const QString& key)> serverText;
    // The danger confirmation; true to go on.
    std::function<QCoro::Task<bool>(AdminUgcConfirm)> confirm;
    // Puts the text on the clipboard.
    std::function<void(QString text)> copy;
    // The success toast.
    std::function<void(QString text)> toast;
};

// Why automatic reads of a job ended.
enum class AdminUgcJobStop { none, timeout, denied, errors, stale };

struct AdminUgcJobEntry {
    QString id;
    QString summary;  // translated when made
    qint64 state = 1;
    qint64 done = 0;
    qint64 failed = 0;
    qint64 updateMs = 0;
    int errors = 0;       // failed reads in a row
    qint64 waitedMs = 0;  // every delay planned for automatic reads, never given back
    AdminUgcJobStop stop = AdminUgcJobStop::none;
    bool busy = false;
    std::unique_ptr<OneShotTimer> timer;

    void apply(const AdminUgcJob& job);
};

class AdminUgcEmergencyController : public BaseController {
    Q_OBJECT
public:
    // The kind of the last refused takedown.
    enum class Fail { none, quota, badRequest, denied, failed, unconfirmed, other };

    static constexpr int kMaxJobs = 20;
    static constexpr int kAutoJobs = 5;
    static constexpr int kMaxReads = 5;
    static constexpr qint64 kBusyRetryMs = 1'000;
    static constexpr qint64 kRunningMs = 15'000;
    static constexpr qint64 kRetryingMs = 30'000;

    AdminUgcEmergencyController(AdminUgcEmergencyCalls calls, AdminUgcEmergencyPorts ports, QList<int> roles,
                                QString postIds = {}, QObject* parent = nullptr);
    ~AdminUgcEmergencyController() override;

    // Starts the type choices.
    void onInit() override;
    // Disposal: final; every job timer cancelled, late replies find the pane gone.
    void onClose() override;

    const QList<int>& roles() const { return m_roles; }
    // The author mode is offered.
    bool authorOffered() const { return AdminUgcRoles::any(m_roles, AdminUgcRoles::evidence); }
    bool serverTypes() const { return AdminUgcRoles::any(m_roles, AdminUgcRoles::serverTypes); }

    // ---- the form
    const QString& mode() const { return m_mode; }
    const QString& idsText() const { return m_idsText; }
    const QString& targetText() const { return m_targetText; }
    const QString& snText() const { return m_snText; }
    const QString& reasonText() const { return m_reasonText; }
    bool withReplies() const { return m_withReplies; }
    std::optional<int> type() const { return m_type; }
    bool submitting() const { return m_submitting; }
    bool confirming() const { return m_confirming; }
    const std::optional<QList<std::pair<int, QString>>>& types() const { return m_types; }
    bool typesFailed() const { return m_typesFailed; }
    const std::optional<AdminUgcError>& typesError() const { return m_typesError; }
    const std::optional<AdminUgcEmergencyResult>& result() const { return m_result; }
    Fail fail() const { return m_fail; }
    const QString& failKey() const { return m_failKey; }
    bool reasonBad() const { return m_reasonBad; }
    const std::optional<QString>& snError() const { return m_snError; }

    AdminUgcPostIds ids() const { return AdminUgcPostIds::parse(m_idsText); }
    int reasonLength() const { return adminUgcReasonLength(m_reasonText); }
    bool formOk() const;
    // After a takedown whose outcome is not known, none other until the pane is
    // opened anew: a second one could spend the day's quota on the same posts.
    bool canSubmit() const { return !m_submitting && !m_confirming && !m_unconfirmed && formOk(); }
    // The label of a content type: the loaded choice's, else the registry's, else "#n".
    QString typeLabel(int code) const;
    // The reason field's error: the server's word while it refused the reason; "" otherwise.
    QString reasonError() const;
    // The failure notice's text; "" for none.
    QString failText() const;
    // The name of a failure kind, as the notice's name ends.
    static QString failName(Fail fail);
    // The id field's error: a bad piece's position, or more than 100 ids; "" for none.
    QString idsError() const;

    void setMode(const QString& mode);
    void setIdsText(const QString& text);
    void setTargetText(const QString& text);
    void setSnText(const QString& text);  // clears its error
    void setReasonText(const QString& text);  // clears the reason's refusal
    void setWithReplies(bool on);
    void setType(int code);

    QCoro::Task<> loadTypes();
    QCoro::Task<> submit();

    // ---- the jobs
    const QList<std::shared_ptr<AdminUgcJobEntry>>& jobs() const { return m_jobs; }
    const std::shared_ptr<AdminUgcJobEntry> job(const QString& id) const;
    int inflight() const { return m_inflight; }
    bool querying() const { return m_querying; }
    const std::optional<QString>& queryError() const { return m_queryError; }
    const QString& jobIdText() const { return m_jobIdText; }
    bool canQuery() const;
    // The entries read on their own: among the first five, not stopped, in state 1 or 3.
    QList<std::shared_ptr<AdminUgcJobEntry>> autoJobs() const;

    void setJobIdText(const QString& text);  // clears the query's error
    QCoro::Task<> query();
    QCoro::Task<> fetch(std::shared_ptr<AdminUgcJobEntry> entry);
    void retry(const QString& id);     // the error state's retry: errors and stop cleared, read now
    void refresh(const QString& id);   // reads now, whatever its stop and place
    void copy(const QString& id);

    // ---- running
    bool running() const { return m_active && m_appActive && m_uncovered && !isClosed(); }
    bool active() const { return m_active; }
    void setActive(bool active);     // its tab is the selected one
    void setAppActive(bool front);   // the application in the foreground
    void setUncovered(bool uncovered);  // no other page over the pane

Q_SIGNALS:
    void changed();
    // Only the job list changed (a read started or ended).
    void jobsChanged();
    // The reason field was emptied after an accepted takedown.
    void reasonCleared();
    // The job-id field was emptied after a query.
    void jobIdCleared();

private:
    void addJob(std::shared_ptr<AdminUgcJobEntry> entry, bool fetched);
    void schedule(const std::shared_ptr<AdminUgcJobEntry>& entry);
    void runningChanged();
    void touch();
    QString summaryOf(const QString& sn, const QString& target, int type, int idCount) const;
    bool isAuto(const AdminUgcJobEntry* entry) const;

    AdminUgcEmergencyCalls m_calls;
    AdminUgcEmergencyPorts m_ports;
    QList<int> m_roles;
    QString m_idsText, m_targetText, m_snText, m_reasonText, m_jobIdText;
    QString m_mode = QStringLiteral("post");
    bool m_withReplies = false;
    std::optional<int> m_type;
    bool m_submitting = false;
    bool m_appActive = true;
    bool m_uncovered = true;
    bool m_active = true;
    bool m_confirming = false;
    std::optional<QList<std::pair<int, QString>>> m_types;
    bool m_typesFailed = false;
    std::optional<AdminUgcError> m_typesError;
    std::optional<AdminUgcEmergencyResult> m_result;
    Fail m_fail = Fail::none;
    bool m_unconfirmed = false;  // a takedown went out without an answer
    QString m_failKey;
    bool m_reasonBad = false;
    std::optional<QString> m_snError;
    QList<std::shared_ptr<AdminUgcJobEntry>> m_jobs;
    int m_inflight = 0;
    bool m_querying = false;
    std::optional<QString> m_queryError;
    bool m_touchQueued = false;
};

}  // namespace zk
