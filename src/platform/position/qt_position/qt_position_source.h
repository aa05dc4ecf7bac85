// The device position through Qt Positioning, with the platform's refusals
// turned into LocationException. Qt 6.4 has no permission API: the source's
// errors stand for the answers of a permission dialogue. Built into the module
// loaded on first use (position_backend.h); the app reaches it only as a
// PositionSource.
#pragma once

#include "core/text/position_source.h"

#include <QGeoPositionInfoSource>

#include <functional>
#include <memory>

namespace zk {

class QtPositionSource final : public PositionSource {
public:
    // Makes the platform's position source; null when the machine has none.
    using SourceFactory = std::function<std::unique_ptr<QGeoPositionInfoSource>()>;

    explicit QtPositionSource(SourceFactory factory = {});
    ~QtPositionSource() override;

    // Without a time limit the source's default settings; with one, every
    // positioning method and that limit. No source, or a source without
    // methods, is the location service being off; a time-out or another
    // error of the source is thrown as std::runtime_error.
    QCoro::Task<GeoPosition> determinePosition(std::optional<std::chrono::milliseconds> timeLimit) override;

    // The refusal a source error stands for, none for errors that are no refusal.
    // An access error is a refusal this time, and a lasting one once refused before.
    static std::optional<LocationFailReason> denialOf(QGeoPositionInfoSource::Error error, bool refusedBefore);

private:
    SourceFactory m_factory;
    // Shared with a pending request, which may outlive this source.
    std::shared_ptr<bool> m_refused = std::make_shared<bool>(false);
};

}  // namespace zk
