// The module's entry point: the app loads this file the first time it asks
// for the device's position (position_backend.h).
#include "platform/position/qt_position/qt_position_source.h"

extern "C" Q_DECL_EXPORT zk::PositionSource* zk_position_source() { return new zk::QtPositionSource(); }
