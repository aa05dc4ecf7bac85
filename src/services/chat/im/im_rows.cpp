/*
 * Converts messages, members, key sets and chunk metadata to and from the JSON rows they are
 * stored in. Lists are stored as JSON text inside the string member "v", so they are encoded
 * twice. Readers undo this through arrayOf, or through objectsOfWritten for raw row text. Writers
 * either build a Json row or splice already escaped members straight into the final bytes, and
 * both forms must stay readable by the same readers. Damaged lists read as empty or absent, while
 * metaOf rejects inconsistent metadata as a whole.
 */
#include "services/chat/im/im_rows.h"

#include "models/common/json_read.h"
#include "models/chat/im/conv_key.h"
#include "models/chat/im/im_json.h"

#include <algorithm>
#include <limits>

namespace zk::ImRows {

namespace im_rows_detail {

// The array in a row's "v" text, or none.
std::optional<Json> arrayOf(const std::optional<Json>& row) {
    if (!row || !row->is_object()) return std::nullopt;
    const Json& v = json_read::at(*row, "v");
    // The type is tested first because get_ref throws when the value is not a string.
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) return std::nullopt;
    const std::string& text = v.get_ref<const std::string&>();
    std::optional<Json> list = parseJson(QByteArrayView(text.data(), qsizetype(text.size())));
    if (!list || !list->is_array()) return std::nullopt;
    return list;
}

Json textRow(std::string text) {
    Json row = Json::object();
    row["v"] = std::move(text);
    return row;
}

}  // namespace im_rows_detail

namespace {

// h * 31 + one UTF-16 unit, modulo 2^31.
quint64 step(quint64 h, char16_t unit) { return (h * 31 + unit) % (quint64(1) << 31); }

// Continues from a running hash, so a text can be hashed in pieces with the same result as in one
// go.
quint64 hashOn(quint64 h, QStringView units) {
    for (QChar u : units) h = step(h, u.unicode());
    return h;
}

}  // namespace

// For "ab" the hash is 97 * 31 + 98 = 3105, which is then reduced modulo kBuckets.
int bucketOf(const QString& memberKey) { return int(hashOn(0, memberKey) % kBuckets); }

// Gives the same bucket as bucketOf on the joined key: type 1 and id "ab" match "1:ab". Digits,
// colon and id must be hashed in exactly that order.
int convBucketOf(int convtype, const QString& id) {
    // The decimal text of convtype, as "%d" writes it, without the cost of a
    // formatted print: a push's write asks this of every held conversation.
    char digits[16];
    int n = 0;
    // Widened to 64 bits so that negating the smallest int does not overflow.
    qint64 v = convtype;
    const bool negative = v < 0;
    if (negative) v = -v;
    // Digits come out last first: -12 is stored as '2', '1', '-' and hashed backwards below. The
    // do loop makes 0 yield one digit.
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0);
    if (negative) digits[n++] = '-';
    quint64 h = 0;
    for (int i = n - 1; i >= 0; --i) h = step(h, uchar(digits[i]));
    return int(hashOn(step(h, u':'), id) % kBuckets);
}

// The moving overload works on a copy. QList shares its data until a non-const access, so its loop
// detaches first and the caller's items stay whole.
Json listRow(const QList<Json>& items) { return listRow(QList<Json>(items)); }

Json listRow(QList<Json>&& items) {
    Json list = Json::array();
    list.get_ref<Json::array_t&>().reserve(std::size_t(items.size()));
    for (Json& item : items) list.push_back(std::move(item));
    // Invalid UTF-8 is replaced; with the default handler dump would throw.
    return im_rows_detail::textRow(list.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Reads the list out of raw row text without parsing the outer object. It accepts just the compact
// shape with "v" as its sole member and gives no result for anything else, which is not the same
// as an empty list.
std::optional<QList<Json>> objectsOfWritten(QByteArrayView rowText) {
    static constexpr QByteArrayView kHead = R"({"v":")";
    static constexpr QByteArrayView kTail = R"("})";
    // The length test keeps head and tail from overlapping and also turns away an empty text:
    // {"v":""} is 8 bytes, exactly 6 + 2.
    if (rowText.size() <= kHead.size() + kTail.size() || !rowText.startsWith(kHead) || !rowText.endsWith(kTail))
        return std::nullopt;
    const QByteArrayView inside = rowText.sliced(kHead.size(), rowText.size() - kHead.size() - kTail.size());
    // Copied in runs between escapes.
    QByteArray list;
    list.reserve(inside.size());
    qsizetype from = 0;
    for (qsizetype i = 0; i < inside.size(); ++i) {
        const char c = inside[i];
        // A bare quote would end the string early, so the text is not a single "v" member.
        if (c == '"') return std::nullopt;
        if (c != '\\') continue;
        if (i + 1 == inside.size() || (inside[i + 1] != '"' && inside[i + 1] != '\\')) return std::nullopt;
        list.append(inside.sliced(from, i - from));
        // Stepping over the escaped character keeps the second backslash of a pair from being
        // taken for a new escape.
        from = ++i;  // the escaped character starts the next run
    }
    list.append(inside.sliced(from));
    std::optional<Json> array = parseJson(list);
    if (!array || !array->is_array()) return std::nullopt;
    QList<Json> out;
    out.reserve(qsizetype(array->size()));
    for (Json& e : *array)
        if (e.is_object()) out << std::move(e);
    return out;
}

// Turns {"a":1} into {\"a\":1}, ready to be placed inside the "v" string.
std::string escapedMember(const Json& member) {
    // Compact JSON is valid UTF-8 with every control character escaped, so
    // inside a string only quotes and backslashes need a backslash.
    const std::string raw = member.dump(-1, ' ', false, Json::error_handler_t::replace);
    std::string out;
    out.reserve(raw.size() + raw.size() / 8);
    for (const char c : raw) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The members must already be escaped and joined by commas, as nothing is checked here. An empty
// text gives {"v":"[]"}, an empty list.
QByteArray listRowText(const std::string& joinedMembers) {
    QByteArray text;
    text.reserve(qsizetype(joinedMembers.size()) + 12);
    text += R"({"v":"[)";
    text.append(joinedMembers.data(), qsizetype(joinedMembers.size()));
    text += R"(]"})";
    return text;
}

QList<Json> objectsOf(const std::optional<Json>& row) {
    QList<Json> out;
    std::optional<Json> list = im_rows_detail::arrayOf(row);
    if (!list) return out;
    for (Json& e : *list)
        if (e.is_object()) out << std::move(e);
    return out;
}

MsgChunk chunkOf(const std::optional<Json>& row) {
    MsgChunk out;
    std::optional<Json> list = im_rows_detail::arrayOf(row);
    if (!list) return out;
    out.reserve(qsizetype(list->size()));
    for (Json& e : *list)
        if (e.is_object()) out << MsgRow(std::move(e));
    return out;
}

// Joins the rows' own JSON texts without parsing them; the outer escaping happens when the
// returned row is dumped.
Json chunkRow(const MsgChunk& chunk) {
    std::string text = "[";
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        if (i) text += ',';
        text += chunk[i].text();
    }
    text += ']';
    return im_rows_detail::textRow(std::move(text));
}

// Writes the final bytes from the rows' escaped texts, which saves escaping the whole list again.
QByteArray chunkRowText(const MsgChunk& chunk) {
    // Allows 12 bytes for the 10 of the wrapper, and one per row for its comma. Rows of 20 and 30
    // bytes reserve 64 and use 61.
    qsizetype size = 12;
    for (const MsgRow& r : chunk) size += qsizetype(r.escapedText().size()) + 1;
    QByteArray text;
    text.reserve(size);
    text += R"({"v":"[)";
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        if (i) text += ',';
        const std::string& row = chunk[i].escapedText();
        text.append(row.data(), qsizetype(row.size()));
    }
    text += R"(]"})";
    return text;
}

// With n 2, hi ["5","9"] is accepted, while ["9","5"], ["5","5"] and ["5"] are refused.
std::optional<Meta> metaOf(const Json& row) {
    if (!row.is_object()) return std::nullopt;
    Meta meta;
    const Json& n = json_read::at(row, "n");
    if (!n.is_null()) {
        const std::optional<qint64> count = n.is_number() ? json_read::truncatedNumber(n) : std::nullopt;
        if (!count || *count < 0) return std::nullopt;
        meta.n = int(std::min<qint64>(*count, std::numeric_limits<int>::max()));
    }
    const Json& hi = json_read::at(row, "hi");
    if (!hi.is_null()) {
        if (!hi.is_array()) return std::nullopt;
        // Ids are texts (or numbers written by hand); anything else is damage.
        for (const Json& id : hi)
            if (!id.is_string() && !id.is_number_integer()) return std::nullopt;
        meta.hi = im_json::texts(hi);
    }
    // Every look-up indexes hi by chunk position.
    if (meta.hi.size() != meta.n) return std::nullopt;
    // Chunks hold ascending ids, so do their last ids: out of order, look-ups
    // would read the wrong chunks.
    QString previous;
    for (const QString& id : std::as_const(meta.hi)) {
        // An empty id is skipped but still holds its place in hi; its neighbours are compared with
        // each other across it.
        if (id.isEmpty()) continue;
        if (!previous.isEmpty() && compareMsgId(previous, id) >= 0) return std::nullopt;
        previous = id;
    }
    return meta;
}

// Writes n and hi as they are. They must agree in size, or metaOf refuses the row on the next
// read.
Json metaRow(const Meta& meta) {
    Json row = Json::object();
    row["n"] = meta.n;
    Json hi = Json::array();
    for (const QString& id : meta.hi) hi.push_back(toStd(id));
    row["hi"] = std::move(hi);
    return row;
}

Members membersOf(const std::optional<Json>& row) {
    if (!row || !row->is_object()) return {};
    const Json& e = json_read::at(*row, "e");
    // A fractional number is passed on as null and so falls back to 0, which the next check treats
    // as no members.
    const qint64 epoch = e.is_number_integer() ? json_read::truncatedNumber(e).value_or(0)
                                               : im_json::integerOf(e.is_number() ? Json() : e, 0);
    if (epoch <= 0) return {};
    std::optional<Json> list = im_rows_detail::arrayOf(row);
    if (!list) return {};
    Members out;
    // Set even when the list is empty, so a known group without members differs from a missing or
    // damaged row, whose epoch is not filled in.
    out.epoch = epoch;
    for (const Json& m : *list)
        if (m.is_object()) out.list << GroupMember::fromJson(m);
    return out;
}

Json membersRow(qint64 epoch, const QList<GroupMember>& members) {
    QList<Json> items;
    items.reserve(members.size());
    for (const GroupMember& m : members) items << m.toJson();
    Json row = Json::object();
    row["e"] = epoch;
    // Takes over just the encoded text, so arrayOf reads it like any other list while the epoch
    // stands beside it.
    row["v"] = listRow(items)["v"];
    return row;
}

// A damaged row and an empty set both give an empty list here.
QStringList keySetOf(const std::optional<Json>& row) {
    const std::optional<Json> list = im_rows_detail::arrayOf(row);
    return list ? im_json::texts(*list) : QStringList();
}

Json keySetRow(const QStringList& keys) {
    Json list = Json::array();
    for (const QString& k : keys) list.push_back(toStd(k));
    return im_rows_detail::textRow(list.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace zk::ImRows
