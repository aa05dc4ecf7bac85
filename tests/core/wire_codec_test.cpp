/*
 * Pins the byte layout that encode writes and decode reads, then the rules that turn reply maps
 * into Result and DataPacket. An envelope is a version byte of 1, a four-byte big-endian JSON
 * length, the JSON, and then each blob behind a four-byte length of its own. Decoded blobs are
 * slices sharing the input's buffer. The Result tests start from parsed JSON and don't pass
 * through the envelope.
 */
#include "core/result.h"
#include "core/wire_codec.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Takes ints because a value such as 0xff in a braced list of char would be a narrowing error
// where char is signed.
QByteArray bytes(std::initializer_list<int> v) {
    QByteArray out;
    for (int b : v) out.append(static_cast<char>(b));
    return out;
}

TEST(WireCodecTest, EncodesEmptyMapAsSevenBytes) {
    EXPECT_EQ(WireCodec::encode(Json::object()), bytes({1, 0, 0, 0, 2, '{', '}'}));
}

TEST(WireCodecTest, RoundTripKeepsOrderBlobsAndEmptyBlobs) {
    Json map = Json::object();
    map["z"] = 1;
    map["a"] = "text";
    // This is 2^53 + 1, which a double cannot hold, so it survives only if integers stay integers.
    map["big"] = 9007199254740993LL;
    // The explicit length is needed because the first blob starts with a zero byte. 70000 exceeds
    // 65535, so its length needs more than the two low bytes.
    const QList<QByteArray> blobs{QByteArray("\x00\x01\x02", 3), QByteArray(), QByteArray(70000, 'x')};
    const QByteArray env = WireCodec::encode(map, blobs);
    // The 5 is the version byte plus the JSON length; the lone 4 is the empty blob, which still
    // costs its length field.
    EXPECT_EQ(env.size(), 5 + jsonBytes(map).size() + (4 + 3) + 4 + (4 + 70000));
    auto msg = WireCodec::decode(env);
    ASSERT_TRUE(msg);
    // Comparing the dumped text also catches a change of key order, here "z" before "a".
    EXPECT_EQ(msg->map.dump(), map.dump());
    EXPECT_EQ(msg->blobs, ByteSlices(blobs.begin(), blobs.end()));
}

TEST(WireCodecTest, BlobsAreSlicesOfTheDecodedBufferAndKeepItAlive) {
    std::optional<WireMessage> msg;
    const char* start = nullptr;
    {
        const QByteArray env = WireCodec::encode(Json{{"k", 1}}, {QByteArray("first"), QByteArray(1 << 20, 'm')});
        start = env.constData();
        msg = WireCodec::decode(env);
    }  // the caller's array is gone; the slices still hold the buffer
    ASSERT_TRUE(msg);
    ASSERT_EQ(msg->blobs.size(), 2);
    const qsizetype json = jsonBytes(Json{{"k", 1}}).size();
    EXPECT_EQ(msg->blobs[0].data(), start + 5 + json + 4);  // no copy was made
    // Past the first blob's start come its 5 bytes of "first" and the 4-byte length of the second
    // blob.
    EXPECT_EQ(msg->blobs[1].data(), start + 5 + json + 4 + 5 + 4);
    EXPECT_EQ(msg->blobs[0], QByteArray("first"));
    EXPECT_EQ(msg->blobs[1].toByteArray(), QByteArray(1 << 20, 'm'));
    // A slice that is all of an array hands the array itself back.
    const QByteArray whole("whole");
    EXPECT_EQ(ByteSlice(whole).toByteArray().constData(), whole.constData());
}

TEST(WireCodecTest, ZeroLengthJsonIsAnEmptyMap) {
    // The JSON length is 0, so the next four bytes are already a blob length, 1, followed by "q".
    auto msg = WireCodec::decode(bytes({1, 0, 0, 0, 0, 0, 0, 0, 1, 'q'}));
    ASSERT_TRUE(msg);
    EXPECT_TRUE(msg->map.empty());
    ASSERT_EQ(msg->blobs.size(), 1);
    EXPECT_EQ(msg->blobs[0], QByteArray("q"));
}

// Each length must fit the bytes that remain, and the blobs must end exactly at the end of the
// data. Cutting one byte from the good envelope leaves a blob that claims 2 bytes but has 1. One
// or three stray bytes are too few for a length field, whereas four zeros would read as another
// empty blob. In the text case, 0xc3 opens a two-byte sequence that 0x28 cannot continue.
TEST(WireCodecTest, RejectsMalformedEnvelopes) {
    const QByteArray good = WireCodec::encode(Json::object(), {QByteArray("ab")});
    struct Case {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"four bytes", bytes({1, 0, 0, 0})},
        {"wrong version", bytes({2, 0, 0, 0, 2, '{', '}'})},
        {"json length past end", bytes({1, 0, 0, 0, 9, '{', '}'})},
        {"blob length past end", good.left(good.size() - 1)},
        {"one stray byte", good + bytes({0})},
        {"three stray bytes", good + bytes({0, 0, 0})},
        {"json is a list", bytes({1, 0, 0, 0, 2, '[', ']'})},
        {"json is a number", bytes({1, 0, 0, 0, 1, '7'})},
        {"invalid utf-8", bytes({1, 0, 0, 0, 6, '{', '"', 'a', '"', ':', 0xff})},
        {"invalid utf-8 in text", bytes({1, 0, 0, 0, 8, '{', '"', 0xc3, 0x28, '"', ':', '1', '}'})},
        {"huge length", bytes({1, 0xff, 0xff, 0xff, 0xff, '{', '}'})},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(WireCodec::decode(c.data)) << c.name;
    }
    // Five bytes, the version and the JSON length, are the least that counts as encoded.
    EXPECT_FALSE(WireCodec::isEncoded(bytes({1, 0, 0, 0})));
    EXPECT_TRUE(WireCodec::isEncoded(bytes({1, 0, 0, 0, 0})));
}

// Success means a state of at least 1, with fractions not rounded: 1.5 succeeds and 0.5 fails. A
// missing or null state is a failure. A code may be a number or a string, and 1003 reads back as
// "1003".
TEST(ResultTest, FromMapFollowsStateRule) {
    struct Case {
        const char* json;
        bool success;
        const char* key;
        const char* code;
    } cases[] = {
        {R"({"state":1,"key":"system.success","message":"ok","value":{"a":1}})", true, "system.success", ""},
        {R"({"state":0})", false, "", ""},
        {R"({"key":"x","message":"m","value":1})", false, "x", ""},
        {R"({"state":-1,"code":1003,"key":"verify.pwd_locked"})", false, "verify.pwd_locked", "1003"},
        {R"({"state":2})", true, "", ""},
        {R"({"state":0.5})", false, "", ""},
        {R"({"state":1.5,"code":"1000"})", true, "", "1000"},
        {R"({"state":null,"key":null,"code":null})", false, "", ""},
    };
    for (const auto& c : cases) {
        Result r = Result::fromMap(Json::parse(c.json));
        EXPECT_EQ(r.isSuccess(), c.success) << c.json;
        EXPECT_EQ(r.key(), QString::fromUtf8(c.key)) << c.json;
        EXPECT_EQ(r.code(), QString::fromUtf8(c.code)) << c.json;
    }
    Result ok = Result::fromMap(Json::parse(R"({"state":1,"message":"ok","value":{"a":1}})"));
    ASSERT_TRUE(ok.value());
    EXPECT_EQ((*ok.value())["a"], 1);
    EXPECT_EQ(ok.message(), QStringLiteral("ok"));
    EXPECT_FALSE(Result::fromMap(Json::parse(R"({"state":1})")).value());
    // A state given as a string is rejected instead of converted, unlike the code.
    EXPECT_THROW(Result::fromMap(Json::parse(R"({"state":"1"})")), ReplyDecodeError);
}

TEST(ResultTest, FactoriesAndPacket) {
    Result empty;
    EXPECT_EQ(empty.state(), -1);
    EXPECT_TRUE(empty.message().isEmpty());
    EXPECT_TRUE(empty.isEmptyFailure());
    EXPECT_TRUE(Result::fromMsgWithState(QStringLiteral("n"), 1).isSuccess());
    EXPECT_TRUE(Result::fromMsgWithState(QStringLiteral("n"), -2).isFailure());
    Result coded = Result::fromErrorCode(QStringLiteral("9995"), QStringLiteral("bad"));
    EXPECT_EQ(coded.code(), QStringLiteral("9995"));
    EXPECT_TRUE(coded.key().isEmpty());
    Result raw = Result::fromMapWithRawData(Json::parse(R"({"state":1})"), Json("r"));
    EXPECT_EQ(*raw.rawdata(), Json("r"));

    // Missing fields are accepted and get defaults, while a field of the wrong type throws, as the
    // numeric encdata below shows.
    DataPacket p = DataPacket::fromMap(Json::object());
    EXPECT_TRUE(p.encdata.isEmpty());
    EXPECT_EQ(p.rawdata, Json(""));
    EXPECT_FALSE(p.data);
    EXPECT_THROW(DataPacket::fromMap(Json::parse(R"({"encdata":5})")), ReplyDecodeError);
}

}  // namespace
}  // namespace zk
