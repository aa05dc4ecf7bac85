/*
 * Answers position requests through a source made on the first request and kept for later ones.
 */
#include "services/system/location/location_util.h"

#include "platform/position/position_backend.h"

namespace zk {

LocationUtil::LocationUtil(SourceFactory factory, QObject* parent) : QObject(parent), m_factory(std::move(factory)) {
    if (!m_factory) m_factory = &systemPositionSource;
}

LocationUtil::~LocationUtil() = default;

QCoro::Task<GeoPosition> LocationUtil::determinePosition(std::optional<std::chrono::milliseconds> timeLimit) {
    if (!m_made) {
        // Set before the factory runs, so a factory that returns null or throws is not tried
        // again: every later request then fails with serviceOff.
        m_made = true;
        m_source = m_factory();
    }
    if (!m_source) throw LocationException(LocationFailReason::serviceOff);
    // Kept alive for the request even if this service goes first.
    const std::shared_ptr<PositionSource> source = m_source;
    co_return co_await source->determinePosition(timeLimit);
}

}  // namespace zk
