// The line glyphs of the device page (device types, trust, passkeys), drawn
// in any colour on a 24 by 24 grid.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace zk {

enum class DeviceGlyph {
    globe, smartphone, computer, tablet, television, watch, car, sensor, device,
    verifiedUser, verifiedUserFilled, shield, key, plus, trash, logout, hourglass,
    info, warning, history, devices, chevron,
};

class DeviceGlyphs {
public:
    static QPixmap pixmap(DeviceGlyph glyph, const QColor& color, int size = 24, qreal dpr = 1.0);
    static QIcon icon(DeviceGlyph glyph, const QColor& color, int size = 24);
    // The glyph of a device type (1 browser ... 8 IoT; anything else a generic device).
    static DeviceGlyph ofDeviceType(int devicetype);
};

}  // namespace zk
