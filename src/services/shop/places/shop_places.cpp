/*
 * Keeps two candidate places, a located one in memory and a chosen one backed by the owner's
 * device store, and answers with the located one first. Reads and set() pass through ensure(),
 * which swaps both when the owner has changed, so no owner change has to be reported here. set()
 * decides which of the two a place belongs to and announces it. The life cycle handlers time the
 * stay in the background and let the located place lapse, which brings the chosen one back.
 */
#include "services/shop/places/shop_places.h"

#include "core/clock.h"
#include "models/shop/common/shop_browse.h"
#include "services/shop/kit/shop_local.h"
#include "widgets/country_picker.h"

#include <QHash>
#include <QLocale>

#include <utility>

namespace zk {

namespace shop_places_detail {

// What the device key holds; none when it is not a place.
std::optional<AppBrowsePlace> readPlace(const ShopLocalStore& slot) {
    if (!slot.read) return std::nullopt;
    return AppBrowsePlace::fromJson(slot.read());
}

}  // namespace shop_places_detail

QString shopRegionCode(const QString& region) {
    // The lookup falls back to the code itself: " dd " gives "DE", while "MY" and "" pass through
    // unchanged.
    const QString code = region.trimmed().toUpper();
    static const QHash<QString, QString> withdrawn{
        {QStringLiteral("BU"), QStringLiteral("MM")}, {QStringLiteral("DD"), QStringLiteral("DE")},
        {QStringLiteral("FX"), QStringLiteral("FR")}, {QStringLiteral("TP"), QStringLiteral("TL")},
        {QStringLiteral("YD"), QStringLiteral("YE")}, {QStringLiteral("ZR"), QStringLiteral("CD")},
    };
    return withdrawn.value(code, code);
}

QString shopSystemRegion() {
    const QLocale locale = QLocale::system();
    if (locale.territory() == QLocale::AnyTerritory) return {};
    return shopRegionCode(QLocale::territoryToCode(locale.territory()));
}

QString shopPlaceText(const std::optional<AppBrowsePlace>& place, const QString& countryCode) {
    const std::optional<CountryLang> entry = countryByCode(countryCode);
    const QString country = entry ? countryName(*entry) : countryCode;
    QStringList parts;
    if (place && !place->name.isEmpty()) parts << place->name;
    if (!country.isEmpty()) parts << country;
    return parts.join(QStringLiteral(" · "));
}

ShopPlaces::ShopPlaces(Deps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {}

qint64 ShopPlaces::nowUs() const { return (m_deps.clock ? *m_deps.clock : Clock::system()).nowUs(); }

// The first call loads even for an empty owner, because m_owner starts unset rather than "". An
// empty owner has no stored place. The switch is silent: nothing is raised, and callers get the
// new owner's place as the answer to their own call.
void ShopPlaces::ensure() {
    const QString owner = m_deps.owner ? m_deps.owner() : QString();
    if (m_owner && *m_owner == owner) return;
    // Another account: its own chosen place, and no position of the one before.
    m_owner = owner;
    m_located.reset();
    m_chosen.reset();
    if (!owner.isEmpty() && m_deps.storeOf) {
        m_chosen = shop_places_detail::readPlace(m_deps.storeOf(ShopLocalKeys::placeKey(owner)));
    }
}

std::optional<AppBrowsePlace> ShopPlaces::place() {
    ensure();
    return m_located ? m_located : m_chosen;
}

QString ShopPlaces::country() {
    const std::optional<AppBrowsePlace> place = this->place();
    // A country that is not two characters long is passed over, as is a platform region such as ""
    // or the numeric "419".
    if (place && place->country.size() == 2) return place->country;
    const QString platform = m_deps.platformRegion ? shopRegionCode(m_deps.platformRegion()) : QString();
    if (platform.size() == 2) return platform;
    return QStringLiteral("MY");
}

std::optional<ShopNear> ShopPlaces::near() {
    const std::optional<AppBrowsePlace> place = this->place();
    if (!place || !place->hasCoord()) return std::nullopt;
    // The source comes from which of the two places is in use, not from the place's own src.
    return ShopNear::of(place->lat, place->lon, m_located ? AppBrowsePlace::device : AppBrowsePlace::chosen);
}

void ShopPlaces::set(const AppBrowsePlace& place) {
    ensure();
    AppBrowsePlace accepted = place;
    // Rounded before the comparison below, since m_located holds rounded coordinates and a raw
    // value could miss its own spot.
    accepted.lat = shopQuantizeCoord(place.lat);
    accepted.lon = shopQuantizeCoord(place.lon);
    // Confirming the located spot again from the list keeps it located.
    const bool sameSpot = m_located && place.hasCoord() && accepted.lat == m_located->lat &&
                          accepted.lon == m_located->lon;
    accepted.src = sameSpot ? int(AppBrowsePlace::device) : place.src;
    if (accepted.src == AppBrowsePlace::device) {
        m_located = accepted;
    } else {
        // place() prefers the located place, so leaving it set would hide the new choice.
        m_located.reset();
        m_chosen = accepted;
        if (m_owner && !m_owner->isEmpty() && m_deps.storeOf) {
            m_deps.storeOf(ShopLocalKeys::placeKey(*m_owner)).write(accepted.toJson());
        }
    }
    raise();
}

void ShopPlaces::follow(AppLifecycle* lifecycle) {
    if (!lifecycle) return;
    connect(lifecycle, &AppLifecycle::stateChanged, this, &ShopPlaces::lifecycleChanged);
}

void ShopPlaces::lifecycleChanged(AppLifecycle::State state) {
    switch (state) {
    case AppLifecycle::State::paused:
    case AppLifecycle::State::hidden:
        // A second pause measures from the first.
        if (!m_backgroundSinceUs) m_backgroundSinceUs = nowUs();
        break;
    case AppLifecycle::State::resumed:
        // Reading and clearing in one step makes a second resume without a new pause do nothing.
        if (const std::optional<qint64> since = std::exchange(m_backgroundSinceUs, std::nullopt)) {
            expireAfterBackground(nowUs() - *since);
        }
        break;
    case AppLifecycle::State::inactive:
    case AppLifecycle::State::detached:
        break;
    }
}

void ShopPlaces::expireAfterBackground(qint64 durationUs) {
    // A stay of exactly 30 minutes already expires the place. Without a located place nothing
    // changes, so listeners are not woken.
    if (durationUs < kExpiryUs || !m_located) return;
    m_located.reset();
    raise();
}

}  // namespace zk
