// The host's passkey channel "com.quelt.zemko/passkey": "isSupported" (no
// arguments, a boolean) and "create" ({"options": the server's registration
// options as received}, the registration response as text). Errors of the
// channel (PlatformChannelError, MissingChannelError) pass to the caller.
#pragma once

#include "core/json.h"
#include "platform/channels/native_channel.h"

#include <QVariant>

#include <qcoro/qcorotask.h>

namespace zk {

class PasskeyChannel {
public:
    static constexpr const char* kName = "com.quelt.zemko/passkey";

    PasskeyChannel() : m_channel(QString::fromLatin1(kName)) {}
    virtual ~PasskeyChannel() = default;

    virtual QCoro::Task<QVariant> isSupported();
    virtual QCoro::Task<QVariant> create(Json options);

    // The JSON value as the channel carries it (maps, lists, numbers and texts kept).
    static QVariant toVariant(const Json& value);

private:
    NativeChannel m_channel;
};

}  // namespace zk
