/*
 * Runs a paged review list as coroutines over a repository, and holds the plain functions that
 * turn capabilities into filter sheet groups and chosen values back into a filter. load fetches
 * the first page and raises m_gen; loadMore appends behind the cursor under the number load last
 * set. Both look at a QPointer and that number after their wait before touching members. apply,
 * and through it the filter sheet and the pin and mute actions, empties the list and goes back
 * through load. The request methods and start hand the same coroutines to runDetached, so views
 * need not await them.
 */
#include "page_parts/content/ugc/ugc_review_list.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "repositories/content/ugc/ugc_failure.h"
#include "repositories/content/ugc/ugc_repository.h"

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <exception>

namespace zk {

// m_filter reads m_args, not args, because args has been moved from by then. This relies on m_args
// being declared before m_filter.
UgcReviewListController::UgcReviewListController(UgcReviewListArgs args, UgcReviewListDeps deps, QObject* parent)
    : QObject(parent), m_args(std::move(args)), m_deps(std::move(deps)), m_filter(m_args.filter) {
    // Without ports m_acts stays null, and like, menu and runOn return at once on that.
    if (m_deps.ports) m_acts = std::make_unique<UgcPostActions>(m_args.type, m_args.target, kKind, m_deps.ports);
}

UgcReviewListController::~UgcReviewListController() = default;

UgcCaps UgcReviewListController::caps() const {
    return m_area ? m_area->capsOf(kKind) : UgcCaps{};
}

UgcFormArea UgcReviewListController::form() const {
    return m_area ? m_area->form(kKind) : UgcFormArea{};
}

QList<UgcTag> UgcReviewListController::hotTags() const {
    return m_area ? m_area->hotTags(kKind) : QList<UgcTag>{};
}

// Looks at the cursor and rows alone, so it can give "ugc_no_more" while footerText is showing the
// loading or failure text.
QString UgcReviewListController::footerKey() const {
    return m_cursor.isEmpty() && !m_posts.isEmpty() ? QStringLiteral("ugc_no_more") : QString();
}

// The order decides: a running page request hides an earlier failure, and either one hides the
// end-of-list text.
QString UgcReviewListController::footerText() const {
    if (m_loadingMore) return zk::tr(QStringLiteral("loading"));
    if (m_moreFailed) return zk::tr(QStringLiteral("ugc_more_failed"));
    return m_cursor.isEmpty() && !m_posts.isEmpty() ? zk::tr(QStringLiteral("ugc_no_more")) : QString();
}

// An active filter means reviews may exist but not match, so the wording differs. The test must
// stay the same as in emptyKey, which names the text shown here.
QString UgcReviewListController::emptyText() const {
    return m_filter.activeCount() > 0 ? zk::tr(QStringLiteral("ugc_no_match"))
                                      : zk::tr(QStringLiteral("ugc_no_review"));
}

QString UgcReviewListController::emptyKey() const {
    return m_filter.activeCount() > 0 ? QStringLiteral("ugc_no_match") : QStringLiteral("ugc_no_review");
}

UgcListQuery UgcReviewListController::query(const QString& cursor) const {
    UgcListQuery q;
    q.form = kKind;
    q.target = m_args.target;
    q.type = m_args.type;
    q.sort = m_sort;
    q.filter = m_filter;
    q.preview = 0;
    q.cursor = cursor;
    return q;
}

// The signal goes out after the swap, so a slot that reads posts() sees the new rows.
void UgcReviewListController::setPosts(QList<UgcPost> posts) {
    m_posts = std::move(posts);
    Q_EMIT postsReset();
}

QCoro::Task<> UgcReviewListController::load() {
    QPointer<UgcReviewListController> guard(this);
    // Raising the number makes every request still in flight stale. With loads 1 and 2 both
    // waiting, the reply to 1 finds m_gen at 2 and is dropped, whichever arrives first.
    const int gen = ++m_gen;
    // Busy is reported just for an empty list; a reload over shown rows keeps loading() false.
    m_loading = m_posts.isEmpty();
    m_failed = false;
    // A loadMore overtaken by this load no longer matches m_gen and will not clear its own flag,
    // so it is cleared here.
    m_loadingMore = false;
    m_moreFailed = false;
    Q_EMIT changed();
    if (!m_deps.repo) {
        m_loading = false;
        m_failed = true;
        Q_EMIT changed();
        co_return;
    }
    // The query is taken before the wait, so it keeps the sort and filter this load was started
    // with.
    const UgcListQuery q = query({});
    UgcRepository* repo = m_deps.repo;
    try {
        auto asking = repo->list(q);
        UgcPage page = co_await std::move(asking);
        // The guard is tested first: when the list is gone, m_gen must not be read.
        if (!guard || gen != m_gen) co_return;
        const UgcAreaData area = page.area ? *page.area : UgcAreaData::hiddenOf(m_args.type, m_args.target);
        // Must be worked out before m_sort is overwritten below. Asking for "hot" and getting
        // "latest" back gives the notice; a first load with no sort chosen gives none.
        const bool degraded = !m_sort.isEmpty() && !page.sort.isEmpty() && m_sort != page.sort;
        if (m_args.onArea) m_args.onArea(area);
        // onArea is the caller's code and may destroy the list or start another load, so both
        // checks are repeated before any member is written.
        if (!guard || gen != m_gen) co_return;
        m_area = area;
        // With no sort chosen, the first one the area offers is taken, or none if it offers none.
        // A sort named by the server then replaces it.
        if (m_sort.isEmpty()) {
            const QStringList sorts = area.capsOf(kKind).sorts;
            m_sort = sorts.isEmpty() ? QString() : sorts.first();
        }
        if (!page.sort.isEmpty()) m_sort = page.sort;
        m_cursor = page.cursor;
        m_loading = false;
        setPosts(page.items);
        Q_EMIT changed();
        if (degraded && m_deps.notice) m_deps.notice(zk::tr(QStringLiteral("ugc_sort_degraded")));
    } catch (const UgcFailure& f) {
        if (!guard || gen != m_gen) co_return;
        m_loading = false;
        // A missing target counts as a hidden area with no rows rather than a failure, so shown()
        // turns false and failed() stays false.
        if (f.key() == QLatin1String("ugc.not_found")) {
            m_area = UgcAreaData::hiddenOf(m_args.type, m_args.target);
            setPosts({});
        } else {
            m_failed = true;
        }
        Q_EMIT changed();
    } catch (...) {
        // Any other end leaves the list with its retry, never busy for good.
        const std::exception_ptr error = std::current_exception();
        if (guard && gen == m_gen) {
            m_loading = false;
            m_failed = true;
            Q_EMIT changed();
        }
        // Unlike a UgcFailure, which ends here as state, an unexpected error still reaches whoever
        // awaits the load.
        std::rethrow_exception(error);
    }
}

QCoro::Task<> UgcReviewListController::loadMore(bool retry) {
    // After a failed page m_moreFailed blocks plain calls, so scrolling near the end does not
    // repeat the request over and over; a call with retry set gets through.
    if (m_loading || m_loadingMore || m_cursor.isEmpty() || (m_moreFailed && !retry) || !m_deps.repo) co_return;
    QPointer<UgcReviewListController> guard(this);
    // Copied, not raised: a next page belongs to the current load and must not make it stale.
    const int gen = m_gen;
    m_loadingMore = true;
    m_moreFailed = false;
    Q_EMIT changed();
    const UgcListQuery q = query(m_cursor);
    UgcRepository* repo = m_deps.repo;
    std::exception_ptr error;
    try {
        auto asking = repo->list(q);
        UgcPage page = co_await std::move(asking);
        if (guard && gen == m_gen) {
            // Pages can overlap when reviews are added between requests. With a, b, c shown and a
            // page of c, d, d, one row d is added and postsAppended(3, 1) is sent.
            QSet<QString> shown;
            for (const UgcPost& p : std::as_const(m_posts)) shown.insert(p.postid);
            const int first = int(m_posts.size());
            for (const UgcPost& p : std::as_const(page.items))
                if (!shown.contains(p.postid)) {
                    shown.insert(p.postid);
                    m_posts.append(p);
                }
            // The cursor moves on even when the whole page was duplicates, so the next call asks
            // for the page after it.
            m_cursor = page.cursor;
            if (m_posts.size() > first) Q_EMIT postsAppended(first, int(m_posts.size()) - first);
        }
    } catch (const UgcFailure&) {
        if (guard && gen == m_gen) m_moreFailed = true;
    } catch (...) {
        // Kept until the shared cleanup below has run, so the list stops being busy before the
        // error leaves.
        error = std::current_exception();
        if (guard && gen == m_gen) m_moreFailed = true;
    }
    if (guard && gen == m_gen) {
        m_loadingMore = false;
        Q_EMIT changed();
    }
    if (error) std::rethrow_exception(error);
}

void UgcReviewListController::scrolled(int distanceToEnd) {
    // Distances up to 399, negative ones included, ask for a page; 400 does not. Calls that come
    // while a page is loading end at loadMore's first check.
    if (std::max(0, distanceToEnd) < kNearEnd) runDetached(loadMore(), QStringLiteral("ugc.review_more"));
}

// An argument left out keeps the current value, so apply() alone is a full reload with the same
// sort and filter. The rows go before load starts, which makes it report loading.
QCoro::Task<> UgcReviewListController::apply(std::optional<UgcFilter> filter, std::optional<QString> sort) {
    if (sort) m_sort = *sort;
    if (filter) m_filter = *filter;
    m_cursor.clear();
    setPosts({});
    co_await load();
}

// A post whose id is no longer in the list changes nothing, so late answers from the actions may
// call this freely.
void UgcReviewListController::replace(const UgcPost& post) {
    for (int i = 0; i < m_posts.size(); ++i)
        if (m_posts[i].postid == post.postid) {
            m_posts[i] = post;
            Q_EMIT postChanged(i);
        }
}

QCoro::Task<> UgcReviewListController::like(UgcPost post) {
    if (!m_acts) co_return;
    QPointer<UgcReviewListController> guard(this);
    // Built before it is awaited: the arguments are gone before the wait.
    auto liking = m_acts->like(std::move(post), [guard](const UgcPost& p) {
        if (guard) guard->replace(p);
    });
    co_await std::move(liking);
}

QCoro::Task<> UgcReviewListController::menu(QObject* context, UgcPost post) {
    if (!m_area || !m_acts) co_return;
    QPointer<UgcReviewListController> guard(this);
    auto picking = m_acts->pickAction(context, post, *m_area);
    const std::optional<UgcPostAction> picked = co_await std::move(picking);
    // Covers both a list that went while the menu was open and a menu closed without a choice.
    if (!guard || !picked) co_return;
    auto running = run(context, *picked, std::move(post));
    co_await std::move(running);
}

// The shared pointer is copied into runOn's coroutine frame, so the references to the post stay
// valid across its waits.
QCoro::Task<> UgcReviewListController::run(QObject* context, UgcPostAction action, UgcPost post) {
    return runOn(context, action, std::make_shared<const UgcPost>(std::move(post)));
}

QCoro::Task<> UgcReviewListController::runOn(QObject* context, UgcPostAction action,
                                             std::shared_ptr<const UgcPost> held) {
    if (!m_acts) co_return;
    const UgcPost& post = *held;
    QPointer<UgcReviewListController> guard(this);
    // The actions outlive a list that goes while they wait.
    const UgcPostActions acts = *m_acts;
    if (action == UgcPostAction::copy) {
        acts.copy(post);
    } else if (action == UgcPostAction::followup) {
        // A local copy, so the limits handed to the follow-up do not depend on the list still
        // existing.
        const UgcCaps reviewCaps = caps();
        auto writing = acts.followup(context, post, reviewCaps);
        std::optional<UgcPost> made = co_await std::move(writing);
        if (made && guard) {
            UgcPostChange change;
            change.followup = std::move(*made);
            replace(post.copyWith(change));
        }
    } else if (action == UgcPostAction::pin || action == UgcPostAction::mute) {
        bool ok = false;
        auto changing = action == UgcPostAction::pin ? acts.pin(post) : acts.mute(post);
        ok = co_await std::move(changing);
        // Pinning and muting reload the list rather than patching one row; a refused change leaves
        // the rows as they are.
        if (ok && guard) {
            auto reloading = apply();
            co_await std::move(reloading);
        }
    } else if (action == UgcPostAction::block) {
        // The result is not used: blocking changes no rows here.
        auto blocking = acts.block(post);
        co_await std::move(blocking);
    } else if (action == UgcPostAction::report) {
        auto reporting = acts.report(context, post);
        co_await std::move(reporting);
    } else if (action == UgcPostAction::remove) {
        auto removing = acts.remove(post);
        const bool done = co_await std::move(removing);
        if (done && guard) removed(post.postid);
    }
    // Reply, quote and edit are offered only for comments.
}

// Walks backwards so that removing a row does not shift those still to be checked, and the row
// sent with postRemoved fits the list as it stood just before.
void UgcReviewListController::removed(const QString& postid) {
    for (int i = int(m_posts.size()) - 1; i >= 0; --i)
        if (m_posts[i].postid == postid) {
            m_posts.removeAt(i);
            Q_EMIT postRemoved(i);
        }
    if (m_area) {
        const UgcFormArea f = m_area->form(kKind);
        // The count is the area's total, not the rows loaded, so it drops by one per deletion. It
        // stops at 0.
        m_area = m_area->withForm(kKind, f.copyWith(std::max(0, f.count - 1)));
    }
    Q_EMIT changed();
    if (m_args.onChanged) m_args.onChanged();
}

QCoro::Task<> UgcReviewListController::openFilter(QObject* context, QString presetTag) {
    if (!m_area || !m_deps.pickFilter) co_return;
    QPointer<UgcReviewListController> guard(this);
    auto picking = m_deps.pickFilter(context, caps(), hotTags(), m_filter, presetTag);
    const std::optional<UgcFilter> picked = co_await std::move(picking);
    // Compared with the filter in force after the wait; confirming an unchanged one costs no
    // reload.
    if (!guard || !picked || *picked == m_filter) co_return;
    auto applying = apply(*picked);
    co_await std::move(applying);
}

void UgcReviewListController::start() {
    runDetached(load(), QStringLiteral("ugc.review_list"));
}

void UgcReviewListController::requestMore(bool retry) {
    runDetached(loadMore(retry), QStringLiteral("ugc.review_more"));
}

void UgcReviewListController::requestApply(std::optional<UgcFilter> filter, std::optional<QString> sort) {
    runDetached(apply(std::move(filter), std::move(sort)), QStringLiteral("ugc.review_list"));
}

void UgcReviewListController::requestLike(UgcPost post) {
    runDetached(like(std::move(post)), QStringLiteral("ugc.review_like"));
}

void UgcReviewListController::requestMenu(QObject* context, UgcPost post) {
    runDetached(menu(context, std::move(post)), QStringLiteral("ugc.review_menu"));
}

void UgcReviewListController::requestFilter(QObject* context, QString presetTag) {
    runDetached(openFilter(context, std::move(presetTag)), QStringLiteral("ugc.review_filter"));
}

// ---- the filter sheet's groups

QString ugcMediaKindText(const QString& kind) {
    if (kind == QLatin1String("image")) return zk::tr(QStringLiteral("ugc_has_image"));
    if (kind == QLatin1String("video")) return zk::tr(QStringLiteral("ugc_has_video"));
    if (kind == QLatin1String("voice")) return zk::tr(QStringLiteral("ugc_has_voice"));
    // A kind without a translation here is shown under its own name.
    return kind;
}

// Works on a copy, so opening the sheet from a tag leaves the list's filter alone until the user
// confirms.
UgcFilter ugcFilterStart(const UgcFilter& filter, const QString& presetTag) {
    UgcFilter out = filter;
    if (!presetTag.isEmpty() && !out.tags.contains(presetTag)) out.tags.append(presetTag);
    return out;
}

// A group appears just when the capabilities offer it, in the fixed order stars, media, tags,
// only. Option values are text, and ugcFilterWith reads the same values back.
QList<UgcFilterGroup> ugcFilterGroups(const UgcCaps& caps, const QList<UgcTag>& hotTags, const UgcFilter& pending) {
    QList<UgcFilterGroup> out;
    const QStringList& f = caps.filters;
    if (f.contains(QStringLiteral("stars"))) {
        UgcFilterGroup g{UgcFilterGroup::Kind::stars,
                         QStringLiteral("ugc_filter_stars"),
                         zk::tr(QStringLiteral("ugc_filter_stars")),
                         QStringLiteral("ugc_filter_star_"),
                         {},
                         {}};
        for (int n = 5; n >= 1; --n)
            g.options.append({QString::number(n), zk::trCount(QStringLiteral("ugc_star_n"), n)});
        for (int s : pending.stars) g.selected << QString::number(s);
        out << g;
    }
    QStringList kinds;
    // "media:image" gives "image", as the prefix is 6 characters long. A bare "media:" and
    // repeated kinds are skipped.
    for (const QString& e : f)
        if (e.startsWith(QLatin1String("media:")) && e.size() > 6 && !kinds.contains(e.mid(6))) kinds << e.mid(6);
    if (!kinds.isEmpty()) {
        UgcFilterGroup g{UgcFilterGroup::Kind::media,
                         QStringLiteral("ugc_filter_media"),
                         zk::tr(QStringLiteral("ugc_filter_media")),
                         QStringLiteral("ugc_filter_media_"),
                         {},
                         pending.media};
        for (const QString& k : kinds) g.options.append({k, ugcMediaKindText(k)});
        out << g;
    }
    // Needs hot tags as well as the capability, since the chips are built from them. A pending tag
    // outside hotTags stays in selected without a chip.
    if (f.contains(QStringLiteral("tag")) && !hotTags.isEmpty()) {
        UgcFilterGroup g{UgcFilterGroup::Kind::tags,
                         QStringLiteral("ugc_filter_tags"),
                         zk::tr(QStringLiteral("ugc_filter_tags")),
                         QStringLiteral("ugc_filter_tag_"),
                         {},
                         pending.tags};
        for (const UgcTag& t : hotTags) g.options.append({t.id, t.name});
        out << g;
    }
    const bool followup = f.contains(QStringLiteral("followup"));
    const bool featured = f.contains(QStringLiteral("featured"));
    if (followup || featured) {
        UgcFilterGroup g{UgcFilterGroup::Kind::only,
                         QStringLiteral("ugc_filter_only"),
                         zk::tr(QStringLiteral("ugc_filter_only")),
                         QStringLiteral("ugc_filter_only_"),
                         {},
                         {}};
        if (followup) g.options.append({QStringLiteral("followup"), zk::tr(QStringLiteral("ugc_only_followup"))});
        if (featured) g.options.append({QStringLiteral("featured"), zk::tr(QStringLiteral("ugc_only_featured"))});
        if (pending.followup) g.selected << QStringLiteral("followup");
        if (pending.featured) g.selected << QStringLiteral("featured");
        out << g;
    }
    return out;
}

// Sets the fields of one group in the change and leaves the other groups' fields unset.
UgcFilter ugcFilterWith(const UgcFilter& pending, UgcFilterGroup::Kind kind, const QStringList& values) {
    UgcFilterChange c;
    switch (kind) {
        case UgcFilterGroup::Kind::stars: {
            QList<int> stars;
            for (const QString& v : values)
                if (const int n = v.toInt(); n >= 1 && n <= 5 && !stars.contains(n)) stars << n;
            c.stars = stars;
            break;
        }
        case UgcFilterGroup::Kind::media:
            c.media = values;
            break;
        case UgcFilterGroup::Kind::tags:
            c.tags = values;
            break;
        case UgcFilterGroup::Kind::only:
            // Both flags are written each time, so a value missing from the list switches its flag
            // off.
            c.followup = values.contains(QStringLiteral("followup"));
            c.featured = values.contains(QStringLiteral("featured"));
            break;
    }
    return pending.copyWith(c);
}

// The order is fixed here, not by the server: "hot", "latest" on offer gives "latest", "hot". A
// single match gives an empty list, as there is nothing to switch between.
QStringList ugcSortToggleKeys(const UgcCaps& caps) {
    QStringList out;
    for (const char* k : {"latest", "useful", "hot"})
        if (caps.sorts.contains(QLatin1String(k))) out << QLatin1String(k);
    return out.size() >= 2 ? out : QStringList{};
}

}  // namespace zk
