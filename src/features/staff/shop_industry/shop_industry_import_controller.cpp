/*
 * Runs the import of a live store from form to finished job: submit() checks the typed merchant id
 * and the chosen parts, starts the job and hands its id to start(). From there load() stores each
 * status reply in m_job, and running(), finished() and failed() are read off that job's state. The
 * timer only exists while polling is wanted: sync() drops it when the page is hidden or covered
 * and calls start() again when it returns. Code that resumes after a co_await checks its guard
 * before touching a member.
 */
#include "features/staff/shop_industry/shop_industry_import_controller.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace zk {

const QStringList& ShopIndustryImportController::parts() {
    static const QStringList list = {"settings", "caps", "sections", "roles", "products",
                                     "optgroups", "cfields", "resources", "ship_tpls", "stocks"};
    return list;
}

ShopIndustryImportController::ShopIndustryImportController(ShopIndustryImportDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_jobid(m_deps.jobid) {
    // Each offered part starts switched on, and this also fixes the set of keys that setPart()
    // accepts later.
    for (const QString& p : parts()) m_parts.insert(p, true);
}

ShopIndustryImportController::~ShopIndustryImportController() = default;

void ShopIndustryImportController::onInit() {
    BaseController::onInit();
    // With a job id handed in there is nothing to fill in, so following begins at once; otherwise
    // submit() calls start() after the job was made.
    if (!m_jobid.isEmpty()) start();
}

void ShopIndustryImportController::onClose() {
    m_timer.reset();
    // Outdates the ticket of a read still under way, so its late reply is dropped instead of
    // changing a closed page.
    m_gen.invalidate();
    BaseController::onClose();
}

bool ShopIndustryImportController::running() const {
    // Before the first reply the job counts as running; otherwise sync() would refuse to start
    // polling for a job that was never read.
    if (!m_job) return true;
    const qint64 s = m_job->job.state;
    // States 1, 2 and 7 keep the polling alive, 3 and 4 are finished, 5 and 6 failed. A state
    // outside 1 to 7 is none of the three and also ends the polling.
    return s == 1 || s == 2 || s == 7;
}

bool ShopIndustryImportController::finished() const {
    return m_job && (m_job->job.state == 3 || m_job->job.state == 4);
}

bool ShopIndustryImportController::failed() const {
    return m_job && (m_job->job.state == 5 || m_job->job.state == 6);
}

QString ShopIndustryImportController::templateId() const {
    // Only the job's own industry id names the template: its target is a merchant.
    if (!m_job) return {};
    return m_job->industryid;
}

void ShopIndustryImportController::setPart(const QString& code, bool on) {
    // Codes not offered are ignored, so the map never grows beyond parts(). Switches stay as they
    // are while a start is under way.
    if (!m_parts.contains(code) || m_submitting) return;
    m_parts[code] = on;
    bump();
}

QCoro::Task<> ShopIndustryImportController::submit() {
    // One to nineteen digits without a leading zero: "12" passes, "0", "012" and "12a" do not.
    static const QRegularExpression idRe(QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]{0,18}")));
    if (m_submitting || m_unknown) co_return;
    const QString merchantid = m_merchant.trimmed();
    if (!idRe.match(merchantid).hasMatch()) {
        m_formError = zk::tr(QStringLiteral("shoplib_import_err_id"));
        bump();
        co_return;
    }
    if (!std::any_of(m_parts.cbegin(), m_parts.cend(), [](bool on) { return on; })) {
        m_formError = zk::tr(QStringLiteral("shoplib_import_err_parts"));
        bump();
        co_return;
    }
    QPointer<ShopIndustryImportController> guard = this;
    std::shared_ptr<ShopLibraryAdminApi> api = m_deps.api;
    if (m_deps.confirmStart) {
        auto asking = m_deps.confirmStart(merchantid);
        const bool go = co_await asking;
        if (!guard || isClosed() || !go) co_return;
    }
    m_formError.clear();
    m_submitting = true;
    bump();
    auto starting = api->importStore(merchantid, m_parts);
    const WriteOutcome<QString> jobid = co_await starting;
    // Only the guard is tested here, not isClosed(): the outcome is still recorded on a closed
    // page, but a destroyed one must not be touched.
    if (!guard) co_return;
    switch (jobid.end()) {
        case WriteEnd::done:
            break;
        case WriteEnd::refused:
            if (jobid.failure().key() == QLatin1String("shop.bad_industry"))
                m_formError = zk::tr(QStringLiteral("shoplib_import_err_official"));
            break;
        case WriteEnd::unknown:
            // No answer: a job may have started, and nothing here names it. The
            // page says so and starts no second one until it is opened anew.
            m_unknown = true;
            m_formError = zk::tr(QStringLiteral("stepup_outcome_unknown"));
            break;
        case WriteEnd::left:
            break;
    }
    if (isClosed()) co_return;
    m_submitting = false;
    bump();
    // A job the reply does not name cannot be followed.
    if (!jobid.isDone() || jobid.value().isEmpty()) co_return;
    // From here the page follows a job: leave() reports true and sync() may restart the timer.
    m_jobid = jobid.value();
    bump();
    start();
}

void ShopIndustryImportController::start() {
    // The old timer goes first, so a restart never leaves two of them polling. The read below does
    // not wait for the first interval.
    m_timer.reset();
    launch(load());
    QPointer<ShopIndustryImportController> guard = this;
    m_timer = m_deps.time.periodic(m_deps.pollMs, [guard] {
        if (guard) guard->tick();
    });
}

void ShopIndustryImportController::tick() {
    // A tick during a read is skipped rather than queued, so a reply slower than pollMs does not
    // pile up requests.
    if (isClosed() || !m_active || m_covered || m_inFlight || m_jobid.isEmpty()) return;
    if (m_job && !running()) {
        m_timer.reset();
        return;
    }
    launch(load());
}

QCoro::Task<> ShopIndustryImportController::load() {
    QPointer<ShopIndustryImportController> guard = this;
    std::shared_ptr<ShopLibraryAdminApi> api = m_deps.api;
    // A later load() takes a newer ticket. The older one then returns without clearing m_inFlight,
    // which by then belongs to the newer read.
    const quint64 ticket = m_gen.next();
    m_inFlight = true;
    try {
        auto reading = api->importStatus(m_jobid);
        AdminCloneJob job = co_await reading;
        if (!guard || isClosed() || !m_gen.isCurrent(ticket)) co_return;
        m_job = std::move(job);
        m_loadFailed = false;
        if (!running()) m_timer.reset();
    } catch (const ShopAdminError&) {
        if (!guard || isClosed() || !m_gen.isCurrent(ticket)) co_return;
        // The last job read stays in place and the timer goes on, so a failed read is tried again
        // at the next tick.
        m_loadFailed = true;
    }
    m_inFlight = false;
    bump();
}

void ShopIndustryImportController::setActive(bool active) {
    if (active == m_active) return;
    m_active = active;
    sync();
}

void ShopIndustryImportController::setCovered(bool covered) {
    if (covered == m_covered) return;
    m_covered = covered;
    sync();
}

void ShopIndustryImportController::sync() {
    if (m_jobid.isEmpty()) return;
    if (m_active && !m_covered && running()) {
        // An existing timer means polling is already on. Otherwise start() also reads at once, so
        // a page coming back to the front shows a fresh state without waiting out an interval.
        if (!m_timer) start();
    } else {
        m_timer.reset();
    }
}

void ShopIndustryImportController::openTemplate() {
    const QString id = templateId();
    if (!finished() || id.isEmpty() || !m_deps.openTemplate) return;
    m_deps.openTemplate(id);
}

void ShopIndustryImportController::leave() {
    if (m_deps.done) m_deps.done(!m_jobid.isEmpty());
}

}  // namespace zk
