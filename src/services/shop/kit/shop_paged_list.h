// The one model behind every buyer listing of products or stores, and the
// cursor-paged loader that fills it for one fixed query.
//
// ShopCardListModel holds the cards in arrival order and drops repeats as
// they come (products by merchantid:productid, stores by
// merchantid:locationid, the first one kept); an appended page inserts only
// its own rows. ShopPagedList shows the query's first page from the resident
// cache at once (no request while it is fresh), asks for the next page when a
// scroll reaches 80 % of its range, keeps at most one further page in flight
// and writes only first pages to the cache. A list is made per query: a new
// query makes a new list, so old replies never mix with new ones. A page whose
// view stays while its query changes hands every list it makes its one model.
#pragma once

#include "core/cache/resident_cache.h"
#include "core/rx.h"
#include "models/shop/common/shop_browse.h"
#include "models/shop/common/shop_query.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class ShopCardListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { KeyRole = Qt::UserRole + 1, PictureKeyRole };

    using QAbstractListModel::QAbstractListModel;

    // "p" + merchantid:productid for a product, "s" + merchantid:locationid
    // for a store; "" for a gone card, which is never listed.
    static QString dedupKey(const ShopCardValue& card);
    // The card's object name: "shop_card_<m>:<p>" or "shop_store_card_<m>:<l>".
    static QString objectKey(const ShopCardValue& card);

    // Appends the cards not listed yet, in order, as one insertion; answers how many.
    int append(const QList<ShopCardValue>& cards);
    // Everything replaced by cards (repeats dropped).
    void reset(const QList<ShopCardValue>& cards);
    const ShopCardValue& at(int row) const { return m_rows.at(row); }
    const QList<ShopCardValue>& rows() const { return m_rows; }
    // The rows whose picture is this media key.
    QList<int> rowsOfPicture(const QString& key) const { return m_byPicture.values(key); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void indexPicture(int row);

    QList<ShopCardValue> m_rows;
    QSet<QString> m_seen;
    QMultiHash<QString, int> m_byPicture;
};

// A card's picture: the product's cover or the store's logo; none without one.
const ShopMedia* shopCardPicture(const ShopCardValue& card);

struct ShopPagedState {
    bool loading = true;       // the first page is on its way and nothing is shown
    bool failed = false;       // the first page failed with nothing shown
    bool loadingMore = false;  // a further page is on its way
    bool moreFailed = false;   // the last further page failed
    bool operator==(const ShopPagedState&) const = default;
};

// How a first-page load ended: shown (from a fresh cache or the server), or
// failed with the shop switched off or another failure's key ("" when none).
struct ShopPagedOutcome {
    bool ok = true;
    bool featureOff = false;
    QString failure;
};

using ShopCardPage = ShopPage<ShopCardValue>;
using ShopCardFetch = std::function<QCoro::Task<ShopCardPage>(QString after)>;

// Wraps a product listing's fetch (a search, a store's items) for the list.
ShopCardFetch shopProductFetch(std::function<QCoro::Task<ShopPage<ShopProductItem>>(QString after)> fetch);
// Wraps a store listing's fetch.
ShopCardFetch shopStoreFetch(std::function<QCoro::Task<ShopPage<ShopStoreItem>>(QString after)> fetch);

// Next page wanted: the range is above 0 and the offset at 80 % of it or more.
bool shopScrollWantsMore(int value, int maximum);

struct ShopPagedListArgs {
    ShopCardFetch fetch;
    ResidentCache* cache = nullptr;  // null: nothing cached
    ResidentZone zone;               // holds the first page under cacheKey
    QString cacheKey;                // the query's digest
    // Every received page after its merge, as received (repeats included).
    std::function<void(const QList<ShopCardValue>&)> onPage;
    // The model to fill, kept by the page across its lists; null: the list's own.
    ShopCardListModel* model = nullptr;
};

class ShopPagedList : public QObject {
    Q_OBJECT
public:
    explicit ShopPagedList(ShopPagedListArgs args, QObject* parent = nullptr);

    // Shows a cached first page at once; asks the server unless it is fresh.
    void start();
    // The same, awaited: force asks past a fresh page; keepShown leaves the
    // model's cards while nothing is cached (else it starts empty).
    QCoro::Task<ShopPagedOutcome> load(bool force, bool keepShown);
    // The first page again (the error state's retry, a pull to refresh): shown
    // cards stay while it loads and stay when it fails.
    void reload();
    // The next page, unless one is on its way, there is none or the first page still loads.
    void loadMore();
    // The list scrolled: loads more at 80 % of the range.
    void scrolled(int value, int maximum);

    ShopCardListModel& model() { return *m_model; }
    const ShopCardListModel& model() const { return *m_model; }
    // The first page's radius in km ("" when none came).
    const QString& radiusKm() const { return m_radius; }
    const Rx<ShopPagedState>& state() const { return m_state; }
    const QString& next() const { return m_next; }
    // A finished first-page load (fresh from the cache, answered or failed).
    bool settled() const { return m_settled; }

Q_SIGNALS:
    void settledChanged();

private:
    QCoro::Task<ShopPagedOutcome> loadFirst();
    QCoro::Task<> loadNext();
    void merge(const ShopCardPage& page, bool reset);
    void settle();

    ShopPagedListArgs m_args;
    ShopCardListModel m_own;
    ShopCardListModel* m_model;
    QString m_radius;
    Rx<ShopPagedState> m_state;
    QString m_next;
    bool m_settled = false;
};

}  // namespace zk
