// A pending callback that services schedule through a replaceable factory, so
// tests fire it by hand. Destroying the handle cancels the callback.
#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

namespace zk {

class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
};

using OneShotTimerFactory = std::function<std::unique_ptr<OneShotTimer>(qint64 delayMs, std::function<void()> onFire)>;

// A QTimer-backed handle; safe to destroy from inside its own callback.
std::unique_ptr<OneShotTimer> startOneShot(qint64 delayMs, std::function<void()> onFire, bool coarse = false);

}  // namespace zk
