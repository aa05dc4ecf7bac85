/*
 * Drives a paged list of muted or blocked users, with the first page backed by the resident cache.
 * Opening shows a cached page if there is one and loads unless it is fresh, and scrolling near the
 * end appends further pages. First-page loads take a new generation number while paging borrows
 * the current one, so a refresh also discards a page still on its way. Removal changes the list
 * before the server answers and undoes that on refusal, writing the rows to the cache both times.
 */
#include "page_parts/content/ugc/ugc_rel_controller.h"

#include "core/cache/resident_cache.h"
#include "core/translator.h"
#include "repositories/content/ugc/ugc_failure.h"
#include "repositories/content/ugc/ugc_repository.h"

#include <QPointer>
#include <QSet>

#include <memory>

namespace zk {

namespace ugc_rel_controller_detail {

// The loader's inputs by value, so the run never reaches into a lambda's captures.
QCoro::Task<std::optional<UgcRelPage>> firstPage(UgcRepository* repo, UgcRelKind kind,
                                                 std::shared_ptr<std::optional<UgcFailure>> failure) {
    // A refusal becomes an empty result with its reason in the shared slot, where load() finds it
    // after the call has passed through the cache. Other exceptions pass on to the caller.
    try {
        co_return co_await repo->rels(kind);
    } catch (const UgcFailure& f) {
        *failure = f;
    }
    co_return std::nullopt;
}

}  // namespace ugc_rel_controller_detail

UgcRelController::UgcRelController(UgcRelKind kind, UgcRelDeps deps, QObject* parent)
    : BaseController(parent), m_kind(kind), m_deps(std::move(deps)) {}

void UgcRelController::onClose() {
    m_gen.invalidate();
    BaseController::onClose();
}

void UgcRelController::start() {
    if (std::exchange(m_started, true)) return;
    bool fresh = false;
    if (m_deps.cache) {
        const ResidentHit<UgcRelPage> hit = m_deps.cache->read<UgcRelPage>(m_deps.zone, key());
        if (hit.value) {
            // A stale page is shown as well; it only fails to stop the load below, which then
            // replaces it.
            m_state.update([&](UgcRelState& s) {
                s.items = hit.value->items;
                s.cursor = hit.value->cursor;
                s.loading = false;
            });
            fresh = hit.fresh;
        }
    }
    if (!fresh) launch(load());
}

QCoro::Task<> UgcRelController::load() {
    namespace d = ugc_rel_controller_detail;
    QPointer guard = this;
    const quint64 ticket = m_gen.next();
    // loadingMore is cleared here because a page request overtaken by this load no longer may: its
    // done() sees an old ticket and changes nothing. Rows on screen stay until the answer comes.
    m_state.update([](UgcRelState& s) { s.failed = s.loadingMore = s.moreFailed = false; });
    if (!m_deps.repo) co_return;
    auto failure = std::make_shared<std::optional<UgcFailure>>();
    std::optional<UgcRelPage> page;
    UgcRepository* repo = m_deps.repo;
    const UgcRelKind kind = m_kind;
    // The loader is a named local: a lambda made inside an awaited call's arguments does not outlive it safely.
    ResidentCache::Loader<UgcRelPage> loader = [repo, kind, failure] { return d::firstPage(repo, kind, failure); };
    if (m_deps.cache) {
        page = co_await m_deps.cache->fetch<UgcRelPage>(m_deps.zone, key(), loader);
    } else {
        page = co_await loader();
    }
    if (!guard || isClosed() || !m_gen.isCurrent(ticket)) co_return;
    m_state.update([&](UgcRelState& s) {
        s.loading = false;
        if (page) {
            s.items = page->items;
            s.cursor = page->cursor;
        } else {
            // The error state is for an empty list only; with rows kept, the toast below reports
            // the refusal instead.
            s.failed = s.items.isEmpty();
        }
    });
    // The list calls go silently: with users on screen the toast tells of the failure.
    if (!page && !m_state.get().items.isEmpty() && *failure && m_deps.toastFailure) m_deps.toastFailure(**failure);
}

void UgcRelController::scrolled(int toEndPx) {
    // Overscroll gives a negative distance, which counts as 0. At 399 px the next page is
    // requested, at 400 px it is not.
    if (std::max(0, toEndPx) < kMoreWithinPx) launch(loadMore(false));
}

QCoro::Task<> UgcRelController::loadMore(bool retry) {
    const UgcRelState now = m_state.get();
    // After a failed page, scrolling asks no more and only an explicit retry gets through. The
    // copied state also fixes the cursor this request uses.
    if (now.loading || now.loadingMore || now.cursor.isEmpty() || (now.moreFailed && !retry) || !m_deps.repo) co_return;
    QPointer guard = this;
    // Takes the current number rather than a new one, so paging never invalidates a first-page
    // load.
    const quint64 ticket = m_gen.current();
    m_state.update([](UgcRelState& s) {
        s.loadingMore = true;
        s.moreFailed = false;
    });
    // The guard comes first, since the other two tests read members. Capturing by reference works
    // because the lambda lives in the same coroutine frame as what it captures.
    const auto current = [&] { return guard && !isClosed() && m_gen.isCurrent(ticket); };
    const auto done = [&] {
        if (current()) m_state.update([](UgcRelState& s) { s.loadingMore = false; });
    };
    try {
        const UgcRelPage page = co_await m_deps.repo->rels(m_kind, now.cursor);
        if (current()) {
            m_state.update([&](UgcRelState& s) {
                // Rows can come back on a later page: with a, b, c shown, a page of c, d adds only
                // d. The set also grows while appending, so a repeat within the page is skipped
                // too.
                QSet<QString> seen;
                for (const UgcRelItem& i : s.items) seen.insert(i.id());
                for (const UgcRelItem& i : page.items)
                    if (!seen.contains(i.id())) {
                        seen.insert(i.id());
                        s.items << i;
                    }
                s.cursor = page.cursor;
            });
        }
    } catch (const UgcFailure&) {
        // Only marks the failure; loadingMore is reset by the done() after the try block.
        if (current()) m_state.update([](UgcRelState& s) { s.moreFailed = true; });
    } catch (...) {
        done();
        throw;
    }
    done();
}

QCoro::Task<> UgcRelController::remove(UgcRelItem item) {
    qsizetype at = -1;
    const QList<UgcRelItem>& shown = m_state.get().items;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (shown[i].id() == item.id()) {
            at = i;
            break;
        }
    if (at < 0 || !m_deps.repo) co_return;
    QPointer guard = this;
    // The position was found without any await in between, so it still fits the list. It is kept
    // for putting the row back.
    m_state.update([at](UgcRelState& s) { s.items.removeAt(at); });
    syncCache();
    try {
        // A gone account is named by its ref alone, any other by its userid alone.
        const QString ref = item.gone ? item.ref : QString();
        const QString userid = item.gone ? QString() : item.userid;
        co_await m_deps.repo->delRel(m_kind, ref, userid);
    } catch (const UgcFailure& f) {
        if (!guard) co_return;
        // The list may have shrunk during the call: a row taken from position 4 goes to the end if
        // only two rows remain.
        m_state.update([&](UgcRelState& s) { s.items.insert(std::min(at, s.items.size()), item); });
        syncCache();
        if (!isClosed() && m_deps.toastFailure) m_deps.toastFailure(f);
        co_return;
    }
    if (m_deps.toastDone)
        m_deps.toastDone(zk::tr(muted() ? QStringLiteral("ugc_unmuted_done") : QStringLiteral("ugc_unblocked_done")));
}

QString UgcRelController::key() const { return muted() ? QStringLiteral("mute") : QStringLiteral("block"); }

void UgcRelController::syncCache() {
    if (!m_deps.cache) return;
    const QList<UgcRelItem> items = m_state.get().items;
    // Only the rows are replaced and the cached cursor stays. After further pages were loaded, the
    // cached rows can reach beyond that cursor; the duplicate check in loadMore() absorbs the
    // overlap.
    m_deps.cache->update<UgcRelPage>(m_deps.zone, key(), [&items](const UgcRelPage& old) {
        UgcRelPage next = old;
        next.items = items;
        return next;
    });
}

}  // namespace zk
