// The buyer's browse place for the present owner: the country the storefront
// browses and the rounded position that goes with browse requests. A place the
// device located is kept in memory only and goes after a long stay in the
// background; a place picked by hand is kept on the device per owner. Pages
// listen to changes() while shown and reload when it moves.
#pragma once

#include "core/net/app_lifecycle.h"
#include "core/rx.h"
#include "models/shop/common/shop_local_store.h"
#include "models/shop/common/shop_query.h"
#include "widgets/location_value.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

class Clock;

// Raised by one at every announced change of the place.
using ShopPlaceChanges = Rx<int>;

// A region code upper-cased, with the withdrawn codes replaced (BU, DD, FX,
// TP, YD, ZR give MM, DE, FR, TL, YE, CD); "" stays "".
QString shopRegionCode(const QString& region);
// The region of the system locale through shopRegionCode; "" without one.
QString shopSystemRegion();

// The place's name and the country's name (the table's, else the code)
// joined by " · ", each only when not empty.
QString shopPlaceText(const std::optional<AppBrowsePlace>& place, const QString& countryCode);

class ShopPlaces : public QObject {
    Q_OBJECT
public:
    // A located place goes after this long in the background.
    static constexpr qint64 kExpiryUs = 30LL * 60 * 1000 * 1000;

    struct Deps {
        std::function<QString()> owner;  // ShopLocalKeys::owner: the account's sn, else "guest"
        ShopStoreOf storeOf = ShopLocalStore::device;
        const Clock* clock = nullptr;  // the background stay; null: the system clock
        std::function<QString()> platformRegion = shopSystemRegion;
    };

    explicit ShopPlaces(Deps deps, QObject* parent = nullptr);

    // The located place, else the chosen one, else none.
    std::optional<AppBrowsePlace> place();
    // The place's two-letter country, else the platform's region, else "MY".
    QString country();
    // The current place's position when it has both coordinates.
    std::optional<ShopNear> near();
    // Takes a place from the picker and announces it.
    void set(const AppBrowsePlace& place);

    // Follows the application's life cycle from now on.
    void follow(AppLifecycle* lifecycle);
    void lifecycleChanged(AppLifecycle::State state);
    // Drops the located place after kExpiryUs or more in the background.
    void expireAfterBackground(qint64 durationUs);

    const ShopPlaceChanges& changes() const { return m_changes; }

private:
    void ensure();
    void raise() { m_changes.set(m_changes.get() + 1); }
    qint64 nowUs() const;

    Deps m_deps;
    std::optional<QString> m_owner;
    std::optional<AppBrowsePlace> m_located;
    std::optional<AppBrowsePlace> m_chosen;
    std::optional<qint64> m_backgroundSinceUs;
    ShopPlaceChanges m_changes{0};
};

}  // namespace zk
