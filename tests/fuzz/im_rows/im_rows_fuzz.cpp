// The IM store's rows as found in the database: one row value (the text of
// api_data's value column) read as every kind of row the store keeps. What is
// read writes back the same, and message chunks come out ordered and cut.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/chat/im/chat_message.h"
#include "models/chat/im/contact_records.h"
#include "models/chat/im/conv_key.h"
#include "models/chat/im/conversation.h"
#include "models/chat/im/group_records.h"
#include "models/chat/im/location_body.h"
#include "models/chat/im/sys_message.h"
#include "services/chat/im/im_rows.h"
#include "services/chat/im/msg_chunks.h"

namespace {

// Parses each input as JSON and has readRow read that one value as every row kind, write the
// result out and read it again, aborting when the two differ. readMessage does the same for one
// message and also tries its content as a system message and as a location. Calls whose results
// are dropped are there only to show that they survive the input.
void readMessage(const zk::ChatMessage& m) {
    using namespace zk;
    ZK_FUZZ_CHECK(ChatMessage::fromRow(m.toRow()) == m);
    const int burn = m.burnSecs();
    ZK_FUZZ_CHECK(burn >= 0 && burn <= ChatMessage::kMaxBurnSecs);
    withBurn(m.extra, burn);
    Conversation::previewOf(m);
    ImLimits::textTooLong(m.content);
    if (const auto sys = SysMessage::parse(m.content)) {
        ZK_FUZZ_CHECK(!sys->ev.isEmpty());
        sys->i18nKey();
    }
    if (const auto body = parseJson(m.content.toUtf8())) {
        if (const auto place = LocationBody::parse(*body)) {
            // The address is either absent or holds 1 to kMaxAddressUnits UTF-16 units; an empty
            // string must never stand for "no address".
            ZK_FUZZ_CHECK(!place->addr || (!place->addr->isEmpty() && place->addr->size() <= LocationBody::kMaxAddressUnits));
            ZK_FUZZ_CHECK(LocationBody::parse(place->encode())->addr == place->addr);
        }
    }
}

void readRow(const zk::Json& row) {
    using namespace zk;
    const std::optional<Json> value = row;
    for (const Json& item : ImRows::objectsOf(value)) {
        const Conversation c = Conversation::fromJson(item);
        ZK_FUZZ_CHECK(Conversation::fromJson(c.toRow()) == c);
        if (const auto parts = parseConvKey(c.key())) ZK_FUZZ_CHECK(convKeyOf(parts->convtype, parts->id) == c.key());
        const Friend f = Friend::fromJson(item);
        ZK_FUZZ_CHECK(Friend::fromJson(f.toRow()) == f);
        const GroupMember g = GroupMember::fromJson(item);
        ZK_FUZZ_CHECK(GroupMember::fromJson(g.toJson()) == g);
        readMessage(ChatMessage::fromRow(item));
        // The bucket is an index from 0 up to but not including kBuckets, so a result equal to
        // kBuckets fails.
        ZK_FUZZ_CHECK(ImRows::bucketOf(c.key()) >= 0 && ImRows::bucketOf(c.key()) < ImRows::kBuckets);
    }

    // Message chunks: the rows of one chunk merged into an empty conversation.
    const MsgChunk rows = ImRows::chunkOf(value);
    const Chunks merged = MsgChunks::merge({}, rows);
    const MsgChunk flat = MsgChunks::flatten(merged.chunks);
    // Merging may drop rows but never add any. The strict comparison below also rules out equal
    // ids: rows with ids 3, 5 and 5 can come out as 3, 5 at most.
    ZK_FUZZ_CHECK(flat.size() <= rows.size());
    for (qsizetype i = 1; i < flat.size(); ++i) ZK_FUZZ_CHECK(compareMsgId(flat[i - 1].id(), flat[i].id()) < 0);
    for (qsizetype c = 0; c < merged.length(); ++c) {
        ZK_FUZZ_CHECK(merged[c].size() <= MsgChunks::kChunkRows);
        // Only the last chunk may be short. With kChunkRows + 1 distinct rows kept, the first
        // chunk is full and the second holds one.
        ZK_FUZZ_CHECK(c == merged.length() - 1 || merged[c].size() == MsgChunks::kChunkRows);
        const QByteArray text = ImRows::chunkRowText(merged[c]);
        // The text must match a compact dump byte for byte: no indentation, non-ASCII left
        // unescaped, and invalid UTF-8 replaced, where the default handler would throw.
        ZK_FUZZ_CHECK(text == QByteArray::fromStdString(
                                  ImRows::chunkRow(merged[c]).dump(-1, ' ', false, Json::error_handler_t::replace)));
        const MsgChunk back = ImRows::chunkOf(parseJson(text));
        ZK_FUZZ_CHECK(back.size() == merged[c].size());
        for (qsizetype i = 0; i < back.size(); ++i) ZK_FUZZ_CHECK(back[i].id() == merged[c][i].id());
    }
    // first() and last() need a row to return, so an empty merge skips these lookups. Otherwise
    // the lowest id must be found in chunk 0 and the highest in the last one: indexes 0 and 2 for
    // three chunks.
    if (!flat.isEmpty()) {
        const QStringList hi = MsgChunks::lastIds(merged.chunks);
        ZK_FUZZ_CHECK(MsgChunks::fromChunk(hi, flat.first().id()) == 0);
        ZK_FUZZ_CHECK(MsgChunks::fromChunk(hi, flat.last().id()) == int(hi.size()) - 1);
        // A short conversation gives all it has: 12 rows yield 12, while 45 yield 30.
        ZK_FUZZ_CHECK(MsgChunks::tail(merged.chunks, 30).size() == std::min<qsizetype>(30, flat.size()));
        MsgChunks::before(merged.chunks, flat.last().id(), 30);
    }

    if (const auto meta = ImRows::metaOf(row)) {
        ZK_FUZZ_CHECK(meta->n >= 0 && meta->hi.size() == meta->n);
        ZK_FUZZ_CHECK(ImRows::metaOf(ImRows::metaRow(*meta)) == meta);
    }
    const ImRows::Members members = ImRows::membersOf(value);
    // Epoch 0 goes with an empty member list, and only a positive epoch may carry members. That is
    // why the write-back below is tried for positive epochs alone.
    ZK_FUZZ_CHECK(members.epoch >= 0 && (members.epoch > 0 || members.list.isEmpty()));
    if (members.epoch > 0) {
        const ImRows::Members back = ImRows::membersOf(ImRows::membersRow(members.epoch, members.list));
        ZK_FUZZ_CHECK(back.epoch == members.epoch && back.list == members.list);
    }
    const QStringList keys = ImRows::keySetOf(value);
    // The keys already read are compared, not the raw row, so the first read may leave things out
    // but the second must keep the same keys in the same order.
    ZK_FUZZ_CHECK(ImRows::keySetOf(ImRows::keySetRow(keys)) == keys);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> row = parseJson(fuzz::bytesOf(data, size));
    if (!row) return 0;
    readRow(*row);
    // The text a list row holds, read as a row of its own (a row nested once).
    if (row->is_object() && row->contains("v") && (*row)["v"].is_string()) {
        const std::string& text = (*row)["v"].get_ref<const std::string&>();
        if (const auto inner = parseJson(QByteArray::fromStdString(text)); inner && inner->is_object()) readRow(*inner);
    }
    return 0;
}
