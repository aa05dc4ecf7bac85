/*
 * Connects the native push channel to the application. Calls from the platform arrive in onCall
 * and leave as signals, while requests go out through the channel and are awaited. Each request
 * first checks for support and then binds, so the handler is in place before the platform is
 * asked. Both directions share m_lastToken, which keeps a known token from being announced twice.
 * Channel errors become an empty or false answer.
 */
#include "platform/channels/apns_channel_push.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>

namespace zk {

ApnsChannelPush::ApnsChannelPush(std::function<bool()> supported, QString channel, QObject* parent)
    : QObject(parent), m_channel(std::move(channel)),
      m_supported(supported ? std::move(supported) : std::function<bool()>([] { return true; })) {}

void ApnsChannelPush::bind() {
    // m_bound is set only once push is supported, so an earlier unsupported call doesn't block a
    // later bind.
    if (m_bound || !supportsPush()) return;
    m_bound = true;
    // The handler holds a guarded pointer, so a call that comes after this object is gone does
    // nothing.
    QPointer<ApnsChannelPush> self = this;
    m_channel.setCallHandler([self](const QString& method, const QVariant& args) {
        if (self) self->onCall(method, args);
    });
}

void ApnsChannelPush::listen() { bind(); }

void ApnsChannelPush::onCall(const QString& method, const QVariant& args) {
    if (method == QLatin1String("onToken")) {
        const QString token = args.toString();
        // Drops values that are no string, malformed tokens and the token already held, including
        // one getPushToken returned.
        if (args.typeId() != QMetaType::QString || !isPushToken(token) || m_lastToken == token) return;
        m_lastToken = token;
        Q_EMIT tokenRefreshed(token);
    } else if (method == QLatin1String("onMessage")) {
        if (const auto p = payloadOf(args)) Q_EMIT pushForeground(*p);
    } else if (method == QLatin1String("onOpened")) {
        if (const auto p = payloadOf(args)) Q_EMIT pushOpened(*p);
    }
}

QCoro::Task<std::optional<QString>> ApnsChannelPush::getPushToken() {
    if (!supportsPush()) co_return std::nullopt;
    bind();
    QPointer<ApnsChannelPush> self = this;
    QVariant answer;
    try {
        answer = co_await m_channel.invoke(QString::fromLatin1("getToken"));
    } catch (const PlatformChannelError&) {
        co_return std::nullopt;
    } catch (const MissingChannelError&) {
        co_return std::nullopt;
    }
    // The object may have gone during the await, so self is tested before the token is stored.
    if (!self || answer.typeId() != QMetaType::QString || !isPushToken(answer.toString())) co_return std::nullopt;
    // Stored without a signal, since the caller receives the token as the result.
    self->m_lastToken = answer.toString();
    co_return answer.toString();
}

QCoro::Task<bool> ApnsChannelPush::requestPushPermission() {
    if (!supportsPush()) co_return false;
    bind();
    try {
        const QVariant answer = co_await m_channel.invoke(QString::fromLatin1("requestPermission"));
        // Any answer that is not a bool counts as refused.
        co_return answer.typeId() == QMetaType::Bool && answer.toBool();
    } catch (const PlatformChannelError&) {
        co_return false;
    } catch (const MissingChannelError&) {
        co_return false;
    }
}

QCoro::Task<std::optional<QVariantMap>> ApnsChannelPush::initialPushData() {
    if (!supportsPush()) co_return std::nullopt;
    bind();
    try {
        co_return payloadOf(co_await m_channel.invoke(QString::fromLatin1("initialMessage")));
    } catch (const PlatformChannelError&) {
        co_return std::nullopt;
    } catch (const MissingChannelError&) {
        co_return std::nullopt;
    }
}

std::optional<QVariantMap> ApnsChannelPush::payloadOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantMap map = value.toMap();
        // "aps" is the part Apple reserves for the system; the application's own keys remain. A
        // map left empty by this still counts as a payload.
        map.remove(QString::fromLatin1("aps"));
        return map;
    }
    return std::nullopt;
}

bool ApnsChannelPush::isPushToken(const QString& text) {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QString::fromLatin1("(?:[0-9a-f]{2}){8,256}")));
    return re.match(text).hasMatch();
}

// With support fixed to false, bind installs no handler and each request answers at once without
// using the channel.
ApnsChannelPush* desktopPush(QObject* parent) {
    // No push service reaches a Linux desktop.
    return new ApnsChannelPush([] { return false; }, QString::fromLatin1(ApnsChannelPush::kChannel), parent);
}

QCoro::Task<> excludeFromBackup(const QString& path) {
    const NativeChannel channel(QString::fromLatin1("com.quelt.zemko/backup_exclude"));
    QVariantMap args;
    // path is a reference, so it is copied into args before the first suspension.
    args.insert(QString::fromLatin1("path"), path);
    try {
        co_await channel.invoke(QString::fromLatin1("exclude"), args);
    } catch (const PlatformChannelError& e) {
        qWarning().noquote() << QString::fromLatin1("backup_exclude failed: ") + e.code();
    } catch (const MissingChannelError&) {
        // Linux backups have no exclusion attribute: nothing to do.
    } catch (const std::exception& e) {
        // Logs the exception's type, not its message; the failure goes no further than the log.
        qWarning().noquote() << QString::fromLatin1("backup_exclude failed: ") + QString::fromUtf8(typeid(e).name());
    }
}

}  // namespace zk
