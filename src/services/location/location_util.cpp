#include "services/location/location_util.h"

#include "core/waker.h"

#include <QGeoCoordinate>
#include <QPointer>

#include <cmath>
#include <stdexcept>

namespace zk {

namespace location_util_detail {

struct PositionWait {
    Waker waker;
    std::optional<QGeoPositionInfo> info;
    std::optional<QGeoPositionInfoSource::Error> error;
};

}  // namespace location_util_detail

LocationUtil::LocationUtil(SourceFactory factory, QObject* parent) : QObject(parent), m_factory(std::move(factory)) {
    if (!m_factory) {
        m_factory = [] { return std::unique_ptr<QGeoPositionInfoSource>(QGeoPositionInfoSource::createDefaultSource(nullptr)); };
    }
}

std::optional<LocationFailReason> LocationUtil::denialOf(QGeoPositionInfoSource::Error error, bool refusedBefore) {
    switch (error) {
        case QGeoPositionInfoSource::ClosedError:
            return LocationFailReason::serviceOff;
        case QGeoPositionInfoSource::AccessError:
            return refusedBefore ? LocationFailReason::deniedForever : LocationFailReason::denied;
        default:
            return std::nullopt;
    }
}

QCoro::Task<GeoPosition> LocationUtil::determinePosition(std::optional<std::chrono::milliseconds> timeLimit) {
    std::unique_ptr<QGeoPositionInfoSource> source = m_factory();
    if (!source || source->supportedPositioningMethods() == QGeoPositionInfoSource::NoPositioningMethods) {
        throw LocationException(LocationFailReason::serviceOff);
    }
    auto wait = std::make_shared<location_util_detail::PositionWait>();
    QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, &wait->waker,
                     [wait](const QGeoPositionInfo& info) {
                         if (!wait->info && !wait->error) wait->info = info;
                         wait->waker.notify();
                     });
    QObject::connect(source.get(), &QGeoPositionInfoSource::errorOccurred, &wait->waker,
                     [wait](QGeoPositionInfoSource::Error e) {
                         if (!wait->info && !wait->error) wait->error = e;
                         wait->waker.notify();
                     });
    int timeoutMs = 0;
    if (timeLimit) {
        source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
        source->setUpdateInterval(0);
        timeoutMs = static_cast<int>(std::max<qint64>(1, timeLimit->count()));
    }
    QPointer<LocationUtil> guard = this;
    source->requestUpdate(timeoutMs);
    co_await wait->waker.next();
    source.reset();
    if (wait->info && wait->info->isValid()) {
        const QGeoCoordinate c = wait->info->coordinate();
        const QGeoPositionInfo& info = *wait->info;
        const double accuracy = info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)
                                    ? info.attribute(QGeoPositionInfo::HorizontalAccuracy)
                                    : 0;
        co_return GeoPosition{c.latitude(), c.longitude(), std::isfinite(accuracy) && accuracy > 0 ? accuracy : 0};
    }
    const QGeoPositionInfoSource::Error error = wait->error.value_or(QGeoPositionInfoSource::UnknownSourceError);
    const bool refusedBefore = guard && guard->m_refused;
    const std::optional<LocationFailReason> denial = denialOf(error, refusedBefore);
    if (denial) {
        if (guard && error == QGeoPositionInfoSource::AccessError) guard->m_refused = true;
        throw LocationException(*denial);
    }
    if (error == QGeoPositionInfoSource::UpdateTimeoutError) throw std::runtime_error("no position within the time limit");
    throw std::runtime_error("the position source failed");
}

}  // namespace zk
