/*
 * Builds the ports a QR card uses for saving, capturing, choosing a chat, uploading and sending,
 * each over one of the given services. A service that is missing or already destroyed makes its
 * port do nothing or answer with an empty or failed result, so callers must handle those answers.
 */
#include "app/startup/ui/qr_share_ports.h"

#include "core/keep_captures.h"
#include "core/snackbar_util.h"
#include "core/uncaught_error.h"
#include "features/chat/room/im_room_engine.h"
#include "services/files/image_saver.h"
#include "services/chat/im/im_media.h"
#include "services/chat/im/im_service.h"
#include "services/chat/im/ui/forward_picker.h"

#include <QPointer>

namespace zk {

QrSharePorts qrSharePortsOf(const QrShareParts& parts) {
    QrSharePorts ports;
    // The ports may outlive the services; a QPointer turns null when its object is destroyed, and
    // each port tests it when called.
    QPointer<ImService> im(parts.im);
    QPointer<ImageSaver> saver(parts.saver);
    ports.save = [saver](QPointer<QObject> region, QString fileName) {
        if (!saver) return;
        runDetached(saver->saveBoundary(std::move(region), std::move(fileName)), QStringLiteral("qr save"));
    };
    // A coroutine lambda reads its captures from the lambda object, not from its own frame, so
    // that object has to last across each co_await.
    ports.capture = keepCaptures([saver](QPointer<QObject> region) -> QCoro::Task<std::optional<QByteArray>> {
        if (!saver || !saver->deps().capture) co_return std::nullopt;
        co_return co_await saver->deps().capture(std::move(region), 3.0);
    });
    ports.pickTarget = keepCaptures([im]() -> QCoro::Task<std::optional<Conversation>> {
        if (!im) co_return std::nullopt;
        co_return co_await ForwardPicker::show(im->conversations().get().toList(), im->friends().get());
    });
    QPointer<ImMediaService> media(parts.media);
    ports.upload = keepCaptures([media](MediaDraft draft, QString convId, int convType) -> QCoro::Task<std::optional<MediaPayload>> {
        if (!media) co_return std::nullopt;
        co_return co_await media->upload(std::move(draft), std::move(convId), convType);
    });
    ports.sendText = keepCaptures([im](ImOutgoing message) -> QCoro::Task<SendResult> {
        if (!im) co_return SendResult::failed;
        co_return co_await im->sendText(std::move(message));
    });
    QPointer<ImRoomEngine> engine(parts.engine);
    // An empty id means there is no engine to number the message.
    ports.nextLocalId = [engine] { return engine ? engine->nextLocalId() : QString(); };
    ports.toast = [](const QString& text, bool failed) {
        SnackbarUtil::say(text, failed ? MessageType::fail : MessageType::success);
    };
    ports.time = parts.time;
    return ports;
}

}  // namespace zk
