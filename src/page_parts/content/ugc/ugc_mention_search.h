// The state of the mention picker's search: a debounced query, the newest
// search's results, and whether it is loading or failed. Only the newest
// search may change the results; clearing the field or typing past the
// length limit returns to idle at once and drops a search in flight.
#pragma once

#include "models/content/ugc/ugc_post.h"

#include "core/async_util.h"
#include "core/one_shot_timer.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

struct UgcMentionSearchDeps {
    // The silent candidate search; any error marks the search failed.
    std::function<QCoro::Task<QList<UgcMentionCandidate>>(QString q)> search;
    OneShotTimerFactory timers;  // startOneShot when empty
};

class UgcMentionSearch : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDebounceMs = 300;
    static constexpr int kMaxChars = 32;

    explicit UgcMentionSearch(UgcMentionSearchDeps deps, QObject* parent = nullptr);
    ~UgcMentionSearch() override;

    // Every change of the search field.
    void onChanged(const QString& text);
    // The failed state's retry: the last query again.
    void retry();

    const QString& query() const { return m_q; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    const QList<UgcMentionCandidate>& items() const { return m_items; }

Q_SIGNALS:
    void changed();

private:
    void start(const QString& q);
    QCoro::Task<> run(QString q, quint64 ticket);

    UgcMentionSearchDeps m_deps;
    std::unique_ptr<OneShotTimer> m_timer;
    LoadGeneration m_gen;
    QString m_q;
    bool m_loading = false;
    bool m_failed = false;
    QList<UgcMentionCandidate> m_items;
};

}  // namespace zk
