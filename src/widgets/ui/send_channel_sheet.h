// The bottom sheet on which the user picks how a verification code is sent
// (trusted device, SMS, WhatsApp, Telegram, e-mail). Channels keep the caller's
// order; one with a reason is shown greyed with the reason and cannot be picked.
//
// Object names: "send_channel_sheet", the title row "app_sheet_title" (close
// "app_sheet_close"), each row "send_channel_" + the channel id, a row's
// reason "send_channel_reason".
#pragma once

#include "models/account/common/send_channel.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class OverlayHost;

class SendChannelSheet : public QWidget {
    Q_OBJECT
public:
    SendChannelSheet(const QList<SendChannel>& channels, const QHash<QString, QString>& disabledReasons,
                     QWidget* parent = nullptr);

    // The channel a tap answers (also from tests); false for a disabled or unknown one.
    bool pick(const QString& id);

Q_SIGNALS:
    void picked(const zk::SendChannel& channel);

private:
    QList<SendChannel> m_channels;
    QHash<QString, QString> m_reasons;
};

// Opens the sheet on host (the registered one when null) and answers the tapped
// channel, or none when the sheet was closed otherwise or there is no host.
QCoro::Task<std::optional<SendChannel>> showSendChannelSheet(QList<SendChannel> channels,
                                                              QHash<QString, QString> disabledReasons,
                                                              OverlayHost* host = nullptr);

}  // namespace zk
