/*
 * Builds the save and share entries of a QR card and runs the share as a coroutine. The steps go
 * in order, pick, capture, upload, send, and each needs the result of the one before, so the first
 * that fails ends the run. The outside work comes in as functions in the ports, which are tested
 * before they are called.
 */
#include "services/chat/im/ui/qr_share.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "widgets/ui/app_circle_entry.h"

namespace zk {

QList<QWidget*> QrShare::entries(QWidget* region, const QString& fileName, const QString& keyPrefix,
                                 const QrSharePorts& ports, QList<QWidget*> extra) {
    // The entries may outlive the card, so a tap first checks that the region still exists.
    QPointer<QWidget> target(region);
    AppCircleEntryArgs save;
    save.icon = AppIcon::download;
    save.label = zk::tr(QStringLiteral("qr_save"));
    save.key = keyPrefix + QStringLiteral("_save");
    save.compact = true;
    save.time = ports.time;
    // Without the port onTap stays unset, but the entry is still made.
    if (ports.save)
        save.onTap = [target, fileName, fn = ports.save] {
            if (target) fn(QPointer<QObject>(target.data()), fileName);
        };
    AppCircleEntryArgs send;
    send.icon = AppIcon::share;
    send.label = zk::tr(QStringLiteral("qr_share"));
    send.key = keyPrefix + QStringLiteral("_share");
    send.compact = true;
    send.time = ports.time;
    if (ports.pickTarget)
        send.onTap = [target, fileName, ports] {
            if (target) runDetached(share(QPointer<QObject>(target.data()), fileName, ports), QStringLiteral("qr share"));
        };
    // The entries get no parent here; the caller has to place them in one.
    QList<QWidget*> out{new AppCircleEntry(std::move(save)), new AppCircleEntry(std::move(send))};
    out << extra;
    return out;
}

// The parameters are taken by value because the coroutine runs on after the tap handler has
// returned; references to its arguments would dangle at the first wait.
QCoro::Task<> QrShare::share(QPointer<QObject> region, QString fileName, QrSharePorts ports) {
    const auto toast = [&ports](const QString& text, bool failed) {
        if (ports.toast) ports.toast(text, failed);
    };
    if (!ports.pickTarget) co_return;
    const std::optional<Conversation> target = co_await ports.pickTarget();
    if (!target) co_return;
    std::optional<QByteArray> png;
    // The region is tested after the picker, since it can vanish while the user chooses. A missing
    // port, a lost region and an empty PNG all end in the same toast.
    if (ports.capture && region) png = co_await ports.capture(region);
    if (!png || png->isEmpty()) {
        toast(zk::tr(QStringLiteral("qr_capture_failed")), true);
        co_return;
    }
    MediaDraft draft;
    draft.kind = MsgKind::image;
    draft.name = fileName;
    draft.bytes = *png;
    draft.mime = QStringLiteral("image/png");
    std::optional<MediaPayload> payload;
    if (ports.upload) payload = co_await ports.upload(draft, target->id, target->convtype);
    if (!payload) {
        toast(zk::tr(QStringLiteral("chat_send_failed")), true);
        co_return;
    }
    ImOutgoing message;
    message.convType = target->convtype;
    message.id = target->id;
    message.content = payload->content;
    message.extra = payload->extra;
    message.kind = MsgKind::image;
    // Taken only once the upload has succeeded, so a failed capture or upload uses up no id.
    message.cid = ports.nextLocalId ? ports.nextLocalId() : QString();
    // Starts as failed, so a missing sendText port is reported like a failed send.
    SendResult result = SendResult::failed;
    if (ports.sendText) result = co_await ports.sendText(message);
    if (result == SendResult::sent) {
        toast(zk::tr(QStringLiteral("qr_shared")), false);
    } else {
        toast(zk::tr(QStringLiteral("chat_send_failed")), true);
    }
}

}  // namespace zk
