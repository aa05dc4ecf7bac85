// The push client over the native push channel. This host has no push
// service: desktopPush() makes a client that answers "unsupported" without
// touching the channel.
#pragma once

#include "platform/channels/native_channel.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ApnsChannelPush : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kChannel = "com.quelt.zemko/push";

    explicit ApnsChannelPush(std::function<bool()> supported = {}, QString channel = QString::fromLatin1(kChannel),
                             QObject* parent = nullptr);

    bool supportsPush() const { return m_supported(); }
    QString pushProvider() const { return supportsPush() ? QStringLiteral("apns") : QString(); }
    QCoro::Task<std::optional<QString>> getPushToken();
    QCoro::Task<bool> requestPushPermission();
    QCoro::Task<std::optional<QVariantMap>> initialPushData();

    // Subscribing binds the native call handler (the streams of the push client).
    // Later subscribers do not get earlier events.
    void listen();

    // Push payload: the map without "aps"; none when not a map.
    static std::optional<QVariantMap> payloadOf(const QVariant& value);
    static bool isPushToken(const QString& text);

Q_SIGNALS:
    void tokenRefreshed(const QString& token);
    void pushOpened(const QVariantMap& payload);
    void pushForeground(const QVariantMap& payload);

private:
    void bind();
    void onCall(const QString& method, const QVariant& args);

    NativeChannel m_channel;
    std::function<bool()> m_supported;
    bool m_bound = false;
    std::optional<QString> m_lastToken;
};

// The push client of this host (Linux: no push service).
ApnsChannelPush* desktopPush(QObject* parent);

// Keeps a file or directory out of system backups. Linux has no such
// attribute: without a native side this completes at once.
QCoro::Task<> excludeFromBackup(const QString& path);

}  // namespace zk
