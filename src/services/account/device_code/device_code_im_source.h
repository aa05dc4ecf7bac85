// What the device-code listener needs of the IM engine: the JSON events
// received on the IM socket, its connection state and the IM device id of this
// device. The IM engine implements this and fills DeviceCodePoints::imSource
// before the listener starts; without one the listener stays idle.
#pragma once

#include "core/extension_point.h"
#include "core/json.h"

#include <QMetaObject>
#include <QString>

#include <functional>

class QObject;

namespace zk {

class DeviceCodeImSource {
public:
    enum class ConnState { idle, connecting, online, offline };

    virtual ~DeviceCodeImSource() = default;

    // Calls fn with every JSON event received on the IM socket while ctx lives.
    virtual QMetaObject::Connection subscribeEvents(QObject* ctx, std::function<void(const Json&)> fn) = 0;
    // Calls fn on every change of the connection state (changes only) while ctx lives.
    virtual QMetaObject::Connection subscribeConnStates(QObject* ctx, std::function<void(ConnState)> fn) = 0;
    virtual ConnState connState() const = 0;
    // The "deviceid" the server gave this device's IM identity key; "" until known.
    virtual QString deviceId() const = 0;

};

// The part the IM engine gives the device-code listener.
struct DeviceCodePoints : ExtensionBag {
    DeviceCodePoints() : ExtensionBag(QStringLiteral("deviceCode")) {}
    ExtRef<DeviceCodeImSource> imSource{this, "imSource"};
};

}  // namespace zk
