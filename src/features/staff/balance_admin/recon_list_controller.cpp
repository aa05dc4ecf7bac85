/*
 * Runs the reconciliation list and the detail of one run. In the list, the tab and day form the
 * filter: changing either reloads the first page, and morePage() appends further pages through the
 * cursor left by the page before. A generation count raised by each first-page load and on close
 * lets answers for an older filter be recognised after the wait and dropped. runRecon() starts a
 * run for the current day and reads the list again when it is done or its end is unknown. The
 * detail controller loads its one run with the same kind of count.
 */
#include "features/staff/balance_admin/recon_list_controller.h"

#include "core/text/date_input_formatter.h"
#include "core/translator.h"

#include <QPointer>

#include <typeinfo>

namespace zk {

ReconListController::ReconListController(BalanceAdminDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_api(m_deps.api ? m_deps.api() : AdminBalanceApi()) {}

ReconListController::~ReconListController() = default;

void ReconListController::onInit() {
    BaseController::onInit();
    retranslate();
    reload();
}

void ReconListController::onClose() {
    ++m_generation;
    BaseController::onClose();
}

void ReconListController::retranslate() { updateTitle(zk::tr(QStringLiteral("bal_admin_recon"))); }

QList<AdminReconItem> ReconListController::shown(QList<AdminReconItem> items) const {
    // The open tab lists mismatches only; a run's summary row is no mismatch.
    if (m_tab() == openTab) items.removeIf([](const AdminReconItem& i) { return i.sum(); });
    return items;
}

QCoro::Task<> ReconListController::load() {
    const quint64 generation = ++m_generation;
    m_loading.set(true);
    m_errorText.set(std::nullopt);
    m_pageError.set(false);
    // A page request overtaken by this load returns without touching paging, so the flag has to be
    // cleared here or it would block later pages.
    m_paging.set(false);
    QPointer<ReconListController> self = this;
    const QString day = m_day();
    const int state = m_tab();
    try {
        auto call = m_api.reconList(day, state);
        AdminReconPage page = co_await call;
        if (!self || isClosed() || generation != m_generation) co_return;
        m_rows.set(shown(std::move(page.items)));
        m_next = page.next;
    } catch (const std::exception& error) {
        if (!self || isClosed() || generation != m_generation) co_return;
        // The old rows go as well, since they may belong to another filter than the one that
        // failed; the empty cursor keeps morePage() from starting.
        m_rows.set({});
        m_next.clear();
        m_errorText.set(adminErrorText(error));
    }
    m_loading.set(false);
    m_loadedOnce.set(true);
}

QCoro::Task<> ReconListController::morePage() {
    // One page at a time, none during a first-page load, and none after a failed page until
    // retryPage() clears the error.
    if (m_paging() || m_pageError() || m_next.isEmpty() || m_loading()) co_return;
    m_paging.set(true);
    // The count is taken but not raised: a page gives way to a reload and must not make one stale.
    const quint64 generation = m_generation;
    QPointer<ReconListController> self = this;
    try {
        auto call = m_api.reconList(m_day(), m_tab(), m_next);
        AdminReconPage page = co_await call;
        if (!self || isClosed() || generation != m_generation) co_return;
        QList<AdminReconItem> rows = m_rows();
        rows.append(shown(std::move(page.items)));
        m_next = page.next;
        m_rows.set(std::move(rows));
        m_paging.set(false);
    } catch (const std::exception&) {
        if (!self || isClosed() || generation != m_generation) co_return;
        m_paging.set(false);
        m_pageError.set(true);
    }
}

void ReconListController::retryPage() {
    m_pageError.set(false);
    loadMore();
}

void ReconListController::selectTab(int tab) {
    // Numbers outside the enum are ignored, so -1 and 3 leave the tab and its rows alone.
    if (tab == m_tab() || tab < all || tab > handled) return;
    m_tab.set(tab);
    reload();
}

bool ReconListController::dayInvalid(const QString& text) {
    const QString t = text.trimmed();
    // A date still being typed is not flagged: 2024-01-1 has nine characters, so the answer is
    // false before validity matters.
    return t.size() == 10 && !isValidDate(t);
}

void ReconListController::dayEdited(const QString& text) {
    m_input = text;
    const QString t = text.trimmed();
    if (t == m_day()) return;
    // An unfinished date leaves the last filter in force, so typing ten characters doesn't cause
    // ten reloads; clearing the field does reload, without a day.
    if (!t.isEmpty() && !isValidDate(t)) return;
    m_day.set(t);
    reload();
}

QCoro::Task<> ReconListController::runPickDay() {
    if (!m_deps.pickDate) co_return;
    const QDate today = this->today();
    QDate initial = QDate::fromString(m_input.trimmed(), QStringLiteral("yyyy-MM-dd"));
    // QDate and isValidDate() must both accept the field's text, otherwise the calendar opens at
    // today.
    if (!initial.isValid() || !isValidDate(m_input.trimmed())) initial = today;
    QPointer<ReconListController> self = this;
    auto ask = m_deps.pickDate(zk::tr(QStringLiteral("bal_admin_recon_day")), initial, QDate(2020, 1, 1), today);
    const std::optional<QDate> chosen = co_await ask;
    if (!self || isClosed() || !chosen) co_return;
    const QString text = chosen->toString(QStringLiteral("yyyy-MM-dd"));
    // A field that shows this date may call dayEdited() itself. Whichever call comes second finds
    // the day already set and returns, so the list is loaded once.
    m_picked.set(text);
    dayEdited(text);
}

QCoro::Task<> ReconListController::runRecon() {
    if (m_running()) co_return;
    m_running.set(true);
    // Copied before the wait: the day filter can change while the run is under way, and the
    // message has to name the day that was sent.
    const QString day = m_day();
    QPointer<ReconListController> self = this;
    WriteOutcome<QString> outcome = WriteOutcome<QString>::left();
    try {
        auto call = m_api.reconRun(day);
        outcome = co_await call;
    } catch (const std::exception& error) {
        if (m_deps.log)
            m_deps.log(QStringLiteral("balance admin: recon run write failed: ") + QString::fromUtf8(error.what()));
    }
    if (!self || isClosed()) co_return;
    m_running.set(false);
    switch (outcome.end()) {
        case WriteEnd::done:
            break;
        case WriteEnd::unknown:
            // No answer: a run may have started; the list read again shows whether.
            co_await load();
            co_return;
        case WriteEnd::refused:
        case WriteEnd::left:
            co_return;
    }
    const QString& runid = outcome.value();
    if (m_deps.done) {
        if (!day.isEmpty())
            m_deps.done(zk::tr(QStringLiteral("bal_admin_recon_run_done_day"),
                               {{QStringLiteral("day"), day}, {QStringLiteral("id"), runid}}));
        else
            m_deps.done(zk::tr(QStringLiteral("bal_admin_recon_run_done"), {{QStringLiteral("id"), runid}}));
    }
    co_await load();
}

void ReconListController::openDetail(const AdminReconItem& item) const {
    if (m_deps.openDetail) m_deps.openDetail(item.runid, m_api);
}

void ReconListController::openAccount() const {
    if (m_deps.open) m_deps.open(RouteId::adminBalanceAccount);
}

void ReconListController::leave() const {
    if (m_deps.back) m_deps.back(RouteId::home);
}

QDate ReconListController::today() const { return m_deps.today ? m_deps.today() : QDate::currentDate(); }

ReconDetailController::ReconDetailController(QString runid, AdminBalanceApi api, QObject* parent)
    : BaseController(parent), m_runid(std::move(runid)), m_api(std::move(api)) {}

ReconDetailController::~ReconDetailController() = default;

void ReconDetailController::onInit() {
    BaseController::onInit();
    updateTitle(zk::tr(QStringLiteral("bal_admin_recon_detail")));
    reload();
}

void ReconDetailController::onClose() {
    ++m_generation;
    BaseController::onClose();
}

QCoro::Task<> ReconDetailController::load() {
    const quint64 generation = ++m_generation;
    // Dropping the old detail and error first puts the view back into its waiting state, also on a
    // retry.
    m_detail.set(std::nullopt);
    m_errorText.set(std::nullopt);
    QPointer<ReconDetailController> self = this;
    try {
        auto call = m_api.reconDetail(m_runid);
        AdminReconDetail detail = co_await call;
        if (!self || isClosed() || generation != m_generation) co_return;
        m_detail.set(std::move(detail));
    } catch (const std::exception& error) {
        if (!self || isClosed() || generation != m_generation) co_return;
        m_errorText.set(adminErrorText(error));
    }
}

}  // namespace zk
