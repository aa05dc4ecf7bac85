/*
 * Turns edits of the search field into debounced candidate searches and publishes the outcome
 * through one change signal. An edit replaces the pending timer, the timer starts a numbered
 * search, and the answer is applied only while its number is current.
 */
#include "page_parts/content/ugc/ugc_mention_search.h"

#include "services/content/ugc/ugc_rich_rules.h"

#include "core/uncaught_error.h"

#include <QPointer>

#include <exception>
#include <utility>

namespace zk {

UgcMentionSearch::UgcMentionSearch(UgcMentionSearchDeps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)) {
    if (!m_deps.timers)
        m_deps.timers = [](qint64 ms, std::function<void()> fire) { return startOneShot(ms, std::move(fire)); };
}

UgcMentionSearch::~UgcMentionSearch() = default;

void UgcMentionSearch::onChanged(const QString& text) {
    m_timer.reset();
    const QString q = text.trimmed();
    const int n = ugcGraphemes(q);
    // The limit counts grapheme clusters of the trimmed query: 32 still search, 33 reset to idle.
    // A search in flight stays current until the new timer fires.
    if (n > 0 && n <= kMaxChars) {
        m_timer = m_deps.timers(kDebounceMs, [this, q] {
            // The handle may not be destroyed from inside its own callback by us.
            start(q);
        });
        return;
    }
    m_gen.invalidate();
    // Remembers whether anything was shown, so that clearing an idle picker emits no signal.
    const bool was = !m_q.isEmpty() || !m_items.isEmpty() || m_loading || m_failed;
    m_q.clear();
    m_items.clear();
    m_loading = false;
    m_failed = false;
    if (was) Q_EMIT changed();
}

void UgcMentionSearch::retry() {
    // Repeats the last query that was started, without the debounce; after a reset there is none
    // and nothing happens.
    if (!m_q.isEmpty()) start(m_q);
}

void UgcMentionSearch::start(const QString& q) {
    const quint64 ticket = m_gen.next();
    m_q = q;
    m_loading = true;
    m_failed = false;
    Q_EMIT changed();
    runDetached(run(q, ticket), QStringLiteral("ugc.mention_search"));
}

QCoro::Task<> UgcMentionSearch::run(QString q, quint64 ticket) {
    QPointer<UgcMentionSearch> self(this);
    QList<UgcMentionCandidate> found;
    bool ok = true;
    try {
        found = co_await m_deps.search(q);
    } catch (...) {
        ok = false;
    }
    // The pointer is tested first because the generation counter is a member of the object that
    // may be gone.
    if (!self || !m_gen.isCurrent(ticket)) co_return;
    m_loading = false;
    m_failed = !ok;
    m_items = ok ? std::move(found) : QList<UgcMentionCandidate>{};
    Q_EMIT changed();
}

}  // namespace zk
