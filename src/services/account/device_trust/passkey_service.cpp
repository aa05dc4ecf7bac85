#include "services/account/device_trust/passkey_service.h"

#include "core/platform_channel_error.h"
#include "platform/channels/native_channel.h"
#include "repositories/account/device/device_repository.h"

#include <QDebug>

#include <exception>
#include <stdexcept>

namespace zk {

PasskeyService::PasskeyService(DeviceRepository* repo, PasskeyChannel* channel, QObject* parent)
    : PasskeyService(std::function<DeviceRepository*()>([repo] { return repo; }), channel, parent) {}

PasskeyService::PasskeyService(std::function<DeviceRepository*()> repo, PasskeyChannel* channel, QObject* parent)
    : QObject(parent), m_repo(std::move(repo)), m_channel(channel) {
    if (!m_channel) {
        m_ownChannel = std::make_unique<PasskeyChannel>();
        m_channel = m_ownChannel.get();
    }
}

PasskeyService::~PasskeyService() = default;

DeviceRepository& PasskeyService::repo() const {
    DeviceRepository* repo = m_repo ? m_repo() : nullptr;
    if (!repo) throw std::logic_error("passkeys: no device repository");
    return *repo;
}

QCoro::Task<bool> PasskeyService::platformReady() {
    try {
        const QVariant answer = co_await m_channel->isSupported();
        co_return answer.isValid() && !answer.isNull() && answer.toBool();
    } catch (const MissingChannelError&) {
        co_return false;  // a host without passkeys
    } catch (const PlatformChannelError& e) {
        qWarning() << "passkey: isSupported failed:" << e.code() << e.message();
    } catch (const std::exception& e) {
        qWarning() << "passkey: isSupported failed:" << e.what();
    }
    co_return false;
}

QCoro::Task<> PasskeyService::refreshServerState() {
    QPointer<PasskeyService> self = this;
    const Reply<bool> r = co_await repo().passkeyAvailable();
    if (!self) co_return;
    m_serverAvailable.set(r.value.value_or(false));
}

QCoro::Task<QList<PasskeyInfo>> PasskeyService::list() {
    Reply<QList<PasskeyInfo>> r = co_await repo().passkeyList();
    QList<PasskeyInfo> out;
    if (r.value) out = std::move(*r.value);
    co_return out;
}

QCoro::Task<Result> PasskeyService::registerBegin(QString name) { co_return co_await repo().passkeyRegisterBegin(name); }

QCoro::Task<std::optional<QString>> PasskeyService::create(Json options) {
    try {
        const QVariant answer = co_await m_channel->create(std::move(options));
        if (!answer.isValid() || answer.isNull()) co_return std::nullopt;
        co_return answer.toString();
    } catch (const MissingChannelError&) {
        co_return std::nullopt;
    } catch (const PlatformChannelError& e) {
        qWarning() << "passkey: create failed:" << e.code() << e.message();
    } catch (const std::exception& e) {
        qWarning() << "passkey: create failed:" << e.what();
    }
    co_return std::nullopt;
}

QCoro::Task<Result> PasskeyService::registerFinish(QString name, QString response) {
    co_return co_await repo().passkeyRegisterFinish(name, response);
}

QCoro::Task<Result> PasskeyService::remove(QString id) { co_return co_await repo().passkeyDelete(id); }

}  // namespace zk
