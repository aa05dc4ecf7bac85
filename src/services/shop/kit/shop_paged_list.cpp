/*
 * Loads a listing page by page and keeps its cards in a Qt list model without repeats. A first
 * page comes from the cache, the server or both in turn, replaces the rows and sets the cursor;
 * each further page is fetched with that cursor and appended. Cached, first and further pages all
 * pass through merge(), which keeps the rows, the cursor and the page callback in step. The loads
 * are coroutines that may resume after the list is destroyed, so they hold a guarded pointer and
 * test it before touching the list again.
 */
#include "services/shop/kit/shop_paged_list.h"

#include "core/keep_captures.h"
#include "core/uncaught_error.h"

namespace zk {

// The pointer leads into the card itself, so it is valid only as long as that card is neither
// changed nor destroyed.
const ShopMedia* shopCardPicture(const ShopCardValue& card) {
    if (card.product) return card.product->cover ? &*card.product->cover : nullptr;
    if (card.store) return card.store->logoMedia ? &*card.store->logoMedia : nullptr;
    return nullptr;
}

// The leading letter keeps the two kinds apart: a product and a store that both read "7:12" get
// "p7:12" and "s7:12".
QString ShopCardListModel::dedupKey(const ShopCardValue& card) {
    if (card.product) return QLatin1Char('p') + card.product->merchantid + QLatin1Char(':') + card.product->productid;
    if (card.store) return QLatin1Char('s') + card.store->merchantid + QLatin1Char(':') + card.store->locationid;
    return {};
}

QString ShopCardListModel::objectKey(const ShopCardValue& card) {
    if (card.product) return QStringLiteral("shop_card_") + card.product->key();
    if (card.store) return QStringLiteral("shop_store_card_") + card.store->merchantid + QLatin1Char(':') + card.store->locationid;
    return {};
}

void ShopCardListModel::indexPicture(int row) {
    // Cards without a picture, or with an empty media key, stay out of the index. Several rows may
    // share one key, hence the multi-hash.
    if (const ShopMedia* picture = shopCardPicture(m_rows.at(row)); picture && !picture->k.isEmpty()) {
        m_byPicture.insert(picture->k, row);
    }
}

int ShopCardListModel::append(const QList<ShopCardValue>& cards) {
    QList<ShopCardValue> fresh;
    for (const ShopCardValue& card : cards) {
        const QString key = dedupKey(card);
        if (key.isEmpty() || m_seen.contains(key)) continue;
        // Recorded at once, so a repeat inside the same page is caught as well as one from an
        // earlier page.
        m_seen.insert(key);
        fresh.append(card);
    }
    // Qt must be told the exact row range before the rows change, so repeats are filtered first,
    // and an empty range is never announced. With 20 rows and a page of 10 cards holding 3
    // repeats, rows 20 to 26 are inserted.
    if (fresh.isEmpty()) return 0;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(fresh.size()) - 1);
    m_rows.append(fresh);
    for (int row = first; row < int(m_rows.size()); ++row) indexPicture(row);
    endInsertRows();
    return int(fresh.size());
}

void ShopCardListModel::reset(const QList<ShopCardValue>& cards) {
    beginResetModel();
    m_seen.clear();
    m_byPicture.clear();
    // The page's list is shared as it is; only a page with repeats or gone cards is copied.
    QList<qsizetype> dropped;
    m_seen.reserve(cards.size());
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const QString key = dedupKey(cards[i]);
        if (key.isEmpty() || m_seen.contains(key)) dropped.append(i);
        else m_seen.insert(key);
    }
    if (dropped.isEmpty()) {
        m_rows = cards;
    } else {
        m_rows.clear();
        m_rows.reserve(cards.size() - dropped.size());
        // The dropped indexes are in ascending order, so one cursor is enough to skip them. For A,
        // B, A, C the list holds index 2, and A, B, C remain.
        for (qsizetype i = 0, d = 0; i < cards.size(); ++i) {
            if (d < dropped.size() && dropped[d] == i) ++d;
            else m_rows.append(cards[i]);
        }
    }
    for (int row = 0; row < int(m_rows.size()); ++row) indexPicture(row);
    endResetModel();
}

int ShopCardListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ShopCardListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const ShopCardValue& card = m_rows.at(index.row());
    switch (role) {
        case Qt::DisplayRole: return card.product ? card.product->title : card.store ? card.store->name : QString();
        case KeyRole: return objectKey(card);
        case PictureKeyRole: {
            const ShopMedia* picture = shopCardPicture(card);
            return picture ? picture->k : QString();
        }
        default: return {};
    }
}

namespace shop_paged_list_detail {

ShopCardValue cardOf(ShopProductItem item) {
    return ShopCardValue{std::move(item), std::nullopt};
}
ShopCardValue cardOf(ShopStoreItem item) {
    return ShopCardValue{std::nullopt, std::move(item)};
}

// Adapts a fetch of one item type to the common card page, carrying the cursor and the radius over
// and moving each item into its card. The lambda is a coroutine that reads fetch from its closure,
// so the closure has to stay alive until the call has finished.
template <typename T>
ShopCardFetch cardFetch(std::function<QCoro::Task<ShopPage<T>>(QString after)> fetch) {
    return keepCaptures([fetch = std::move(fetch)](QString after) -> QCoro::Task<ShopCardPage> {
        auto asking = fetch(std::move(after));
        ShopPage<T> got = co_await asking;
        ShopCardPage page;
        page.next = got.next;
        page.radiusKm = got.radiusKm;
        page.items.reserve(got.items.size());
        for (T& item : got.items) page.items.append(cardOf(std::move(item)));
        co_return page;
    });
}

}  // namespace shop_paged_list_detail

ShopCardFetch shopProductFetch(std::function<QCoro::Task<ShopPage<ShopProductItem>>(QString after)> fetch) {
    return shop_paged_list_detail::cardFetch<ShopProductItem>(std::move(fetch));
}

ShopCardFetch shopStoreFetch(std::function<QCoro::Task<ShopPage<ShopStoreItem>>(QString after)> fetch) {
    return shop_paged_list_detail::cardFetch<ShopStoreItem>(std::move(fetch));
}

bool shopScrollWantsMore(int value, int maximum) {
    // Without the test for a range above 0, a list too short to scroll would pass as 0 >= 0. With
    // a maximum of 1000, an offset of 800 asks for more and 799 does not.
    return maximum > 0 && double(value) >= 0.8 * double(maximum);
}

ShopPagedList::ShopPagedList(ShopPagedListArgs args, QObject* parent)
    : QObject(parent), m_args(std::move(args)), m_model(m_args.model ? m_args.model : &m_own) {}

void ShopPagedList::start() {
    const bool caching = m_args.cache && !m_args.cacheKey.isEmpty();
    if (caching) {
        if (auto cached = m_args.cache->peek<ShopCardPage>(m_args.zone, m_args.cacheKey)) {
            // A stale page is shown too, and the request below then replaces it. As loadFirst()
            // raises loading only over an empty model, its cards stay visible without a loading
            // state.
            merge(*cached, true);
            m_state.update([](ShopPagedState& s) { s.loading = false; });
            if (m_args.cache->isFresh(m_args.zone, m_args.cacheKey)) {
                settle();
                return;
            }
        }
    }
    runDetached(loadFirst(), QStringLiteral("shop list first page"));
}

QCoro::Task<ShopPagedOutcome> ShopPagedList::load(bool force, bool keepShown) {
    bool cached = false;
    if (m_args.cache && !m_args.cacheKey.isEmpty()) {
        if (auto page = m_args.cache->peek<ShopCardPage>(m_args.zone, m_args.cacheKey)) {
            merge(*page, true);
            cached = true;
        }
    }
    // Merging an empty page clears the rows, the cursor and the radius together, and onPage is
    // called with an empty list.
    if (!cached && !keepShown) merge(ShopCardPage{}, true);
    // Counted after the merge, so it also covers cards that an earlier list left in a shared
    // model.
    const bool shown = m_model->rowCount() > 0;
    m_state.update([shown](ShopPagedState& s) {
        s.loading = !shown;
        s.failed = false;
        s.loadingMore = false;
        s.moreFailed = false;
    });
    // With force the cached page has still been shown above; only the early end without a request
    // is skipped.
    if (cached && !force && m_args.cache->isFresh(m_args.zone, m_args.cacheKey)) {
        m_state.update([](ShopPagedState& s) { s.loading = false; });
        settle();
        co_return ShopPagedOutcome{};
    }
    auto loading = loadFirst();
    co_return co_await loading;
}

void ShopPagedList::reload() {
    runDetached(loadFirst(), QStringLiteral("shop list first page"));
}

void ShopPagedList::loadMore() {
    const ShopPagedState& s = m_state.get();
    if (s.loadingMore || s.loading || m_next.isEmpty()) return;
    // Set before the coroutine starts, so that further scroll events find the flag and return
    // instead of asking for the same page again.
    m_state.update([](ShopPagedState& st) {
        st.loadingMore = true;
        st.moreFailed = false;
    });
    runDetached(loadNext(), QStringLiteral("shop list next page"));
}

void ShopPagedList::scrolled(int value, int maximum) {
    if (shopScrollWantsMore(value, maximum)) loadMore();
}

QCoro::Task<ShopPagedOutcome> ShopPagedList::loadFirst() {
    QPointer<ShopPagedList> self(this);
    const bool empty = m_model->rowCount() == 0;
    m_state.update([empty](ShopPagedState& s) {
        if (empty) s.loading = true;
        s.failed = false;
    });
    // The coroutine's own copy keeps the callable alive if the list is destroyed during the wait.
    ShopCardFetch fetch = m_args.fetch;
    ShopPagedOutcome outcome;
    try {
        auto asking = fetch(QString());
        ShopCardPage page = co_await asking;
        if (!self) co_return outcome;
        if (self->m_args.cache && !self->m_args.cacheKey.isEmpty()) {
            // Stored before the merge and as received, so reading it back goes through the same
            // removal of repeats.
            self->m_args.cache->put(self->m_args.zone, self->m_args.cacheKey, page);
        }
        self->merge(page, true);
        self->m_state.update([](ShopPagedState& s) { s.loading = false; });
    } catch (const ShopFeatureOffError&) {
        outcome.ok = false;
        outcome.featureOff = true;
    } catch (const ShopBrowseFailure& f) {
        outcome.ok = false;
        outcome.failure = f.key();
    } catch (...) {
        // Any other error leaves both featureOff and failure unset, so ok is the only sign of it.
        outcome.ok = false;
    }
    // The handlers above can be reached after the list is gone and touch only the local outcome,
    // so the pointer is tested here before the state is used.
    if (!self) co_return outcome;
    if (!outcome.ok) {
        // Cards already shown stay, without a message over them.
        const bool nothing = self->m_model->rowCount() == 0;
        self->m_state.update([nothing](ShopPagedState& s) {
            s.loading = false;
            s.failed = nothing;
        });
    }
    self->settle();
    co_return outcome;
}

QCoro::Task<> ShopPagedList::loadNext() {
    QPointer<ShopPagedList> self(this);
    ShopCardFetch fetch = m_args.fetch;
    const QString after = m_next;
    try {
        auto asking = fetch(after);
        ShopCardPage page = co_await asking;
        if (!self) co_return;
        self->merge(page, false);
        self->m_state.update([](ShopPagedState& s) { s.loadingMore = false; });
    } catch (...) {
        if (!self) co_return;
        self->m_state.update([](ShopPagedState& s) {
            s.loadingMore = false;
            // The cursor is left as it was, so the next loadMore() asks for the same page again.
            s.moreFailed = true;
        });
    }
}

void ShopPagedList::merge(const ShopCardPage& page, bool reset) {
    if (reset) m_radius = page.radiusKm;
    if (reset) m_model->reset(page.items);
    else m_model->append(page.items);
    m_next = page.next;
    // Called last, so the callback finds the model and the cursor already updated. For a further
    // page loadingMore is still set at this point, and a loadMore() from the callback returns at
    // once.
    if (m_args.onPage) m_args.onPage(page.items);
}

void ShopPagedList::settle() {
    if (m_settled) return;
    // Set before the signal, so a slot that reads settled() sees true. It is never reset here: the
    // signal comes once per list, and later reloads do not repeat it.
    m_settled = true;
    Q_EMIT settledChanged();
}

}  // namespace zk
