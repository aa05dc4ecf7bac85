// The kit's geocoding and location-settings ports, filled with the server's
// place search and the desktop's settings panels.
#pragma once

#include "widgets/location_services.h"

#include <QStringList>

#include <functional>

namespace zk {

class LocationRepository;

class LocationPlaces : public LocationGeocoder {
public:
    explicit LocationPlaces(LocationRepository* repo) : m_repo(repo) {}

    QCoro::Task<std::optional<LocationCandidate>> reversePlace(double lat, double lon, QString lang) override;
    QCoro::Task<LocationSearchResult> searchAddress(QString query, QString country, QString lang) override;

private:
    LocationRepository* m_repo;
};

class DesktopLocationSettings : public LocationSettings {
public:
    // Starts a program without a shell; false when it could not be started.
    using Launcher = std::function<bool(const QString& program, const QStringList& args)>;

    explicit DesktopLocationSettings(Launcher launcher = {});

    // serviceOff: the desktop's location (privacy) panel; a refusal: its
    // panel of application permissions. False when no settings program starts.
    QCoro::Task<bool> openSettings(LocationFailReason denial) override;

private:
    Launcher m_launcher;
};

}  // namespace zk
