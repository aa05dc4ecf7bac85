/*
 * Turns Qt Positioning's signals into one awaited answer per request. determinePosition makes a
 * new source, connects both signals to a shared PositionWait and suspends until answer() records
 * the first of them. It then destroys the source and returns a position or throws. The refusal
 * flag is the only state carried from one request to the next.
 */
#include "platform/position/qt_position/qt_position_source.h"

#include <QCoreApplication>
#include <QGeoCoordinate>
#include <QMetaObject>
#include <QObject>

#include <cmath>
#include <coroutine>
#include <stdexcept>
#include <utility>

namespace zk {

namespace qt_position_source_detail {

// The first answer of the source, position or error; the waiting request is
// resumed from the event loop, never inside the source's own signal.
struct PositionWait {
    std::coroutine_handle<> waiter;
    bool answered = false;
    std::optional<QGeoPositionInfo> info;
    std::optional<QGeoPositionInfoSource::Error> error;

    struct Awaiter {
        PositionWait* wait;
        bool await_ready() const noexcept { return wait->answered; }
        void await_suspend(std::coroutine_handle<> h) noexcept { wait->waiter = h; }
        void await_resume() const noexcept {}
    };
    Awaiter next() { return Awaiter{this}; }
};

// The first answer wins and later ones are ignored. The queued call holds only a weak pointer, so
// it does not keep an abandoned request's state alive.
void answer(const std::shared_ptr<PositionWait>& wait) {
    if (wait->answered) return;
    wait->answered = true;
    // The source may answer inside requestUpdate, before anything waits; await_ready then sees
    // answered and the request never suspends.
    if (!wait->waiter) return;
    // A request dropped before the turn comes leaves nothing to resume.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = std::weak_ptr<PositionWait>(wait)] {
            if (const auto keep = weak.lock())
                if (auto h = std::exchange(keep->waiter, {})) h.resume();
        },
        Qt::QueuedConnection);
}

}  // namespace qt_position_source_detail

QtPositionSource::QtPositionSource(SourceFactory factory) : m_factory(std::move(factory)) {
    if (!m_factory) {
        // Made without a parent, so the unique_ptr is the sole owner. Qt returns null when it has
        // no source, which determinePosition reports as serviceOff.
        m_factory = [] { return std::unique_ptr<QGeoPositionInfoSource>(QGeoPositionInfoSource::createDefaultSource(nullptr)); };
    }
}

QtPositionSource::~QtPositionSource() = default;

// Gives a reason only for errors that mean location is off or refused; for others, such as a
// timeout, the caller throws a general error.
std::optional<LocationFailReason> QtPositionSource::denialOf(QGeoPositionInfoSource::Error error, bool refusedBefore) {
    switch (error) {
        case QGeoPositionInfoSource::ClosedError:
            return LocationFailReason::serviceOff;
        case QGeoPositionInfoSource::AccessError:
            return refusedBefore ? LocationFailReason::deniedForever : LocationFailReason::denied;
        default:
            return std::nullopt;
    }
}

QCoro::Task<GeoPosition> QtPositionSource::determinePosition(std::optional<std::chrono::milliseconds> timeLimit) {
    std::unique_ptr<QGeoPositionInfoSource> source = m_factory();
    if (!source || source->supportedPositioningMethods() == QGeoPositionInfoSource::NoPositioningMethods) {
        throw LocationException(LocationFailReason::serviceOff);
    }
    // Shared with the frame, so the flag outlives the object if need be.
    const std::shared_ptr<bool> refused = m_refused;
    auto wait = std::make_shared<qt_position_source_detail::PositionWait>();
    QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, source.get(),
                     [wait](const QGeoPositionInfo& info) {
                         // Stored before answer() sets the flag, and only for the first signal: an
                         // error arriving after a position leaves that position as the result.
                         if (!wait->answered) wait->info = info;
                         qt_position_source_detail::answer(wait);
                     });
    QObject::connect(source.get(), &QGeoPositionInfoSource::errorOccurred, source.get(),
                     [wait](QGeoPositionInfoSource::Error e) {
                         if (!wait->answered) wait->error = e;
                         qt_position_source_detail::answer(wait);
                     });
    int timeoutMs = 0;
    if (timeLimit) {
        source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
        source->setUpdateInterval(0);
        // Zero would select Qt's own default timeout, so a limit of 0 ms becomes 1, while 8000
        // stays 8000.
        timeoutMs = static_cast<int>(std::max<qint64>(1, timeLimit->count()));
    }
    source->requestUpdate(timeoutMs);
    co_await wait->next();
    // Deleting the source here relies on the queued resume: resumed directly, this would destroy
    // it inside its own signal.
    source.reset();
    if (wait->info && wait->info->isValid()) {
        const QGeoCoordinate c = wait->info->coordinate();
        const QGeoPositionInfo& info = *wait->info;
        const double accuracy = info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)
                                    ? info.attribute(QGeoPositionInfo::HorizontalAccuracy)
                                    : 0;
        // A missing, NaN or negative accuracy becomes 0, while 12.5 is kept.
        co_return GeoPosition{c.latitude(), c.longitude(), std::isfinite(accuracy) && accuracy > 0 ? accuracy : 0};
    }
    // An invalid position without an error ends up here as an unknown source error.
    const QGeoPositionInfoSource::Error error = wait->error.value_or(QGeoPositionInfoSource::UnknownSourceError);
    const std::optional<LocationFailReason> denial = denialOf(error, *refused);
    if (denial) {
        // Set after denialOf has read it, so the first refusal reports denied and the next one
        // deniedForever.
        if (error == QGeoPositionInfoSource::AccessError) *refused = true;
        throw LocationException(*denial);
    }
    if (error == QGeoPositionInfoSource::UpdateTimeoutError) throw std::runtime_error("no position within the time limit");
    throw std::runtime_error("the position source failed");
}

}  // namespace zk
