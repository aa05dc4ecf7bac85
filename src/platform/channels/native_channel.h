// Named method channels to the app's native host part: a method name plus one
// argument value, answered with a value or a platform error. On this host no
// native side is registered, so every call ends in MissingChannelError, which
// each client maps to its own "unavailable" answer.
#pragma once

#include <QString>
#include <QVariant>

#include "core/platform_channel_error.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>

namespace zk {


// The channel has no native side.
class MissingChannelError : public std::runtime_error {
public:
    explicit MissingChannelError(const QString& channel)
        : std::runtime_error("no native side for " + channel.toStdString()) {}
};

class NativeChannel {
public:
    using Handler = std::function<QCoro::Task<QVariant>(const QString& method, const QVariant& args)>;
    using CallHandler = std::function<void(const QString& method, const QVariant& args)>;

    explicit NativeChannel(QString name) : m_name(std::move(name)) {}
    const QString& name() const { return m_name; }

    // Calls the native side; throws PlatformChannelError or MissingChannelError.
    // Takes its arguments by value: a handler that waits reads them from this
    // call's frame, after the caller's temporaries are gone.
    QCoro::Task<QVariant> invoke(QString method, QVariant args = {}) const;
    // Receives calls that the native side makes on this channel.
    void setCallHandler(CallHandler handler) const;

    // The native side of a channel (a host part that has one registers it).
    static void registerNativeSide(const QString& name, Handler handler);
    static void unregisterNativeSide(const QString& name);
    // Whether a host part registered the native side of the channel.
    static bool hasNativeSide(const QString& name);
    // Delivers a call from the native side to the channel's call handler.
    static void deliverFromNative(const QString& name, const QString& method, const QVariant& args);

private:
    QString m_name;
};

}  // namespace zk
