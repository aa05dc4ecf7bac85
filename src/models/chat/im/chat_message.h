// A chat message as the IM engine, the local store, the chat pages, the media
// layer and the backup hold it. One reader serves the server's JSON and the
// store's rows (which add "convkey", "seq" and the six flags); the reading
// rules are those of im_json.h.
#pragma once

#include "core/json.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// Message kinds (ChatMessage::kind).
namespace MsgKind {
inline constexpr int text = 1;
inline constexpr int image = 2;
inline constexpr int voice = 3;
inline constexpr int video = 4;
inline constexpr int file = 5;
inline constexpr int location = 6;
inline constexpr int card = 7;
inline constexpr int redpack = 8;
inline constexpr int system = 9;
inline constexpr int walletTransfer = 10;
inline constexpr int shopCard = 11;
}  // namespace MsgKind

// Message states (ChatMessage::state).
namespace MsgState {
inline constexpr int normal = 1;
inline constexpr int recalled = 2;
inline constexpr int burned = 4;
}  // namespace MsgState

struct ChatMessage {
    // The sender of a message made on this device until the server echoes it.
    static constexpr const char* kMe = "me";
    // Burn-after-reading seconds are capped at a week.
    static constexpr int kMaxBurnSecs = 604800;

    QString id;  // a local id (LocalIds) until the server's id replaces it
    std::optional<QByteArray> cipher;  // the sealed body, kept until opened; not stored
    QString convkey;
    QString fromsn;
    int kind = MsgKind::text;
    QString content;
    QString extra;  // a JSON object as text, "" for none
    QString replyto;
    int state = MsgState::normal;
    QString createtime;
    QStringList at;      // mentioned serial numbers (live pushes and own texts); stored when set
    bool atAll = false;  // mentions everybody (live pushes and own texts); stored when set
    qint64 seq = 0;
    bool pending = false;
    bool failed = false;
    bool undecryptable = false;  // "undec"
    QString senderKey;           // not stored
    bool fromUnverified = false;  // "unv"
    bool deliveredToPeer = false;  // "dlv"
    bool readByPeer = false;       // "read"
    QString cid;

    // "id", "fromsn", "kind", "content", "extra", "replyto", "state",
    // "createtime" and "cid"; everything else keeps its default.
    static ChatMessage fromJson(const Json& map, const QString& convkey, std::optional<QByteArray> cipher = {});
    // fromJson with the row's "convkey", then "seq" and the flags.
    static ChatMessage fromRow(const Json& row);
    // The seventeen keys of a store row, the flags as 1 or 0; "at" and "atall" only when set.
    Json toRow() const;

    ChatMessage withContent(const QString& text) const;
    // A placeholder content for a body that could not be opened.
    ChatMessage cantOpen(const QString& placeholder) const;
    // The burn time from the extra JSON: its "burn" when an integer above 0
    // (capped at a week), else 0.
    int burnSecs() const;
    bool mentions(const QString& sn) const;
    // Sent by the user: "me", or the user's own serial number.
    bool isOwn(const QString& mySn) const;

    bool operator==(const ChatMessage&) const = default;
};

// The extra text as a map: empty when the text is empty, does not begin with
// "{", is not valid JSON or not an object.
Json extraMap(const QString& extra);
// The extra with "burn" set to secs (at least 1) or removed; "" when nothing
// is left.
QString withBurn(const QString& extra, int secs);
// A key's text in the present language; the key itself without a translation.
QString trOf(const QString& key);

namespace ImLimits {
inline constexpr int kMaxTextCodePoints = 3000;
// More than 3,000 Unicode code points.
bool textTooLong(const QString& text);
}  // namespace ImLimits

}  // namespace zk
