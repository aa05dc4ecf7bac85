/*
 * Keeps the error list, fetched page by page with a cursor, and the flags its footer is drawn
 * from. reload() empties the list and starts under a new ticket, while more() continues under the
 * current one; both end in fetch(), which drops replies whose ticket is outdated. search() and
 * applyFilter() change what is asked for and then start a reload without waiting for it.
 */
#include "services/staff/sys_ops/sys_errors_model.h"

#include "core/uncaught_error.h"

#include <QDebug>
#include <QPointer>

namespace zk {

SysErrorsModel::SysErrorsModel(std::shared_ptr<SysErrorsApi> api, TimeSource time, QObject* parent)
    : QObject(parent), m_api(std::move(api)), m_time(std::move(time)) {}

SysErrorsModel::~SysErrorsModel() { dispose(); }

void SysErrorsModel::notify() {
    if (m_disposed) return;
    m_revision.set(m_revision.get() + 1);
}

// The first match wins, so the order matters. A page being fetched has no state of its own here
// and still shows as more.
SysErrorFooter SysErrorsModel::footer() const {
    if (m_loading) return SysErrorFooter::loading;
    if (!m_errorText.isEmpty()) return SysErrorFooter::failed;
    if (m_done) return m_items.isEmpty() ? SysErrorFooter::endEmpty : SysErrorFooter::end;
    if (m_pageFailed) return SysErrorFooter::pageFailed;
    return SysErrorFooter::more;
}

QCoro::Task<> SysErrorsModel::reload() {
    if (m_disposed) co_return;
    const quint64 ticket = m_gen.next();
    m_items.clear();
    m_seen.clear();
    m_cursor.clear();
    m_done = m_paging = m_pageFailed = false;
    m_errorText.clear();
    m_errorResult.reset();
    m_loading = true;
    // Fixed once per list. The default range ends at the present moment, so working it out again
    // for each page would shift the window between pages.
    const QPair<qint64, qint64> range = m_filter.range(now());
    m_from = range.first;
    m_to = range.second;
    notify();
    co_await fetch(ticket, QString());
}

QCoro::Task<> SysErrorsModel::more() {
    // Allows one page fetch at a time. After a failed page this returns at once until retryPage()
    // or reload() clears the flag.
    if (m_disposed || m_done || m_paging || m_pageFailed || m_loading || !m_errorText.isEmpty()) co_return;
    m_paging = true;
    notify();
    // The current ticket is reused because the page belongs to the same list; a reload in the
    // meantime outdates it.
    co_await fetch(m_gen.current(), m_cursor);
}

QCoro::Task<> SysErrorsModel::retryPage() {
    m_pageFailed = false;
    co_await more();
}

QCoro::Task<> SysErrorsModel::fetch(quint64 ticket, QString cursor) {
    QPointer<SysErrorsModel> self = this;
    std::optional<SysErrorPage> page;
    QString failText;
    std::optional<Result> failResult;
    try {
        auto call = m_api->list(cursor, m_filter.query(), m_from, m_search, m_to);
        page = co_await call;
    } catch (const SysErrorLoadError& e) {
        failText = e.text();
        failResult = e.result();
    } catch (const std::exception& e) {
        qWarning().noquote() << "sys errors: list reply unreadable" << e.what();
        failText = sysErrorText(e);
        failResult = Result::fromError(failText);
    }
    // An outdated reply must not touch the flags either, since they already belong to the newer
    // reload.
    if (!self || m_disposed || !m_gen.isCurrent(ticket)) co_return;
    if (page) {
        for (SysErrorIssue& issue : page->items) {
            // An issue can turn up on two pages if the list shifts between requests; the first
            // copy is kept.
            if (m_seen.contains(issue.fingerprint)) continue;
            m_seen.insert(issue.fingerprint);
            m_items.append(std::move(issue));
        }
        m_versions = page->versions;
        m_areas = page->areas;
        m_cursor = page->cursor;
        // An empty cursor marks the last page. A page without items but with a cursor does not end
        // the list.
        m_done = m_cursor.isEmpty();
    } else if (cursor.isEmpty()) {
        m_errorText = failText;
        m_errorResult = failResult;
    } else {
        m_pageFailed = true;
    }
    m_loading = m_paging = false;
    notify();
}

void SysErrorsModel::search(const QString& text) {
    if (m_disposed) return;
    const QString trimmed = text.trimmed();
    // Drops the wait still running, so only the last text typed within kSearchWaitMs starts a
    // reload.
    m_searchTimer.reset();
    QPointer<SysErrorsModel> self = this;
    m_searchTimer = m_time.oneShot(kSearchWaitMs, [self, trimmed] {
        // Compared when the timer fires, so typing something and restoring the old text in time
        // causes no request.
        if (!self || self->m_disposed || trimmed == self->m_search) return;
        self->m_search = trimmed;
        runDetached(self->reload(), QStringLiteral("sys errors"));
    });
}

void SysErrorsModel::applyFilter(const SysErrorFilter& filter) {
    // An equal filter keeps the pages already loaded.
    if (m_disposed || filter == m_filter) return;
    m_filter = filter;
    runDetached(reload(), QStringLiteral("sys errors"));
}

void SysErrorsModel::dispose() {
    m_disposed = true;
    m_gen.invalidate();
    m_searchTimer.reset();
}

// Selected values missing from the facet are added at the end, so they can still be shown and
// deselected: facet a, b with b, c selected gives a, b, c.
QStringList SysErrorsModel::options(const QStringList& facet, const QStringList& selected) {
    QStringList out = facet;
    for (const QString& s : selected)
        if (!out.contains(s)) out << s;
    return out;
}

}  // namespace zk
