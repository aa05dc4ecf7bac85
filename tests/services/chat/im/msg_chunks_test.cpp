/*
 * Checks how a sorted message history is cut into chunks of 200 rows, searched, merged with new
 * rows and written as JSON, and how a server copy of a message is joined with the local one. The
 * chunk tests build rows with consecutive numeric ids, so a row's chunk and place follow from its
 * number. Merges are judged by their rows and by the list of dirty chunks, which must name just
 * the chunks that changed. The last test needs no chunks: it pairs local and server messages of
 * the same id and checks which side wins each field.
 */
#include "services/chat/im/im_rows.h"
#include "services/chat/im/msg_chunks.h"
#include "services/chat/im/server_merge.h"

#include <gtest/gtest.h>

namespace zk {
namespace msg_chunks_test {

// Ids are numbers written as text, so 9 has to sort before 10 although the plain string order is
// the reverse.
MsgRow row(int id) { return MsgRow(Json{{"id", std::to_string(id)}, {"content", "m" + std::to_string(id)}}); }

// Both ends are included: rows(1, 450) gives 450 rows.
MsgChunk rows(int first, int last) {
    MsgChunk out;
    for (int i = first; i <= last; ++i) out << row(i);
    return out;
}

QStringList idsOf(const MsgChunk& chunk) {
    QStringList out;
    for (const MsgRow& r : chunk) out << r.id();
    return out;
}

TEST(MsgChunksTest, FromChunkFindsTheFirstChunkThatCanHoldAnId) {
    // Each entry is the last id of one chunk, the form lastIds() gives; the null string stands for
    // a chunk without one.
    const QStringList hi{QStringLiteral("200"), QString(), QStringLiteral("600")};
    // Shows that ids compare as numbers. As text "5" comes after "200" and before "600", which
    // would give chunk 2.
    EXPECT_EQ(MsgChunks::fromChunk(hi, QStringLiteral("5")), 0);
    EXPECT_EQ(MsgChunks::fromChunk(hi, QStringLiteral("200")), 0);
    EXPECT_EQ(MsgChunks::fromChunk(hi, QStringLiteral("201")), 2);  // the empty entry is skipped
    EXPECT_EQ(MsgChunks::fromChunk(hi, QStringLiteral("9999")), 2);  // beyond every entry: the last chunk
    // The answer is 0 even with no chunks, so the index alone does not prove that a chunk exists.
    EXPECT_EQ(MsgChunks::fromChunk({}, QStringLiteral("1")), 0);
}

TEST(MsgChunksTest, SplitTailAndBefore) {
    // 450 rows are cut from the front into 200, 200 and 50, so only the last chunk may be short.
    const QList<MsgChunk> chunks = MsgChunks::split(rows(1, 450));
    ASSERT_EQ(chunks.size(), 3);
    EXPECT_EQ(chunks[0].size(), 200);
    EXPECT_EQ(chunks[2].size(), 50);
    EXPECT_TRUE(MsgChunks::split({}).isEmpty());
    EXPECT_EQ(idsOf(MsgChunks::tail(chunks, 3)), (QStringList{"448", "449", "450"}));
    EXPECT_EQ(MsgChunks::tail(chunks, 1000).size(), 450);
    // The given id itself is left out. The five rows span two chunks: 401 opens the third, and 397
    // to 400 end the second.
    const MsgChunk before = MsgChunks::before(chunks, QStringLiteral("402"), 5);
    EXPECT_EQ(idsOf(before), (QStringList{"397", "398", "399", "400", "401"}));
    EXPECT_EQ(MsgChunks::flatten(chunks).size(), 450);
    EXPECT_EQ(MsgChunks::lastIds(chunks), (QStringList{"200", "400", "450"}));
}

TEST(MsgChunksTest, MergeKeepsOrderReplacesByIdAndMarksOnlyChangedChunks) {
    const QList<MsgChunk> chunks = MsgChunks::split(rows(1, 600));
    // An appended row touches only the last chunk, which grows a new one.
    Chunks appended = MsgChunks::merge(chunks, {row(601)});
    // 600 rows fill three chunks exactly, so row 601 has no room in the last one and opens a
    // fourth. Only that new chunk, index 3, is dirty.
    EXPECT_EQ(appended.length(), 4);
    EXPECT_EQ(appended.dirty, (QList<int>{3}));
    EXPECT_TRUE(appended[2][0].sameAs(chunks[2][0]));

    // A row before every stored id re-cuts every chunk.
    Chunks early = MsgChunks::merge(chunks, {row(0)});
    EXPECT_EQ(early.length(), 4);
    // Row 0 pushes each later row one place on, so the last row of each full chunk moves to the
    // next and 600 ends up alone in the fourth.
    EXPECT_EQ(early.dirty, (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(early[3].size(), 1);
    EXPECT_EQ(early[3][0].id(), QStringLiteral("600"));

    // A replacement keeps the chunk's size and places, and only that chunk is dirty.
    Chunks replaced = MsgChunks::merge(chunks, {row(450)});
    // Id 450 lies in the chunk of 401 to 600, index 2. The new row has the same id and content as
    // the stored one and still makes the chunk dirty, so equal content alone does not count as
    // unchanged.
    EXPECT_EQ(replaced.dirty, (QList<int>{2}));
    EXPECT_EQ(replaced[2].size(), 200);
    EXPECT_EQ(replaced.length(), 3);

    // The same row objects change nothing.
    Chunks same = MsgChunks::merge(chunks, {chunks[1][5]});
    EXPECT_TRUE(same.dirty.isEmpty());
    EXPECT_TRUE(MsgChunks::merge(chunks, {}).dirty.isEmpty());

    // Incoming rows out of order and with duplicates end sorted and unique.
    Chunks fresh = MsgChunks::merge({}, {row(10), row(2), row(10), row(9)});
    ASSERT_EQ(fresh.length(), 1);
    // The order is by number; sorted as text it would be 10, 2, 9.
    EXPECT_EQ(idsOf(fresh[0]), (QStringList{"2", "9", "10"}));
}

TEST(MsgChunksTest, AChunkRowJoinedFromKeptTextsIsTheRowItsJsonWrites) {
    MsgChunk chunk;
    // The contents cover what JSON must escape (quotes, backslash, line break, tab, a control
    // character), text beyond ASCII, and the empty string. The "extra" field is itself JSON held
    // as a string, so its quotes need escaping too.
    for (const char* content : {"plain", "quote \" and back\\slash", "line\nbreak\ttab\u0001", "中文 😀", ""})
        chunk << MsgRow(Json{{"id", std::to_string(chunk.size() + 1)}, {"content", content}, {"extra", "{\"burn\":30}"}});
    for (const MsgChunk& c : {chunk, MsgChunk()}) {
        const QByteArray text = ImRows::chunkRowText(c);
        // The joined text must equal the dumped JSON byte for byte, not merely parse to the same
        // value. The second pass checks this for an empty chunk.
        EXPECT_EQ(text, QByteArray::fromStdString(ImRows::chunkRow(c).dump()));
        const MsgChunk back = ImRows::chunkOf(parseJsonOrThrow(text));
        ASSERT_EQ(back.size(), c.size());
        for (qsizetype i = 0; i < c.size(); ++i) EXPECT_EQ(back[i].json(), c[i].json());
    }
}

ChatMessage message(const char* id, int state = 1) {
    ChatMessage m;
    m.id = QString::fromLatin1(id);
    m.state = state;
    m.content = QStringLiteral("text");
    return m;
}

TEST(ServerMergeTest, KeepsWhatOnlyThisDeviceKnows) {
    const ChatMessage server = message("5");
    EXPECT_EQ(ServerMerge::keepLocal(std::nullopt, server), server);

    // A local state of 4 or 2 outlives a server copy still at state 1: the whole local message is
    // kept, so a fetch cannot bring the text back.
    const ChatMessage burned = message("5", 4);
    EXPECT_EQ(ServerMerge::keepLocal(burned, server), burned);
    const ChatMessage recalled = message("5", 2);
    EXPECT_EQ(ServerMerge::keepLocal(recalled, server), recalled);
    EXPECT_EQ(ServerMerge::keepLocal(recalled, message("5", 2)).state, 2);

    ChatMessage local = message("5");
    local.content = QStringLiteral("plain");
    local.senderKey = QStringLiteral("sk");
    local.seq = 9;
    local.readByPeer = true;
    local.cid = QStringLiteral("local:a-1");
    // A server copy that could not be opened: its content is a placeholder, and it carries no
    // sender key, seq or cid. The merge must take those from the local copy.
    ChatMessage sealed = message("5");
    sealed.undecryptable = true;
    sealed.content = QStringLiteral("[sealed]");
    sealed.deliveredToPeer = true;
    const ChatMessage kept = ServerMerge::keepLocal(local, sealed);
    EXPECT_EQ(kept.content, QStringLiteral("plain"));
    EXPECT_FALSE(kept.undecryptable);
    EXPECT_EQ(kept.senderKey, QStringLiteral("sk"));
    EXPECT_EQ(kept.seq, 9);
    // Each of the two flags is set on one side only, and both survive: a receipt known to either
    // copy is not lost.
    EXPECT_TRUE(kept.readByPeer);
    EXPECT_TRUE(kept.deliveredToPeer);
    EXPECT_EQ(kept.cid, QStringLiteral("local:a-1"));

    // A server copy that opened and carries its own seq and cid wins those.
    ChatMessage opened = message("5");
    opened.seq = 11;
    opened.cid = QStringLiteral("c2");
    const ChatMessage merged = ServerMerge::keepLocal(local, opened);
    EXPECT_EQ(merged.content, QStringLiteral("text"));
    EXPECT_EQ(merged.seq, 11);
    EXPECT_EQ(merged.cid, QStringLiteral("c2"));

    // Local copies are matched by id, and the result keeps the server's order. Message 6 has no
    // local copy and passes through as it came.
    const QList<ChatMessage> page = ServerMerge::keepLocalAll({local}, {sealed, message("6")});
    EXPECT_EQ(page[0].content, QStringLiteral("plain"));
    EXPECT_EQ(page[1].id, QStringLiteral("6"));
    EXPECT_EQ(ServerMerge::keepLocalAll({}, {sealed}), QList<ChatMessage>{sealed});
}

}  // namespace msg_chunks_test
}  // namespace zk
