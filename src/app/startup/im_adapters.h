// The IM engine as the areas outside it see it: the device-code listener's
// source (socket events, connection state, this device's IM id), the chat
// bubble's view of the conversations and the block list pages outside the
// chat read. Each is one permanent object the composition root builds over
// the running service.
#pragma once

#include "core/rx.h"
#include "routing/chat_room.h"
#include "services/chat/float/chat_float_service.h"
#include "services/account/device_code/device_code_im_source.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace zk {

class ImService;

// The connection state as the device-code listener names it.
DeviceCodeImSource::ConnState deviceCodeStateOf(int imState);

class ImDeviceCodeSource : public QObject, public DeviceCodeImSource {
    Q_OBJECT
public:
    // deviceId fetches this device's IM id (the encryption layer's); none: "".
    ImDeviceCodeSource(ImService* service, std::function<QCoro::Task<QString>()> deviceId, QObject* parent = nullptr);

    QMetaObject::Connection subscribeEvents(QObject* ctx, std::function<void(const Json&)> fn) override;
    QMetaObject::Connection subscribeConnStates(QObject* ctx, std::function<void(ConnState)> fn) override;
    ConnState connState() const override;
    QString deviceId() const override { return m_deviceId; }

    // Asks the encryption layer for the id again (online, keys ready).
    void refreshDeviceId();

Q_SIGNALS:
    void connStateChanged(int state);

private:
    QCoro::Task<> fetchDeviceId(quint64 generation);

    QPointer<ImService> m_service;
    std::function<QCoro::Task<QString>()> m_fetch;
    QString m_deviceId;
    quint64 m_generation = 0;  // moves when the engine stops: an older answer is dropped
};

class ImChatFloat : public QObject, public ChatFloatIm {
    Q_OBJECT
public:
    explicit ImChatFloat(ImService* service, QObject* parent = nullptr);

    QString avatarKey(const FloatConv& conv) const override;
    QString avatarRemark(const FloatConv& conv) const override;
    int unread(const FloatConv& conv) const override;
    RxNotifier* changed() const override { return m_changed; }

private:
    QPointer<ImService> m_service;
    RxNotifier* m_changed;
};

class ImBlockListSource : public QObject, public ImBlockList {
    Q_OBJECT
public:
    explicit ImBlockListSource(ImService* service, QObject* parent = nullptr);

    QStringList blockedSns() const override;
    QCoro::Task<> loadBlocked() override;

private:
    QPointer<ImService> m_service;
};

}  // namespace zk
