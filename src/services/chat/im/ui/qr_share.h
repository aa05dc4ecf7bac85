// The entries under a QR card: save the card as a picture, and send it into a
// chat; the caller's own entries follow. Sending captures the card as a PNG,
// seals and uploads it like any chat picture and sends it straight through
// the IM engine, so no chat room needs to be open. Each failure ends in one
// toast ("qr_capture_failed", "chat_send_failed"); nothing is retried, and a
// dismissed target picker does nothing at all.
//
// Object names: keyPrefix + "_save", keyPrefix + "_share".
#pragma once

#include "core/clock.h"
#include "models/chat/im/conversation.h"
#include "services/chat/im/im_media_types.h"
#include "services/chat/im/im_sender.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct QrSharePorts {
    // Saves the region as a picture and tells the outcome (the shared image saver).
    std::function<void(QPointer<QObject> region, QString fileName)> save;
    // The region as PNG bytes at three times the pixel ratio; none when it cannot.
    std::function<QCoro::Task<std::optional<QByteArray>>(QPointer<QObject> region)> capture;
    // The conversation to send to; none when dismissed.
    std::function<QCoro::Task<std::optional<Conversation>>()> pickTarget;
    std::function<QCoro::Task<std::optional<MediaPayload>>(MediaDraft draft, QString convId, int convType)> upload;
    std::function<QCoro::Task<SendResult>(ImOutgoing message)> sendText;
    std::function<QString()> nextLocalId;
    std::function<void(const QString& text, bool failed)> toast;
    TimeSource time;
};

class QrShare {
public:
    // The save and send entries for the card region, then extra.
    static QList<QWidget*> entries(QWidget* region, const QString& fileName, const QString& keyPrefix,
                                   const QrSharePorts& ports, QList<QWidget*> extra = {});
    // Picks a conversation and sends the captured card there.
    static QCoro::Task<> share(QPointer<QObject> region, QString fileName, QrSharePorts ports);
};

}  // namespace zk
