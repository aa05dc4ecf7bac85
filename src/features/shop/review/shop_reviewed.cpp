/*
 * Remembers which orders and order items the current account has already reviewed, and uses that
 * to trim order lists and review forms. shopReviewPrepare() collects the references of the cards
 * that offer a review, awaits the load and hands the answer to ShopReviewed::apply(); isDone() and
 * itemDone() then answer from memory. The memory belongs to one account at a time and is emptied
 * by follow() when another is seen.
 */
#include "features/shop/review/shop_reviewed.h"

#include "core/translator.h"
#include "services/shop/order/shop_order_actions.h"

#include <QHash>

namespace zk {

namespace {

QString refOf(const ShopOrderCard& card) { return shopReviewRef(card.merchantid, card.orderid); }

}  // namespace

ShopReviewed::ShopReviewed(std::function<QString()> account) : m_account(std::move(account)) {}

QString ShopReviewed::account() const { return m_account ? m_account() : QString(); }

// Run at the start of each lookup and of apply(), so marks of one account are never read under
// another. It notices a switch only when called, which is why const lookups may clear the store.
void ShopReviewed::follow() const {
    const QString now = account();
    if (now == m_seen) return;
    m_seen = now;
    m_done.clear();
    m_items.clear();
}

bool ShopReviewed::isDone(const ShopOrderCard& card) const {
    follow();
    return m_done.contains(refOf(card));
}

bool ShopReviewed::itemDone(const QString& sourceRef, const ShopOrderReviewItem& item) const {
    follow();
    const auto it = m_items.constFind(sourceRef);
    // An order nothing is known about counts as not reviewed, so its items stay on offer.
    if (it == m_items.constEnd()) return false;
    for (const UgcReviewedItem& entry : *it)
        if (entry.reviewed && entry.type == item.type && entry.target == item.target &&
            entry.sourceSub == item.sourceSub)
            return true;
    return false;
}

void ShopReviewed::apply(const QStringList& refs, const std::optional<UgcReviewedResult>& result,
                         const QString& askedAs) {
    follow();
    // An answer asked for under another account is dropped. If A asked and B is signed in when it
    // arrives, follow() has just set B as the seen account, and nothing is stored.
    if (askedAs != m_seen) return;
    // Old marks of the asked orders go first, so a failed load leaves them open again; orders that
    // were not asked about keep theirs.
    for (const QString& ref : refs) {
        m_done.remove(ref);
        m_items.remove(ref);
    }
    if (!result) return;
    for (const QString& ref : refs)
        if (result->items.contains(ref)) m_items.insert(ref, result->items.value(ref));
    // No pending list means nothing is known, so nothing is marked done. A list that is present
    // but empty marks all asked orders: for refs a, b, c, pending {b} marks a and c, and pending
    // {} marks all three.
    if (!result->pending) return;
    const QSet<QString> pending(result->pending->cbegin(), result->pending->cend());
    for (const QString& ref : refs)
        if (!pending.contains(ref)) m_done.insert(ref);
}

// The cards, tab and loader are taken by value because the coroutine outlives the call when it
// suspends. The state is a bare pointer, so it must live until the load has finished.
QCoro::Task<QList<ShopOrderCard>> shopReviewPrepare(ShopReviewed* state, ShopReviewedLoad load,
                                                    std::optional<QString> tab, QList<ShopOrderCard> cards) {
    QStringList refs;
    for (const ShopOrderCard& card : cards)
        if (card.actions.contains(QStringLiteral("review"))) refs.append(refOf(card));
    if (refs.isEmpty() || !state || !load) co_return cards;
    // Read before the await, since the account may change while the load runs.
    const QString askedAs = state->account();
    std::optional<UgcReviewedResult> answer;
    try {
        answer = co_await load(refs);
    } catch (const std::exception&) {
        // A failed load is not passed on to the caller; the list is still returned, and the asked
        // cards stay in it.
        answer = std::nullopt;
    }
    state->apply(refs, answer, askedAs);
    // Only the review tab drops finished orders. Any other tab, or no tab at all, gets its cards
    // back unchanged.
    if (tab != QStringLiteral("review")) co_return cards;
    QList<ShopOrderCard> kept;
    for (const ShopOrderCard& card : cards)
        if (!state->isDone(card)) kept.append(card);
    co_return kept;
}

ShopOrderReview shopReviewLeft(const ShopReviewed& state, const ShopOrderReview& review) {
    ShopOrderReview left{review.sourceRef, review.untilMs, {}};
    for (const ShopOrderReviewItem& item : review.items)
        if (!state.itemDone(review.sourceRef, item)) left.items.append(item);
    return left;
}

QList<UgcComposeItem> shopReviewComposeItems(const ShopOrderDetail& detail, const ShopOrderReview& review,
                                             const ShopReviewPictures& pictures) {
    // Holds pointers into detail.lines, which is enough because the map does not outlive this
    // call.
    QHash<QString, const ShopOrderLine*> lines;
    for (const ShopOrderLine& line : detail.lines) lines.insert(line.lineid, &line);
    const auto lineOf = [&lines](const ShopOrderReviewItem& item) -> const ShopOrderLine* {
        // The item's own line id is tried first. If it is empty or matches no line, a sourceSub
        // such as "l:42" is cut to "42" and looked up; otherwise the item has no line.
        if (const ShopOrderLine* line = lines.value(item.lineid, nullptr); line && !item.lineid.isEmpty()) return line;
        if (item.sourceSub.startsWith(QStringLiteral("l:"))) return lines.value(item.sourceSub.mid(2), nullptr);
        return nullptr;
    };
    QList<UgcComposeItem> out;
    for (const ShopOrderReviewItem& item : review.items) {
        UgcComposeItem c;
        c.type = item.type;
        c.target = item.target;
        if (item.type == ShopOrderReviewItem::kStore) {
            const QString name = detail.order.store.name;
            c.title = name.isEmpty() ? zk::tr(QStringLiteral("shopv_ugc_type_store")) : name;
            c.subtitle = zk::tr(QStringLiteral("shopo_review_store"));
            if (pictures.storeLogo) c.leading = pictures.storeLogo(detail);
        } else {
            const ShopOrderLine* line = lineOf(item);
            c.sourceSub = item.sourceSub;
            c.title = line && !line->title.isEmpty() ? line->title : zk::tr(QStringLiteral("shopv_ugc_type_product"));
            QStringList parts;
            if (line && !line->spec.isEmpty()) parts << line->spec;
            if (line) parts << line->picksView;
            c.subtitle = parts.join(QStringLiteral(" \u00b7 "));
            // The line may be null here, so a picture callback has to cope with that; the title is
            // always filled by then.
            if (pictures.line) c.leading = pictures.line(detail, line, c.title);
        }
        out.append(std::move(c));
    }
    return out;
}

bool shopMReviewVisible(const ShopMy& my) { return my.can(QStringLiteral("review")); }

}  // namespace zk
