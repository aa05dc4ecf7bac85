/*
 * Runs the takedown form and follows the server jobs that come out of it. A submit checks the
 * form, asks for confirmation, sends the body and sorts the outcome into a result, a field error
 * or a notice. A returned job id enters a newest-first list, where fetch reads it and schedule
 * plans the next read, which leads back to fetch. Form changes emit changed and job changes emit
 * jobsChanged, so the two can be redrawn apart. Coroutines check a QPointer after each wait,
 * because the controller can be deleted meanwhile.
 */
#include "features/staff/admin_ugc/admin_ugc_emergency_controller.h"

#include "core/text/count_text.h"
#include "core/translator.h"

#include <QMetaObject>
#include <QPointer>

namespace zk {

namespace admin_ugc_emergency_detail {

// The two keys that count as a denial. A submit shows them as Fail::denied, a job read ends its
// automatic reads at once, and a query answers with its "none" text.
bool lockKey(const QString& key) {
    return key == QLatin1String("ugc.not_allowed") || key == QLatin1String("system.permission_denied");
}

QString num(qint64 n) { return QString::number(n); }

}  // namespace admin_ugc_emergency_detail

AdminUgcEmergencyCalls adminUgcEmergencyCallsOver(std::shared_ptr<AdminUgcApi> api) {
    // Each lambda holds its own shared pointer, so the client lives as long as any copy of these
    // calls does.
    AdminUgcEmergencyCalls c;
    c.types = [api] { return api->types(); };
    c.emergency = [api](Json body) { return api->emergency(std::move(body)); };
    c.job = [api](QString jobid) { return api->emergencyJob(std::move(jobid)); };
    return c;
}

// Takes over only what the server reports. The error count, the stop and the delays already spent
// stay, so a reading by itself does not renew a job's budget.
void AdminUgcJobEntry::apply(const AdminUgcJob& job) {
    state = job.state;
    done = job.doneN;
    failed = job.failN;
    updateMs = job.updateMs;
}

AdminUgcEmergencyController::AdminUgcEmergencyController(AdminUgcEmergencyCalls calls, AdminUgcEmergencyPorts ports,
                                                         QList<int> roles, QString postIds, QObject* parent)
    : BaseController(parent),
      m_calls(std::move(calls)),
      m_ports(std::move(ports)),
      m_roles(std::move(roles)),
      m_idsText(std::move(postIds)) {}

AdminUgcEmergencyController::~AdminUgcEmergencyController() {
    // A suspended fetch can still own an entry after the list is gone, so the timers are cancelled
    // explicitly and not left to the entries' destruction.
    for (const auto& e : m_jobs) e->timer.reset();
}

void AdminUgcEmergencyController::onInit() {
    BaseController::onInit();
    launch(loadTypes());
}

void AdminUgcEmergencyController::onClose() {
    // A repeated close does nothing.
    if (isClosed()) return;
    BaseController::onClose();
    for (const auto& e : m_jobs) e->timer.reset();
}

// ---- the form

bool AdminUgcEmergencyController::formOk() const {
    // The reason is needed in every mode; the rest depends on the mode. setMode accepts any text,
    // so the author role is tested here again, and a mode outside the three is never ready to
    // send.
    if (!adminUgcReasonOk(m_reasonText)) return false;
    if (m_mode == QLatin1String("post")) return ids().ok();
    if (m_mode == QLatin1String("target")) return m_type.has_value() && adminUgcNormId(m_targetText.trimmed()).has_value();
    if (m_mode == QLatin1String("author")) return authorOffered() && adminUgcNormId(m_snText.trimmed()).has_value();
    return false;
}

QString AdminUgcEmergencyController::typeLabel(int code) const {
    if (m_types) {
        for (const auto& [n, label] : *m_types)
            if (n == code) return label;
    }
    // Reached before the types are loaded, and also when the loaded list lacks this code.
    const QString registered = m_ports.registeredLabel ? m_ports.registeredLabel(code) : QString();
    return adminUgcTypeLabel(code, {}, {}, registered);
}

QString AdminUgcEmergencyController::failName(Fail fail) {
    switch (fail) {
        case Fail::none: return QStringLiteral("none");
        case Fail::quota: return QStringLiteral("quota");
        case Fail::badRequest: return QStringLiteral("badRequest");
        case Fail::denied: return QStringLiteral("denied");
        case Fail::failed: return QStringLiteral("failed");
        case Fail::unconfirmed: return QStringLiteral("unconfirmed");
        case Fail::other: return QStringLiteral("other");
    }
    return {};
}

QString AdminUgcEmergencyController::failText() const {
    // Without the port, every server key falls back to the same general text.
    const auto server = [this](const QString& key) {
        return m_ports.serverText ? m_ports.serverText(key) : zk::tr(QStringLiteral("ugc_action_failed"));
    };
    switch (m_fail) {
        case Fail::none: return {};
        case Fail::quota: return server(QStringLiteral("ugc.emergency_quota"));
        case Fail::badRequest: return server(QStringLiteral("ugc.bad_request"));
        case Fail::denied: return zk::tr(QStringLiteral("admin_ugc_em_denied"));
        case Fail::failed: return zk::tr(QStringLiteral("admin_ugc_em_failed"));
        case Fail::unconfirmed: return zk::tr(QStringLiteral("admin_ugc_em_unknown"));
        case Fail::other: return server(m_failKey);
    }
    return {};
}

QString AdminUgcEmergencyController::reasonError() const {
    // A refused reason is shown at its field. submit leaves m_fail at none for it, so failText
    // stays empty at the same time.
    if (!m_reasonBad) return {};
    return m_ports.serverText ? m_ports.serverText(QStringLiteral("ugc.bad_reason"))
                              : zk::tr(QStringLiteral("ugc_action_failed"));
}

QString AdminUgcEmergencyController::idsError() const {
    const AdminUgcPostIds parsed = ids();
    // A malformed piece is reported before the count, so a list that is both malformed and too
    // long shows the piece first. Exactly kAdminUgcMaxPostIds ids still pass.
    if (parsed.bad >= 1)
        return zk::tr(QStringLiteral("admin_ugc_em_postids_bad"), {{QStringLiteral("k"), QString::number(parsed.bad)}});
    if (parsed.ids.size() > kAdminUgcMaxPostIds)
        return zk::trCount(QStringLiteral("admin_ugc_em_postids_max"), kAdminUgcMaxPostIds);
    return {};
}

void AdminUgcEmergencyController::setMode(const QString& mode) {
    // The mode is fixed while a takedown is being sent. The text fields stay editable then,
    // because the body has been built before the send and later typing does not reach it.
    if (m_submitting || mode == m_mode) return;
    m_mode = mode;
    Q_EMIT changed();
}

void AdminUgcEmergencyController::setIdsText(const QString& text) {
    if (text == m_idsText) return;
    m_idsText = text;
    Q_EMIT changed();
}

void AdminUgcEmergencyController::setTargetText(const QString& text) {
    if (text == m_targetText) return;
    m_targetText = text;
    Q_EMIT changed();
}

void AdminUgcEmergencyController::setSnText(const QString& text) {
    // Unchanged text still goes through while an error is shown, so that setting it again clears
    // the error.
    if (text == m_snText && !m_snError) return;
    m_snText = text;
    m_snError.reset();
    Q_EMIT changed();
}

void AdminUgcEmergencyController::setReasonText(const QString& text) {
    if (text == m_reasonText && !m_reasonBad) return;
    m_reasonText = text;
    m_reasonBad = false;
    Q_EMIT changed();
}

void AdminUgcEmergencyController::setWithReplies(bool on) {
    if (m_submitting || on == m_withReplies) return;
    m_withReplies = on;
    Q_EMIT changed();
}

void AdminUgcEmergencyController::setType(int code) {
    if (m_submitting || m_type == code) return;
    m_type = code;
    Q_EMIT changed();
}

QCoro::Task<> AdminUgcEmergencyController::loadTypes() {
    // Without the role for server types the app's own list is used and no request is made. A
    // missing port gives an empty list, which still counts as loaded.
    if (!serverTypes()) {
        m_types = m_ports.localTypes ? m_ports.localTypes() : QList<std::pair<int, QString>>{};
        Q_EMIT changed();
        co_return;
    }
    QPointer<AdminUgcEmergencyController> guard = this;
    m_typesFailed = false;
    Q_EMIT changed();
    try {
        auto reading = m_calls.types();
        const QList<AdminUgcType> types = co_await reading;
        // The guard has to come first: isClosed reads this object, which may have been deleted
        // during the wait.
        if (!guard || isClosed()) co_return;
        QList<std::pair<int, QString>> pairs;
        for (const AdminUgcType& t : types) {
            const QString registered = m_ports.registeredLabel ? m_ports.registeredLabel(t.code) : QString();
            pairs.append({t.code, adminUgcTypeLabel(t.code, t.name, t.label, registered)});
        }
        m_types = std::move(pairs);
        m_typesError.reset();
    } catch (const AdminUgcError& e) {
        if (!guard || isClosed()) co_return;
        // Types from an earlier successful load stay in m_types. The error itself stays through a
        // later attempt until one succeeds, while the failed flag drops as soon as the attempt
        // starts.
        m_typesFailed = true;
        m_typesError = e;
    }
    Q_EMIT changed();
}

QString AdminUgcEmergencyController::summaryOf(const QString& sn, const QString& target, int type, int idCount) const {
    if (m_mode == QLatin1String("target"))
        return zk::tr(QStringLiteral("admin_ugc_job_sum_target"),
                      {{QStringLiteral("type"), typeLabel(type)}, {QStringLiteral("id"), target}});
    if (m_mode == QLatin1String("author"))
        return zk::tr(QStringLiteral("admin_ugc_job_sum_author"), {{QStringLiteral("sn"), sn}});
    // Any mode other than target and author is summed up by its number of posts.
    return zk::trCount(QStringLiteral("admin_ugc_job_sum_post"), idCount);
}

QCoro::Task<> AdminUgcEmergencyController::submit() {
    namespace d = admin_ugc_emergency_detail;
    if (!canSubmit() || isClosed()) co_return;
    QPointer<AdminUgcEmergencyController> guard = this;
    // Parsed before the dialog and passed to the body afterwards, so the title's count and the ids
    // agree: with 3 ids here, the title says 3 and the same 3 are passed on, even if the field has
    // changed since.
    const AdminUgcPostIds parsed = ids();
    const QString sn = adminUgcNormId(m_snText.trimmed()).value_or(QString());
    const bool post = m_mode == QLatin1String("post");
    AdminUgcConfirm ask;
    if (post)
        ask.title = zk::trCountOf(QStringLiteral("admin_ugc_em_confirm_post"), {{QStringLiteral("n"), d::num(parsed.ids.size())}});
    else if (m_mode == QLatin1String("target"))
        ask.title = zk::tr(QStringLiteral("admin_ugc_em_confirm_target"));
    else
        ask.title = zk::tr(QStringLiteral("admin_ugc_em_confirm_author"), {{QStringLiteral("sn"), sn}});
    QStringList lines{zk::tr(QStringLiteral("admin_ugc_em_confirm_desc"))};
    if (post && m_withReplies) lines << zk::tr(QStringLiteral("admin_ugc_em_confirm_replies"));
    // The job line is for takedowns by target or author and for posts with replies. Posts alone
    // give one line, posts with replies three, and a target or an author two, whatever the replies
    // switch says.
    if (!post || m_withReplies) lines << zk::tr(QStringLiteral("admin_ugc_em_confirm_job"));
    ask.content = lines.join(QLatin1Char('\n'));

    // canSubmit is false while this is set, so a second click cannot open a second dialog.
    m_confirming = true;
    Q_EMIT changed();
    bool go = false;
    // With no confirm port go stays false and nothing is sent.
    if (m_ports.confirm) {
        auto asking = m_ports.confirm(std::move(ask));
        go = co_await asking;
    }
    if (!guard || isClosed()) co_return;
    m_confirming = false;
    // Dropping m_confirming can make the form ready again, so the view is told even though nothing
    // was sent.
    if (!go || m_submitting) {
        Q_EMIT changed();
        co_return;
    }
    // The inputs as they are now: the dialog may have taken a while.
    const QString snNow = adminUgcNormId(m_snText.trimmed()).value_or(QString());
    const QString target = adminUgcNormId(m_targetText.trimmed()).value_or(QString());
    const int type = m_type.value_or(0);
    const Json body =
        adminUgcEmergencyBody(m_mode, parsed.ids, m_reasonText, snNow, target, type, m_withReplies);
    // Made now, from the same values as the body, because the text fields may change before the
    // answer arrives.
    const QString summary = summaryOf(snNow, target, type, int(parsed.ids.size()));
    m_submitting = true;
    // The previous attempt's notice, field errors and result go together, so none of them is shown
    // next to the new outcome.
    m_fail = Fail::none;
    m_failKey.clear();
    m_reasonBad = false;
    m_snError.reset();
    m_result.reset();
    Q_EMIT changed();

    auto sending = m_calls.emergency(body);
    const WriteOutcome<Json> outcome = co_await sending;
    if (!guard || isClosed()) co_return;
    m_submitting = false;
    switch (outcome.end()) {
        case WriteEnd::done: {
            const AdminUgcEmergencyResult result = AdminUgcEmergencyResult::fromJson(outcome.value());
            m_result = result;
            m_reasonText.clear();
            Q_EMIT reasonCleared();
            Q_EMIT changed();
            // Without a job id there is nothing to follow, and the result alone is shown.
            if (!result.jobId.isEmpty()) {
                auto entry = std::make_shared<AdminUgcJobEntry>();
                entry->id = result.jobId;
                entry->summary = summary;
                // State 1 is read automatically and state 2 is not. A finished job therefore still
                // gets the one read that addJob starts, but no timer after it unless that read
                // reports state 1 or 3.
                entry->state = result.finished ? 2 : 1;
                entry->done = result.done;
                entry->failed = result.failed;
                addJob(std::move(entry), false);
            }
            co_return;
        }
        case WriteEnd::refused: {
            const QString key = outcome.failure().key();
            // Kept for every refusal, since failText looks up the text of Fail::other by this key.
            m_failKey = key;
            if (key == QLatin1String("ugc.bad_reason")) {
                // A bad reason or an unknown account marks its own field and leaves m_fail at
                // none; the other keys choose a notice.
                m_reasonBad = true;
            } else if (key == QLatin1String("ugc.account_none") || key == QLatin1String("ugc.account_gone")) {
                m_snError = m_ports.serverText ? m_ports.serverText(key) : zk::tr(QStringLiteral("ugc_action_failed"));
            } else if (key == QLatin1String("ugc.emergency_quota")) {
                m_fail = Fail::quota;
            } else if (key == QLatin1String("ugc.bad_request")) {
                m_fail = Fail::badRequest;
            } else if (d::lockKey(key)) {
                m_fail = Fail::denied;
            } else if (key.isEmpty()) {
                m_fail = Fail::failed;
            } else {
                m_fail = Fail::other;
            }
            break;
        }
        case WriteEnd::unknown:
            // No answer is no refusal: the takedown may have been made.
            m_fail = Fail::unconfirmed;
            // Nothing in this class clears the flag again, so canSubmit stays false for the rest
            // of this controller's life.
            m_unconfirmed = true;
            break;
        // Ends without a notice; the form is merely released.
        case WriteEnd::left:
            break;
    }
    Q_EMIT changed();
}

// ---- the jobs

const std::shared_ptr<AdminUgcJobEntry> AdminUgcEmergencyController::job(const QString& id) const {
    for (const auto& e : m_jobs)
        if (e->id == id) return e;
    return nullptr;
}

bool AdminUgcEmergencyController::isAuto(const AdminUgcJobEntry* entry) const {
    // Place counts as well as state: with kAutoJobs at 5, the entry at index 5 is not automatic
    // even in state 1. An entry no longer in the list is not either, which is how a late read of a
    // removed job ends without a new timer.
    for (int i = 0; i < m_jobs.size() && i < kAutoJobs; ++i) {
        const AdminUgcJobEntry* e = m_jobs[i].get();
        if (e == entry) return e->stop == AdminUgcJobStop::none && (e->state == 1 || e->state == 3);
    }
    return false;
}

QList<std::shared_ptr<AdminUgcJobEntry>> AdminUgcEmergencyController::autoJobs() const {
    QList<std::shared_ptr<AdminUgcJobEntry>> out;
    for (int i = 0; i < m_jobs.size() && i < kAutoJobs; ++i)
        if (isAuto(m_jobs[i].get())) out.append(m_jobs[i]);
    return out;
}

void AdminUgcEmergencyController::addJob(std::shared_ptr<AdminUgcJobEntry> entry, bool fetched) {
    // An id appears once in the list. The new entry takes the old one's place at the front and
    // brings its own error count and delay budget.
    for (int i = 0; i < m_jobs.size(); ++i) {
        if (m_jobs[i]->id == entry->id) {
            // A read in progress may keep the removed entry alive, so its timer is cancelled here.
            m_jobs[i]->timer.reset();
            m_jobs.removeAt(i);
            break;
        }
    }
    m_jobs.prepend(entry);
    // With 20 jobs tracked, the 21st pushes out the last, which is the oldest added.
    while (m_jobs.size() > kMaxJobs) {
        m_jobs.last()->timer.reset();
        m_jobs.removeLast();
    }
    // The new entry moves the others down, so one that goes from index 4 to 5 loses its planned
    // read.
    for (int i = kAutoJobs; i < m_jobs.size(); ++i) m_jobs[i]->timer.reset();
    Q_EMIT jobsChanged();
    // A queried job has just been read and only needs its next delay; a new takedown's job is read
    // at once.
    if (fetched)
        schedule(entry);
    else
        launch(fetch(entry));
}

QCoro::Task<> AdminUgcEmergencyController::fetch(std::shared_ptr<AdminUgcJobEntry> entry) {
    namespace d = admin_ugc_emergency_detail;
    // The entry comes in by value, so it survives the wait even if the list drops it. The busy
    // test keeps a timer and a manual refresh from reading the same job twice at once.
    if (isClosed() || !entry || entry->busy) co_return;
    entry->timer.reset();
    // All places are taken, so the read tries again after kBusyRetryMs. This wait is not charged
    // to waitedMs.
    if (m_inflight >= kMaxReads) {
        QPointer<AdminUgcEmergencyController> guard = this;
        // The entry owns the timer, so a strong pointer in its callback would make the entry keep
        // itself alive.
        std::weak_ptr<AdminUgcJobEntry> weak = entry;
        entry->timer = m_ports.time.oneShot(kBusyRetryMs, [guard, weak] {
            if (!guard) return;
            if (auto e = weak.lock()) guard->launch(guard->fetch(e));
        });
        co_return;
    }
    QPointer<AdminUgcEmergencyController> guard = this;
    entry->busy = true;
    ++m_inflight;
    touch();
    // Both outcomes are carried out of the try block, so that the busy flag and the read count are
    // released in one place for either.
    std::optional<AdminUgcJob> job;
    std::optional<AdminUgcError> error;
    try {
        auto reading = m_calls.job(entry->id);
        job = co_await reading;
    } catch (const AdminUgcError& e) {
        error = e;
    } catch (...) {
        // Any other exception goes on to the caller, but the place is given back first; otherwise
        // each such failure would lower the number of reads that can run.
        entry->busy = false;
        if (guard) --guard->m_inflight;
        throw;
    }
    // The entry is owned by this coroutine and can be written before the guard is checked;
    // m_inflight belongs to the controller and cannot.
    entry->busy = false;
    if (!guard) co_return;
    --m_inflight;
    if (isClosed()) co_return;
    if (job) {
        entry->apply(*job);
        entry->errors = 0;
        // Only a stop caused by errors is lifted by a good read. After a timeout, denied or stale
        // stop, a refresh updates the numbers but automatic reads stay off.
        if (entry->stop == AdminUgcJobStop::errors) entry->stop = AdminUgcJobStop::none;
    } else if (error) {
        // A denial stops the reads at once. A failure with a key or a message stops them at the
        // third in a row, so two failures and a success start the count again. A failure with
        // neither stops them at the first as stale.
        if (d::lockKey(error->key())) {
            entry->stop = AdminUgcJobStop::denied;
        } else if (!error->key().isEmpty() || !error->message().isEmpty()) {
            if (++entry->errors >= 3) entry->stop = AdminUgcJobStop::errors;
        } else {
            entry->stop = AdminUgcJobStop::stale;
        }
    }
    Q_EMIT jobsChanged();
    schedule(entry);
}

void AdminUgcEmergencyController::schedule(const std::shared_ptr<AdminUgcJobEntry>& entry) {
    entry->timer.reset();
    // While the pane is paused no timer is set; resuming reads the automatic jobs again through
    // runningChanged.
    if (!running() || !isAuto(entry.get())) return;
    const qint64 delay = entry->state == 3 ? kRetryingMs : kRunningMs;
    // The delay is charged when planned and stays charged if the timer is cancelled. With a budget
    // of 30 minutes, 120 delays of 15 s fit exactly (1,800,000 ms), and the 121st would exceed it
    // and ends as a timeout.
    if (entry->waitedMs + delay > kAdminUgcJobBudgetMs) {
        entry->stop = AdminUgcJobStop::timeout;
        Q_EMIT jobsChanged();
        return;
    }
    entry->waitedMs += delay;
    QPointer<AdminUgcEmergencyController> guard = this;
    std::weak_ptr<AdminUgcJobEntry> weak = entry;
    entry->timer = m_ports.time.oneShot(delay, [guard, weak] {
        if (!guard) return;
        if (auto e = weak.lock()) guard->launch(guard->fetch(e));
    });
}

bool AdminUgcEmergencyController::canQuery() const {
    return !m_querying && adminUgcNormId(m_jobIdText.trimmed()).has_value();
}

void AdminUgcEmergencyController::setJobIdText(const QString& text) {
    if (text == m_jobIdText && !m_queryError) return;
    m_jobIdText = text;
    m_queryError.reset();
    Q_EMIT changed();
}

QCoro::Task<> AdminUgcEmergencyController::query() {
    namespace d = admin_ugc_emergency_detail;
    // The id is copied out before the wait, so the entry gets the one asked for even if the field
    // is edited meanwhile.
    const std::optional<QString> id = adminUgcNormId(m_jobIdText.trimmed());
    if (!id || m_querying || isClosed()) co_return;
    QPointer<AdminUgcEmergencyController> guard = this;
    m_querying = true;
    m_queryError.reset();
    Q_EMIT changed();
    try {
        auto reading = m_calls.job(*id);
        const AdminUgcJob job = co_await reading;
        if (!guard || isClosed()) co_return;
        m_querying = false;
        m_jobIdText.clear();
        Q_EMIT jobIdCleared();
        Q_EMIT changed();
        auto entry = std::make_shared<AdminUgcJobEntry>();
        entry->id = *id;
        entry->summary = zk::tr(QStringLiteral("admin_ugc_job_sum_query"));
        entry->apply(job);
        addJob(std::move(entry), true);
    } catch (const AdminUgcError& e) {
        if (!guard || isClosed()) co_return;
        m_querying = false;
        if (d::lockKey(e.key()))
            m_queryError = zk::tr(QStringLiteral("admin_ugc_job_query_none"));
        else if (!e.message().isEmpty())
            m_queryError = e.message();
        else
            m_queryError = zk::tr(QStringLiteral("admin_ugc_em_failed"));
        Q_EMIT changed();
    }
}

void AdminUgcEmergencyController::retry(const QString& id) {
    const auto entry = job(id);
    if (!entry) return;
    // waitedMs is kept. A job whose budget is used up is read once more here, and schedule then
    // stops it as a timeout again if it is still running.
    entry->errors = 0;
    entry->stop = AdminUgcJobStop::none;
    Q_EMIT jobsChanged();
    launch(fetch(entry));
}

void AdminUgcEmergencyController::refresh(const QString& id) {
    // The stop and the error count are left alone, so this does not by itself resume automatic
    // reads.
    if (const auto entry = job(id)) launch(fetch(entry));
}

void AdminUgcEmergencyController::copy(const QString& id) {
    if (m_ports.copy) m_ports.copy(id);
    if (!isClosed() && m_ports.toast) m_ports.toast(zk::tr(QStringLiteral("copied")));
}

// ---- running

void AdminUgcEmergencyController::setActive(bool active) {
    if (active == m_active) return;
    m_active = active;
    runningChanged();
}

void AdminUgcEmergencyController::setAppActive(bool front) {
    if (front == m_appActive) return;
    m_appActive = front;
    runningChanged();
}

void AdminUgcEmergencyController::setUncovered(bool uncovered) {
    if (uncovered == m_uncovered) return;
    m_uncovered = uncovered;
    runningChanged();
}

void AdminUgcEmergencyController::runningChanged() {
    if (isClosed()) return;
    if (running()) {
        for (const auto& e : autoJobs()) launch(fetch(e));
    } else {
        // Only planned reads are cancelled. One already sent finishes and updates its entry, and
        // schedule then sets no timer because running() is false.
        for (const auto& e : m_jobs) e->timer.reset();
    }
}

void AdminUgcEmergencyController::touch() {
    // A read may start while the view rebuilds: redraw on the next turn, never from inside.
    if (m_touchQueued) return;
    // Several reads started in one turn share one redraw: resuming with five jobs queues a single
    // jobsChanged.
    m_touchQueued = true;
    QPointer<AdminUgcEmergencyController> guard = this;
    QMetaObject::invokeMethod(
        this,
        [guard] {
            if (!guard) return;
            // Cleared before the signal, so a read started by a slot can queue the next redraw.
            guard->m_touchQueued = false;
            if (!guard->isClosed()) Q_EMIT guard->jobsChanged();
        },
        Qt::QueuedConnection);
}

}  // namespace zk
