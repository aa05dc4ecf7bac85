/*
 * Turns a QR payload into a card message and sends it to a chat the user picks, reporting the
 * outcome through one toast helper.
 */
#include "features/chat/groups/group_card_share.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "models/chat/im/chat_message.h"
#include "services/chat/im/group_join.h"

namespace zk {

QCoro::Task<> shareGroupCard(GroupCardSharePorts ports, GroupInfo info, QString payload, std::function<void()> closePage) {
    // The capture by reference holds across the awaits because ports is a parameter by value and
    // lives in the coroutine frame.
    const auto toast = [&ports](const char* key, bool failed) {
        if (ports.toast) {
            ports.toast(QString::fromLatin1(key), failed);
        } else {
            SnackbarUtil::say(zk::tr(QString::fromLatin1(key)), failed ? MessageType::fail : MessageType::success);
        }
    };
    const std::optional<GroupCode> code = GroupJoin::parseQr(payload);
    if (!code) {
        toast("qr_capture_failed", true);
        co_return;
    }
    // Closing the page may destroy its objects; code, info and ports are held by this coroutine
    // and stay usable.
    if (closePage) closePage();
    if (!ports.pickTarget) co_return;
    const std::optional<Conversation> target = co_await ports.pickTarget();
    if (!target || target->id.isEmpty()) co_return;
    ImOutgoing message;
    message.convType = target->convtype;
    message.id = target->id;
    message.content = GroupJoin::cardBody(code->id, info.name.isEmpty() ? info.id : info.name, code->token);
    message.kind = MsgKind::card;
    message.cid = ports.nextLocalId ? ports.nextLocalId() : QString();
    // Starts as failed, so a missing sendText port ends in the failure toast.
    SendResult result = SendResult::failed;
    if (ports.sendText) result = co_await ports.sendText(std::move(message));
    toast(result == SendResult::sent ? "qr_shared" : "chat_send_failed", result != SendResult::sent);
}

}  // namespace zk
