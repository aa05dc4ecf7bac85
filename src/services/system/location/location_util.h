// The device position as the app's PositionSource. The platform's source (Qt
// Positioning) lives in a module loaded on the first request
// (platform/position/position_backend.h); one source serves every request,
// so a refusal is remembered. Without the module the service counts as off.
#pragma once

#include "core/text/position_source.h"

#include <QObject>

#include <functional>
#include <memory>

namespace zk {

class LocationUtil : public QObject, public PositionSource {
    Q_OBJECT
public:
    // Makes the source on the first request; null when there is none.
    using SourceFactory = std::function<std::unique_ptr<PositionSource>()>;

    explicit LocationUtil(SourceFactory factory = {}, QObject* parent = nullptr);
    ~LocationUtil() override;

    // The source's answer; LocationException(serviceOff) when there is no source.
    QCoro::Task<GeoPosition> determinePosition(std::optional<std::chrono::milliseconds> timeLimit) override;

private:
    SourceFactory m_factory;
    std::shared_ptr<PositionSource> m_source;
    bool m_made = false;
};

}  // namespace zk
