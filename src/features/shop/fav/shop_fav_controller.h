// The favourites and browsing-trail page "/shop/fav": the buyer's favourite
// products and stores and the products viewed recently, in three tabs. A
// signed-in buyer's favourites come from the server page by page (the first
// page of each tab shared through the resident zone "shop_fav"); a guest's
// from the device. Entries go one at a time, several at once in selection
// mode, or, for the trail, all at once. Whether a user is signed in is read
// once, when the page opens.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "services/shop/fav/shop_fav_api.h"
#include "services/shop/kit/shop_list_select.h"
#include "services/shop/kit/shop_local.h"
#include "services/shop/fav/shop_local_fav.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class Clock;
class ResidentCache;
class ShopGuestData;
struct ResidentZone;

enum class ShopFavTab { products = 0, stores = 1, trail = 2 };

// The route's "tab": "stores", "trail", else the products.
ShopFavTab shopFavTabOf(const QString& param);
// The translated day header of a trail entry seen at atMs, on the local calendar.
QString shopFavDayLabel(qint64 atMs, qint64 nowMs);

// One server tab.
struct ShopFavServerTab {
    QList<ShopFavEntry> items;
    QString next;
    bool loading = false;
    bool failed = false;      // the first load failed and nothing is shown
    bool moreFailed = false;  // the last next page failed
    bool loaded = false;
    bool operator==(const ShopFavServerTab& o) const;
};

struct ShopFavState {
    ShopFavTab tab = ShopFavTab::products;
    bool logged = false;
    ShopFavServerTab products;
    ShopFavServerTab stores;
    QList<ShopGuestFavItem> guestProducts;  // empty while signed in
    QList<ShopGuestFavItem> guestStores;
    QList<ShopTrailItem> trail;
    std::optional<qint64> skipped;  // favourites the sign-in merge could not bring
    bool busy = false;               // a batch removal runs
    bool operator==(const ShopFavState& o) const;

    const ShopFavServerTab& server(ShopFavTab t) const { return t == ShopFavTab::stores ? stores : products; }
};

struct ShopFavDeps {
    ShopFavApi* api = nullptr;
    ResidentCache* resident = nullptr;  // null: no first-page cache
    std::function<bool()> loggedIn;
    std::function<QString()> accountSn;  // "" for a guest
    std::function<ShopGuestFav()> guestFav;
    std::function<ShopTrail()> trail;  // the present owner's
    ShopGuestData* guestData = nullptr;  // the merge's note; null: none
    const Clock* clock = nullptr;        // the trail's day headers
    // A toast: the removed message (success) or a failed switch (fail).
    std::function<void(const QString& text, MessageType type)> toast;
    // The clear-trail question; true to clear.
    std::function<QCoro::Task<bool>()> confirmClear;
};

class ShopFavController : public BaseController {
    Q_OBJECT
public:
    static const ResidentZone& zone();
    // The zone's keys: "p" the products tab, "s" the stores tab.
    static QString zoneKey(ShopFavTab tab) { return tab == ShopFavTab::stores ? QStringLiteral("s") : QStringLiteral("p"); }

    ShopFavController(ShopFavDeps deps, ShopFavTab tab, QObject* parent = nullptr);
    ~ShopFavController() override;

    const Rx<ShopFavState>& state() const { return m_state; }
    ShopListSelect& selection() { return m_select; }
    const ShopFavDeps& deps() const { return m_deps; }
    qint64 nowMs() const;

    // The ids the present tab shows, in order.
    QStringList pageIds() const;
    // Whether the present tab shows any entry.
    bool tabShowsEntries() const;

    // Intents. open() runs once, on the route's tab.
    void open(ShopFavTab tab);
    void switchTab(int index);
    void retryFirst();
    void loadMore();
    void retryMore();
    void deleteOne(const QString& id);
    void deleteSelected();
    void clearTrail();
    void enterSelection();
    void selectAll();
    void leaveSelection();

    QCoro::Task<> loadFirst(ShopFavTab tab);
    QCoro::Task<> loadNext(ShopFavTab tab);
    QCoro::Task<> removeSelected();
    // Waits for a running sign-in merge of the account, then takes its note.
    QCoro::Task<> takeMergeNote();

private:
    ShopFavServerTab& serverOf(ShopFavState& s, ShopFavTab t) {
        return t == ShopFavTab::stores ? s.stores : s.products;
    }
    static int kindOf(ShopFavTab t) { return t == ShopFavTab::stores ? ShopFavEntry::kStore : ShopFavEntry::kProduct; }
    LoadGeneration& generationOf(ShopFavTab t) { return t == ShopFavTab::stores ? m_storesGen : m_productsGen; }
    void readLocal();
    void enterTab();
    void dropCached(ShopFavTab tab, const QStringList& ids);
    void removed();
    QCoro::Task<> removeServer(ShopFavTab tab, ShopFavEntry entry, int at);
    // The device's rows (trail or guest favourites) by id, one write; false when none was there.
    bool removeLocal(const QStringList& ids);
    // One favourite switched off on the server; a failure tells the toast and answers false.
    QCoro::Task<bool> unsetOnServer(ShopFavEntry entry);

    ShopFavDeps m_deps;
    Rx<ShopFavState> m_state;
    ShopListSelect m_select;
    LoadGeneration m_productsGen;
    LoadGeneration m_storesGen;
    bool m_opened = false;
};

}  // namespace zk
