/*
 * Runs a page that reviews several purchased or otherwise listed items in one batch. Loading asks
 * for the areas type by type and assigns them to the cards, and a card whose area is open can then
 * be filled in. Submitting sends the open, unsaved cards together and sorts the answer back onto
 * them, so a partly refused batch leaves only the rest to send. The submitting flag locks most
 * edits, a second send and the way back, and the coroutines test a QPointer after each await
 * because the page may be gone.
 */
#include "page_parts/content/ugc/ugc_review_compose.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "repositories/content/ugc/ugc_failure.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "services/content/ugc/ugc_media_draft.h"
#include "services/content/ugc/ugc_rich_rules.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace zk {

// ---- one card

bool UgcReviewComposeFlow::Item::open() const {
    // A card without an area, either not loaded yet or not answered by the server, counts as
    // closed.
    return area && area->form(kKind).state == UgcAreaState::open;
}

UgcCaps UgcReviewComposeFlow::Item::caps() const {
    return area ? area->capsOf(kKind) : UgcCaps{};
}

int UgcReviewComposeFlow::Item::minChars() const {
    const UgcCaps c = caps();
    // A positive textMin wins. Otherwise required text means at least 1 character and optional
    // text 0, so an optional review may be stars alone.
    if (c.textMin > 0) return c.textMin;
    return c.textRequired ? 1 : 0;
}

int UgcReviewComposeFlow::Item::chars() const {
    return ugcGraphemes(text.trimmed());
}

int UgcReviewComposeFlow::Item::textMax() const {
    const int max = caps().textMax;
    return max < 1 ? kTextMaxDefault : max;
}

bool UgcReviewComposeFlow::Item::complete() const {
    if (stars <= 0 || !textOk()) return false;
    // Each dimension named by the caps needs a score above 0; one never touched reads as 0 and
    // keeps the card incomplete. Scores for other dimensions are not looked at.
    for (const QString& k : caps().dims)
        if (dims.value(k) <= 0) return false;
    return true;
}

bool UgcReviewComposeFlow::Item::dirty() const {
    // A saved card has nothing left to lose, so its remaining input does not trigger the leave
    // question.
    if (saved()) return false;
    return stars >= 1 || !dims.isEmpty() || !text.trimmed().isEmpty() || !tags.isEmpty() ||
           (media && !media->isEmpty());
}

QString UgcReviewComposeFlow::Item::key() const {
    // Target and sourceSub go in through one two-argument arg(), so a "%3" inside the target is
    // not taken for a placeholder. Type 2, target "t9" and sub "s1" give "ugc-compose-2-t9-s1".
    return QStringLiteral("ugc-compose-%1-%2-%3").arg(item.type).arg(item.target, item.sourceSub);
}

// ---- the page's state

UgcReviewComposeFlow::UgcReviewComposeFlow(QList<UgcComposeItem> items, QString sourceRef, UgcReviewComposeDeps deps,
                                           QObject* parent)
    : QObject(parent), m_sourceRef(std::move(sourceRef)), m_deps(std::move(deps)) {
    for (UgcComposeItem& i : items) {
        Item s;
        s.item = std::move(i);
        m_items.append(std::move(s));
    }
}

UgcReviewComposeFlow::~UgcReviewComposeFlow() {
    // Disposed explicitly, because the drafts are shared pointers and dropping this reference need
    // not end them.
    for (Item& i : m_items)
        if (i.media) i.media->dispose();
}

QList<int> UgcReviewComposeFlow::openItems() const {
    QList<int> out;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].open()) out << i;
    return out;
}

QList<int> UgcReviewComposeFlow::pending() const {
    // The result holds ascending positions in m_items, not cards. submit() relies on that order to
    // match the server's answers to the cards.
    QList<int> out;
    for (int i : openItems())
        if (!m_items[i].saved()) out << i;
    return out;
}

bool UgcReviewComposeFlow::ready() const {
    const QList<int> p = pending();
    // With nothing left to send the page is not ready, although no card is incomplete.
    if (p.isEmpty()) return false;
    for (int i : p)
        if (!m_items[i].complete()) return false;
    return true;
}

bool UgcReviewComposeFlow::anySaved() const {
    return std::any_of(m_items.begin(), m_items.end(), [](const Item& i) { return i.saved(); });
}

bool UgcReviewComposeFlow::dirty() const {
    return std::any_of(m_items.begin(), m_items.end(), [](const Item& i) { return i.dirty(); });
}

bool UgcReviewComposeFlow::anonAllowed() const {
    // One open card that allows it is enough to offer the switch; batchItems() then applies it
    // card by card.
    for (int i : openItems())
        if (m_items[i].caps().anon > 0) return true;
    return false;
}

QString UgcReviewComposeFlow::anonHint() const {
    for (int i : openItems())
        if (m_items[i].caps().anon == 1) return zk::tr(QStringLiteral("ugc_compose_anon_hint"));
    return zk::tr(QStringLiteral("ugc_compose_anon_hint_full"));
}

void UgcReviewComposeFlow::setStars(int i, int stars) {
    // Edits during a send are ignored, so the stars on screen stay those that were sent.
    if (i < 0 || i >= m_items.size() || m_submitting) return;
    m_items[i].stars = std::clamp(stars, 0, 5);
    redraw();
}

void UgcReviewComposeFlow::setDim(int i, const QString& key, int score) {
    if (i < 0 || i >= m_items.size() || m_submitting) return;
    m_items[i].dims.insert(key, std::clamp(score, 0, 5));
    redraw();
}

void UgcReviewComposeFlow::setText(int i, const QString& text) {
    // Text is accepted during a send too. The running batch is not affected, as it was copied
    // before the await.
    if (i < 0 || i >= m_items.size()) return;
    if (m_items[i].text == text) return;
    m_items[i].text = text;
    redraw();
}

void UgcReviewComposeFlow::setTags(int i, const QStringList& tags) {
    if (i < 0 || i >= m_items.size() || m_submitting) return;
    m_items[i].tags = tags;
    redraw();
}

void UgcReviewComposeFlow::setAnon(bool on) {
    if (m_submitting || m_anon == on) return;
    m_anon = on;
    redraw();
}

void UgcReviewComposeFlow::toastFail(const QString& key) {
    if (m_deps.fail) m_deps.fail(zk::tr(key));
}

QCoro::Task<> UgcReviewComposeFlow::load() {
    QPointer<UgcReviewComposeFlow> guard(this);
    m_loading = true;
    m_failed = false;
    redraw();
    // Types in the order they first come; targets in their order within a type.
    QList<int> types;
    // Gives one area request per type: items (1, a), (2, x), (1, b) ask for type 1 with a and b,
    // then type 2 with x.
    QMap<int, QStringList> targets;
    for (const Item& i : std::as_const(m_items)) {
        if (!types.contains(i.item.type)) types << i.item.type;
        targets[i.item.type] << i.item.target;
    }
    UgcRepository* repo = m_deps.repo;
    QMap<int, QMap<QString, UgcAreaData>> areas;
    try {
        // A missing repository is raised as a refusal, so it ends in the same retry state as a
        // failed request.
        if (!repo) throw UgcFailure(QString(), true, Result::fromError(QString()));
        for (int type : std::as_const(types)) {
            auto asking = repo->area(type, targets.value(type));
            const QList<UgcAreaData> got = co_await std::move(asking);
            if (!guard) co_return;
            for (const UgcAreaData& a : got) areas[type].insert(a.target, a);
        }
    } catch (const UgcFailure&) {
        if (guard) {
            m_loading = false;
            m_failed = true;
            redraw();
        }
        co_return;
    } catch (...) {
        // Any other end shows the retry; the page is never left loading.
        const std::exception_ptr error = std::current_exception();
        if (guard) {
            m_loading = false;
            m_failed = true;
            redraw();
        }
        std::rethrow_exception(error);
    }
    // Cards are updated only once all types have answered, so a failure halfway leaves their
    // earlier areas untouched. A target without an answer loses its area and closes.
    for (int n = 0; n < m_items.size(); ++n) {
        Item& i = m_items[n];
        const auto byTarget = areas.value(i.item.type);
        i.area =
            byTarget.contains(i.item.target) ? std::optional<UgcAreaData>(byTarget.value(i.item.target)) : std::nullopt;
        // A media draft is made once per card; a reload keeps the existing one with whatever is
        // attached.
        if (i.open() && !i.media && m_deps.makeMedia) {
            const QString key = i.key();
            // Looks the card up by key on each call instead of holding a reference into the list.
            // The draft thus sees the caps of the latest load, and empty caps once the page is
            // gone.
            auto caps = [guard, key]() -> UgcCaps {
                if (guard)
                    for (const Item& it : guard->m_items)
                        if (it.key() == key) return it.caps();
                return UgcCaps{};
            };
            i.media = std::shared_ptr<UgcMediaDraft>(m_deps.makeMedia(caps, [guard] {
                if (guard) guard->redraw();
            }));
        }
    }
    m_loading = false;
    redraw();
}

QList<UgcBatchItem> UgcReviewComposeFlow::batchItems() const {
    QList<UgcBatchItem> out;
    for (int n : pending()) {
        const Item& i = m_items[n];
        const UgcCaps caps = i.caps();
        UgcBatchItem b;
        b.type = i.item.type;
        b.target = i.item.target;
        b.sourceSub = i.item.sourceSub;
        b.stars = i.stars;
        // Sends exactly the dimensions the caps name, so a leftover score for another one stays
        // out.
        for (const QString& k : caps.dims) b.dims.insert(k, i.dims.value(k));
        b.content = i.text.trimmed();
        if (i.media) b.media = i.media->toMedia();
        b.tags = i.tags;
        // The page has one switch for all cards: when it is on, a card whose caps have anon 0 is
        // still sent with the name shown.
        b.anon = m_anon && caps.anon > 0;
        out << b;
    }
    return out;
}

QCoro::Task<> UgcReviewComposeFlow::submit() {
    if (!ready() || m_submitting) co_return;
    const QList<int> list = pending();
    // Failed media are checked on all cards before running uploads on any, so the user hears first
    // about what waiting will not solve.
    for (int n : list) {
        if (m_items[n].media && m_items[n].media->failed()) {
            toastFail(QStringLiteral("ugc_media_failed"));
            co_return;
        }
    }
    for (int n : list) {
        if (m_items[n].media && m_items[n].media->busy()) {
            toastFail(QStringLiteral("ugc_media_wait"));
            co_return;
        }
    }
    QPointer<UgcReviewComposeFlow> guard(this);
    m_submitting = true;
    // Errors of the previous attempt go before the new one, so any shown afterwards belong to this
    // batch.
    for (int n : list) m_items[n].error.clear();
    redraw();
    if (m_deps.haptic) m_deps.haptic(UgcHaptic::light);
    const QList<UgcBatchItem> batch = batchItems();
    UgcRepository* repo = m_deps.repo;
    UgcBatchResult result;
    try {
        if (!repo) throw UgcFailure(QString(), true, Result::fromError(QString()));
        auto posting = repo->postBatch(batch, m_sourceRef);
        result = co_await std::move(posting);
    } catch (const UgcFailure& f) {
        if (guard) {
            m_submitting = false;
            redraw();
            if (m_deps.toastFailure) m_deps.toastFailure(f);
        }
        co_return;
    } catch (...) {
        // Whatever ended the send, the page must not stay held under its back guard.
        const std::exception_ptr error = std::current_exception();
        if (guard) {
            m_submitting = false;
            redraw();
        }
        std::rethrow_exception(error);
    }
    if (!guard) co_return;
    // The server counts within the batch, and list turns that into page positions. With card 1 of
    // four already saved, list is 0, 2, 3, so batch index 1 means card 2.
    for (int k = 0; k < list.size(); ++k)
        if (result.saved(k)) m_items[list[k]].postid = result.postids.value(k);
    for (const UgcBatchFailed& f : std::as_const(result.failed)) {
        // An index outside the batch matches no card and is skipped.
        if (f.index < 0 || f.index >= list.size()) continue;
        Item& i = m_items[list[f.index]];
        // A review the server already has is marked as such instead of being given an error text.
        if (f.key == QLatin1String("ugc.already_posted"))
            i.already = true;
        else
            i.error = f.key;
    }
    // Recomputed after the marks above, so this asks whether any open card is still unsaved.
    if (pending().isEmpty()) {
        if (m_deps.done) m_deps.done(zk::tr(QStringLiteral("ugc_review_sent")));
        redraw();
        // Still submitting while the page closes.
        if (m_deps.close) m_deps.close(true);
        co_return;
    }
    // The lock is lifted for the cards that were refused; the next submit collects only those, as
    // saved ones are no longer pending.
    m_submitting = false;
    redraw();
    toastFail(QStringLiteral("ugc_review_partial"));
}

QCoro::Task<> UgcReviewComposeFlow::back() {
    if (m_submitting || m_leaving) co_return;
    if (mayPop()) {
        if (m_deps.close) m_deps.close(false);
        co_return;
    }
    if (dirty()) {
        QPointer<UgcReviewComposeFlow> guard(this);
        m_leaving = true;
        bool leave = false;
        std::exception_ptr error;
        try {
            if (m_deps.confirmLeave) {
                auto asking = m_deps.confirmLeave();
                leave = co_await std::move(asking);
            } else {
                // Without a question to ask, leaving goes ahead and the input is dropped.
                leave = true;
            }
        } catch (...) {
            error = std::current_exception();
        }
        if (!guard) co_return;
        // Reset before the rethrow, so a question that failed does not block later back requests.
        m_leaving = false;
        if (error) std::rethrow_exception(error);
        // Closing passes true when an earlier partial send saved something, even though the rest
        // is abandoned.
        if (leave && m_deps.close) m_deps.close(anySaved());
        co_return;
    }
    if (m_deps.close) m_deps.close(anySaved());
}

void UgcReviewComposeFlow::start() {
    runDetached(load(), QStringLiteral("ugc.review_compose"));
}

void UgcReviewComposeFlow::requestSubmit() {
    runDetached(submit(), QStringLiteral("ugc.review_compose_submit"));
}

void UgcReviewComposeFlow::requestBack() {
    runDetached(back(), QStringLiteral("ugc.review_compose_back"));
}

}  // namespace zk
