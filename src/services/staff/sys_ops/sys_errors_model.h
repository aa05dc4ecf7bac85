// The error list's state: the search text, the applied filter, the issues
// loaded page by page (each fingerprint once, at its first place), the facets
// of the last page and the footer's flags. Every reload takes a new
// generation, so a fetch still out when the search, the filter or a pull
// changes is dropped; after dispose nothing changes and no search fires.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/result.h"
#include "core/rx.h"
#include "repositories/staff/admin/sys_errors_api.h"
#include "services/staff/sys_ops/sys_error_filter.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zk {

// What the row under the last tile shows, first case first.
enum class SysErrorFooter { loading, failed, end, endEmpty, pageFailed, more };

class SysErrorsModel : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kSearchWaitMs = 350;

    SysErrorsModel(std::shared_ptr<SysErrorsApi> api, TimeSource time = {}, QObject* parent = nullptr);
    ~SysErrorsModel() override;

    std::shared_ptr<SysErrorsApi> api() const { return m_api; }
    QDateTime now() const { return m_time.clock->now(); }

    const QString& searchText() const { return m_search; }
    const SysErrorFilter& filter() const { return m_filter; }
    const QList<SysErrorIssue>& items() const { return m_items; }
    const QStringList& versionFacet() const { return m_versions; }
    const QStringList& areaFacet() const { return m_areas; }
    bool loading() const { return m_loading; }
    bool paging() const { return m_paging; }
    bool pageFailed() const { return m_pageFailed; }
    bool done() const { return m_done; }
    // A failed first page: its text ("" none) and reply.
    const QString& errorText() const { return m_errorText; }
    const std::optional<Result>& errorResult() const { return m_errorResult; }
    qint64 from() const { return m_from; }
    qint64 to() const { return m_to; }
    const QString& cursor() const { return m_cursor; }
    SysErrorFooter footer() const;
    // Moves on with every reload: a view that shows other items builds them anew.
    quint64 generation() const { return m_gen.current(); }
    // Bumped on every change.
    const Rx<quint64>& revision() const { return m_revision; }

    QCoro::Task<> reload();
    // The next page, unless one is out, the list ended, or a page failed.
    QCoro::Task<> more();
    QCoro::Task<> retryPage();
    // Waits kSearchWaitMs; only the last text of a burst counts, and a text equal once trimmed does nothing.
    void search(const QString& text);
    // An equal filter changes nothing.
    void applyFilter(const SysErrorFilter& filter);
    void dispose();
    bool isDisposed() const { return m_disposed; }

    // The facet's values, then the selected ones it lacks.
    static QStringList options(const QStringList& facet, const QStringList& selected);

private:
    QCoro::Task<> fetch(quint64 ticket, QString cursor);
    void notify();

    std::shared_ptr<SysErrorsApi> m_api;
    TimeSource m_time;
    QString m_search;
    SysErrorFilter m_filter;
    QList<SysErrorIssue> m_items;
    QSet<QString> m_seen;
    QStringList m_versions, m_areas;
    bool m_loading = false, m_paging = false, m_pageFailed = false, m_done = false;
    QString m_errorText;
    std::optional<Result> m_errorResult;
    qint64 m_from = 0, m_to = 0;
    QString m_cursor;
    LoadGeneration m_gen;
    bool m_disposed = false;
    std::unique_ptr<OneShotTimer> m_searchTimer;
    Rx<quint64> m_revision{0};
};

}  // namespace zk
