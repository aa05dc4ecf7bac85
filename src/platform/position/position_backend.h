// The device's own position source over Qt Positioning lives in a module
// (zk_position_qt, built from qt_position/) loaded the first time a position is
// asked for, so a start that never locates the device never maps Qt
// Positioning. Only the plain PositionSource interface crosses the boundary.
#pragma once

#include "core/text/position_source.h"

#include <memory>

namespace zk {

// A fresh source of the platform's position, loading the module on the first
// call; none when the module cannot be loaded (the reason is logged once).
std::unique_ptr<PositionSource> systemPositionSource();
// Whether the module has been loaded in this process.
bool positionModuleLoaded();

}  // namespace zk

// The module's one entry point: a new source the caller owns.
extern "C" {
using ZkPositionSourceEntry = zk::PositionSource* (*)();
}
