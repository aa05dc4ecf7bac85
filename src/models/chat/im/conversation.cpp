/*
 * Reads a conversation from JSON, writes it back as a store row, settles a listing against the
 * local record, and makes the one-line preview. A preview has two forms: storedPreviewOf turns a
 * message into plain text or a marked word key, and previewText turns that into the words shown.
 * Both depend on the same marker character, and the keys named in wordKeyOf have to be known to
 * previewText too.
 */
#include "models/chat/im/conversation.h"

#include "models/chat/im/conv_key.h"
#include "models/chat/im/im_json.h"
#include "models/shop/common/shop_card_msg.h"

#include <algorithm>

namespace zk {

// The names read here and those written by toRow must stay the same, or a field is lost on its way
// through the store; note that readSeq travels as "readseq".
Conversation Conversation::fromJson(const Json& map) {
    Conversation c;
    c.convtype = im_json::int32(map, "convtype", 1);
    c.id = im_json::text(map, "id");
    c.name = im_json::text(map, "name");
    c.avatar = im_json::text(map, "avatar");
    c.unread = im_json::integer(map, "unread");
    c.seq = im_json::integer(map, "seq");
    c.readSeq = im_json::integer(map, "readseq");
    c.mentionseq = im_json::integer(map, "mentionseq");
    c.clearseq = im_json::integer(map, "clearseq");
    c.clearfloor = im_json::text(map, "clearfloor");
    c.lastmsgid = im_json::text(map, "lastmsgid");
    c.lastmsgtime = im_json::text(map, "lastmsgtime");
    c.flags = im_json::integer(map, "flags");
    c.draft = im_json::text(map, "draft");
    c.remark = im_json::text(map, "remark");
    c.membercount = im_json::integer(map, "membercount");
    c.updatetime = im_json::text(map, "updatetime");
    c.preview = im_json::text(map, "preview");
    return c;
}

Json Conversation::toRow() const {
    Json row = Json::object();
    row["key"] = toStd(key());
    row["convtype"] = convtype;
    row["id"] = toStd(id);
    row["name"] = toStd(name);
    row["avatar"] = toStd(avatar);
    row["unread"] = unread;
    row["seq"] = seq;
    row["readseq"] = readSeq;
    row["mentionseq"] = mentionseq;
    row["clearseq"] = clearseq;
    row["clearfloor"] = toStd(clearfloor);
    row["lastmsgid"] = toStd(lastmsgid);
    row["lastmsgtime"] = toStd(lastmsgtime);
    row["flags"] = flags;
    row["draft"] = toStd(draft);
    row["remark"] = toStd(remark);
    row["membercount"] = membercount;
    row["updatetime"] = toStd(updatetime);
    row["preview"] = toStd(preview);
    return row;
}

QString Conversation::key() const { return convKeyOf(convtype, id); }

// Called on the listing, with the local record as argument. The order of the two steps matters:
// the first may raise seq, and the second counts unseen messages from the result.
void Conversation::keepNewerThan(const Conversation& local) {
    // These fields move together, so the count, the last message and its preview describe the same
    // point. With equal seqs the listing's own values stay.
    if (local.seq > seq) {
        seq = local.seq;
        unread = local.unread;
        lastmsgid = local.lastmsgid;
        lastmsgtime = local.lastmsgtime;
        // Unless this listing clears the history up to that message.
        const bool cleared = !clearfloor.isEmpty() && (local.lastmsgid.isEmpty() || compareMsgId(local.lastmsgid, clearfloor) <= 0);
        // With clearfloor "120", a local last message "118" is already cleared and leaves no
        // preview, while "121" keeps the local one.
        preview = cleared ? QString() : local.preview;
    }
    if (local.readSeq > readSeq) {
        readSeq = local.readSeq;
        // The local count plus at most one for each seq this device had not
        // seen: a message listed past it is still unread here.
        const qint64 unseen = std::max<qint64>(0, seq - std::max(local.seq, local.readSeq));
        // Listing seq 10 and unread 5, local seq 8, readSeq 8 and unread 0: unseen is 2, so unread
        // becomes 2. If the step above ran, seq equals local.seq, unseen is 0 and the count stays
        // as copied. The minimum means a newer local read can lower the listed count but not raise
        // it.
        unread = std::min(unread, local.unread + unseen);
    }
}

QString Conversation::display() const { return remark.isEmpty() ? name : remark; }

namespace {

// Marks a kept preview that is a word's key; no typed text starts with it.
constexpr QChar kKeyMark(0x1F);

// State is tested before kind, so a recalled image reads as recalled and not as an image. An empty
// result tells storedPreviewOf to keep the content itself.
QString wordKeyOf(const ChatMessage& message) {
    if (message.state == MsgState::recalled) return QStringLiteral("chat_recalled");
    if (message.state == MsgState::burned) return QStringLiteral("chat_burned");
    switch (message.kind) {
    case MsgKind::image:
        return QStringLiteral("msg_image");
    case MsgKind::voice:
        return QStringLiteral("msg_voice");
    case MsgKind::video:
        return QStringLiteral("msg_video");
    case MsgKind::file:
        return QStringLiteral("msg_file");
    case MsgKind::location:
        return QStringLiteral("msg_location");
    case MsgKind::card:
        return QStringLiteral("msg_card");
    case MsgKind::redpack:
        return QStringLiteral("msg_redpack");
    case MsgKind::system:
        return isGroupConvKey(message.convkey) ? QStringLiteral("msg_system") : QStringLiteral("msg_notice");
    case MsgKind::walletTransfer:
        return QStringLiteral("msg_wallet_transfer");
    case MsgKind::shopCard:
        return shopCardPreviewKey(message.content);
    default:
        return {};
    }
}

}  // namespace

QString Conversation::storedPreviewOf(const ChatMessage& message) {
    const QString key = wordKeyOf(message);
    if (!key.isEmpty()) return kKeyMark + key;
    // A text that starts with the marker would read as a word.
    QString text = message.content;
    while (text.startsWith(kKeyMark)) text.remove(0, 1);
    return text;
}

QString Conversation::previewText(const QString& stored) {
    if (!stored.startsWith(kKeyMark)) return stored;
    const QString key = stored.mid(1);
    // Only words in this list reach trOf; a marked key outside it is shown as the bare key. A key
    // added to wordKeyOf therefore needs an entry here as well.
    for (const QString& word :
         {QStringLiteral("chat_recalled"), QStringLiteral("chat_burned"), QStringLiteral("msg_image"),
          QStringLiteral("msg_voice"), QStringLiteral("msg_video"), QStringLiteral("msg_file"),
          QStringLiteral("msg_location"), QStringLiteral("msg_card"), QStringLiteral("msg_redpack"),
          QStringLiteral("msg_system"), QStringLiteral("msg_notice"), QStringLiteral("msg_wallet_transfer"),
          QStringLiteral("msg_shop_card_store"), QStringLiteral("msg_shop_card")}) {
        if (word == key) return trOf(word);
    }
    return key;
}

QString Conversation::previewOf(const ChatMessage& message) { return previewText(storedPreviewOf(message)); }

}  // namespace zk
