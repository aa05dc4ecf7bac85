#include "platform/channels/native_channel.h"
#include "core/registry.h"

#include <QHash>

namespace zk {

namespace native_channel_detail {
// The channels of the process by name: the native side each host registered
// and the handler of calls from it. A channel is named, not handed over, on
// both sides, so this is a registry entry (a cleared registry has none).
struct Channels {
    QHash<QString, NativeChannel::Handler> nativeSides;
    QHash<QString, NativeChannel::CallHandler> callHandlers;
};
Channels& channels() { return findOrPut<Channels>(); }
QHash<QString, NativeChannel::Handler>& nativeSides() { return channels().nativeSides; }
QHash<QString, NativeChannel::CallHandler>& callHandlers() { return channels().callHandlers; }
}  // namespace native_channel_detail

QCoro::Task<QVariant> NativeChannel::invoke(QString method, QVariant args) const {
    const auto handler = native_channel_detail::nativeSides().value(m_name);
    if (!handler) throw MissingChannelError(m_name);
    co_return co_await handler(method, args);
}

void NativeChannel::setCallHandler(CallHandler handler) const {
    native_channel_detail::callHandlers().insert(m_name, std::move(handler));
}

void NativeChannel::registerNativeSide(const QString& name, Handler handler) {
    native_channel_detail::nativeSides().insert(name, std::move(handler));
}

void NativeChannel::unregisterNativeSide(const QString& name) {
    native_channel_detail::nativeSides().remove(name);
    native_channel_detail::callHandlers().remove(name);
}

bool NativeChannel::hasNativeSide(const QString& name) {
    return bool(native_channel_detail::nativeSides().value(name));
}

void NativeChannel::deliverFromNative(const QString& name, const QString& method, const QVariant& args) {
    const auto handler = native_channel_detail::callHandlers().value(name);
    if (handler) handler(method, args);
}

}  // namespace zk
