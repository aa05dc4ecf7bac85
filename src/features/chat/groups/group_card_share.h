// Sending a group's card into a chat from its QR page.
#pragma once

#include "models/chat/im/conversation.h"
#include "models/chat/im/group_records.h"
#include "services/chat/im/im_sender.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct GroupCardSharePorts {
    std::function<QCoro::Task<std::optional<Conversation>>()> pickTarget;  // none: nothing is sent
    std::function<QCoro::Task<SendResult>(ImOutgoing message)> sendText;
    std::function<QString()> nextLocalId;
    std::function<void(const QString& key, bool failed)> toast;  // translated key; default: a snackbar
};

// Reads the group's id and token out of the QR payload ("qr_capture_failed"
// when it cannot), runs closePage, lets the user pick a chat and sends the
// card (kind 7) there: "qr_shared" when sent, else "chat_send_failed".
QCoro::Task<> shareGroupCard(GroupCardSharePorts ports, GroupInfo info, QString payload, std::function<void()> closePage);

}  // namespace zk
