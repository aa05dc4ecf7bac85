/*
 * Reads chat messages from server JSON and store rows, writes them back as rows, and answers
 * questions about their burn time, mentions, sender and length. A row passes through the same
 * reader as server JSON and then gains the fields only the store has, so a change to fromJson
 * affects both sources. The copying methods leave the original message untouched. The burn time
 * lives inside the extra text, which extraMap parses afresh on each call, and unreadable text
 * counts as an empty map.
 */
#include "models/chat/im/chat_message.h"

#include "core/translator.h"
#include "models/chat/im/im_json.h"

namespace zk {

ChatMessage ChatMessage::fromJson(const Json& map, const QString& convkey, std::optional<QByteArray> cipher) {
    ChatMessage m;
    m.id = im_json::text(map, "id");
    m.cipher = std::move(cipher);
    m.convkey = convkey;
    m.fromsn = im_json::text(map, "fromsn");
    // A message without a kind counts as text, and one without a state as normal; neither falls
    // back to 0.
    m.kind = im_json::int32(map, "kind", MsgKind::text);
    m.content = im_json::text(map, "content");
    m.extra = im_json::text(map, "extra");
    m.replyto = im_json::text(map, "replyto");
    m.state = im_json::int32(map, "state", MsgState::normal);
    m.createtime = im_json::text(map, "createtime");
    m.cid = im_json::text(map, "cid");
    return m;
}

// Reads what toRow writes, under the same short keys; a key renamed on one side only would lose
// its field without an error. No cipher is passed on, so a message from the store has none.
ChatMessage ChatMessage::fromRow(const Json& row) {
    ChatMessage m = fromJson(row, im_json::text(row, "convkey"));
    m.seq = im_json::integer(row, "seq", 0);
    m.pending = im_json::rowFlag(row, "pending");
    m.failed = im_json::rowFlag(row, "failed");
    m.readByPeer = im_json::rowFlag(row, "read");
    m.deliveredToPeer = im_json::rowFlag(row, "dlv");
    m.fromUnverified = im_json::rowFlag(row, "unv");
    m.undecryptable = im_json::rowFlag(row, "undec");
    if (const auto at = row.find("at"); at != row.end() && at->is_array()) m.at = im_json::texts(*at);
    m.atAll = im_json::rowFlag(row, "atall");
    return m;
}

Json ChatMessage::toRow() const {
    const auto bit = [](bool b) { return b ? 1 : 0; };
    Json row = Json::object();
    row["id"] = toStd(id);
    row["convkey"] = toStd(convkey);
    row["fromsn"] = toStd(fromsn);
    row["kind"] = kind;
    row["content"] = toStd(content);
    row["extra"] = toStd(extra);
    row["replyto"] = toStd(replyto);
    row["state"] = state;
    row["createtime"] = toStd(createtime);
    row["seq"] = seq;
    row["read"] = bit(readByPeer);
    row["dlv"] = bit(deliveredToPeer);
    row["unv"] = bit(fromUnverified);
    row["cid"] = toStd(cid);
    row["pending"] = bit(pending);
    row["failed"] = bit(failed);
    row["undec"] = bit(undecryptable);
    // Mentions only where there are some (an unsent text keeps them for its resend).
    if (!at.isEmpty()) {
        Json list = Json::array();
        for (const QString& sn : at) list.push_back(toStd(sn));
        row["at"] = std::move(list);
    }
    if (atAll) row["atall"] = 1;
    return row;
}

// Drops the cipher because the body now counts as opened. All other fields, undecryptable
// included, are carried over as they stand.
ChatMessage ChatMessage::withContent(const QString& text) const {
    ChatMessage m = *this;
    m.content = text;
    m.cipher.reset();
    return m;
}

ChatMessage ChatMessage::cantOpen(const QString& placeholder) const {
    ChatMessage m = *this;
    m.content = placeholder;
    m.undecryptable = true;
    m.cipher.reset();
    return m;
}

int ChatMessage::burnSecs() const {
    const Json map = extraMap(extra);
    const auto it = map.find("burn");
    if (it == map.end() || !it->is_number_integer()) return 0;
    // Large unsigned values are compared before any conversion to a signed type:
    // 18446744073709551615 gives the cap of 604800, whereas read as qint64 it would turn into -1
    // and give 0.
    if (it->is_number_unsigned()) {
        const std::uint64_t v = it->get<std::uint64_t>();
        return v > std::uint64_t(kMaxBurnSecs) ? kMaxBurnSecs : int(v);
    }
    const qint64 v = it->get<qint64>();
    if (v <= 0) return 0;
    return v > kMaxBurnSecs ? kMaxBurnSecs : int(v);
}

bool ChatMessage::mentions(const QString& sn) const { return !sn.isEmpty() && at.contains(sn); }

// The empty test keeps a message without a sender from passing as the user's own while mySn is not
// known.
bool ChatMessage::isOwn(const QString& mySn) const {
    return fromsn == QLatin1String(kMe) || (!mySn.isEmpty() && fromsn == mySn);
}

Json extraMap(const QString& extra) {
    if (extra.isEmpty() || !extra.startsWith(QLatin1Char('{'))) return Json::object();
    std::optional<Json> parsed = parseJson(extra.toUtf8());
    if (!parsed || !parsed->is_object()) return Json::object();
    return std::move(*parsed);
}

// Starts from extraMap, so an extra that cannot be read is replaced, not kept: "abc" with 30
// seconds becomes an object holding only burn. The cap is not applied here but when burnSecs reads
// the value.
QString withBurn(const QString& extra, int secs) {
    Json map = extraMap(extra);
    if (secs >= 1)
        map["burn"] = secs;
    else
        map.erase("burn");
    if (map.empty()) return {};
    return QString::fromUtf8(jsonBytes(map));
}

QString trOf(const QString& key) {
    const QString text = tr(key);
    return text.isEmpty() ? key : text;
}

bool ImLimits::textTooLong(const QString& text) {
    // Code points, not UTF-16 units: a surrogate pair counts once.
    if (text.size() <= kMaxTextCodePoints) return false;
    // Only texts above 3000 units are counted. With 3001 units and one surrogate pair the count
    // ends at 3000, which is still allowed. A lone surrogate counts as one point.
    qsizetype points = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        if (++points > kMaxTextCodePoints) return true;
    }
    return false;
}

}  // namespace zk
