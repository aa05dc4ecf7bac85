// Lets the server hand verification codes to this device. The service keeps
// this device registered as able to receive device codes while the IM socket
// is online, listens there for "devcode" notices that carry a one-time handle,
// proves with the account's signing key that it is the addressed device,
// fetches the code and hands it to the push service's code banner. A permanent service.
#pragma once

#include "core/clock.h"
#include "core/one_shot_timer.h"

#include "core/json.h"
#include "core/registry.h"
#include "core/result.h"
#include "services/account/device_code/device_code_im_source.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

using DeviceCodeTimer = OneShotTimer;

// Every collaborator of the service, filled by its register function (the IM
// engine's feed, the session, the account's signing key, the device
// repository, the push service's code banner). Hooks left empty answer
// "nothing", which leaves the service idle; time (its one-shot timers and
// steady clock) is the system's unless given. Awaited hooks are copied before
// each call, so a hook may keep its state in its captures.
struct DeviceCodeHooks {
    using ConnState = DeviceCodeImSource::ConnState;

    std::function<QMetaObject::Connection(QObject* ctx, std::function<void(const Json&)> fn)> events;
    std::function<QMetaObject::Connection(QObject* ctx, std::function<void(ConnState)> fn)> connStates;
    std::function<bool()> online;
    std::function<bool()> loggedIn;
    std::function<QString()> mySn;  // "" when none
    std::function<quint64()> sessionEpoch;
    std::function<QString()> myDeviceId;  // "" until known
    // A signature text of text with the account's key, or none.
    std::function<QCoro::Task<std::optional<QString>>(QString sn, QString text)> sign;
    std::function<QCoro::Task<Result>(QString n, QString sign)> take;
    std::function<QCoro::Task<Result>(QString dev)> registerCapable;
    std::function<void(const Json& map)> showCode;
    TimeSource time;
};

class DeviceCodeWsService : public QObject, public Lifecycle {
    Q_OBJECT
public:
    static constexpr qint64 kFirstRetryMs = 15000;
    static constexpr qint64 kMaxRetryMs = 300000;
    static constexpr qint64 kFailureRetryMs = 15000;
    static constexpr qint64 kMinRenewMs = 15000;
    static constexpr qint64 kDefaultRenewSec = 60;
    // A server value beyond this is taken as this (a timer cannot run longer).
    static constexpr qint64 kMaxRenewSec = 86400;
    static constexpr qint64 kAdmissionWindowMs = 60000;
    static constexpr int kMaxAdmissionsPerWindow = 5;
    static constexpr int kSeenHandles = 10;

    explicit DeviceCodeWsService(DeviceCodeHooks hooks = {}, QObject* parent = nullptr);
    ~DeviceCodeWsService() override;

    void onInit() override;
    void onClose() override;

    // The delay before the next registration for a reply value ("renew" and
    // "ttl" in seconds, numbers or numeric texts).
    static qint64 renewDelayMs(const std::optional<Json>& value);
    // Whether n has the shape of a handle: 22 characters of the base64url alphabet.
    static bool isHandle(const QString& n);
    // The text a take signs.
    static QString challenge(const QString& sn, const QString& n);

    // Inspection for the owner and tests.
    bool renewalArmed() const { return static_cast<bool>(m_renewal); }
    qint64 retryDelayMs() const { return m_retryDelayMs; }
    quint64 generation() const { return m_generation; }
    bool closed() const { return m_closed; }
    const QStringList& seenHandles() const { return m_seen; }
    int recentAdmissions() const { return static_cast<int>(m_recent.size()); }

private:
    void stopCap();
    void registerCap();
    QCoro::Task<> registerWith(QString dev, quint64 generation);
    void schedule(qint64 delayMs, quint64 generation);
    void onConnState(DeviceCodeImSource::ConnState state);
    void onFrame(const Json& event);
    bool admit(const QString& n);
    QCoro::Task<> takeAndShow(QString sn, QString n);

    DeviceCodeHooks m_hooks;
    QMetaObject::Connection m_frames;
    QMetaObject::Connection m_states;
    std::unique_ptr<DeviceCodeTimer> m_renewal;
    quint64 m_generation = 0;
    qint64 m_retryDelayMs = kFirstRetryMs;
    bool m_closed = false;
    QList<qint64> m_recent;
    QStringList m_seen;
};

}  // namespace zk
