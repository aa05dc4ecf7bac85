/*
 * Passes place lookups on to the location repository and opens the desktop's settings by starting
 * a program. The repository is held as a plain pointer, so it must outlive LocationPlaces and its
 * running lookups.
 */
#include "services/system/location/location_places.h"

#include "repositories/system/location/location_repository.h"

#include <QProcess>

namespace zk {

QCoro::Task<std::optional<LocationCandidate>> LocationPlaces::reversePlace(double lat, double lon, QString lang) {
    // The repository takes the language first, then the coordinates.
    std::optional<LocationCandidate> out = co_await m_repo->reversePlace(std::move(lang), lat, lon);
    co_return out;
}

QCoro::Task<LocationSearchResult> LocationPlaces::searchAddress(QString query, QString country, QString lang) {
    LocationSearchResult out = co_await m_repo->searchAddress(std::move(query), std::move(country), std::move(lang));
    co_return out;
}

DesktopLocationSettings::DesktopLocationSettings(Launcher launcher) : m_launcher(std::move(launcher)) {
    if (!m_launcher) {
        // The default launcher starts a detached process, so true means that the program started,
        // not that the panel was shown.
        m_launcher = [](const QString& program, const QStringList& args) {
            return QProcess::startDetached(program, args);
        };
    }
}

QCoro::Task<bool> DesktopLocationSettings::openSettings(LocationFailReason denial) {
    const QString panel =
        denial == LocationFailReason::serviceOff ? QStringLiteral("location") : QStringLiteral("applications");
    // An exception from the launcher counts as a failed start, so the caller only has to handle
    // false.
    try {
        co_return m_launcher(QStringLiteral("gnome-control-center"), {panel});
    } catch (...) {
        co_return false;
    }
}

}  // namespace zk
