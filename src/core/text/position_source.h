// The device position as the phone-code guess needs it. The location service of
// the app registers the real source as PositionSource at start-up; without one,
// the position counts as unavailable (location service off).
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <optional>
#include <string>

namespace zk {

struct GeoPosition {
    double latitude = 0;
    double longitude = 0;
    double accuracy = 0;  // metres; 0 when the source does not say
    bool operator==(const GeoPosition&) const = default;
};

enum class LocationFailReason { serviceOff, denied, deniedForever };

class LocationException : public std::exception {
public:
    explicit LocationException(LocationFailReason reason) : m_reason(reason) {}
    LocationFailReason reason() const { return m_reason; }
    const char* what() const noexcept override {
        switch (m_reason) {
            case LocationFailReason::serviceOff:
                return "LocationException(serviceOff)";
            case LocationFailReason::denied:
                return "LocationException(denied)";
            case LocationFailReason::deniedForever:
                return "LocationException(deniedForever)";
        }
        return "LocationException";
    }

private:
    LocationFailReason m_reason;
};

class PositionSource {
public:
    virtual ~PositionSource() = default;
    // The present position; with a time limit, the best accuracy within it.
    // Throws LocationException when the service is off or permission stays refused.
    virtual QCoro::Task<GeoPosition> determinePosition(std::optional<std::chrono::milliseconds> timeLimit) = 0;
};

}  // namespace zk
