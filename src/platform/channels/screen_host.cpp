/*
 * Answers the screen channel inside this process: the constructor registers a handler,
 * "setPrivacyMask" sets the observable flag, other methods throw "unsupported", and the destructor
 * takes the handler away again.
 */
#include "platform/channels/screen_host.h"

#include "core/platform_channel_error.h"
#include "platform/channels/native_channel.h"

#include <QPointer>
#include <QVariantMap>

namespace zk {

namespace screen_host_detail {

const QString& channelName() {
    static const QString name = QStringLiteral("com.quelt.zemko/screen");
    return name;
}

}  // namespace screen_host_detail

ScreenHost::ScreenHost(QObject* parent) : QObject(parent) {
    // The handler is held by the channel registry, not by this object. The QPointer turns null
    // when the object dies, so a late call skips the flag.
    QPointer<ScreenHost> self(this);
    NativeChannel::registerNativeSide(
        screen_host_detail::channelName(),
        [self](const QString& method, const QVariant& args) -> QCoro::Task<QVariant> {
            if (method == QLatin1String("setPrivacyMask")) {
                // A missing "on" entry reads as false and clears the request.
                if (self) self->m_maskRequested.set(args.toMap().value(QStringLiteral("on")).toBool());
                co_return QVariant();
            }
            // The service never sends the others here (hostScreenFacts).
            throw PlatformChannelError(QStringLiteral("unsupported"), QStringLiteral("not available on this host"));
        });
}

ScreenHost::~ScreenHost() { NativeChannel::unregisterNativeSide(screen_host_detail::channelName()); }

}  // namespace zk
