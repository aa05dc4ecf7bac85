// A conversation of the chat list, as the server sends it and the local store
// keeps it (the store's rows add the key as "key"). Reading rules: im_json.h.
#pragma once

#include "core/json.h"
#include "models/chat/im/chat_message.h"

#include <QString>

namespace zk {

// Bits of Conversation::flags.
namespace ConvFlag {
inline constexpr int pinned = 1;
inline constexpr int muted = 2;
inline constexpr int archived = 4;
inline constexpr int mentionAlert = 16;  // alert on mentions although muted (groups)
inline constexpr int burn = 128;         // burn after reading (direct chats)
}  // namespace ConvFlag

struct Conversation {
    int convtype = 1;  // 1 direct, 2 group
    QString id;        // the peer's serial number or the group id
    QString name;
    QString avatar;
    qint64 unread = 0;
    qint64 seq = 0;
    qint64 readSeq = 0;  // "readseq"
    qint64 mentionseq = 0;
    qint64 clearseq = 0;
    QString clearfloor;  // id of the newest message removed by clearing the history
    QString lastmsgid;
    QString lastmsgtime;  // compared as text for the list order
    qint64 flags = 0;
    QString draft;
    QString remark;
    qint64 membercount = 0;
    QString updatetime;
    QString preview;

    // Also reads the store's rows (their "key" is ignored).
    static Conversation fromJson(const Json& map);
    // "key" and the eighteen keys fromJson reads.
    Json toRow() const;

    QString key() const;
    // The remark when set, else the name.
    QString display() const;
    bool pinned() const { return (flags & ConvFlag::pinned) != 0; }
    bool hasFlag(int bit) const { return (flags & bit) != 0; }
    // Listed without the preview of a message it has (the server's lists carry none).
    bool lacksPreview() const { return preview.isEmpty() && !lastmsgid.isEmpty(); }
    // A listing the server made before a message or a read this device already
    // knows (a push, an own message's ack, a read) keeps what came later: a
    // stale listing moves neither the seq nor the read position back.
    void keepNewerThan(const Conversation& local);

    // The one-line preview of a message: the recalled or burned mark, a
    // translated word for the kind, or the content itself (texts and kinds
    // without a word).
    static QString previewOf(const ChatMessage& message);
    // The preview as kept in `preview`: a text's content, or the word's key
    // behind a marker, so the word is read in the language shown at the time.
    static QString storedPreviewOf(const ChatMessage& message);
    // A kept preview as shown now: a marked key in the present language.
    static QString previewText(const QString& stored);
    QString shownPreview() const { return previewText(preview); }

    bool operator==(const Conversation&) const = default;
};

}  // namespace zk
