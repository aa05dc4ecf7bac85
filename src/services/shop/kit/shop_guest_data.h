// Moves what a guest collected on the device into the account that signs in:
// the browsing trail into the account's trail, the guest cart into the server
// cart, the guest favourites into the server favourites. One merge runs at a
// time; a second request for the same account joins the running one; every
// step first checks the account is still the signed-in one, so a switch or a
// sign-out stops the merge and leaves the rest on the device. The merge leaves
// one-time notes for the cart, checkout and favourites pages.
#pragma once

#include "core/async_util.h"
#include "core/cache/resident_cache.h"
#include "core/clock.h"
#include "core/serial_gate.h"
#include "models/shop/common/shop_local_store.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopCartApi;
class ShopCartCount;
class ShopFavApi;
class ShopTrail;

struct ShopGuestMergeResult {
    QString owner;  // "" when nothing of the favourites was merged
    qint64 skipped = 0;
    bool operator==(const ShopGuestMergeResult&) const = default;
};

struct ShopGuestDataDeps {
    // The signed-in account's serial number; "" for a guest.
    std::function<QString()> signedInSn;
    const Clock* clock = &Clock::system();
    ShopFavApi* fav = nullptr;
    ShopCartApi* cart = nullptr;
    ShopCartCount* cartCount = nullptr;
    // The favourites page's zone is marked stale after favourites were added;
    // the notes go when it is cleared for an account change. May be null.
    ResidentCache* resident = nullptr;
    ShopStoreOf storeOf = ShopLocalStore::device;
};

class ShopGuestData {
public:
    static constexpr int kFavBatch = 200;
    static constexpr int kCartLines = 200;
    static constexpr qint64 kExpectUs = 600'000'000;
    static inline const ResidentZone kFavZone{QStringLiteral("shop_fav"), 300'000, 3};

    explicit ShopGuestData(ShopGuestDataDeps deps);
    ~ShopGuestData();
    ShopGuestData(const ShopGuestData&) = delete;
    ShopGuestData& operator=(const ShopGuestData&) = delete;

    // Starts the merge for the account, or joins the one running for it.
    QCoro::Task<ShopGuestMergeResult> mergeAfterLogin(QString sn);
    // The merge running for the account; none for "" or when none runs.
    std::optional<QCoro::Task<ShopGuestMergeResult>> pendingFor(const QString& sn);

    // A guest's checkout sends the user to sign in, about to take these lines
    // (none: the lines it takes are not named).
    void expectCartCheckout(std::optional<QSet<QString>> lineIds);

    // Each takes its note (it is gone afterwards) and answers it only for the
    // account it names: favourites the server skipped (when above 0), cart
    // lines it skipped (when above 0), cart items brought for the checkout.
    std::optional<qint64> takeSkipped(const QString& sn);
    std::optional<qint64> takeCartSkipped(const QString& sn);
    std::optional<QStringList> takeCartBrought(const QString& sn);

private:
    template <typename T>
    struct Note {
        T value;
        QString sn;
    };

    bool stillCurrent(const QString& sn) const;
    ShopTrail trailOf(const QString& owner) const;
    bool takeExpect();
    void dropNotes();
    QCoro::Task<ShopGuestMergeResult> queued(QString sn);
    QCoro::Task<ShopGuestMergeResult> merge(QString sn);
    QCoro::Task<> mergeCart(QString sn);

    ShopGuestDataDeps m_deps;
    KeyedSingleFlight<QString, ShopGuestMergeResult> m_pending;
    SerialGate m_running;
    std::optional<ShopGuestMergeResult> m_lastFav;
    std::optional<Note<qint64>> m_cartSkipped;
    std::optional<Note<QStringList>> m_cartBrought;
    std::optional<qint64> m_expectAtUs;
    std::optional<QSet<QString>> m_expectIds;
    std::function<void()> m_unlisten;
    Liveness m_alive;
};

}  // namespace zk
