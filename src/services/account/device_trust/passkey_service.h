// The platform's passkeys for the signed-in account: whether the host and the
// server support them, the registered passkeys, and the two-step registration
// (server options → host dialog → server) and deletion. A permanent service.
#pragma once

#include "core/json.h"
#include "core/registry.h"
#include "core/result.h"
#include "core/rx.h"
#include "services/account/device_trust/passkey_channel.h"
#include "models/account/device/trust_records.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class DeviceRepository;

class PasskeyService : public QObject, public Lifecycle {
    Q_OBJECT
public:
    // repo: found at each call (built after this service at start-up).
    // channel is not owned; without one the host's passkey channel.
    explicit PasskeyService(std::function<DeviceRepository*()> repo, PasskeyChannel* channel = nullptr,
                            QObject* parent = nullptr);
    explicit PasskeyService(DeviceRepository* repo, PasskeyChannel* channel = nullptr, QObject* parent = nullptr);
    ~PasskeyService() override;

    // Whether the server offers passkeys to this account (set by refreshServerState).
    const Rx<bool>& serverAvailable() const { return m_serverAvailable; }

    // The host's "isSupported"; false for a null answer, a missing channel or any error.
    QCoro::Task<bool> platformReady();
    QCoro::Task<> refreshServerState();
    // Empty on any failure.
    QCoro::Task<QList<PasskeyInfo>> list();
    // A success carries the registration options as its value.
    QCoro::Task<Result> registerBegin(QString name);
    // The host's registration response; none when cancelled, unsupported or failed.
    QCoro::Task<std::optional<QString>> create(Json options);
    QCoro::Task<Result> registerFinish(QString name, QString response);
    QCoro::Task<Result> remove(QString id);

private:
    DeviceRepository& repo() const;

    std::function<DeviceRepository*()> m_repo;
    std::unique_ptr<PasskeyChannel> m_ownChannel;
    PasskeyChannel* m_channel;
    Rx<bool> m_serverAvailable{false};
};

}  // namespace zk
