/*
 * Pins down the 32-byte frame header and the payload envelope of ImFrame, for both writing and
 * reading. Expected headers are spelled out byte by byte or built by small helpers that do not
 * call ImFrame::encode(), so a layout mistake shared by encode() and decode() cannot cancel itself
 * out. The tests of data() and json() take WireCodec::encode() as their reference for the
 * envelope. No test depends on another, and the table-driven ones name the failing row through
 * SCOPED_TRACE.
 */
#include "services/chat/im/im_frame.h"

#include "core/wire_codec.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace zk {
namespace {

// Takes ints so that letters, small numbers and values above 127 can share one list; each is
// narrowed to one byte, 0xFF becoming the byte FF.
QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(static_cast<char>(v));
    return out;
}

// A header written by hand, field by field, as the layout table lays it out.
QByteArray header(quint8 type, quint32 length, quint8 version = 1, QByteArray magic = "QL") {
    // Starting from zeros settles offsets 4 to 24 (the aux fields) and 29 to 31 (reserved), so the
    // magic, version, type and length are all that is left to write.
    QByteArray h(32, '\0');
    h[0] = magic[0];
    h[1] = magic[1];
    h[2] = static_cast<char>(version);
    h[3] = static_cast<char>(type);
    // The length is whatever the caller claims and is not tied to any payload. That is how the
    // decode cases can announce 4 bytes and supply 3.
    qToBigEndian<quint32>(length, h.data() + 25);
    return h;
}

// Takes the length from the payload, so the result is a complete frame, unlike a bare header().
QByteArray frameOf(quint8 type, const QByteArray& payload) { return header(type, quint32(payload.size())) + payload; }

// A binary value is a JSON type of its own and equals neither a string nor an integer array with
// the same bytes, so comparing with it checks the type too.
Json binary(const QByteArray& bytes) {
    return Json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

TEST(ImFrameTest, PingAndPongAreExactlyTheirThirtyTwoBytes) {
    // 4 written bytes + 28 zeros = 32: a ping or pong has every aux field, the length and the
    // reserved bytes at zero.
    const QByteArray zeros(28, '\0');
    EXPECT_EQ(ImFrame::ping().encode(), bytesOf({'Q', 'L', 1, 2}) + zeros);
    EXPECT_EQ(ImFrame::pong().encode(), bytesOf({'Q', 'L', 1, 3}) + zeros);
    // The socket builds its pong with the plain constructor.
    EXPECT_EQ(ImFrame(3, 0, 0, 0, 0).encode(), ImFrame::pong().encode());
}

TEST(ImFrameTest, HeaderNumbersAreWrittenBigEndianAndReadBack) {
    // Neighbouring fields hold different bytes, so a swapped or shifted field shows up. 0xAB is
    // above 127 and -2 is negative, which also covers signedness on the way back.
    const ImFrame frame(0x2A, 0xAB, 0x01020304u, qint64(0x1112131415161718), qint64(-2), QByteArray("xyz"));
    const QByteArray bytes = frame.encode();
    // 32 header bytes + 3 of payload. The slices below count on this size, hence the ASSERT.
    ASSERT_EQ(bytes.size(), 35);
    EXPECT_EQ(bytes.mid(0, 5), bytesOf({'Q', 'L', 1, 0x2A, 0xAB}));
    EXPECT_EQ(bytes.mid(5, 4), bytesOf({1, 2, 3, 4}));
    EXPECT_EQ(bytes.mid(9, 8), bytesOf({0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18}));
    // -2 as a 64-bit two's complement number is FF seven times, then FE.
    EXPECT_EQ(bytes.mid(17, 8), bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}));
    // Four bytes of length holding 3, at offsets 25 to 28, followed by the three reserved bytes,
    // written as zero.
    EXPECT_EQ(bytes.mid(25, 7), bytesOf({0, 0, 0, 3, 0, 0, 0}));
    EXPECT_EQ(bytes.mid(32), QByteArray("xyz"));

    const auto back = ImFrame::decode(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->type(), 0x2A);
    EXPECT_EQ(back->aux8(), 0xAB);
    EXPECT_EQ(back->aux32(), 0x01020304u);
    EXPECT_EQ(back->auxA(), qint64(0x1112131415161718));
    EXPECT_EQ(back->auxB(), -2);
    EXPECT_EQ(back->payload(), ByteSlice(QByteArray("xyz")));
}

TEST(ImFrameTest, DecodeTakesTheFrameAtTheStartOrNothing) {
    QByteArray reservedSet = header(0, 2) + "ab";
    // Offset 29 is the first byte after the length, so a decoder reading the length one byte too
    // far would notice the 'r'.
    reservedSet[29] = 'r';  // reserved bytes are ignored
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<QByteArray> payload;  // none: no frame
    };
    // A zero length is a valid frame with an empty payload, which is why the table keeps an empty
    // QByteArray apart from nullopt. 0xFFFFFFFF + 32 wraps to 31 in 32-bit arithmetic, so the "far
    // past the end" row catches a bounds check whose sum overflows.
    const Case cases[] = {
        {"31 bytes", header(2, 0).left(31), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
        {"header only, length 0", header(2, 0), QByteArray()},
        {"with payload", header(0, 3) + "abc", QByteArray("abc")},
        {"bytes after the frame are not looked at", header(0, 1) + "a" + "garbage", QByteArray("a")},
        {"length past the end", header(0, 4) + "abc", std::nullopt},
        {"length far past the end", header(0, 0xFFFFFFFFu) + "abc", std::nullopt},
        {"wrong magic", header(0, 0, 1, "LQ"), std::nullopt},
        {"version 2", header(0, 0, 2), std::nullopt},
        {"version 0", header(0, 0, 0), std::nullopt},
        {"reserved bytes set", reservedSet, QByteArray("ab")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frame = ImFrame::decode(c.bytes);
        // Once both sides agree on presence, *c.payload below is sure to hold a value whenever
        // frame does.
        ASSERT_EQ(frame.has_value(), c.payload.has_value());
        if (frame) {
            EXPECT_EQ(frame->payload().view(), QByteArrayView(*c.payload));
        }
    }
}

TEST(ImFrameTest, DecodeAllKeepsTheFramesBeforeTheFirstInvalidOne) {
    const QByteArray a = frameOf(0, "first");
    const QByteArray b = frameOf(2, {});
    struct Case {
        const char* name;
        QByteArray bytes;
        QList<QByteArray> payloads;
    };
    // decodeAll() does not search for the next magic after a bad frame. In the row with length
    // 100, 5 + 32 = 37 bytes follow that header, so the frame is incomplete and the valid b behind
    // it is lost as well.
    const Case cases[] = {
        {"nothing", QByteArray(), {}},
        {"one frame", a, {"first"}},
        {"two frames", a + b, {"first", ""}},
        {"a frame and a short tail", a + QByteArray(31, 'Q'), {"first"}},
        {"a frame and 32 bytes without the magic", a + QByteArray(32, 'x'), {"first"}},
        {"a frame whose length runs past the end drops the rest", a + header(0, 100) + "short" + b, {"first"}},
        {"an invalid first frame drops everything", header(0, 0, 2) + a, {}},
        {"three back to back", a + b + a, {"first", "", "first"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<ImFrame> frames = ImFrame::decodeAll(c.bytes);
        // Has to be an ASSERT: the loop below indexes both lists with the same i.
        ASSERT_EQ(frames.size(), c.payloads.size());
        for (qsizetype i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].payload().view(), QByteArrayView(c.payloads[i]));
    }
}

TEST(ImFrameTest, TypesWithoutMeaningDecodeLikeAnyOther) {
    // decode() passes unknown types through, so whoever handles the frames has to decide what to
    // do with them.
    for (quint8 type : {quint8(1), quint8(5), quint8(255)}) {
        const auto frame = ImFrame::decode(frameOf(type, "p"));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->type(), type);
    }
}

TEST(ImFrameTest, ReceivedPayloadsAreViewsOfTheMessage) {
    const QByteArray message = frameOf(0, "one") + frameOf(0, "two");
    const QList<ImFrame> frames = ImFrame::decodeAll(message);
    ASSERT_EQ(frames.size(), 2);
    // Comparing addresses, not contents, is what proves that the payload was not copied out of the
    // message.
    EXPECT_EQ(frames[0].payload().data(), message.constData() + 32);
    // The second payload starts at 32 + 3 + 32 = 67: first header, "one", second header.
    EXPECT_EQ(frames[1].payload().data(), message.constData() + 32 + 3 + 32);
}

TEST(ImFrameTest, DataMovesContentIntoTheEnvelopesOneBlob) {
    struct Case {
        const char* name;
        Json map;
        // What must remain of the map as the envelope's JSON once content has been taken out.
        Json envelopeMap;
        QList<QByteArray> blobs;
    };
    const Json typing = {{"type", "typing"}, {"to", "10086"}};
    // Null content stays in the map, while any other content shown is removed from it, even empty
    // bytes that yield no blob. List integers keep their low 8 bits: 256 + 33 becomes 33, which is
    // '!'. A list that is not all integers falls back to its JSON text.
    const Case cases[] = {
        {"no content", typing, typing, {}},
        {"null content", Json{{"type", "x"}, {"content", nullptr}}, Json{{"type", "x"}, {"content", nullptr}}, {}},
        {"five bytes", Json{{"type", "chat"}, {"to", "7"}, {"content", binary("\x01\x02\x03\x04\x05")}},
         Json{{"type", "chat"}, {"to", "7"}}, {QByteArray("\x01\x02\x03\x04\x05")}},
        {"empty bytes give no blob", Json{{"type", "chat"}, {"content", binary({})}}, Json{{"type", "chat"}}, {}},
        {"a list of integers", Json{{"type", "chat"}, {"content", Json::array({104, 105, 256 + 33})}},
         Json{{"type", "chat"}}, {QByteArray("hi!")}},
        {"a text", Json{{"type", "chat"}, {"content", "hé"}}, Json{{"type", "chat"}}, {QByteArray("h\xc3\xa9")}},
        {"a number", Json{{"content", 42}, {"type", "chat"}}, Json{{"type", "chat"}}, {QByteArray("42")}},
        {"a mixed list is its text", Json{{"content", Json::array({1, "a"})}}, Json::object(), {QByteArray(R"([1,"a"])")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImFrame frame = ImFrame::data(c.map);
        EXPECT_EQ(frame.type(), ImFrame::kData);
        EXPECT_EQ(frame.aux8(), 0);
        EXPECT_EQ(frame.aux32(), 0u);
        EXPECT_EQ(frame.auxA(), 0);
        EXPECT_EQ(frame.auxB(), 0);
        // Compares encoded bytes, so the envelope has to match exactly, not just parse to the same
        // values.
        EXPECT_EQ(frame.payload().toByteArray(), WireCodec::encode(c.envelopeMap, c.blobs));
    }
}

TEST(ImFrameTest, JsonPutsBlobsUnderContentOrBlobs) {
    const QList<QByteArray> three{"b1", "b2", "b3"};
    struct Case {
        const char* name;
        QByteArray payload;
        Json expected;
    };
    // The type decides the key: pull_result collects its blobs in a list, other types put the
    // first one under content and drop the rest. In the "length past the end" row the size 7 must
    // be given, since the literal contains zero bytes that would otherwise end it; its length
    // field says 9 while 2 bytes remain.
    const Case cases[] = {
        {"pull_result keeps every blob", WireCodec::encode({{"type", "pull_result"}, {"n", 3}}, three),
         Json{{"type", "pull_result"}, {"n", 3}, {"blobs", Json::array({binary("b1"), binary("b2"), binary("b3")})}}},
        {"other types take the first blob", WireCodec::encode({{"type", "chat"}}, three),
         Json{{"type", "chat"}, {"content", binary("b1")}}},
        {"a blob overwrites content from the JSON", WireCodec::encode({{"type", "push"}, {"content", "text"}}, {"raw"}),
         Json{{"type", "push"}, {"content", binary("raw")}}},
        {"no blob leaves the map as it is", WireCodec::encode({{"type", "sync"}}), Json{{"type", "sync"}}},
        {"empty payload", QByteArray(), Json::object()},
        {"not an envelope", QByteArray("{\"type\":\"push\"}"), Json::object()},
        {"a length past the end", QByteArray("\x01\x00\x00\x00\x09{}", 7), Json::object()},
        {"JSON that is not an object", WireCodec::encode(Json::array({1, 2})), Json::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An unreadable payload and an empty one both give an empty object, so the result of
        // json() does not tell them apart.
        EXPECT_EQ(ImFrame(0, 0, 0, 0, 0, c.payload).json(), c.expected);
    }
}

TEST(ImFrameTest, AnEventMapTravelsThroughAFrame) {
    const Json event = {{"type", "chat"}, {"to", "7"}, {"kind", 1}, {"cid", "local:x-1"}, {"content", binary("sealed")}};
    // The binary content leaves the map for a blob in data() and returns in json(), so the event
    // must come back equal, type of content included. The ping behind it has no payload and reads
    // as an empty object.
    const auto frames = ImFrame::decodeAll(ImFrame::data(event).encode() + ImFrame::ping().encode());
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0].json(), event);
    EXPECT_EQ(frames[1].type(), ImFrame::kPing);
    EXPECT_TRUE(frames[1].json().empty());
}

TEST(ImFrameTest, BytesOfReadsBinariesAndIntegerLists) {
    EXPECT_EQ(ImFrame::bytesOf(binary("ab")), QByteArray("ab"));
    EXPECT_EQ(ImFrame::bytesOf(Json::array({97, 98})), QByteArray("ab"));
    // An empty list gives a present but empty value, unlike the text, mixed list and null below,
    // which give none.
    EXPECT_EQ(ImFrame::bytesOf(Json::array()), QByteArray());
    EXPECT_FALSE(ImFrame::bytesOf(Json("ab")));
    EXPECT_FALSE(ImFrame::bytesOf(Json::array({97, "b"})));
    EXPECT_FALSE(ImFrame::bytesOf(Json()));
}

}  // namespace
}  // namespace zk
